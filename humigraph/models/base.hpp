#pragma once

// Foundations of the chart records: the validation error, change tracking, and the typed
// reading and writing of record fields from and to JSON.

#include <array>
#include <concepts>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plotting/colors.hpp"
#include "plotting/json.hpp"

namespace humigraph {

using plotting::Color;
using plotting::Json;

using Pair = std::array<double, 2>;

// The one error of record validation. `field` is empty for checks on the whole record and
// holds a dotted path ("figure.x_axis.color", "zones[1].style") for nested records.
class ValidationError : public std::invalid_argument {
 public:
  ValidationError(std::string record, std::string field, std::string message);

  const std::string& record() const noexcept { return record_; }
  const std::string& field() const noexcept { return field_; }
  const std::string& message() const noexcept { return message_; }

 private:
  std::string record_;
  std::string field_;
  std::string message_;
};

// Change-tracked record. Setters of derived records validate first and call mark_changed()
// only on success; has_changed() also reaches the records held directly by fields (never
// those inside lists or mappings).
class BaseConfig {
 public:
  virtual ~BaseConfig() = default;

  bool has_changed() const;
  void commit_changes();
  // Marks the record changed without assigning a field, so that whatever is built from it is
  // built again (a new chart on an existing configuration).
  void invalidate() { mark_changed(); }

 protected:
  BaseConfig() = default;
  BaseConfig(const BaseConfig&) = default;
  BaseConfig(BaseConfig&&) = default;
  BaseConfig& operator=(const BaseConfig&) = default;
  BaseConfig& operator=(BaseConfig&&) = default;

  void mark_changed() { changed_ = true; }
  virtual std::vector<const BaseConfig*> nested_records() const { return {}; }

 private:
  void clear_changes() const;

  // Bookkeeping rather than part of the record's value, so committing works through
  // the const view of nested records.
  mutable bool changed_ = false;
};

// Holder of a nested record. Copying the holder copies the record, so a copied configuration
// owns its own styles; share() hands out the very record, for curves that must refer to a
// configuration's style rather than to a copy.
template <typename T>
class Nested {
 public:
  // Implicit, so that a record initialises its holder directly.
  Nested(T value) : ptr_(std::make_shared<T>(std::move(value))) {}
  Nested(const Nested& other) : ptr_(std::make_shared<T>(*other.ptr_)) {}
  Nested(Nested&&) noexcept = default;
  Nested& operator=(const Nested& other) {
    if (this != &other) {
      ptr_ = std::make_shared<T>(*other.ptr_);
    }
    return *this;
  }
  Nested& operator=(Nested&&) noexcept = default;

  T& operator*() const { return *ptr_; }
  T* operator->() const { return ptr_.get(); }
  std::shared_ptr<T> share() const { return ptr_; }

 private:
  std::shared_ptr<T> ptr_;
};

template <typename T>
concept JsonRecord = requires(const Json& json, const T& record) {
  { T::from_json(json) } -> std::same_as<T>;
  { record.to_json() } -> std::same_as<Json>;
  { T::record_name } -> std::convertible_to<std::string_view>;
};

// Records compare equal when their JSON forms do.
template <JsonRecord T>
bool operator==(const T& left, const T& right) {
  return left.to_json() == right.to_json();
}

// A tracked field of a record: getter and setter; the setter marks the record changed.
#define HUMIGRAPH_TRACKED_FIELD(Type, name) \
  const Type& name() const {                \
    return name##_;                         \
  }                                         \
  void set_##name(Type value) {             \
    name##_ = std::move(value);             \
    mark_changed();                         \
  }

// A nested record held by a tracked record: read and changed in place through name(),
// shared through name##_ptr(), replaced as a whole through set_##name().
#define HUMIGRAPH_NESTED_FIELD(Type, name)    \
  const Type& name() const {                  \
    return *name##_;                          \
  }                                           \
  Type& name() {                              \
    return *name##_;                          \
  }                                           \
  std::shared_ptr<Type> name##_ptr() const {  \
    return name##_.share();                   \
  }                                           \
  void set_##name(Type value) {               \
    name##_ = Nested<Type>(std::move(value)); \
    mark_changed();                           \
  }

