/*
 * Turns mouse, wheel and menu input on the chart into read-outs, view changes and points entered
 * in the window. An event filter on the canvas feeds handlers that take drag_ from None through
 * Pressed to Pan or MovePoint. follow() derives the cursor, read-out, hovered point and status
 * text from a pointer position, then requests a repaint of the strips the overlay covers. New
 * views are computed by the free functions zoomed() and panned() and applied in change_view(),
 * which follows the cursor again. The overlay is painted from this stored state whenever the
 * canvas paints.
 */
#include "app/chart_pointer.hpp"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStatusBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/chart_view.hpp"
#include "app/main_window.hpp"
#include "app/number_format.hpp"
#include "app/process_work.hpp"

namespace kelvora {
namespace {

using hygrocalc::UnitSystem;

constexpr double kZoomStep = 1.25;        // per wheel notch or menu entry
constexpr double kPanStep = 0.1;          // of the view's span per menu entry
constexpr double kPointPickRadius = 7.0;  // px around a drawn point's centre
constexpr int kBoxMargin = 6;             // px inside the read-out box
constexpr int kBoxOffset = 16;            // px from the cursor to the box
constexpr int kOverlaySlack = 2;          // px around painted lines, for antialiasing

// The read-out's units and decimals in one unit system.
struct ReadoutUnits {
  const char* temperature;
  const char* hum_ratio;
  const char* enthalpy;
  const char* volume;
  double hum_ratio_scale;  // chart humidity units per kg/kg (lb/lb)
  int hum_ratio_decimals, enthalpy_decimals, volume_decimals;
};
// The scale turns a mass ratio into the chart's unit: 1000 g in a kilogram here, 7000 grains in a
// pound below.
constexpr ReadoutUnits kSiReadout{"°C", "g/kg", "kJ/kg", "m³/kg", 1000, 2, 1, 3};
constexpr ReadoutUnits kIpReadout{"°F", "gr/lb", "Btu/lb", "ft³/lb", 7000, 1, 2, 2};

const ReadoutUnits& readout_units(UnitSystem units) {
  return units == UnitSystem::SI ? kSiReadout : kIpReadout;
}

std::string fixed(double value, int decimals) {
  char text[64];
  // Adding 0 turns a negative zero into zero, so that no "-0.0" is shown.
  std::snprintf(text, sizeof text, "%.*f", decimals, round_to(value, decimals) + 0.0);
  return text;
}

std::string with_unit(double value, int decimals, const char* unit) {
  return fixed(value, decimals) + " " + unit;
}

QFont readout_font() {
  QFont font("Segoe UI");
  font.setPointSizeF(8.5);
  return font;
}

// Moves [low, high] inside [world_low, world_high] without changing its width.
void keep_inside(double& low, double& high, double world_low, double world_high) {
  // The whole range shifts: [-5, 15] in a world of [0, 50] becomes [0, 20].
  if (low < world_low) {
    high += world_low - low;
    low = world_low;
  }
  // A range wider than the world would end with low below world_low, so the span has to fit
  // beforehand; zoomed() clamps it for that reason.
  if (high > world_high) {
    low -= high - world_high;
    high = world_high;
  }
}

}  // namespace

// Gives the moist-air state at a chart position, or nothing where none exists. The spot's humidity
// is in chart units, g/kg or gr/lb, and the pressure is in the unit system's own unit.
std::optional<StatePoint> state_at(UnitSystem units, const ProcessPoint& spot, double pressure) {
  const auto [dry_bulb, hum_ratio] = spot;
  try {
    // This test has to come first: the saturation humidity ratio divides by the pressure less the
    // vapour pressure, which is zero or negative from boiling upwards.
    if (hygrocalc::GetSatVapPres(units, dry_bulb) >= pressure) return std::nullopt;
    const double scale = readout_units(units).hum_ratio_scale;
    // The library compares plain mass ratios, so 10 g/kg is tested as 0.010, while
    // evaluate_state() below is handed the chart's own unit. A humidity below zero is raised to 0
    // there.
    if (hum_ratio / scale > hygrocalc::GetSatHumRatio(units, dry_bulb, pressure)) {
      return std::nullopt;
    }
    return evaluate_state(units, SecondProperty::HumRatio, dry_bulb, std::max(hum_ratio, 0.0),
                          pressure);
  } catch (const std::exception&) {
    return std::nullopt;  // outside the library's range: no state to show either
  }
}

// Builds two forms of one reading: a full sentence for the status bar and short lines for the box
// at the cursor. Without a state only the two coordinates are given, since the other properties
// cannot be derived.
SpotReadout read_spot(UnitSystem units, const ProcessPoint& spot, double pressure) {
  const ReadoutUnits& u = readout_units(units);
  const std::string dry_bulb = with_unit(spot.first, 1, u.temperature);
  const std::optional<StatePoint> state = state_at(units, spot, pressure);
  if (!state) {
    const std::string hum_ratio = with_unit(spot.second, u.hum_ratio_decimals, u.hum_ratio);
    return {"Dry bulb " + dry_bulb + ", humidity ratio " + hum_ratio +
                ": above saturation, no moist air has this state",
            {dry_bulb + ", " + hum_ratio, "above saturation"}};
  }
  // The humidity shown comes from the evaluated state, scaled back to chart units: 0.0100 kg/kg
  // reads 10.00 g/kg.
  const std::string hum_ratio =
      with_unit(state->w * u.hum_ratio_scale, u.hum_ratio_decimals, u.hum_ratio);
  const std::string rel_hum = with_unit(state->RH, 1, "%");
  const std::string wet_bulb = with_unit(state->Twb, 1, u.temperature);
  const std::string dew_point = with_unit(state->Tdp, 1, u.temperature);
  const std::string enthalpy = with_unit(state->h, u.enthalpy_decimals, u.enthalpy);
  const std::string volume = with_unit(state->v, u.volume_decimals, u.volume);
  return {"Dry bulb " + dry_bulb + ", humidity ratio " + hum_ratio + ", relative humidity " +
              rel_hum + ", wet bulb " + wet_bulb + ", dew point " + dew_point + ", enthalpy " +
              enthalpy + ", specific volume " + volume,
          {"Tdb " + dry_bulb, "W " + hum_ratio, "RH " + rel_hum, "Twb " + wet_bulb,
           "Tdp " + dew_point, "h " + enthalpy, "v " + volume}};
}

// Rounds the state to what the entry fields are to hold, so a clicked point lands on the rounded
// values and not on the exact pixel: a dry bulb of 23.4567 is entered as 23.5. Humidity ratio
// alone gets two decimals.
EntryTexts entry_texts(UnitSystem units, SecondProperty property, const StatePoint& state) {
  const auto entry = [](double value, int decimals) {
    return format_plain_number(round_to(value, decimals) + 0.0);
  };
  double value = 0;
  int decimals = 1;
  switch (property) {
    case SecondProperty::WetBulb:
      value = state.Twb;
      break;
    case SecondProperty::RelHum:
      value = state.RH;
      break;
    case SecondProperty::Enthalpy:
      value = state.h;
      break;
    case SecondProperty::DewPoint:
      value = state.Tdp;
      break;
    case SecondProperty::HumRatio:
      value = state.w * readout_units(units).hum_ratio_scale;
      decimals = 2;
      break;
  }
  return {entry(state.Tdb, 1), entry(value, decimals)};
}

// For a home view of 0 to 50 across and 0 to 30 up, the world is -25 to 75 by 0 to 75, and the
// smallest spans are 2.5 and 1.5.
ViewBounds view_bounds(const ViewLimits& home) {
  const double dry_bulb_span = home.dry_bulb_max - home.dry_bulb_min;
  const double hum_ratio_span = home.hum_ratio_max - home.hum_ratio_min;
  // Half a window's width either side and humidity up to two and a half times the window's top:
  // within the property library's range and below boiling at sea level.
  return {{home.dry_bulb_min - dry_bulb_span / 2, home.dry_bulb_max + dry_bulb_span / 2,
           home.hum_ratio_min, home.hum_ratio_min + 2.5 * hum_ratio_span},
          dry_bulb_span / 20,
          hum_ratio_span / 20};
}

// Scales both spans by the factor, below 1 to zoom in, around a fixed spot. A view of 0 to 50
// zoomed by 0.8 about 20 becomes 4 to 44: the spot stays two fifths of the way across. Each axis
// is clamped by itself, so one can stop at its limit while the other goes on. The old spans must
// not be zero, as they are divided by.
ViewLimits zoomed(const ViewLimits& limits, const ProcessPoint& center, double factor,
                  const ViewBounds& bounds) {
  const ViewLimits& world = bounds.world;
  const double old_across = limits.dry_bulb_max - limits.dry_bulb_min;
  const double old_up = limits.hum_ratio_max - limits.hum_ratio_min;
  const double across = std::clamp(old_across * factor, bounds.min_dry_bulb_span,
                                   world.dry_bulb_max - world.dry_bulb_min);
  const double up = std::clamp(old_up * factor, bounds.min_hum_ratio_span,
                               world.hum_ratio_max - world.hum_ratio_min);
  // The centre keeps its fraction of the view.
  const double left = center.first - (center.first - limits.dry_bulb_min) * across / old_across;
  const double bottom = center.second - (center.second - limits.hum_ratio_min) * up / old_up;
  ViewLimits result{left, left + across, bottom, bottom + up};
  // Both spans now fit the world, so a shift is enough; near an edge it takes precedence over
  // keeping the centre in place.
  keep_inside(result.dry_bulb_min, result.dry_bulb_max, world.dry_bulb_min, world.dry_bulb_max);
  keep_inside(result.hum_ratio_min, result.hum_ratio_max, world.hum_ratio_min, world.hum_ratio_max);
  return result;
}

// At the world's edge the view stops with its width unchanged, so panning never zooms.
ViewLimits panned(const ViewLimits& limits, double dry_bulb_shift, double hum_ratio_shift,
                  const ViewBounds& bounds) {
  ViewLimits result{limits.dry_bulb_min + dry_bulb_shift, limits.dry_bulb_max + dry_bulb_shift,
                    limits.hum_ratio_min + hum_ratio_shift, limits.hum_ratio_max + hum_ratio_shift};
  const ViewLimits& world = bounds.world;
  keep_inside(result.dry_bulb_min, result.dry_bulb_max, world.dry_bulb_min, world.dry_bulb_max);
  keep_inside(result.hum_ratio_min, result.hum_ratio_max, world.hum_ratio_min, world.hum_ratio_max);
  return result;
}

ChartPointer::ChartPointer(MainWindow& window, ChartView& view)
    : QObject(&window), window_(window), view_(view) {
  // The status bar's message is its text for screen readers; showing one repaints the bar
  // without laying it out again.
  status_ = window_.statusBar();
  // A click waits on this timer before it adds a point, which gives a double click the time to
  // cancel it.
  click_timer_.setSingleShot(true);
  connect(&click_timer_, &QTimer::timeout, this, [this] { add_at(clicked_spot_); });
  view_.set_canvas_setup([this](ChartCanvas& canvas) { attach(canvas); });
}

// The setup callback and the overlay both capture this object, so they are taken back before it
// goes. Qt removes the event filter by itself. The canvas may be null here.
ChartPointer::~ChartPointer() {
  view_.set_canvas_setup({});
  if (ChartCanvas* canvas = view_.canvas()) canvas->set_overlay({});
}

void ChartPointer::build_menu(QMenuBar* menu_bar) {
  // The View menu goes before "Help", shared with whatever else the window shows there.
  QMenu* view_menu = nullptr;
  for (QAction* action : menu_bar->actions()) {
    // The menu is recognised by its exact text, mnemonic included; another spelling would give a
    // second View menu.
    if (action->menu() != nullptr && action->text() == "&View") view_menu = action->menu();
  }
  if (view_menu == nullptr) {
    view_menu = new QMenu("&View", menu_bar);
    // Inserts before the bar's last entry, so the bar must already have one when this is called.
    menu_bar->insertMenu(menu_bar->actions().constLast(), view_menu);
  } else {
    view_menu->addSeparator();
  }
  const auto add = [&](const QString& text, const QKeySequence& keys, auto handler) {
    QAction* action = view_menu->addAction(text, this, handler);
    action->setShortcut(keys);
    return action;
  };
  add("Zoom &In", QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] {
    // The second shortcut lets Ctrl and the = key zoom in on keyboards where plus needs Shift.
    // setShortcuts() replaces the single one set by add().
    zoom_by(1 / kZoomStep);
  })->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  add("Zoom &Out", QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { zoom_by(kZoomStep); });
  add("&Reset Zoom", QKeySequence(Qt::Key_Home), [this] { reset_zoom(); });
  // The fractions move the view, not the picture: panning left shows lower temperatures, so the
  // chart slides to the right.
  add("Pan &Left", QKeySequence(Qt::ALT | Qt::Key_Left), [this] { pan_by(-kPanStep, 0); });
  add("Pan &Right", QKeySequence(Qt::ALT | Qt::Key_Right), [this] { pan_by(kPanStep, 0); });
  add("Pan &Up", QKeySequence(Qt::ALT | Qt::Key_Up), [this] { pan_by(0, kPanStep); });
  add("Pan &Down", QKeySequence(Qt::ALT | Qt::Key_Down), [this] { pan_by(0, -kPanStep); });
  view_menu->addSeparator();
  add("&Copy Read-out", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), [this] { copy_readout(); });
}

