/*
 * Drives the main window through its named widgets and checks what a user would see: table cells,
 * the message, notice and energy texts, the drawn figure and the files written to the working
 * directory. A test enters values, presses a button and reads the result back through the helpers
 * of MainWindowTest; the parameterised suites run tables of cases through the same steps. The
 * order of the inputs counts: mode first, then altitude and flow, then the kind, then its value,
 * then the button. The chart snapshot is written after a press has returned, so the in-flight
 * tests near the end press without waiting and do their own waiting. Two groups need no window and
 * call the entry rule and the image scaler directly.
 */
#include "app/main_window.hpp"
#include "app/about_dialog.hpp"
#include "app/number_format.hpp"
#include "app/state_point.hpp"
#include "app/window_test_fixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "plotting/axes.hpp"
#include "plotting/figure_view.hpp"

namespace kelvora {
namespace {

// Short names for the steps and read-outs that the tests below share. The helpers look each widget
// up again on every call and keep nothing between calls, which matters for the chart view, since a
// successful press puts a new one in its place.
class MainWindowTest : public WindowTest {
 protected:
  // A widget's area in the coordinates of one of its ancestors.
  static QRect area_in(const QWidget* widget, const QWidget* ancestor) {
    // mapTo() needs a real ancestor of the widget. The result starts at the widget's corner in the
    // ancestor's coordinates, so it can be compared directly with ancestor->rect() or with another
    // widget mapped to the same ancestor.
    return {widget->mapTo(ancestor, QPoint(0, 0)), widget->size()};
  }
  QLineEdit* entry(const char* name) const { return find<QLineEdit>(name); }
  QLabel* label(const char* name) const { return find<QLabel>(name); }
  QTableView* tree() const { return find<QTableView>("tree"); }

  // Empties an entry (past the entry rule, which refuses deleting "2.5" at once) and types.
  void type_into(const char* name, const QString& text) const {
    QLineEdit* line = entry(name);
    // keyClicks() sends one key at a time, so the entry rule judges every intermediate text. A
    // refused character is dropped and the next one is still tried: "-7" typed into an entry
    // without a minus leaves "7".
    line->setText(QString());
    QTest::keyClicks(line, text);
  }

  // The index is the position in the list: 0 wet bulb, 1 relative humidity, 2 enthalpy, 3 humidity
  // ratio, 4 dew point. Reordering the list would silently change the meaning of the cases below;
  // OffersTheFiveKindsInAFixedList pins the order.
  void choose_kind(int index) const { find<QComboBox>("combo1")->setCurrentIndex(index); }
  void show_point() const { click("btn_point"); }
  void add_point() const { click("btn_process"); }
  void switch_to_process() const { click("radio_process"); }
  void switch_to_point() const { click("radio_point"); }

  // Enters a state (dry bulb, second property of the given kind) and adds it to the process.
  void add_state(const QString& dry_bulb, int kind, const QString& value) const {
    // The kind is chosen before its value is typed because the entry rule depends on it: a minus
    // is kept for a dew point and dropped for a relative humidity. Altitude and flow are left as
    // they stand, so a test that needs others sets them before this call, and it must already be
    // in process mode.
    type_into("entry_T", dry_bulb);
    choose_kind(kind);
    type_into("entry_selected", value);
    add_point();
  }

  // Column 0 holds the row labels and column n the values of point n, top to bottom as displayed.
  std::vector<std::string> column(int column) const {
    std::vector<std::string> texts;
    for (int row = 0; row < tree()->model()->rowCount(); ++row) {
      texts.push_back(cell(row, column).toStdString());
    }
    return texts;
  }
  int filled_point_columns() const {
    // Only the first row is looked at, from column 1 on, and the count ends at the first empty
    // cell. With eleven columns the bound stops it at 10, which is a full table.
    int count = 0;
    while (count + 1 < tree()->model()->columnCount() && !cell(0, count + 1).isEmpty()) {
      ++count;
    }
    return count;
  }

  // The path is relative, so it means the current working directory at the time of the call. A
  // directory of that name counts as existing too, which is why the tests that block the file with
  // a directory check the file in other ways.
  bool snapshot_written() const { return std::filesystem::exists("psychro_chart.png"); }

