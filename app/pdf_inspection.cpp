/*
 * Runs Poppler's command-line tools on a PDF and turns what they print into words, lines, fonts,
 * counts and grey pixels that a test can compare. Every tool goes through run(), which hands back
 * the complete standard output or throws, so the parsers below it work only on output of commands
 * that succeeded. Positions leave this code in millimetres, converted from points for words and
 * from pixels for rendered pages. GreyPage runs its tool once, in the constructor, and its queries
 * then read the stored pixels. A scratch directory and a single-colour PNG writer supply the files
 * that tests need around this.
 */
#include "app/pdf_inspection.hpp"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace kelvora::testing {
namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;

// The quotes keep a path with spaces as one argument, since popen passes the command to a shell.
std::string quoted(const std::filesystem::path& path) {
  return "'" + path.string() + "'";
}

// Reads by byte count rather than by line, because the output may be a binary image with NUL
// bytes. The tool's own messages are discarded, so the exception names only the command.
std::string run(const std::string& command) {
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("Cannot run: " + command);
  std::string output;
  std::array<char, 4096> buffer{};
  size_t read = 0;
  while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    output.append(buffer.data(), read);
  // The exit status is known only once the pipe is closed, so partial output of a failing tool is
  // dropped here.
  if (pclose(pipe) != 0) throw std::runtime_error("Command failed: " + command);
  return output;
}

std::string unescape_xml(std::string text) {
  // The ampersand entity must stay last: "&amp;lt;" then becomes "&lt;", the text that was meant.
  // Decoded first, it would be turned on into "<".
  static const std::array<std::pair<std::string, std::string>, 5> kEntities{
      {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}}};
  for (const auto& [entity, character] : kEntities) {
    // Each replacement is one character long, so at + 1 continues just behind it and a decoded "&"
    // is not read again as the start of another entity.
    for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, entity.size(), character);
    }
  }
  return text;
}

}  // namespace

