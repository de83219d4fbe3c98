/*
 * Keeps the process document and the main window in step. Changes such as undo, removal,
 * replacement, mixing and opening a file go to the document first, and apply_state then rebuilds
 * the controls, table, step powers and chart from it. When the window itself has shown or added a
 * point, the point is just recorded here. Typed flows go to the document through flow_edited,
 * which the applying_ flag silences while apply_state fills the entry. New or loaded points are
 * evaluated before the document takes them, so that a failure leaves it as it was.
 */
#include "app/process_work.hpp"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "app/main_window.hpp"
#include "app/process_file.hpp"
#include "app/shr_line.hpp"
#include "app/unit_conversion.hpp"
#include "plotting/output.hpp"

namespace kelvora {
namespace {

constexpr int kMaxRecentFiles = 5;
constexpr int kStepRowHeight = 22;
constexpr int kStepPanelWidth = 500;
// The order must match the cells that fill_step_table puts in each row, and the number of headings
// sets the table's column count.
QStringList step_headings(UnitSystem units) {
  const QString unit = QString::fromStdString(power_unit(units));
  return {"Step", "Total (" + unit + ")", "Sensible (" + unit + ")", "Latent (" + unit + ")",
          "SHR"};
}

QString text_of(const TableValue& value) {
  return QString::fromStdString(format_value(value));
}

QString qt_text(const std::string& text) {
  return QString::fromStdString(text);
}

// Goes through the byte encoding the system uses for file names, so that names with non-ASCII
// letters reach the file system correctly.
std::filesystem::path path_of(const QString& file_name) {
  return std::filesystem::path(QFile::encodeName(file_name).toStdString());
}

// Asks for a file to write (`save`) or to read; nothing when the user cancels.
std::optional<std::filesystem::path> ask_path(QWidget* parent, const QString& title,
                                              const QString& filter, const QString& suffix,
                                              bool save) {
  QFileDialog dialog(parent, title);
  dialog.setObjectName("process_file_dialog");
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // Added by the dialog when the typed name has no suffix: "cooling" becomes "cooling.json".
  dialog.setDefaultSuffix(suffix);
  dialog.setNameFilter(filter);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return path_of(dialog.selectedFiles().constFirst());
}

const QString kProcessFilter = "Kelvora process files (*.json)";

std::string read_whole_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    throw ProcessFileError("The file cannot be read");
  }
  std::string text;
  char buffer[4096];
  // The last, short read fails but still leaves bytes in the buffer, hence the test of gcount. A
  // file of 5000 bytes gives 4096, then 904 with a failed read, then 0, which ends the loop.
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(file.gcount()));
    // Tested after every block, so an oversized file is dropped at most one buffer past the limit
    // instead of being loaded whole.
    if (text.size() > kMaxProcessFileBytes) {
      throw ProcessFileError("The file is larger than " + std::to_string(kMaxProcessFileBytes) +
                             " bytes");
    }
  }
  // The end of the file sets the fail and end bits; the bad bit is what marks a real read error.
  if (file.bad()) {
    throw ProcessFileError("The file cannot be read");
  }
  return text;
}

// A CSV field, quoted when it holds a separator, a quote or a line break.
std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\n\r") == std::string::npos) {
    return text;
  }
  // Inner quotes are doubled: a"b,c becomes "a""b,c".
  std::string quoted = "\"";
  for (char c : text) {
    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  }
  return quoted + "\"";
}

// The chart points of the two streams of every mixed point, for its mixing line.
std::vector<ChartSegment> mixing_lines_of(const ProcessState& state, UnitSystem units) {
  // The chart's vertical axis is the humidity ratio in shown units, so w is scaled before it
  // becomes a coordinate. Mixed points nested inside a stream get no line of their own, as just
  // the top-level points are walked.
  const double scale = shown_hum_ratio_scale(units);
  std::vector<ChartSegment> lines;
  for (const PointSpec& point : state.points) {
    if (const auto* mixed = std::get_if<MixedPoint>(&point.source)) {
      const StatePoint first = evaluate_point(mixed->streams.at(0), units).state;
      const StatePoint second = evaluate_point(mixed->streams.at(1), units).state;
      lines.push_back({{first.Tdb, scale * first.w}, {second.Tdb, scale * second.w}});
    }
  }
  return lines;
}

