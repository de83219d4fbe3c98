/*
 * Shows the application's About window and supplies the image scaler that prepares its logo.
 * open_about_dialog builds the widgets from top to bottom and gets the picture from load_logo,
 * which reads the asset and passes it to scale_lanczos. The scaler works one axis at a time:
 * lanczos_taps works out which source samples feed each target sample, then a horizontal and a
 * vertical pass apply those weights. The dialog is shown without waiting for it to close, and it
 * deletes itself afterwards.
 */
#include "app/about_dialog.hpp"

#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/assets.hpp"
#include "app/product_info.hpp"

namespace kelvora {
namespace {

// The logo is scaled to this width and height alike, so the aspect ratio of the source file is not
// kept.
constexpr int kLogoSide = 100;
constexpr double kLobes = 3.0;

// Windowed sinc: 1 at zero, where the formula would be 0/0, and 0 at the other whole numbers.
// Between them it can be negative, about -0.135 at x = 1.5, which is why scaled values can leave
// the range 0 to 255.
double lanczos_kernel(double x) {
  if (x == 0.0) {
    return 1.0;
  }
  if (std::abs(x) >= kLobes) {
    return 0.0;
  }
  const double pi_x = std::numbers::pi * x;
  return kLobes * std::sin(pi_x) * std::sin(pi_x / kLobes) / (pi_x * pi_x);
}

// The source samples and normalised weights that make one target sample along one axis.
struct Taps {
  // Source index that weights[0] applies to; the other weights follow for consecutive samples.
  int first = 0;
  std::vector<double> weights;
};

// Shrinking 400 samples to 100 gives scale 4 and support 12. Target 50 has its centre at 201.5 and
// uses samples 190 to 213; target 0 has its centre at 1.5 and is cut at the edge to samples 0 to
// 13.
std::vector<Taps> lanczos_taps(int source_size, int target_size) {
  const double scale = static_cast<double>(source_size) / target_size;
  const double stretch = std::max(1.0, scale);  // widen the filter when shrinking
  const double support = kLobes * stretch;
  std::vector<Taps> all(static_cast<std::size_t>(target_size));
  for (int i = 0; i < target_size; ++i) {
    // Samples sit at the middle of their pixels, hence the half added before scaling and taken off
    // after it. Without it the picture would shift.
    const double centre = (i + 0.5) * scale - 0.5;
    const int first = std::max(0, static_cast<int>(std::ceil(centre - support)));
    const int last = std::min(source_size - 1, static_cast<int>(std::floor(centre + support)));
    Taps& taps = all[static_cast<std::size_t>(i)];
    taps.first = first;
    double sum = 0.0;
    for (int s = first; s <= last; ++s) {
      taps.weights.push_back(lanczos_kernel((s - centre) / stretch));
      sum += taps.weights.back();
    }
    // Dividing by the sum makes the weights add up to 1, so an evenly coloured area keeps its
    // value even where the edge cuts the filter short.
    for (double& weight : taps.weights) {
      weight /= sum;
    }
  }
  return all;
}

QImage load_logo() {
  const std::filesystem::path path = asset_path("logo.png");
  QImage logo;
  if (!logo.load(QString::fromStdString(path.string()))) {
    throw std::runtime_error("cannot read the image " + path.string());
  }
  return scale_lanczos(logo, QSize(kLogoSide, kLogoSide));
}

QString to_qstring(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The label starts without a parent; adding it to the dialog's layout hands it to the dialog. A
// null colour keeps the default text colour.
QLabel* text_label(const QString& text, const QFont& font, const char* colour = nullptr) {
  auto* label = new QLabel(text);
  label->setFont(font);
  label->setAlignment(Qt::AlignCenter);
  if (colour != nullptr) {
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
  }
  return label;
}

}  // namespace

QImage scale_lanczos(const QImage& source, QSize size) {
  // An empty target size must stop here, since lanczos_taps divides by it.
  if (source.isNull() || size.isEmpty()) {
    throw std::invalid_argument("cannot scale an empty image");
  }
  // Averaging premultiplied colours keeps the hidden colour of transparent pixels from bleeding
  // into visible edges. The format also fixes four bytes per pixel with alpha last, which the
  // index arithmetic below relies on.
  const QImage input = source.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  const int source_width = input.width();
  const int source_height = input.height();
  const std::vector<Taps> across = lanczos_taps(source_width, size.width());
  const std::vector<Taps> down = lanczos_taps(source_height, size.height());

  // Horizontal pass into floating point, then vertical pass into the target.
  std::vector<double> rows(static_cast<std::size_t>(size.width()) * source_height * 4);
  for (int y = 0; y < source_height; ++y) {
    const uchar* line = input.constScanLine(y);
    for (int x = 0; x < size.width(); ++x) {
      const Taps& taps = across[static_cast<std::size_t>(x)];
      // The buffer has target width but source height, with four channels per pixel. Its values
      // are neither rounded nor clamped, so the second pass gets the full result of the first.
      double* out = &rows[(static_cast<std::size_t>(y) * size.width() + x) * 4];
      for (std::size_t k = 0; k < taps.weights.size(); ++k) {
        const uchar* pixel = line + (taps.first + static_cast<int>(k)) * 4;
        for (int c = 0; c < 4; ++c) {
          out[c] += taps.weights[k] * pixel[c];
        }
      }
    }
  }
  QImage target(size, QImage::Format_RGBA8888_Premultiplied);
  for (int y = 0; y < size.height(); ++y) {
    const Taps& taps = down[static_cast<std::size_t>(y)];
    uchar* line = target.scanLine(y);
    for (int x = 0; x < size.width(); ++x) {
      double sum[4] = {0, 0, 0, 0};
      for (std::size_t k = 0; k < taps.weights.size(); ++k) {
        const std::size_t row = static_cast<std::size_t>(taps.first) + k;
        const double* in = &rows[(row * size.width() + x) * 4];
        for (int c = 0; c < 4; ++c) {
          sum[c] += taps.weights[k] * in[c];
        }
      }
      // Alpha is clamped first because it is the upper limit for the colours. With alpha 127.6 and
      // a colour sum of 130.2, both are stored as 128.
      const double alpha = std::clamp(sum[3], 0.0, 255.0);
      for (int c = 0; c < 3; ++c) {  // premultiplied colour never exceeds its alpha
        line[x * 4 + c] = static_cast<uchar>(std::lround(std::clamp(sum[c], 0.0, alpha)));
      }
      line[x * 4 + 3] = static_cast<uchar>(std::lround(alpha));
    }
  }
  return target;
}

void open_about_dialog(QWidget* parent) {
  auto* dialog = new QDialog(parent);
  // Nobody holds the pointer after this function returns, so closing the dialog has to free it.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setObjectName("about_dialog");
  dialog->setWindowTitle("About Kelvora - VArevodovavi");
  dialog->setFixedSize(450, 410);
  auto* layout = new QVBoxLayout(dialog);
  layout->setSpacing(0);
  layout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

  // load_logo throws before anything is added to the layout, so a failure costs only the picture
  // and its spacing, and the dialog still opens.
  try {
    auto* logo = new QLabel;
    logo->setObjectName("about_logo");
    logo->setPixmap(QPixmap::fromImage(load_logo()));
    logo->setAlignment(Qt::AlignCenter);
    layout->addSpacing(10);
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
  } catch (const std::exception& error) {
    std::cout << "Logo not found: " << error.what() << std::endl;
  }

  layout->addWidget(text_label("Kelvora - VArevodovavi", QFont("Helvetica", 16, QFont::Bold)));
  layout->addWidget(text_label("Version " + to_qstring(kVersion), QFont("Helvetica", 12)));
  layout->addSpacing(10);
  layout->addWidget(text_label("Developed by Merivane", QFont("Helvetica", 10, QFont::Bold)));
  layout->addWidget(text_label(to_qstring(kMakerTagline), QFont("Helvetica", 9), "grey"));

  auto* description = new QLabel(
      QStringLiteral("\nKelvora are tools for thermal-fluid engineering calculations,\n"
                     "including psychrometric charting and pipe design.\n\nContact us : ") +
      to_qstring(kMakerContactEmail));
  description->setObjectName("about_description");
  description->setAlignment(Qt::AlignCenter);
  description->setWordWrap(true);
  description->setFixedWidth(350);
  layout->addSpacing(10);
  layout->addWidget(description, 0, Qt::AlignHCenter);
  layout->addSpacing(10);
  layout->addWidget(text_label(to_qstring(kMakerRightsNotice), QFont("Helvetica", 8), "grey"));

  auto* ok = new QPushButton("OK");
  // Ten digits wide in the button's own font plus 12 pixels, so the width follows the font.
  ok->setFixedWidth(QFontMetrics(ok->font()).horizontalAdvance(QLatin1Char('0')) * 10 + 12);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  layout->addSpacing(10);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  layout->addSpacing(10);

  // Modality has to be set before show, as it has no effect on a window already visible. show
  // returns at once, so the caller continues while the dialog blocks input to the other windows.
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->show();
  dialog->activateWindow();
  ok->setFocus();
}

}  // namespace kelvora
