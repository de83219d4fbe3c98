#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "plotting/geometry.hpp"

namespace plotting {

class Figure;

// What one output of a figure shows: the page region (display points, origin bottom-left;
// absent: the whole page), whether the face is painted, and the resolution of raster output.
struct RenderJob {
  std::optional<Bbox> crop;
  bool draw_face = true;
  double dpi = 100.0;
};

// One output format: its "format" option name, its file extension and its writer. Adding a
// format is adding one row to the table behind output_formats().
struct OutputFormat {
  std::string_view name;
  std::string_view extension;  // lower case, with the dot
  bool vector = false;         // drawn as paths and text rather than pixels
  std::string (*write)(const Figure& figure, const RenderJob& job);
};

// Every output format, in a fixed order.
std::span<const OutputFormat> output_formats();
// The format of a "format" option name; absent when there is none.
const OutputFormat* find_output_format(std::string_view name);
// The format whose extension the path has, ignoring case; absent when there is none.
const OutputFormat* output_format_of_path(const std::filesystem::path& path);
// The names joined for a message ("png, svg or pdf"), optionally with their dots (".png").
std::string output_format_list(bool as_extensions);

}  // namespace plotting