  const plotting::Figure& shown_figure() const {
    // The cast succeeds only if the widget on show is a FigureView. Take the reference again after
    // each press: a successful press shows a new view with its own figure.
    auto* view = dynamic_cast<plotting::FigureView*>(canvas());
    EXPECT_NE(view, nullptr);
    return *view->figure();
  }
  const plotting::Axes& chart_axes() const {
    const std::vector<plotting::Axes*> axes = shown_figure().axes();
    // Usable only once a chart has been drawn, since the startup figure has no axes. In that case
    // at(0) throws and ends the test, where operator[] would be undefined behaviour.
    EXPECT_EQ(axes.size(), 1u);
    return *axes.at(0);
  }
  // The artists of one kind drawn in red, in drawing order.
  template <typename Kind>
  std::vector<const Kind*> red_artists() const {
    // Opaque red is what tells the entered points, their labels and the joining line from the
    // lines and texts of the chart itself. The colour is compared exactly, so another shade or a
    // lower alpha would leave an artist out. The pointers are not owned; they are good only as
    // long as the figure they came from.
    std::vector<const Kind*> found;
    for (const auto& artist : chart_axes().artists()) {
      const auto* item = dynamic_cast<const Kind*>(artist.get());
      if (item != nullptr && item->props().color == plotting::Color{1, 0, 0, 1}) {
        found.push_back(item);
      }
    }
    return found;
  }
};

// Names the cases of a parameterised test after their `name` field.
const auto case_name = [](const auto& info) { return std::string(info.param.name); };

// The column the window must show for a state: the evaluator's values (checked against their
// reference figures in state_point_test) in the table's number format. The window tests check
// the wiring from the entries to the table, not the numbers again.
std::vector<std::string> expected_column(std::string_view kind, const char* dry_bulb,
                                         const char* value) {
  // The pressure is fixed at 101325 Pa, so the result fits only a point entered at altitude 0. The
  // order of final_values() has to be the order of the table's rows, because the tests compare the
  // whole column at once.
  std::vector<std::string> texts;
  for (const double number : final_values(evaluate_state_point(kind, dry_bulb, value, 101325.0))) {
    texts.push_back(format_number(number));
  }
  return texts;
}

// The column of the window's default entries.
std::vector<std::string> default_point_column() {
  // Must agree with the entries listed in the startup test (25, 20) and with the first kind of the
  // list.
  return expected_column(kKindWetBulb, "25", "20");
}
// The labels before the first table update, compared letter for letter, spelling included. An
// update rewrites them: row 7 then reads "Spec. Volume(m3/Kg)" without the blank. A test that
// still finds this column after a press has therefore shown that the table was not touched.
const std::vector<std::string> kStartupLabelColumn = {
    "Pressure (Kpa)", "Dry Bulb (°C)",         "Wet Bulb (°C)",          "RH (%)",
    "Dew Point (°C)", "Humadity Ratio (g/Kg)", "Spec. Enthalpy (KJ/Kg)", "Spec. Volume (m3/Kg)",
    "Density (kg/m3)"};
// The first line of every calculation failure; the reason, if it is checked, follows the line
// break. Tests use it both as a prefix and to build the full expected message.
constexpr const char* kCalculationError = "There is an error during calculation\n";

TEST_F(MainWindowTest, StartsInPointModeWithTheStartupLabelsAndNothingElse) {
  EXPECT_EQ(window_->windowTitle(), "Kelvora - VArevodovavi");
  // Every panel lies inside the window and the table panel beside the chart, not over it.
  const QRect window_area = window_->rect();
  const QRect table_panel = area_in(find<QWidget>("frame_text"), window_.get());
  const QRect chart_panel = area_in(find<QWidget>("frame_chart"), window_.get());
  EXPECT_TRUE(window_area.contains(table_panel));
  EXPECT_TRUE(window_area.contains(chart_panel));
  // Not intersecting would also hold for panels one above the other; the next check adds that the
  // table is on the left. QRect::right() is the last column inside the rectangle, so panels that
  // touch still pass.
  EXPECT_FALSE(table_panel.intersects(chart_panel));
  EXPECT_LE(table_panel.right(), chart_panel.left());
  EXPECT_FALSE(window_->windowIcon().isNull());
  EXPECT_TRUE(find<QRadioButton>("radio_point")->isChecked());
  EXPECT_TRUE(find<QPushButton>("btn_point")->isEnabled());
  EXPECT_FALSE(find<QPushButton>("btn_process")->isEnabled());
  EXPECT_FALSE(save_pdf_action()->isEnabled());
  EXPECT_EQ(column(0), kStartupLabelColumn);
  EXPECT_EQ(filled_point_columns(), 0);
  EXPECT_TRUE(label("output_energy")->text().isEmpty());
  EXPECT_TRUE(message().isEmpty());
  // The message line has this background while it is empty and #cee9e6 once it shows a failure, as
  // the failure tests check.
  EXPECT_EQ(label("output_label")->palette().color(QPalette::Window), QColor("#f0f5f5"));
  const std::vector<std::pair<const char*, const char*>> initial = {
      {"entry_alt", "0"}, {"entry_flow", "1"}, {"entry_T", "25"}, {"entry_selected", "20"}};
  for (const auto& [name, text] : initial) {
    EXPECT_EQ(entry(name)->text(), text) << name;
  }
}

TEST_F(MainWindowTest, GivesTheChartHalfOfASmallWindowAndScrollsTheEntriesAndTables) {
  const auto* scroll = window_->findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  const QWidget* contents = scroll->widget();
  const QWidget* chart = find<QWidget>("frame_chart");
  const auto resize_window = [&](int width, int height) {
    window_->resize(width, height);
    QApplication::processEvents();
  };
  // At the default size nothing scrolls and the chart keeps the 875 px it had beside the fixed
  // column (less the divider's few pixels).
  resize_window(1450, 1000);
  // A scroll bar with a maximum of 0 has no range, so the contents fit the viewport in that
  // direction.
  EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
  EXPECT_GE(chart->width(), 865);
  resize_window(800, 600);
  // At 800 px this asks for at least 360 px, a little less than half, which leaves room for the
  // divider and the margins.
  EXPECT_GE(chart->width(), 0.45 * window_->width());
  // Every widget of the left column lies whole inside the scrolled contents, and the scroll
  // bars reach all of them; the table panel keeps its fixed size.
  EXPECT_LE(contents->width(),
            scroll->viewport()->width() + scroll->horizontalScrollBar()->maximum());
  // The viewport's size plus the bar's maximum is the furthest point that scrolling can show.
  // Contents larger than that sum would have a part that no scroll position reaches.
  EXPECT_LE(contents->height(),
            scroll->viewport()->height() + scroll->verticalScrollBar()->maximum());
  for (const char* name : {"frame_inputs", "radio_point", "radio_process", "entry_alt",
                           "entry_flow", "entry_T", "combo1", "entry_selected", "btn_point",
                           "btn_process", "output_label", "frame_text", "tree", "output_energy"}) {
    const QWidget* widget = find<QWidget>(name);
    EXPECT_TRUE(contents->rect().contains(area_in(widget, contents))) << name;
  }
  EXPECT_EQ(find<QWidget>("frame_text")->size(), QSize(500, 360));
  // The keyboard brings an entry outside the column's view into it.
  QLineEdit* value = entry("entry_selected");
  // Proves that the entry starts out of view; otherwise the check after the Tab key would pass
  // without any scrolling. The focus is put on the combo box because the value entry follows it in
  // the tab order.
  ASSERT_FALSE(scroll->viewport()->rect().contains(area_in(value, scroll->viewport())));
  find<QWidget>("combo1")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(value->hasFocus());
  EXPECT_TRUE(scroll->viewport()->rect().contains(area_in(value, scroll->viewport())));
  // A width the user drags the divider to stays when the window is resized.
  auto* columns = window_->findChild<QSplitter*>();
  ASSERT_NE(columns, nullptr);
  // Handle 0 of a QSplitter is never shown; handle 1 is the divider between the first and the
  // second widget.
  QWidget* handle = columns->handle(1);
  const QPoint grip = handle->rect().center();
  const int left_before = scroll->width();
  QTest::mousePress(handle, Qt::LeftButton, {}, grip);
  QTest::mouseMove(handle, grip + QPoint(100, 0));
  QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(100, 0));
  EXPECT_EQ(scroll->width(), left_before + 100);
  resize_window(1000, 600);
  EXPECT_EQ(scroll->width(), left_before + 100);
  // The left column keeps the dragged width, so the whole change of the window from 800 to 1000 px
  // goes to the chart. The chart's width is exactly what the column, the divider and the fixed 20
  // px leave over.
  EXPECT_EQ(chart->width(), 1000 - columns->handleWidth() - scroll->width() - 20);
}

TEST_F(MainWindowTest, MenusHoldTheirEntriesInOrderWithMnemonicsAndShortcuts) {
  // Each entry as its text (the mnemonic marked by "&") and its shortcut.
  std::vector<std::string> entries;
  // Flattens all menus into one list, so that a single comparison covers the menus, their order,
  // the mnemonics and the shortcuts. PortableText spells shortcuts the same on every platform. An
  // entry without a shortcut keeps its trailing blank, and a separator becomes a lone blank, so
  // both must appear that way in the expected list.
  for (QAction* menu : window_->menuBar()->actions()) {
    entries.push_back(menu->text().toStdString() + ":");
    for (QAction* action : menu->menu()->actions()) {
      entries.push_back(action->text().toStdString() + " " +
                        action->shortcut().toString(QKeySequence::PortableText).toStdString());
    }
    EXPECT_FALSE(menu->menu()->isTearOffEnabled());
  }
  // Separators have no text and no shortcut.
  EXPECT_EQ(entries, (std::vector<std::string>{"&File:",
                                               "Save As &PDF Ctrl+S",
                                               "&Open Process... Ctrl+O",
                                               "&Save Process... Ctrl+Shift+S",
                                               "&Recent Processes ",
                                               "&Export Table as CSV... ",
                                               " ",
                                               "E&xit Ctrl+Q",
                                               "&Edit:",
                                               "&Undo Ctrl+Z",
                                               "&Redo Ctrl+Shift+Z",
                                               " ",
                                               "Remove &Last Point ",
                                               "Remove &Selected Point ",
                                               "Re&place Selected Point ",
                                               "&Mix Two Streams... ",
                                               "Show S&HR Line... ",
                                               "Hide SHR Li&ne ",
                                               " ",
                                               "&Copy Table Cells Ctrl+C",
                                               "&View:",
                                               "&Units ",
                                               " ",
                                               "Zoom &In Ctrl++",
                                               "Zoom &Out Ctrl+-",
                                               "&Reset Zoom Home",
                                               "Pan &Left Alt+Left",
                                               "Pan &Right Alt+Right",
                                               "Pan &Up Alt+Up",
                                               "Pan &Down Alt+Down",
                                               " ",
                                               "&Copy Read-out Ctrl+Shift+C",
                                               "&Help:",
                                               "&About F1"}));
}

TEST_F(MainWindowTest, OffersTheFiveKindsInAFixedList) {
  auto* combo = find<QComboBox>("combo1");
  EXPECT_FALSE(combo->isEditable());
  QStringList kinds;
  // Tests choose kinds by index and the evaluator is given a matching kind, so the order is
  // checked as well as the texts.
  for (int i = 0; i < combo->count(); ++i) {
    kinds << combo->itemText(i);
  }
  EXPECT_EQ(kinds, QStringList({"Wet bulb Temperature (C)", "Relative Humidity (%)",
                                "Specific Enthalpy (kJ/kg)", "Humadity Ratio (Gw/KGda)",
                                "Dew Point Temperature (C)"}));
  EXPECT_EQ(combo->currentText(), "Wet bulb Temperature (C)");
}

TEST_F(MainWindowTest, DewPointKindFillsTheColumnOfItsState) {
  // Dew point is chosen first so that the minus of "-5" is accepted; with relative humidity chosen
  // the entry would hold "5". Row 4 is the dew point row, which must give back the value that was
  // entered.
  choose_kind(4);
  EXPECT_EQ(entry("entry_selected")->accessibleName(), "Dew point temperature (°C)");
  type_into("entry_selected", "-5");
  show_point();
  ASSERT_TRUE(message().isEmpty()) << message().toStdString();
  EXPECT_EQ(column(1), expected_column(kKindDewPoint, "25", "-5"));
  EXPECT_EQ(cell(4, 1), "-5.0");
  // Above the dry bulb it fails as the other kinds fail: in the message line, naming the field.
  type_into("entry_selected", "201");
  show_point();
  EXPECT_EQ(message(), QString(kCalculationError) + "Dew point temperature 201 °C is above 200 °C");
}

TEST_F(MainWindowTest, TableHasElevenCentredColumnsWiderThanItsPanel) {
  QAbstractItemModel* model = tree()->model();
  // One label column and ten point columns. The ten here is the same limit at which an eleventh
  // point is refused.
  ASSERT_EQ(model->columnCount(), 11);
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Property");
  EXPECT_EQ(model->headerData(10, Qt::Horizontal).toString(), "P10");
  // The labels stand in the row header, which does not scroll away; it holds the longest label.
  // The point columns are alike and hold a value.
  QHeaderView* labels = tree()->verticalHeader();
  EXPECT_TRUE(labels->isVisible());
  // Column 0 stays in the model, where cell(row, 0) still reads the labels, but the view hides it
  // and shows the same texts in the row header instead.
  EXPECT_TRUE(tree()->isColumnHidden(0));
  const QFontMetrics metrics = tree()->fontMetrics();
  for (int row = 0; row < model->rowCount(); ++row) {
    const QString text = model->headerData(row, Qt::Vertical).toString();
    EXPECT_EQ(text.toStdString(), kStartupLabelColumn[row]);
    EXPECT_LE(metrics.horizontalAdvance(text), labels->width()) << text.toStdString();
  }
  EXPECT_GT(labels->width(), tree()->columnWidth(1));
  for (int c = 1; c < 11; ++c) {
    EXPECT_EQ(tree()->columnWidth(c), tree()->columnWidth(1)) << c;
  }
  EXPECT_LE(metrics.horizontalAdvance("101.325"), tree()->columnWidth(1));
  EXPECT_EQ(model->index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
  // The panel keeps its size whatever the window does.
  QWidget* panel = find<QWidget>("frame_text");
  const QSize panel_size = panel->size();
  window_->resize(window_->size() + QSize(200, 150));
  QApplication::processEvents();
  EXPECT_EQ(panel->size(), panel_size);
  EXPECT_GT(tree()->horizontalScrollBar()->maximum(), 0);  // P10 is reached by scrolling
}

TEST_F(MainWindowTest, ExposesNamesForScreenReaders) {
  const std::vector<std::pair<const char*, const char*>> names = {
      {"entry_alt", "Altitude (m)"},
      {"entry_flow", "Flow Rate (m3/h)"},
      {"entry_T", "Tdb (°C)"},
      {"entry_selected", "Wet bulb temperature (°C)"}};
  for (const auto& [name, accessible] : names) {
    EXPECT_EQ(entry(name)->accessibleName(), QString::fromUtf8(accessible)) << name;
  }
  // The value entry is named for the kind chosen.
  const char* const kind_names[] = {"Wet bulb temperature (°C)", "Relative humidity (%)",
                                    "Specific enthalpy (kJ/kg)", "Humidity ratio (g/kg)"};
  // Counts down so that the first step is a real change: the window starts with kind 0, and
  // choosing the current index again signals nothing. It also ends at kind 0, so the value 20 is a
  // wet bulb again for the point shown next.
  for (int kind = 3; kind >= 0; --kind) {
    choose_kind(kind);
    EXPECT_EQ(entry("entry_selected")->accessibleName(), QString::fromUtf8(kind_names[kind]));
  }
  // The chart is named, and its description states what it shows.
  show_point();
  EXPECT_EQ(canvas()->accessibleName(), "Psychrometric chart");
  EXPECT_EQ(canvas()->accessibleDescription(),
            "Psychrometric chart at 101.325 kPa at 0 m with the point 25 °C, 63.5 % relative "
            "humidity");
  switch_to_process();
  add_state("30", 3, "10");
  add_state("20", 3, "8");
  // The process names each point by dry bulb and humidity ratio in the order of entry, while the
  // single point above is described by its relative humidity.
  EXPECT_EQ(canvas()->accessibleDescription(),
            "Psychrometric chart at 101.325 kPa at 0 m with the process P1 30 °C, 10 g/kg, P2 "
            "20 °C, 8 g/kg");
  EXPECT_EQ(tree()->accessibleName(), "Property table");
  EXPECT_EQ(label("output_energy")->accessibleDescription(), "Energy balance");
  EXPECT_EQ(label("output_label")->accessibleDescription(), "Messages");
}

TEST_F(MainWindowTest, TabMovesThroughTheInputsInReadingOrder) {
  window_->activateWindow();
  // Keyboard focus exists only in an active window. Without one, focusWidget() is null and the
  // lines below would dereference it, so the test has to stop here.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  find<QWidget>("entry_alt")->setFocus();
  std::vector<std::string> order{QApplication::focusWidget()->objectName().toStdString()};
  // Six Tab presses give seven names with the starting one. btn_process is missing from the order
  // because it is disabled in point mode, and a disabled widget is skipped.
  for (int i = 0; i < 6; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order.push_back(QApplication::focusWidget()->objectName().toStdString());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"entry_alt", "entry_flow", "entry_T", "combo1",
                                             "entry_selected", "btn_point", "tree"}));
}