QString ChartPointer::readout() const {
  return status_->currentMessage();
}

void ChartPointer::attach(ChartCanvas& canvas) {
  canvas.installEventFilter(this);
  canvas.set_overlay([this](QPainter& painter) { paint_overlay(painter); });
  // Nothing of the overlay is on this canvas yet. hovered_ is reset without telling the window, so
  // that follow() highlights the column again if the pointer rests on a point.
  painted_ = {};
  hovered_.reset();
  follow(pointer_);
}

bool ChartPointer::eventFilter(QObject* watched, QEvent* event) {
  // Events from any canvas but the view's present one are left alone.
  if (watched != view_.canvas()) return false;
  switch (event->type()) {
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      moved(mouse->position(), mouse->buttons().testFlag(Qt::LeftButton));
      // Returning true keeps the event from the canvas's own handlers; presses and releases of
      // other buttons are consumed too, without effect. Leave and Resize are passed on.
      return true;
    }
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) pressed(mouse->position());
      return true;
    }
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) released(mouse->position());
      return true;
    }
    case QEvent::MouseButtonDblClick:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) double_clicked();
      return true;
    case QEvent::Wheel: {
      const auto* wheel = static_cast<QWheelEvent*>(event);
      wheeled(wheel->position(), wheel->angleDelta().y());
      return true;
    }
    case QEvent::Leave:
      left();
      return false;
    case QEvent::Resize:
      // A new chart takes its size under a resting pointer, which reads it out at once.
      follow(pointer_);
      return false;
    default:
      return false;
  }
}

