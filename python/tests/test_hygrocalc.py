"""kelvora.hygrocalc against the property library called from C++ (the hygrocalc_cases program)."""

import os
import subprocess
import sys
import threading

import numpy as np
import pytest

from kelvora import hygrocalc as hc

P_SI = 101325.0
P_IP = 14.696

# (units, function, arguments): ordinary states, both ends of the validity ranges, the switches
# between equations and values the library refuses.
CASES = [
    ("SI", "GetTRankineFromTFahrenheit", (68.0,)),
    ("SI", "GetTFahrenheitFromTRankine", (527.67,)),
    ("SI", "GetTKelvinFromTCelsius", (-40.0,)),
    ("SI", "GetTCelsiusFromTKelvin", (300.0,)),
    ("SI", "GetSatVapPres", (20.0,)),
    ("SI", "GetSatVapPres", (0.01,)),
    ("SI", "GetSatVapPres", (0.02,)),
    ("SI", "GetSatVapPres", (-100.0,)),
    ("SI", "GetSatVapPres", (200.0,)),
    ("SI", "GetSatVapPres", (-100.0001,)),
    ("IP", "GetSatVapPres", (68.0,)),
    ("IP", "GetSatVapPres", (392.5,)),
    ("SI", "dLnPws_", (-5.0,)),
    ("IP", "dLnPws_", (77.0,)),
    ("SI", "GetTDewPointFromVapPres", (25.0, 2535.3)),
    ("SI", "GetTDewPointFromVapPres", (25.0, 0.0)),
    ("SI", "GetTDewPointFromVapPres", (25.0, 5000.0)),
    ("SI", "GetTDewPointFromVapPres", (250.0, 1000.0)),
    ("IP", "GetTDewPointFromVapPres", (77.0, 0.3)),
    ("SI", "GetVapPresFromTDewPoint", (12.0,)),
    ("SI", "GetVapPresFromRelHum", (25.0, 1.0)),
    ("SI", "GetVapPresFromRelHum", (25.0, 1.0000001)),
    ("SI", "GetRelHumFromVapPres", (25.0, 4000.0)),
    ("SI", "GetRelHumFromVapPres", (25.0, -1.0)),
    ("SI", "GetHumRatioFromVapPres", (2000.0, 1000.0)),
    ("SI", "GetHumRatioFromVapPres", (1500.0, P_SI)),
    ("SI", "GetHumRatioFromVapPres", (-1.0, P_SI)),
    ("SI", "GetVapPresFromHumRatio", (0.01, P_SI)),
    ("SI", "GetVapPresFromHumRatio", (-0.001, P_SI)),
    ("IP", "GetSatHumRatio", (77.0, P_IP)),
    ("SI", "GetHumRatioFromRelHum", (25.0, 0.0, P_SI)),
    ("SI", "GetHumRatioFromRelHum", (25.0, 0.5, P_SI)),
    ("SI", "GetHumRatioFromRelHum", (25.0, -0.1, P_SI)),
    ("SI", "GetRelHumFromHumRatio", (25.0, 0.03, P_SI)),
    ("SI", "GetRelHumFromHumRatio", (25.0, -0.01, P_SI)),
    ("SI", "GetHumRatioFromTDewPoint", (15.0, 90000.0)),
    ("SI", "GetTDewPointFromHumRatio", (25.0, 0.0, P_SI)),
    ("IP", "GetTDewPointFromHumRatio", (77.0, 0.01, P_IP)),
    ("SI", "GetTDewPointFromHumRatio", (25.0, -1.0, P_SI)),
    ("SI", "GetTDewPointFromRelHum", (25.0, 0.8)),
    ("SI", "GetTDewPointFromRelHum", (25.0, 0.0)),
    ("SI", "GetRelHumFromTDewPoint", (25.0, 10.0)),
    ("SI", "GetRelHumFromTDewPoint", (25.0, 26.0)),
    ("SI", "GetHumRatioFromTWetBulb", (25.0, 20.0, P_SI)),
    ("SI", "GetHumRatioFromTWetBulb", (50.0, 5.0, P_SI)),
    ("SI", "GetHumRatioFromTWetBulb", (5.0, 0.0, P_SI)),
    ("SI", "GetHumRatioFromTWetBulb", (5.0, -0.5, P_SI)),
    ("SI", "GetHumRatioFromTWetBulb", (25.0, 26.0, P_SI)),
    ("IP", "GetHumRatioFromTWetBulb", (77.0, 68.0, P_IP)),
    ("IP", "GetHumRatioFromTWetBulb", (35.0, 30.0, P_IP)),
    ("SI", "GetTWetBulbFromHumRatio", (25.0, 0.01, P_SI)),
    ("SI", "GetTWetBulbFromHumRatio", (25.0, 0.03, P_SI)),
    ("SI", "GetTWetBulbFromHumRatio", (-20.0, 0.0005, P_SI)),
    ("SI", "GetTWetBulbFromHumRatio", (25.0, -0.01, P_SI)),
    ("SI", "GetTWetBulbFromHumRatio", (25.0, 0.01, 1e-9)),
    ("IP", "GetTWetBulbFromHumRatio", (77.0, 0.01, P_IP)),
    ("SI", "GetTWetBulbFromRelHum", (30.0, 0.4, 90000.0)),
    ("SI", "GetTWetBulbFromRelHum", (30.0, 2.0, P_SI)),
    ("SI", "GetTWetBulbFromTDewPoint", (30.0, 15.0, P_SI)),
    ("SI", "GetTWetBulbFromTDewPoint", (30.0, 31.0, P_SI)),
    ("SI", "GetRelHumFromTWetBulb", (30.0, 22.0, P_SI)),
    ("SI", "GetRelHumFromTWetBulb", (30.0, 31.0, P_SI)),
    ("SI", "GetTDewPointFromTWetBulb", (30.0, 22.0, P_SI)),
    ("IP", "GetTDewPointFromTWetBulb", (86.0, 87.0, P_IP)),
    ("SI", "GetMoistAirEnthalpy", (25.0, 0.01)),
    ("SI", "GetMoistAirEnthalpy", (25.0, 0.0)),
    ("SI", "GetMoistAirEnthalpy", (25.0, -0.01)),
    ("IP", "GetMoistAirEnthalpy", (77.0, 0.01)),
    ("SI", "GetMoistAirVolume", (25.0, 0.01, P_SI)),
    ("IP", "GetMoistAirVolume", (77.0, 0.01, P_IP)),
    ("SI", "GetMoistAirVolume", (25.0, -0.01, P_SI)),
    ("SI", "GetStandardAtmPressure", (0.0,)),
    ("SI", "GetStandardAtmPressure", (-500.0,)),
    ("SI", "GetStandardAtmPressure", (50000.0,)),
    ("IP", "GetStandardAtmPressure", (3000.0,)),
    ("SI", "GetSpecificHumFromHumRatio", (0.01,)),
    ("SI", "GetSpecificHumFromHumRatio", (-0.01,)),
    ("SI", "GetHumRatioFromSpecificHum", (0.0,)),
    ("SI", "GetHumRatioFromSpecificHum", (0.01,)),
    ("SI", "GetHumRatioFromSpecificHum", (1.0,)),
    ("SI", "GetDryAirEnthalpy", (25.0,)),
    ("IP", "GetDryAirEnthalpy", (77.0,)),
    ("SI", "GetDryAirDensity", (25.0, P_SI)),
    ("IP", "GetDryAirDensity", (77.0, P_IP)),
    ("SI", "GetDryAirVolume", (25.0, P_SI)),
    ("IP", "GetDryAirVolume", (77.0, P_IP)),
    ("SI", "GetTDryBulbFromEnthalpyAndHumRatio", (50625.0, 0.01)),
    ("IP", "GetTDryBulbFromEnthalpyAndHumRatio", (29.43188, 0.01)),
    ("SI", "GetTDryBulbFromEnthalpyAndHumRatio", (50625.0, -0.01)),
    ("SI", "GetHumRatioFromEnthalpyAndTDryBulb", (50625.0, 25.0)),
    ("SI", "GetHumRatioFromEnthalpyAndTDryBulb", (20000.0, 25.0)),
    ("SI", "GetSatAirEnthalpy", (25.0, P_SI)),
    ("SI", "GetSatAirEnthalpy", (201.0, P_SI)),
    ("SI", "GetVaporPressureDeficit", (25.0, 0.01, P_SI)),
    ("SI", "GetVaporPressureDeficit", (25.0, 0.03, P_SI)),
    ("SI", "GetVaporPressureDeficit", (25.0, -0.01, P_SI)),
    ("SI", "GetDegreeOfSaturation", (25.0, 0.01, P_SI)),
    ("SI", "GetDegreeOfSaturation", (25.0, -0.01, P_SI)),
    ("SI", "GetMoistAirDensity", (25.0, 0.01, P_SI)),
    ("SI", "GetMoistAirDensity", (25.0, -0.01, P_SI)),
    ("SI", "GetTDryBulbFromMoistAirVolumeAndHumRatio", (0.8582048, 0.01, P_SI)),
    ("IP", "GetTDryBulbFromMoistAirVolumeAndHumRatio", (13.74698, 0.01, P_IP)),
    ("SI", "GetTDryBulbFromMoistAirVolumeAndHumRatio", (0.85, -0.01, P_SI)),
    ("SI", "GetStandardAtmTemperature", (1000.0,)),
    ("IP", "GetStandardAtmTemperature", (1000.0,)),
    ("SI", "GetSeaLevelPressure", (89874.52, 1000.0, 8.5)),
    ("IP", "GetSeaLevelPressure", (13.0, 3000.0, 50.0)),
    ("SI", "GetStationPressure", (P_SI, 1000.0, 8.5)),
    ("SI", "CalcPsychrometricsFromTWetBulb", (25.0, 20.0, P_SI)),
    ("SI", "CalcPsychrometricsFromTWetBulb", (25.0, 26.0, P_SI)),
    ("IP", "CalcPsychrometricsFromTWetBulb", (77.0, 68.0, P_IP)),
    ("SI", "CalcPsychrometricsFromTDewPoint", (25.0, 30.0, P_SI)),
    ("SI", "CalcPsychrometricsFromTDewPoint", (25.0, 10.0, P_SI)),
    ("SI", "CalcPsychrometricsFromRelHum", (25.0, 0.5, P_SI)),
    ("SI", "CalcPsychrometricsFromRelHum", (25.0, 1.5, P_SI)),
    ("IP", "CalcPsychrometricsFromRelHum", (77.0, 0.5, P_IP)),
]