TEST_F(MainWindowTest, UsesTheSubstituteFonts) {
  // One substitute family throughout, which the platform really has; the buttons bold.
  auto* button = find<QPushButton>("btn_point");
  // QFontInfo reports the font that is really used, while QFont only holds the one asked for. A
  // family missing from the platform would go unnoticed if the requested name were compared.
  const QString family = QFontInfo(button->font()).family();
  EXPECT_TRUE(QFontDatabase::families().contains(family)) << family.toStdString();
  EXPECT_TRUE(button->font().bold());
  EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->text()), button->width());
  // An empty dry bulb makes the press fail, which puts a text in the message line, so its font is
  // read while a message is on show.
  type_into("entry_T", "");
  show_point();
  EXPECT_EQ(QFontInfo(label("output_label")->font()).family(), family);
  EXPECT_EQ(label("output_label")->font().pointSize(), 11);
}

// One typing sequence: `start` is typed into an emptied entry, `typed` is added at its end, and
// `expected` is what remains. `name` becomes part of the test's name, so within a suite it must be
// unique and made of letters and digits only.
struct TypingCase {
  const char* name;
  const char* start;
  const char* typed;
  const char* expected;
};

class EntryTyping : public MainWindowTest, public testing::WithParamInterface<TypingCase> {};

TEST_P(EntryTyping, KeepsOnlyANumber) {
  const TypingCase& c = GetParam();
  // Each case has to hold for all four entries alike, with the first kind chosen. A leading minus
  // is therefore not among the cases: the flow entry refuses it and the others take it, which the
  // next test covers.
  for (const char* name : {"entry_alt", "entry_flow", "entry_T", "entry_selected"}) {
    type_into(name, c.start);
    QTest::keyClicks(entry(name), c.typed);
    EXPECT_EQ(entry(name)->text(), c.expected) << name;
  }
}

// Refusal works by character, not by word. "4" followed by "-7" gives "47": the minus is refused
// after a digit and the 7 is accepted. "1.5" followed by ".2" gives "1.52" in the same way. A
// typed comma becomes a point and is then judged as one, so a second comma is refused as a second
// point would be.
INSTANTIATE_TEST_SUITE_P(Cases, EntryTyping,
                         testing::Values(TypingCase{"MinusInsideRefused", "4", "-7", "47"},
                                         TypingCase{"SecondPointRefused", "1.5", ".2", "1.52"},
                                         TypingCase{"DecimalCommaIsThePoint", "", "2,5", "2.5"},
                                         TypingCase{"SecondCommaRefused", "1.5", ",2", "1.52"},
                                         TypingCase{"LeadingPointAccepted", "", ".5", ".5"},
                                         TypingCase{"ExponentAndBlankRefused", "2", "e3 ", "23"},
                                         TypingCase{"LettersRefused", "", "abc", ""}),
                         case_name);

