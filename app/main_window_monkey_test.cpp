// 2000 seeded random user actions on the main window, with the window's invariants checked
// after each one. The seed is printed; KELVORA_MONKEY_SEED=<seed> replays a run.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/main_window.hpp"
#include "app/state_point.hpp"
#include "app/window_test_fixture.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace kelvora {
namespace {

constexpr int kActionCount = 2000;
constexpr const char* kCalculationError = "There is an error during calculation\n";
constexpr const char* kTooManyPoints = "Too many points added";
const char* const kEntries[] = {"entry_alt", "entry_flow", "entry_T", "entry_selected"};
// Clipboard texts: plain numbers, and texts the entry rule must refuse as a whole.
// Typical whole entries, so that the handlers see real states as well as refused ones.
const char* const kTypicalEntries[] = {"0",   "25",  "20",   "50",    "10", "30",   "15",
                                       "5.",  ".5",  "100",  "12",    "40", "1000", "35.5",
                                       "201", "150", "0.01", "44331", "",   "."};
const char* const kPastes[] = {"12",  "0",  "007", "35", "1.5", "-4",
                               "1e3", "..", " 5",  "",   "٣",   "99999999999999999999",
                               "2\n3"};

unsigned monkey_seed() {
  if (const char* given = std::getenv("KELVORA_MONKEY_SEED")) {
    return static_cast<unsigned>(std::strtoul(given, nullptr, 10));
  }
  return std::random_device{}();
}

enum class Action {
  kType,
  kDelete,
  kPaste,
  kChoose,
  kSwitchMode,
  kShowPoint,
  kAddPoint,
  kEnterTypical,
  kSaveReport,
  kSwitchUnits
};
// How often each action comes, relative to the others. Mode switches are rare enough for a
// process to reach its ten points now and then.
const std::pair<Action, double> kActionWeights[] = {
    {Action::kType, 3},         {Action::kDelete, 3},       {Action::kPaste, 1},
    {Action::kChoose, 2},       {Action::kSwitchMode, 0.5}, {Action::kShowPoint, 2},
    {Action::kAddPoint, 4},     {Action::kEnterTypical, 8}, {Action::kSaveReport, 0.5},
    {Action::kSwitchUnits, 0.3}};

// What an action may do to the number of point columns.
enum class TableEffect { kNone, kReset, kShowPoint, kAddPoint };

class MainWindowMonkeyTest : public WindowTest {
 protected:
  std::size_t pick(std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
  }

  Action next_action() {
    static const std::vector<double> weights = [] {
      std::vector<double> values;
      for (const auto& [action, weight] : kActionWeights) values.push_back(weight);
      return values;
    }();
    std::discrete_distribution<std::size_t> choose(weights.begin(), weights.end());
    return kActionWeights[choose(random_)].first;
  }

  QLineEdit* random_entry() { return find<QLineEdit>(kEntries[pick(std::size(kEntries))]); }

  void place_cursor(QLineEdit* entry) {
    const int length = static_cast<int>(entry->text().size());
    if (pick(4) == 0 && length > 0) {
      const int start = static_cast<int>(pick(static_cast<std::size_t>(length)));
      entry->setSelection(start,
                          1 + static_cast<int>(pick(static_cast<std::size_t>(length - start))));
    } else {
      entry->setCursorPosition(static_cast<int>(pick(static_cast<std::size_t>(length) + 1)));
    }
  }

