#pragma once
// Where the application's asset files ("logo.ico", "logo.png") are looked up.

#include <filesystem>
#include <string_view>

namespace kelvora {

// The asset's path in the resource directory of the installed or built program
// (<program directory>/../share/kelvora) when that directory exists, else in the absolute
// current working directory. The file itself need not exist.
std::filesystem::path asset_path(std::string_view rel_path);

// The user's cache directory of the program: $XDG_CACHE_HOME/kelvora when that variable holds an
// absolute path, else ~/.cache/kelvora. Not created here.
std::filesystem::path cache_directory();

}  // namespace kelvora