TEST_F(MainWindowTest, LeadingMinusWhereTheQuantityCanBeNegative) {
  // `kind` matters only to entry_selected; for the other entries it is 0 and has no bearing on the
  // result.
  struct Case {
    const char* entry;
    int kind;
    const char* expected;  // after typing "-7"
  };
  const Case cases[] = {
      {"entry_alt", 0, "-7"},      {"entry_T", 0, "-7"},
      {"entry_flow", 0, "7"},      {"entry_selected", 0, "-7"},  // wet bulb
      {"entry_selected", 1, "7"},                                // relative humidity
      {"entry_selected", 2, "-7"},                               // enthalpy
      {"entry_selected", 3, "7"},                                // humidity ratio
      {"entry_selected", 4, "-7"},                               // dew point
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.entry << " kind " << c.kind);
    choose_kind(c.kind);
    type_into(c.entry, "-7");
    EXPECT_EQ(entry(c.entry)->text(), c.expected);
    // The cursor is at the end, so this would make "-7-" or "7-". Neither is accepted, whether or
    // not the entry allows a minus in front.
    QTest::keyClicks(entry(c.entry), "-");
    EXPECT_EQ(entry(c.entry)->text(), c.expected);  // one minus, and only in front
  }
}

TEST_F(MainWindowTest, NegativeEntriesGiveWinterStatesBelowSeaLevel) {
  type_into("entry_alt", "-430");
  type_into("entry_T", "-10");
  choose_kind(1);
  type_into("entry_selected", "80");
  show_point();
  ASSERT_TRUE(message().isEmpty()) << message().toStdString();
  // 101.325 (1 + 2.25577e-5 * 430)^5.2559 kPa, and the -10 °C state worked by hand in the
  // evaluator's tests (1.2788 g/kg).
  EXPECT_EQ(cell(0, 1), "106.598");
  EXPECT_EQ(cell(1, 1), "-10.0");
  // Scales the value worked at sea level to the other pressure: 1.2788 × 101.325 / 106.598 =
  // 1.2155 g/kg. The humidity ratio goes as 1 / (p - p_w), and p_w is tiny at -10 °C, so leaving
  // it out of the scaling stays well inside the tolerance of 0.002.
  EXPECT_NEAR(cell(5, 1).toDouble(), 1.2788 * 101.325 / 106.598, 0.002);
}

TEST_F(MainWindowTest, TypingOverASelectionAndPastingWorkLikeTyping) {
  QLineEdit* line = entry("entry_selected");
  type_into("entry_selected", "25.15");
  line->selectAll();
  // The first key replaces the selection, so the rule has to judge the text that results, "4", and
  // not the old text with a digit added. Deleting a whole selection is the same case with an empty
  // result.
  QTest::keyClicks(line, "40");
  EXPECT_EQ(line->text(), "40");
  type_into("entry_selected", "25.15");
  QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(line, Qt::Key_Backspace);
  EXPECT_EQ(line->text(), "");

  QApplication::clipboard()->setText("2.5");
  line->paste();
  EXPECT_EQ(line->text(), "2.5");
  EXPECT_TRUE(message().isEmpty());
  line->selectAll();
  // A pasted decimal comma is turned into a point, just as a typed one is.
  QApplication::clipboard()->setText("3,75");
  line->paste();
  EXPECT_EQ(line->text(), "3.75");
}

TEST_F(MainWindowTest, AnInvalidPasteIsRefusedWithAMessageNamingTheField) {
  struct Case {
    const char* entry;
    const char* pasted;
    const char* message;
  };
  // The end of the message depends on the field: flow rate does not offer a leading minus, the
  // other two do. A paste is refused as a whole, so "-50" does not become "50" in the flow entry,
  // although typing the same characters would leave "50".
  const Case cases[] = {
      {"entry_T", "2.5x",
       "Dry bulb temperature: \"2.5x\" cannot be pasted; only digits, one decimal point and a "
       "leading minus fit here"},
      {"entry_flow", "-50",
       "Flow rate: \"-50\" cannot be pasted; only digits and one decimal point fit here"},
      {"entry_alt", "1 000",
       "Altitude: \"1 000\" cannot be pasted; only digits, one decimal point and a leading "
       "minus fit here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    QLineEdit* line = entry(c.entry);
    const QString before = line->text();
    // With everything selected, even a partly accepted paste would change the text, so an
    // unchanged text proves that nothing was taken.
    line->selectAll();
    QApplication::clipboard()->setText(c.pasted);
    line->paste();
    EXPECT_EQ(line->text(), before);
    EXPECT_EQ(message().toStdString(), c.message);
  }
}

TEST(OnlyNumbers, JudgesTheTextTheEditLeaves) {
  // The argument is the complete text after the edit, not the character added. Unfinished texts
  // such as "", "1." and "-" have to pass, or nobody could type on from them; whether the final
  // text is a number is decided when the button is pressed.
  EXPECT_TRUE(only_numbers(kFlowRateField, "12"));
  EXPECT_TRUE(only_numbers(kFlowRateField, "1."));
  EXPECT_FALSE(only_numbers(kFlowRateField, "1.."));
  EXPECT_TRUE(only_numbers(kFlowRateField, ""));
  EXPECT_FALSE(only_numbers(kFlowRateField, "-"));
  EXPECT_TRUE(only_numbers(kDryBulbField, "-"));
  EXPECT_TRUE(only_numbers(kAltitudeField, "-430"));
  EXPECT_FALSE(only_numbers(kDryBulbField, "1-"));
  EXPECT_FALSE(only_numbers(kDryBulbField, "\u0663"));  // digits of other scripts do not parse
}

TEST_F(MainWindowTest, StartsWithAnEmptyFigureOfTheDefaultSize) {
  const plotting::Figure& figure = shown_figure();
  EXPECT_EQ(figure.width_in(), 6.4);
  EXPECT_EQ(figure.height_in(), 4.8);
  // No axes until the first chart, so chart_axes() must not be used before a press has succeeded.
  EXPECT_TRUE(figure.axes().empty());
}

TEST_F(MainWindowTest, PointChartHasTheApplicationLimitsTheRedPointAndA300DpiSnapshot) {
  show_point();
  // The window shows the chart laid out for its panel; the snapshot has the 6 × 4 in page.
  const QWidget* panel = find<QWidget>("frame_chart");
  // Inches times dots per inch gives the pixels of the panel; half a pixel is allowed for
  // rounding.
  EXPECT_NEAR(shown_figure().width_in() * shown_figure().dpi(), panel->width(), 0.5);
  EXPECT_NEAR(shown_figure().height_in() * shown_figure().dpi(), panel->height(), 0.5);
  EXPECT_EQ(chart_axes().xlim(), std::pair(-10.0, 63.0));
  EXPECT_EQ(chart_axes().ylim(), std::pair(0.0, 40.0));
  const std::vector<const plotting::Line*> points = red_artists<plotting::Line>();
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0]->xdata(), std::vector<double>{25.0});
  EXPECT_EQ(points[0]->props().markersize, 8.0);
  EXPECT_NEAR(points[0]->ydata().at(0), 12.6, 0.1);  // g/kg at the chart's sea-level pressure

  const QImage snapshot("psychro_chart.png");
  ASSERT_FALSE(snapshot.isNull());
  // 6 in × 300 dpi is 1800 px and 4 in × 300 dpi is 1200 px. Cropping to the drawing moves the
  // size away from these, so the checks use ranges around them, narrow enough to notice another
  // resolution: 200 dpi would give about 1200 px of width.
  EXPECT_GT(snapshot.width(), 1500);  // about 6 in at 300 dpi, cropped to the drawing
  EXPECT_LT(snapshot.width(), 1900);
  EXPECT_GT(snapshot.height(), 1000);
  EXPECT_LT(snapshot.height(), 1300);
}

