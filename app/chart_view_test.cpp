#include "app/chart_view.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QLayout>
#include <QWidget>
#include <string>
#include <vector>

#include "app/snapshot_writer.hpp"
#include "plotting/axes.hpp"
#include "plotting/figure_view.hpp"

namespace kelvora {
namespace {

QApplication& application() {
  static int argc = 1;
  static char name[] = "chart_view_test";
  static char* argv[] = {name, nullptr};
  // Left to the end of the process: Qt tears down its own statics first.
  static auto* app = new QApplication(argc, argv);
  return *app;
}

// The ink height of the digits of DejaVu Sans (the chart's font) per pixel of font size, from
// Qt's own outline of "1", which has a flat top and foot; about 0.73.
double digit_height_per_pixel() {
  QFont font("DejaVu Sans");
  font.setPixelSize(1000);
  return QFontMetricsF(font).tightBoundingRect("1").height() / 1000.0;
}

// A chart panel of the window: the frame the view fills.
class ChartPanel {
 public:
  ChartPanel() : view_(&frame_) { frame_.show(); }

  void resize(int width, int height) {
    frame_.resize(width, height);
    QApplication::processEvents();
  }
  plotting::FigureView& view() const {
    auto* view = dynamic_cast<plotting::FigureView*>(frame_.layout()->itemAt(0)->widget());
    EXPECT_NE(view, nullptr);
    return *view;
  }
  const plotting::Figure& figure() const { return *view().figure(); }
  const plotting::Axes& axes() const { return *figure().axes().at(0); }
  ChartView& chart() { return view_; }