def case_id(case):
    units, name, args = case
    return f"{units}-{name}-{'-'.join(map(repr, args))}"


def call(case):
    units, name, args = case
    hc.set_unit_system(units)
    return getattr(hc, name)(*args)


def as_tuple(result):
    return result if isinstance(result, tuple) else (result,)


def argument_names(name):
    """The argument names the docstring's first line gives."""
    signature = getattr(hc, name).__doc__.splitlines()[0]
    assert signature.startswith(name + "("), signature
    return signature[len(name) + 1:signature.index(")")].split(", ")


@pytest.fixture(scope="module")
def expected(library):
    return dict(zip(CASES, library.run(CASES)))


def test_every_library_function_is_bound_and_has_cases(library):
    names = library.names()
    assert len(names) == 46
    assert [n for n in names if not callable(getattr(hc, n, None))] == []
    assert sorted({name for _, name, _ in CASES}) == sorted(names)


@pytest.mark.parametrize("case", CASES, ids=case_id)
def test_scalar_call_gives_the_library_value_or_message(case, expected):
    kind, value = expected[case]
    if kind == "ok":
        result = as_tuple(call(case))
        assert all(isinstance(v, float) for v in result)
        assert result == value
    else:
        with pytest.raises(hc.InvalidValue) as refused:
            call(case)
        assert str(refused.value) == value
        assert refused.value.message == value
        assert refused.value.index is None