TEST_F(MainWindowTest, ProcessChartLabelsEachPointAndJoinsThemInOrder) {
  switch_to_process();
  add_state("30", 3, "10");
  add_state("20", 3, "8");
  add_state("25", 3, "12");
  std::vector<std::string> labels;
  for (const plotting::Text* text : red_artists<plotting::Text>()) {
    labels.push_back(text->text());
    // Anchored at its lower right corner, a label stands to the upper left of its anchor point.
    EXPECT_EQ(text->props().ha, plotting::HAlign::Right);
    EXPECT_EQ(text->props().va, plotting::VAlign::Bottom);
    EXPECT_EQ(text->props().fontsize, 9.0);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"P1", "P2", "P3"}));
  // P2 lies at 8 g/kg, so its label is anchored 0.5 g/kg above the marker.
  EXPECT_DOUBLE_EQ(red_artists<plotting::Text>().at(1)->position().y, 8.5);
  const std::vector<const plotting::Line*> lines = red_artists<plotting::Line>();
  // Three markers and one joining line. The drawing order lets the checks below take front() as a
  // marker and back() as the joining line.
  ASSERT_EQ(lines.size(), 4u);  // one marker per point, then the joining line
  using testing::DoubleEq;
  // The temperatures 30, 20, 25 are in the order of entry; sorting them would draw a different
  // process.
  EXPECT_THAT(lines.back()->xdata(), testing::ElementsAre(30.0, 20.0, 25.0));
  EXPECT_THAT(lines.back()->ydata(), testing::ElementsAre(DoubleEq(10), DoubleEq(8), DoubleEq(12)));
  EXPECT_EQ(lines.back()->props().linewidth, 2.0);
  EXPECT_EQ(lines.front()->props().marker, plotting::MarkerKind::Circle);
  EXPECT_FALSE(lines.front()->props().pattern.drawn);
}

TEST_F(MainWindowTest, ShowPointFillsOneColumnWritesTheSnapshotAndEnablesTheReport) {
  show_point();
  EXPECT_EQ(column(1), default_point_column());
  EXPECT_EQ(filled_point_columns(), 1);
  // The label without the blank shows that the label column was rewritten together with the
  // values.
  EXPECT_EQ(cell(7, 0), "Spec. Volume(m3/Kg)");
  EXPECT_TRUE(message().isEmpty());
  EXPECT_TRUE(snapshot_written());
  EXPECT_TRUE(save_pdf_action()->isEnabled());
}

TEST_F(MainWindowTest, SecondShowPointReplacesTheColumnAndTheView) {
  show_point();
  QWidget* first_view = canvas();
  choose_kind(1);
  type_into("entry_selected", "50");
  show_point();
  EXPECT_EQ(column(1), expected_column(kKindRelHum, "25", "50"));
  EXPECT_EQ(filled_point_columns(), 1);
  // The old view is compared only by its address and never read, since it need not outlive the
  // second press. The layout count then shows that the new view took its place and was not added
  // beside it.
  EXPECT_NE(canvas(), first_view);
  EXPECT_EQ(find<QWidget>("frame_chart")->layout()->count(), 1);
}

TEST_F(MainWindowTest, EnterInAnEntryRunsTheEnabledButton) {
  QTest::keyClick(entry("entry_T"), Qt::Key_Return);
  EXPECT_EQ(column(1), default_point_column());
  switch_to_process();
  // Key_Enter is the key of the number pad and Key_Return the main one; both have to work, from
  // any entry. Each press adds the same unchanged entries as another point, hence two columns.
  QTest::keyClick(entry("entry_selected"), Qt::Key_Enter);
  QTest::keyClick(entry("entry_alt"), Qt::Key_Return);
  EXPECT_EQ(filled_point_columns(), 2);
}

// One entry that makes Show Point fail: `text` is typed into `entry` after `kind` has been chosen,
// while the other entries keep their startup values. An empty `message` means that the wording is
// left open and only some reason has to follow the first line.
struct FailureCase {
  const char* name;
  const char* entry;
  const char* text;
  int kind;
  const char* message;  // after the first line
};

class ShowPointFailure : public MainWindowTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(ShowPointFailure, ShowsTheErrorAndKeepsTableAndChart) {
  const FailureCase& c = GetParam();
  // Kept to compare addresses after the press: the same view on show means that the chart was not
  // replaced.
  QWidget* view = canvas();
  choose_kind(c.kind);
  type_into(c.entry, c.text);
  show_point();
  ASSERT_TRUE(message().startsWith(kCalculationError)) << message().toStdString();
  if (*c.message != '\0') {
    EXPECT_EQ(message(), kCalculationError + QString::fromUtf8(c.message));
  } else {
    EXPECT_GT(message().size(), QString(kCalculationError).size());
  }
  EXPECT_EQ(label("output_label")->palette().color(QPalette::Window), QColor("#cee9e6"));
  // The startup spelling of the labels is still there, so the failed press did not even rewrite
  // the label column. The report stays disabled because no snapshot was ever written.
  EXPECT_EQ(column(0), kStartupLabelColumn);
  EXPECT_EQ(filled_point_columns(), 0);
  EXPECT_EQ(canvas(), view);
  EXPECT_FALSE(save_pdf_action()->isEnabled());
  EXPECT_FALSE(snapshot_written());
}

// Each case passes the entry rule and fails only on the press. The limits follow from the dry bulb
// of 25 °C left in place: a wet bulb of 30 lies above it, and dry air at 25 °C already has 1.006 ×
// 25 = 25.15 kJ/kg, so no state there can have an enthalpy of 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowPointFailure,
    testing::Values(
        FailureCase{"EmptyDryBulb", "entry_T", "", 0, ""},
        FailureCase{"LonePointValue", "entry_selected", ".", 0, ""},
        FailureCase{"WetBulbAboveDryBulb", "entry_selected", "30", 0,
                    "Wet bulb temperature 30 °C is above the dry bulb temperature 25 °C"},
        FailureCase{
            "ZeroRelativeHumidity", "entry_selected", "0", 1,
            "Relative humidity 0 % at 101.325 kPa: the vapour pressure is outside the range "
            "of validity of the equations"},
        FailureCase{"EnthalpyTooLow", "entry_selected", "20", 2,
                    "Specific enthalpy 20 kJ/kg is below 25.15 kJ/kg, the enthalpy of dry air at "
                    "25 °C"}),
    case_name);