void ChartPointer::moved(QPointF position, bool button_down) {
  pointer_ = position;
  // A press becomes a drag only after the platform's drag distance, so a slightly shaky click
  // remains a click. What is dragged is settled once, here: a point if the press hit one in
  // process mode, otherwise the chart.
  if (button_down && drag_ == Drag::Pressed &&
      (position - press_position_).manhattanLength() >= QApplication::startDragDistance()) {
    const bool on_point = pressed_point_ && window_.process_mode_radio_->isChecked();
    drag_ = on_point ? Drag::MovePoint : Drag::Pan;
  }
  if (drag_ == Drag::Pan) {
    view_.canvas()->set_picture_offset((position - press_position_).toPoint());
  }
  follow(position);
}

void ChartPointer::pressed(QPointF position) {
  const std::optional<ChartTransform> transform = view_.transform();
  // drag_ stays None for a press outside the axes, so the moves and the release that follow do
  // nothing to the chart.
  if (!transform || !transform->inside(position)) return;
  drag_ = Drag::Pressed;
  press_position_ = position;
  pressed_point_ = point_near(position);
}

void ChartPointer::released(QPointF position) {
  // drag_ is cleared before the view changes, because follow() shows no read-out while it says
  // Pan.
  const Drag drag = std::exchange(drag_, Drag::None);
  // The release that ends a double click is dropped and clears the flag, so the next one counts
  // again.
  if (std::exchange(swallow_release_, false)) return;
  const std::optional<ChartTransform> transform = view_.transform();
  if (!transform) return;
  if (drag == Drag::Pan) {
    const QPointF moved_by = position - press_position_;
    // The offset is undone first, as change_view() returns early when the view is already at the
    // world's edge and the picture would stay shifted.
    view_.canvas()->set_picture_offset({});
    // The view moves against the drag: at 0.05 degrees per pixel, 100 pixels to the right shift it
    // by -5 degrees. Pixel y grows downwards, so dragging down raises the humidity limits without
    // a change of sign.
    change_view(panned(view_.view_limits(), -moved_by.x() * transform->dry_bulb_per_pixel(),
                       moved_by.y() * transform->hum_ratio_per_pixel(),
                       view_bounds(home_limits(units_))));
  } else if (drag == Drag::MovePoint) {
    // MovePoint is entered only with pressed_point_ set, so it can be dereferenced.
    move_point(*pressed_point_, transform->to_chart(position));
  } else if (drag == Drag::Pressed) {
    // Acts when no second click follows.
    clicked_spot_ = transform->to_chart(position);
    click_timer_.start(QApplication::doubleClickInterval());
  }
}

