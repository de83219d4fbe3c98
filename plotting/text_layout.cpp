// The layout of texts: lines, math runs and scripts, measured by the engine.
#include <array>
#include <cctype>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "plotting/text_engine.hpp"

namespace plotting {
namespace {

constexpr double kLineSpacing = 1.2;  // baseline distance in font sizes
// Applied once per nesting level: 10 points give a script of 7 and a script within it of 4.9.
constexpr double kScriptScale = 0.7;
constexpr double kSubscriptShift = -0.25;  // in font sizes of the surrounding text
constexpr double kSuperscriptShift = 0.38;

FontFace with_weight(bool italic, FontWeight weight) {
  if (weight == FontWeight::Bold) return italic ? FontFace::BoldItalic : FontFace::Bold;
  return italic ? FontFace::Italic : FontFace::Regular;
}

// Builds the runs of one line, merging neighbouring characters of the same look.
class LineBuilder {
 public:
  LineBuilder(const TextEngine& engine, double size, FontWeight weight)
      : engine_(engine), size_(size), weight_(weight) {}

  // Text joins the last run only if face, size and shift match exactly; characters of one script
  // get the same computed values, so they do. Merging lets a word be measured and shaped as a
  // whole, kerning included.
  void add(std::string_view chars, FontFace face, double size, double shift) {
    if (chars.empty()) return;
    if (!runs_.empty() && runs_.back().face == face && runs_.back().size == size &&
        runs_.back().offset.y == shift) {
      runs_.back().text += chars;
    } else {
      // The previous run has stopped growing, so its width can be taken now; this must precede the
      // push, as pen_ becomes the new run's x. Scripts therefore follow one another: in "x_1^2"
      // the 2 stands to the right of the 1.
      flush_advance();
      runs_.push_back(GlyphRun{std::string(chars), face, size, {pen_, shift}, 0.0});
    }
  }

  void add_plain(std::string_view text) { add(text, with_weight(false, weight_), size_, 0.0); }

  // Math text: letters italic, everything else upright; "_" and "^" start scripts.
  void add_math(std::string_view math, double size, double shift) {
    std::size_t i = 0;
    while (i < math.size()) {
      const char c = math[i];
      // A "_" or "^" at the very end has no body and is drawn as an ordinary character.
      if ((c == '_' || c == '^') && i + 1 < math.size()) {
        const auto [script, next] = script_body(math, i + 1);
        // The shift adds up over the levels, each in its surrounding size. For "x^{a_b}" at 10
        // points, a gets 7 points at 3.8, and b gets 4.9 points at 3.8 - 0.25 * 7 = 2.05.
        const double script_shift = shift + (c == '_' ? kSubscriptShift : kSuperscriptShift) * size;
        add_math(script, size * kScriptScale, script_shift);
        i = next;
        continue;
      }
      // Braces reaching this point only group and are not drawn; an escaped brace goes through the
      // command branch and is.
      if (c == '{' || c == '}') {
        ++i;
        continue;
      }
      if (c == '\\' && i + 1 < math.size()) {
        const auto [symbol, next] = command(math, i + 1);
        add(symbol, with_weight(false, weight_), size, shift);
        i = next;
        continue;
      }
      // Steps by whole characters so that a multi-byte one is never split between runs; being no
      // ASCII letter, it stays upright.
      const std::size_t length = utf8_length(c);
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      add(math.substr(i, length), with_weight(letter, weight_), size, shift);
      i += length;
    }
  }

  // Measures the last run, which nothing after it has flushed, and returns the line's width. A
  // second call adds nothing.
  double finish() {
    flush_advance();
    return pen_;
  }
  std::vector<GlyphRun>& runs() { return runs_; }

 private:
  static std::size_t utf8_length(char lead) {
    const auto byte = static_cast<unsigned char>(lead);
    if (byte >= 0xF0) return 4;
    if (byte >= 0xE0) return 3;
    if (byte >= 0xC0) return 2;
    return 1;
  }

  // The body of a script: a braced group or one character.
  static std::pair<std::string_view, std::size_t> script_body(std::string_view math,
                                                              std::size_t start) {
    // Without braces just one character is the body, so "x_10" lowers the 1 and leaves the 0 on
    // the baseline.
    if (math[start] != '{') {
      const std::size_t length = utf8_length(math[start]);
      return {math.substr(start, length), start + length};
    }
    // Counting depth finds the matching brace: "{a_{b}}" yields "a_{b}", which add_math then takes
    // apart in turn. An unclosed group runs to the end of the text.
    int depth = 0;
    for (std::size_t i = start; i < math.size(); ++i) {
      if (math[i] == '{') ++depth;
      if (math[i] == '}' && --depth == 0) return {math.substr(start + 1, i - start - 1), i + 1};
    }
    return {math.substr(start + 1), math.size()};
  }

  // A backslash command: a few symbols by name, otherwise the escaped character itself.
  static std::pair<std::string, std::size_t> command(std::string_view math, std::size_t start) {
    static const std::map<std::string_view, std::string> kSymbols{
        {"alpha", "α"},  {"beta", "β"},   {"gamma", "γ"},  {"delta", "δ"}, {"Delta", "Δ"},
        {"phi", "φ"},    {"varphi", "φ"}, {"rho", "ρ"},    {"mu", "μ"},    {"theta", "θ"},
        {"eta", "η"},    {"omega", "ω"},  {"pi", "π"},     {"sigma", "σ"}, {"cdot", "·"},
        {"times", "×"},  {"circ", "°"},   {"degree", "°"}, {"pm", "±"},    {"%", "%"},
        {",", "\u2009"}, {" ", " "},      {"$", "$"}};
    std::size_t end = start;
    while (end < math.size() && std::isalpha(static_cast<unsigned char>(math[end]))) ++end;
    // A name is a run of letters or, failing that, a single sign such as "%". The longest run
    // counts, so "\alphax" is looked up as "alphax", not found, and drawn as those letters.
    if (end == start) end = start + 1;
    const std::string_view name = math.substr(start, end - start);
    const auto found = kSymbols.find(name);
    return {found != kSymbols.end() ? found->second : std::string(name), end};
  }

