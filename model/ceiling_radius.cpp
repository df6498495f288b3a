// Not built yet: filled in by the work on this part of the calculation.
#include "app/calculation.h"

namespace sp {

double Calculation::XFi(double, double) const { return 0; }
double Calculation::RadiusP() const { return 0; }
}  // namespace sp
