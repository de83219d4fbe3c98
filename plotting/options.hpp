#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "plotting/colors.hpp"
#include "plotting/json.hpp"

namespace plotting {

// Raised for an unknown option or a value an option does not take; the message names the item kind.
class OptionError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

enum class CapStyle { Butt, Round, Projecting };
enum class JoinStyle { Miter, Round, Bevel };

// A line pattern: no line at all, solid (no dashes) or on/off lengths in units of the line width.
struct LinePattern {
  bool drawn = true;
  std::vector<double> dashes;
  // The on/off lengths in points for a line of the given width.
  std::vector<double> scaled(double linewidth) const;
  friend bool operator==(const LinePattern&, const LinePattern&) = default;
};

enum class MarkerKind {
  None,
  Circle,
  Point,
  Square,
  Diamond,
  ThinDiamond,
  TriangleUp,
  TriangleDown,
  TriangleLeft,
  TriangleRight,
  Plus,
  Cross,
  Star,
  Pentagon,
  Hexagon,
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom, Baseline };
enum class RotationMode { Default, Anchor };
enum class FontWeight { Normal, Bold };
enum class BoxStyle { Square, Round };
enum class ArrowStyle { Wedge, FilledHead, OpenHead };
enum class TickDirection { Out, In, InOut };

// "-", "--", "-.", ":" and their long names; "none", "None", " " and "" draw no line.
LinePattern parse_line_pattern(std::string_view text, std::string_view kind);
// "o", "D", "s", "^" and the rest; "None", "none" and "" draw no marker.
MarkerKind parse_marker(std::string_view text, std::string_view kind);
// A font size in points, or one of the names "xx-small" … "xx-large".
double parse_font_size(const Json& value, std::string_view kind);
// A colour text or a list of 3–4 numbers.
Color parse_color_option(const Json& value, std::string_view kind, std::string_view key);

struct LineProps {
  std::optional<Color> color;  // absent: the axes pick the next colour of their cycle
  double linewidth = 1.5;
  LinePattern pattern;
  std::optional<double> alpha;
  MarkerKind marker = MarkerKind::None;
  double markersize = 6.0;
  std::optional<Color> markerfacecolor;
  std::optional<Color> markeredgecolor;
  double markeredgewidth = 1.0;
  std::string label;
  std::optional<double> zorder;
  CapStyle dash_capstyle = CapStyle::Butt;
  CapStyle solid_capstyle = CapStyle::Butt;
  bool visible = true;
};

struct PatchProps {
  std::optional<Color> edgecolor;  // absent: no edge
  std::optional<Color> facecolor;  // absent: the axes pick the next colour of their cycle
  double linewidth = 1.0;
  LinePattern pattern;
  std::optional<double> alpha;
  bool fill = true;
  std::string label;
  std::optional<double> zorder;
  CapStyle capstyle = CapStyle::Butt;
  JoinStyle joinstyle = JoinStyle::Miter;
  bool visible = true;
};

struct ScatterProps {
  double size = 36.0;  // area of one mark in pt²
  std::optional<Color> color;
  MarkerKind marker = MarkerKind::Circle;
  std::optional<double> alpha;
  std::optional<Color> edgecolor;  // absent: the face colour
  double linewidth = 1.0;
  std::string label;
  std::optional<double> zorder;
  bool visible = true;
};

struct BoxProps {
  BoxStyle style = BoxStyle::Square;
  double pad = 4.0;                    // points
  std::optional<double> pad_fraction;  // of the font size, from "boxstyle" ",pad=…"; wins over pad
  Color facecolor{1, 1, 1, 1};
  Color edgecolor{0, 0, 0, 1};
  double linewidth = 1.0;
  std::optional<double> alpha;
};

struct TextProps {
  double fontsize = 10.0;
  FontWeight fontweight = FontWeight::Normal;
  Color color{0, 0, 0, 1};
  std::optional<double> alpha;
  HAlign ha = HAlign::Left;
  VAlign va = VAlign::Baseline;
  double rotation = 0.0;  // degrees, counter-clockwise on screen
  RotationMode rotation_mode = RotationMode::Default;
  std::optional<BoxProps> bbox;  // "backgroundcolor" gives a square box of that colour
  std::optional<double> zorder;
  bool visible = true;
};

struct ArrowProps {
  ArrowStyle style = ArrowStyle::FilledHead;
  Color color{0, 0, 0, 1};
  double linewidth = 1.0;
  std::optional<double> alpha;
  double shrink = 2.0;  // points pulled in at both ends
};

struct LegendProps {
  std::string loc = "best";
  double markerscale = 1.0;
  bool frameon = true;
  bool fancybox = true;
  Color edgecolor{0.8, 0.8, 0.8, 1.0};
  Color facecolor{1, 1, 1, 1};
  double framealpha = 0.8;
  double fontsize = 10.0;
  double labelspacing = 0.5;  // in font sizes, as are the lengths below
  double handlelength = 2.0;
  double handletextpad = 0.8;
  double borderpad = 0.4;
  double borderaxespad = 0.5;
  double columnspacing = 2.0;
  int ncols = 1;
  std::string title;
  std::optional<Color> labelcolor;
};

struct TickParams {
  TickDirection direction = TickDirection::Out;
  Color color{0, 0, 0, 1};
  double length = 3.5;
  double width = 0.8;
  double labelsize = 10.0;
  Color labelcolor{0, 0, 0, 1};
  double pad = 3.5;
  double labelrotation = 0.0;
};

struct SpineProps {
  Color color{0, 0, 0, 1};
  double linewidth = 0.8;
  LinePattern pattern;
  bool visible = true;
  std::optional<double> alpha;
  CapStyle capstyle = CapStyle::Projecting;
  JoinStyle joinstyle = JoinStyle::Round;
};

// Output of a figure to PNG or SVG.
struct SaveProps {
  std::optional<double> dpi;          // absent: the figure's
  bool tight = false;                 // "bbox_inches": "tight"
  double pad_inches = 0.1;            // padding of a tight crop
  std::optional<std::string> format;  // a name of output_formats(); absent: from the extension
  bool transparent = false;           // draw no figure face
};

// Each parser applies the options over the given properties and throws OptionError naming the item
// kind and the option on an unknown key or a wrong value. JSON null leaves a property as it was.
LineProps parse_line_options(const Json& options, LineProps props = {});
PatchProps parse_patch_options(const Json& options, PatchProps props = {});
ScatterProps parse_scatter_options(const Json& options, ScatterProps props = {});
TextProps parse_text_options(const Json& options, TextProps props = {});
BoxProps parse_box_options(const Json& options, BoxProps props = {});
ArrowProps parse_arrow_options(const Json& options, ArrowProps props = {});
LegendProps parse_legend_options(const Json& options, LegendProps props = {});
TickParams parse_tick_params(const Json& options, TickParams props = {});
SaveProps parse_save_options(const Json& options, SaveProps props = {});
// Sets one spine property by name; the names are those of spine_property_names().
void set_spine_property(SpineProps& props, std::string_view name, const Json& value);
// The property names a spine accepts, in a fixed order.
const std::vector<std::string>& spine_property_names();

}  // namespace plotting