TEST_F(MainWindowTest, UnreadableAltitudeIsShownNamingTheField) {
  // Starts from a good point so that there is a column and a chart to lose; each refusal below
  // must leave both as they are.
  show_point();
  const std::vector<std::string> shown = column(1);
  QWidget* view = canvas();
  struct Case {
    const char* altitude;
    const char* message;
  };
  // The upper limit is where the pressure formula reaches zero: 1 - 2.25577e-5 h = 0 at h of about
  // 44,330 m. An empty entry is reported without quoting it; the other unreadable texts are
  // quoted.
  const Case cases[] = {
      {"", "Altitude: not a number"},
      {".", "Altitude: \".\" is not a number"},
      {"-", "Altitude: \"-\" is not a number"},
      {"50000", "Altitude: above 44,330 m, where the standard atmosphere ends"},
      {"-600", "Altitude -600 m is below -500 m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.altitude);
    type_into("entry_alt", c.altitude);
    show_point();
    EXPECT_EQ(message(), kCalculationError + QString::fromUtf8(c.message));
    EXPECT_EQ(label("output_label")->palette().color(QPalette::Window), QColor("#cee9e6"));
    EXPECT_EQ(column(1), shown);
    EXPECT_EQ(canvas(), view);
  }
}

TEST_F(MainWindowTest, UnwritableWorkingDirectorySendsTheSnapshotToTheCacheDirectory) {
  std::filesystem::create_directory("psychro_chart.png");  // a directory cannot be overwritten
  show_point();
  EXPECT_TRUE(message().isEmpty()) << message().toStdString();
  EXPECT_EQ(column(1), default_point_column());
  EXPECT_TRUE(std::filesystem::is_regular_file(cache_dir() / "kelvora" / "psychro_chart.png"));
  EXPECT_TRUE(save_pdf_action()->isEnabled());

  // With the cache refusing it too, the failure is shown after the table update.
  std::filesystem::remove_all(cache_dir());
  // A plain file in place of the cache folder keeps the kelvora folder from being created below
  // it, while the directory named psychro_chart.png still blocks the first choice. The cache tree
  // has to be removed first, as a file cannot take a directory's name.
  std::ofstream(cache_dir()) << "a file where the folder should be";
  type_into("entry_selected", "18");
  show_point();
  // The new column is there although the snapshot failed: the state was good, and only saving its
  // picture went wrong. Compare the calculation failures, which leave the table untouched.
  EXPECT_EQ(column(1), expected_column(kKindWetBulb, "25", "18"));
  EXPECT_TRUE(message().startsWith(kCalculationError));
}

TEST_F(MainWindowTest, ModeSwitchesEmptyTheTableAndOnlyPointModeClearsTheMessages) {
  show_point();
  switch_to_process();
  EXPECT_FALSE(find<QPushButton>("btn_point")->isEnabled());
  EXPECT_TRUE(find<QPushButton>("btn_process")->isEnabled());
  EXPECT_EQ(filled_point_columns(), 0);
  // Emptying the table removes the values only; the labels keep the spelling of the last update
  // and do not go back to the startup one.
  EXPECT_EQ(cell(7, 0), "Spec. Volume(m3/Kg)");
  add_state("25", 0, "20");
  add_state("30", 0, "20");
  const QString energy = label("output_energy")->text();
  ASSERT_TRUE(energy.startsWith("Energy (total) "));

  switch_to_process();  // the mode already chosen: nothing changes
  EXPECT_EQ(filled_point_columns(), 2);
  EXPECT_EQ(label("output_energy")->text(), energy);
  switch_to_point();
  switch_to_process();  // a real switch empties the table and the balance of the old process
  EXPECT_EQ(filled_point_columns(), 0);
  EXPECT_TRUE(label("output_energy")->text().isEmpty());
  add_state("20", 0, "15");
  EXPECT_EQ(cell(1, 1), "20.0");  // the process started again

  // An empty flow entry provokes a message, so that the switch to point mode has something to
  // clear.
  type_into("entry_flow", "");
  add_state("22", 0, "15");
  ASSERT_EQ(message(), "Kindly add flow rate");
  switch_to_point();
  EXPECT_TRUE(find<QPushButton>("btn_point")->isEnabled());
  EXPECT_FALSE(find<QPushButton>("btn_process")->isEnabled());
  EXPECT_TRUE(label("output_energy")->text().isEmpty());
  EXPECT_TRUE(message().isEmpty());
  EXPECT_EQ(filled_point_columns(), 0);
  // The snapshot of the earlier charts is still there, so emptying the table does not disable the
  // report.
  EXPECT_TRUE(save_pdf_action()->isEnabled());
}

// A balance needs two states. With one point the column, the snapshot and the report are there
// already, but the energy label stays empty.
TEST_F(MainWindowTest, ASingleProcessPointLeavesTheEnergyLabel) {
  switch_to_process();
  add_point();
  EXPECT_EQ(column(1), default_point_column());
  EXPECT_EQ(tree()->model()->headerData(1, Qt::Horizontal).toString(), "P1");
  EXPECT_TRUE(label("output_energy")->text().isEmpty());
  EXPECT_TRUE(snapshot_written());
  EXPECT_TRUE(save_pdf_action()->isEnabled());
}

// A process of two states and the three powers expected for it. `name` goes into the test's name.
// The power texts are compared as text, so "0" and "0.0" are different results.
struct BalanceCase {
  const char* name;
  const char* first_dry_bulb;
  int first_kind;
  const char* first_value;
  const char* last_dry_bulb;
  int last_kind;
  const char* last_value;
  // The texts of the three powers; an empty text is compared with the total instead.
  const char* total;
  const char* sensible;
  const char* latent;
};

class ProcessBalance : public MainWindowTest, public testing::WithParamInterface<BalanceCase> {};

TEST_P(ProcessBalance, ShowsTheSpecialCasesOfTheBalance) {
  const BalanceCase& c = GetParam();
  switch_to_process();
  type_into("entry_flow", "1000");
  add_state(c.first_dry_bulb, c.first_kind, c.first_value);
  add_state(c.last_dry_bulb, c.last_kind, c.last_value);
  const QStringList lines = label("output_energy")->text().split('\n');
  ASSERT_EQ(lines.size(), 3) << label("output_energy")->text().toStdString();
  // Captures the total as printed, so that the other two lines can be compared with it without
  // repeating a calculated number here.
  const QRegularExpression pattern(R"(^Energy \(total\) (\S+) KW$)");
  const QString total = pattern.match(lines[0]).captured(1);
  ASSERT_FALSE(total.isEmpty()) << lines[0].toStdString();
  if (*c.total != '\0') {
    EXPECT_EQ(total, c.total);
  }
  // An empty expectation stands for "the same text as the total", which is how a process with only
  // one kind of power must look.
  EXPECT_EQ(lines[1], " (sensible) " + (*c.sensible ? QString(c.sensible) : total) + " KW");
  EXPECT_EQ(lines[2], " (latent) " + (*c.latent ? QString(c.latent) : total) + " KW");
  EXPECT_EQ(label("output_energy")->palette().color(QPalette::Window), QColor("#cee9e6"));
  EXPECT_EQ(filled_point_columns(), 2);
}

// With equal dry bulbs the sensible power is "0" and the latent power equals the total; with equal
// humidity ratios it is the other way round. Identical points give zero for all three. Cooling
// from 40 to 20 °C while the humidity ratio rises from 10 to 10.05 g/kg has no meaningful split,
// so both parts show "-" and only the total is a number.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessBalance,
    testing::Values(BalanceCase{"IdenticalPoints", "25", 0, "20", "25", 0, "20", "0.0", "0.0", "0"},
                    BalanceCase{"EqualDryBulb", "25", 0, "20", "25", 1, "30", "", "0", ""},
                    BalanceCase{"EqualHumidityRatio", "20", 3, "10", "30", 3, "10", "", "", "0"},
                    BalanceCase{"CoolingWithSlightHumidification", "40", 3, "10", "20", 3, "10.05",
                                "", "-", "-"}),
    case_name);

TEST_F(MainWindowTest, EmptyFlowAddsThePointWithZeroPowers) {
  switch_to_process();
  type_into("entry_flow", "");
  add_state("25", 0, "20");
  EXPECT_EQ(message(), "Kindly add flow rate");
  add_state("30", 0, "22");
  EXPECT_EQ(message(), "Kindly add flow rate");
  EXPECT_EQ(label("output_energy")->text(),
            "Energy (total) 0.0 KW\n (sensible) 0.0 KW\n (latent) 0.0 KW");
  EXPECT_EQ(filled_point_columns(), 2);
  // Zero times a negative difference is -0.0 in floating point, so this cooling checks that no
  // minus sign reaches the text.
  add_state("20", 0, "15");  // a cooling: no flow times a falling enthalpy is still zero
  EXPECT_EQ(label("output_energy")->text(),
            "Energy (total) 0.0 KW\n (sensible) 0.0 KW\n (latent) 0.0 KW");
}

TEST_F(MainWindowTest, AFailedProcessPointAddsNothing) {
  switch_to_process();
  add_state("25", 0, "20");
  add_state("25", 1, "101");
  EXPECT_EQ(message(), QString(kCalculationError) + "Relative humidity 101 % is above 100 %");
  EXPECT_EQ(filled_point_columns(), 1);
  // A lone point may stand in the entry while typing but is no number when read. Unlike an empty
  // flow, which adds the point with zero powers, it refuses the point altogether.
  type_into("entry_flow", ".");
  add_state("26", 0, "20");
  EXPECT_EQ(message(), QString(kCalculationError) + "Flow rate: \".\" is not a number");
  EXPECT_EQ(filled_point_columns(), 1);
}

TEST_F(MainWindowTest, EachPointKeepsItsOwnPressure) {
  switch_to_process();
  add_point();
  // Changes the altitude between two otherwise equal points: 101.325 × (1 - 2.25577e-5 ×
  // 1000)^5.2559 = 89.875 kPa for the second. The first column must not be recalculated with it.
  type_into("entry_alt", "1000");
  add_point();
  EXPECT_EQ(cell(0, 1), "101.325");
  EXPECT_EQ(cell(0, 2), "89.875");
}

