#pragma once

// Loading of chart records from nothing, a record, a preset name, a file or a mapping.

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "humigraph/models/config.hpp"
#include "humigraph/models/styles.hpp"

namespace humigraph {

inline constexpr std::string_view ASHRAE_CHART_CONFIG_FILE = "ashrae_chart_style.json";
inline constexpr std::string_view ASHRAE_IP_CHART_CONFIG_FILE = "ashrae_ip_chart_style.json";
inline constexpr std::string_view DEFAULT_CHART_CONFIG_FILE = "default_chart_config.json";
inline constexpr std::string_view INTERIOR_CHART_CONFIG_FILE = "interior_chart_style.json";
inline constexpr std::string_view MINIMAL_CHART_CONFIG_FILE = "minimal_chart_style.json";
inline constexpr std::string_view DEFAULT_ZONES_FILE = "default_comfort_zones.json";

// Preset name → file in PATH_STYLES().
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 5> STYLES{{
    {"ashrae", ASHRAE_CHART_CONFIG_FILE},
    {"ashrae_ip", ASHRAE_IP_CHART_CONFIG_FILE},
    {"default", DEFAULT_CHART_CONFIG_FILE},
    {"interior", INTERIOR_CHART_CONFIG_FILE},
    {"minimal", MINIMAL_CHART_CONFIG_FILE},
}};

// The "chart_styles" directory of the chart library.
const std::filesystem::path& PATH_STYLES();

// The file of a preset name, or none for a text that is not one (exact, case-sensitive).
std::optional<std::filesystem::path> preset_path(std::string_view name);

// Reads a UTF-8 JSON file into a record; a file that cannot be read throws
// std::filesystem::filesystem_error, text that is not JSON or is nested deeper than
// MAX_JSON_DEPTH a ValidationError.
Json read_json_file(const std::filesystem::path& path, std::string_view record);

// The inputs obj_loader accepts; implicit, so that callers pass any of them directly.
template <typename Record>
class RecordSource {
 public:
  RecordSource() = default;
  RecordSource(std::nullopt_t) {}
  RecordSource(std::shared_ptr<Record> record) : value_(std::move(record)) {}
  RecordSource(Record record) : value_(std::make_shared<Record>(std::move(record))) {}
  RecordSource(const char* text) : value_(std::string(text)) {}
  RecordSource(std::string text) : value_(std::move(text)) {}
  RecordSource(std::filesystem::path path) : value_(std::move(path)) {}
  RecordSource(Json mapping) : value_(std::move(mapping)) {}

  // Tried in this order: absent, a record, a preset name or other text, a path, a mapping.
  std::shared_ptr<Record> load(std::shared_ptr<Record> default_obj) const {
    if (std::holds_alternative<std::monostate>(value_)) {
      return default_obj ? default_obj : std::make_shared<Record>();
    }
    if (const auto* record = std::get_if<std::shared_ptr<Record>>(&value_)) {
      return *record;
    }
    if (const auto* text = std::get_if<std::string>(&value_)) {
      return from_file(preset_path(*text).value_or(std::filesystem::path(*text)));
    }
    if (const auto* path = std::get_if<std::filesystem::path>(&value_)) {
      return from_file(*path);
    }
    return std::make_shared<Record>(Record::from_json(std::get<Json>(value_)));
  }

 private:
  static std::shared_ptr<Record> from_file(const std::filesystem::path& path) {
    return std::make_shared<Record>(Record::from_json(read_json_file(path, Record::record_name)));
  }

  std::variant<std::monostate, std::shared_ptr<Record>, std::string, std::filesystem::path, Json>
      value_;
};

// A record of the requested type: `default_obj` (or a new record with all defaults) when the
// source is absent, the very record when one is given, else one read from the preset, file or
// mapping. A preset file is parsed into the requested type, whatever that type is.
template <typename Record>
std::shared_ptr<Record> obj_loader(const RecordSource<Record>& data = {},
                                   std::shared_ptr<Record> default_obj = nullptr) {
  return data.load(std::move(default_obj));
}

// The built-in defaults when absent; the "default" preset only when asked for by name.
std::shared_ptr<ChartConfig> load_config(const RecordSource<ChartConfig>& config = {});

// The two built-in comfort zones when absent.
std::shared_ptr<ChartZones> load_zones(const RecordSource<ChartZones>& zones = {});

}  // namespace humigraph