# One array call per function and unit system over all its cases.
GROUPS = {key: [c for c in CASES if c[:2] == key]
          for key in dict.fromkeys(c[:2] for c in CASES)}


@pytest.mark.parametrize("key", GROUPS, ids=lambda key: "-".join(key))
def test_array_call_agrees_with_scalar_calls(key, expected):
    units, name = key
    cases = GROUPS[key]
    columns = [np.array(column) for column in zip(*(args for _, _, args in cases))]
    outcomes = [expected[case] for case in cases]
    hc.set_unit_system(units)
    refused = [i for i, (kind, _) in enumerate(outcomes) if kind == "error"]
    if refused:
        first = refused[0]
        with pytest.raises(hc.InvalidValue) as error:
            getattr(hc, name)(*columns)
        assert error.value.index == first
        assert error.value.message == outcomes[first][1]
        assert str(error.value) == f"{outcomes[first][1]} (at index {first})"
    else:
        results = as_tuple(getattr(hc, name)(*columns))
        for k, column in enumerate(results):
            assert column.shape == (len(cases),)
            assert column.tolist() == [value[k] for _, value in outcomes]


# Each function's first case, which the library accepts, with a NaN in one argument.
FIRST_CASES = [next(c for c in CASES if c[1] == name) for name in dict.fromkeys(c[1] for c in CASES)]
NAN_CASES = [(case, k) for case in FIRST_CASES for k in range(len(case[2]))]