TEST_F(MainWindowTest, TheEleventhPointIsRefused) {
  switch_to_process();
  // Dry bulbs 20 to 29 fill columns 1 to 10, so the last column reads 29.0. The refused state has
  // 40 °C and would show up there if it replaced the tenth point.
  for (int i = 0; i < 10; ++i) {
    add_state(QString::number(20 + i), 1, "50");
  }
  ASSERT_EQ(filled_point_columns(), 10);
  const QString energy = label("output_energy")->text();
  add_state("40", 1, "50");
  EXPECT_EQ(message(), "Too many points added");
  EXPECT_EQ(QFontInfo(label("output_label")->font()).family(),
            QFontInfo(find<QPushButton>("btn_point")->font()).family());
  EXPECT_EQ(filled_point_columns(), 10);
  EXPECT_EQ(cell(1, 10), "29.0");
  EXPECT_EQ(label("output_energy")->text(), energy);
}

TEST_F(MainWindowTest, ChartIsDrawnAtThePressureOfTheEnteredAltitude) {
  // 2500 m: 101.325 (1 - 2.25577e-5 * 2500)^5.2559 = 74.682 kPa. At 35 °C the Hyland-Wexler
  // saturation pressure (Handbook eq. 6) is 5.6278 kPa, so 40 % gives
  // W = 0.621945 * 2.2511 / (74.682 - 2.2511) = 19.3297 g/kg, where the marker must sit.
  type_into("entry_alt", "2500");
  type_into("entry_T", "35");
  choose_kind(1);
  type_into("entry_selected", "40");
  show_point();
  ASSERT_TRUE(message().isEmpty()) << message().toStdString();
  EXPECT_EQ(cell(5, 1), "19.3297");
  const std::vector<const plotting::Line*> points = red_artists<plotting::Line>();
  ASSERT_EQ(points.size(), 1u);
  EXPECT_NEAR(points[0]->ydata().at(0), 19.3297, 0.0001);
  // Reads the axes anew on every call, because each press draws a new figure. Returning all
  // matching captions, not just the first, also shows that there is exactly one.
  const auto captions = [&] {
    std::vector<std::string> texts;
    for (const auto& artist : chart_axes().artists()) {
      if (const auto* text = dynamic_cast<const plotting::Text*>(artist.get())) {
        if (text->text().starts_with("Pressure")) texts.push_back(text->text());
      }
    }
    return texts;
  };
  EXPECT_THAT(captions(), testing::ElementsAre("Pressure 74.682 kPa at 2500 m"));

  // A process is drawn at the pressure of its newest point.
  switch_to_process();
  add_state("35", 1, "40");
  // The first process point was still entered at 2500 m. Going back to 0 m for the second gives
  // the two points different pressures, so the caption shows which of them the chart follows.
  type_into("entry_alt", "0");
  add_state("25", 1, "50");
  EXPECT_THAT(captions(), testing::ElementsAre("Pressure 101.325 kPa at 0 m"));
}

TEST_F(MainWindowTest, NoticeLineSaysWhatIsNotRealAirOrNotOnTheChart) {
  QLabel* notice = label("output_notice");
  show_point();
  EXPECT_TRUE(notice->text().isEmpty());
  choose_kind(3);
  type_into("entry_selected", "30");  // 147.1 % at 25 °C, the table value of the evaluator
  show_point();
  // A state above saturation is not a failure: the message line stays empty, the table is filled,
  // and only the notice tells of it.
  EXPECT_TRUE(message().isEmpty());
  EXPECT_EQ(notice->text(), "above saturation: RH 147.1 % — fog");
  EXPECT_EQ(cell(3, 1), "147.1");  // the values stay as they are

  // 70 °C is beyond the chart's right edge of 63 °C while 10 g/kg is inside its range, so one
  // coordinate outside is enough to leave the point undrawn. The table still gets its column.
  type_into("entry_T", "70");
  type_into("entry_selected", "10");
  show_point();
  EXPECT_EQ(
      notice->text(),
      "outside the chart (-10 to 63 °C, 0 to 40 g/kg), not drawn: the point (70 °C, 10 g/kg)");
  EXPECT_EQ(filled_point_columns(), 1);

  type_into("entry_T", "25");
  show_point();  // a good state clears the notice
  EXPECT_TRUE(notice->text().isEmpty());

  switch_to_process();
  add_state("30", 3, "10");
  add_state("70", 3, "10");
  // P2 is outside by its temperature and P3 by its humidity ratio, above 40 g/kg; P1 is on the
  // chart and must not be listed.
  add_state("20", 3, "45");
  // The newest state first: 45 g/kg at 101.325 kPa is p_w = 101325 * 0.045 / 0.666945
  // = 6836.6 Pa, against 2338.8 Pa saturated at 20 °C: 292.3 %.
  EXPECT_EQ(notice->text().toStdString(),
            "above saturation: RH 292.3 % — fog\noutside the chart (-10 to 63 °C, 0 to 40 g/kg), "
            "not drawn: P2 (70 °C, 10 g/kg), P3 (20 °C, 45 g/kg)");
}

TEST_F(MainWindowTest, AMissingSplitOfThePowerIsExplained) {
  switch_to_process();
  type_into("entry_flow", "1000");
  add_state("40", 3, "10");
  add_state("20", 3, "10.05");  // cooling with slight humidification: latent power would be < 0
  ASSERT_TRUE(label("output_energy")->text().contains(" (sensible) - KW"));
  const QString why =
      "Sensible and latent power not shown: total minus sensible power has the opposite sign of "
      "the change in humidity ratio, so the split would be meaningless";
  // The same explanation appears in two places, as the tool tip of the energy label and in the
  // notice line.
  EXPECT_EQ(label("output_energy")->toolTip(), why);
  EXPECT_EQ(label("output_notice")->text(), why);
  // A clear rise to 15 g/kg makes the split meaningful again, and the explanation must go with its
  // cause.
  add_state("20", 3, "15");
  EXPECT_TRUE(label("output_energy")->toolTip().isEmpty());
}

TEST_F(MainWindowTest, NewestPointIsScrolledIntoViewBesideTheFixedLabels) {
  QTableView* table = tree();
  const auto fully_visible = [&](int column) {
    // visualRect() is in viewport coordinates, so 0 and the viewport's width are the edges of what
    // is visible, wherever the table is scrolled to.
    const QRect cell_rect = table->visualRect(table->model()->index(0, column));
    return cell_rect.left() >= 0 && cell_rect.right() < table->viewport()->width();
  };
  switch_to_process();
  for (int i = 0; i < 8; ++i) {
    add_state(QString::number(20 + i), 1, "50");
    EXPECT_TRUE(fully_visible(i + 1)) << "P" << i + 1;
  }
  // Makes sure that the points really outgrew the viewport; if they all fitted, the loop above
  // would have proved nothing about scrolling.
  EXPECT_GT(table->horizontalScrollBar()->value(), 0);
  EXPECT_TRUE(table->verticalHeader()->isVisible());  // the labels stay beside the points
  // Scrolled to the far right on purpose, so that the position 0 found after the next point is the
  // window's doing.
  table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
  switch_to_point();
  show_point();
  EXPECT_EQ(table->horizontalScrollBar()->value(), 0);
  EXPECT_TRUE(fully_visible(1));
}

