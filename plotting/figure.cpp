/*
 * Keeps a page's size, resolution, face and axes, and turns them into output bytes. Both save()
 * overloads, to_png() and to_svg() parse their options and meet in render(), which fills a
 * RenderJob and hands the figure to the chosen format's writer. Sizes are held in inches, while
 * canvases and crop boxes use points, 72 to the inch.
 */
#include "plotting/figure.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "plotting/output.hpp"
#include "plotting/output_formats.hpp"
#include "plotting/text_engine.hpp"

namespace plotting {
namespace {

// The options parser admits only the table's names.
const OutputFormat& format_named(const std::string& name) {
  const OutputFormat* format = find_output_format(name);
  if (format == nullptr) throw OptionError("Output: unknown format '" + name + "'");
  return *format;
}

void require_positive(double value, const char* what) {
  // Negated so that NaN, which fails every ordered comparison, is refused too; isfinite then stops
  // infinity.
  if (!(value > 0.0) || !std::isfinite(value)) {
    throw std::invalid_argument(std::string("Figure: ") + what + " must be positive, got " +
                                std::to_string(value));
  }
}

const OutputFormat& format_of(const std::filesystem::path& path, const SaveProps& props) {
  // An explicit format wins over the extension, so "chart.png" saved with format "svg" holds SVG.
  if (props.format) return format_named(*props.format);
  if (const OutputFormat* format = output_format_of_path(path)) return *format;
  throw OptionError("Output: cannot tell the format of '" + path.string() + "' (use " +
                    output_format_list(true) + " or the option 'format')");
}

}  // namespace

Figure::Figure(double width_in, double height_in, double dpi, std::optional<Color> facecolor)
    : facecolor_(facecolor) {
  // The setters give the size and dpi members their first values, so a bad argument throws before
  // a figure exists.
  set_size_inches(width_in, height_in);
  set_dpi(dpi);
}

const TextEngine& Figure::text_engine() const {
  return text_engine_ ? *text_engine_ : program_text_engine();
}

void Figure::set_size_inches(double width_in, double height_in) {
  // Both checks come before either assignment, so a refused height leaves the old width in place
  // too.
  require_positive(width_in, "width");
  require_positive(height_in, "height");
  width_in_ = width_in;
  height_in_ = height_in;
}

void Figure::set_dpi(double dpi) {
  require_positive(dpi, "dpi");
  dpi_ = dpi;
}

Axes& Figure::add_axes(AxesRect rect) {
  // Each axes has its own heap allocation, so references handed out earlier stay valid when the
  // vector grows.
  axes_.push_back(std::make_unique<Axes>(*this, rect));
  return *axes_.back();
}

void Figure::remove_axes(Axes& axes) {
  // Matches by address, so passing an axes of another figure removes nothing.
  std::erase_if(axes_, [&](const auto& held) { return held.get() == &axes; });
}

void Figure::clear() {
  axes_.clear();
}

std::vector<Axes*> Figure::axes() const {
  std::vector<Axes*> result;
  for (const auto& axes : axes_) result.push_back(axes.get());
  return result;
}

Canvas Figure::canvas() const {
  return canvas(dpi_);
}

Canvas Figure::canvas(double dpi) const {
  return {width_in_ * 72.0, height_in_ * 72.0, dpi};
}

Bbox Figure::tight_bbox_inches() const {
  const Canvas page = canvas();
  Bbox box;
  for (const auto& axes : axes_) box.include(axes->drawn_extent_pt(page));
  // With nothing drawn, the whole page stands in as the box.
  if (box.empty()) return {0, 0, width_in_, height_in_};
  return {box.x0() / 72.0, box.y0() / 72.0, box.x1() / 72.0, box.y1() / 72.0};
}

void Figure::draw(Renderer& renderer, const Canvas& page, bool draw_face) const {
  renderer.open_group(gid_);
  if (draw_face && facecolor_ && (*facecolor_)[3] > 0.0) {
    GraphicsStyle face;
    face.fill = *facecolor_;
    renderer.draw_path(Path::rounded_rect({0, 0, page.width_pt, page.height_pt}, 0.0), face);
  }
  for (const auto& axes : axes_) axes->draw(renderer, page);
  renderer.close_group();
}

std::string Figure::render(const SaveProps& props, const OutputFormat& format) const {
  RenderJob job;
  if (props.tight) {
    // Padding is added in inches before the change to points: a left edge at 0.5 with padding 0.1
    // moves to 0.4, which is 28.8 points.
    const Bbox box = tight_bbox_inches().padded(props.pad_inches);
    job.crop = Bbox{box.x0() * 72.0, box.y0() * 72.0, box.x1() * 72.0, box.y1() * 72.0};
  }
  job.draw_face = !props.transparent;
  job.dpi = props.dpi.value_or(dpi_);
  return format.write(*this, job);
}

void Figure::save(const std::filesystem::path& path, const Json& options) const {
  const SaveProps props = parse_save_options(options);
  // Rendering finishes before the file writer is called, so a failed render leaves the target path
  // untouched.
  write_file_atomically(path, render(props, format_of(path, props)));
}

void Figure::save(std::ostream& out, const Json& options) const {
  const SaveProps props = parse_save_options(options);
  const std::string bytes = render(props, format_named(props.format.value_or("png")));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw OutputError("Cannot write the figure to the stream");
}

std::vector<std::uint8_t> Figure::to_png(const Json& options) const {
  // A "format" option is parsed but has no effect here.
  const std::string bytes = render(parse_save_options(options), format_named("png"));
  return {bytes.begin(), bytes.end()};
}

std::string Figure::to_svg(const Json& options) const {
  return render(parse_save_options(options), format_named("svg"));
}

}  // namespace plotting