// The altitude of a point in m (ft); a mixed point is at its streams' common one.
double altitude_of(const PointSpec& point, UnitSystem units) {
  // An altitude is converted from the units it was typed in, which may differ from the window's.
  // For a mixed point the call follows first streams down until it meets an entered point.
  if (const auto* entered = std::get_if<EnteredPoint>(&point.source)) {
    return convert_altitude(entered->units, units,
                            parse_entry(altitude_field(entered->units), entered->altitude));
  }
  return altitude_of(std::get<MixedPoint>(point.source).streams.at(0), units);
}

// The box of the SHR line: the window's chart.
ChartBox shr_box(const ViewLimits& limits) {
  return {limits.dry_bulb_min, limits.dry_bulb_max, limits.hum_ratio_max};
}

}  // namespace

// The window is the QObject parent and so deletes this object. Its property table and flow entry
// must exist before the constructor runs.
ProcessWork::ProcessWork(MainWindow& window) : QObject(&window), window_(window) {
  // Cells, whole columns (by their heading) and blocks can be selected, for copying and for
  // choosing a point.
  window_.property_table_->setSelectionBehavior(QAbstractItemView::SelectItems);
  window_.property_table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // textChanged also fires for setText from code, which is why flow_edited has to tell typing from
  // filling in.
  connect(window_.flow_entry_, &QLineEdit::textChanged, this, &ProcessWork::flow_edited);
}

// The menu bar must already hold the File menu as its first entry, with at least one action in it.
// The new entries go before that menu's last action, which stays at the end.
void ProcessWork::build_menus(QMenuBar* menu_bar) {
  QMenu* file_menu = menu_bar->actions().constFirst()->menu();
  QAction* before = file_menu->actions().constLast();
  const auto add_file_action = [&](const QString& text, auto handler) {
    auto* action = new QAction(text, file_menu);
    connect(action, &QAction::triggered, this, handler);
    file_menu->insertAction(before, action);
    return action;
  };
  add_file_action("&Open Process...", [this] {
    open_process();
  })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  add_file_action("&Save Process...", [this] {
    save_process();
  })->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  recent_menu_ = new QMenu("&Recent Processes", file_menu);
  file_menu->insertMenu(before, recent_menu_);
  add_file_action("&Export Table as CSV...", [this] { export_table_csv(); });
  file_menu->insertSeparator(before);
  // Run while the list is still empty, this greys out the submenu until a file has been saved or
  // opened.
  rebuild_recent_menu();

  QMenu* edit_menu = new QMenu("&Edit", menu_bar);
  // Places Edit directly after File. With no second menu, value(1) is null and the menu is
  // appended.
  menu_bar->insertMenu(menu_bar->actions().value(1), edit_menu);
  undo_action_ = edit_menu->addAction("&Undo", this, &ProcessWork::undo);
  undo_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  redo_action_ = edit_menu->addAction("&Redo", this, &ProcessWork::redo);
  redo_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  edit_menu->addSeparator();
  edit_menu->addAction("Remove &Last Point", this, &ProcessWork::remove_last_point);
  edit_menu->addAction("Remove &Selected Point", this, &ProcessWork::remove_selected_point);
  edit_menu->addAction("Re&place Selected Point", this, &ProcessWork::replace_selected_point);
  edit_menu->addAction("&Mix Two Streams...", this, &ProcessWork::open_mixing_dialog);
  edit_menu->addAction("Show S&HR Line...", this, &ProcessWork::ask_shr_line);
  edit_menu->addAction("Hide SHR Li&ne", this, [this] { show_shr_line(std::nullopt); });
  edit_menu->addSeparator();
  QAction* copy = edit_menu->addAction("&Copy Table Cells", this, &ProcessWork::copy_selection);
  copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  // Ctrl+C copies the table's cells while the table has the focus; entries keep their own.
  copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // A widget shortcut listens on the widgets its action was added to, so being in the menu alone
  // would not make it work in the table.
  window_.property_table_->addAction(copy);
  update_actions();
}

