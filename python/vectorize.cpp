/*
 * Prepares the Python arguments of a vectorized call and reports refused values. Plain numbers
 * take the short path through all_numbers and number_value; otherwise broadcast converts each
 * argument, finds the common shape and provides a data pointer and a step for each, so that the
 * loop itself needs no Python object. When the loop stops at a flat position, element_index turns
 * it back into an index and raise_invalid_value attaches that to the exception. These functions
 * work on Python objects and must be called with the GIL held.
 */
#include "python/vectorize.hpp"

#include <pybind11/stl.h>

#include <algorithm>
#include <string_view>

#include "python/module.hpp"

namespace kelvora_python {

namespace {

std::string shape_text(const std::vector<py::ssize_t>& shape) {
  return py::str(py::tuple(py::cast(shape))).cast<std::string>();
}

// numpy's rule: dimensions are matched from the right and each pair is equal or has a 1.
std::vector<py::ssize_t> broadcast_shape(const std::vector<DoubleArray>& arrays,
                                         const char* const* names) {
  std::vector<py::ssize_t> shape;
  for (const auto& array : arrays) {
    // Every entry is still 1 in this pass, so it does not matter that resize appends at the end
    // and not at the front.
    shape.resize(std::max<std::size_t>(shape.size(), array.ndim()), 1);
  }
  for (std::size_t k = 0; k < arrays.size(); ++k) {
    const auto& array = arrays[k];
    // Aligns the array to the right: against a shape of (2, 3), an array of shape (3,) gets offset
    // 1 and its one dimension meets the 3.
    const std::size_t offset = shape.size() - array.ndim();
    for (py::ssize_t d = 0; d < array.ndim(); ++d) {
      py::ssize_t& extent = shape[offset + d];
      const py::ssize_t own = array.shape(d);
      if (own == extent || own == 1) continue;
      if (extent != 1) {
        throw py::value_error(std::string("Cannot broadcast ") + names[k] + " of shape " +
                              shape_text({array.shape(), array.shape() + array.ndim()}) +
                              " against the shape " + shape_text(shape) +
                              " of the arguments before it");
      }
      extent = own;
    }
  }
  return shape;
}

bool same_shape(const DoubleArray& array, const std::vector<py::ssize_t>& shape) {
  // The four-iterator form also compares the lengths, so shapes of different rank are unequal and
  // neither range is overrun.
  return std::equal(shape.begin(), shape.end(), array.shape(), array.shape() + array.ndim());
}

// Numbers and booleans only: numpy would also read text such as "0.5" as a number.
DoubleArray numeric_array(const py::object& arg, const char* name) {
  const auto array = py::array::ensure(arg);
  if (!array || std::string_view("biuf").find(array.dtype().kind()) == std::string_view::npos) {
    throw py::type_error(std::string(name) + " must be a number or an array of numbers, not " +
                         py::type::of(arg).attr("__name__").cast<std::string>());
  }
  return DoubleArray::ensure(array);
}

}  // namespace

void raise_invalid_value(const std::string& message, std::optional<py::object> index) {
  const std::string text =
      index ? message + " (at index " + py::repr(*index).cast<std::string>() + ")" : message;
  py::object error = invalid_value_type()(text);
  error.attr("message") = message;
  error.attr("index") = index ? *index : py::none();
  // The finished instance is raised, not the type with a text, so that the attributes set above
  // reach the Python caller.
  PyErr_SetObject(invalid_value_type().ptr(), error.ptr());
  throw py::error_already_set();
}

std::string not_a_number(const char* name) {
  return std::string(name) + " is not a number";
}

bool all_numbers(const py::object* args, std::size_t count) {
  return std::all_of(args, args + count, [](const py::object& arg) {
    return PyFloat_Check(arg.ptr()) || PyLong_Check(arg.ptr());
  });
}

double number_value(const py::object& arg, const char* name) {
  const double value = PyFloat_AsDouble(arg.ptr());
  // -1.0 is both a valid number and the error return of PyFloat_AsDouble; only a pending Python
  // error tells them apart.
  if (value == -1.0 && PyErr_Occurred()) {
    PyErr_Clear();
    throw py::value_error(std::string(name) + " is too large for a double");
  }
  return value;
}

Broadcast broadcast(const py::object* args, const char* const* names, std::size_t count) {
  Broadcast in;
  for (std::size_t k = 0; k < count; ++k) {
    in.arrays.push_back(numeric_array(args[k], names[k]));
  }
  in.shape = broadcast_shape(in.arrays, names);
  // An empty shape leaves the size at 1, and an extent of 0 makes it 0, so the loop then runs no
  // element.
  for (const py::ssize_t extent : in.shape) in.size *= static_cast<std::size_t>(extent);
  const py::module_ numpy = py::module_::import("numpy");
  for (auto& array : in.arrays) {
    if (array.size() == 1) {
      in.step.push_back(0);
    } else {
      // Only a partly broadcast argument (a row against a matrix) is expanded to a copy.
      if (!same_shape(array, in.shape)) {
        array = DoubleArray::ensure(numpy.attr("broadcast_to")(array, in.shape));
      }
      in.step.push_back(1);
    }
    // Taken after the possible replacement above, so the pointer belongs to the array that
    // in.arrays keeps alive.
    in.data.push_back(array.data());
  }
  return in;
}

py::object element_index(const std::vector<py::ssize_t>& shape, std::size_t flat) {
  if (shape.size() == 1) return py::int_(flat);
  py::tuple index(shape.size());
  // Peels off the last dimension first, as in C order: for shape (2, 3), flat 4 gives 4 % 3 = 1,
  // then 4 / 3 = 1, hence the index (1, 1).
  for (std::size_t d = shape.size(); d-- > 0;) {
    const auto extent = static_cast<std::size_t>(shape[d]);
    index[d] = py::int_(flat % extent);
    flat /= extent;
  }
  return index;
}

}  // namespace kelvora_python
