// Editing, history, mixing, files and copying of a process, through the window's widgets.
#include "app/process_work.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <fstream>
#include <functional>

#include "app/pdf_inspection.hpp"
#include "app/process_file.hpp"
#include "app/window_test_fixture.hpp"

namespace kelvora {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Position of the humidity ratio among the choices of combo1. It must follow the order of that
// box, because add_state selects by index and then types a value meant as g/kg.
constexpr int kHumRatioKind = 3;

// Drives the window as a user would, through named widgets, menu entries, mouse clicks and keys,
// and reads results back from the shown table as well as from the document behind it. The helpers
// build on each other: build_process calls add_state, and row asks point_count_shown how many
// columns to read. Expected history depths count the mode switch as a step of its own, so a test
// that adds two points without setting a flow stands at 3.
class ProcessWorkTest : public WindowTest {
 protected:
  // The base set-up has to come first, since window_ is used right after it. Key presses only
  // reach shortcuts in an active window, so the wait is an assertion: if it fails, the test body
  // is not run.
  void SetUp() override {
    WindowTest::SetUp();
    QApplication::setActiveWindow(window_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  QTableView* tree() const { return find<QTableView>("tree"); }
  const ProcessDocument& document() const { return window_->process_work().document(); }

  // The depth of the history, as the document keeps it and as the Edit menu offers it.
  void expect_history(std::size_t undo, std::size_t redo) const {
    EXPECT_EQ(document().undo_depth(), undo);
    EXPECT_EQ(document().redo_depth(), redo);
    // A menu entry must be enabled exactly while its side of the history holds a step, so a change
    // that forgets to refresh the actions fails here even when the depths are right.
    EXPECT_EQ(menu_action("Undo")->isEnabled(), undo > 0);
    EXPECT_EQ(menu_action("Redo")->isEnabled(), redo > 0);
  }

  // Adds a point given by its dry bulb (°C) and humidity ratio (g/kg) at sea level.
  void add_state(const QString& dry_bulb, const QString& hum_ratio) const {
    // The kind is chosen before its value is typed, so the number is entered under the kind it
    // belongs to. The combo box keeps this kind afterwards, which lets later steps of a test type
    // another humidity ratio without selecting it again.
    set_entry("entry_T", dry_bulb);
    find<QComboBox>("combo1")->setCurrentIndex(kHumRatioKind);
    set_entry("entry_selected", hum_ratio);
    click("btn_process");
  }

  // A process of three points (25 °C 10 g/kg, 35 °C 20 g/kg, 30 °C 12 g/kg) at 1000 m³/h:
  // five steps of history, the mode switch and the flow included.
  void build_process() const {
    // The order fixes what each undo takes back: mode, flow, then P1, P2 and P3. Three undos
    // therefore leave the mode and the flow in place, the fourth restores the old flow and the
    // fifth the old mode.
    click("radio_process");
    set_entry("entry_flow", "1000");
    add_state("25", "10");
    add_state("35", "20");
    add_state("30", "12");
  }

  // Element 0 is the row's label and element n the value of point n, so row(5)[2] is the humidity
  // ratio of P2. The length follows the points shown, which makes a comparison with a full vector
  // check the number of points too.
  std::vector<std::string> row(int row) const {
    std::vector<std::string> texts;
    const int points = static_cast<int>(point_count_shown());
    for (int column = 0; column <= points; ++column) {
      texts.push_back(cell(row, column).toStdString());
    }
    return texts;
  }

  // Counts filled cells of the pressure row from column 1 up to the first empty one, and never
  // reads past column 10. With columns 1 to 3 filled and column 4 empty the answer is 3.
  std::size_t point_count_shown() const {
    int points = 0;
    while (points < 10 && !cell(0, points + 1).isEmpty()) ++points;
    return static_cast<std::size_t>(points);
  }

  QString energy() const { return find<QLabel>("output_energy")->text(); }

  // Scrolls first because the header position is relative to the viewport, and a column outside it
  // could not be clicked. The click lands five pixels inside the section, on the heading itself,
  // so the selection arises as it does for a user.
  void select_column(int column) const {
    tree()->scrollTo(tree()->model()->index(0, column));
    QHeaderView* header = tree()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, 5));
  }

