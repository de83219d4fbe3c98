"""kelvora.chart: charts from presets, dicts and files, overlays, and SVG and PNG output."""

import json
import os
import pathlib
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

import pytest

from kelvora import chart, hygrocalc

PRESETS = pathlib.Path(__file__).resolve().parents[2] / "humigraph" / "chart_styles"
SVG = "{http://www.w3.org/2000/svg}svg"

# Two states of an air-handling unit (dry bulb °C, relative humidity %) and the process.
POINTS = {"outdoor": {"xy": [32, 40], "label": "Outdoor air"},
          "supply": {"xy": [14, 90], "label": "Supply air"},
          "room": [24, 50]}
CONNECTORS = [{"start": "outdoor", "end": "supply"}]
OFFICE = {"zones": [{"zone_type": "dbt-rh", "label": "Office", "points_x": [21, 25],
                     "points_y": [35, 60], "style": {"edgecolor": "darkgreen", "facecolor": [0.2, 0.7, 0.3, 0.25]}}]}


def svg_ids(text):
    root = ElementTree.fromstring(text)
    assert root.tag == SVG
    return {element.get("id") for element in root.iter() if element.get("id")}


def png_size(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    assert data[12:16] == b"IHDR"
    return struct.unpack(">II", data[16:24])


def minimal_config():
    return json.loads((PRESETS / "minimal_chart_style.json").read_text())


@pytest.mark.parametrize("source", [
    "minimal", str(PRESETS / "minimal_chart_style.json"), PRESETS / "minimal_chart_style.json",
    minimal_config(),
], ids=["preset", "path-text", "path", "dict"])
def test_chart_from_each_kind_of_source_gives_the_same_svg(source):
    assert chart.Chart(source).to_svg() == chart.Chart("minimal").to_svg()


def test_overlays_round_trip_into_well_formed_svg_with_their_ids():
    c = chart.Chart("ashrae")
    c.add_zones(OFFICE)
    c.add_points(POINTS, CONNECTORS)
    c.add_legend()
    text = c.to_svg()
    ids = svg_ids(text)
    assert {"point_outdoor_air", "point_supply_air", "connector_outdoor_supply",
            "zone_dbt_rh_office"} <= ids
    drawn = c.ids()
    assert set(drawn) == {"saturation", "constant_dry_temp", "constant_humidity", "constant_rh",
                          "constant_h", "constant_v", "constant_wbt", "zones", "annotations",
                          "layout"}
    assert "connector_outdoor_supply" in drawn["annotations"]
    assert set(drawn["zones"]) <= ids
    assert c._repr_svg_() == text


def test_styles_and_definitions_go_into_the_svg():
    c = chart.Chart("minimal")
    c.add_points(POINTS, CONNECTORS)
    text = c.to_svg(css="#point_supply_air { opacity: 0.6; }",
                    definitions='<linearGradient id="process"/>')
    root = ElementTree.fromstring(text)
    styles = [e.text for e in root.iter("{http://www.w3.org/2000/svg}style")]
    assert any("#point_supply_air { opacity: 0.6; }" in text for text in styles)
    assert "process" in svg_ids(text)


def test_png_size_follows_the_resolution():
    c = chart.Chart("minimal")
    width, height = png_size(c.to_png(dpi=50))
    assert png_size(c.to_png(dpi=100)) == pytest.approx((2 * width, 2 * height), abs=2)


def test_save_writes_svg_or_png_by_extension_into_new_folders(tmp_path):
    c = chart.Chart("minimal")
    c.add_points(POINTS)
    c.save(tmp_path / "new" / "chart.svg")
    c.save(str(tmp_path / "chart.png"), dpi=60)
    assert "point_supply_air" in svg_ids((tmp_path / "new" / "chart.svg").read_text())
    assert png_size((tmp_path / "chart.png").read_bytes()) == png_size(c.to_png(dpi=60))


@pytest.mark.parametrize("make,error,text", [
    (lambda: chart.Chart({"limits": {"range_temp_c": "hot"}}), ValueError,
     "ChartConfig.limits.range_temp_c: expected a pair of numbers, got string"),
    (lambda: chart.Chart(42), TypeError, "config must be a preset name, a path or a dict, not int"),
    (lambda: chart.Chart("no_such_preset"), FileNotFoundError, "no_such_preset"),
    (lambda: chart.Chart().add_points({"a": {"label": "no xy"}}), ValueError,
     "ChartPoint.a.xy: Field required"),
    (lambda: chart.Chart().add_points({1: [20, 50]}), TypeError, "Chart data keys must be text"),
    (lambda: chart.Chart().add_points({"a": object()}), TypeError,
     "A value of type object cannot be given to the chart"),
    (lambda: chart.Chart().to_png(dpi=0), ValueError, "dpi must be a positive number, not 0.0"),
], ids=["bad-field", "bad-source", "missing-file", "point-without-xy", "key-not-text",
        "unknown-value", "dpi"])
def test_bad_input_is_refused_with_a_clear_error(make, error, text):
    with pytest.raises(error) as refused:
        make()
    assert text in str(refused.value)


def test_numpy_values_are_taken_as_lists_and_numbers():
    np = pytest.importorskip("numpy")
    with_numpy = chart.Chart("minimal")
    with_numpy.add_points({"series": {"xy": [np.array([20.0, 25.0, 30.0]), np.float64(50)]},
                           "a": [np.int64(24), 50]})
    plain = chart.Chart("minimal")
    plain.add_points({"series": {"xy": [[20.0, 25.0, 30.0], 50.0]}, "a": [24, 50]})
    assert with_numpy.ids() == plain.ids()


def test_a_chart_selects_its_unit_system_for_the_whole_process():
    chart.Chart("ashrae_ip", use_unit_system_si=False)
    assert hygrocalc.GetUnitSystem() == hygrocalc.IP
    chart.Chart("ashrae")
    assert hygrocalc.GetUnitSystem() == hygrocalc.SI


def test_plain_python_without_display_draws_off_screen(tmp_path):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    script = ("from kelvora import chart\n"
              "c = chart.Chart('minimal')\n"
              "c.add_points({'a': {'xy': [25, 50], 'label': 'A'}})\n"
              "c.save('chart.png', dpi=40)\n"
              "print('point_a' in c.to_svg())\n")
    run = subprocess.run([sys.executable, "-c", script], cwd=tmp_path, env=env,
                         capture_output=True, text=True, timeout=120)
    assert (run.returncode, run.stdout) == (0, "True\n"), run.stderr
    assert png_size((tmp_path / "chart.png").read_bytes())[0] > 0
