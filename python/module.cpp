/*
 * Builds the Python extension module kelvora: it creates two submodules and hands each to the
 * function that adds its contents.
 */
#include "python/module.hpp"

#include <string>

namespace py = pybind11;

namespace {

// A submodule importable as "kelvora.<name>" as well as reachable as an attribute.
py::module_ submodule(py::module_& parent, const char* name, const char* doc) {
  py::module_ child = parent.def_submodule(name, doc);
  const std::string full_name = std::string("kelvora.") + name;
  child.attr("__name__") = full_name;
  // An import statement looks the full dotted name up in sys.modules before it searches for a
  // file, so with this entry kelvora.chart resolves to the object built here, whatever name
  // def_submodule derived from the parent.
  py::module_::import("sys").attr("modules")[full_name.c_str()] = child;
  return child;
}

}  // namespace

PYBIND11_MODULE(kelvora, module) {
  module.doc() =
      "Kelvora: moist-air properties after ASHRAE Handbook--Fundamentals 2017, chapter 1\n"
      "(kelvora.hygrocalc) and psychrometric charts (kelvora.chart).";
  module.attr("__version__") = KELVORA_VERSION;
  py::module_ hygrocalc = submodule(module, "hygrocalc",
                                    "Moist-air properties in SI or IP units, on numbers or numpy "
                                    "arrays.");
  kelvora_python::add_hygrocalc(hygrocalc);
  py::module_ chart = submodule(module, "chart", "Psychrometric charts as SVG or PNG.");
  kelvora_python::add_chart(chart);
}