// A nested record that may be absent: name() gives null then; set_##name() takes nullopt to
// remove it.
#define HUMIGRAPH_OPTIONAL_NESTED_FIELD(Type, name)                                  \
  const Type* name() const {                                                         \
    return name##_ ? &**name##_ : nullptr;                                           \
  }                                                                                  \
  Type* name() {                                                                     \
    return name##_ ? &**name##_ : nullptr;                                           \
  }                                                                                  \
  void set_##name(std::optional<Type> value) {                                       \
    name##_ = value ? std::optional<Nested<Type>>(std::move(*value)) : std::nullopt; \
    mark_changed();                                                                  \
  }

// A list of records, open to changes in place through name(). Items changed that way, without
// assigning the list, are not seen as a change.
#define HUMIGRAPH_LIST_FIELD(Type, name)     \
  const std::vector<Type>& name() const {    \
    return name##_;                          \
  }                                          \
  std::vector<Type>& name() {                \
    return name##_;                          \
  }                                          \
  void set_##name(std::vector<Type> value) { \
    name##_ = std::move(value);              \
    mark_changed();                          \
  }

namespace detail {

// Converters between JSON values and field types. They throw std::invalid_argument with a
// short message; FieldReader names the record and the field.
template <typename T>
struct JsonValue;

[[noreturn]] void wrong_type(std::string_view expected, const Json& value);

template <>
struct JsonValue<double> {
  static double read(const Json& value) {
    if (!value.is_number()) {
      wrong_type("a number", value);
    }
    return value.get<double>();
  }
  static Json write(double value) { return value; }
};

template <>
struct JsonValue<int> {
  static int read(const Json& value);
  static Json write(int value) { return value; }
};

template <>
struct JsonValue<bool> {
  static bool read(const Json& value) {
    if (!value.is_boolean()) {
      wrong_type("a boolean", value);
    }
    return value.get<bool>();
  }
  static Json write(bool value) { return value; }
};

template <>
struct JsonValue<std::string> {
  static std::string read(const Json& value) {
    if (!value.is_string()) {
      wrong_type("a text", value);
    }
    return value.get<std::string>();
  }
  static Json write(const std::string& value) { return value; }
};

template <>
struct JsonValue<Json> {
  static Json read(const Json& value) {
    if (!value.is_object()) {
      wrong_type("an object", value);
    }
    return value;
  }
  static Json write(const Json& value) { return value; }
};

template <>
struct JsonValue<Pair> {
  static Pair read(const Json& value);
  static Json write(const Pair& value) { return Json::array({value[0], value[1]}); }
};

template <typename T>
struct JsonValue<std::optional<T>> {
  static std::optional<T> read(const Json& value) {
    if (value.is_null()) {
      return std::nullopt;
    }
    return JsonValue<T>::read(value);
  }
  static Json write(const std::optional<T>& value) {
    return value ? JsonValue<T>::write(*value) : Json(nullptr);
  }
};

template <JsonRecord T>
struct JsonValue<T> {
  static T read(const Json& value) { return T::from_json(value); }
  static Json write(const T& value) { return value.to_json(); }
};

template <JsonRecord T>
struct JsonValue<Nested<T>> {
  static Nested<T> read(const Json& value) { return T::from_json(value); }
  static Json write(const Nested<T>& value) { return value->to_json(); }
};

// Puts an element index in front of an error raised while reading that element.
[[noreturn]] void rethrow_for_element(std::size_t index);

template <typename T>
struct JsonValue<std::vector<T>> {
  static std::vector<T> read(const Json& value) {
    if (!value.is_array()) {
      wrong_type("a list", value);
    }
    std::vector<T> items;
    items.reserve(value.size());
    for (std::size_t index = 0; index < value.size(); ++index) {
      try {
        items.push_back(JsonValue<T>::read(value[index]));
      } catch (const std::invalid_argument&) {
        rethrow_for_element(index);
      }
    }
    return items;
  }
  static Json write(const std::vector<T>& items) {
    Json written = Json::array();
    for (const auto& item : items) {
      written.push_back(JsonValue<T>::write(item));
    }
    return written;
  }
};

// Fails unless `input` is a JSON object.
void require_object(std::string_view record, const Json& input);

// Reads the declared fields of one record from its JSON input, in the order the record asks
// for them, and keeps track of the keys it has seen so that style records can keep the rest.
class FieldReader {
 public:
  FieldReader(std::string_view record, const Json& input);