// Makes the table of step powers, hidden until fill_step_table has steps to show. It has no parent
// yet, so the caller has to place it in a layout or give it one.
QWidget* ProcessWork::build_step_panel() {
  const QStringList headings = step_headings(window_.units());
  step_table_ = new QTableWidget(0, static_cast<int>(headings.size()));
  step_table_->setObjectName("step_table");
  step_table_->setAccessibleName("Step powers");
  step_table_->setHorizontalHeaderLabels(headings);
  step_table_->verticalHeader()->hide();
  step_table_->verticalHeader()->setDefaultSectionSize(kStepRowHeight);
  step_table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  step_table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  step_table_->setFixedWidth(kStepPanelWidth - 20);
  // No scroll bar is needed because fill_step_table sets the height to fit all rows.
  step_table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  step_table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  step_table_->hide();
  return step_table_;
}

// An empty result clears and hides the step table, since the steps shown belonged to the former
// mode.
void ProcessWork::mode_switched(ProcessMode mode) {
  document_.set_mode(mode);
  fill_step_table({});
  update_actions();
}

// Records a point without redrawing, unlike the changes that end in apply_state.
void ProcessWork::point_shown(PointSpec point) {
  document_.show_point(std::move(point));
  update_actions();
}

void ProcessWork::point_added(PointSpec point) {
  document_.add_point(std::move(point));
  update_actions();
}

// Evaluates the whole document again for the step powers alone. There is no guard here, so an
// exception from the evaluation reaches the caller.
void ProcessWork::table_grown() {
  fill_step_table(evaluate_process(document_.state(), window_.units()));
}

// Expects window_.units() to give the new units already. The points keep the units they were typed
// in and are evaluated anew for the new ones.
void ProcessWork::units_switched() {
  // The labels of the new units first: a point that fails in them (an altitude above the top of
  // the other system's atmosphere) leaves no column of the old units behind.
  window_.data_ = reset_property_data(window_.units());
  window_.refresh_table();
  if (!document_.state().points.empty()) apply_state();
}

// Takes the entries as typed, with the current units beside them; nothing is parsed or checked
// until the point is evaluated.
PointSpec ProcessWork::entered_point() const {
  return {"", EnteredPoint{window_.altitude_entry_->text().toStdString(),
                           window_.dry_bulb_entry_->text().toStdString(), window_.read_kind(),
                           window_.value_entry_->text().toStdString(), window_.units()}};
}

void ProcessWork::undo() {
  if (document_.can_undo()) {
    document_.undo();
    apply_state();
  }
}

void ProcessWork::redo() {
  if (document_.can_redo()) {
    document_.redo();
    apply_state();
  }
}

void ProcessWork::remove_last_point() {
  if (try_change([this] { document_.remove_last_point(); })) {
    apply_state();
  }
}

void ProcessWork::remove_selected_point() {
  const std::optional<std::size_t> index = selected_point();
  // The index is tested first, so without a selection the document is not touched and the message
  // from selected_point stays.
  if (index && try_change([&] { document_.remove_point(*index); })) {
    apply_state();
  }
}

void ProcessWork::replace_selected_point() {
  const std::optional<std::size_t> index = selected_point();
  if (!index) {
    return;
  }
  if (replace_point(*index)) {
    // The column stays chosen, so that the point can be replaced again.
    window_.property_table_->selectColumn(static_cast<int>(*index) + 1);
  }
}

// Returns true when the document has changed and the window has been redrawn. The entries are
// evaluated first, so text that does not give a valid point never reaches the document.
bool ProcessWork::replace_point(std::size_t index) {
  const PointSpec point = entered_point();
  window_.clear_message();
  // Set after evaluate_point has returned, so an exception leaves it false and the replacement is
  // skipped.
  bool evaluated = false;
  window_.run_guarded([&] {
    evaluate_point(point, window_.units());
    evaluated = true;
  });
  if (!evaluated || !try_change([&] { document_.replace_point(index, point); })) {
    return false;
  }
  apply_state();
  return true;
}