TempDir::TempDir() {
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() /
          ("kelvora-test-" + std::to_string(random()) + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The overload with an error code is used because an exception leaving a destructor would end
  // the program; a failed removal is ignored.
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::file_names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no specified order, so sorting makes the result comparable with a
  // fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<PdfWord> read_words(const std::filesystem::path& pdf) {
  // The final "-" sends the result to standard output instead of a file.
  const std::string xhtml = run("pdftotext -bbox " + quoted(pdf) + " -");
  static const std::regex kTag(
      R"re(<page |<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
  std::vector<PdfWord> words;
  int page = 0;
  for (auto it = std::sregex_iterator(xhtml.begin(), xhtml.end(), kTag);
       it != std::sregex_iterator(); ++it) {
    const std::smatch& match = *it;
    // Group 1 takes part only in the word alternative, so an unmatched group means a page tag.
    // Words get the number of the last page opened, starting from 1, and an xMin of 72 points
    // becomes 25.4 mm.
    if (!match[1].matched) {
      ++page;
      continue;
    }
    words.push_back({unescape_xml(match[5]), page, std::stod(match[1]) * kMmPerPoint,
                     std::stod(match[2]) * kMmPerPoint, std::stod(match[3]) * kMmPerPoint,
                     std::stod(match[4]) * kMmPerPoint});
  }
  return words;
}

std::vector<std::vector<PdfWord>> read_lines(const std::filesystem::path& pdf, int page) {
  std::vector<PdfWord> words = read_words(pdf);
  std::erase_if(words, [page](const PdfWord& word) { return word.page != page; });
  // Grouping needs ascending baselines, as each word is compared only with the first word of the
  // latest line. The tolerance therefore cannot drift: baselines 10.0, 10.4 and 10.8 give two
  // lines, since 10.8 is 0.8 from 10.0.
  std::stable_sort(words.begin(), words.end(),
                   [](const PdfWord& a, const PdfWord& b) { return a.y_max < b.y_max; });
  std::vector<std::vector<PdfWord>> lines;
  for (const PdfWord& word : words) {
    // Words of one line share their baseline; allow for rounding in the tool's output.
    if (lines.empty() || std::abs(lines.back().front().y_max - word.y_max) > 0.5)
      lines.emplace_back();
    lines.back().push_back(word);
  }
  // Ordering by x has to wait until grouping is done, because it changes which word is at the
  // front of a line.
  for (auto& line : lines) {
    std::sort(line.begin(), line.end(),
              [](const PdfWord& a, const PdfWord& b) { return a.x_min < b.x_min; });
  }
  return lines;
}

std::vector<std::string> texts_of(const std::vector<PdfWord>& words) {
  std::vector<std::string> texts;
  texts.reserve(words.size());
  for (const PdfWord& word : words) texts.push_back(word.text);
  return texts;
}

int page_count(const std::filesystem::path& pdf) {
  const std::string info = run("pdfinfo " + quoted(pdf));
  std::smatch match;
  if (!std::regex_search(info, match, std::regex(R"(Pages:\s+(\d+))"))) {
    throw std::runtime_error("pdfinfo gave no page count");
  }
  return std::stoi(match[1]);
}

std::vector<PdfFont> read_fonts(const std::filesystem::path& pdf) {
  std::istringstream listing(run("pdffonts " + quoted(pdf)));
  std::vector<PdfFont> fonts;
  std::string line;
  std::getline(listing, line);  // the heading
  std::getline(listing, line);  // and its rule
  while (std::getline(listing, line)) {
    // name, type (one or two words), encoding, then emb, sub, uni and the object's number and
    // generation.
    std::istringstream fields(line);
    std::vector<std::string> words{std::istream_iterator<std::string>(fields), {}};
    // The type can be more than one word, so the embedded flag is found from the end, where five
    // fields are fixed. With eight words it is at index 3; the minimum of seven keeps the index
    // clear of the name.
    if (words.size() < 7) throw std::runtime_error("Unexpected pdffonts line: " + line);
    fonts.push_back({words.front(), words[words.size() - 5] == "yes"});
  }
  return fonts;
}

int image_count(const std::filesystem::path& pdf) {
  const std::string listing = run("pdfimages -list " + quoted(pdf));
  const auto lines = std::count(listing.begin(), listing.end(), '\n');
  // Five newlines mean three images.
  return static_cast<int>(lines) - 2;  // below two heading lines
}

GreyPage::GreyPage(const std::filesystem::path& pdf, double dots_per_inch, int page,
                   bool antialiased)
    : dots_per_mm_(dots_per_inch / 25.4) {
  const std::string smoothing = antialiased ? "" : "-aa no -aaVector no ";
  // Equal first and last page numbers limit the output to one image, which goes to standard output
  // as no output name is given.
  const std::string pgm =
      run("pdftoppm -gray " + smoothing + "-r " + std::to_string(dots_per_inch) + " -f " +
          std::to_string(page) + " -l " + std::to_string(page) + " " + quoted(pdf));
  std::istringstream stream(pgm);
  std::string magic;
  int max_value = 0;
  stream >> magic >> width_ >> height_ >> max_value;
  // Exactly one whitespace byte separates the header from the pixels. Skipping whitespace with >>
  // could swallow pixels whose values happen to be whitespace codes.
  stream.get();
  // A maximum of 255 means one byte per pixel, which the size of the buffer below relies on.
  if (magic != "P5" || max_value != 255) throw std::runtime_error("Unexpected pdftoppm output");
  pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  stream.read(reinterpret_cast<char*>(pixels_.data()),
              static_cast<std::streamsize>(pixels_.size()));
}

// Truncates to the pixel containing the point: at 254 dots per inch, or 10 per mm, x = 2.37 falls
// in column 23. Points off the page read the nearest edge pixel instead of failing.
int GreyPage::at(double x_mm, double y_mm) const {
  const int column = std::clamp(static_cast<int>(x_mm * dots_per_mm_), 0, width_ - 1);
  const int row = std::clamp(static_cast<int>(y_mm * dots_per_mm_), 0, height_ - 1);
  return pixels_[static_cast<size_t>(row) * static_cast<size_t>(width_) +
                 static_cast<size_t>(column)];
}

// Samples once per pixel height, so the result is a sampling position, accurate to about a pixel,
// and equals y_from if that point is already dark.
std::optional<double> GreyPage::first_dark_y(double x_mm, double y_from, double y_to,
                                             int darker_than) const {
  const double step = 1.0 / dots_per_mm_;
  for (double y = y_from; y < y_to; y += step) {
    if (at(x_mm, y) < darker_than) return y;
  }
  return std::nullopt;
}

// A run ends at its last dark sample, not at the far edge of that pixel. At 10 pixels per mm,
// starting from 0, dark columns 3 to 5 give about 0.3 to 0.5, and a single dark pixel gives two
// equal values.
std::vector<std::pair<double, double>> GreyPage::dark_runs(double y_mm, double x_from, double x_to,
                                                           int darker_than) const {
  const double step = 1.0 / dots_per_mm_;
  std::vector<std::pair<double, double>> runs;
  bool in_run = false;
  for (double x = x_from; x < x_to; x += step) {
    const bool dark = at(x, y_mm) < darker_than;
    if (dark && !in_run) runs.emplace_back(x, x);
    if (dark) runs.back().second = x;
    in_run = dark;
  }
  return runs;
}

// Separate areas of the same grey are merged into one box, and no match gives an empty result.
// Unlike dark_runs(), it measures to the outer pixel edges: a lone pixel in column 3 at 10 per mm
// spans 0.3 to 0.4.
std::optional<GreyPage::Box> GreyPage::region_of(int grey, int tolerance) const {
  std::optional<Box> box;
  for (int row = 0; row < height_; ++row) {
    for (int column = 0; column < width_; ++column) {
      const int level = pixels_[static_cast<size_t>(row) * static_cast<size_t>(width_) +
                                static_cast<size_t>(column)];
      if (std::abs(level - grey) > tolerance) continue;
      const double left = column / dots_per_mm_;
      const double top = row / dots_per_mm_;
      const double right = (column + 1) / dots_per_mm_;
      const double bottom = (row + 1) / dots_per_mm_;
      if (!box) {
        box = Box{left, top, right, bottom};
      } else {
        box = Box{std::min(box->left, left), std::min(box->top, top), std::max(box->right, right),
                  std::max(box->bottom, bottom)};
      }
    }
  }
  return box;
}

void write_solid_png(const std::filesystem::path& file, int width, int height, int red, int green,
                     int blue) {
  // libpng's simplified API requires the structure to be zeroed before the version is set.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels;
  // Rows are packed without padding, which lets the write call below pass 0 as row stride and have
  // libpng work it out from the width. The casts keep only the low eight bits, so channels must be
  // 0 to 255.
  for (int i = 0; i < width * height; ++i) {
    pixels.insert(pixels.end(), {static_cast<png_byte>(red), static_cast<png_byte>(green),
                                 static_cast<png_byte>(blue)});
  }
  // Zero signals failure, and libpng leaves the reason in image.message.
  if (png_image_write_to_file(&image, file.string().c_str(), 0, pixels.data(), 0, nullptr) == 0) {
    throw std::runtime_error("Cannot write " + file.string() + ": " + image.message);
  }
}

}  // namespace kelvora::testing
