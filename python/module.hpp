#pragma once

// The parts of the Python module "kelvora".

#include <pybind11/pybind11.h>

namespace kelvora_python {

namespace py = pybind11;

// kelvora.hygrocalc.InvalidValue, the ValueError of a refused value.
py::object invalid_value_type();

void add_hygrocalc(py::module_& module);
void add_chart(py::module_& module);

}  // namespace kelvora_python
