#include "app/chart_view.hpp"

#include <QLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "app/number_format.hpp"
#include "app/unit_conversion.hpp"
#include "app/window_chart_layout.hpp"
#include "humigraph/chart.hpp"
#include "humigraph/models/parsers.hpp"
#include "hygrocalc/hygrocalc.hpp"
#include "plotting/artists.hpp"

namespace kelvora {
namespace {

constexpr double kFigureWidthIn = 6.0;
constexpr double kFigureHeightIn = 4.0;
constexpr ViewLimits kSiLimits{-10.0, 63.0, 0.0, 40.0};
constexpr ViewLimits kIpLimits{14.0, 145.0, 0.0, 280.0};
constexpr double kSnapshotPadIn = 0.1;     // white margin around the cropped content
constexpr double kProcessLabelLift = 0.5;  // g/kg above its marker, 7 times that in gr/lb
// Above every text of the chart, whose label boxes would otherwise hide parts of the process:
// lines and markers, then their labels, as the chart's overlays stand when asked to.
constexpr double kProcessZorder = plotting::zorder::kText + plotting::zorder::kLine / 10;
constexpr double kProcessLabelZorder = plotting::zorder::kText + plotting::zorder::kText / 10;

// "101.325 kPa at 0 m", "14.696 psi at 0 ft"
std::string pressure_caption(const ChartPressure& air, hygrocalc::UnitSystem units) {
  const double shown = is_si(units) ? air.pressure_pa / 1000 : air.pressure_pa;
  return format_plain_number(round_to(shown, 3)) + (is_si(units) ? " kPa at " : " psi at ") +
         format_plain_number(air.altitude_m) + (is_si(units) ? " m" : " ft");
}

// Draws the "ashrae" ("ashrae_ip") chart at the given limits and pressure on the axes, with the
// pressure written in its upper left corner, where the chart has no lines; hands the chart
// object back for overlays; the figure stays with the caller.
humigraph::Humigraph draw_chart(plotting::Axes& axes, const ChartPressure& air,
                                const ViewLimits& limits, hygrocalc::UnitSystem units) {
  std::shared_ptr<humigraph::ChartConfig> config =
      humigraph::load_config(is_si(units) ? "ashrae" : "ashrae_ip");
  config->limits().set_range_temp_c({limits.dry_bulb_min, limits.dry_bulb_max});
  config->limits().set_range_humidity_g_kg({limits.hum_ratio_min, limits.hum_ratio_max});
  const double pascals = is_si(units) ? air.pressure_pa : air.pressure_pa * kPascalsPerPsi;
  config->limits().set_pressure_kpa(pascals / 1000);
  humigraph::Humigraph chart = humigraph::Humigraph::create(config, std::nullopt, is_si(units));
  chart.plot(&axes);
  axes.text({0.02, 0.97}, plotting::Coords::AxesFraction,
            "Pressure " + pressure_caption(air, units),
            {{"fontsize", 8}, {"ha", "left"}, {"va", "top"}, {"color", "#333333"}});
  return chart;
}

bool within_limits(const ProcessPoint& point, const ViewLimits& limits) {
  const auto [dry_bulb, hum_ratio] = point;
  return dry_bulb >= limits.dry_bulb_min && dry_bulb <= limits.dry_bulb_max &&
         hum_ratio >= limits.hum_ratio_min && hum_ratio <= limits.hum_ratio_max;
}

// "25 °C, 12.6 g/kg", "77 °F, 88.2 gr/lb"
std::string point_caption(const ProcessPoint& point, hygrocalc::UnitSystem units) {
  return format_plain_number(point.first) + (is_si(units) ? " °C, " : " °F, ") +
         format_plain_number(round_to(point.second, 2)) + (is_si(units) ? " g/kg" : " gr/lb");
}

// Where a process label may sit around its marker, in order of preference: above left first, as
// the labels always stood, then the other corners, then further out.
struct LabelSpot {
  double lift;  // g/kg from the marker, negative below
  const char* ha;
  const char* va;
};
constexpr std::array kLabelSpots{LabelSpot{kProcessLabelLift, "right", "bottom"},
                                 LabelSpot{kProcessLabelLift, "left", "bottom"},
                                 LabelSpot{-kProcessLabelLift, "right", "top"},
                                 LabelSpot{-kProcessLabelLift, "left", "top"},
                                 LabelSpot{4 * kProcessLabelLift, "right", "bottom"},
                                 LabelSpot{-4 * kProcessLabelLift, "left", "top"},
                                 LabelSpot{4 * kProcessLabelLift, "left", "bottom"},
                                 LabelSpot{-4 * kProcessLabelLift, "right", "top"},
                                 LabelSpot{8 * kProcessLabelLift, "right", "bottom"},
                                 LabelSpot{-8 * kProcessLabelLift, "left", "top"},
                                 LabelSpot{8 * kProcessLabelLift, "left", "bottom"},
                                 LabelSpot{-8 * kProcessLabelLift, "right", "top"},
                                 LabelSpot{12 * kProcessLabelLift, "right", "bottom"},
                                 LabelSpot{-12 * kProcessLabelLift, "left", "top"}};

// Puts a point's label at the first spot where it overlaps none of the labels already placed
// (their boxes in `placed`, at the figure's page); the last spot when every one collides.
void place_process_label(plotting::Axes& axes, const plotting::Figure& figure,
                         const ProcessPoint& point, const std::string& name, double lift_scale,
                         std::vector<plotting::Bbox>& placed) {
  const plotting::Canvas page = figure.canvas();
  for (std::size_t spot = 0; spot < kLabelSpots.size(); ++spot) {
    const LabelSpot& where = kLabelSpots[spot];
    std::shared_ptr<plotting::Text> label =
        axes.text(point.first, point.second + where.lift * lift_scale, name,
                  {{"fontsize", 9},
                   {"color", "red"},
                   {"ha", where.ha},
                   {"va", where.va},
                   {"zorder", kProcessLabelZorder}});
    const plotting::Bbox box = label->extent_pt(page);
    const bool free = std::none_of(placed.begin(), placed.end(), [&](const plotting::Bbox& other) {
      return box.overlaps(other);
    });
    if (free || spot + 1 == kLabelSpots.size()) {
      placed.push_back(box);
      return;
    }
    label->remove();
  }
}

// Where the chart library puts a point: at its relative humidity (above 100 % too) at the chart's
// pressure; none where the vapour pressure reaches the total pressure.
std::vector<ProcessPoint> point_on_chart(double dry_bulb, double rel_hum_percent, double pressure,
                                         hygrocalc::UnitSystem units) {
  try {
    const double vapour = rel_hum_percent / 100 * hygrocalc::GetSatVapPres(units, dry_bulb);
    if (vapour >= pressure) return {};
    return {{dry_bulb,
             shown_hum_ratio_scale(units) * hygrocalc::GetHumRatioFromVapPres(vapour, pressure)}};
  } catch (const std::exception&) {
    return {};
  }
}

// The process over the chart: its labelled points joined in order, the mixing lines dashed and
// the SHR line dash-dotted. Drawn straight onto the axes: not chart overlays, so no ids and no
// registry entries.
void draw_process(plotting::Figure& figure, plotting::Axes& axes,
                  const std::vector<ProcessPoint>& points,
                  const std::vector<ChartSegment>& mixing_lines,
                  const std::optional<ChartSegment>& shr_line, hygrocalc::UnitSystem units) {
  std::vector<double> dry_bulbs;
  std::vector<double> hum_ratios;
  std::vector<plotting::Bbox> placed;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto [dry_bulb, hum_ratio] = points[i];
    axes.plot(
        {dry_bulb}, {hum_ratio},
        {{"color", "red"}, {"marker", "o"}, {"linestyle", "none"}, {"zorder", kProcessZorder}});
    place_process_label(axes, figure, points[i], "P" + std::to_string(i + 1),
                        is_si(units) ? 1.0 : kGrainsPerLbPerGramPerKg, placed);
    dry_bulbs.push_back(dry_bulb);
    hum_ratios.push_back(hum_ratio);
  }
  axes.plot(std::move(dry_bulbs), std::move(hum_ratios),
            {{"color", "red"}, {"linewidth", 2}, {"zorder", kProcessZorder}});
  for (const auto& [from, to] : mixing_lines) {
    axes.plot(
        {from.first, to.first}, {from.second, to.second},
        {{"color", "red"}, {"linewidth", 1}, {"linestyle", "--"}, {"zorder", kProcessZorder}});
  }
  if (shr_line) {
    const auto& [from, to] = *shr_line;
    axes.plot(
        {from.first, to.first}, {from.second, to.second},
        {{"color", "blue"}, {"linewidth", 1}, {"linestyle", "-."}, {"zorder", kProcessZorder}});
  }
}

// A 6 × 4 in figure; its axes go in the default place.
std::shared_ptr<plotting::Figure> new_chart_figure() {
  return std::make_shared<plotting::Figure>(kFigureWidthIn, kFigureHeightIn);
}

}  // namespace

