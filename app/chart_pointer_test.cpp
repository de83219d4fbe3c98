#include "app/chart_pointer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/chart_view.hpp"
#include "app/number_format.hpp"
#include "app/process_work.hpp"
#include "app/window_test_fixture.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace kelvora {
namespace {

using hygrocalc::SI;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr double kSeaLevel = 101325.0;  // Pa, the default altitude entry's pressure

std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

class ChartPointerTest : public WindowTest {
 protected:
  const ChartView& view() const { return window_->chart_view(); }
  ChartCanvas* chart_canvas() const { return view().canvas(); }
  ChartTransform transform() const {
    const std::optional<ChartTransform> shown = view().transform();
    EXPECT_TRUE(shown.has_value());
    return shown.value_or(ChartTransform({0, 0, 1, 1}, home_limits()));
  }
  QPoint pixel_of(const ProcessPoint& chart) const { return transform().to_pixel(chart).toPoint(); }
  // The chart spot under a pixel, as the pointer reads it.
  ProcessPoint spot_at(QPoint pixel) const { return transform().to_chart(pixel); }

  // The status bar's text, which screen readers get.
  QString readout() const { return window_->statusBar()->currentMessage(); }

  void hover(QPoint pixel) const { QTest::mouseMove(chart_canvas(), pixel); }

  // A click, once it can no longer become a double-click, and the snapshot of its press. The
  // press comes later than a double-click would, also by the events' own clock.
  void click_chart(QPoint pixel) const {
    const int interval = QApplication::doubleClickInterval();
    hover(pixel);
    QTest::mousePress(chart_canvas(), Qt::LeftButton, {}, pixel, interval + 10);
    QTest::mouseRelease(chart_canvas(), Qt::LeftButton, {}, pixel);
    QTest::qWait(interval + 50);
    window_->wait_for_snapshot();
    settle();
  }

  // The turn of the event loop after a press, in which a new canvas takes its place and size.
  static void settle() {
    QApplication::processEvents();
    QApplication::processEvents();
  }

  void drag(QPoint from, QPoint to) const {
    QTest::mousePress(chart_canvas(), Qt::LeftButton, {}, from);
    const QPoint step = (to - from) / 4;
    for (int i = 1; i <= 4; ++i) {
      QTest::mouseMove(chart_canvas(), from + step * i);
    }
    QTest::mouseMove(chart_canvas(), to);
    QTest::mouseRelease(chart_canvas(), Qt::LeftButton, {}, to);
    window_->wait_for_snapshot();
    settle();
  }

  void show_default_point() const {
    click("btn_point");
    settle();
  }
};

// The read-out of a spot against the property library called directly at the chart's pressure.
TEST_F(ChartPointerTest, HoverReadsOutTheStateAtTheChartsPressure) {
  show_default_point();
  for (const ProcessPoint& target :
       {ProcessPoint{30, 10}, ProcessPoint{-5, 1.5}, ProcessPoint{45, 25}, ProcessPoint{12, 8}}) {
    const QPoint pixel = pixel_of(target);
    hover(pixel);
    const auto [dry_bulb, hum_ratio] = spot_at(pixel);
    ASSERT_NEAR(dry_bulb, target.first, 0.2);
    const double w = hum_ratio / 1000;
    const std::string expected =
        "Dry bulb " + fixed(dry_bulb, 1) + " °C, humidity ratio " + fixed(hum_ratio, 2) +
        " g/kg, relative humidity " +
        fixed(100 * hygrocalc::GetRelHumFromHumRatio(SI, dry_bulb, w, kSeaLevel), 1) +
        " %, wet bulb " + fixed(hygrocalc::GetTWetBulbFromHumRatio(SI, dry_bulb, w, kSeaLevel), 1) +
        " °C, dew point " +
        fixed(hygrocalc::GetTDewPointFromHumRatio(SI, dry_bulb, w, kSeaLevel), 1) +
        " °C, enthalpy " + fixed(hygrocalc::GetMoistAirEnthalpy(SI, dry_bulb, w) / 1000, 1) +
        " kJ/kg, specific volume " +
        fixed(hygrocalc::GetMoistAirVolume(SI, dry_bulb, w, kSeaLevel), 3) + " m³/kg";
    EXPECT_EQ(readout().toStdString(), expected) << target.first << " °C, " << target.second;
  }
  // What a screen reader gets from the status bar.
  QAccessibleInterface* status = QAccessible::queryAccessibleInterface(window_->statusBar());
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text(QAccessible::Name), readout());
}

