// Not built yet: filled in by the work on this part of the calculation.
#include "app/calculation.h"

namespace sp {

int Calculation::KolVstrech(double, double) const { return 0; }
int Calculation::KolSdvigov(double, double) const { return 0; }
void Calculation::PostroyVstrech(double, double, double) {}
void Calculation::PostroySdvig(double, double, double) {}
void Calculation::PostroyOdinar(double, double, double, double) {}
}  // namespace sp
