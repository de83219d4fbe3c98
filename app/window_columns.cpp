/*
 * Shares a splitter's width between two panes: each resize gives the left one what its contents
 * ask for, up to a fixed share of the whole, until a drag of the handle ends the fitting.
 */
#include "app/window_columns.hpp"

#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace kelvora {

WindowColumns::WindowColumns(QScrollArea* left, QWidget* right)
    : QSplitter(Qt::Horizontal), left_(left) {
  addWidget(left);
  addWidget(right);
  setChildrenCollapsible(false);
  setStretchFactor(0, 0);
  setStretchFactor(1, 1);
  // setSizes() does not emit this signal, so the fitting in resizeEvent() never counts as a drag.
  connect(this, &QSplitter::splitterMoved, this, [this] { dragged_ = true; });
}

void WindowColumns::resizeEvent(QResizeEvent* event) {
  QSplitter::resizeEvent(event);
  if (dragged_) return;
  const int left = fitted_left_width();
  setSizes({left, std::max(0, width() - handleWidth() - left)});
}

// The contents' width, plus the vertical scroll bar when the contents are taller than the column.
int WindowColumns::fitted_left_width() const {
  const QSize contents = left_->widget()->sizeHint().expandedTo(left_->widget()->minimumSizeHint());
  const int frame = 2 * left_->frameWidth();
  int wanted = contents.width() + frame;
  if (contents.height() + frame > height())
    wanted += left_->verticalScrollBar()->sizeHint().width();
  // In a window 1000 px wide the cap is 450 px, so contents wanting 520 px get 450.
  return std::min(wanted, static_cast<int>(kLeftShareAtMost * width()));
}

}  // namespace kelvora
