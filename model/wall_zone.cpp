// Not built yet: filled in by the work on this part of the calculation.
#include "app/calculation.h"

namespace sp {

void Calculation::XY(double) {}
void Calculation::BuildZoneTable() {}
double Calculation::Peresech(double) const { return -1; }
double Calculation::Visota(double) const { return -1; }
int Calculation::Ideal() const { return 0; }
}  // namespace sp