// The indices count from 0 and the flows are in m³/h, whatever units the window shows. The new
// point takes copies of both streams, so later changes to those points do not alter the mixture.
void ProcessWork::add_mixed_point(std::size_t first, std::size_t second, double first_flow,
                                  double second_flow) {
  window_.clear_message();
  const ProcessState& state = document_.state();
  if (state.mode != ProcessMode::Process || state.points.size() < 2) {
    window_.show_message("Mixing needs a process of two points or more");
    return;
  }
  if (state.points.size() >= kMaxProcessPoints) {
    window_.show_message("Too many points added");
    return;
  }
  bool evaluated = false;
  PointSpec mixed;
  // at() throws for an index past the end; inside the guard that ends like a failed evaluation,
  // with nothing added.
  window_.run_guarded([&] {
    mixed = {"", MixedPoint{{state.points.at(first), state.points.at(second)},
                            {first_flow, second_flow}}};
    evaluate_point(mixed, window_.units());
    evaluated = true;
  });
  if (evaluated && try_change([&] { document_.add_point(std::move(mixed)); })) {
    apply_state();
  }
}

// Checks the conditions before showing a dialog; add_mixed_point checks them again because it can
// be called without one.
void ProcessWork::open_mixing_dialog() {
  const ProcessState& state = document_.state();
  if (state.mode != ProcessMode::Process || state.points.size() < 2) {
    window_.clear_message();
    window_.show_message("Mixing needs a process of two points or more");
    return;
  }
  auto* dialog = new QDialog(&window_);
  dialog->setObjectName("mix_dialog");
  dialog->setWindowTitle("Mix Two Streams");
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* form = new QFormLayout(dialog);
  const auto stream_choice = [&](const char* name, int initial) {
    auto* choice = new QComboBox;
    choice->setObjectName(name);
    for (std::size_t i = 0; i < state.points.size(); ++i) {
      choice->addItem(qt_text(point_label(state, i)));
    }
    choice->setCurrentIndex(initial);
    return choice;
  };
  // Both flows start from the window's flow, so accepting them unchanged mixes equal amounts.
  const auto flow_entry = [&](const char* name) {
    auto* entry = new QLineEdit(window_.flow_entry_->text());
    entry->setObjectName(name);
    return entry;
  };
  QComboBox* first = stream_choice("mix_first", 0);
  QLineEdit* first_flow = flow_entry("mix_first_flow");
  QComboBox* second = stream_choice("mix_second", 1);
  QLineEdit* second_flow = flow_entry("mix_second_flow");
  const UnitSystem units = window_.units();
  const QString flow_caption = is_si(units) ? "Its flow (m³/h):" : "Its flow (cfm):";
  form->addRow("First stream:", first);
  form->addRow(flow_caption, first_flow);
  form->addRow("Second stream:", second);
  form->addRow(flow_caption, second_flow);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  // Runs after this method has returned, so widgets and units are captured by value; a reference
  // to the local names would dangle.
  connect(buttons, &QDialogButtonBox::accepted, dialog, [=, this] {
    dialog->accept();
    window_.clear_message();
    // Both flows must be read before anything is mixed; if the second one fails, read stays false
    // and the first is dropped.
    double flows[2] = {};
    bool read = false;
    window_.run_guarded([&] {
      // Kept in m³/h; only their ratio matters to the mixing. A flow in cfm is judged as typed,
      // so that a refusal speaks of cfm.
      for (std::size_t i = 0; i < 2; ++i) {
        const QLineEdit* entry = i == 0 ? first_flow : second_flow;
        const double flow = parse_entry(flow_field(units), entry->text().toStdString());
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // flows.
        if (!is_si(units) && !(flow > 0)) {
          throw std::invalid_argument("A stream's flow must be a positive number of cfm, not " +
                                      format_number(flow));
        }
        flows[i] = convert_flow(units, UnitSystem::SI, flow);
      }
      read = true;
    });
    if (read) {
      add_mixed_point(static_cast<std::size_t>(first->currentIndex()),
                      static_cast<std::size_t>(second->currentIndex()), flows[0], flows[1]);
    }
  });
  // Returns at once. The dialog is modal to the window, so the user cannot change the points
  // behind the indices in its lists while it is open.
  dialog->open();
}