  // The table takes the focus first so that the keys arrive there and not in an entry field, where
  // Ctrl+Z or Ctrl+C would act on the text.
  void press(QKeyCombination keys) const {
    tree()->setFocus();
    QTest::keyClick(tree(), keys.key(), keys.keyboardModifiers());
  }

  QTableWidget* step_table() const { return find<QTableWidget>("step_table"); }

  // The cells are, in order, the step's name, total, sensible and latent power in kW, and the
  // sensible heat ratio. The row must be filled in every column, since each item is read directly.
  std::vector<std::string> step_row(int row) const {
    std::vector<std::string> texts;
    for (int column = 0; column < step_table()->columnCount(); ++column) {
      texts.push_back(step_table()->item(row, column)->text().toStdString());
    }
    return texts;
  }
};

TEST_F(ProcessWorkTest, UndoAndRedoKeysStepThroughEveryAddedPoint) {
  expect_history(0, 0);
  build_process();
  expect_history(5, 0);
  const QString three_points = energy();
  // Kept only for comparison: undo puts a new chart widget in the window, so this pointer is not
  // used to reach the chart afterwards.
  const QWidget* chart = canvas();

  press(Qt::CTRL | Qt::Key_Z);
  expect_history(4, 1);
  EXPECT_EQ(point_count_shown(), 2u);
  EXPECT_NE(energy(), three_points);  // the balance of P1 to P2
  EXPECT_NE(canvas(), chart);

  press(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
  expect_history(5, 0);
  EXPECT_EQ(point_count_shown(), 3u);
  EXPECT_EQ(row(1), (std::vector<std::string>{"Dry Bulb (°C)", "25.0", "35.0", "30.0"}));
  EXPECT_EQ(energy(), three_points);

  // Runs three times, once per added point, and takes the depth from 5 to 2.
  for (std::size_t undo = 3; undo-- > 0;) {
    menu_action("Undo")->trigger();
  }
  expect_history(2, 3);
  EXPECT_EQ(point_count_shown(), 0u);
  EXPECT_TRUE(find<QRadioButton>("radio_process")->isChecked());
  // This step takes back the flow, so the entry shows the text it had before build_process typed
  // 1000.
  menu_action("Undo")->trigger();
  expect_history(1, 4);
  EXPECT_EQ(find<QLineEdit>("entry_flow")->text(), "1");
  menu_action("Undo")->trigger();  // back before the switch to "Process"
  expect_history(0, 5);
  EXPECT_TRUE(find<QRadioButton>("radio_point")->isChecked());
  EXPECT_TRUE(find<QAbstractButton>("btn_point")->isEnabled());
  EXPECT_FALSE(find<QAbstractButton>("btn_process")->isEnabled());
}

TEST_F(ProcessWorkTest, RemovingPointsIsUndoneInOneStep) {
  build_process();
  menu_action("Remove Last Point")->trigger();
  expect_history(6, 0);
  EXPECT_EQ(row(1), (std::vector<std::string>{"Dry Bulb (°C)", "25.0", "35.0"}));

  // Column 1 is P1. After its removal the former P2 moves up into column 1, and undo has to put P1
  // back in front of it rather than at the end.
  select_column(1);
  menu_action("Remove Selected Point")->trigger();
  expect_history(7, 0);
  EXPECT_EQ(row(1), (std::vector<std::string>{"Dry Bulb (°C)", "35.0"}));
  EXPECT_EQ(energy(), "");  // one point has no balance

  menu_action("Undo")->trigger();
  expect_history(6, 1);
  EXPECT_EQ(row(1), (std::vector<std::string>{"Dry Bulb (°C)", "25.0", "35.0"}));
  EXPECT_THAT(energy().toStdString(), HasSubstr("Energy (total)"));
}

TEST_F(ProcessWorkTest, ASelectionThatIsNotOnePointColumnChangesNothing) {
  build_process();
  const std::pair<const char*, std::function<void()>> selections[] = {
      {"a row, by its label",
       [this] {
         // A click on a row label selects cells in several columns, so no single point is meant.
         QHeaderView* labels = tree()->verticalHeader();
         QTest::mouseClick(labels->viewport(), Qt::LeftButton, {},
                           QPoint(5, labels->sectionViewportPosition(2) + 5));
       }},
      {"a column without a point", [this] { select_column(5); }},
      {"nothing", [this] { tree()->clearSelection(); }},
  };
  for (const auto& [name, select] : selections) {
    select();
    // Both actions depend on the same selection rule, so each is tried with each selection, and
    // neither may leave a history step behind.
    for (const char* action : {"Remove Selected Point", "Replace Selected Point"}) {
      menu_action(action)->trigger();
      EXPECT_EQ(message(), "Select one point column of the table first") << name << action;
      EXPECT_EQ(point_count_shown(), 3u);
      expect_history(5, 0);
    }
  }
}

TEST_F(ProcessWorkTest, ReplacingTheSelectedPointTakesTheEntries) {
  build_process();
  select_column(2);
  set_entry("entry_T", "40");
  // The entry still stands for the humidity ratio, as add_state left it, so 15 is read as g/kg.
  set_entry("entry_selected", "15");
  menu_action("Replace Selected Point")->trigger();
  expect_history(6, 0);
  EXPECT_EQ(row(1), (std::vector<std::string>{"Dry Bulb (°C)", "25.0", "40.0", "30.0"}));
  EXPECT_EQ(row(5)[2], "15.0");

  // A point the evaluator refuses replaces nothing.
  set_entry("entry_T", "");
  menu_action("Replace Selected Point")->trigger();
  EXPECT_THAT(message().toStdString(), HasSubstr("There is an error during calculation"));
  EXPECT_EQ(row(1), (std::vector<std::string>{"Dry Bulb (°C)", "25.0", "40.0", "30.0"}));
  expect_history(6, 0);

  // One undo brings back 35.0, because the refused replacement in between added no step of its
  // own.
  menu_action("Undo")->trigger();
  EXPECT_EQ(row(1), (std::vector<std::string>{"Dry Bulb (°C)", "25.0", "35.0", "30.0"}));
  expect_history(5, 1);
}

// The table holds the enthalpies 1.006 T + w (2501 + 1.86 T) rounded: 50.62 (P1, 50.625 a
// tie to even), 86.53 (P2) and 60.86 kJ/kg (P3), and the densities 1 / v with
// v = 0.287042 (T + 273.15)(1 + 1.607858 w) / 101.325: 1.165 (P1) and 1.142 kg/m³ (P3).
TEST_F(ProcessWorkTest, TypingAFlowRecomputesTheTotalAndTheStepsInOneHistoryStep) {
  build_process();
  find<QLineEdit>("entry_flow")->clear();
  QTest::keyClicks(find<QLineEdit>("entry_flow"), "3600");
  expect_history(6, 0);  // clearing and typing are one change of the flow
  // m = (1.165 + 1.142) / 2 × 3600 / 3600 = 1.1535 kg/s; total 1.1535 × 10.24 = 11.81 kW.
  EXPECT_THAT(energy().toStdString(), HasSubstr("Energy (total) 11.81 KW"));
  // Three points make two steps, and the last row holds their sum.
  ASSERT_EQ(step_table()->rowCount(), 3);
  EXPECT_EQ(step_row(2)[0], "Sum");
  // Steps 1.1535 × (86.53 − 50.62) = 41.42 and 1.1535 × (60.86 − 86.53) = −29.61.
  EXPECT_EQ(step_row(0)[1], "41.42");
  EXPECT_EQ(step_row(1)[1], "-29.61");
  // Both steps use the same mass flow, taken from the mean density of the first and last point.
  // The sum therefore equals the total from P1 to P3: 41.42 − 29.61 = 11.81.
  EXPECT_EQ(step_row(2)[1], "11.81");

  // Goes straight back to 1000, without stopping at the empty entry or at the partly typed numbers
  // 3, 36 and 360.
  menu_action("Undo")->trigger();
  expect_history(5, 1);
  EXPECT_EQ(find<QLineEdit>("entry_flow")->text(), "1000");
  EXPECT_THAT(energy().toStdString(), HasSubstr("Energy (total) 3.28 KW"));  // 0.320417 × 10.24
}

TEST_F(ProcessWorkTest, StepTableHasOneRowPerStepTheSumAndTheRatio) {
  click("radio_process");
  // 3600 m³/h is 1 m³/s, so the mass flow in kg/s equals the mean density in kg/m³.
  set_entry("entry_flow", "3600");
  add_state("25", "10");
  EXPECT_FALSE(step_table()->isVisible());
  // The humidity ratio stays at 10 g/kg, so the latent part is 0 and the ratio 1. The next point
  // keeps 35 °C and raises only the moisture, which turns the ratio to 0.
  add_state("35", "10");  // pure heating: all of it sensible
  ASSERT_TRUE(step_table()->isVisible());
  EXPECT_EQ(step_row(0)[0], "P1 to P2");
  EXPECT_EQ(step_row(0)[4], "1.0");
  EXPECT_EQ(step_row(0)[3], "0");
  add_state("35", "14");  // pure humidification: none of it sensible
  EXPECT_EQ(step_row(1)[0], "P2 to P3");
  EXPECT_EQ(step_row(1)[4], "0.0");
  EXPECT_EQ(step_table()->rowCount(), 3);
  click("radio_point");
  EXPECT_FALSE(step_table()->isVisible());
}

// The hand-calculated equal-volume case of the mixing tests: 25 °C 10 g/kg and 35 °C 20 g/kg,
// 1000 m³/h each, mix to 14.8783 g/kg, 68.14 kJ/kg, 29.92 °C.
TEST_F(ProcessWorkTest, MixingDialogAddsTheMixedStateAsANewPoint) {
  click("radio_process");
  add_state("25", "10");
  add_state("35", "20");
  expect_history(3, 0);
  // The trigger returns while the dialog is still open, so the test can find it and fill it in
  // directly. The file dialogs block instead and need a timer.
  menu_action("Mix Two Streams...")->trigger();
  auto* dialog = window_->findChild<QDialog*>("mix_dialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->findChild<QComboBox*>("mix_first")->currentText(), "P1");
  EXPECT_EQ(dialog->findChild<QComboBox*>("mix_second")->currentText(), "P2");
  dialog->findChild<QLineEdit*>("mix_first_flow")->setText("1000");
  dialog->findChild<QLineEdit*>("mix_second_flow")->setText("1000");
  dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  expect_history(4, 0);
  EXPECT_EQ(point_count_shown(), 3u);
  EXPECT_EQ(cell(1, 3), "29.92");
  // The streams are weighted by dry air mass, not by volume. Specific volumes of about 0.8582 and
  // 0.9010 m³/kg give 1165.2 and 1109.8 kg/h, and 10 + 10 × 1109.8 / 2275.0 = 14.878 g/kg, a
  // little below the plain mean of 15.
  EXPECT_EQ(cell(5, 3), "14.8783");
  EXPECT_EQ(cell(6, 3), "68.14");

  menu_action("Undo")->trigger();
  EXPECT_EQ(point_count_shown(), 2u);
  expect_history(3, 1);
}

TEST_F(ProcessWorkTest, ShrLineThroughTheNewestPointIsDrawnUntilHidden) {
  click("radio_process");
  add_state("25", "10");
  add_state("35", "20");
  ProcessWork& work = window_->process_work();
  // A refused ratio must leave the earlier setting alone, which here is no line at all.
  work.show_shr_line(1.5);
  EXPECT_THAT(message().toStdString(), HasSubstr("Sensible heat ratio 1.5 is outside (0, 1]"));
  EXPECT_FALSE(work.shr_line_ratio());
  work.show_shr_line(0.7);
  EXPECT_EQ(work.shr_line_ratio(), 0.7);
  // The drawn line is checked through the chart's accessible description. The canvas is looked up
  // anew each time, since a change of the process can replace the widget.
  EXPECT_THAT(canvas()->accessibleDescription().toStdString(), HasSubstr("and an SHR line"));
  add_state("30", "12");  // the line follows the process as it grows
  EXPECT_THAT(canvas()->accessibleDescription().toStdString(), HasSubstr("and an SHR line"));
  menu_action("Hide SHR Line")->trigger();
  EXPECT_FALSE(work.shr_line_ratio());
  EXPECT_THAT(canvas()->accessibleDescription().toStdString(),
              ::testing::Not(HasSubstr("SHR line")));
  EXPECT_NE(menu_action("Show SHR Line..."), nullptr);
}

TEST_F(ProcessWorkTest, MixingNeedsTwoPointsAndPositiveFlows) {
  click("radio_process");
  add_state("25", "10");
  menu_action("Mix Two Streams...")->trigger();
  EXPECT_EQ(message(), "Mixing needs a process of two points or more");
  EXPECT_EQ(window_->findChild<QDialog*>("mix_dialog"), nullptr);
  add_state("35", "20");
  menu_action("Mix Two Streams...")->trigger();
  auto* dialog = window_->findChild<QDialog*>("mix_dialog");
  ASSERT_NE(dialog, nullptr);
  // Zero is the edge of the refused range. The dialog opens this time because there are two
  // points, so the refusal comes from the flow alone and must add neither a point nor a history
  // step.
  dialog->findChild<QLineEdit*>("mix_first_flow")->setText("0");
  dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  EXPECT_THAT(message().toStdString(), HasSubstr("positive number of m³/h"));
  EXPECT_EQ(point_count_shown(), 2u);
  expect_history(3, 0);
}

TEST_F(ProcessWorkTest, ASavedProcessOpensToTheSameTableAndIsOneStepToUndo) {
  build_process();
  std::vector<std::vector<std::string>> table;
  // The property table has nine rows, all kept as text so that the reopened process must match
  // them to the last shown digit.
  for (int r = 0; r < 9; ++r) table.push_back(row(r));
  const QString powers = energy();
  window_->process_work().save_process(dir_ / "process.json");
  EXPECT_EQ(read_process_json(read_file(dir_ / "process.json")), document().state());

  // Switching to single points is a history step and clears the shown process, so whatever appears
  // after opening must come from the file.
  click("radio_point");
  expect_history(6, 0);
  window_->process_work().open_process(dir_ / "process.json");
  // Mode, flow and all points arrive as one step, so a single undo returns to the state before
  // opening.
  expect_history(7, 0);
  EXPECT_TRUE(find<QRadioButton>("radio_process")->isChecked());
  EXPECT_EQ(find<QLineEdit>("entry_flow")->text(), "1000");
  for (int r = 0; r < 9; ++r) EXPECT_EQ(row(r), table[static_cast<std::size_t>(r)]);
  EXPECT_EQ(energy(), powers);
  // The same path was saved and then opened, yet it is listed once.
  EXPECT_THAT(window_->process_work().recent_files(),
              ElementsAre(QString::fromStdString((dir_ / "process.json").string())));

  menu_action("Undo")->trigger();
  EXPECT_TRUE(find<QRadioButton>("radio_point")->isChecked());
  EXPECT_EQ(point_count_shown(), 0u);
}

TEST_F(ProcessWorkTest, ARefusedFileChangesNothing) {
  build_process();
  const std::vector<std::string> dry_bulbs = row(1);
  // A copy, so spoiling it leaves the window's process untouched. Index 1 is P2, which was typed
  // in and so holds an EnteredPoint; std::get would throw for another kind of source.
  ProcessState bad_point = document().state();
  // A relative humidity of 0 % reads, but the property library refuses it.
  std::get<EnteredPoint>(bad_point.points[1].source).value = "0";
  std::get<EnteredPoint>(bad_point.points[1].source).kind = "Relative Humidity (%)";
  // The files fail at different stages: the format version, the JSON syntax and the evaluation of
  // a point. The unevaluable one has to stay last, because the check for P2 after the loop reads
  // the message it leaves.
  const std::pair<const char*, std::string> files[] = {
      {"newer", R"({"format": "kelvora-process", "version": 2})"},
      {"broken", "{"},
      {"unevaluable", write_process_json(bad_point)},
  };
  for (const auto& [name, text] : files) {
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before open_process reads it.
    std::ofstream(dir_ / name) << text;
    window_->process_work().open_process(dir_ / name);
    EXPECT_THAT(message().toStdString(),
                HasSubstr("Cannot open the process file " + std::string(name)));
    EXPECT_EQ(row(1), dry_bulbs) << name;
    expect_history(5, 0);
  }
  EXPECT_THAT(message().toStdString(), HasSubstr("P2: Relative humidity"));
  window_->process_work().open_process(dir_ / "missing.json");
  EXPECT_THAT(message().toStdString(), HasSubstr("cannot be read"));
  EXPECT_TRUE(window_->process_work().recent_files().isEmpty());
}

TEST_F(ProcessWorkTest, SaveDialogCancelledWritesNothingAndMenusReachTheDialogs) {
  build_process();
  const auto files_before = names_in(dir_);
  for (const char* action : {"Save Process...", "Open Process...", "Export Table as CSV..."}) {
    // Must be set before the action is triggered, because the trigger does not return until the
    // file dialog closes. The timer fires inside the dialog's own event loop and rejects it.
    QTimer::singleShot(0, [] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
          // Leaves the lambda at once, so the failure below is reported only when no visible file
          // dialog was found.
          return dialog->reject();
        }
      }
      ADD_FAILURE() << "no file dialog is open";
    });
    menu_action(action)->trigger();
  }
  EXPECT_EQ(names_in(dir_), files_before);
  expect_history(5, 0);
}

