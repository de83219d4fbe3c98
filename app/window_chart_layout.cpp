#include "app/window_chart_layout.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "plotting/axes.hpp"

namespace kelvora {
namespace {

constexpr double kPagePadPt = 4.0;       // between the decorations and the page's edge
constexpr double kTickLabelGapPt = 3.0;  // least free space between two tick labels
constexpr double kMinAxesShare = 0.2;    // of the page, however small the panel

plotting::AxesRect axes_rect_for(const plotting::Canvas& page, const PageMargins& margins) {
  const auto share = [](double total, double before, double after) {
    const double inner = std::max(total - before - after, kMinAxesShare * total);
    return std::pair{std::min(before, total - inner) / total, inner / total};
  };
  const auto [left, width] = share(page.width_pt, margins.left, margins.right);
  const auto [bottom, height] = share(page.height_pt, margins.bottom, margins.top);
  return {left, bottom, width, height};
}

// The room the axes' ticks, axis labels and title take beyond its box, plus the page pad. Across
// the page that is the y axis and the overhang of the end x tick labels, up and down the x axis,
// the title and the overhang of the end y tick labels: the title and the axis labels are centred
// on the box and never widen the margins along it.
PageMargins needed_margins(const plotting::Axes& axes, const plotting::Canvas& page) {
  const plotting::Bbox box = axes.box_pt(page);
  plotting::Bbox across = box;
  across.include(axes.yaxis().extent_pt(page));
  for (const plotting::Text& tick : axes.xaxis().tick_label_texts(page)) {
    across.include(tick.extent_pt(page));
  }
  plotting::Bbox up_down = box;
  up_down.include(axes.xaxis().extent_pt(page));
  up_down.include(axes.title_extent_pt(page));
  for (const plotting::Text& tick : axes.yaxis().tick_label_texts(page)) {
    up_down.include(tick.extent_pt(page));
  }
  return {box.x0() - across.x0() + kPagePadPt, box.y0() - up_down.y0() + kPagePadPt,
          across.x1() - box.x1() + kPagePadPt, up_down.y1() - box.y1() + kPagePadPt};
}

bool same_room(const PageMargins& a, const PageMargins& b, double tolerance_pt) {
  return std::abs(a.left - b.left) < tolerance_pt && std::abs(a.bottom - b.bottom) < tolerance_pt &&
         std::abs(a.right - b.right) < tolerance_pt && std::abs(a.top - b.top) < tolerance_pt;
}

bool is_multiple(double value, double step) {
  const double ratio = value / step;
  return std::abs(ratio - std::round(ratio)) < 1e-6;
}

// Whether the labels kept stand clear of each other along the axis; `boxes` are in tick order
// and the ticks in increasing order, as the chart sets them.
bool labels_clear(const std::vector<plotting::Bbox>& boxes, const std::vector<bool>& kept,
                  bool horizontal) {
  const plotting::Bbox* previous = nullptr;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (!kept[i]) continue;
    if (previous != nullptr) {
      const double gap =
          horizontal ? boxes[i].x0() - previous->x1() : boxes[i].y0() - previous->y1();
      if (gap < kTickLabelGapPt) return false;
    }
    previous = &boxes[i];
  }
  return true;
}

// Keeps the labels of the multiples of the smallest multiple of the tick step at which they stand
// clear of each other; the tick marks all stay.
void thin_tick_labels(plotting::Axis& axis, const plotting::Canvas& page) {
  const std::vector<double> positions = axis.tick_positions();
  const std::vector<plotting::Text> texts = axis.tick_label_texts(page);
  // Only ticks inside the limits are laid out; positions that do not all show are left alone.
  if (positions.size() < 2 || texts.size() != positions.size() ||
      !std::is_sorted(positions.begin(), positions.end())) {
    return;
  }
  std::vector<plotting::Bbox> boxes;
  for (const plotting::Text& text : texts) boxes.push_back(text.extent_pt(page));
  const bool horizontal = axis.direction() == plotting::Axis::Direction::X;
  const double step = positions[1] - positions[0];
  for (const int every : {1, 2, 4, 5, 10, 20, 50}) {
    std::vector<bool> kept;
    for (double position : positions) {
      kept.push_back(every == 1 || is_multiple(position, every * step));
    }
    if (std::count(kept.begin(), kept.end(), true) < 2 || !labels_clear(boxes, kept, horizontal)) {
      continue;
    }
    if (every == 1) return;
    std::vector<std::string> labels = axis.tick_labels();
    for (std::size_t i = 0; i < labels.size(); ++i) {
      if (!kept[i]) labels[i].clear();
    }
    axis.set_ticks(positions, std::move(labels));
    return;
  }
}

// On a narrow page some texts are longer than the room they have: they go rather than show cut
// (the window says what the chart is, the table gives the pressure). These are the title and the
// x axis label, which must fit across the page, the y axis label, which must fit up it, and the
// captions written in the axes' corners, which must fit the axes box. Only the run along each
// text is checked: the room beside it is the margins' business.
void drop_texts_that_do_not_fit(plotting::Axes& axes, const plotting::Canvas& page) {
  const auto fits_across = [&](const plotting::Bbox& text) {
    return text.x0() >= 0 && text.x1() <= page.width_pt;
  };
  const plotting::Bbox title = axes.title_extent_pt(page);
  if (!title.empty() && !fits_across(title)) axes.title().set_visible(false);
  // An axis places its label when it is measured.
  axes.xaxis().extent_pt(page);
  axes.yaxis().extent_pt(page);
  plotting::Text& x_label = axes.xaxis().label();
  if (!x_label.text().empty() && !fits_across(x_label.extent_pt(page))) x_label.set_visible(false);
  plotting::Text& y_label = axes.yaxis().label();
  const plotting::Bbox y_label_box = y_label.extent_pt(page);
  if (!y_label.text().empty() && (y_label_box.y0() < 0 || y_label_box.y1() > page.height_pt)) {
    y_label.set_visible(false);
  }
  const plotting::Bbox box = axes.box_pt(page);
  for (const auto& artist : axes.artists()) {
    auto* text = dynamic_cast<plotting::Text*>(artist.get());
    if (text != nullptr && text->coords() == plotting::Coords::AxesFraction &&
        !box.contains(text->extent_pt(page))) {
      text->set_visible(false);
    }
  }
}

}  // namespace

std::shared_ptr<plotting::Figure> lay_out_chart(const plotting::Canvas& page,
                                                const ChartDrawing& draw, PageMargins& margins,
                                                AxesBox box) {
  const double half_pixel_pt = 36.0 / page.dpi;
  for (int attempt = 0;; ++attempt) {
    auto figure =
        std::make_shared<plotting::Figure>(page.width_pt / 72.0, page.height_pt / 72.0, page.dpi);
    plotting::Axes& axes = figure->add_axes(axes_rect_for(page, margins));
    draw(*figure, axes);
    thin_tick_labels(axes.xaxis(), page);
    thin_tick_labels(axes.yaxis(), page);
    drop_texts_that_do_not_fit(axes, page);
    if (box == AxesBox::Kept) return figure;
    const PageMargins needed = needed_margins(axes, page);
    const bool fitted = same_room(needed, margins, half_pixel_pt);
    margins = needed;
    // The room the decorations need hardly depends on the axes' size: a second try fits.
    if (fitted || attempt == 1) return figure;
  }
}

}  // namespace kelvora