// In IP the window's chart is in °F and gr/lb and the pointer reads and enters IP values, against
// the library in IP at the standard atmosphere of 0 ft.
TEST_F(ChartPointerTest, InIpTheReadOutAndTheClickAreInIpUnits) {
  window_->set_units(hygrocalc::IP);
  show_default_point();
  const double psi = hygrocalc::GetStandardAtmPressure(hygrocalc::IP, 0);
  const QPoint pixel = pixel_of({80, 70});
  hover(pixel);
  const auto [dry_bulb, grains] = spot_at(pixel);
  ASSERT_NEAR(dry_bulb, 80, 0.5);
  const double w = grains / 7000;
  EXPECT_THAT(
      readout().toStdString(),
      StartsWith("Dry bulb " + fixed(dry_bulb, 1) + " °F, humidity ratio " + fixed(grains, 1) +
                 " gr/lb, relative humidity " +
                 fixed(100 * hygrocalc::GetRelHumFromHumRatio(hygrocalc::IP, dry_bulb, w, psi), 1) +
                 " %, wet bulb " +
                 fixed(hygrocalc::GetTWetBulbFromHumRatio(hygrocalc::IP, dry_bulb, w, psi), 1) +
                 " °F"));
  find<QComboBox>("combo1")->setCurrentIndex(3);  // humidity ratio, in gr/lb
  click_chart(pixel);
  EXPECT_EQ(find<QLineEdit>("entry_T")->text().toStdString(),
            format_plain_number(round_to(dry_bulb, 1)));
  EXPECT_EQ(find<QLineEdit>("entry_selected")->text().toStdString(),
            format_plain_number(round_to(grains, 2)));
  ASSERT_EQ(view().drawn_points().size(), 1u);
  EXPECT_NEAR(view().drawn_points().front().second, round_to(grains, 2), 1e-9);
}

TEST_F(ChartPointerTest, AboveSaturationTheReadOutSaysSoAndAClickAddsNothing) {
  show_default_point();
  const std::string column_before = cell(1, 1).toStdString();
  const QPoint fog = pixel_of({15, 30});  // saturation at 15 °C holds about 10.7 g/kg
  hover(fog);
  EXPECT_THAT(readout().toStdString(), HasSubstr("above saturation"));
  EXPECT_THAT(readout().toStdString(), Not(HasSubstr("relative humidity")));
  click_chart(fog);
  EXPECT_EQ(cell(1, 1).toStdString(), column_before);
  EXPECT_THAT(message().toStdString(), HasSubstr("above saturation"));
}

TEST_F(ChartPointerTest, TheTransformFindsTheDrawnPointOnThePicture) {
  show_default_point();
  ASSERT_EQ(view().drawn_points().size(), 1u);
  const QPoint centre = pixel_of(view().drawn_points().front());
  const QImage picture = chart_canvas()->picture();
  const QColor colour = picture.pixelColor(centre * picture.devicePixelRatio());
  EXPECT_GT(colour.red(), 200) << "no red marker at the point's pixel";
  EXPECT_LT(colour.green(), 80);
  EXPECT_LT(colour.blue(), 80);
}