def with_nan(case, k):
    units, name, args = case
    return units, name, args[:k] + (float("nan"),) + args[k + 1:]


@pytest.fixture(scope="module")
def nan_expected(library):
    return library.run([with_nan(case, k) for case, k in NAN_CASES])


@pytest.mark.parametrize("n", range(len(NAN_CASES)),
                         ids=[f"{c[1]}-{argument_names(c[1])[k]}" for c, k in NAN_CASES])
def test_nan_is_refused_in_every_argument(n, nan_expected, expected):
    case, k = NAN_CASES[n]
    assert expected[case][0] == "ok"
    nan_case = with_nan(case, k)
    kind, message = nan_expected[n]
    if kind == "ok":  # the library passes this NaN on; the module refuses it by name
        message = f"{argument_names(case[1])[k]} is not a number"
    with pytest.raises(hc.InvalidValue) as scalar:
        call(nan_case)
    assert scalar.value.message == message
    columns = [np.array([a, b]) for a, b in zip(case[2], nan_case[2])]
    with pytest.raises(hc.InvalidValue) as array:
        getattr(hc, case[1])(*columns)
    assert (array.value.message, array.value.index) == (message, 1)


def elementwise(function, *arrays):
    """The scalar function applied to each element of the broadcast arrays."""
    broadcast = np.broadcast(*arrays)
    values = [function(*map(float, element)) for element in broadcast]
    return np.array(values).reshape(broadcast.shape)


@pytest.mark.parametrize("args", [
    (np.array([[20.0], [25.0], [30.0]]), np.array([0.2, 0.4, 0.6, 0.8]), P_SI),
    ([20, 25, 30], 0.5, [P_SI, 90000, 80000]),
    (np.arange(10.0, 40.0, 2.0)[::3], np.full(5, 0.5, dtype=np.float32), P_SI),
    (np.array([20.0, 25.0]).reshape(2, 1, 1), np.array([0.3, 0.6]).reshape(1, 2, 1),
     np.array([P_SI, 90000.0, 80000.0])),
    (np.full((4, 3), 25.0).T, 0.5, P_SI),
    (np.array(25.0), [0.5], P_SI),
    (np.empty((0, 3)), 0.5, P_SI),
], ids=["column-row", "lists", "strided-float32", "3d", "transposed", "0d-with-1d", "empty"])
def test_arguments_broadcast_like_numpy(args):
    hc.set_unit_system("SI")
    result = hc.GetHumRatioFromRelHum(*args)
    want = elementwise(hc.GetHumRatioFromRelHum, *map(np.asarray, args))
    assert isinstance(result, np.ndarray) and result.dtype == np.float64
    assert result.shape == want.shape
    assert np.array_equal(result, want)


def test_numbers_of_any_numeric_type_give_a_float():
    hc.set_unit_system("SI")
    want = hc.GetSatVapPres(20.0)
    for value in (20, np.float32(20), np.int64(20), np.array(20.0), np.float64(20)):
        result = hc.GetSatVapPres(value)
        assert type(result) is float and result == want


def test_refused_element_of_a_matrix_has_a_tuple_index():
    hc.set_unit_system("SI")
    rel_hum = np.array([[0.1, 0.2, 0.3], [0.4, 1.5, -1.0]])
    with pytest.raises(hc.InvalidValue) as refused:
        hc.GetHumRatioFromRelHum(25.0, rel_hum, P_SI)
    assert refused.value.index == (1, 1)
    assert str(refused.value) == "Relative humidity is outside range [0, 1] (at index (1, 1))"