void ChartPointer::double_clicked() {
  // Without this the first click of the pair would still add its point.
  click_timer_.stop();
  drag_ = Drag::None;
  swallow_release_ = true;
  reset_zoom();
}

void ChartPointer::wheeled(QPointF position, int angle_delta) {
  const std::optional<ChartTransform> transform = view_.transform();
  if (!transform || !transform->inside(position) || angle_delta == 0) return;
  // Qt reports 120 per wheel notch: one notch forward gives 1.25^-1 = 0.8 of the span, two back
  // give 1.5625. Finer wheels get fractional powers.
  const double factor = std::pow(kZoomStep, -angle_delta / 120.0);
  change_view(zoomed(view_.view_limits(), transform->to_chart(position), factor,
                     view_bounds(home_limits(units_))));
}

void ChartPointer::left() {
  // During a drag Qt goes on sending moves from outside the widget, so the pointer is kept until
  // the button is up.
  if (drag_ != Drag::None) return;
  pointer_.reset();
  follow(std::nullopt);
}

void ChartPointer::zoom_by(double factor) {
  const ViewLimits& limits = view_.view_limits();
  const ProcessPoint middle{(limits.dry_bulb_min + limits.dry_bulb_max) / 2,
                            (limits.hum_ratio_min + limits.hum_ratio_max) / 2};
  change_view(zoomed(limits, middle, factor, view_bounds(home_limits(units_))));
}