  // Only the last run can be unmeasured, since add calls this before each push. The count check
  // keeps a run's advance from being added to pen_ twice.
  void flush_advance() {
    if (runs_.empty() || measured_ == runs_.size()) return;
    GlyphRun& last = runs_.back();
    last.advance = engine_.advance(last.text, last.face, last.size);
    pen_ += last.advance;
    measured_ = runs_.size();
  }

  const TextEngine& engine_;
  double size_;
  FontWeight weight_;
  std::vector<GlyphRun> runs_;
  // The number of runs whose advance is already in pen_.
  std::size_t measured_ = 0;
  // The x at which the next run starts; it lags behind while the last run is still open.
  double pen_ = 0.0;
};

// Splits at unescaped "$" signs; an odd count means no math at all.
std::vector<std::pair<std::string, bool>> math_segments(std::string_view line) {
  // Segments alternate between plain and math, starting plain, so "$x$" gives an empty plain one,
  // "x" as math and another empty plain one. LineBuilder::add skips the empty ones.
  std::vector<std::pair<std::string, bool>> segments{{"", false}};
  std::size_t dollars = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '$' && (i == 0 || line[i - 1] != '\\')) ++dollars;
  }
  const bool has_math = dollars > 0 && dollars % 2 == 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // In plain text the backslash is dropped here. In math it is kept, because
    // LineBuilder::command needs it to yield the sign.
    const bool escaped_dollar = line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '$';
    if (escaped_dollar && !segments.back().second) {
      segments.back().first += '$';
      ++i;
    } else if (has_math && line[i] == '$' && (i == 0 || line[i - 1] != '\\')) {
      segments.emplace_back("", !segments.back().second);
    } else {
      segments.back().first += line[i];
    }
  }
  return segments;
}

// One line before alignment: run offsets count from its own left end and baseline, and ascent and
// descent are both distances from that baseline.
struct LaidLine {
  std::vector<GlyphRun> runs;
  double width = 0.0;
  double ascent = 0.0;
  double descent = 0.0;
};

LaidLine lay_line(const TextEngine& engine, std::string_view line, double size, FontWeight weight) {
  LineBuilder builder(engine, size, weight);
  for (const auto& [segment, math] : math_segments(line)) {
    if (math) {
      builder.add_math(segment, size, 0.0);
    } else {
      builder.add_plain(segment);
    }
  }
  LaidLine laid;
  // The width must be taken before the runs are moved out, as finish still writes the last run's
  // advance.
  laid.width = builder.finish();
  laid.runs = std::move(builder.runs());
  // Starting from the upright face gives an empty line its normal height.
  const LineMetrics base = engine.line_metrics(with_weight(false, weight));
  laid.ascent = base.ascent * size;
  laid.descent = base.descent * size;
  for (const GlyphRun& run : laid.runs) {
    const LineMetrics metrics = engine.line_metrics(run.face);
    // Raised or lowered runs can extend the line. With an ascent of 0.8 per point, a 7-point
    // superscript at 3.8 reaches 9.4, above the 8 of 10-point text.
    laid.ascent = std::max(laid.ascent, run.offset.y + metrics.ascent * run.size);
    laid.descent = std::max(laid.descent, -run.offset.y + metrics.descent * run.size);
  }
  return laid;
}

// For a line of 60 in a block of 100 the shift is 0, 20 or 40.
double line_shift(HAlign ha, double line_width, double block_width) {
  switch (ha) {
    case HAlign::Left:
      return 0.0;
    case HAlign::Center:
      return (block_width - line_width) / 2;
    case HAlign::Right:
      return block_width - line_width;
  }
  return 0.0;
}

}  // namespace

TextLayout TextEngine::layout(std::string_view text, double size, FontWeight weight,
                              HAlign ha) const {
  std::vector<LaidLine> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    // On the last line end is npos and the length is huge; substr cuts it at the end of the text.
    // An empty text thus still gives one line, and a trailing line feed adds an empty one.
    lines.push_back(lay_line(*this, text.substr(start, end - start), size, weight));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // Alignment needs the widest line, so all lines are laid before any is shifted.
  double block_width = 0.0;
  for (const LaidLine& line : lines) block_width = std::max(block_width, line.width);

  TextLayout layout;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The frame has y up, so later lines go negative: at 10 points the third line sits at -24.
    // Tall scripts do not widen the spacing.
    const double baseline = -static_cast<double>(i) * kLineSpacing * size;
    // x 0 is the left edge of the block: centred lines of 60 and 100 start at 20 and 0.
    const double shift = line_shift(ha, lines[i].width, block_width);
    for (GlyphRun& run : lines[i].runs) {
      run.offset.x += shift;
      run.offset.y += baseline;
      layout.runs.push_back(std::move(run));
    }
    layout.box.include(Point{shift, baseline - lines[i].descent});
    layout.box.include(Point{shift + lines[i].width, baseline + lines[i].ascent});
  }
  layout.box.include(Point{0.0, 0.0});
  layout.box.include(Point{block_width, 0.0});
  return layout;
}

}  // namespace plotting
