#pragma once
// The chart as an instrument: the state under the pointer read out in the status bar and beside
// the cursor, a click entering that state and running the mode's button, points highlighted and
// (in a process) dragged, and the wheel and drags zooming and panning the chart.

#include <QObject>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "app/chart_canvas.hpp"
#include "app/state_point.hpp"
#include "hygrocalc/hygrocalc.hpp"

class QStatusBar;
class QMenuBar;
class QPainter;

namespace kelvora {

class ChartView;
class MainWindow;

// The state of moist air at a spot of the chart (dry bulb across, humidity ratio up in g/kg or
// gr/lb) at the chart's pressure (Pa or psi); none above saturation, where no air has it.
std::optional<StatePoint> state_at(hygrocalc::UnitSystem units, const ProcessPoint& spot,
                                   double pressure);

// What the chart tells about one spot: a sentence for the status bar (and screen readers) and
// the short lines shown beside the cursor.
struct SpotReadout {
  std::string status;
  std::vector<std::string> lines;
};
SpotReadout read_spot(hygrocalc::UnitSystem units, const ProcessPoint& spot, double pressure);

// The entries that describe a state: the dry bulb to one decimal and the second property in its
// kind's unit to one decimal, the humidity ratio to two.
struct EntryTexts {
  std::string dry_bulb;
  std::string value;
};
EntryTexts entry_texts(hygrocalc::UnitSystem units, SecondProperty property,
                       const StatePoint& state);

// How far the view may be zoomed and panned around the window's own limits.
struct ViewBounds {
  ViewLimits world;  // the view stays inside
  double min_dry_bulb_span;
  double min_hum_ratio_span;
};
ViewBounds view_bounds(const ViewLimits& home);
// The limits scaled by `factor` (below 1 zooms in) about a chart point, which stays where it is
// on screen as far as the bounds allow.
ViewLimits zoomed(const ViewLimits& limits, const ProcessPoint& center, double factor,
                  const ViewBounds& bounds);
// The limits moved by the given amounts in chart units, stopped at the bounds' edges.
ViewLimits panned(const ViewLimits& limits, double dry_bulb_shift, double hum_ratio_shift,
                  const ViewBounds& bounds);

class ChartPointer : public QObject {
 public:
  ChartPointer(MainWindow& window, ChartView& view);
  ~ChartPointer() override;
  ChartPointer(const ChartPointer&) = delete;
  ChartPointer& operator=(const ChartPointer&) = delete;

  // The View entries, each with its shortcut.
  void build_menu(QMenuBar* menu_bar);
  // The unit system of the window, in which the read-out is given.
  void set_units(hygrocalc::UnitSystem units) { units_ = units; }

  // The read-out shown in the status bar; empty while the pointer is off the chart.
  QString readout() const;
  // The drawn point under the pointer (0-based), if any.
  std::optional<std::size_t> hovered_point() const { return hovered_; }

  // Enters the state of a chart spot and runs the current mode's button, as a click does.
  void add_at(const ProcessPoint& spot);

  void zoom_by(double factor);
  void pan_by(double across_fraction, double up_fraction);
  void reset_zoom();
  void copy_readout() const;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Drag { None, Pressed, Pan, MovePoint };

  void attach(ChartCanvas& canvas);
  void moved(QPointF position, bool button_down);
  void pressed(QPointF position);
  void released(QPointF position);
  void double_clicked();
  void wheeled(QPointF position, int angle_delta);
  void left();

  void follow(std::optional<QPointF> cursor);
  void set_hovered(std::optional<std::size_t> point);
  std::optional<std::size_t> point_near(QPointF position) const;
  // Fills the dry-bulb and value entries with the state of the spot; false (with a message)
  // where there is none.
  bool enter_state(const ProcessPoint& spot);
  void move_point(std::size_t index, const ProcessPoint& spot);
  void change_view(const ViewLimits& limits);

  void paint_overlay(QPainter& painter) const;
  QRect readout_box() const;
  QRegion overlay_region() const;
  void repaint_overlay();

  MainWindow& window_;
  ChartView& view_;
  hygrocalc::UnitSystem units_ = hygrocalc::SI;
  QStatusBar* status_ = nullptr;

  std::optional<QPointF> pointer_;  // over the canvas
  std::optional<QPointF> cursor_;   // over the axes: the crosshair's
  SpotReadout readout_;
  std::optional<std::size_t> hovered_;
  Drag drag_ = Drag::None;
  QPointF press_position_;
  std::optional<std::size_t> pressed_point_;
  bool swallow_release_ = false;  // the release that ends a double-click
  QTimer click_timer_;            // a click acts once it cannot become a double-click
  ProcessPoint clicked_spot_{};
  QRegion painted_;
};

}  // namespace kelvora