// A click enters the spot's state rounded in the chosen kind and runs Show Point; the table and
// the drawn point are those of typing the same texts.
TEST_F(ChartPointerTest, ClickEntersTheRoundedStateInEachKindAndShowsIt) {
  show_default_point();
  const QPoint pixel = pixel_of({28.3, 12.4});
  const auto [dry_bulb, hum_ratio] = spot_at(pixel);
  const double w = hum_ratio / 1000;
  const std::string dry_bulb_text = format_plain_number(round_to(dry_bulb, 1));
  const double typed_dry_bulb = round_to(dry_bulb, 1);
  struct Case {
    int kind;
    double value;
    int decimals;
    double (*typed_hum_ratio)(double dry_bulb, double value);  // g/kg from the typed value
  };
  const Case cases[] = {
      {0, hygrocalc::GetTWetBulbFromHumRatio(SI, dry_bulb, w, kSeaLevel), 1,
       [](double t, double v) {
         return 1000 * hygrocalc::GetHumRatioFromTWetBulb(SI, t, v, kSeaLevel);
       }},
      {1, 100 * hygrocalc::GetRelHumFromHumRatio(SI, dry_bulb, w, kSeaLevel), 1,
       [](double t, double v) {
         return 1000 * hygrocalc::GetHumRatioFromRelHum(SI, t, v / 100, kSeaLevel);
       }},
      {2, hygrocalc::GetMoistAirEnthalpy(SI, dry_bulb, w) / 1000, 1,
       [](double t, double v) {
         return 1000 * hygrocalc::GetHumRatioFromEnthalpyAndTDryBulb(SI, v * 1000, t);
       }},
      {3, hum_ratio, 2, [](double, double v) { return v; }},
      {4, hygrocalc::GetTDewPointFromHumRatio(SI, dry_bulb, w, kSeaLevel), 1,
       [](double, double v) {
         return 1000 * hygrocalc::GetHumRatioFromTDewPoint(SI, v, kSeaLevel);
       }},
  };
  for (const Case& c : cases) {
    find<QComboBox>("combo1")->setCurrentIndex(c.kind);
    click_chart(pixel);
    const std::string value_text = format_plain_number(round_to(c.value, c.decimals));
    EXPECT_EQ(find<QLineEdit>("entry_T")->text().toStdString(), dry_bulb_text) << c.kind;
    EXPECT_EQ(find<QLineEdit>("entry_selected")->text().toStdString(), value_text) << c.kind;
    EXPECT_EQ(cell(1, 1).toStdString(), format_number(typed_dry_bulb)) << c.kind;
    // The new chart under the resting pointer reads out without a move.
    EXPECT_THAT(readout().toStdString(), StartsWith("P1: Dry bulb " + fixed(dry_bulb, 1)));
    ASSERT_EQ(view().drawn_points().size(), 1u);
    const ProcessPoint drawn = view().drawn_points().front();
    EXPECT_EQ(drawn.first, typed_dry_bulb);
    EXPECT_NEAR(drawn.second, c.typed_hum_ratio(typed_dry_bulb, round_to(c.value, c.decimals)),
                1e-9)
        << c.kind;
  }
}

TEST_F(ChartPointerTest, ClicksInAProcessAddPointsAndADragMovesOne) {
  show_default_point();
  click("radio_process");
  find<QComboBox>("combo1")->setCurrentIndex(3);  // humidity ratio: the clicked w is kept
  click_chart(pixel_of({32, 14}));
  click_chart(pixel_of({14, 9}));
  ASSERT_EQ(view().drawn_points().size(), 2u);
  EXPECT_FALSE(cell(0, 2).isEmpty());
  const QString energy_before = find<QLabel>("output_energy")->text();
  EXPECT_THAT(energy_before.toStdString(), HasSubstr("Energy (total)"));

  const QPoint p2 = pixel_of(view().drawn_points()[1]);
  const QPoint target = pixel_of({20, 6});
  drag(p2, target);
  ASSERT_EQ(view().drawn_points().size(), 2u) << "the drag added or lost a point";
  const auto [dry_bulb, hum_ratio] = spot_at(target);
  EXPECT_EQ(cell(1, 2).toStdString(), format_number(round_to(dry_bulb, 1)));
  EXPECT_EQ(find<QLineEdit>("entry_selected")->text().toStdString(),
            format_plain_number(round_to(hum_ratio, 2)));
  EXPECT_NEAR(view().drawn_points()[1].second, round_to(hum_ratio, 2), 1e-9);
  EXPECT_NE(find<QLabel>("output_energy")->text(), energy_before) << "powers not recomputed";
}

