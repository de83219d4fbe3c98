#pragma once
// The About dialog and the image scaling it uses for the logo.

#include <QImage>
#include <QSize>

class QWidget;

namespace kelvora {

// Opens a new modal About dialog over `parent`; it deletes itself when closed.
void open_about_dialog(QWidget* parent);

// `source` resampled to `size` with a Lanczos filter (three lobes), alpha kept.
QImage scale_lanczos(const QImage& source, QSize size);

}  // namespace kelvora
