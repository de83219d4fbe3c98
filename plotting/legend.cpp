/*
 * Collects the labelled lines, patches and scatters of an axes and draws them as a legend box.
 * Both the extent and the drawing go through layout, which measures the texts, sizes the frame,
 * picks its place and positions handles and labels in display points; draw then converts boxes to
 * page coordinates and paints frame, samples, labels and title in that order. Nothing is cached:
 * the layout is worked out afresh from the current artists at each call.
 */
#include <algorithm>
#include <array>

#include "plotting/artists.hpp"
#include "plotting/axes.hpp"
#include "plotting/draw_support.hpp"
#include "plotting/figure.hpp"
#include "plotting/text_engine.hpp"

namespace plotting {
// The result of one layout pass. Entries point to artists owned by the axes, so it must not
// outlive them.
struct Legend::Layout {
  struct Entry {
    const Artist* item;
    Bbox handle;        // display points
    Point text_anchor;  // display points, left end of the baseline-centred label
    std::string label;
  };
  Bbox frame;  // display points
  std::vector<Entry> entries;
  std::optional<Point> title_anchor;
};

Legend::Legend(LegendProps props)
    : Artist(zorder::kLegend), props_(std::move(props)), frame_({}, PatchProps{}) {
  PatchProps frame_props;
  frame_props.facecolor = props_.facecolor;
  frame_props.edgecolor = props_.edgecolor;
  frame_props.alpha = props_.framealpha;
  frame_props.linewidth = 1.0;
  // The patch has no shape of its own; draw takes only its group id and style, and the outline
  // comes from the layout.
  frame_ = Patch({}, frame_props, Coords::AxesFraction);
}

void Legend::attach(Axes* axes) {
  Artist::attach(axes);
  // The frame is a member and not one of the axes' artists, so it has to be attached along with
  // the legend.
  frame_.attach(axes);
}

// Keeps the order of the axes' artists. An empty label or one starting with an underscore hides an
// artist, and without axes there are no entries.
std::vector<const Artist*> Legend::entries() const {
  std::vector<const Artist*> items;
  if (axes() == nullptr) return items;
  for (const auto& artist : axes()->artists()) {
    const std::string label = artist->legend_label();
    if (label.empty() || label.front() == '_') continue;
    if (dynamic_cast<const Line*>(artist.get()) || dynamic_cast<const Patch*>(artist.get()) ||
        dynamic_cast<const Scatter*>(artist.get())) {
      items.push_back(artist.get());
    }
  }
  return items;
}

std::vector<std::string> Legend::entry_labels() const {
  std::vector<std::string> labels;
  for (const Artist* item : entries()) labels.push_back(item->legend_label());
  return labels;
}

namespace {

// Legend corner positions in the order "best" tries them.
constexpr std::array<std::string_view, 10> kLegendLocations{
    "upper right", "upper left",   "lower left",   "lower right",  "right",
    "center left", "center right", "lower center", "upper center", "center"};

// Starts from the upper left corner and lets the words of the location override x and y
// separately; an unknown name therefore lands upper left. In an area of 400 by 300 from the
// origin, a 100 by 50 box with pad 10 goes to x 290 to 390, y 240 to 290 for "upper right".
Bbox place_box(std::string_view loc, double width, double height, const Bbox& area, double pad) {
  double x = area.x0() + pad;
  double y = area.y1() - pad - height;
  if (loc.find("right") != std::string_view::npos) x = area.x1() - pad - width;
  // Whole names are compared, because "center left" and "center right" also contain "center" but
  // are centred only vertically.
  if (loc == "center" || loc == "lower center" || loc == "upper center") {
    x = area.center().x - width / 2;
  }
  if (loc.find("lower") != std::string_view::npos) y = area.y0() + pad;
  if (loc == "right" || loc == "center" || loc == "center left" || loc == "center right") {
    y = area.center().y - height / 2;
  }
  return {x, y, x + width, y + height};
}

}  // namespace

Legend::Layout Legend::layout(const Axes& owner, const Canvas& canvas) const {
  const double fs = props_.fontsize;
  const std::vector<const Artist*> items = entries();
  // At least one column even for no items or a zero ncols, so the division below is defined, and
  // no more columns than items.
  const int columns = std::max(1, std::min(props_.ncols, static_cast<int>(items.size())));
  // Rounds up: 5 items in 2 columns give 3 rows, filled column by column as 3 and 2.
  const std::size_t rows = (items.size() + columns - 1) / columns;
  const double handle_width = props_.handlelength * fs;
  const double handle_height = 0.7 * fs;
  const TextEngine& text = owner.figure().text_engine();
  const LineMetrics metrics = text.line_metrics(FontFace::Regular);
  const double row_height = std::max(handle_height, (metrics.ascent + metrics.descent) * fs);

  std::vector<double> column_widths(columns, 0.0);
  std::vector<double> label_widths;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const double width = text.layout(items[i]->legend_label(), fs, FontWeight::Normal).box.width();
    label_widths.push_back(width);
    const std::size_t column = i / std::max<std::size_t>(rows, 1);
    column_widths[column] =
        std::max(column_widths[column], handle_width + props_.handletextpad * fs + width);
  }
  double content_width = 0.0;
  for (const double width : column_widths) content_width += width;
  content_width += props_.columnspacing * fs * (columns - 1);
  double content_height =
      rows * row_height + (rows > 0 ? (rows - 1) * props_.labelspacing * fs : 0);
  double title_height = 0.0;
  if (!props_.title.empty()) {
    const Bbox title_box = text.layout(props_.title, fs, FontWeight::Normal).box;
    title_height = title_box.height() + props_.labelspacing * fs;
    // A title wider than the entries widens the frame; the columns keep their widths.
    content_width = std::max(content_width, title_box.width());
  }
  const double border = props_.borderpad * fs;
  const double width = content_width + 2 * border;
  const double height = content_height + title_height + 2 * border;

