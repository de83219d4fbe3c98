/*
 * Turns text shaped by the program's text engine into characters and positions for devices that
 * address an embedded font by character. placed_glyphs looks up each shaped glyph in a reverse
 * character map, read from the font's own cmap table and cached per face, and falls back to the
 * glyph's outline when no character leads to it. font_file finds the file to embed and checks that
 * it is the same font the shaping uses. Positions and outlines are flipped from Qt's downward y to
 * upward y.
 */
#include "plotting/font_glyphs.hpp"

#include <QPainterPath>
#include <QRawFont>
#include <QString>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "plotting/font_files.hpp"
#include "plotting/qt_fonts.hpp"
#include "plotting/text_engine.hpp"

namespace plotting {
namespace {

constexpr double kOutlineSize = 1000.0;  // outlines are taken at this pixel size, then scaled

// The font the layout shapes a face with.
QRawFont shaping_font(FontFace face) {
  QRawFont font = QRawFont::fromFont(program_text_engine().qt_font(face, kOutlineSize));
  // outline_of divides by this size, so the raw font has to be set to exactly it.
  font.setPixelSize(kOutlineSize);
  return font;
}

// A face's font and, for each glyph its character map reaches, the lowest character mapped to it.
struct FaceCharacters {
  QRawFont font;
  std::unordered_map<quint32, char32_t> character_of_glyph;
};

// Reads the big-endian numbers of a font table, refusing to read past its end.
class TableReader {
 public:
  // Holds a reference only: the table must outlive the reader.
  explicit TableReader(const QByteArray& table) : table_(table) {}
  std::uint32_t u16(qsizetype at) const { return byte(at) << 8 | byte(at + 1); }
  std::uint32_t u32(qsizetype at) const { return u16(at) << 16 | u16(at + 2); }

