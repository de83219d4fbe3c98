#pragma once

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace plotting {

// One style of a font family and the file it ships in.
struct FontStyleFile {
  std::string_view style;  // as the font database names it ("Book", "Bold Oblique")
  std::string_view file;   // the file name, for the fallback
};

// Makes the styles of a family available to Qt (a QGuiApplication must exist). Fonts are found
// through the system's font configuration (fontconfig, which Qt's font database reads); a style
// it does not list is loaded from the family's file under the data directories
// (XDG_DATA_DIRS/fonts/truetype/<directory>/<file>), where the Debian package puts it. Answers
// the files that could be found neither way.
std::string missing_font_files(std::string_view family, std::string_view directory,
                               std::span<const FontStyleFile> styles);

// The file under the data directories (XDG_DATA_DIRS/fonts/truetype/<directory>/<file>); empty
// when there is none.
std::filesystem::path find_font_file(std::string_view directory, std::string_view file);

}  // namespace plotting