  const Bbox area = owner.box_pt(canvas);
  const double pad = props_.borderaxespad * fs;
  Bbox frame =
      place_box(props_.loc == "best" ? "upper right" : props_.loc, width, height, area, pad);
  if (props_.loc == "best") {
    // Line vertices and scatter points count as data to keep clear, whether or not their artist is
    // labelled. Patches and the stretches between line vertices do not count.
    std::vector<Point> data;
    for (const auto& artist : owner.artists()) {
      if (const auto* line = dynamic_cast<const Line*>(artist.get())) {
        for (std::size_t i = 0; i < line->xdata().size(); ++i) {
          data.push_back(owner.data_to_pt({line->xdata()[i], line->ydata()[i]}, canvas));
        }
      } else if (const auto* scatter = dynamic_cast<const Scatter*>(artist.get())) {
        for (const Point& p : scatter->offsets()) data.push_back(owner.data_to_pt(p, canvas));
      }
    }
    // One more than any candidate can cover, so the first location is accepted to begin with.
    std::size_t fewest = data.size() + 1;
    for (const std::string_view loc : kLegendLocations) {
      const Bbox candidate = place_box(loc, width, height, area, pad);
      const auto covered = static_cast<std::size_t>(std::count_if(
          data.begin(), data.end(), [&](const Point& p) { return candidate.contains(p); }));
      // Strictly fewer, so that on a tie the earlier location stays; with no data that is "upper
      // right".
      if (covered < fewest) {
        fewest = covered;
        frame = candidate;
      }
    }
  }

  Layout result;
  result.frame = frame;
  // Display y points up: the rows are placed from the top edge downwards by subtracting.
  double top = frame.y1() - border;
  if (!props_.title.empty()) {
    result.title_anchor = Point{frame.center().x, top};
    // The title height already includes the gap to the first row.
    top -= title_height;
  }
  double column_left = frame.x0() + border;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // rows is at least 1 whenever there is an item, so the division is defined inside the loop.
    const std::size_t column = i / rows;
    const std::size_t row = i % rows;
    if (row == 0 && column > 0) {
      // The left edge is carried from item to item, which works because items are visited column
      // by column; it moves on by the width of the column just finished.
      column_left += column_widths[column - 1] + props_.columnspacing * fs;
    }
    const double row_top = top - row * (row_height + props_.labelspacing * fs);
    // Handle and label share this centre line, which is why draw aligns the labels vertically by
    // their centre.
    const double middle = row_top - row_height / 2;
    Layout::Entry entry;
    entry.item = items[i];
    entry.handle = {column_left, middle - handle_height / 2, column_left + handle_width,
                    middle + handle_height / 2};
    entry.text_anchor = {column_left + handle_width + props_.handletextpad * fs, middle};
    entry.label = items[i]->legend_label();
    result.entries.push_back(entry);
  }
  return result;
}

Bbox Legend::extent_pt(const Canvas& canvas) const {
  // The same condition as in draw, so a legend that draws nothing also claims no space. A title
  // alone is enough to show the frame.
  if (axes() == nullptr || (entries().empty() && props_.title.empty())) return {};
  return layout(*axes(), canvas).frame;
}

void Legend::draw(Renderer& renderer, const Canvas& canvas) const {
  if (axes() == nullptr || (entries().empty() && props_.title.empty())) return;
  const Layout laid = layout(*axes(), canvas);
  GroupScope group(renderer, gid());
  if (props_.frameon) {
    GroupScope frame_group(renderer, frame_.gid());
    const Bbox page_frame = to_page(laid.frame, canvas);
    // Rounded corners scale with the text: font size 10 gives a radius of 2.
    const double radius = props_.fancybox ? 0.2 * props_.fontsize : 0.0;
    renderer.draw_path(Path::rounded_rect(page_frame, radius), frame_.graphics_style());
  }
  TextProps label_props;
  label_props.fontsize = props_.fontsize;
  label_props.color = props_.labelcolor.value_or(Color{0, 0, 0, 1});
  label_props.va = VAlign::Center;
  for (const Layout::Entry& entry : laid.entries) {
    const Bbox handle = to_page(entry.handle, canvas);
    // These branches cover the types that entries() lets through; a type added there needs a
    // sample here, or its label appears without a handle.
    if (const auto* line = dynamic_cast<const Line*>(entry.item)) {
      line->draw_legend_sample(renderer, handle, props_.markerscale);
    } else if (const auto* patch = dynamic_cast<const Patch*>(entry.item)) {
      patch->draw_legend_sample(renderer, handle);
    } else if (const auto* scatter = dynamic_cast<const Scatter*>(entry.item)) {
      scatter->draw_legend_sample(renderer, handle, props_.markerscale);
    }
    Text label(entry.text_anchor, entry.label, label_props);
    label.set_page_anchor(entry.text_anchor);
    // The text exists only for this call and does not join the axes' artists, so its axes pointer
    // is set by hand before drawing.
    label.axes_ = axes();
    label.draw(renderer, canvas);
  }
  if (laid.title_anchor) {
    // The title takes over the labels' size and colour; its anchor is the middle of the frame's
    // top edge less the border, hence the centre and top alignment.
    TextProps title_props = label_props;
    title_props.ha = HAlign::Center;
    title_props.va = VAlign::Top;
    Text title(*laid.title_anchor, props_.title, title_props);
    title.set_page_anchor(*laid.title_anchor);
    title.axes_ = axes();
    title.draw(renderer, canvas);
  }
}

}  // namespace plotting
