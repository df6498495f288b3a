// Not built yet: filled in by the work on this part of the calculation.
#include "app/calculation.h"

namespace sp {

void Calculation::DrowS() { DrowClear(); }
void Calculation::DrowEllips(double, double, double) {}
}  // namespace sp
