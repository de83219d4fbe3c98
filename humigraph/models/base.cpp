/*
 * Supplies what the records share: an error that names the record and field, a changed flag that
 * covers nested records, and typed reading of JSON values. The typed readers see just a value, so
 * they throw a plain std::invalid_argument, and helpers add the position or path on the way out.
 * FieldReader notes each key asked for, so extras() gives the true leftovers once the known fields
 * have been taken.
 */
#include "humigraph/models/base.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace humigraph {

namespace {

std::string error_text(const std::string& record, const std::string& field,
                       const std::string& message) {
  return (field.empty() ? record : record + "." + field) + ": " + message;
}

}  // namespace

// The base class is initialised before the members, so the text is built before the strings are
// moved from.
ValidationError::ValidationError(std::string record, std::string field, std::string message)
    : std::invalid_argument(error_text(record, field, message)),
      record_(std::move(record)),
      field_(std::move(field)),
      message_(std::move(message)) {}

bool BaseConfig::has_changed() const {
  if (changed_) {
    return true;
  }
  const auto nested = nested_records();
  return std::any_of(nested.begin(), nested.end(),
                     [](const BaseConfig* record) { return record->has_changed(); });
}

void BaseConfig::commit_changes() {
  clear_changes();
}

// Const so that it can run through the const pointers from nested_records(). has_changed() looks
// at deeper levels too, so an unchanged record with a changed child is still entered.
void BaseConfig::clear_changes() const {
  changed_ = false;
  for (const BaseConfig* record : nested_records()) {
    if (record->has_changed()) {
      record->clear_changes();
    }
  }
}

namespace detail {

void wrong_type(std::string_view expected, const Json& value) {
  throw std::invalid_argument("expected " + std::string(expected) + ", got " +
                              std::string(value.is_string() ? "text" : value.type_name()));
}

int JsonValue<int>::read(const Json& value) {
  if (value.is_number_integer()) {
    const auto whole = value.get<std::int64_t>();
    if (whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max()) {
      return static_cast<int>(whole);
    }
  } else if (value.is_number_float()) {
    const double number = value.get<double>();
    // A whole number written with a fraction part of zero (150.0) is still whole.
    if (std::isfinite(number) && std::trunc(number) == number &&
        std::abs(number) <= std::numeric_limits<int>::max()) {
      // The range test has to precede this cast, since converting a double outside the range of
      // int is undefined.
      return static_cast<int>(number);
    }
  }
  wrong_type("a whole number", value);
}

Pair JsonValue<Pair>::read(const Json& value) {
  if (!value.is_array() || value.size() != 2) {
    throw std::invalid_argument("expected a pair of numbers, got " +
                                (value.is_array() ? std::to_string(value.size()) + " values"
                                                  : std::string(value.type_name())));
  }
  return {JsonValue<double>::read(value[0]), JsonValue<double>::read(value[1])};
}

// Call this only inside a catch block: the bare throw re-raises the exception being handled, and
// without one the program terminates. ValidationError derives from std::invalid_argument, so it is
// caught first to keep its record and field; "end" at index 0 becomes "[0].end".
void rethrow_for_element(std::size_t index) {
  const std::string position = "[" + std::to_string(index) + "]";
  try {
    throw;
  } catch (const ValidationError& nested) {
    throw ValidationError(nested.record(),
                          nested.field().empty() ? position : position + "." + nested.field(),
                          nested.message());
  } catch (const std::invalid_argument& error) {
    throw std::invalid_argument("item " + std::to_string(index) + ": " + error.what());
  }
}

void require_object(std::string_view record, const Json& input) {
  if (!input.is_object()) {
    throw ValidationError(std::string(record), "",
                          "expected an object, got " + std::string(input.type_name()));
  }
}

FieldReader::FieldReader(std::string_view record, const Json& input)
    : record_(record), input_(input) {
  require_object(record_, input_);
}

// The name is noted even if the key is absent, which gives nullptr; a key holding null gives a
// pointer to that null.
const Json* FieldReader::take(std::string_view field) {
  taken_.emplace_back(field);
  const auto found = input_.find(field);
  return found == input_.end() ? nullptr : &*found;
}

Json FieldReader::extras() const {
  Json rest = Json::object();
  for (const auto& [key, value] : input_.items()) {
    if (std::find(taken_.begin(), taken_.end(), key) == taken_.end()) {
      rest[key] = value;
    }
  }
  return rest;
}

void FieldReader::fail(std::string_view field, const std::string& message) const {
  throw ValidationError(record_, std::string(field), message);
}

// An index attaches directly and a name after a dot: "areas" with "[0]" gives "areas[0]", "A" with
// "xy" gives "A.xy".
std::string FieldReader::join_path(std::string_view field, const std::string& nested_field) {
  if (nested_field.empty()) {
    return std::string(field);
  }
  return std::string(field) + (nested_field.front() == '[' ? "" : ".") + nested_field;
}

}  // namespace detail
}  // namespace humigraph