ViewLimits home_limits(hygrocalc::UnitSystem units) {
  return is_si(units) ? kSiLimits : kIpLimits;
}

std::string outside_chart_notice(const std::vector<ProcessPoint>& points, bool process,
                                 hygrocalc::UnitSystem units) {
  std::string outside;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (within_limits(points[i], home_limits(units))) continue;
    if (!outside.empty()) outside += ", ";
    if (process) outside += "P" + std::to_string(i + 1) + " ";
    outside += "(" + point_caption(points[i], units) + ")";
  }
  if (outside.empty()) return outside;
  const std::string subject = process ? outside : "the point " + outside;
  const std::string limits =
      is_si(units) ? "-10 to 63 °C, 0 to 40 g/kg" : "14 to 145 °F, 0 to 280 gr/lb";
  return "outside the chart (" + limits + "), not drawn: " + subject;
}

ChartView::ChartView(QWidget* frame_chart)
    : frame_chart_(frame_chart), window_margins_(std::make_shared<PageMargins>()) {
  auto* layout = new QVBoxLayout(frame_chart_);
  layout->setContentsMargins(0, 0, 0, 0);
  show_canvas(new ChartCanvas(std::make_shared<const plotting::Figure>(), frame_chart_),
              "No chart drawn yet");
}

ChartView::~ChartView() = default;

