/*
 * Answers lookups by format name and by file extension, and builds the list for messages, from one
 * constant table. Each row points to a writer that hands the parts of a RenderJob to the matching
 * renderer and returns the finished bytes. The pointers returned by the lookups refer to rows of
 * that table, so they stay valid for the whole run and must not be freed.
 */
#include "plotting/output_formats.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "plotting/output.hpp"

namespace plotting {
namespace {

// The same dpi sizes the image and is recorded in the file, so the printed size matches the
// figure.
std::string write_png(const Figure& figure, const RenderJob& job) {
  return encode_png(render_image(figure, job.dpi, job.crop, job.draw_face), job.dpi);
}

std::string write_svg(const Figure& figure, const RenderJob& job) {
  return render_svg(figure, job.crop, job.draw_face);
}

std::string write_pdf(const Figure& figure, const RenderJob& job) {
  return render_pdf(figure, job.crop, job.draw_face);
}

constexpr std::array kFormats{
    OutputFormat{"png", ".png", false, write_png},
    OutputFormat{"svg", ".svg", true, write_svg},
    OutputFormat{"pdf", ".pdf", true, write_pdf},
};

std::string lower(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

std::span<const OutputFormat> output_formats() {
  return kFormats;
}

const OutputFormat* find_output_format(std::string_view name) {
  const auto found = std::find_if(kFormats.begin(), kFormats.end(),
                                  [&](const OutputFormat& format) { return format.name == name; });
  return found == kFormats.end() ? nullptr : &*found;
}

const OutputFormat* output_format_of_path(const std::filesystem::path& path) {
  const std::string extension = lower(path.extension().string());
  const auto found =
      std::find_if(kFormats.begin(), kFormats.end(),
                   [&](const OutputFormat& format) { return format.extension == extension; });
  return found == kFormats.end() ? nullptr : &*found;
}

std::string output_format_list(bool as_extensions) {
  std::string list;
  for (std::size_t i = 0; i < kFormats.size(); ++i) {
    // With three rows, i = 1 adds ", " and i = 2, the last, adds " or ".
    if (i > 0) list += i + 1 == kFormats.size() ? " or " : ", ";
    list += as_extensions ? kFormats[i].extension : kFormats[i].name;
  }
  return list;
}

}  // namespace plotting