void ProcessWork::save_process(std::optional<std::filesystem::path> destination) {
  if (!destination) {
    destination = ask_path(&window_, "Save Process", kProcessFilter, "json", true);
  }
  if (!destination) {
    return;
  }
  window_.clear_message();
  // A failure in making the text or in writing it ends in the same message, and the file then does
  // not enter the recent list.
  try {
    plotting::write_file_atomically(*destination, write_process_json(document_.state()));
    remember_recent(*destination);
  } catch (const std::exception& error) {
    window_.show_message("Cannot save the process file\n" + QString::fromUtf8(error.what()));
  }
}

// Without a path the user is asked; the recent menu passes one. A cancelled dialog leaves the
// window as it was, including its message.
void ProcessWork::open_process(std::optional<std::filesystem::path> source) {
  if (!source) {
    source = ask_path(&window_, "Open Process", kProcessFilter, "json", false);
  }
  if (!source) {
    return;
  }
  window_.clear_message();
  try {
    ProcessState state = read_process_json(read_whole_file(*source));
    // A file whose points cannot be evaluated is refused whole.
    evaluate_process(state, window_.units());
    // Last in the block on purpose: reading, parsing and evaluation have all succeeded by now, so
    // a refused file leaves the current process in place.
    document_.replace_all(std::move(state));
  } catch (const std::exception& error) {
    window_.show_message("Cannot open the process file " +
                         QString::fromStdString(source->filename().string()) + "\n" +
                         QString::fromUtf8(error.what()));
    return;
  }
  remember_recent(*source);
  apply_state();
}

// Exports the table held by the window, not the document's entries, so the values are in the units
// shown.
void ProcessWork::export_table_csv(std::optional<std::filesystem::path> destination) {
  if (!destination) {
    destination = ask_path(&window_, "Export Table as CSV", "CSV files (*.csv)", "csv", true);
  }
  if (!destination) {
    return;
  }
  const PropertyData& data = window_.data_;
  std::string csv = "Property";
  for (std::size_t point = 1; point <= point_count(data); ++point) {
    csv += ",P" + std::to_string(point);
  }
  csv += "\n";
  for (const auto& row : data) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      // The first cell of a row is the property's name, matching "Property" in the heading; with
      // two points the heading is Property,P1,P2.
      csv += (i == 0 ? "" : ",") + csv_field(format_value(row[i]));
    }
    csv += "\n";
  }
  window_.clear_message();
  try {
    plotting::write_file_atomically(*destination, csv);
  } catch (const std::exception& error) {
    window_.show_message("Cannot export the table\n" + QString::fromUtf8(error.what()));
  }
}

// The selection as tab-separated text with headings and property names, or an empty string when
// nothing is selected. The text is always a full rectangle: with cells (row 1, column 2) and (row
// 3, column 4) selected, the unselected (1, 4) and (3, 2) are copied too.
QString ProcessWork::selection_as_tsv() const {
  const QModelIndexList selected = window_.property_table_->selectionModel()->selectedIndexes();
  // Sets give each row and column once and in table order, however the cells were picked.
  std::set<int> rows;
  std::set<int> columns;
  for (const QModelIndex& index : selected) {
    rows.insert(index.row());
    // Column 0 leads every line anyway, so counting it here would print it twice.
    if (index.column() > 0) {
      columns.insert(index.column());
    }
  }
  if (rows.empty()) {
    return {};
  }
  const QAbstractItemModel* model = window_.property_table_->model();
  QStringList header = {model->headerData(0, Qt::Horizontal).toString()};
  for (int column : columns) {
    header << model->headerData(column, Qt::Horizontal).toString();
  }
  QStringList lines = {header.join('\t')};
  for (int row : rows) {
    QStringList cells = {model->index(row, 0).data().toString()};
    for (int column : columns) {
      cells << model->index(row, column).data().toString();
    }
    lines << cells.join('\t');
  }
  return lines.join('\n') + '\n';
}

