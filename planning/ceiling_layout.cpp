// Not built yet: filled in by the work on this part of the calculation.
#include "app/calculation.h"

namespace sp {

void Calculation::RaschetP() {}
void Calculation::Kolichestvo(double) {}
}  // namespace sp