  // A declared field; when the key is absent the target keeps its default.
  template <typename T>
  void read(std::string_view field, T& target) {
    if (const Json* value = take(field)) {
      target = convert(field, [&] { return JsonValue<T>::read(*value); });
    }
  }

  // A declared field read through a validator such as parse_color.
  template <typename T, typename Validator>
  void read_with(std::string_view field, T& target, Validator validator) {
    if (const Json* value = take(field)) {
      target = convert(field, [&] { return validator(*value); });
    }
  }

  // A field without default: absent fails with "Field required".
  template <typename T>
  T required(std::string_view field) {
    return required_with(field, [](const Json& value) { return JsonValue<T>::read(value); });
  }

  template <typename Validator>
  auto required_with(std::string_view field, Validator validator) {
    const Json* value = take(field);
    if (value == nullptr) {
      fail(field, "Field required");
    }
    return convert(field, [&] { return validator(*value); });
  }

  // The keys that no field asked for, in input order.
  Json extras() const;

  [[noreturn]] void fail(std::string_view field, const std::string& message) const;
  const std::string& record() const { return record_; }

 private:
  const Json* take(std::string_view field);

  // Runs one conversion and names this record and the field in any failure.
  template <typename Convert>
  auto convert(std::string_view field, Convert conversion) const {
    try {
      return conversion();
    } catch (const ValidationError& nested) {
      throw ValidationError(record_, join_path(field, nested.field()), nested.message());
    } catch (const std::invalid_argument& error) {
      fail(field, error.what());
    }
  }

  static std::string join_path(std::string_view field, const std::string& nested_field);

  std::string record_;
  const Json& input_;
  std::vector<std::string> taken_;
};

// Reading and writing of records whose fields are all read the plain way: each such record
// lists its fields once, in validation order, in a private static visit_fields() and makes
// this struct its friend.
struct RecordFields {
  template <typename Record>
  static Record read(const Json& input) {
    FieldReader reader(Record::record_name, input);
    Record record;
    Record::visit_fields(record,
                         [&](std::string_view field, auto& member) { reader.read(field, member); });
    return record;
  }

  template <typename Record>
  static Json write(const Record& record) {
    Json written = Json::object();
    Record::visit_fields(record, [&](std::string_view field, const auto& member) {
      written[std::string(field)] = JsonValue<std::decay_t<decltype(member)>>::write(member);
    });
    return written;
  }

  // The records held directly by the fields, in field order: what change tracking reaches.
  template <typename Record>
  static std::vector<const BaseConfig*> nested(const Record& record) {
    std::vector<const BaseConfig*> found;
    Record::visit_fields(record,
                         [&](std::string_view, const auto& member) { add_nested(found, member); });
    return found;
  }

 private:
  template <typename T>
  static void add_nested(std::vector<const BaseConfig*>&, const T&) {}
  template <typename T>
  static void add_nested(std::vector<const BaseConfig*>& found, const Nested<T>& held) {
    found.push_back(&*held);
  }
  template <typename T>
  static void add_nested(std::vector<const BaseConfig*>& found,
                         const std::optional<Nested<T>>& held) {
    if (held) {
      found.push_back(&**held);
    }
  }
};

}  // namespace detail

// A change-tracked record whose fields are listed once, in its visit_fields(): the nested
// records that change tracking reaches are found through that list, so a nested field added to
// the list is tracked without further bookkeeping. Instantiated explicitly beside the record's
// visit_fields().
template <typename Derived>
class FieldRecord : public BaseConfig {
 protected:
  std::vector<const BaseConfig*> nested_records() const final;
};
}  // namespace humigraph
