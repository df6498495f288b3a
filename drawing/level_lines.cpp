// Not built yet: filled in by the work on this part of the calculation.
#include "app/calculation.h"

namespace sp {

void Calculation::SilovieLinii2(double, double) {}
double Calculation::Vspomogat(double, double, double) const { return 0; }
}  // namespace sp
