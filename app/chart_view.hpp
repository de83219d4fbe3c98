#pragma once
// The chart panel: builds the chart of one update, shows it in place of the
// previous one and keeps a figure of its own for the snapshot.

#include <QPointer>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/chart_canvas.hpp"
#include "app/report.hpp"
#include "hygrocalc/hygrocalc.hpp"

class QWidget;

namespace plotting {
class Axes;
class Figure;
}  // namespace plotting

namespace kelvora {

struct PageMargins;
enum class AxesBox;

// A straight line on the chart between two points.
using ChartSegment = std::pair<ProcessPoint, ProcessPoint>;

// The air a chart is drawn for: the standard-atmosphere pressure of the entered altitude.
// In IP the pressure is in psi and the altitude in ft.
struct ChartPressure {
  double pressure_pa;
  double altitude_m;
};

// Says which points lie outside the chart's limits (-10 to 63 °C, 0 to 40 g/kg; in IP 14 to
// 145 °F, 0 to 280 gr/lb) and so are not visible; empty when all are inside. Process points
// are named "P1", "P2", ….
std::string outside_chart_notice(const std::vector<ProcessPoint>& points, bool process,
                                 hygrocalc::UnitSystem units = hygrocalc::UnitSystem::SI);

// The snapshot of the last chart update, in the working directory; the report
// embeds it.
inline constexpr const char* kSnapshotFileName = "psychro_chart.png";

// The window's own limits: -10 to 63 °C, 0 to 40 g/kg; in IP the same converted, 14 to 145 °F
// (the dry bulbs to whole degrees), 0 to 280 gr/lb.
ViewLimits home_limits(hygrocalc::UnitSystem units = hygrocalc::UnitSystem::SI);

class ChartView {
 public:
  // Shows an empty figure in `frame_chart`.
  explicit ChartView(QWidget* frame_chart);
  ~ChartView();
  ChartView(const ChartView&) = delete;
  ChartView& operator=(const ChartView&) = delete;

  // The units of the charts drawn from now on: "ashrae" in SI, "ashrae_ip" in IP, at the window's
  // limits in those units, with the points and the pressure given in them (ProcessPoint in °F
  // and gr/lb). A change of units goes back to the window's limits.
  void set_units(hygrocalc::UnitSystem units);
  hygrocalc::UnitSystem units() const { return units_; }

  // Builds the chart at the given pressure with one state point and shows it; the
  // previous view stays on failure.
  void show_point(double dry_bulb, double rel_hum_percent, const ChartPressure& air);

  // Builds the chart at the given pressure with the labelled points of a process
  // joined by a line and shows it; each mixing line joins the two streams of a
  // mixed point, dashed.
  // An SHR line, when given, is drawn across the chart, dash-dotted.
  void show_process(const std::vector<ProcessPoint>& points, const ChartPressure& air,
                    const std::vector<ChartSegment>& mixing_lines = {},
                    const std::optional<ChartSegment>& shr_line = std::nullopt);

  // Paints the new view now, so that it is on screen before the snapshot's work starts.
  void paint_now();

  // Hands over the chart of the last update at the window's own limits, with the region the
  // snapshot and the report show: a 6 × 4 in figure apart from the one on screen, which this view
  // never touches again, so that another thread may draw it. No figure once it was handed over.
  ReportChart take_report_chart();

  // The widget showing the chart now; every update puts a new one in its place.
  ChartCanvas* canvas() const { return canvas_; }
  // Called with every new canvas, and at once with the current one.
  void set_canvas_setup(std::function<void(ChartCanvas&)> setup);
  // Between the canvas's pixels and the chart at the canvas's size; none before the first chart.
  std::optional<ChartTransform> transform() const;
  // The air the chart shown is drawn for; none before the first chart.
  const std::optional<ChartPressure>& chart_air() const { return air_; }
  // The state points drawn, in chart coordinates: the point, or the process in its order.
  const std::vector<ProcessPoint>& drawn_points() const { return drawn_points_; }

  // The part of the chart in view. Every update draws at these limits; the snapshot always shows
  // the window's own ones.
  const ViewLimits& view_limits() const { return view_limits_; }
  // Draws the chart shown again for the new limits (its lines generated for them); throws what
  // the chart library throws, the view staying as it was.
  void set_view_limits(const ViewLimits& limits);

 private:
  // Draws one chart at the given limits on an axes of a figure.
  using ChartDrawing =
      std::function<void(plotting::Figure&, plotting::Axes&, const ViewLimits& limits)>;

  // Draws the chart at the window's limits for the snapshot and puts a new canvas in place of the
  // current one, with the chart at the view's limits laid out for the panel (again at every size
  // the panel takes); `description` tells a screen reader what the chart shows.
  void show_drawing(ChartDrawing drawing, const ChartPressure& air,
                    std::vector<ProcessPoint> points, const std::string& description);
  // The window's chart drawn at the given limits, laid out for a page; the first layout keeps
  // the axes box of the last one when asked to.
  plotting::FigureView::Layout window_layout(ChartDrawing drawing, const ViewLimits& limits,
                                             AxesBox first_box) const;
  // Puts a canvas in place of the current one.
  void show_canvas(ChartCanvas* canvas, const std::string& description);

  QWidget* frame_chart_;
  QPointer<ChartCanvas> canvas_;
  std::shared_ptr<const plotting::Figure> snapshot_figure_;  // until handed over
  std::function<void(ChartCanvas&)> canvas_setup_;
  ChartDrawing drawing_;  // of the chart shown
  std::optional<ChartPressure> air_;
  std::vector<ProcessPoint> drawn_points_;
  ViewLimits view_limits_ = home_limits();
  // The room the window's chart needed around its axes the last time it was laid out.
  std::shared_ptr<PageMargins> window_margins_;
  hygrocalc::UnitSystem units_ = hygrocalc::UnitSystem::SI;
};

}  // namespace kelvora
