#pragma once

// Drawing of the chart model on a plotting area: curves and zones with their labels, curve
// families with their legend entries, the axis styling, the whole chart, and the user's
// annotations. Every drawn item gets its id and comes back in a mapping from id to item.

#include <memory>
#include <optional>
#include <string>

#include "humigraph/artist_item.hpp"
#include "humigraph/chart_entities.hpp"
#include "humigraph/models/annots.hpp"
#include "humigraph/models/config.hpp"
#include "humigraph/models/curves.hpp"
#include "plotting/axes.hpp"

namespace humigraph {

// What add_label_to_curve may take instead of the curve's own label settings.
struct LabelOverrides {
  std::optional<std::string> text_label{};
  std::optional<std::string> va{};
  std::optional<std::string> ha{};
  std::optional<double> loc{};
  // Further text options, merged last.
  Json options = Json::object();
};

// The items drawn for one curve: a line or a zone and its label; empty when the curve lies
// outside the axes' limits (logged). `label_prefix` is the family label of a family's curve.
ItemGroup plot_curve(const PsychroCurve& curve, plotting::Axes& ax,
                     const std::optional<std::string>& label_prefix = std::nullopt);

// Every curve of a family and the family's legend entry; an absent family draws nothing.
ItemGroup plot_curves_family(const std::optional<PsychroCurves>& family, plotting::Axes& ax);

// Places the label of a curve of at least two samples along it, turned as the curve shows on
// screen. The text is returned unregistered.
std::shared_ptr<plotting::Text> add_label_to_curve(const PsychroCurve& curve, plotting::Axes& ax,
                                                   const LabelOverrides& overrides = {});

// Limits, axis lines, labels, title and numbered ticks of the chart, the y axis on the right.
// Returns the layout items in the order of registration.
ItemGroup apply_axis_styling(const ChartConfig& config, plotting::Axes& ax);

// Draws the families, the saturation line and the zones of a chart model into `registry`
// (a new one when absent) and returns it.
ChartRegistry plot_chart(const HumigraphModel& chart, plotting::Axes& ax,
                         std::optional<ChartRegistry> registry = std::nullopt);

// Draws connectors, series, points and convex areas, in this order.
ItemGroup plot_annots_dbt_rh(plotting::Axes& ax, const ChartAnnots& annots);
}  // namespace humigraph
