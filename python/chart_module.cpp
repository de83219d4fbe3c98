// kelvora.chart: the chart object of the chart library, fed with Python dicts and lists.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "humigraph/humigraph.hpp"
#include "python/module.hpp"

namespace kelvora_python {

namespace {

using humigraph::Humigraph;
using humigraph::Json;

// Gives the bare class name for error messages, such as "int" for 5.
std::string type_name(py::handle value) {
  return py::type::of(value).attr("__name__").cast<std::string>();
}

// Looks for Python's path protocol. Plain text does not have it, so callers test for text
// separately.
bool is_path_like(py::handle value) {
  return py::hasattr(value, "__fspath__");
}

// A Python value as the JSON the chart library takes: dicts with text keys, lists and tuples,
// numbers, text, booleans and None; numpy arrays and numbers become lists and numbers.
Json to_json(py::handle value) {
  // None becomes JSON null here; where None means "not given", callers use optional_json or test
  // for it themselves.
  if (value.is_none()) return nullptr;
  // Has to come before the integer test: bool is a subclass of int in Python, so True would
  // otherwise arrive as 1.
  if (PyBool_Check(value.ptr())) return value.cast<bool>();
  // An integer too large for long long makes the cast throw instead of wrapping round.
  if (PyLong_Check(value.ptr())) return value.cast<long long>();
  if (PyFloat_Check(value.ptr())) return value.cast<double>();
  if (PyUnicode_Check(value.ptr())) return value.cast<std::string>();
  if (py::isinstance<py::dict>(value)) {
    // Starting from an object keeps an empty dict an empty object.
    Json object = Json::object();
    for (const auto& [key, item] : value.cast<py::dict>()) {
      // Keys are refused rather than converted: {1: 2} raises "Chart data keys must be text, not
      // int 1".
      if (!PyUnicode_Check(key.ptr())) {
        throw py::type_error("Chart data keys must be text, not " + type_name(key) + " " +
                             py::repr(key).cast<std::string>());
      }
      object[key.cast<std::string>()] = to_json(item);
    }
    return object;
  }
  if (py::isinstance<py::list>(value) || py::isinstance<py::tuple>(value)) {
    Json array = Json::array();
    for (const auto& item : value) array.push_back(to_json(item));
    return array;
  }
  // numpy arrays and numpy numbers
  if (py::hasattr(value, "tolist")) return to_json(value.attr("tolist")());
  // Comes after the container and numpy cases; a path object is stored as its text.
  if (is_path_like(value)) return py::str(value).cast<std::string>();
  throw py::type_error("A value of type " + type_name(value) +
                       " cannot be given to the chart: use dicts, lists, numbers, text, "
                       "booleans or None");
}

// A preset name or a file path as text, a path object, or a dict of the record's fields.
template <typename Record>
humigraph::RecordSource<Record> record_source(const py::object& source, const char* what) {
  // None gives an empty source; for the configuration that means the built-in defaults.
  if (source.is_none()) return {};
  // Text is handed on as it is, since it may be a preset name or a path. A path object is passed
  // as a filesystem path below, which keeps the two cases apart.
  if (PyUnicode_Check(source.ptr())) return source.cast<std::string>();
  if (is_path_like(source)) {
    return std::filesystem::path(
        py::module_::import("os").attr("fspath")(source).cast<std::string>());
  }
  // The dict is converted here, so a bad key or value raises TypeError before the library sees the
  // record.
  if (py::isinstance<py::dict>(source)) return to_json(source);
  throw py::type_error(std::string(what) + " must be a preset name, a path or a dict, not " +
                       type_name(source));
}

// Keeps "not given" apart from JSON null: to_json would turn None into a null value, while this
// gives an empty optional.
std::optional<Json> optional_json(const py::object& value) {
  if (value.is_none()) return std::nullopt;
  return to_json(value);
}

// Builds the object behind Chart(...). Text support is started first, as drawing text fails
// without an application, and repeated starts do no harm. The chart goes back in a unique_ptr, so
// the Python object owns it.
std::unique_ptr<Humigraph> create(const py::object& config, const py::object& zones,
                                  bool use_unit_system_si) {
  // The module's entry to drawing: Python has no Qt application of its own.
  plotting::start_text_support();
  std::optional<humigraph::RecordSource<humigraph::ChartZones>> extra_zones;
  // None must not go through record_source here: it would give an optional that holds an empty
  // source instead of no replacement at all.
  if (!zones.is_none()) extra_zones = record_source<humigraph::ChartZones>(zones, "zones");
  return std::make_unique<Humigraph>(Humigraph::create(
      record_source<humigraph::ChartConfig>(config, "config"), extra_zones, use_unit_system_si));
}

// Without a dpi the options stay empty and the resolution is left to the library.
Json writer_options(const std::optional<double>& dpi) {
  Json options = Json::object();
  if (!dpi) return options;
  // Written as a negated comparison so that NaN is refused too; NaN <= 0 would be false and let it
  // through.
  if (!(*dpi > 0)) {
    // Shown as a Python float, so a dpi of -5 is reported as "-5.0".
    throw py::value_error("dpi must be a positive number, not " +
                          py::repr(py::float_(*dpi)).cast<std::string>());
  }
  options["dpi"] = *dpi;
  return options;
}

// Writes into memory. The canvas is named because a stream has no file ending to choose the format
// by. The result must be bytes: a returned std::string would be decoded as UTF-8, which PNG data
// is not.
py::bytes to_png(Humigraph& chart, double dpi) {
  std::ostringstream png;
  chart.save(&png, humigraph::FigureCanvas::Raster, writer_options(dpi));
  return py::bytes(png.str());
}

std::string to_svg(Humigraph& chart, const std::optional<std::string>& css,
                   const std::optional<std::string>& definitions) {
  std::optional<humigraph::StyleSheet> style;
  // Left unset for None, so the library can tell no style sheet from a given one.
  if (css) style = *css;
  return chart.make_svg(style, definitions);
}

// Builds a new dict at each call, with a key for each name in GROUP_NAMES, so it does not follow
// what is drawn later.
py::dict ids(const Humigraph& chart) {
  py::dict groups;
  for (const std::string_view name : humigraph::ChartRegistry::GROUP_NAMES) {
    groups[py::str(std::string(name))] = py::cast(chart.artists().group(name).ids());
  }
  return groups;
}

constexpr const char* kChartDoc = R"(A psychrometric chart.

Chart(config=None, zones=None, use_unit_system_si=True)

config: a preset name ("ashrae", "ashrae_ip", "default", "interior", "minimal"), the path of a
    JSON file, or a dict of the configuration's fields; None gives the built-in defaults.
zones: zones replacing the configuration's, as a dict {"zones": [...]} or a JSON path.
use_unit_system_si: whether the chart computes in SI. Creating a chart selects its unit
    system in the process-wide selection of kelvora.hygrocalc.

Overlays take chart units: dry bulb in °C and relative humidity in %. Invalid data raises
ValueError naming the record, the field and the problem. Text is measured and drawn off
screen, so no display is needed.)";

}  // namespace

