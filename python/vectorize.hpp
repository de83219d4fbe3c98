#pragma once

// Calls a scalar function of doubles on numbers or on numpy arrays that broadcast against each
// other. Arrays are looped over in C++ with the GIL released; the first refused element stops
// the loop and is reported with its index.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace kelvora_python {

namespace py = pybind11;

using DoubleArray = py::array_t<double, py::array::c_style | py::array::forcecast>;

// Raises the module's InvalidValue (a ValueError) whose `message` is the library's text and
// whose `index` is the element's index, or None for a scalar call.
[[noreturn]] void raise_invalid_value(const std::string& message, std::optional<py::object> index);

// "Pressure is not a number": NaN where the library has no check that refuses it.
std::string not_a_number(const char* name);

// The arguments of one call, broadcast to one shape: for each a pointer to contiguous doubles
// and a step of 1, or of 0 for a single value repeated.
struct Broadcast {
  std::vector<py::ssize_t> shape;  // empty when every argument is a single number
  std::size_t size = 1;
  std::vector<DoubleArray> arrays;  // keeps the data alive
  std::vector<const double*> data;
  std::vector<std::size_t> step;
};

// True when every argument is a Python int or float, which skips numpy altogether.
bool all_numbers(const py::object* args, std::size_t count);
double number_value(const py::object& arg, const char* name);
Broadcast broadcast(const py::object* args, const char* const* names, std::size_t count);
// The index numpy would show for a flat position: an int for one dimension, else a tuple.
py::object element_index(const std::vector<py::ssize_t>& shape, std::size_t flat);

template <typename Result>
inline constexpr std::size_t result_count = 1;
template <std::size_t M>
inline constexpr std::size_t result_count<std::array<double, M>> = M;

template <std::size_t M>
void store(const std::array<double, M>& result, const std::array<double*, M>& out, std::size_t i) {
  for (std::size_t k = 0; k < M; ++k) out[k][i] = result[k];
}
inline void store(double result, const std::array<double*, 1>& out, std::size_t i) {
  out[0][i] = result;
}

inline py::object to_python(double result) {
  return py::float_(result);
}
template <std::size_t M>
py::object to_python(const std::array<double, M>& result) {
  py::tuple values(M);
  for (std::size_t k = 0; k < M; ++k) values[k] = py::float_(result[k]);
  return values;
}

struct Failure {
  std::size_t index;
  std::string message;
};

template <std::size_t N>
std::optional<std::size_t> first_nan(const std::array<double, N>& values) {
  for (std::size_t k = 0; k < N; ++k) {
    if (std::isnan(values[k])) return k;
  }
  return std::nullopt;
}

// The library's checks come first, so that a refused NaN carries the library's message; a NaN
// that the function would pass on is refused afterwards.
template <std::size_t N, typename Function>
auto checked_call(const Function& function, const std::array<double, N>& values,
                  const std::array<const char*, N>& names) {
  auto result = std::apply(function, values);
  if (const auto k = first_nan(values)) throw std::invalid_argument(not_a_number(names[*k]));
  return result;
}

// Runs without the GIL: touches no Python object.
template <std::size_t N, std::size_t M, typename Function>
std::optional<Failure> run_loop(const Function& function, const Broadcast& in,
                                const std::array<const char*, N>& names,
                                const std::array<double*, M>& out) {
  std::size_t i = 0;
  try {
    for (; i < in.size; ++i) {
      std::array<double, N> values;
      for (std::size_t k = 0; k < N; ++k) values[k] = in.data[k][i * in.step[k]];
      store(checked_call(function, values, names), out, i);
    }
  } catch (const std::exception& error) {
    return Failure{i, error.what()};
  }
  return std::nullopt;
}

template <std::size_t N, typename Function>
py::object call_scalar(const Function& function, const std::array<double, N>& values,
                       const std::array<const char*, N>& names) {
  try {
    return to_python(checked_call(function, values, names));
  } catch (const std::exception& error) {
    raise_invalid_value(error.what(), std::nullopt);
  }
}

// `function` takes N doubles and returns a double or an array of doubles; a result of M values
// comes back as a tuple of M floats or of M arrays.
template <std::size_t N, typename Function>
py::object vectorized_call(const Function& function, const std::array<const char*, N>& names,
                           const std::array<py::object, N>& args) {
  std::array<double, N> values;
  if (all_numbers(args.data(), N)) {
    for (std::size_t k = 0; k < N; ++k) values[k] = number_value(args[k], names[k]);
    return call_scalar(function, values, names);
  }
  const Broadcast in = broadcast(args.data(), names.data(), N);
  if (in.shape.empty()) {
    for (std::size_t k = 0; k < N; ++k) values[k] = in.data[k][0];
    return call_scalar(function, values, names);
  }
  using Result = decltype(std::apply(function, values));
  constexpr std::size_t M = result_count<Result>;
  std::array<py::array_t<double>, M> results;
  std::array<double*, M> out;
  for (std::size_t k = 0; k < M; ++k) {
    results[k] = py::array_t<double>(in.shape);
    out[k] = results[k].mutable_data();
  }
  std::optional<Failure> failure;
  {
    py::gil_scoped_release release;
    failure = run_loop(function, in, names, out);
  }
  if (failure) raise_invalid_value(failure->message, element_index(in.shape, failure->index));
  if constexpr (M == 1) {
    return std::move(results[0]);
  } else {
    py::tuple values_out(M);
    for (std::size_t k = 0; k < M; ++k) values_out[k] = std::move(results[k]);
    return values_out;
  }
}

}  // namespace kelvora_python