void ChartPointer::pan_by(double across_fraction, double up_fraction) {
  const ViewLimits& limits = view_.view_limits();
  change_view(panned(limits, across_fraction * (limits.dry_bulb_max - limits.dry_bulb_min),
                     up_fraction * (limits.hum_ratio_max - limits.hum_ratio_min),
                     view_bounds(home_limits(units_))));
}

void ChartPointer::reset_zoom() {
  change_view(home_limits(units_));
}

void ChartPointer::copy_readout() const {
  if (!readout().isEmpty()) QApplication::clipboard()->setText(readout());
}

// Wheel, drag, menu and double click all end here. An unchanged view returns before the window's
// message is cleared or the chart is drawn again.
void ChartPointer::change_view(const ViewLimits& limits) {
  if (limits == view_.view_limits()) return;
  window_.clear_message();
  try {
    view_.set_view_limits(limits);
  } catch (const std::exception& refusal) {
    // The chart library draws no chart for some views (one wholly above saturation, say).
    window_.show_message("That part of the chart cannot be drawn\n" +
                         QString::fromUtf8(refusal.what()));
  }
  // The cursor has not moved, but another chart spot may now lie under it. This runs after a
  // refusal as well.
  follow(cursor_);
}

// Sets cursor_, readout_, hovered_, the status text and the repaint region together, so that they
// agree. No cursor, no chart, or a position outside the axes clears them all.
void ChartPointer::follow(std::optional<QPointF> cursor) {
  const std::optional<ChartTransform> transform = view_.transform();
  const std::optional<ChartPressure>& air = view_.chart_air();
  // While the chart is dragged aside, the spot under the pointer is not where the picture shows.
  if (!cursor || !transform || !air || !transform->inside(*cursor) || drag_ == Drag::Pan) {
    cursor.reset();
  }
  cursor_ = cursor;
  std::optional<std::size_t> near;
  if (cursor_) {
    readout_ = read_spot(units_, transform->to_chart(*cursor_), air->pressure_pa);
    // A point being moved stays the hovered one, even while it passes closer to another.
    near = drag_ == Drag::MovePoint ? pressed_point_ : point_near(*cursor_);
  } else {
    readout_ = {};
  }
  // Has to precede the status text, which takes its prefix from hovered_: index 0 reads "P1: ".
  set_hovered(near);
  QString status = QString::fromStdString(readout_.status);
  if (hovered_ && !status.isEmpty()) status = QString("P%1: ").arg(*hovered_ + 1) + status;
  status_->showMessage(status);
  repaint_overlay();
}