void ProcessWork::copy_selection() const {
  const QString text = selection_as_tsv();
  // With nothing selected the clipboard keeps what it had.
  if (!text.isEmpty()) {
    QApplication::clipboard()->setText(text);
  }
}

// One sentence per mixed point, in the window's units.
std::vector<std::string> ProcessWork::mixing_lines() const {
  const ProcessState& state = document_.state();
  const UnitSystem units = window_.units();
  const bool si = is_si(units);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < state.points.size(); ++i) {
    const auto* mixed = std::get_if<MixedPoint>(&state.points[i].source);
    if (mixed == nullptr) {
      continue;
    }
    // A stream is named by the earlier point it was taken from, while that point is unchanged.
    const auto stream_text = [&](std::size_t stream) {
      const PointSpec& source = mixed->streams.at(stream);
      // Matches by value and looks only before point i. If several earlier points are equal, the
      // first one gives the name.
      const auto found = std::find(state.points.begin(), state.points.begin() + i, source);
      std::string text;
      if (found != state.points.begin() + i) {
        text = point_label(state, static_cast<std::size_t>(found - state.points.begin()));
      } else {
        // The source point has since been changed or removed, so the stream is described by its
        // dry bulb and humidity ratio.
        const StatePoint air = evaluate_point(source, units).state;
        text = "a stream of " + format_value(round_to(air.Tdb, 2)) +
               (si ? " °C and " : " °F and ") +
               format_value(round_to(shown_hum_ratio_scale(units) * air.w, si ? 4 : 2)) +
               (si ? " g/kg" : " gr/lb");
      }
      const double flow = mixed->flows_m3h.at(stream);
      return text + " at " +
             (si ? format_value(flow) + " m3/h"
                 : format_value(round_to(convert_flow(UnitSystem::SI, units, flow), 2)) + " cfm");
    };
    lines.push_back(point_label(state, i) + " mixes " + stream_text(0) + " with " + stream_text(1));
  }
  return lines;
}

// Makes the window show the document, for changes that did not start from the window's own
// buttons. It can be repeated freely, as it reads the document and does not alter it.
void ProcessWork::apply_state() {
  const ProcessState& state = document_.state();
  const bool point_mode = state.mode == ProcessMode::Point;
  {
    // The window's own switch would empty the process this state brings.
    const QSignalBlocker modes(window_.point_mode_radio_->group());
    (point_mode ? window_.point_mode_radio_ : window_.process_mode_radio_)->setChecked(true);
  }
  window_.show_point_button_->setEnabled(point_mode);
  window_.add_point_button_->setEnabled(!point_mode);
  const UnitSystem units = window_.units();
  // Without the flag, setText would come back through flow_edited and write the converted flow
  // into the document as if it had been typed.
  applying_ = true;
  window_.flow_entry_->setText(qt_text(flow_text_in(state.flow_units, units, state.flow)));
  applying_ = false;
  window_.clear_message();
  window_.run_guarded([&] {
    // Evaluated before the window's data is touched, so an exception here leaves the table and
    // chart data as they stood.
    const ProcessResults results = evaluate_process(state, units);
    window_.process_points_ = results.chart_points;
    window_.data_ = results.table;
    window_.point_altitudes_.clear();
    window_.refresh_table();
    fill_step_table(results);
    // show_powers leaves the label alone when there is no total, so old figures must be removed
    // here.
    if (!results.total) {
      window_.energy_label_->clear();
    }
    if (results.points.empty()) {
      return;
    }
    // Kept parallel to the document's points, so that back() is the altitude of the newest one.
    for (const PointSpec& point : state.points) {
      window_.point_altitudes_.push_back(altitude_of(point, units));
    }
    // The chart is drawn for the air of the newest point, as "Add Point" draws it.
    const StatePoint& newest = results.points.back().state;
    const ChartPressure air{newest.P, window_.point_altitudes_.back()};
    window_.show_notices(state_notice(units, newest),
                         outside_chart_notice(results.chart_points, !point_mode, units));
    if (point_mode) {
      window_.chart_view_->show_point(newest.Tdb, newest.RH, air);
    } else {
      window_.chart_view_->show_process(results.chart_points, air, chart_mixing_lines(),
                                        chart_shr_line(results.chart_points));
    }
    window_.finish_chart_update();
    show_powers(results);
  });
  update_actions();
}