@pytest.mark.parametrize("args,error,text", [
    (([1.0, 2.0], [1.0, 2.0, 3.0], P_SI), ValueError, "Cannot broadcast RelHum of shape (3,)"),
    ((["a"], 0.5, P_SI), TypeError, "TDryBulb must be a number or an array of numbers"),
    ((25.0, "0.5", P_SI), TypeError, "RelHum must be a number or an array of numbers, not str"),
    ((25.0, 0.5, 10 ** 400), ValueError, "Pressure is too large for a double"),
])
def test_arguments_that_are_not_numbers(args, error, text):
    hc.set_unit_system("SI")
    with pytest.raises(error, match=r"^" + text.replace("(", r"\(").replace(")", r"\)")):
        hc.GetHumRatioFromRelHum(*args)


def test_array_call_releases_the_gil():
    # With a huge switch interval this thread gets the GIL back only when the other releases
    # it: inside the call if the loop runs without the GIL, else only when the thread ends.
    hc.set_unit_system("SI")
    t = np.linspace(10, 40, 20000)
    done = threading.Event()

    def work():
        hc.GetTWetBulbFromHumRatio(t, 0.005, P_SI)
        done.set()

    interval = sys.getswitchinterval()
    sys.setswitchinterval(1000)
    try:
        worker = threading.Thread(target=work)
        worker.start()
        ran_during_call = not done.is_set()
        worker.join()
    finally:
        sys.setswitchinterval(interval)
    assert ran_during_call


@pytest.mark.parametrize("name,units,ip", [
    ("IP", hc.IP, True), ("SI", hc.SI, False), (hc.UnitSystem.IP, hc.IP, True),
])
def test_unit_system_selection(name, units, ip):
    hc.set_unit_system(name)
    assert hc.GetUnitSystem() == units
    assert hc.isIP() is ip
    assert hc.GetTolerance() == (0.001 * 1.8 if ip else 0.001)


@pytest.mark.parametrize("name", ["si", "Metric", "", None, 1])
def test_unknown_unit_system_is_refused_and_keeps_the_selection(name):
    hc.set_unit_system("IP")
    with pytest.raises(hc.InvalidValue, match=r"^The system of units has to be either SI or IP\.$"):
        hc.set_unit_system(name)
    assert hc.GetUnitSystem() == hc.IP


def test_before_any_selection_only_unit_free_functions_work():
    script = """
from kelvora import hygrocalc as hc
assert hc.GetUnitSystem() is None
print(hc.GetTKelvinFromTCelsius([0.0, 10.0]).tolist(), hc.GetHumRatioFromVapPres(2000.0, 1000.0))
for call in (lambda: hc.GetSatVapPres(20.0), lambda: hc.GetSatVapPres([20.0]), hc.isIP):
    try:
        call()
    except hc.InvalidValue as error:
        print(error.message, error.index)
"""
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                         env=os.environ, check=True)
    assert run.stdout.splitlines() == [
        "[273.15, 283.15] 1e-07",
        *["The system of units has not been defined. None"] * 3,
    ]


def test_docstrings_give_signature_and_units(library):
    for name in library.names():
        doc = getattr(hc, name).__doc__
        args = argument_names(name)
        described = [line.split(None, 1) for line in doc.splitlines()
                     if line.startswith("    ") and ", " in line][:len(args)]
        assert [arg for arg, _ in described] == args, name
        assert all(text.rsplit(", ", 1)[1].strip() for _, text in described), name
    doc = hc.GetTWetBulbFromHumRatio.__doc__
    for text in ("TDryBulb    dry-bulb temperature, °C | °F",
                 "HumRatio    humidity ratio, kg water/kg dry air | lb water/lb dry air",
                 "Pressure    total pressure, Pa | psi", "TWetBulb    wet-bulb temperature",
                 '"Humidity ratio cannot be negative"'):
        assert text in doc


def test_constants_are_the_library_values():
    assert (hc.ZERO_CELSIUS_AS_KELVIN, hc.ZERO_FAHRENHEIT_AS_RANKINE) == (273.15, 459.67)
    assert (hc.TRIPLE_POINT_WATER_SI, hc.TRIPLE_POINT_WATER_IP) == (0.01, 32.018)
    assert (hc.MIN_HUM_RATIO, hc.MAX_ITER_COUNT) == (1e-07, 100)
    assert (hc.R_DA_SI, hc.R_DA_IP) == (287.042, 53.35)
    assert (hc.FREEZING_POINT_WATER_SI, hc.FREEZING_POINT_WATER_IP) == (0.0, 32.0)