TEST_F(ChartPointerTest, HoveringADrawnPointMarksItsTableColumn) {
  show_default_point();
  click("radio_process");
  find<QComboBox>("combo1")->setCurrentIndex(3);
  click_chart(pixel_of({32, 14}));
  click_chart(pixel_of({14, 9}));
  ASSERT_EQ(view().drawn_points().size(), 2u);
  hover(pixel_of(view().drawn_points()[1]) + QPoint(2, -1));
  EXPECT_EQ(window_->chart_pointer().hovered_point(), std::optional<std::size_t>(1));
  EXPECT_THAT(readout().toStdString(), StartsWith("P2: Dry bulb "));
  const QAbstractItemModel* model = find<QTableView>("tree")->model();
  const auto background = [&](int column) {
    return model->index(3, column).data(Qt::BackgroundRole);
  };
  EXPECT_TRUE(background(2).isValid());
  EXPECT_FALSE(background(1).isValid());
  hover(pixel_of({50, 5}));
  EXPECT_EQ(window_->chart_pointer().hovered_point(), std::nullopt);
  EXPECT_FALSE(background(2).isValid());
}

TEST_F(ChartPointerTest, WheelZoomsAboutTheCursorAndDoubleClickRestores) {
  show_default_point();
  const ProcessPoint anchor{20, 10};
  const QPoint pixel = pixel_of(anchor);
  const ProcessPoint under = spot_at(pixel);
  QWheelEvent wheel(pixel, chart_canvas()->mapToGlobal(pixel), {}, {0, 120}, Qt::NoButton, {},
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(chart_canvas(), &wheel);
  const ViewLimits zoomed_in = view().view_limits();
  EXPECT_NEAR(zoomed_in.dry_bulb_max - zoomed_in.dry_bulb_min, 73 / 1.25, 1e-9);
  // The spot under the cursor stays under it, and the chart is drawn for the new limits.
  EXPECT_NEAR(spot_at(pixel).first, under.first, 1e-9);
  EXPECT_NEAR(spot_at(pixel).second, under.second, 1e-9);
  const plotting::Axes& axes = *chart_canvas()->figure()->axes().front();
  EXPECT_EQ(axes.xlim(), std::make_pair(zoomed_in.dry_bulb_min, zoomed_in.dry_bulb_max));

  const std::string table_before = cell(1, 1).toStdString();
  QTest::mouseDClick(chart_canvas(), Qt::LeftButton, {}, pixel);
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  EXPECT_EQ(view().view_limits(), home_limits());
  EXPECT_EQ(cell(1, 1).toStdString(), table_before) << "a double-click added a point";
}

TEST_F(ChartPointerTest, DraggingTheEmptyChartPansIt) {
  show_default_point();
  const QPoint from = pixel_of({10, 20});
  const QPoint to = from + QPoint(80, 40);
  const ProcessPoint grabbed = spot_at(from);
  drag(from, to);
  // The spot that was grabbed lies under the release.
  EXPECT_NEAR(spot_at(to).first, grabbed.first, 1e-6);
  EXPECT_NEAR(spot_at(to).second, grabbed.second, 1e-6);
  EXPECT_EQ(cell(1, 1).toStdString(), "25.0") << "a pan added a point";
  EXPECT_EQ(chart_canvas()->picture_offset(), QPoint());
}

// A press while zoomed draws at the zoomed limits; the snapshot for the report keeps the
// window's own, byte for byte the one of a press without zoom.
TEST_F(ChartPointerTest, PressesKeepTheZoomAndTheSnapshotKeepsTheWindowsLimits) {
  show_default_point();
  const std::string unzoomed = read_file("psychro_chart.png");
  ASSERT_FALSE(unzoomed.empty());
  window_->chart_pointer().zoom_by(0.5);
  const ViewLimits zoomed_in = view().view_limits();
  std::filesystem::remove("psychro_chart.png");
  show_default_point();
  EXPECT_EQ(view().view_limits(), zoomed_in);
  const plotting::Axes& axes = *chart_canvas()->figure()->axes().front();
  EXPECT_EQ(axes.xlim(), std::make_pair(zoomed_in.dry_bulb_min, zoomed_in.dry_bulb_max));
  EXPECT_EQ(axes.ylim(), std::make_pair(zoomed_in.hum_ratio_min, zoomed_in.hum_ratio_max));
  EXPECT_TRUE(read_file("psychro_chart.png") == unzoomed) << "the snapshot follows the zoom";
}

// The whole world and the closest zoom draw; a view the chart library refuses (wholly above
// saturation, or with a family of lines that has none inside) keeps the chart shown as it was,
// and says so.
TEST_F(ChartPointerTest, AViewIsDrawnOrRefusedWhole) {
  show_default_point();
  ChartPointer& pointer = window_->chart_pointer();
  const auto shown_limits = [&] {
    const plotting::Axes& axes = *chart_canvas()->figure()->axes().front();
    return ViewLimits{axes.xlim().first, axes.xlim().second, axes.ylim().first, axes.ylim().second};
  };
  pointer.zoom_by(100);
  EXPECT_EQ(view().view_limits(), view_bounds(home_limits()).world);
  EXPECT_EQ(shown_limits(), view().view_limits());
  pointer.reset_zoom();
  pointer.zoom_by(1e-6);
  EXPECT_TRUE(message().isEmpty()) << message().toStdString();
  EXPECT_EQ(shown_limits(), view().view_limits());

  // Upper left: wholly above saturation.
  const ViewLimits before = view().view_limits();
  pointer.pan_by(-1000, 1000);
  EXPECT_THAT(message().toStdString(), StartsWith("That part of the chart cannot be drawn\n"));
  EXPECT_EQ(view().view_limits(), before);
  EXPECT_EQ(shown_limits(), before);
  for (const auto& [across, up] : {std::pair{-1, -1}, {1, -1}, {1, 1}}) {
    pointer.pan_by(across * 1000.0, up * 1000.0);
    EXPECT_EQ(shown_limits(), view().view_limits()) << across << ", " << up;
  }
}

TEST_F(ChartPointerTest, ViewMenuEntriesWorkFromTheKeyboard) {
  show_default_point();
  QMenu* view_menu = nullptr;
  for (QAction* action : window_->menuBar()->actions()) {
    if (action->text() == "&View") view_menu = action->menu();
  }
  ASSERT_NE(view_menu, nullptr);
  for (const char* entry : {"Zoom In", "Zoom Out", "Reset Zoom", "Pan Left", "Pan Right", "Pan Up",
                            "Pan Down", "Copy Read-out"}) {
    QAction* action = menu_action(entry);
    ASSERT_NE(action, nullptr);
    EXPECT_FALSE(action->shortcut().isEmpty()) << entry;
  }
  EXPECT_EQ(menu_action("Reset Zoom")->shortcut(), QKeySequence(Qt::Key_Home));
  window_->activateWindow();
  find<QTableView>("tree")->setFocus();
  QTest::keyClick(window_.get(), Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_NE(view().view_limits(), home_limits());
  QTest::keyClick(window_.get(), Qt::Key_Left, Qt::AltModifier);
  const ViewLimits panned_left = view().view_limits();
  QTest::keyClick(window_.get(), Qt::Key_Home);
  EXPECT_EQ(view().view_limits(), home_limits());
  EXPECT_LT(panned_left.dry_bulb_min, -10 + 73 * (1 - 1 / 1.25) / 2);

  hover(pixel_of({30, 10}));
  menu_action("Copy Read-out")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), readout());
}

