#pragma once
// Test support: reads written PDFs back through the Poppler command-line tools.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvora::testing {

// A fresh directory, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  std::vector<std::string> file_names() const;

 private:
  std::filesystem::path path_;
};

// One word as placed on a page, in millimetres from the top left corner.
struct PdfWord {
  std::string text;
  int page = 0;  // from 1
  double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};

std::vector<PdfWord> read_words(const std::filesystem::path& pdf);
// The words of one page grouped into lines from top to bottom, each line's words left to right.
std::vector<std::vector<PdfWord>> read_lines(const std::filesystem::path& pdf, int page = 1);
std::vector<std::string> texts_of(const std::vector<PdfWord>& words);
int page_count(const std::filesystem::path& pdf);

// A font a PDF uses, as pdffonts lists it.
struct PdfFont {
  std::string name;  // with the subset prefix, e.g. "HPDFAA+DejaVuSans,Book"
  bool embedded = false;
};
std::vector<PdfFont> read_fonts(const std::filesystem::path& pdf);
// The raster images on the pages, as pdfimages lists them.
int image_count(const std::filesystem::path& pdf);

// A page rendered to 8-bit grey levels, by default without anti-aliasing, so that every pixel of
// a text, line or fill has exactly its colour.
class GreyPage {
 public:
  GreyPage(const std::filesystem::path& pdf, double dots_per_inch, int page = 1,
           bool antialiased = false);
  int at(double x_mm, double y_mm) const;
  // The first position along the column x from y_from on (downwards) whose grey level is below
  // `darker_than`, or nothing before y_to.
  std::optional<double> first_dark_y(double x_mm, double y_from, double y_to,
                                     int darker_than = 128) const;
  struct Box {
    double left, top, right, bottom;
  };
  // The stretches along the row y from x_from to x_to whose grey level is below `darker_than`,
  // each as its first and last x.
  std::vector<std::pair<double, double>> dark_runs(double y_mm, double x_from, double x_to,
                                                   int darker_than = 128) const;
  // The bounding box of the pixels whose grey level lies within `tolerance` of `grey`.
  std::optional<Box> region_of(int grey, int tolerance = 3) const;

 private:
  double dots_per_mm_;
  int width_ = 0;
  int height_ = 0;
  std::vector<unsigned char> pixels_;
};

// Writes an opaque RGB PNG of one colour.
void write_solid_png(const std::filesystem::path& file, int width, int height, int red, int green,
                     int blue);

}  // namespace kelvora::testing