  // Performs one random action and says what it did and what it may do to the table.
  std::pair<std::string, TableEffect> act() {
    switch (next_action()) {
      case Action::kType: {
        QLineEdit* entry = random_entry();
        place_cursor(entry);
        const char key = "0123456789.-"[pick(12)];
        QTest::keyClicks(entry, QString(QChar(key)));
        return {"type '" + std::string(1, key) + "' into " + entry->objectName().toStdString(),
                TableEffect::kNone};
      }
      case Action::kDelete: {
        QLineEdit* entry = random_entry();
        place_cursor(entry);
        const bool backspace = pick(2) == 0;
        QTest::keyClick(entry, backspace ? Qt::Key_Backspace : Qt::Key_Delete);
        return {std::string(backspace ? "backspace" : "delete") + " in " +
                    entry->objectName().toStdString(),
                TableEffect::kNone};
      }
      case Action::kPaste: {
        QLineEdit* entry = random_entry();
        place_cursor(entry);
        const char* text = kPastes[pick(std::size(kPastes))];
        QApplication::clipboard()->setText(QString::fromUtf8(text));
        QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
        return {"paste \"" + std::string(text) + "\" into " + entry->objectName().toStdString(),
                TableEffect::kNone};
      }
      case Action::kChoose: {
        auto* combo = find<QComboBox>("combo1");
        if (pick(2) == 0) {
          combo->setCurrentIndex(static_cast<int>(pick(static_cast<std::size_t>(combo->count()))));
        } else {
          QTest::keyClick(combo, pick(2) == 0 ? Qt::Key_Down : Qt::Key_Up);
        }
        return {"choose " + combo->currentText().toStdString(), TableEffect::kNone};
      }
      case Action::kSwitchMode: {
        const char* radio = pick(2) == 0 ? "radio_point" : "radio_process";
        // Only a switch to the other mode resets; the mode already chosen changes nothing.
        const bool switches = !find<QRadioButton>(radio)->isChecked();
        click(radio);
        return {std::string("click ") + radio, switches ? TableEffect::kReset : TableEffect::kNone};
      }
      case Action::kShowPoint:
        click("btn_point");
        return {"click Show Point", TableEffect::kShowPoint};
      case Action::kAddPoint:
        click("btn_process");
        return {"click Add Point", TableEffect::kAddPoint};
      case Action::kEnterTypical: {
        QLineEdit* entry = random_entry();
        const char* text = kTypicalEntries[pick(std::size(kTypicalEntries))];
        entry->selectAll();
        QTest::keyClick(entry, Qt::Key_Backspace);
        QTest::keyClicks(entry, QString::fromUtf8(text));
        return {"enter \"" + std::string(text) + "\" in " + entry->objectName().toStdString(),
                TableEffect::kNone};
      }
      case Action::kSwitchUnits: {
        // The process is shown again in the other units: as many points as before.
        const bool si = window_->units() == hygrocalc::SI;
        menu_action(si ? "IP (°F, psi, gr/lb)" : "SI (°C, kPa, g/kg)")->trigger();
        window_->wait_for_snapshot();
        return {si ? "switch to IP" : "switch to SI", TableEffect::kNone};
      }
      case Action::kSaveReport:
        break;
    }
    return save_report();
  }

  // The menu's "Save As PDF" with its destination given, as the dialog would give it.
  std::pair<std::string, TableEffect> save_report() {
    if (!save_pdf_action()->isEnabled()) return {"Save As PDF (disabled)", TableEffect::kNone};
    const auto path = dir_ / "report.pdf";
    std::filesystem::remove(path);
    window_->generate_pdf(path);
    // A refused report (a flow entry of a lone ".") writes nothing; a written one is whole.
    if (std::filesystem::exists(path)) {
      const std::string content = read_file(path);
      EXPECT_TRUE(content.starts_with("%PDF-")) << "the report is not a PDF";
      EXPECT_NE(content.rfind("%%EOF"), std::string::npos) << "the report is cut short";
    }
    return {"Save As PDF", TableEffect::kNone};
  }

  // Filled cells of every row: a label, then one value per point, no gaps.
  int point_columns() const {
    QAbstractItemModel* model = find<QTableView>("tree")->model();
    EXPECT_EQ(model->rowCount(), 9);
    int columns = -1;
    for (int row = 0; row < model->rowCount(); ++row) {
      int filled = 0;
      while (filled < model->columnCount() &&
             !model->index(row, filled).data().toString().isEmpty()) {
        ++filled;
      }
      for (int column = filled; column < model->columnCount(); ++column) {
        EXPECT_TRUE(model->index(row, column).data().toString().isEmpty())
            << "gap in row " << row << " before column " << column;
      }
      if (columns >= 0) {
        EXPECT_EQ(filled, columns + 1) << "row " << row << " differs in length";
      }
      columns = filled - 1;
    }
    EXPECT_GE(columns, 0) << "a row lost its label";
    EXPECT_LE(columns, 10) << "more than ten point columns";
    return columns;
  }

