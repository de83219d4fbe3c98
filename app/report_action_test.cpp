/*
 * Drives the window's PDF report from end to end: each test sets entries and presses buttons
 * through the window fixture, saves a report into the test's directory and reads the finished PDF
 * back as text lines, word positions, image counts or grey pixels. Powers and the chart picture
 * are compared with what the window itself shows or has written, so the report cannot drift from
 * the window unnoticed. Most tests hand the destination over directly; the one on the save dialog
 * has to queue its answer before the report is asked for.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <cmath>
#include <functional>
#include <regex>

#include "app/main_window.hpp"
#include "app/pdf_inspection.hpp"
#include "app/window_test_fixture.hpp"

namespace kelvora {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Joins the words of each line with single blanks, so that an expectation can name a whole printed
// line whatever the gaps between its words on the page.
std::vector<std::string> page_lines(const std::filesystem::path& pdf, int page = 1) {
  std::vector<std::string> lines;
  for (const auto& line : testing::read_lines(pdf, page)) {
    std::string text;
    for (const auto& word : line) text += (text.empty() ? "" : " ") + word.text;
    lines.push_back(text);
  }
  return lines;
}

// Adds a way through the save dialog, which blocks inside generate_pdf until something answers it.
class ReportActionTest : public WindowTest {
 protected:
  // Runs `answer` on the save dialog once it is open, then asks for the report through it.
  void generate_through_dialog(const std::function<void(QFileDialog&)>& answer) {
    // The dialog runs its own event loop, so the answer must be queued first; the timer fires once
    // that loop runs. Capturing by reference is enough because `answer` outlives the call below.
    QTimer::singleShot(0, [&answer] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        // Leaves the lambda at the first visible dialog, so the failure below is reached only when
        // none was found.
        if (dialog != nullptr && dialog->isVisible()) return answer(*dialog);
      }
      ADD_FAILURE() << "no save dialog is open";
    });
    window_->generate_pdf();
  }
};

TEST_F(ReportActionTest, PointReportHoldsTheShownPoint) {
  click("btn_point");
  ASSERT_TRUE(save_pdf_action()->isEnabled());
  window_->generate_pdf(dir_ / "point.pdf");
  const auto lines = page_lines(dir_ / "point.pdf");
  EXPECT_THAT(lines, ::testing::Contains("P1"));
  EXPECT_THAT(lines, ::testing::Contains("Pressure (Kpa) 101.325"));
  EXPECT_THAT(lines, ::testing::Contains("Dry Bulb (°C) 25.0"));
  EXPECT_THAT(lines, ::testing::Contains("Altitude 0 m, pressure 101.325 kPa"));
  // The negation covers each line of the page, so a flow line with any number fails the test.
  EXPECT_THAT(lines, ::testing::Not(::testing::Contains(HasSubstr("Flow Rate"))));

  // The flow is not printed for a point, so an unfinished flow entry does not stop the report.
  set_entry("entry_flow", ".");
  // A second file name, so that the page count cannot come from the first report.
  window_->generate_pdf(dir_ / "point_again.pdf");
  EXPECT_EQ(testing::page_count(dir_ / "point_again.pdf"), 1);
}

TEST_F(ReportActionTest, ProcessReportShowsThePowersOfTheEnergyLabelAndTheFlowTheyAreFor) {
  click("radio_process");
  set_entry("entry_flow", "1500");
  click("btn_process");
  // Changed between the two presses, so that P1 keeps 0 m and P2 gets 1000 m.
  set_entry("entry_alt", "1000");
  set_entry("entry_T", "35");
  click("btn_process");
  struct Case {
    QString flow_entry;
    std::string flow_line;
    std::string note;  // the line after the powers; the step table's heading when there is none
  };
  const std::string steps = "Step Total (kW) Sensible (kW) Latent (kW) SHR";
  // The powers follow every flow that reads as a number; a lone "." leaves the last ones.
  const Case cases[] = {
      {"1500", "Flow Rate : 1500.0 m3/h", steps},
      {"3000", "Flow Rate : 3000.0 m3/h", steps},
      {".", "Flow Rate : 3000.0 m3/h",
       "The powers are for 3000.0 m3/h; the flow entry now reads \".\"."},
      {"", "Flow Rate : 0.0 m3/h", steps},
  };
  // The order of the cases matters: "." expects 3000.0 because the case before it left the powers
  // at that flow.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    set_entry("entry_flow", c.flow_entry);
    // "Energy (total) 4.1 KW\n (sensible) ..." in the window is what the report prints.
    const std::string label = find<QLabel>("output_energy")->text().toStdString();
    std::smatch powers;
    // The powers are captured as text, so the report must print the same digits as the window, not
    // merely an equal value.
    ASSERT_TRUE(std::regex_search(
        label, powers,
        std::regex(R"(total\) (\S+) KW\n \(sensible\) (\S+) KW\n \(latent\) (\S+) KW)")));
    window_->generate_pdf(dir_ / "process.pdf");
    const auto lines = page_lines(dir_ / "process.pdf");
    const auto flow_line = std::find(lines.begin(), lines.end(), c.flow_line);
    ASSERT_NE(flow_line, lines.end());
    // Matching four lines in a row also proves that nothing stands between the flow, the powers
    // and what follows them.
    EXPECT_THAT(std::vector(flow_line + 1, flow_line + 5),
                ElementsAre("Total Power : " + powers[1].str() + " KW",
                            "Sensible Power : " + powers[2].str() + " KW",
                            "Latent Power : " + powers[3].str() + " KW", c.note));
    // Each point's own site; 89.875 kPa at 1000 m is the evaluator's table value.
    EXPECT_THAT(lines, ::testing::Contains("Altitude P1 0 m, pressure 101.325 kPa; P2 1000 m, "
                                           "pressure 89.875 kPa"));
  }
}

// P1 to P10 get 20 to 29 °C. The first page takes seven points, so P8 to P10 carry 27, 28 and 29
// °C onto the second.
TEST_F(ReportActionTest, TenPointsAreAllPrintedOnTwoPages) {
  click("radio_process");
  for (int point = 0; point < 10; ++point) {
    set_entry("entry_T", QString::number(20 + point));
    click("btn_process");
  }
  window_->generate_pdf(dir_ / "ten.pdf");
  ASSERT_EQ(testing::page_count(dir_ / "ten.pdf"), 2);
  EXPECT_THAT(page_lines(dir_ / "ten.pdf"), ::testing::Contains("P1 P2 P3 P4 P5 P6 P7"));
  const auto second_page = page_lines(dir_ / "ten.pdf", 2);
  EXPECT_THAT(second_page, ::testing::Contains("P8 P9 P10"));
  EXPECT_THAT(second_page, ::testing::Contains("Dry Bulb (°C) 27.0 28.0 29.0"));
  EXPECT_THAT(second_page, ::testing::Contains("Flow Rate : 1.0 m3/h"));
}

TEST_F(ReportActionTest, ReportDrawsTheShownChartAsVectorsWithoutReadingTheSnapshot) {
  click("btn_point");
  // A report that took its chart from this file would now fail.
  std::filesystem::remove("psychro_chart.png");
  window_->generate_pdf(dir_ / "point.pdf");
  EXPECT_EQ(testing::image_count(dir_ / "point.pdf"), 1) << "only the logo is a raster";
  // The chart's own texts, where the chart stands: from 40 mm down to the table at 180 mm.
  std::vector<std::string> chart_words;
  for (const testing::PdfWord& word : testing::read_words(dir_ / "point.pdf")) {
    if (word.y_min > 40 && word.y_max < 180) chart_words.push_back(word.text);
  }
  EXPECT_THAT(chart_words,
              ::testing::IsSupersetOf({"Psychrometric", "Chart", "Pressure", "101.325", "Dry-bulb",
                                       "temperature,", "-10", "60", "40", "RH", "°C"}));
}

TEST_F(ReportActionTest, ReportChartLooksLikeTheSnapshot) {
  click("btn_point");
  window_->generate_pdf(dir_ / "point.pdf");
  // One byte per pixel, which the indexing of constScanLine below relies on.
  const QImage snapshot = QImage("psychro_chart.png").convertToFormat(QImage::Format_Grayscale8);
  ASSERT_FALSE(snapshot.isNull());
  // The chart is printed 180 mm wide from (10, 40); rendered so, a snapshot pixel is a page
  // pixel. Compared in blocks of 4 × 4 pixels, since edges are smoothed differently.
  const double pixels_per_mm = snapshot.width() / 180.0;
  // Pixels per mm times 25.4 is the resolution in dots per inch: a snapshot 1800 pixels wide gives
  // 10 per mm and 254 dpi.
  const testing::GreyPage page(dir_ / "point.pdf", pixels_per_mm * 25.4, 1, true);
  constexpr int kBlock = 4;
  double difference = 0;
  int blocks = 0;
  // Only whole blocks are compared, so no read leaves the snapshot: at a width of 1802 the last
  // block starts at 1796 and two columns stay out.
  for (int top = 0; top + kBlock <= snapshot.height(); top += kBlock) {
    for (int left = 0; left + kBlock <= snapshot.width(); left += kBlock) {
      int shown = 0;
      int printed = 0;
      for (int y = top; y < top + kBlock; ++y) {
        for (int x = left; x < left + kBlock; ++x) {
          shown += snapshot.constScanLine(y)[x];
          // Half a pixel is added to sample the pixel's centre.
          printed += page.at(10 + (x + 0.5) / pixels_per_mm, 40 + (y + 0.5) / pixels_per_mm);
        }
      }
      // The sums are compared, not the pixels, so ink that smoothing moves within a block cancels
      // out. White against black gives 4080 / 4080 = 1.
      difference += std::abs(shown - printed) / (255.0 * kBlock * kBlock);
      ++blocks;
    }
  }
  // Measured 0.008; the same picture moved by 2 pixels (0.2 mm) differs by 0.024, scaled by 1 %
  // by 0.067.
  EXPECT_LT(difference / blocks, 0.015);
}

TEST_F(ReportActionTest, FailureWritesNoFileReportsOnStandardErrorAndKeepsTheWindowUsable) {
  click("btn_point");
  struct Case {
    std::string name;
    std::function<void()> break_something;
    std::filesystem::path destination;
    std::string message_part;
  };
  // The destination's folder does not exist and is not made for the report; the message must
  // contain "missing", which is part of that path.
  const Case cases[] = {
      {"folder missing", [] {}, dir_ / "missing" / "r.pdf", "missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_entry("entry_flow", "1");
    click("btn_point");
    c.break_something();
    // Listed after the break and before the attempt, so a temporary file left behind by the failed
    // write would show.
    const auto files_broken = names_in(dir_);
    ::testing::internal::CaptureStderr();
    window_->generate_pdf(c.destination);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr(c.message_part));
    EXPECT_THAT(find<QLabel>("output_label")->text().toStdString(),
                ::testing::AllOf(::testing::StartsWith("Cannot save the PDF report\n"),
                                 HasSubstr(c.message_part)));
    EXPECT_EQ(names_in(dir_), files_broken);
    EXPECT_TRUE(save_pdf_action()->isEnabled());
  }
  set_entry("entry_flow", "1");
  click("btn_point");
  window_->generate_pdf(dir_ / "after.pdf");
  EXPECT_EQ(testing::page_count(dir_ / "after.pdf"), 1);
}

TEST_F(ReportActionTest, SaveDialogOffersPdfFilesAndCancellingWritesNothing) {
  click("btn_point");
  const auto files_before = names_in(dir_);
  // These expectations do not stop the lambda when they fail, so reject() is still reached and the
  // dialog's event loop ends.
  generate_through_dialog([](QFileDialog& dialog) {
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.nameFilters(), QStringList{"PDF files (*.pdf)"});
    EXPECT_EQ(dialog.defaultSuffix(), "pdf");
    dialog.reject();
  });
  EXPECT_EQ(names_in(dir_), files_before);

  const QString chosen = QString::fromStdString((dir_ / "chosen").string());
  generate_through_dialog([&chosen](QFileDialog& dialog) {
    dialog.selectFile(chosen);
    // accept() is protected in QFileDialog but public in QDialog; being virtual, it still runs the
    // file dialog's own version.
    static_cast<QDialog&>(dialog).accept();  // as the dialog's Save button does
  });
  EXPECT_EQ(testing::page_count(dir_ / "chosen.pdf"), 1);  // the suffix is added
}

}  // namespace
}  // namespace kelvora