// The limits arithmetic, against hand calculation.
TEST(ViewLimitsTest, ZoomAndPanKeepTheAnchorAndStayInBounds) {
  const ViewBounds bounds = view_bounds(home_limits());
  EXPECT_EQ(bounds.world, (ViewLimits{-46.5, 99.5, 0, 100}));
  struct Case {
    const char* name;
    ViewLimits result;
    ViewLimits expected;
  };
  const ViewLimits home = home_limits();
  const Case cases[] = {
      // Halved about (26.5, 20): the middle stays the middle.
      {"halved about the middle", zoomed(home, {26.5, 20}, 0.5, bounds), {8.25, 44.75, 10, 30}},
      // Halved about the lower left corner: that corner stays.
      {"halved about a corner", zoomed(home, {-10, 0}, 0.5, bounds), {-10, 26.5, 0, 20}},
      // Zoomed out by 4: the world's whole width and height, 146 °C by 100 g/kg.
      {"zoomed out to the world", zoomed(home, {26.5, 20}, 4, bounds), {-46.5, 99.5, 0, 100}},
      // No closer than a twentieth of the window: 3.65 °C by 2 g/kg.
      {"zoomed in to the least span",
       zoomed(home, {26.5, 20}, 1e-3, bounds),
       {24.675, 28.325, 19, 21}},
      {"panned", panned(home, 5, 2, bounds), {-5, 68, 2, 42}},
      // Stopped at the world's lower left corner.
      {"panned past the edge", panned(home, -100, -10, bounds), {-46.5, 26.5, 0, 40}},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.result.dry_bulb_min, c.expected.dry_bulb_min, 1e-9) << c.name;
    EXPECT_NEAR(c.result.dry_bulb_max, c.expected.dry_bulb_max, 1e-9) << c.name;
    EXPECT_NEAR(c.result.hum_ratio_min, c.expected.hum_ratio_min, 1e-9) << c.name;
    EXPECT_NEAR(c.result.hum_ratio_max, c.expected.hum_ratio_max, 1e-9) << c.name;
  }
}

