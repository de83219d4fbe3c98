#include "humigraph/models/parsers.hpp"

#include "humigraph/models/json_text.hpp"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

namespace humigraph {

namespace {

namespace fs = std::filesystem;

// The presets are looked up, in this order:
// 1. next to the running program as installed: <prefix>/<bindir>/../<datadir>/humigraph/...;
// 2. the source tree the library was built from, for programs run from the build tree;
// 3. the data directory of the prefix the library was built for, for the programs of other
//    projects that link the installed library (the source tree is gone there).
fs::path find_styles_dir() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    const fs::path prefix = program.parent_path().parent_path();
    fs::path installed = prefix / HUMIGRAPH_INSTALL_STYLES_DIR;
    if (fs::is_directory(installed, error)) {
      return installed;
    }
  }
  if (fs::is_directory(HUMIGRAPH_SOURCE_STYLES_DIR, error)) {
    return HUMIGRAPH_SOURCE_STYLES_DIR;
  }
  return HUMIGRAPH_PREFIX_STYLES_DIR;
}

}  // namespace

const fs::path& PATH_STYLES() {
  static const fs::path directory = find_styles_dir();
  return directory;
}

std::optional<fs::path> preset_path(std::string_view name) {
  for (const auto& [preset, file] : STYLES) {
    if (preset == name) {
      return PATH_STYLES() / file;
    }
  }
  return std::nullopt;
}

Json read_json_file(const fs::path& path, std::string_view record) {
  std::error_code status;
  if (fs::is_directory(path, status)) {
    throw fs::filesystem_error("cannot read file", path,
                               std::make_error_code(std::errc::is_a_directory));
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    throw fs::filesystem_error("cannot open file", path,
                               std::error_code(errno, std::generic_category()));
  }
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) {
    throw fs::filesystem_error("cannot read file", path,
                               std::error_code(errno, std::generic_category()));
  }
  try {
    return parse_json_text(text.str(), record);
  } catch (const Json::exception& error) {  // parse_error, or out_of_range for 1e999
    throw ValidationError(std::string(record), "",
                          "Invalid JSON in " + path.string() + ": " + error.what());
  }
}

std::shared_ptr<ChartConfig> load_config(const RecordSource<ChartConfig>& config) {
  return obj_loader<ChartConfig>(config);
}

std::shared_ptr<ChartZones> load_zones(const RecordSource<ChartZones>& zones) {
  return obj_loader<ChartZones>(zones, std::make_shared<ChartZones>(DEFAULT_ZONES));
}

}  // namespace humigraph
