#pragma once
// The window's two columns side by side: the entries and tables, which scroll, and the chart.

#include <QSplitter>

class QScrollArea;

namespace kelvora {

// Until the user drags the divider, the left column is as wide as its contents, but never wider
// than `kLeftShareAtMost` of the window, so that a small window leaves the chart a usable panel
// and the entries and tables scroll instead. Once dragged, the left column keeps the width the
// user gave it and the chart takes what the window gains or loses.
class WindowColumns : public QSplitter {
 public:
  static constexpr double kLeftShareAtMost = 0.45;

  // Takes ownership of both columns.
  WindowColumns(QScrollArea* left, QWidget* right);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  int fitted_left_width() const;

  QScrollArea* left_;
  bool dragged_ = false;
};

}  // namespace kelvora