void add_chart(py::module_& module) {
  // Without this translator pybind11 would report a filesystem_error as RuntimeError. Other
  // exceptions are rethrown by the try block, pass its catch and go on to the next translator.
  py::register_exception_translator([](std::exception_ptr error) {
    try {
      if (error) std::rethrow_exception(error);
    } catch (const std::filesystem::filesystem_error& failure) {
      // OSError(errno, text, path) becomes FileNotFoundError, PermissionError and so on.
      const py::tuple args =
          py::make_tuple(failure.code().value(), failure.what(), failure.path1().string());
      // A tuple given as the value is spread into the constructor's arguments, so OSError sees the
      // error number and picks the subclass: 2 (no such file) gives FileNotFoundError.
      PyErr_SetObject(PyExc_OSError, args.ptr());
    }
  });

  py::class_<Humigraph>(module, "Chart", kChartDoc)
      .def(py::init(&create), py::arg("config") = py::none(), py::arg("zones") = py::none(),
           py::arg("use_unit_system_si") = true)
      .def(
          "add_points",
          [](Humigraph& chart, const py::object& points, const py::object& connectors,
             const py::object& areas, const py::object& scatter_style) {
            // All four arguments are converted before the chart is called, so a value of an
            // unsuitable type raises TypeError with the chart unchanged.
            chart.plot_points_dbt_rh(to_json(points), optional_json(connectors),
                                     optional_json(areas), optional_json(scatter_style));
          },
          py::arg("points"), py::arg("connectors") = py::none(), py::arg("areas") = py::none(),
          py::arg("scatter_style") = py::none(),
          R"(Draws named points and series.

points: {name: {"xy": [dry bulb °C, relative humidity %], "label": ..., "style": {...}}}
    or {name: [dry bulb, relative humidity]}; a series gives "xy" as two lists.
connectors: [{"start": name, "end": name, "label": ..., "style": {...}}], lines between points.
areas: [{"point_names": [three or more names], "line_style": {...}, "fill_style": {...}}],
    convex areas around groups of points.
scatter_style: a style that draws the points as scatter marks.)")
      .def(
          "add_arrows",
          [](Humigraph& chart, const py::object& pairs) {
            chart.plot_arrows_dbt_rh(to_json(pairs));
          },
          py::arg("pairs"),
          "Draws one arrow per key: {name: {\"xy\": [[dry bulb °C, relative humidity %], "
          "[...]], \"style\": {...}}}.")
      .def(
          "add_zones",
          [](Humigraph& chart, const py::object& zones) {
            // These zones are added to those present, while the zones given to the constructor
            // replace the configuration's.
            chart.append_zones(record_source<humigraph::ChartZones>(zones, "zones"));
          },
          py::arg("zones"),
          R"(Appends zones and switches zones on: {"zones": [{"zone_type": "dbt-rh", "label": ...,
"points_x": [...], "points_y": [...], "style": {...}}]} or the path of such a JSON file.)")
      .def(
          "add_vertical_line",
          [](Humigraph& chart, double temp, const py::object& style,
             const std::optional<std::string>& label, bool reverse) {
            chart.plot_vertical_dry_bulb_temp_line(
                temp, record_source<humigraph::CurveStyle>(style, "style"), label, reverse);
          },
          py::arg("temp"), py::arg("style") = py::none(), py::arg("label") = py::none(),
          py::arg("reverse") = false,
          "Draws a vertical line at a dry bulb (°C) up to saturation (down when reversed).")
      .def(
          "add_over_saturated_zone",
          [](Humigraph& chart, const py::object& color) {
            chart.plot_over_saturated_zone(to_json(color));
          },
          py::arg("color") = "#0C92F6FF", "Shades the region above the saturation line.")
      .def(
          "add_legend",
          [](Humigraph& chart, const py::object& options) {
            // None becomes an empty object rather than null, so no default is replaced.
            chart.plot_legend(options.is_none() ? Json::object() : to_json(options));
          },
          py::arg("options") = py::none(),
          "Draws the legend; the options given replace the chart's defaults.")
      .def("remove_zones", &Humigraph::remove_zones, "Removes the zones.")
      .def("remove_annotations", &Humigraph::remove_annotations, "Removes every overlay.")
      .def("remove_legend", &Humigraph::remove_legend, "Removes the legend.")
      .def("ids", &ids,
           "The ids of the drawn items, by group: the element ids of the SVG, for style sheets.")
      .def("to_svg", &to_svg, py::arg("css") = py::none(), py::arg("definitions") = py::none(),
           "The chart as SVG text; `css` (a style sheet) and `definitions` (SVG elements) go\n"
           "into its <defs>.")
      .def("to_png", &to_png, py::arg("dpi") = 150.0,
           "The chart as PNG bytes at `dpi` dots per inch.")
      .def(
          "save",
          [](Humigraph& chart, const py::object& path, const std::optional<double>& dpi) {
            // os.fspath takes text and path objects alike and raises TypeError for anything else,
            // so no type test is needed here.
            const std::string text =
                py::module_::import("os").attr("fspath")(path).cast<std::string>();
            // No canvas is named, so the ending of the path decides between SVG and PNG.
            chart.save(std::filesystem::path(text), std::nullopt, writer_options(dpi));
          },
          py::arg("path"), py::arg("dpi") = py::none(),
          "Writes the chart: SVG for a path ending in \".svg\", PNG otherwise; a missing\n"
          "parent directory is created.")
      .def(
          "_repr_svg_", [](Humigraph& chart) { return to_svg(chart, std::nullopt, std::nullopt); },
          "The SVG text, for Jupyter.")
      .def("__repr__", [](const Humigraph& chart) { return humigraph::to_string(chart); });
}

}  // namespace kelvora_python
