// Moist-air properties after ASHRAE Handbook—Fundamentals 2017, chapter 1, in SI or IP units.
//
// Plain scalar functions: every argument and result is in the units of the process-wide unit
// system chosen with SetUnitSystem (SI: °C, Pa, kg/kg, J/kg, m³/kg, m; IP: °F, psi, lb/lb,
// Btu/lb, ft³/lb, ft). Relative humidity is always a fraction. Every failed check throws
// InvalidValue with a fixed English message; nothing allocates or logs on the success path.
//
// Each function whose result depends on the unit system also has a form taking the system as
// its first argument, GetSatVapPres(SI, 25.0): the same calculation and messages, without
// reading or changing the selection, so it is safe to call from several threads at once. The
// global form is that function called with the current selection.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>

namespace hygrocalc {

enum class UnitSystem { IP, SI };
inline constexpr UnitSystem IP = UnitSystem::IP, SI = UnitSystem::SI;

// The one error kind of the library; what() is the check's message.
class InvalidValue : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

inline constexpr double ZERO_FAHRENHEIT_AS_RANKINE = 459.67;
inline constexpr double ZERO_CELSIUS_AS_KELVIN = 273.15;
inline constexpr double R_DA_IP = 53.35;
inline constexpr double R_DA_SI = 287.042;
inline constexpr double MAX_ITER_COUNT = 100;
inline constexpr double MIN_HUM_RATIO = 1e-07;
inline constexpr double FREEZING_POINT_WATER_IP = 32.0;
inline constexpr double FREEZING_POINT_WATER_SI = 0.0;
inline constexpr double TRIPLE_POINT_WATER_IP = 32.018;
inline constexpr double TRIPLE_POINT_WATER_SI = 0.01;
// Moist-air enthalpy h = CP_DRY_AIR·t + W·(H_VAPOUR_AT_ZERO + CP_VAPOUR·t): in kJ/kg and °C for
// SI (the library's J/kg are 1000 times that), in Btu/lb and °F for IP.
inline constexpr double CP_DRY_AIR_SI = 1.006;
inline constexpr double H_VAPOUR_AT_ZERO_SI = 2501;
inline constexpr double CP_VAPOUR_SI = 1.86;
inline constexpr double CP_DRY_AIR_IP = 0.24;
inline constexpr double H_VAPOUR_AT_ZERO_IP = 1061;
inline constexpr double CP_VAPOUR_IP = 0.444;

// Unit system. The selection and the solver tolerance change together.
void SetUnitSystem(UnitSystem Units);
std::optional<UnitSystem> GetUnitSystem();
bool isIP();
// Convergence tolerance of the dew-point and wet-bulb solvers, in degrees of the selected scale
// (1 before any selection), and of a given system.
double GetTolerance();
double GetTolerance(UnitSystem Units);

// Temperature scales; exact and independent of the unit system.
double GetTRankineFromTFahrenheit(double TFahrenheit);
double GetTFahrenheitFromTRankine(double TRankine);
double GetTKelvinFromTCelsius(double TCelsius);
double GetTCelsiusFromTKelvin(double TKelvin);

// Saturation pressure, dew point and relative humidity.
double GetSatVapPres(double TDryBulb);
double GetSatVapPres(UnitSystem Units, double TDryBulb);
double dLnPws_(double TDryBulb);
double dLnPws_(UnitSystem Units, double TDryBulb);
double GetTDewPointFromVapPres(double TDryBulb, double VapPres);
double GetTDewPointFromVapPres(UnitSystem Units, double TDryBulb, double VapPres);
double GetVapPresFromTDewPoint(double TDewPoint);
double GetVapPresFromTDewPoint(UnitSystem Units, double TDewPoint);
double GetVapPresFromRelHum(double TDryBulb, double RelHum);
double GetVapPresFromRelHum(UnitSystem Units, double TDryBulb, double RelHum);
double GetRelHumFromVapPres(double TDryBulb, double VapPres);
double GetRelHumFromVapPres(UnitSystem Units, double TDryBulb, double VapPres);

// Relations of a state point.
double GetHumRatioFromVapPres(double VapPres, double Pressure);
double GetVapPresFromHumRatio(double HumRatio, double Pressure);
double GetSatHumRatio(double TDryBulb, double Pressure);
double GetSatHumRatio(UnitSystem Units, double TDryBulb, double Pressure);
double GetHumRatioFromRelHum(double TDryBulb, double RelHum, double Pressure);
double GetHumRatioFromRelHum(UnitSystem Units, double TDryBulb, double RelHum, double Pressure);
double GetRelHumFromHumRatio(double TDryBulb, double HumRatio, double Pressure);
double GetRelHumFromHumRatio(UnitSystem Units, double TDryBulb, double HumRatio, double Pressure);
double GetHumRatioFromTDewPoint(double TDewPoint, double Pressure);
double GetHumRatioFromTDewPoint(UnitSystem Units, double TDewPoint, double Pressure);
double GetTDewPointFromHumRatio(double TDryBulb, double HumRatio, double Pressure);
double GetTDewPointFromHumRatio(UnitSystem Units, double TDryBulb, double HumRatio,
                                double Pressure);
double GetTDewPointFromRelHum(double TDryBulb, double RelHum);
double GetTDewPointFromRelHum(UnitSystem Units, double TDryBulb, double RelHum);
double GetRelHumFromTDewPoint(double TDryBulb, double TDewPoint);
double GetRelHumFromTDewPoint(UnitSystem Units, double TDryBulb, double TDewPoint);
double GetHumRatioFromTWetBulb(double TDryBulb, double TWetBulb, double Pressure);
double GetHumRatioFromTWetBulb(UnitSystem Units, double TDryBulb, double TWetBulb, double Pressure);
double GetTWetBulbFromHumRatio(double TDryBulb, double HumRatio, double Pressure);
double GetTWetBulbFromHumRatio(UnitSystem Units, double TDryBulb, double HumRatio, double Pressure);
double GetTWetBulbFromRelHum(double TDryBulb, double RelHum, double Pressure);
double GetTWetBulbFromRelHum(UnitSystem Units, double TDryBulb, double RelHum, double Pressure);
double GetTWetBulbFromTDewPoint(double TDryBulb, double TDewPoint, double Pressure);
double GetTWetBulbFromTDewPoint(UnitSystem Units, double TDryBulb, double TDewPoint,
                                double Pressure);
double GetRelHumFromTWetBulb(double TDryBulb, double TWetBulb, double Pressure);
double GetRelHumFromTWetBulb(UnitSystem Units, double TDryBulb, double TWetBulb, double Pressure);
double GetTDewPointFromTWetBulb(double TDryBulb, double TWetBulb, double Pressure);
double GetTDewPointFromTWetBulb(UnitSystem Units, double TDryBulb, double TWetBulb,
                                double Pressure);
double GetMoistAirEnthalpy(double TDryBulb, double HumRatio);
double GetMoistAirEnthalpy(UnitSystem Units, double TDryBulb, double HumRatio);
double GetMoistAirVolume(double TDryBulb, double HumRatio, double Pressure);
double GetMoistAirVolume(UnitSystem Units, double TDryBulb, double HumRatio, double Pressure);
// Throws std::domain_error above the altitude where the standard atmosphere ends.
double GetStandardAtmPressure(double Altitude);
double GetStandardAtmPressure(UnitSystem Units, double Altitude);

// Dry air, specific humidity, inversions and pressure reductions.
double GetSpecificHumFromHumRatio(double HumRatio);
double GetHumRatioFromSpecificHum(double SpecificHum);
double GetDryAirEnthalpy(double TDryBulb);
double GetDryAirEnthalpy(UnitSystem Units, double TDryBulb);
double GetDryAirDensity(double TDryBulb, double Pressure);
double GetDryAirDensity(UnitSystem Units, double TDryBulb, double Pressure);
double GetDryAirVolume(double TDryBulb, double Pressure);
double GetDryAirVolume(UnitSystem Units, double TDryBulb, double Pressure);
double GetTDryBulbFromEnthalpyAndHumRatio(double MoistAirEnthalpy, double HumRatio);
double GetTDryBulbFromEnthalpyAndHumRatio(UnitSystem Units, double MoistAirEnthalpy,
                                          double HumRatio);
double GetHumRatioFromEnthalpyAndTDryBulb(double MoistAirEnthalpy, double TDryBulb);
double GetHumRatioFromEnthalpyAndTDryBulb(UnitSystem Units, double MoistAirEnthalpy,
                                          double TDryBulb);
double GetSatAirEnthalpy(double TDryBulb, double Pressure);
double GetSatAirEnthalpy(UnitSystem Units, double TDryBulb, double Pressure);
double GetVaporPressureDeficit(double TDryBulb, double HumRatio, double Pressure);
double GetVaporPressureDeficit(UnitSystem Units, double TDryBulb, double HumRatio, double Pressure);
double GetDegreeOfSaturation(double TDryBulb, double HumRatio, double Pressure);
double GetDegreeOfSaturation(UnitSystem Units, double TDryBulb, double HumRatio, double Pressure);
double GetMoistAirDensity(double TDryBulb, double HumRatio, double Pressure);
double GetMoistAirDensity(UnitSystem Units, double TDryBulb, double HumRatio, double Pressure);
double GetTDryBulbFromMoistAirVolumeAndHumRatio(double MoistAirVolume, double HumRatio,
                                                double Pressure);
double GetTDryBulbFromMoistAirVolumeAndHumRatio(UnitSystem Units, double MoistAirVolume,
                                                double HumRatio, double Pressure);
double GetStandardAtmTemperature(double Altitude);
double GetStandardAtmTemperature(UnitSystem Units, double Altitude);
double GetSeaLevelPressure(double StationPressure, double Altitude, double TDryBulb);
double GetSeaLevelPressure(UnitSystem Units, double StationPressure, double Altitude,
                           double TDryBulb);
double GetStationPressure(double SeaLevelPressure, double Altitude, double TDryBulb);
double GetStationPressure(UnitSystem Units, double SeaLevelPressure, double Altitude,
                          double TDryBulb);

// Whole states. Results, in order:
// FromTWetBulb: HumRatio, TDewPoint, RelHum, VapPres, MoistAirEnthalpy, MoistAirVolume,
//               DegreeOfSaturation.
// FromTDewPoint: HumRatio, TWetBulb, RelHum, VapPres, MoistAirEnthalpy, MoistAirVolume,
//                DegreeOfSaturation.
// FromRelHum: HumRatio, TWetBulb, TDewPoint, VapPres, MoistAirEnthalpy, MoistAirVolume,
//             DegreeOfSaturation.
std::array<double, 7> CalcPsychrometricsFromTWetBulb(double TDryBulb, double TWetBulb,
                                                     double Pressure);
std::array<double, 7> CalcPsychrometricsFromTWetBulb(UnitSystem Units, double TDryBulb,
                                                     double TWetBulb, double Pressure);
std::array<double, 7> CalcPsychrometricsFromTDewPoint(double TDryBulb, double TDewPoint,
                                                      double Pressure);
std::array<double, 7> CalcPsychrometricsFromTDewPoint(UnitSystem Units, double TDryBulb,
                                                      double TDewPoint, double Pressure);
std::array<double, 7> CalcPsychrometricsFromRelHum(double TDryBulb, double RelHum, double Pressure);
std::array<double, 7> CalcPsychrometricsFromRelHum(UnitSystem Units, double TDryBulb, double RelHum,
                                                   double Pressure);

// The same whole states with named fields, the inputs included. Same calculations, checks and
// messages as the arrays above.
struct PsychrometricState {
  double TDryBulb, TWetBulb, TDewPoint, RelHum, HumRatio, VapPres, MoistAirEnthalpy, MoistAirVolume,
      DegreeOfSaturation;
};
PsychrometricState CalcPsychrometricStateFromTWetBulb(double TDryBulb, double TWetBulb,
                                                      double Pressure);
PsychrometricState CalcPsychrometricStateFromTWetBulb(UnitSystem Units, double TDryBulb,
                                                      double TWetBulb, double Pressure);
PsychrometricState CalcPsychrometricStateFromTDewPoint(double TDryBulb, double TDewPoint,
                                                       double Pressure);
PsychrometricState CalcPsychrometricStateFromTDewPoint(UnitSystem Units, double TDryBulb,
                                                       double TDewPoint, double Pressure);
PsychrometricState CalcPsychrometricStateFromRelHum(double TDryBulb, double RelHum,
                                                    double Pressure);
PsychrometricState CalcPsychrometricStateFromRelHum(UnitSystem Units, double TDryBulb,
                                                    double RelHum, double Pressure);

}  // namespace hygrocalc