std::vector<ChartSegment> ProcessWork::chart_mixing_lines() const {
  return mixing_lines_of(document_.state(), window_.units());
}

// Gives nothing when no ratio is set or there are no points. Otherwise the newest point is
// converted to SI, the line is cut to the SI chart box, and both ends are converted back.
std::optional<ChartSegment> ProcessWork::chart_shr_line(
    const std::vector<ProcessPoint>& points) const {
  if (!shr_ratio_ || points.empty()) return std::nullopt;
  // The line is straight in either system's coordinates: worked out in SI, drawn in the
  // window's units.
  const UnitSystem units = window_.units();
  const auto [dry_bulb, hum_ratio] = convert_chart_point(units, UnitSystem::SI, points.back());
  const auto [from, to] =
      shr_line(dry_bulb, hum_ratio, *shr_ratio_, shr_box(home_limits(UnitSystem::SI)));
  return ChartSegment{convert_chart_point(UnitSystem::SI, units, from),
                      convert_chart_point(UnitSystem::SI, units, to)};
}

// Offers the ratio in use, or 0.7 at first, and limits the input to 0.01 to 1.00 in two decimals.
void ProcessWork::ask_shr_line() {
  bool accepted = false;
  const double shr = QInputDialog::getDouble(
      &window_, "SHR Line",
      "Sensible heat ratio of the line through the newest point:", shr_ratio_.value_or(0.7), 0.01,
      1.0, 2, &accepted);
  if (accepted) show_shr_line(shr);
}

// No value hides the line. The ratio is checked here as well, for callers other than the dialog,
// and a refused one leaves the current line standing.
void ProcessWork::show_shr_line(std::optional<double> shr) {
  if (shr) {
    try {
      check_sensible_heat_ratio(*shr);
    } catch (const std::invalid_argument& refusal) {
      window_.clear_message();
      window_.show_message(refusal.what());
      return;
    }
  }
  // Held beside the document, so it is neither saved nor undone, and the line moves to the newest
  // point whenever the process changes.
  shr_ratio_ = shr;
  apply_state();
}

void ProcessWork::show_powers(const ProcessResults& results) {
  if (results.total) {
    window_.show_energy(*results.total, flow_rate_in(document_.state(), window_.units()));
  }
}

// Does nothing until build_step_panel has made the table. Results without steps empty and hide it.
void ProcessWork::fill_step_table(const ProcessResults& results) {
  if (step_table_ == nullptr) {
    return;
  }
  shown_steps_ = results.steps;
  if (!results.steps) {
    step_table_->setRowCount(0);
    step_table_->hide();
    return;
  }
  const StepTable& steps = *results.steps;
  step_table_->setHorizontalHeaderLabels(step_headings(window_.units()));
  // One row per step and one for the sum: three points give two steps and three rows.
  step_table_->setRowCount(static_cast<int>(steps.steps.size()) + 1);
  const auto fill_row = [this](int row, const QString& caption, const EnergyBalance& balance) {
    const UnitSystem units = window_.units();
    const auto power = [units](const TableValue& value) {
      return QString::fromStdString(power_figure(units, value));
    };
    const QString cells[] = {caption, power(balance.total), power(balance.sensible),
                             power(balance.latent), text_of(sensible_heat_ratio(balance))};
    for (int column = 0; column < static_cast<int>(std::size(cells)); ++column) {
      // setItem hands the item to the table, which deletes the one it replaces.
      auto* item = new QTableWidgetItem(cells[column]);
      item->setTextAlignment(Qt::AlignCenter);
      step_table_->setItem(row, column, item);
    }
  };
  for (std::size_t i = 0; i < steps.steps.size(); ++i) {
    fill_row(static_cast<int>(i), QString("P%1 to P%2").arg(i + 1).arg(i + 2), steps.steps[i]);
  }
  fill_row(static_cast<int>(steps.steps.size()), "Sum", steps.sum);
  // Three rows take 3 * 22 = 66 pixels, plus the heading and the frame on both sides.
  step_table_->setFixedHeight(step_table_->horizontalHeader()->sizeHint().height() +
                              step_table_->rowCount() * kStepRowHeight +
                              2 * step_table_->frameWidth());
  step_table_->show();
}

