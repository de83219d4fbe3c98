/*
 * Puts a FigureView into a parent widget's layout and checks that it fills the parent and that its
 * picture follows each new size. Events are processed after showing and after resizing, so that
 * the layout has run before sizes and pixels are read.
 */
#include "plotting/figure_view.hpp"

#include <QApplication>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace plotting {
namespace {

QApplication& application() {
  // QApplication keeps references to argc and argv, so both must live as long as it does.
  static int argc = 1;
  static char name[] = "figure_view_test";
  static char* argv[] = {name, nullptr};
  // Left to the end of the process: Qt tears down its own statics first.
  static auto* app = new QApplication(argc, argv);
  return *app;
}

std::shared_ptr<Figure> red_figure() {
  auto figure = std::make_shared<Figure>(4.0, 3.0, 100.0);
  Axes& axes = figure->add_axes({0, 0, 1, 1});
  axes.background().set(Json{{"facecolor", "red"}});
  return figure;
}

TEST(FigureView, FillsItsParentAndRedrawsAtItsSize) {
  application();
  const auto figure = red_figure();
  QWidget parent;
  auto* layout = new QVBoxLayout(&parent);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* view = new FigureView(figure);
  layout->addWidget(view);
  parent.resize(500, 300);
  parent.show();
  QApplication::processEvents();
  EXPECT_EQ(view->size(), QSize(500, 300));
  // The hint comes from the figure, not the parent: 4.0 × 100 by 3.0 × 100.
  EXPECT_EQ(view->sizeHint(), QSize(400, 300));

  const QImage& first = view->picture();
  // The picture is measured in device pixels: a ratio of 2 gives 1000 by 600.
  EXPECT_EQ(first.size(), QSize(500, 300) * view->devicePixelRatioF());
  EXPECT_EQ(first.pixelColor(first.width() - 2, first.height() / 2), QColor(255, 0, 0));

  parent.resize(260, 200);
  QApplication::processEvents();
  const QImage& second = view->picture();
  EXPECT_EQ(second.size(), QSize(260, 200) * view->devicePixelRatioF());
  EXPECT_EQ(second.pixelColor(second.width() - 2, second.height() - 2), QColor(255, 0, 0));
  // The figure keeps its own size for files written from it.
  EXPECT_EQ(figure->width_in(), 4.0);
}

}  // namespace
}  // namespace plotting