void ChartView::set_units(hygrocalc::UnitSystem units) {
  if (units == units_) return;
  units_ = units;
  view_limits_ = home_limits(units);
}

void ChartView::show_point(double dry_bulb, double rel_hum_percent, const ChartPressure& air) {
  const hygrocalc::UnitSystem units = units_;
  const ChartDrawing drawing = [=](plotting::Figure&, plotting::Axes& axes,
                                   const ViewLimits& limits) {
    humigraph::Humigraph chart = draw_chart(axes, air, limits, units);
    chart.plot_points_dbt_rh(
        humigraph::DbtRhOverlay{
            .points = {{.name = "تشغيل",
                        .dbt_rh = {dry_bulb, rel_hum_percent},
                        .style = {{"color", "red"}, {"marker", "o"}, {"markersize", 8}}}}},
        humigraph::OverlayStacking::AboveChartText);
  };
  show_drawing(drawing, air, point_on_chart(dry_bulb, rel_hum_percent, air.pressure_pa, units),
               "Psychrometric chart at " + pressure_caption(air, units) + " with the point " +
                   format_plain_number(dry_bulb) + (is_si(units) ? " °C, " : " °F, ") +
                   format_plain_number(round_to(rel_hum_percent, 1)) + " % relative humidity");
}

void ChartView::show_process(const std::vector<ProcessPoint>& points, const ChartPressure& air,
                             const std::vector<ChartSegment>& mixing_lines,
                             const std::optional<ChartSegment>& shr_line) {
  const hygrocalc::UnitSystem units = units_;
  const ChartDrawing drawing = [=](plotting::Figure& figure, plotting::Axes& axes,
                                   const ViewLimits& limits) {
    draw_chart(axes, air, limits, units);
    draw_process(figure, axes, points, mixing_lines, shr_line, units);
  };
  std::string description =
      "Psychrometric chart at " + pressure_caption(air, units) + " with the process";
  for (std::size_t i = 0; i < points.size(); ++i) {
    description +=
        (i == 0 ? " P" : ", P") + std::to_string(i + 1) + " " + point_caption(points[i], units);
  }
  if (!mixing_lines.empty()) {
    description += " and " + std::to_string(mixing_lines.size()) + " mixing line" +
                   (mixing_lines.size() == 1 ? "" : "s");
  }
  if (shr_line) description += " and an SHR line";
  show_drawing(drawing, air, points, description);
}