 private:
  QWidget frame_;
  ChartView view_;
};

const ChartPressure kSeaLevel{101325.0, 0.0};

// The sizes the chart panel takes: in the 800 × 600 window, in the 1600 × 1000 one, in the
// window's default 1450 × 1000 (portrait), and a wide one.
struct PanelSize {
  const char* name;
  int width;
  int height;
  double least_axes_share;   // of the panel's area
  bool room_for_every_text;  // title and axis labels
};
const PanelSize kPanelSizes[] = {{"800x600 window", 225, 560, 0.3, false},
                                 {"1600x1000 window", 1025, 960, 0.75, true},
                                 {"default window, portrait", 875, 960, 0.75, true},
                                 {"wide", 1400, 700, 0.75, true}};

// The same state in the window's two unit systems: 25 °C is 77 °F, and the pressure goes in
// psi in IP (101325 Pa is 14.696 psi).
struct ShownState {
  const char* name;
  hygrocalc::UnitSystem units;
  double dry_bulb;
  ChartPressure air;
};
const ShownState kShownStates[] = {{"SI", hygrocalc::UnitSystem::SI, 25.0, kSeaLevel},
                                   {"IP", hygrocalc::UnitSystem::IP, 77.0, {14.696, 0.0}}};

TEST(WindowChart, IsLaidOutForThePanelWithScreenSizedText) {
  application();
  const double digit_ratio = digit_height_per_pixel();
  for (const auto& [units_name, units, dry_bulb, air] : kShownStates) {
    ChartPanel panel;
    panel.resize(kPanelSizes[0].width, kPanelSizes[0].height);
    panel.chart().set_units(units);
    panel.chart().show_point(dry_bulb, 63.5, air);
    // Resized in turn: each size lays the chart out afresh.
    for (const PanelSize& size : kPanelSizes) {
      SCOPED_TRACE(std::string(units_name) + ", " + size.name);
      panel.resize(size.width, size.height);
      const plotting::Figure& figure = panel.figure();
      const plotting::Canvas page = figure.canvas();
      EXPECT_NEAR(figure.width_in() * figure.dpi(), size.width, 0.5);
      EXPECT_NEAR(figure.height_in() * figure.dpi(), size.height, 0.5);
      const double pixels_per_pt = figure.dpi() / 72.0;
      const auto digit_height = [&](const plotting::Text& text) {
        return text.props().fontsize * pixels_per_pt * digit_ratio;
      };

      const plotting::Axes& axes = panel.axes();
      const plotting::Bbox box = axes.box_pt(page);
      EXPECT_GE(box.width() * box.height() / (page.width_pt * page.height_pt),
                size.least_axes_share);
      const plotting::Bbox whole_page{0, 0, page.width_pt, page.height_pt};
      const plotting::Bbox decorations = axes.decorations_extent_pt(page);
      EXPECT_TRUE(whole_page.contains(decorations))
          << "ticks, axis labels and title run off the panel";
      const plotting::Text& title = axes.title();
      EXPECT_TRUE(title.visible() || !size.room_for_every_text);
      if (title.visible()) EXPECT_GE(title.props().fontsize * pixels_per_pt, 11.0);
      for (const plotting::Axis* axis : {&axes.xaxis(), &axes.yaxis()}) {
        EXPECT_TRUE(axis->label().visible() || !size.room_for_every_text);
        if (axis->label().visible()) EXPECT_GE(digit_height(axis->label()), 9.0);
      }

      for (const plotting::Axis* axis : {&axes.xaxis(), &axes.yaxis()}) {
        const std::vector<plotting::Text> ticks = axis->tick_label_texts(page);
        const plotting::Bbox* previous = nullptr;
        std::vector<plotting::Bbox> numbered;
        for (const plotting::Text& tick : ticks) {
          if (tick.text().empty()) continue;
          EXPECT_GE(digit_height(tick), 9.0) << tick.text();
          numbered.push_back(tick.extent_pt(page));
        }
        EXPECT_GE(numbered.size(), 3u) << "an axis with hardly a number";
        for (const plotting::Bbox& tick_box : numbered) {
          if (previous != nullptr) EXPECT_FALSE(tick_box.overlaps(*previous));
          previous = &tick_box;
        }
      }

      int curve_labels = 0;
      for (const auto& artist : axes.artists()) {
        const auto* text = dynamic_cast<const plotting::Text*>(artist.get());
        if (text == nullptr || !text->visible() || !text->anchor_shown(page)) continue;
        ++curve_labels;
        EXPECT_GE(digit_height(*text), 8.0) << text->text();
        EXPECT_TRUE(box.contains(text->extent_pt(page))) << text->text() << " leaves the axes";
      }
      EXPECT_GT(curve_labels, 3);
    }
  }
}

TEST(WindowChart, MapsPanelPixelsToTheChartAndRepaintsFromItsPicture) {
  application();
  ChartPanel panel;
  panel.resize(900, 800);
  panel.chart().show_point(25.0, 63.5, kSeaLevel);
  plotting::FigureView& view = panel.view();
  const QImage& picture = view.picture();
  // The red marker's pixels, found in the picture shown.
  double sum_x = 0;
  double sum_y = 0;
  int count = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QColor pixel = picture.pixelColor(x, y);
      if (pixel.red() > 230 && pixel.green() < 30 && pixel.blue() < 30) {
        sum_x += x + 0.5;
        sum_y += y + 0.5;
        ++count;
      }
    }
  }
  ASSERT_GT(count, 50);
  const double ratio = picture.devicePixelRatio();
  // Widget pixels, counted from the top, are the figure's display pixels counted from the bottom.
  const plotting::Point at =
      panel.axes().display_to_data({sum_x / count / ratio, view.height() - sum_y / count / ratio});
  EXPECT_NEAR(at.x, 25.0, 0.3);
  EXPECT_NEAR(at.y, 12.6, 0.2);  // g/kg of 25 °C at 63.5 % at sea level

  const plotting::Figure* laid_out = view.figure().get();
  const qint64 shown = view.picture().cacheKey();
  view.repaint();
  EXPECT_EQ(view.figure().get(), laid_out) << "a repaint laid the chart out again";
  EXPECT_EQ(view.picture().cacheKey(), shown) << "a repaint drew the chart again";
  panel.resize(700, 800);
  EXPECT_NE(view.figure().get(), laid_out);
}

TEST(WindowChart, LeavesTheSnapshotAtTheReportsSixByFourInches) {
  application();
  ChartPanel panel;
  for (const PanelSize& size : {kPanelSizes[0], kPanelSizes[3]}) {
    SCOPED_TRACE(size.name);
    panel.resize(size.width, size.height);
    panel.chart().show_process({{30, 10}, {20, 8}}, kSeaLevel);
    panel.view().picture();
    // The 6 × 4 in page at 300 dpi cropped to the drawing with 0.1 in around it: the size the
    // snapshot had while the window still showed that page scaled into the panel.
    EXPECT_EQ(snapshot_picture(panel.chart().take_report_chart()).size(), QSize(1588, 1137));
  }
}

}  // namespace
}  // namespace kelvora
