#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>
#include <functional>
#include <regex>

#include "app/main_window.hpp"
#include "app/pdf_inspection.hpp"
#include "app/window_test_fixture.hpp"

namespace kelvora {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::vector<std::string> page_lines(const std::filesystem::path& pdf) {
  std::vector<std::string> lines;
  for (const auto& line : testing::read_lines(pdf)) {
    std::string text;
    for (const auto& word : line) text += (text.empty() ? "" : " ") + word.text;
    lines.push_back(text);
  }
  return lines;
}

class ReportActionTest : public WindowTest {
 protected:
  // Runs `answer` on the save dialog once it is open, then asks for the report through it.
  void generate_through_dialog(const std::function<void(QFileDialog&)>& answer) {
    QTimer::singleShot(0, [&answer] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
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
  EXPECT_THAT(lines, ::testing::Not(::testing::Contains(HasSubstr("Flow Rate"))));
}

TEST_F(ReportActionTest, ProcessReportShowsThePowersOfTheEnergyLabelAndTheCurrentFlowEntry) {
  click("radio_process");
  set_entry("entry_flow", "1500");
  click("btn_process");
  set_entry("entry_T", "35");
  click("btn_process");
  struct Case {
    QString flow_entry;
    std::string flow_line;
  };
  for (const Case& c : {Case{"1500", "Flow Rate : 1500.0 m3/h"}, Case{"", "Flow Rate : 0 m3/h"}}) {
    SCOPED_TRACE(c.flow_line);
    set_entry("entry_flow", c.flow_entry);
    // The powers follow the flow entry at once; "Energy (total) 4.1 KW\n (sensible) ..." in
    // the window is what the report prints.
    const std::string label = find<QLabel>("output_energy")->text().toStdString();
    std::smatch powers;
    ASSERT_TRUE(std::regex_search(
        label, powers,
        std::regex(R"(total\) (\S+) KW\n \(sensible\) (\S+) KW\n \(latent\) (\S+) KW)")));
    window_->generate_pdf(dir_ / "process.pdf");
    const auto lines = page_lines(dir_ / "process.pdf");
    ASSERT_GE(lines.size(), 5u);
    EXPECT_THAT(std::vector(lines.end() - 5, lines.end() - 1),
                ElementsAre(c.flow_line, "Total Power : " + powers[1].str() + " KW",
                            "Sensible Power : " + powers[2].str() + " KW",
                            "Latent Power : " + powers[3].str() + " KW"));
  }
}

TEST_F(ReportActionTest, FailureWritesNoFileReportsOnStandardErrorAndKeepsTheWindowUsable) {
  click("btn_point");
  struct Case {
    std::string name;
    std::function<void()> break_something;
    std::filesystem::path destination;
    std::string message_part;
  };
  const Case cases[] = {
      {"flow entry only a point", [&] { set_entry("entry_flow", "."); }, dir_ / "r.pdf",
       "\".\" is not a number"},
      {"snapshot gone", [] { std::filesystem::remove("psychro_chart.png"); }, dir_ / "r.pdf",
       "psychro_chart.png"},
      {"folder missing", [] {}, dir_ / "missing" / "r.pdf", "missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_entry("entry_flow", "1");
    click("btn_point");
    c.break_something();
    const auto files_broken = names_in(dir_);
    ::testing::internal::CaptureStderr();
    window_->generate_pdf(c.destination);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr(c.message_part));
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
    static_cast<QDialog&>(dialog).accept();  // as the dialog's Save button does
  });
  EXPECT_EQ(testing::page_count(dir_ / "chosen.pdf"), 1);  // the suffix is added
}

}  // namespace
}  // namespace kelvora