void ChartView::paint_now() {
  if (canvas_ != nullptr) canvas_->repaint();
}

ReportChart ChartView::take_report_chart() {
  if (!snapshot_figure_) return {};
  const plotting::Bbox content = snapshot_figure_->tight_bbox_inches().padded(kSnapshotPadIn);
  return {std::move(snapshot_figure_), plotting::Bbox{content.x0() * 72.0, content.y0() * 72.0,
                                                      content.x1() * 72.0, content.y1() * 72.0}};
}

void ChartView::set_canvas_setup(std::function<void(ChartCanvas&)> setup) {
  canvas_setup_ = std::move(setup);
  if (canvas_ != nullptr && canvas_setup_) canvas_setup_(*canvas_);
}

std::optional<ChartTransform> ChartView::transform() const {
  if (canvas_ == nullptr) return std::nullopt;
  return canvas_->transform();
}

void ChartView::set_view_limits(const ViewLimits& limits) {
  if (drawing_ && canvas_ != nullptr) {
    // Zoom and pan keep the axes box in place, so the spot under the pointer stays under it.
    canvas_->set_layout(window_layout(drawing_, limits, AxesBox::Kept), kWindowChartDpi);
  }
  view_limits_ = limits;
}

plotting::FigureView::Layout ChartView::window_layout(ChartDrawing drawing,
                                                      const ViewLimits& limits,
                                                      AxesBox first_box) const {
  return [drawing = std::move(drawing), limits, margins = window_margins_,
          box = first_box](const plotting::Canvas& page) mutable {
    const AxesBox this_box = std::exchange(box, AxesBox::Fitted);
    return lay_out_chart(
        page,
        [&](plotting::Figure& figure, plotting::Axes& axes) { drawing(figure, axes, limits); },
        *margins, this_box);
  };
}

void ChartView::show_drawing(ChartDrawing drawing, const ChartPressure& air,
                             std::vector<ProcessPoint> points, const std::string& description) {
  // The report's picture, a figure of its own for the snapshot's thread; drawn first, so that a
  // failure leaves the previous view in place.
  std::shared_ptr<plotting::Figure> at_home = new_chart_figure();
  drawing(*at_home, at_home->add_axes(), home_limits(units_));
  auto canvas = std::make_unique<ChartCanvas>(nullptr, frame_chart_);
  // At the panel's size from the start, so that the chart is laid out once for it.
  canvas->setGeometry(frame_chart_->contentsRect());
  canvas->set_layout(window_layout(drawing, view_limits_, AxesBox::Fitted), kWindowChartDpi);
  show_canvas(canvas.release(), description);
  drawing_ = std::move(drawing);
  snapshot_figure_ = std::move(at_home);
  air_ = air;
  drawn_points_ = std::move(points);
}

void ChartView::show_canvas(ChartCanvas* canvas, const std::string& description) {
  if (canvas_ != nullptr) {
    frame_chart_->layout()->removeWidget(canvas_);
    canvas_->deleteLater();
  }
  canvas->setAccessibleName("Psychrometric chart");
  canvas->setAccessibleDescription(QString::fromStdString(description));
  frame_chart_->layout()->addWidget(canvas);
  canvas_ = canvas;
  if (canvas_setup_) canvas_setup_(*canvas);
}

}  // namespace kelvora