// Stores the flow at each keystroke, then refreshes the power figures alone; the points and the
// chart do not depend on the flow.
void ProcessWork::flow_edited(const QString& text) {
  // A switch of units shows the same flow in other units: the process keeps its own.
  if (applying_ || window_.switching_units_) {
    return;
  }
  document_.set_flow(text.toStdString(), window_.units());
  update_actions();
  const ProcessState& state = document_.state();
  // Powers belong to the steps between points, so fewer than two points have none to refresh.
  if (state.mode != ProcessMode::Process || state.points.size() < 2) {
    return;
  }
  window_.clear_message();
  if (text.isEmpty()) {
    window_.show_message("Kindly add flow rate");
  }
  window_.run_guarded([&] {
    const ProcessResults results = evaluate_process(state, window_.units());
    if (results.total) {
      show_powers(results);
      fill_step_table(results);
    }
  });
}

void ProcessWork::update_actions() {
  // Undo and redo are both created in build_menus before its call to this method, so testing one
  // pointer covers both. Before that, there is nothing to enable.
  if (undo_action_ != nullptr) {
    undo_action_->setEnabled(document_.can_undo());
    redo_action_->setEnabled(document_.can_redo());
  }
}

// The index of the point whose column is selected, counting from 0, or a message and nothing.
// Several cells of one column count as one choice: cells in column 3 alone give index 2.
std::optional<std::size_t> ProcessWork::selected_point() {
  std::set<int> columns;
  for (const QModelIndex& index : window_.property_table_->selectionModel()->selectedIndexes()) {
    columns.insert(index.column());
  }
  const int points = static_cast<int>(document_.state().points.size());
  window_.clear_message();
  // Refuses column 0, which holds names, and any column beyond the document's points.
  if (columns.size() != 1 || *columns.begin() < 1 || *columns.begin() > points) {
    window_.show_message("Select one point column of the table first");
    return std::nullopt;
  }
  return static_cast<std::size_t>(*columns.begin() - 1);
}

void ProcessWork::remember_recent(const std::filesystem::path& path) {
  const QString name = QString::fromStdString(std::filesystem::absolute(path).string());
  // Removing before prepending moves a file used again to the front instead of listing it twice;
  // beyond five, the oldest drops out.
  recent_files_.removeAll(name);
  recent_files_.prepend(name);
  while (recent_files_.size() > kMaxRecentFiles) {
    recent_files_.removeLast();
  }
  rebuild_recent_menu();
}

void ProcessWork::rebuild_recent_menu() {
  if (recent_menu_ == nullptr) {
    return;
  }
  recent_menu_->clear();
  for (const QString& file : recent_files_) {
    // The name is captured by value because the list is changed when a file is opened.
    recent_menu_->addAction(file, this, [this, file] { open_process(path_of(file)); });
  }
  recent_menu_->setEnabled(!recent_files_.isEmpty());
}

// Runs a change to the document and turns an exception into a message. Callers redraw after true;
// after false the window is left showing what it did, with the message added.
bool ProcessWork::try_change(const std::function<void()>& change) {
  window_.clear_message();
  try {
    change();
  } catch (const std::exception& error) {
    window_.show_message(QString::fromUtf8(error.what()));
    return false;
  }
  update_actions();
  return true;
}

}  // namespace kelvora
