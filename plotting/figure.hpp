#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "plotting/axes.hpp"
#include "plotting/colors.hpp"
#include "plotting/file_output.hpp"

namespace plotting {

struct OutputFormat;
class TextEngine;

// A page of a size in inches at a resolution, owning its axes. Typical use:
//   Figure figure(6, 4);
//   Axes& axes = figure.add_axes();
//   axes.plot(xs, ys, {{"color", "red"}, {"lw", 2}, {"label", "supply"}});
//   figure.save("chart.png", {{"dpi", 300}, {"bbox_inches", "tight"}});
// Text is measured and drawn with the figure's text engine: the one it was given, else the
// program's (see start_text_support() in text_engine.hpp).
class Figure {
 public:
  // A figure of width × height inches; facecolor absent gives a transparent face.
  explicit Figure(double width_in = 6.4, double height_in = 4.8, double dpi = 100.0,
                  std::optional<Color> facecolor = Color{1, 1, 1, 1});
  Figure(const Figure&) = delete;
  Figure& operator=(const Figure&) = delete;

  // The text id of the figure's group in SVG.
  const std::string& gid() const { return gid_; }
  // Sets the text id.
  void set_gid(std::string gid) { gid_ = std::move(gid); }
  // The width in inches.
  double width_in() const { return width_in_; }
  // The height in inches.
  double height_in() const { return height_in_; }
  // Sets the size in inches; both must be positive.
  void set_size_inches(double width_in, double height_in);
  // The resolution in dots per inch.
  double dpi() const { return dpi_; }
  // Sets the resolution used for pixels on screen and as the default for PNG output.
  void set_dpi(double dpi);
  // The face colour; absent for a transparent face.
  const std::optional<Color>& facecolor() const { return facecolor_; }
  // Sets the face colour; absent draws no face (transparent).
  void set_facecolor(std::optional<Color> facecolor) { facecolor_ = facecolor; }

  // The engine the figure's text is measured and drawn with.
  const TextEngine& text_engine() const;
  // Measures and draws the figure's text with another engine; none: the program's.
  void set_text_engine(std::shared_ptr<const TextEngine> engine) {
    text_engine_ = std::move(engine);
  }

  // Adds an axes at a position in figure fractions.
  Axes& add_axes(AxesRect rect = {});
  // Removes and destroys an axes of this figure; its artists stay alive for their holders.
  void remove_axes(Axes& axes);
  // Removes every axes.
  void clear();
  // The axes in the order they were added.
  std::vector<Axes*> axes() const;

  // The page of this figure at its own size and resolution.
  Canvas canvas() const;
  // The page at this figure's size and another resolution.
  Canvas canvas(double dpi) const;
  // The union of everything drawn, in inches from the bottom-left corner.
  Bbox tight_bbox_inches() const;
  // Draws the whole figure on a renderer for a page (the view draws at its own size).
  void draw(Renderer& renderer, const Canvas& page, bool draw_face = true) const;

  // Writes a file in one of the output formats (PNG, SVG, PDF: see output_formats.hpp), chosen by
  // the option "format" or the extension; options "dpi", "bbox_inches" ("tight"), "pad_inches",
  // "transparent". The file appears complete or not at all; throws OutputError or OptionError.
  void save(const std::filesystem::path& path, const Json& options = Json::object()) const;
  // Writes to a stream in one of the output formats ("format" defaults to "png").
  void save(std::ostream& out, const Json& options = Json::object()) const;
  // The PNG bytes of the figure.
  std::vector<std::uint8_t> to_png(const Json& options = Json::object()) const;
  // The SVG document of the figure.
  std::string to_svg(const Json& options = Json::object()) const;

 private:
  std::string render(const SaveProps& props, const OutputFormat& format) const;
  std::string gid_;
  double width_in_;
  double height_in_;
  double dpi_;
  std::optional<Color> facecolor_;
  std::vector<std::unique_ptr<Axes>> axes_;
  std::shared_ptr<const TextEngine> text_engine_;
};

}  // namespace plotting
