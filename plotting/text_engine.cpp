#include "plotting/text_engine.hpp"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QRawFont>
#include <QString>
#include <QTextLayout>

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "plotting/qt_fonts.hpp"

namespace plotting {
namespace {

constexpr double kReferenceSize = 1000.0;  // metrics are measured at this size, then scaled

// A 72-dpi surface, on which a point is a pixel.
QImage point_surface() {
  QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(2835);
  image.setDotsPerMeterY(2835);
  return image;
}

std::size_t index_of(FontFace face) {
  return static_cast<std::size_t>(face);
}

QString to_qstring(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void require_gui_application() {
  if (QCoreApplication::instance() == nullptr) {
    throw FontError(
        "Text needs a QGuiApplication: call plotting::start_text_support() at the program's "
        "start, or make the program's own application before drawing");
  }
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
    throw FontError("Text needs a QGuiApplication, but the program made a QCoreApplication");
  }
}

}  // namespace

struct TextEngine::State {
  FontChoice fonts;
  QString family;
  QImage surface = point_surface();  // only read: its resolution
  std::array<LineMetrics, 4> line_metrics;
  // Qt's font objects are not to be shared between threads: every use of them is under the lock,
  // and what leaves it is plain data.
  std::mutex mutex;
  std::map<std::pair<FontFace, std::string>, ShapedText, std::less<>> shaped;
};

TextEngine::TextEngine(const FontChoice& fonts) : state_(std::make_unique<State>()) {
  state_->fonts = fonts;
  state_->family = to_qstring(fonts.family);
  const std::string missing = missing_font_files(fonts.family, fonts.directory, fonts.faces);
  if (!missing.empty()) {
    throw FontError("Cannot find the fonts " + missing + ": install the " +
                    std::string(fonts.family) + " fonts" +
                    (fonts.family == kDejaVuSans.family ? " (fonts-dejavu-core)" : ""));
  }
  for (const FontFace face :
       {FontFace::Regular, FontFace::Italic, FontFace::Bold, FontFace::BoldItalic}) {
    // The extent of "lp" gives a line box that hugs ordinary text better than the font's ascent.
    const QFontMetricsF metrics(qt_font(face, kReferenceSize), &state_->surface);
    const QRectF box = metrics.tightBoundingRect(QStringLiteral("lp"));
    state_->line_metrics[index_of(face)] = {-box.top() / kReferenceSize,
                                            box.bottom() / kReferenceSize};
  }
}

TextEngine::~TextEngine() = default;

const FontChoice& TextEngine::fonts() const {
  return state_->fonts;
}

LineMetrics TextEngine::line_metrics(FontFace face) const {
  return state_->line_metrics[index_of(face)];
}

double TextEngine::advance(std::string_view text, FontFace face, double size) const {
  return shaped(text, face).advance * size;
}

QFont TextEngine::qt_font(FontFace face, double point_size) const {
  QFont font(state_->family);
  font.setBold(face == FontFace::Bold || face == FontFace::BoldItalic);
  font.setItalic(face == FontFace::Italic || face == FontFace::BoldItalic);
  font.setPointSizeF(point_size);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(true);
  font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

const ShapedText& TextEngine::shaped(std::string_view text, FontFace face) const {
  const std::lock_guard lock(state_->mutex);
  auto [entry, added] = state_->shaped.try_emplace({face, std::string(text)});
  ShapedText& shaped = entry->second;
  if (!added) return shaped;
  const QString qtext = to_qstring(text);
  const QFont font = qt_font(face, kReferenceSize);
  QTextLayout layout(qtext, font, &state_->surface);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  shaped.advance = QFontMetricsF(font, &state_->surface).horizontalAdvance(qtext) / kReferenceSize;
  const double baseline = line.isValid() ? line.ascent() : 0.0;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    shaped.glyphs.append(run.glyphIndexes());
    for (const QPointF& position : run.positions()) {
      shaped.positions.append(
          QPointF(position.x() / kReferenceSize, (position.y() - baseline) / kReferenceSize));
    }
  }
  return shaped;
}

QRawFont TextEngine::raw_font(FontFace face) const {
  // Resolved for the 72-dpi surface, as the layout's fonts are: the same face and glyphs.
  return QRawFont::fromFont(QFont(qt_font(face, kReferenceSize), &state_->surface));
}

const TextEngine& program_text_engine() {
  static const TextEngine* engine = [] {
    require_gui_application();
    // Never destroyed: the program's own application object may be gone before static
    // destructors run.
    return new TextEngine();
  }();
  return *engine;
}

const TextEngine& start_text_support() {
  if (QCoreApplication::instance() == nullptr) {
    // Qt's offscreen platform unless the environment names another: no display needed.
    static int argc = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? 3 : 1;
    static char name[] = "kelvora";
    static char platform_option[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platform_option, platform, nullptr};
    new QGuiApplication(argc, argv);  // kept to the end: the toolkit's statics need it
  }
  return program_text_engine();
}

}  // namespace plotting