  // The altitude and, for "Add Point", a flow rate that is not empty are read first; a
  // refusal of either is shown like every other failure.
  bool site_inputs_accepted(TableEffect effect) const {
    try {
      const hygrocalc::UnitSystem units = window_->units();
      pressure_from_altitude_text(units, find<QLineEdit>("entry_alt")->text().toStdString());
      const QString flow = find<QLineEdit>("entry_flow")->text();
      if (effect == TableEffect::kAddPoint && !flow.isEmpty()) {
        parse_entry(flow_field(units), flow.toStdString());
      }
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }

  void check_entries() const {
    // Only the flow rate can never be negative; the value entry keeps a minus typed for a
    // kind that allows one when another kind is chosen.
    static const QRegularExpression unsigned_text("^[0-9]*\\.?[0-9]*$");
    static const QRegularExpression signed_text("^-?[0-9]*\\.?[0-9]*$");
    for (const char* name : kEntries) {
      const QString text = find<QLineEdit>(name)->text();
      const QRegularExpression& number_text =
          std::string_view(name) == "entry_flow" ? unsigned_text : signed_text;
      EXPECT_TRUE(number_text.match(text).hasMatch())
          << name << " holds \"" << text.toStdString() << "\"";
    }
  }

  void check_modes() const {
    const bool point_mode = find<QRadioButton>("radio_point")->isChecked();
    EXPECT_NE(point_mode, find<QRadioButton>("radio_process")->isChecked());
    EXPECT_EQ(find<QPushButton>("btn_point")->isEnabled(), point_mode);
    EXPECT_EQ(find<QPushButton>("btn_process")->isEnabled(), !point_mode);
  }

  void check_table_effect(TableEffect effect, int before, int after, bool pressed) {
    const QString message = find<QLabel>("output_label")->text();
    const bool failure_shown = message.startsWith(kCalculationError);
    switch (effect) {
      case TableEffect::kNone:
        EXPECT_EQ(after, before);
        break;
      case TableEffect::kReset:
        EXPECT_EQ(after, 0);
        break;
      case TableEffect::kShowPoint:
      case TableEffect::kAddPoint: {
        const bool at_limit = effect == TableEffect::kAddPoint && before == 10;
        if (!pressed) {
          EXPECT_EQ(after, before) << "a disabled button changed the table";
        } else if (at_limit) {  // checked before any entry is read
          ++tally_.at_limit;
          EXPECT_EQ(message, kTooManyPoints);
          EXPECT_EQ(after, before) << "an eleventh point changed the table";
        } else if (!site_inputs_accepted(effect)) {
          ++tally_.site_refusals;
          EXPECT_EQ(after, before) << "a refused altitude or flow changed the table";
          EXPECT_TRUE(failure_shown)
              << "a refused altitude or flow showed \"" << message.toStdString() << "\"";
        } else if (failure_shown) {
          ++tally_.failures;
          EXPECT_EQ(after, before) << "a refused point changed the table";
        } else {
          ++tally_.charts;
          EXPECT_EQ(after, effect == TableEffect::kShowPoint ? 1 : before + 1)
              << "no point was added and no reason shown: \"" << message.toStdString() << "\"";
        }
        break;
      }
    }
  }

  std::mt19937 random_;
  // What the pressed buttons led to.
  struct {
    int charts = 0, failures = 0, at_limit = 0, site_refusals = 0;
  } tally_;
};

TEST_F(MainWindowMonkeyTest, RandomActionsKeepTheWindowConsistent) {
  const unsigned seed = monkey_seed();
  std::cout << "monkey seed " << seed << " (replay: KELVORA_MONKEY_SEED=" << seed << ")\n";
  RecordProperty("seed", std::to_string(seed));
  random_.seed(seed);

  bool report_enabled = false;
  int columns = point_columns();
  for (int step = 0; step < kActionCount; ++step) {
    const bool point_mode = find<QRadioButton>("radio_point")->isChecked();
    const auto [action, effect] = act();
    SCOPED_TRACE("seed " + std::to_string(seed) + ", action " + std::to_string(step) + ": " +
                 action);
    const bool pressed = (effect == TableEffect::kShowPoint && point_mode) ||
                         (effect == TableEffect::kAddPoint && !point_mode);
    const int after = point_columns();
    check_table_effect(effect, columns, after, pressed);
    check_entries();
    check_modes();
    // The handlers select the window's units and the chart objects ask for them: no action
    // leaves the other system behind.
    EXPECT_EQ(hygrocalc::GetUnitSystem(), window_->units());
    if (report_enabled) {
      EXPECT_TRUE(save_pdf_action()->isEnabled()) << "Save As PDF was disabled";
    }
    report_enabled = save_pdf_action()->isEnabled();
    columns = after;
    if (HasFailure()) break;
  }
  std::cout << "monkey: " << tally_.charts << " charts, " << tally_.failures << " failures shown, "
            << tally_.at_limit << " ten-point refusals, " << tally_.site_refusals
            << " altitude or flow refusals\n";
  EXPECT_GT(tally_.charts, 0) << "no action ever drew a chart";
}

}  // namespace
}  // namespace kelvora