TEST_F(ProcessWorkTest, TableExportsAsCsvWithHeadingsAndLabels) {
  click("radio_process");
  add_state("25", "10");
  add_state("35", "20");
  window_->process_work().export_table_csv(dir_ / "table.csv");
  const std::string csv = read_file(dir_ / "table.csv");
  EXPECT_THAT(csv, ::testing::StartsWith("Property,P1,P2\nPressure (Kpa),101.325,101.325\n"
                                         "Dry Bulb (°C),25.0,35.0\n"));
  EXPECT_THAT(csv, HasSubstr("\nHumadity Ratio (g/Kg),10.0,20.0\n"));
  // One heading line and nine property rows, each ended by a line break.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 10);
  // The parent folder does not exist, so the file cannot be created and the window has to say so.
  // Neither the export nor its failure counts as a change of the process.
  window_->process_work().export_table_csv(dir_ / "missing" / "table.csv");
  EXPECT_THAT(message().toStdString(), HasSubstr("Cannot export the table"));
  expect_history(3, 0);
}

TEST_F(ProcessWorkTest, CtrlCCopiesTheSelectedCellsWithLabelsAndHeadings) {
  click("radio_process");
  add_state("25", "10");
  add_state("35", "20");
  const QRect first = tree()->visualRect(tree()->model()->index(1, 2));
  const QRect last = tree()->visualRect(tree()->model()->index(5, 2));
  QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, first.center());
  // Shift extends the selection from the first click, giving rows 1 to 5 of P2 only.
  QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::ShiftModifier, last.center());
  // Emptied first, so the text read below can only come from the key press.
  QApplication::clipboard()->clear();
  press(Qt::CTRL | Qt::Key_C);
  const QString copied = QApplication::clipboard()->text();
  const QStringList lines = copied.split('\n');
  ASSERT_EQ(lines.size(), 7);  // headings, five rows, the empty text after the last break
  EXPECT_EQ(lines[0], "Property\tP2");
  EXPECT_EQ(lines[1], "Dry Bulb (°C)\t35.0");
  EXPECT_EQ(lines[5], "Humadity Ratio (g/Kg)\t20.0");
  expect_history(3, 0);

  select_column(1);
  // Adds the top cell of P2 to the whole column of P1. The selection is no longer a rectangle, and
  // both headings must still appear above their values.
  tree()->selectionModel()->select(tree()->model()->index(0, 2), QItemSelectionModel::Select);
  EXPECT_THAT(window_->process_work().selection_as_tsv().toStdString(),
              ::testing::StartsWith("Property\tP1\tP2\nPressure (Kpa)\t101.325\t101.325\n"));
}