// In IP the read-out is in °F, gr/lb, Btu/lb and ft³/lb at a pressure in psi.
TEST(SpotReadoutTest, FollowsTheUnitSystem) {
  const double psi = 14.696;
  const double w = 70.0 / 7000;
  const SpotReadout ip = read_spot(hygrocalc::IP, {77, 70}, psi);
  EXPECT_EQ(ip.status,
            "Dry bulb 77.0 °F, humidity ratio 70.0 gr/lb, relative humidity " +
                fixed(100 * hygrocalc::GetRelHumFromHumRatio(hygrocalc::IP, 77, w, psi), 1) +
                " %, wet bulb " +
                fixed(hygrocalc::GetTWetBulbFromHumRatio(hygrocalc::IP, 77, w, psi), 1) +
                " °F, dew point " +
                fixed(hygrocalc::GetTDewPointFromHumRatio(hygrocalc::IP, 77, w, psi), 1) +
                " °F, enthalpy " + fixed(hygrocalc::GetMoistAirEnthalpy(hygrocalc::IP, 77, w), 2) +
                " Btu/lb, specific volume " +
                fixed(hygrocalc::GetMoistAirVolume(hygrocalc::IP, 77, w, psi), 2) + " ft³/lb");
  EXPECT_EQ(ip.lines.size(), 7u);
  // At 110 °C the water boils at sea level: no moist air at any humidity.
  EXPECT_THAT(read_spot(SI, {110, 5}, kSeaLevel).status, HasSubstr("above saturation"));
}

}  // namespace
}  // namespace kelvora
