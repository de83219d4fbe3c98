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

class QWidget;

namespace plotting {
class Figure;
}

namespace kelvora {

// One point of a process: (dry-bulb temperature °C, humidity ratio g/kg),
// unrounded.
using ProcessPoint = std::pair<double, double>;

// A straight line on the chart between two points.
using ChartSegment = std::pair<ProcessPoint, ProcessPoint>;

// The air a chart is drawn for: the standard-atmosphere pressure of the entered altitude.
struct ChartPressure {
  double pressure_pa;
  double altitude_m;
};

// Says which points lie outside the chart's limits (-10 to 63 °C, 0 to 40 g/kg) and so are not
// visible; empty when all are inside. Process points are named "P1", "P2", ….
std::string outside_chart_notice(const std::vector<ProcessPoint>& points, bool process);

// The snapshot of the last chart update, in the working directory; the report
// embeds it.
inline constexpr const char* kSnapshotFileName = "psychro_chart.png";

class ChartView {
 public:
  // Shows an empty figure in `frame_chart`.
  explicit ChartView(QWidget* frame_chart);
  ~ChartView();
  ChartView(const ChartView&) = delete;
  ChartView& operator=(const ChartView&) = delete;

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

  // Hands over the 6 × 4 in figure of the last update for the snapshot: a figure apart from the
  // one on screen, which this view never touches again, so that another thread may draw it.
  // Empty when it was already handed over.
  std::shared_ptr<const plotting::Figure> take_snapshot_figure();

 private:
  // Draws a chart onto a new figure's axes.
  using ChartDrawing = std::function<void(plotting::Figure&)>;

  // Shows the chart in place of the current one and draws it once more for the snapshot.
  // `description` tells a screen reader what the chart shows.
  void show_chart(const ChartDrawing& draw, const std::string& description);
  // Puts a new view of the figure in place of the current one.
  void show_figure(std::shared_ptr<const plotting::Figure> figure, const std::string& description);

  QWidget* frame_chart_;
  QPointer<QWidget> canvas_;
  std::shared_ptr<const plotting::Figure> snapshot_figure_;  // until handed over
};

}  // namespace kelvora
