// Prints the humidity ratio of air at 25 °C and 50 % at sea level, in g/kg.
#include <cstdio>

#include "hygrocalc/hygrocalc.hpp"

int main() {
  hygrocalc::SetUnitSystem(hygrocalc::SI);
  const double pressure = hygrocalc::GetStandardAtmPressure(0);
  std::printf("%.3f\n", 1000 * hygrocalc::GetHumRatioFromRelHum(25, 0.5, pressure));
  return 0;
}
