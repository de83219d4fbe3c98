/*
 * Checks PdfDocument mostly from the outside: the tests write a document to a temporary directory,
 * then read its words back or render it and measure the ink in millimetres. Cursor moves and
 * refused input are checked directly on the object. CountingDocument supplies a header and a
 * footer for the page tests, while single_cell_page() and save() take a drawing to a file.
 * Expected positions are worked out from the page geometry: 210 by 297 mm, 10 mm margins and a 1
 * mm inner cell margin.
 */
#include "app/pdf_document.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "app/pdf_inspection.hpp"

namespace kelvora {
namespace {

using ::testing::ElementsAre;
using testing::GreyPage;
using ::testing::HasSubstr;
using ::testing::Message;
using testing::TempDir;

constexpr double kMmPerPoint = 25.4 / 72.0;

// The header fills 10 to 20 mm and moves to the next line, so body rows start at 20 mm. The footer
// starts at 297 - 15 = 282 mm and reaches 292, below the break limit, so it also exercises the
// rule that footer cells do not break the page.
class CountingDocument : public PdfDocument {
 public:
  int headers = 0;
  int footers = 0;

 protected:
  void header() override {
    ++headers;
    set_font("Helvetica", FontStyle::Bold, 12);
    cell(0, 10, "Header " + std::to_string(headers), {.cursor_after = CursorAfter::NextLine});
  }
  void footer() override {
    ++footers;
    set_y(-15);
    set_font("Helvetica", FontStyle::Italic, 9);
    cell(0, 10, "Footer " + std::to_string(footers), {.align = Align::Center});
  }
};

// Calls output(), which ends the open page and so draws its footer. The temporary stream closes at
// the end of the statement, so the file is complete when its path is returned.
std::filesystem::path save(PdfDocument& document, const std::filesystem::path& file) {
  std::ofstream(file, std::ios::binary) << document.output();
  return file;
}

// A page with one text cell drawn by `draw` after the font was set.
std::filesystem::path single_cell_page(const TempDir& dir, double font_size,
                                       const std::function<void(PdfDocument&)>& draw) {
  // The plain base class has an empty header, so `draw` starts with the cursor at (10, 10).
  PdfDocument document;
  document.add_page();
  document.set_font("Helvetica", FontStyle::Regular, font_size);
  draw(document);
  return save(document, dir / "cell.pdf");
}

TEST(PdfDocumentCell, PlacesTextByAlignmentWithOneMillimetreInnerMargin) {
  // Helvetica advance widths of "Abc": 667 + 556 + 500 thousandths of the font size.
  const double text_width = 1.723 * 10 * kMmPerPoint;
  struct Case {
    Align align;
    double x, width;
    double expected_left;
  };
  // The text is about 6.08 mm wide. Left adds the 1 mm inner margin to x; right ends 1 mm before
  // the cell's edge, at 10 + 50 - 1 = 59, or at 200 - 1 = 199 when the width is 0; centred text
  // starts at 10 + 21.96 = 31.96.
  const Case cases[] = {
      {Align::Left, 10, 50, 11},
      {Align::Center, 10, 50, 10 + (50 - text_width) / 2},
      {Align::Right, 10, 50, 59 - text_width},
      {Align::Right, 30, 0, 199 - text_width},  // width 0 reaches the right margin at 200
      {Align::Left, 60, 0, 61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Message() << "x " << c.x << ", width " << c.width);
    TempDir dir;
    const auto pdf = single_cell_page(dir, 10, [&](PdfDocument& document) {
      // The condition matters: at x = 10 the spacer would have width 0, which stretches to the
      // right margin instead of leaving the cursor in place. Without text, border or fill the
      // spacer leaves no mark.
      if (c.x > 10) document.cell(c.x - 10, 10, "");  // moves the cursor right of the margin
      document.cell(c.width, 10, "Abc", {.border = true, .align = c.align});
    });
    const auto words = testing::read_words(pdf);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_NEAR(words[0].x_min, c.expected_left, 0.1);
    EXPECT_NEAR(words[0].x_max - words[0].x_min, text_width, 0.1);
  }
}

TEST(PdfDocumentCell, BaselineSitsAtMidHeightPlusThreeTenthsOfTheFontSize) {
  struct Case {
    double height, font_size;
  };
  // The cases vary height and font size independently, so both terms of the formula count: 5 mm
  // with 11 pt puts the baseline at 50 + 2.5 + 1.16 = 53.66 mm, 20 mm with 24 pt at 50 + 10 + 2.54
  // = 62.54 mm.
  for (const Case c : {Case{5, 11}, Case{10, 8}, Case{20, 24}}) {
    SCOPED_TRACE(c.height);
    TempDir dir;
    const auto pdf = single_cell_page(dir, c.font_size, [&](PdfDocument& document) {
      document.set_y(50);
      document.cell(40, c.height, "HH");  // no descender: the glyphs stand on the baseline
    });
    const auto ink = GreyPage(pdf, 300).region_of(0, 127);
    ASSERT_TRUE(ink);
    EXPECT_NEAR(ink->bottom, 50 + c.height / 2 + 0.3 * c.font_size * kMmPerPoint, 0.15);
  }
}

TEST(PdfDocumentCell, BorderIsAPointTwoMillimetreRectangleAroundTheCell) {
  TempDir dir;
  const auto pdf = single_cell_page(dir, 10, [](PdfDocument& document) {
    document.set_y(100);
    // A light fill against the default black draw colour lets the grey values tell the inside from
    // the border.
    document.set_fill_color({200 / 255.0, 220 / 255.0, 1});
    document.cell(45, 5, "", {.border = true, .fill = true});
  });
  const GreyPage page(pdf, 600);
  const double top = page.first_dark_y(30, 95, 110).value();
  // The search resumes half a millimetre lower, past the 0.2 mm top line, so that it meets the
  // bottom line.
  const double bottom = page.first_dark_y(30, top + 0.5, 110).value();
  // A PDF stroke is centred on its path, so half of the 0.2 mm line lies above each edge: the ink
  // begins at 99.9 and 104.9 mm.
  EXPECT_NEAR(top, 100 - 0.1, 0.05);
  EXPECT_NEAR(bottom, 105 - 0.1, 0.05);
  EXPECT_GT(page.at(30, 102.5), 200);  // filled with the light fill colour, not the draw colour
}

TEST(PdfDocumentCursor, MovesAfterCellsLineBreaksAndVerticalPositions) {
  PdfDocument document;
  document.add_page();
  document.set_font("Helvetica", FontStyle::Regular, 11);
  struct Step {
    std::function<void()> action;
    double x, y;
  };
  // The steps build on each other, so their order matters. The zero-width cell runs from 10 to
  // 200, and the line break after it takes that cell's 7 mm: 16 + 7 = 23. The last step goes past
  // the default break limit of 277 mm, but only a cell would start a new page there.
  const Step steps[] = {
      {[&] { document.cell(45, 5, "a"); }, 55, 10},
      {[&] { document.cell(20, 6, "b", {.cursor_after = CursorAfter::NextLine}); }, 10, 16},
      {[&] { document.cell(0, 7, "c"); }, 200, 16},
      {[&] { document.line_break(); }, 10, 23},
      {[&] { document.line_break(5); }, 10, 28},
      {[&] { document.set_y(180); }, 10, 180},
      {[&] { document.cell(30, 5, ""); }, 40, 180},
      {[&] { document.set_y(-15); }, 10, 282},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    steps[i].action();
    EXPECT_DOUBLE_EQ(document.x(), steps[i].x);
    EXPECT_DOUBLE_EQ(document.y(), steps[i].y);
  }
}

TEST(PdfDocumentText, WritesWindows1252CharactersOfTheCoreFonts) {
  TempDir dir;
  const auto pdf = single_cell_page(dir, 11, [](PdfDocument& document) {
    document.cell(0, 5, "Dry Bulb (°C)", {.cursor_after = CursorAfter::NextLine});
    // The euro sign and the en dash are in Windows-1252 but not in Latin-1, so this line would
    // fail with the narrower encoding.
    document.cell(0, 5, "5 € – naïve", {.cursor_after = CursorAfter::NextLine});
  });
  EXPECT_THAT(testing::texts_of(testing::read_words(pdf)),
              ElementsAre("Dry", "Bulb", "(°C)", "5", "€", "–", "naïve"));
}

TEST(PdfDocumentErrors, RefusesWhatCannotBeWrittenFaithfully) {
  struct Case {
    std::string name;
    std::function<void(PdfDocument&)> action;
    std::string message_part;
  };
  // Each case names a part of the message that must appear, so an exception raised for another
  // reason does not pass. The bytes ff and fe occur in no valid UTF-8 text.
  const Case cases[] = {
      {"arrow", [](PdfDocument& d) { d.cell(10, 5, "a → b"); }, "Windows-1252"},
      {"ideographs", [](PdfDocument& d) { d.cell(10, 5, "日本"); }, "Windows-1252"},
      {"broken UTF-8", [](PdfDocument& d) { d.cell(10, 5, "\xff\xfe"); }, "Windows-1252"},
      {"family", [](PdfDocument& d) { d.set_font("Comic", FontStyle::Bold, 9); }, "Comic"},
      {"font size", [](PdfDocument& d) { d.set_font("Helvetica", FontStyle::Bold, 0); }, "size"},
      {"colour",
       [](PdfDocument& d) {
         // set_fill_color() has no range check of its own; the refusal comes from the plotting
         // colour.
         d.set_fill_color({0, 256, 0});
       },
       "256"},
      {"grey", [](PdfDocument& d) { d.set_text_color(-1); }, "-1"},
      {"missing image", [](PdfDocument& d) { d.image("/nonexistent/logo.png", 10, 10, 20); },
       "/nonexistent/logo.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh document per case keeps whatever a failed call leaves behind out of the next one.
    PdfDocument document;
    document.add_page();
    document.set_font("Helvetica", FontStyle::Regular, 11);
    try {
      c.action(document);
      // Records the failure without throwing, so the handler below does not catch it and the
      // remaining cases still run.
      ADD_FAILURE() << "no exception";
    } catch (const std::exception& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.message_part));
    }
  }
}

TEST(PdfDocumentErrors, DrawingNeedsAPageAndTextNeedsAFont) {
  PdfDocument without_page;
  // Drawing is refused before the first add_page(), since there is no page to draw on.
  EXPECT_THROW(without_page.line(10, 10, 20, 20), std::logic_error);
  PdfDocument without_font;
  without_font.add_page();
  // The text must not be empty: a cell without text never asks for the font and would not throw.
  EXPECT_THROW(without_font.cell(10, 5, "text"), std::logic_error);
}

TEST(PdfDocumentImage, ScalesToTheWidthKeepingTheAspectRatio) {
  TempDir dir;
  testing::write_solid_png(dir / "block.png", 300, 200, 100, 100, 100);
  PdfDocument document;
  document.add_page();
  document.image(dir / "block.png", 20, 30, 90);
  // 300 by 200 pixels at 90 mm wide are 60 mm high, so the block should span 20 to 110 mm across
  // and 30 to 90 mm down.
  const auto block = GreyPage(save(document, dir / "image.pdf"), 200).region_of(100, 4);
  ASSERT_TRUE(block);
  EXPECT_NEAR(block->left, 20, 0.2);
  EXPECT_NEAR(block->top, 30, 0.2);
  EXPECT_NEAR(block->right, 110, 0.2);
  EXPECT_NEAR(block->bottom, 90, 0.2);
}

TEST(PdfDocumentPages, HeaderAndFooterFrameEveryPageAndCellsBreakAboveTheBottomMargin) {
  TempDir dir;
  CountingDocument document;
  // Moves the break limit from the default 277 mm to 297 - 15 = 282 mm, exactly where the footer
  // begins.
  document.set_auto_page_break(true, 15);
  document.add_page();
  document.set_font("Helvetica", FontStyle::Regular, 11);
  for (int row = 0; row < 60; ++row) {
    document.cell(0, 5, "Row " + std::to_string(row), {.cursor_after = CursorAfter::NextLine});
  }
  // Saving draws the second footer; the first came with the automatic break. The counts below
  // therefore hold only after this line.
  const auto pdf = save(document, dir / "pages.pdf");
  EXPECT_EQ(document.headers, 2);
  EXPECT_EQ(document.footers, 2);
  ASSERT_EQ(testing::page_count(pdf), 2);

  // The header takes 10 to 20 mm; 52 rows of 5 mm fit before 282 mm, the footer stays below it.
  const auto first_page = testing::read_lines(pdf, 1);
  EXPECT_THAT(testing::texts_of(first_page.front()), ElementsAre("Header", "1"));
  EXPECT_THAT(testing::texts_of(first_page[first_page.size() - 2]), ElementsAre("Row", "51"));
  EXPECT_THAT(testing::texts_of(first_page.back()), ElementsAre("Footer", "1"));
  EXPECT_THAT(testing::texts_of(testing::read_lines(pdf, 2)[1]), ElementsAre("Row", "52"));
}

TEST(PdfDocumentOutput, IsACompletePdfEvenWithoutAnExplicitPage) {
  TempDir dir;
  CountingDocument document;
  // With no page begun, output() adds one itself, so the header and footer run as on an explicit
  // page.
  const std::string bytes = document.output();
  // rfind with position 0 can match only at the very start, which makes this a prefix test.
  EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
  EXPECT_NE(bytes.find("%%EOF"), std::string::npos);
  std::ofstream(dir / "empty.pdf", std::ios::binary) << bytes;
  EXPECT_EQ(testing::page_count(dir / "empty.pdf"), 1);
  EXPECT_EQ(document.footers, 1);
}

}  // namespace
}  // namespace kelvora
