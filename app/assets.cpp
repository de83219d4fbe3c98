/*
 * Finds resource files from the running executable's place and the cache from the environment,
 * anew on each call and without creating anything.
 */
#include "app/assets.hpp"

#include <cstdlib>
#include <system_error>

namespace kelvora {
namespace {

// Both an install (<prefix>/bin + <prefix>/share/kelvora) and the build tree
// (<build>/app + <build>/share/kelvora) put the resources here.
std::filesystem::path packaged_resource_directory() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  // The empty path tells asset_path() that no resource directory is known, so it falls back to the
  // working directory.
  if (error) {
    return {};
  }
  return program.parent_path().parent_path() / "share" / "kelvora";
}

}  // namespace

std::filesystem::path asset_path(std::string_view rel_path) {
  const std::filesystem::path resources = packaged_resource_directory();
  std::error_code error;
  // With an error code passed, a missing or unreadable directory counts as false instead of
  // throwing.
  if (!resources.empty() && std::filesystem::is_directory(resources, error)) {
    return resources / rel_path;
  }
  return std::filesystem::absolute(std::filesystem::current_path()) / rel_path;
}

std::filesystem::path cache_directory() {
  const char* cache_home = std::getenv("XDG_CACHE_HOME");
  // An empty or relative value is not absolute, so it is passed over for HOME.
  if (cache_home != nullptr && std::filesystem::path(cache_home).is_absolute()) {
    return std::filesystem::path(cache_home) / "kelvora";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : "/") / ".cache" / "kelvora";
}

}  // namespace kelvora