void ChartPointer::set_hovered(std::optional<std::size_t> point) {
  // follow() runs on every mouse move; the window is told only when the point changes.
  if (point == hovered_) return;
  hovered_ = point;
  window_.highlight_point_column(point);
}

// Distances are taken in pixels, so the pick radius is the same at any zoom. Of points equally
// near, the later one in the list wins, because the comparison accepts equality.
std::optional<std::size_t> ChartPointer::point_near(QPointF position) const {
  const std::optional<ChartTransform> transform = view_.transform();
  if (!transform) return std::nullopt;
  const std::vector<ProcessPoint>& points = view_.drawn_points();
  std::optional<std::size_t> nearest;
  double best = kPointPickRadius;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const QPointF at = transform->to_pixel(points[i]);
    const double distance = std::hypot(at.x() - position.x(), at.y() - position.y());
    if (distance <= best) {
      best = distance;
      nearest = i;
    }
  }
  return nearest;
}

// Writes the spot's state into the window's entry fields and returns whether it did. On false both
// fields are untouched; the user gets a message only when the spot has no state, not when the
// chart has no air pressure.
bool ChartPointer::enter_state(const ProcessPoint& spot) {
  const std::optional<ChartPressure>& air = view_.chart_air();
  if (!air) return false;
  const std::optional<StatePoint> state = state_at(units_, spot, air->pressure_pa);
  if (!state) {
    window_.clear_message();
    window_.show_message("No point added: the spot lies above saturation");
    return false;
  }
  // The second value follows the property kind now chosen in the window, so the field's text fits
  // its meaning.
  const EntryTexts texts = entry_texts(units_, second_property_of(window_.read_kind()), *state);
  window_.dry_bulb_entry_->setText(QString::fromStdString(texts.dry_bulb));
  window_.value_entry_->setText(QString::fromStdString(texts.value));
  return true;
}

void ChartPointer::add_at(const ProcessPoint& spot) {
  // The point takes the same way as typed values: fields first, then the window's action, which is
  // not run if the fields were not filled.
  if (enter_state(spot)) window_.run_enabled_action();
}

void ChartPointer::move_point(std::size_t index, const ProcessPoint& spot) {
  if (enter_state(spot)) window_.process_work().replace_point(index);
}

// overlay_region() and paint_overlay() both take the box from here, so the area repainted matches
// the area painted. It is empty without a cursor or lines.
QRect ChartPointer::readout_box() const {
  if (!cursor_ || readout_.lines.empty()) return {};
  const QFontMetrics metrics(readout_font());
  int width = 0;
  for (const std::string& line : readout_.lines) {
    width = std::max(width, metrics.horizontalAdvance(QString::fromStdString(line)));
  }
  const QSize size(
      width + 2 * kBoxMargin,
      static_cast<int>(readout_.lines.size()) * metrics.lineSpacing() + 2 * kBoxMargin);
  // On a canvas 800 wide, a box 120 wide with the cursor at x 700 would end at 836, so it goes to
  // the left and starts at 564.
  const QPoint at = cursor_->toPoint();
  const QWidget* canvas = view_.canvas();
  // Below right of the cursor, turned over where the canvas ends.
  const int x = at.x() + kBoxOffset + size.width() <= canvas->width()
                    ? at.x() + kBoxOffset
                    : at.x() - kBoxOffset - size.width();
  const int y = at.y() + kBoxOffset + size.height() <= canvas->height()
                    ? at.y() + kBoxOffset
                    : at.y() - kBoxOffset - size.height();
  return {QPoint(x, y), size};
}