TEST_F(MainWindowTest, FocusStartsInTheFirstEntryAndTabLeavesTheTable) {
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  EXPECT_EQ(QApplication::focusWidget(), entry("entry_alt"));
  show_point();
  tree()->setFocus();
  // A QTableView by default uses Tab to move from cell to cell, which would hold keyboard users
  // inside the table. Both directions are tried, after a point has been shown so that there are
  // filled cells.
  QTest::keyClick(tree(), Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), tree());
  tree()->setFocus();
  QTest::keyClick(tree(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_NE(QApplication::focusWidget(), tree());
}

TEST(ScaleLanczos, KeepsFlatColoursAndTransparencyAtTheRequestedSize) {
  QImage source(512, 300, QImage::Format_ARGB32);
  // A new QImage has undefined pixels, so the half that is not painted has to be cleared first.
  source.fill(Qt::transparent);
  for (int y = 0; y < source.height(); ++y) {
    for (int x = 0; x < source.width() / 2; ++x) {
      source.setPixelColor(x, y, QColor(200, 40, 10));
    }
  }
  // The colour ends at x = 256 of 512, which lands at x = 50 of 100. Pixels 10 and 90 are well
  // away from that edge, and pixel 50 sits right on it. The height goes from 300 to 100, so the
  // two directions are scaled by different factors.
  const QImage scaled = scale_lanczos(source, QSize(100, 100));
  ASSERT_EQ(scaled.size(), QSize(100, 100));
  EXPECT_EQ(scaled.pixelColor(10, 50), QColor(200, 40, 10));  // far from the edge: unchanged
  EXPECT_EQ(scaled.pixelColor(90, 50).alpha(), 0);
  const QColor at_edge = scaled.pixelColor(50, 50);  // the filter blends across the edge only
  EXPECT_GT(at_edge.alpha(), 0);
  EXPECT_LT(at_edge.alpha(), 255);
  // A null image has nothing to scale and is reported by an exception, not by returning another
  // null image.
  EXPECT_THROW(scale_lanczos(QImage(), QSize(100, 100)), std::invalid_argument);
}

TEST_F(MainWindowTest, AboutOpensAModalDialogWithTheLogo) {
  // The test goes on as soon as trigger() returns, so the dialog has to open without running an
  // event loop of its own, as exec() would. The dialog is found by its object name among the
  // window's children.
  menu_action("About")->trigger();
  auto* dialog = window_->findChild<QDialog*>("about_dialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "About Kelvora - VArevodovavi");
  EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
  auto* logo = dialog->findChild<QLabel*>("about_logo");
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->pixmap().size(), QSize(100, 100));
  // The logo and the description lie inside the dialog, apart from each other.
  auto* description_label = dialog->findChild<QLabel*>("about_description");
  ASSERT_NE(description_label, nullptr);
  // Positions are set when the layout runs, so the dialog is shown and its events are processed
  // before any area is measured.
  dialog->show();
  QApplication::processEvents();
  const QRect logo_area(logo->mapTo(dialog, QPoint(0, 0)), logo->size());
  const QRect text_area(description_label->mapTo(dialog, QPoint(0, 0)), description_label->size());
  EXPECT_TRUE(dialog->rect().contains(logo_area));
  EXPECT_TRUE(dialog->rect().contains(text_area));
  EXPECT_FALSE(logo_area.intersects(text_area));
  const QString description = dialog->findChild<QLabel*>("about_description")->text();
  EXPECT_TRUE(description.contains("Contact us : contact@merivane.example"));
  QStringList texts;
  for (const QLabel* text : dialog->findChildren<QLabel*>()) texts.push_back(text->text());
  EXPECT_TRUE(texts.contains("Engineering tools for air, heat and flow"));
  EXPECT_TRUE(texts.contains("Version 1.0.0"));
  EXPECT_TRUE(texts.contains("© 2026 Merivane. Released under the MIT licence."));
  QPushButton* ok = dialog->findChild<QPushButton*>();
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text(), "OK");
  // The dialog is read again after the click, so OK may hide it but must not delete it on the
  // spot.
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
}

// The snapshot is encoded and written after the press has returned; these follow it there.
class SnapshotInFlightTest : public MainWindowTest {
 protected:
  // The whole file as bytes, which lets two snapshots be compared without decoding the image.
  static std::string snapshot_bytes() { return read_file("psychro_chart.png"); }
};

TEST_F(SnapshotInFlightTest, TheFileLeftOnDiskIsTheOneOfTheLastPress) {
  // Presses in quick succession, none waited for: older writes may still be queued or running.
  for (const char* dry_bulb : {"30", "40", "26", "33"}) {
    find<QLineEdit>("entry_T")->setText(dry_bulb);
    // press() is used because it does not wait for the snapshot; waiting after each press would
    // leave no writes to overtake one another.
    press("btn_point");
  }
  window_->wait_for_snapshot();
  const std::string after_burst = snapshot_bytes();
  ASSERT_FALSE(after_burst.empty());

  // The same chart drawn again on its own writes the same bytes; another chart differs.
  show_point();
  EXPECT_TRUE(snapshot_bytes() == after_burst) << "an older press's snapshot was left on disk";
  find<QLineEdit>("entry_T")->setText("38");
  // The counter-check: a dry bulb of 38 must change the bytes, or the match above would say
  // nothing.
  show_point();
  EXPECT_FALSE(snapshot_bytes() == after_burst);
  EXPECT_THAT(names_in(std::filesystem::current_path()), testing::ElementsAre("psychro_chart.png"))
      << "no temporary file left behind";
}

TEST_F(SnapshotInFlightTest, SaveAsPdfWaitsForTheWriteInFlight) {
  press("btn_point");  // the first snapshot of this window, not yet on disk
  const std::filesystem::path report = std::filesystem::current_path() / "report.pdf";
  // No wait comes between the press and this call, and there is no earlier snapshot to fall back
  // on, so the report can succeed only if generate_pdf() itself waits for the write.
  window_->generate_pdf(report);
  EXPECT_TRUE(message().isEmpty()) << message().toStdString();
  EXPECT_TRUE(std::filesystem::is_regular_file(report));
  EXPECT_TRUE(snapshot_written());
}

TEST_F(SnapshotInFlightTest, AFailedWriteReachesTheMessageLineWithoutAnyoneWaiting) {
  std::filesystem::create_directory("psychro_chart.png");  // a directory cannot be overwritten
  // Blocks the second choice as well: with the cache folder's name taken by a file, the snapshot
  // has nowhere to go.
  std::ofstream(cache_dir()) << "a file where the cache folder would be";
  press("btn_point");
  EXPECT_EQ(column(1), default_point_column()) << "the table does not wait for the file";
  // qWaitFor() keeps the event loop running for up to 10 s, and nothing here calls
  // wait_for_snapshot(). The message must therefore arrive on its own, as it would for a user who
  // just looks at the window.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !message().isEmpty(); }, 10000));
  EXPECT_TRUE(message().startsWith(kCalculationError)) << message().toStdString();
  EXPECT_FALSE(save_pdf_action()->isEnabled()) << "no snapshot, so no report";
}

TEST_F(MainWindowTest, PointsAndTheirLabelsStandAboveEveryChartText) {
  const auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    double highest_chart_text = 0;
    for (const auto& artist : chart_axes().artists()) {
      const auto* text = dynamic_cast<const plotting::Text*>(artist.get());
      // A text that is not red belongs to the chart itself. The highest z-order among them is the
      // level that every mark and label has to exceed; one text above a mark would be enough to
      // cover it.
      if (text != nullptr && text->props().color != plotting::Color{1, 0, 0, 1}) {
        highest_chart_text = std::max(highest_chart_text, text->zorder());
      }
    }
    // Still 0 would mean that no chart text was found, and the comparisons below would then pass
    // without meaning anything.
    ASSERT_GT(highest_chart_text, 0) << "the chart has its texts";
    const std::vector<const plotting::Line*> marks = red_artists<plotting::Line>();
    ASSERT_FALSE(marks.empty());
    for (const plotting::Line* mark : marks) EXPECT_GT(mark->zorder(), highest_chart_text);
    for (const plotting::Text* label : red_artists<plotting::Text>()) {
      EXPECT_GT(label->zorder(), highest_chart_text);
    }
  };
  show_point();
  check("a state point");
  switch_to_process();
  add_state("30", 3, "10");
  add_state("20", 3, "8");
  check("a process");
}

TEST_F(MainWindowTest, LabelsOfCloseProcessPointsDoNotOverlap) {
  // Ten points 1 °C apart at the same wet bulb: about 5 pt apart on the chart, narrower than
  // a 9 pt "P10".
  switch_to_process();
  // Every dry bulb from 20 to 29 is above the wet bulb of 18, so all ten states are valid and none
  // is refused.
  for (int dry_bulb = 20; dry_bulb < 30; ++dry_bulb) add_state(QString::number(dry_bulb), 0, "18");
  const plotting::Canvas page = shown_figure().canvas();
  const std::vector<const plotting::Text*> labels = red_artists<plotting::Text>();
  ASSERT_EQ(labels.size(), 10u);
  // Compares every pair once, 45 for ten labels. Neighbours are not enough, since a label moved
  // out of the way of one could land on another further along. The extents are measured on the
  // page of the figure on show, so all of them share one scale.
  for (std::size_t i = 0; i < labels.size(); ++i) {
    for (std::size_t j = i + 1; j < labels.size(); ++j) {
      EXPECT_FALSE(labels[i]->extent_pt(page).overlaps(labels[j]->extent_pt(page)))
          << labels[i]->text() << " and " << labels[j]->text();
    }
  }
}

}  // namespace
}  // namespace kelvora