 private:
  std::uint32_t byte(qsizetype at) const {
    if (at < 0 || at >= table_.size()) throw FontError("The font's character map is cut short");
    return static_cast<unsigned char>(table_[at]);
  }
  const QByteArray& table_;
};

// The Windows Unicode (3, 1) subtable in format 4: the one map from the Basic Multilingual Plane
// to glyphs that PDF writers embedding the file go by. Qt's own lookup maps some characters the
// file does not (tabs to the space), so the map is read from the file's table itself.
std::unordered_map<quint32, char32_t> read_character_map(const QByteArray& cmap) {
  const TableReader table(cmap);
  // The header is a version and a count, two bytes each; from byte 4 follow eight-byte records of
  // platform, encoding and a 32-bit offset to the subtable.
  const std::uint32_t subtables = table.u16(2);
  for (std::uint32_t i = 0; i < subtables; ++i) {
    const qsizetype record = 4 + 8 * static_cast<qsizetype>(i);
    const qsizetype at = table.u32(record + 4);
    if (table.u16(record) != 3 || table.u16(record + 2) != 1 || table.u16(at) != 4) continue;
    const qsizetype segments = table.u16(at + 6) / 2;
    const qsizetype ends = at + 14;
    // Two padding bytes separate the end codes from the start codes.
    const qsizetype starts = ends + 2 * segments + 2;
    const qsizetype deltas = starts + 2 * segments;
    const qsizetype range_offsets = deltas + 2 * segments;
    std::unordered_map<quint32, char32_t> characters;
    for (qsizetype s = 0; s < segments; ++s) {
      const std::uint32_t start = table.u16(starts + 2 * s);
      const std::uint32_t end = table.u16(ends + 2 * s);
      const std::uint32_t delta = table.u16(deltas + 2 * s);
      const qsizetype range_offset_at = range_offsets + 2 * s;
      const std::uint32_t range_offset = table.u16(range_offset_at);
      // 0xFFFF is left out, as format 4 uses it to close the segment list. The 32-bit counter
      // cannot wrap at the end of the range.
      for (std::uint32_t code = start; code <= end && code < 0xFFFF; ++code) {
        std::uint32_t glyph = code;
        if (range_offset != 0) {
          // The offset counts bytes from where it is stored itself, with two bytes per code: the
          // third code of a segment reads 4 bytes beyond the first.
          glyph = table.u16(range_offset_at + range_offset + 2 * (code - start));
          // A zero here means no glyph; adding the delta would turn it into a wrong one.
          if (glyph == 0) continue;
        }
        // The sum is taken modulo 65536, which lets deltas be negative: code 65 with delta 65507
        // (-29) gives glyph 36.
        glyph = (glyph + delta) & 0xFFFF;
        if (glyph == 0) continue;
        const auto [entry, added] = characters.try_emplace(glyph, code);
        // Keeps the result independent of segment order: if 0x20 and 0xA0 share a glyph, 0x20
        // stays.
        if (!added && code < entry->second) entry->second = code;
      }
    }
    return characters;
  }
  throw FontError("The font has no Unicode character map for the Basic Multilingual Plane");
}

FaceCharacters map_characters(FontFace face) {
  QRawFont font = shaping_font(face);
  return {font, read_character_map(font.fontTable("cmap"))};
}

// Built once per face, then kept; safe to call from any thread.
const FaceCharacters& face_characters(FontFace face) {
  static std::mutex mutex;
  static auto* cache = new std::map<FontFace, FaceCharacters>;
  const std::lock_guard lock(mutex);
  auto found = cache->find(face);
  // The map is built before anything is inserted, so a FontError leaves no entry and the next call
  // tries again.
  if (found == cache->end()) found = cache->emplace(face, map_characters(face)).first;
  // The reference stays valid after unlocking: map nodes do not move, and entries are not erased
  // or changed.
  return found->second;
}

Path outline_of(const QRawFont& font, quint32 glyph) {
  const QPainterPath shape = font.pathForGlyph(glyph);
  const auto point = [&](int i) {
    const QPainterPath::Element& element = shape.elementAt(i);
    return Point{element.x / kOutlineSize, -element.y / kOutlineSize};
  };
  Path outline;
  for (int i = 0; i < shape.elementCount(); ++i) {
    switch (shape.elementAt(i).type) {
      case QPainterPath::MoveToElement:
        outline.move_to(point(i));
        break;
      case QPainterPath::LineToElement:
        outline.line_to(point(i));
        break;
      case QPainterPath::CurveToElement:
        // A curve takes three elements: the first control point here, then the second control
        // point and the end point as data elements, which the step below skips.
        outline.cubic_to(point(i), point(i + 1), point(i + 2));
        i += 2;
        break;
      case QPainterPath::CurveToDataElement:
        break;
    }
  }
  return outline;
}

}  // namespace

std::filesystem::path font_file(FontFace face) {
  const FontChoice& fonts = program_text_engine().fonts();
  const FontStyleFile& style = fonts.faces.at(static_cast<std::size_t>(face));
  const std::filesystem::path path = find_font_file(fonts.directory, style.file);
  if (path.empty()) {
    throw FontError("Cannot find the font file " + std::string(style.file) +
                    ": install the DejaVu fonts (fonts-dejavu-core)");
  }
  const QRawFont found(QString::fromStdString(path.string()), kOutlineSize);
  // The head table carries the font's checksum and modification time, so another release of the
  // same family under the same file name is told apart too.
  if (!found.isValid() || found.fontTable("head") != shaping_font(face).fontTable("head")) {
    throw FontError("The font file " + path.string() +
                    " is not the font the text is laid out with (DejaVu Sans " +
                    std::string(style.style) + ")");
  }
  return path;
}

std::vector<PlacedGlyph> placed_glyphs(std::string_view text, FontFace face) {
  const ShapedText& shaped = program_text_engine().shaped(text, face);
  const FaceCharacters& characters = face_characters(face);
  std::vector<PlacedGlyph> placed;
  placed.reserve(static_cast<std::size_t>(shaped.glyphs.size()));
  for (qsizetype i = 0; i < shaped.glyphs.size(); ++i) {
    const quint32 glyph = shaped.glyphs[i];
    const QPointF& at = shaped.positions[i];
    PlacedGlyph& next = placed.emplace_back(PlacedGlyph{0, {at.x(), -at.y()}, {}});
    const auto found = characters.character_of_glyph.find(glyph);
    // Without a match the character stays 0, which tells the caller to fill the outline instead.
    if (found != characters.character_of_glyph.end()) {
      next.character = found->second;
    } else {
      next.outline = outline_of(characters.font, glyph);
    }
  }
  return placed;
}

}  // namespace plotting