// Must cover all that paint_overlay() draws; anything added there needs its area here, or traces
// stay behind when the pointer moves.
QRegion ChartPointer::overlay_region() const {
  const std::optional<ChartTransform> transform = view_.transform();
  if (!transform) return {};
  QRegion region;
  const QRect box = transform->axes_box().toAlignedRect();
  const auto ring = [&](QPointF centre) {
    // 7 + 2 + 2 = 11, a square of 23 pixels: room for the radius, the pen's width and smoothed
    // edges.
    const int r = static_cast<int>(kPointPickRadius) + 2 + kOverlaySlack;
    return QRect(centre.toPoint() - QPoint(r, r), QSize(2 * r + 1, 2 * r + 1));
  };
  if (cursor_) {
    const QPoint at = cursor_->toPoint();
    // A strip 5 pixels wide around the one-pixel hair line.
    region += QRect(at.x() - kOverlaySlack, box.top(), 2 * kOverlaySlack + 1, box.height() + 1);
    region += QRect(box.left(), at.y() - kOverlaySlack, box.width() + 1, 2 * kOverlaySlack + 1);
    region += readout_box().adjusted(-kOverlaySlack, -kOverlaySlack, kOverlaySlack, kOverlaySlack);
    if (drag_ == Drag::MovePoint) region += ring(*cursor_);
  }
  if (hovered_ && *hovered_ < view_.drawn_points().size()) {
    region += ring(transform->to_pixel(view_.drawn_points()[*hovered_]));
  }
  return region;
}

void ChartPointer::repaint_overlay() {
  ChartCanvas* canvas = view_.canvas();
  if (canvas == nullptr) return;
  const QRegion now = overlay_region();
  // The old region is repainted to erase the last overlay, the new one to show the next. painted_
  // must then hold exactly what this paint leaves on the canvas.
  canvas->update(painted_ + now);
  painted_ = now;
}

// Runs inside the canvas's paint event, which clips to the updated region, so the whole overlay is
// drawn each time. The ring comes first and the text box last, on top of the hair lines.
void ChartPointer::paint_overlay(QPainter& painter) const {
  const std::optional<ChartTransform> transform = view_.transform();
  if (!transform) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QRectF box = transform->axes_box();
  // The list of points can have become shorter since hovered_ was set, hence the check of the
  // index.
  if (hovered_ && *hovered_ < view_.drawn_points().size()) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor("#ff8c00"), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(transform->to_pixel(view_.drawn_points()[*hovered_]), kPointPickRadius,
                        kPointPickRadius);
    painter.setRenderHint(QPainter::Antialiasing, false);
  }
  if (cursor_) {
    // One-pixel rectangles: plain fills, where the rasteriser would split long lines over threads.
    const QColor hair(40, 40, 40, 150);
    const QPoint at = cursor_->toPoint();
    const QRect axes = box.toAlignedRect();
    painter.fillRect(QRect(at.x(), axes.top(), 1, axes.height()), hair);
    painter.fillRect(QRect(axes.left(), at.y(), axes.width(), 1), hair);
    if (drag_ == Drag::MovePoint) {
      painter.setRenderHint(QPainter::Antialiasing, true);
      painter.setPen(QPen(Qt::red, 2, Qt::DashLine));
      painter.drawEllipse(*cursor_, kPointPickRadius, kPointPickRadius);
      painter.setRenderHint(QPainter::Antialiasing, false);
    }
    const QRect text_box = readout_box();
    if (!text_box.isEmpty()) {
      painter.setPen(QColor("#9a9a9a"));
      painter.setBrush(QColor(255, 255, 255, 235));
      // A one-pixel outline is drawn one pixel beyond the rectangle's width and height; the
      // adjustment keeps it inside the box.
      painter.drawRect(text_box.adjusted(0, 0, -1, -1));
      painter.setPen(QColor("#1a1a1a"));
      painter.setFont(readout_font());
      const QFontMetrics metrics(painter.font());
      // drawText() takes the baseline, so the first line starts one ascent below the margin. The
      // font and line spacing must be those readout_box() measured with.
      int y = text_box.top() + kBoxMargin + metrics.ascent();
      for (const std::string& line : readout_.lines) {
        painter.drawText(text_box.left() + kBoxMargin, y, QString::fromStdString(line));
        y += metrics.lineSpacing();
      }
    }
  }
  painter.restore();
}

}  // namespace kelvora