// All lines of the report, each the words of one text line joined by blanks.
std::vector<std::string> report_lines(const std::filesystem::path& pdf) {
  std::vector<std::string> lines;
  // Pages are counted from 1. Joining words with single blanks drops the column spacing of the
  // layout, so a table row can be compared as one plain string.
  for (int page = 1; page <= testing::page_count(pdf); ++page) {
    for (const auto& line : testing::read_lines(pdf, page)) {
      std::string text;
      for (const auto& word : line) text += (text.empty() ? "" : " ") + word.text;
      lines.push_back(text);
    }
  }
  return lines;
}

TEST_F(ProcessWorkTest, ReportHoldsTheStepTableAndTheMixingInputs) {
  click("radio_process");
  set_entry("entry_flow", "3600");
  add_state("25", "10");
  add_state("35", "10");
  menu_action("Mix Two Streams...")->trigger();
  auto* dialog = window_->findChild<QDialog*>("mix_dialog");
  ASSERT_NE(dialog, nullptr);
  dialog->findChild<QLineEdit*>("mix_first_flow")->setText("1000");
  dialog->findChild<QLineEdit*>("mix_second_flow")->setText("500");
  dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  ASSERT_EQ(point_count_shown(), 3u);
  window_->generate_pdf(dir_ / "report.pdf");
  const std::vector<std::string> lines = report_lines(dir_ / "report.pdf");
  const auto heading =
      std::find(lines.begin(), lines.end(), "Step Total (kW) Sensible (kW) Latent (kW) SHR");
  ASSERT_NE(heading, lines.end());
  // The heading and three rows must be there, which keeps heading[1] to heading[3] within the
  // vector.
  ASSERT_GE(lines.end() - heading, 4);
  // Each row as the window's step table shows it.
  for (int row = 0; row < 3; ++row) {
    std::string expected;
    // Joined with blanks just as report_lines joins words, so a cell that itself holds blanks,
    // such as "P1 to P2", still compares equal.
    for (const std::string& cell : step_row(row)) expected += (expected.empty() ? "" : " ") + cell;
    EXPECT_EQ(heading[row + 1], expected);
  }
  EXPECT_EQ(heading[1].substr(0, 9), "P1 to P2 ");
  // The report writes each flow with one decimal and the unit as plain m3/h, unlike the m³/h of
  // the window's message.
  EXPECT_THAT(lines, ::testing::Contains("P3 mixes P1 at 1000.0 m3/h with P2 at 500.0 m3/h"));
}

}  // namespace
}  // namespace kelvora
