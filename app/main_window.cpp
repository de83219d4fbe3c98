#include "app/main_window.hpp"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFont>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>
#include <functional>
#include <iostream>
#include <string>

#include "app/about_dialog.hpp"
#include "app/assets.hpp"
#include "app/energy_balance.hpp"
#include "app/process_work.hpp"
#include "app/state_point.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace kelvora {
namespace {

constexpr int kTableColumnCount = 1 + static_cast<int>(kMaxProcessPoints);
constexpr int kPropertyColumnWidth = 130;
constexpr int kPointColumnWidth = 60;
constexpr int kTableRowHeight = 22;
constexpr int kTablePanelWidth = 500;
constexpr int kTablePanelHeight = 360;

const QColor kQuietBackground("#f0f5f5");
const QColor kMessageBackground("#cee9e6");

QFont title_font() {
  QFont font("Helvetica", 12, QFont::Bold);
  font.setUnderline(true);
  return font;
}
QFont text_font() {
  return QFont("Segoe UI", 10);
}
// Small enough for the longest label to fit its 130 px column.
QFont table_font() {
  QFont font("Segoe UI");
  font.setPointSizeF(8.5);
  return font;
}
QFont button_font() {
  return QFont("Segoe UI", 10, QFont::Bold);
}
QFont message_font() {
  return QFont("Arial", 11);
}

// Space around a widget inside its grid cell, in pixels.
struct Margins {
  int left = 0, right = 0, top = 0, bottom = 0;
};
constexpr Margins kAround10{10, 10, 10, 10};

// Puts `widget` into a grid cell with the given outer margins; an alignment without a
// horizontal (vertical) part lets the widget fill the cell in that direction.
void place(QGridLayout* grid, QWidget* widget, int row, int column, Margins margins,
           Qt::Alignment alignment = {}, int column_span = 1, int row_span = 1) {
  auto* cell = new QVBoxLayout;
  cell->setContentsMargins(margins.left, margins.top, margins.right, margins.bottom);
  cell->addWidget(widget, 0, alignment);
  grid->addLayout(cell, row, column, row_span, column_span);
}

QGridLayout* bare_grid(QWidget* owner) {
  auto* grid = new QGridLayout(owner);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  return grid;
}

int width_of_chars(const QFont& font, int chars) {
  return QFontMetrics(font).horizontalAdvance(QLatin1Char('0')) * chars;
}

std::string text_of(const QLineEdit* entry) {
  return entry->text().toStdString();
}

void set_background(QLabel* label, const QColor& colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, colour);
  label->setPalette(palette);
  label->setAutoFillBackground(true);
}

void show_as_message(QLabel* label, const QString& text) {
  label->setText(text);
  set_background(label, kMessageBackground);
  label->setFont(message_font());
}

void report_unguarded_failure(const char* what) {
  std::cerr << "kelvora: " << what << '\n';
}

// Runs steps outside a handler's failure handling: a failure goes to standard error and
// answers false, so that the handler ends with the window untouched.
bool run_unguarded(const std::function<void()>& steps) {
  try {
    steps();
    return true;
  } catch (const std::exception& error) {
    report_unguarded_failure(error.what());
  } catch (...) {
    report_unguarded_failure("unknown failure");
  }
  return false;
}

// Judges every edit of an entry by what it inserts and deletes. The line edit asks with the
// text the edit would leave; the text before the edit is the last one the entry held.
class NumberEntryValidator : public QValidator {
 public:
  explicit NumberEntryValidator(QLineEdit* entry) : QValidator(entry), accepted_(entry->text()) {
    connect(entry, &QLineEdit::textChanged, this,
            [this](const QString& text) { accepted_ = text; });
  }

  State validate(QString& input, int& /*position*/) const override {
    return edit_allowed(accepted_, input) ? Acceptable : Invalid;
  }

 private:
  // A replacement is a deletion followed by an insertion; both must pass.
  static bool edit_allowed(const QString& before, const QString& after) {
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix]) {
      ++prefix;
    }
    qsizetype suffix = 0;
    while (suffix < shorter - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
      ++suffix;
    }
    const QString deleted = before.mid(prefix, before.size() - prefix - suffix);
    const QString inserted = after.mid(prefix, after.size() - prefix - suffix);
    const QString after_deletion = before.left(prefix) + before.right(suffix);
    return (deleted.isEmpty() || only_numbers(after_deletion, deleted)) &&
           (inserted.isEmpty() || only_numbers(after, inserted));
  }

  QString accepted_;
};

QLineEdit* make_entry(const QString& initial_text, const QString& accessible_name) {
  auto* entry = new QLineEdit;
  entry->setValidator(new NumberEntryValidator(entry));
  entry->insert(initial_text);  // the initial contents pass the entry rule too
  entry->setAccessibleName(accessible_name);
  entry->setFixedWidth(width_of_chars(entry->font(), 5) + 12);
  return entry;
}

QLabel* make_label(const QString& text) {
  auto* label = new QLabel(text);
  label->setFont(text_font());
  return label;
}

QPushButton* make_action_button(const QString& text) {
  auto* button = new QPushButton(text);
  button->setFont(button_font());
  button->setStyleSheet(
      "QPushButton { background-color: #1a73e8; color: white; border: 1px solid #1558b0;"
      " padding: 4px 2px; }"
      "QPushButton:disabled { color: #a3a3a3; }");
  button->setFixedWidth(width_of_chars(button->font(), 12) + 8);
  return button;
}

}  // namespace

bool only_numbers(const QString& content_after, const QString& edited_text) {
  if (edited_text == QLatin1String(".")) {
    return content_after.count(QLatin1Char('.')) <= 1;
  }
  return !edited_text.isEmpty() && std::all_of(edited_text.begin(), edited_text.end(), [](QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
  });
}

void install_fonts() {
  static constexpr const char* kFontFiles[] = {
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
  };
  for (const char* file : kFontFiles) {
    if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) < 0) {
      std::cerr << "kelvora: font not found: " << file << '\n';
    }
  }
  QFont::insertSubstitution("Segoe UI", "Liberation Sans");
  QFont::insertSubstitution("Helvetica", "Liberation Sans");
  QFont::insertSubstitution("Arial", "Liberation Sans");
  QApplication::setFont(QFont("Segoe UI", 9));  // entries, lists and dialog texts
}

// Shows the rows of the table model; every point column exists from the start, so that the
// later ones are reached by scrolling.
class PropertyTableModel : public QAbstractTableModel {
 public:
  PropertyTableModel(const PropertyData& data, QObject* parent)
      : QAbstractTableModel(parent), data_(data) {}

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(data_.size());
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : kTableColumnCount;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::TextAlignmentRole) {
      return QVariant(Qt::AlignCenter);
    }
    if (role != Qt::DisplayRole) {
      return {};
    }
    const auto& row = data_.at(static_cast<std::size_t>(index.row()));
    const auto column = static_cast<std::size_t>(index.column());
    return column < row.size() ? QString::fromStdString(format_value(row[column])) : QString();
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal) {
      return {};
    }
    if (role == Qt::TextAlignmentRole) {
      return QVariant(Qt::AlignCenter);
    }
    if (role != Qt::DisplayRole) {
      return {};
    }
    return section == 0 ? QStringLiteral("Property") : QStringLiteral("P%1").arg(section);
  }

  // Every row was deleted and the rows of the model inserted again.
  void reload() {
    beginResetModel();
    endResetModel();
  }

 private:
  const PropertyData& data_;
};

MainWindow::MainWindow() {
  hygrocalc::SetUnitSystem(hygrocalc::SI);
  setWindowTitle("Kelvora - VArevodovavi");
  resize(1450, 1000);
  const QString icon_path = QString::fromStdString(asset_path("logo.ico").string());
  if (QImageReader(icon_path).canRead()) {
    setWindowIcon(QIcon(icon_path));
  } else {
    std::cerr << "kelvora: window icon not readable: " << icon_path.toStdString() << '\n';
  }
  build_menus();

  auto* central = new QWidget;
  auto* grid = bare_grid(central);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(1, 1);
  place(grid, build_input_panel(), 0, 0, kAround10, Qt::AlignTop | Qt::AlignHCenter);
  // The table panel with the step table of a process right below it.
  auto* tables = new QWidget;
  auto* stack = new QVBoxLayout(tables);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(kAround10.bottom);
  stack->addWidget(build_table_panel(), 0, Qt::AlignHCenter);
  process_work_ = new ProcessWork(*this);
  stack->addWidget(process_work_->build_step_panel(), 0, Qt::AlignHCenter);
  place(grid, tables, 1, 0, kAround10, Qt::AlignTop | Qt::AlignHCenter);
  chart_frame_ = new QWidget;
  chart_frame_->setObjectName("frame_chart");
  place(grid, chart_frame_, 0, 1, kAround10, {}, 1, 2);
  setCentralWidget(central);
  chart_view_ = std::make_unique<ChartView>(chart_frame_);
  process_work_->build_menus(menuBar());
  set_tab_order();
}

MainWindow::~MainWindow() = default;

void MainWindow::build_menus() {
  QMenu* file_menu = menuBar()->addMenu("File");
  save_pdf_action_ = file_menu->addAction("Save As PDF", this, [this] { generate_pdf(); });
  save_pdf_action_->setEnabled(false);
  file_menu->addAction("Exit", qApp, &QCoreApplication::quit);
  QMenu* help_menu = menuBar()->addMenu("Help");
  help_menu->addAction("About", this, &MainWindow::about);
}

QWidget* MainWindow::build_input_panel() {
  auto* input_panel = new QWidget;
  input_panel->setObjectName("frame_inputs");
  auto* grid = bare_grid(input_panel);

  auto* title = new QLabel("Psychrometric Chart:");
  title->setFont(title_font());
  place(grid, title, 0, 0, kAround10, Qt::AlignTop | Qt::AlignHCenter, 4);

  point_mode_radio_ = new QRadioButton("Point");
  process_mode_radio_ = new QRadioButton("Process");
  auto* modes = new QButtonGroup(input_panel);
  for (QRadioButton* radio : {point_mode_radio_, process_mode_radio_}) {
    radio->setFont(text_font());
    modes->addButton(radio);
    connect(radio, &QRadioButton::clicked, this, &MainWindow::check_point_process);
  }
  point_mode_radio_->setChecked(true);
  place(grid, point_mode_radio_, 1, 0, kAround10, Qt::AlignCenter);
  place(grid, process_mode_radio_, 1, 1, kAround10, Qt::AlignCenter);

  constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
  altitude_entry_ = make_entry("0", "Altitude (m)");
  flow_entry_ = make_entry("1", "Flow Rate (m3/h)");
  dry_bulb_entry_ = make_entry("25", "Tdb (°C)");
  value_entry_ = make_entry("20", "Second property value");
  place(grid, make_label("Altitude (m) : "), 2, 0, {10, 0, 10, 10}, kLeft);
  place(grid, altitude_entry_, 2, 1, {0, 10, 0, 0}, kLeft);
  place(grid, make_label("Flow Rate (m3/h) : "), 2, 2, {10, 0, 10, 10}, kLeft);
  place(grid, flow_entry_, 2, 3, {0, 10, 0, 0}, kLeft);
  place(grid, make_label("Tdb (°C):"), 3, 0, {10, 0, 0, 0}, kLeft);
  place(grid, dry_bulb_entry_, 3, 1, {0, 1, 0, 0}, kLeft);

  kind_choice_ = new QComboBox;  // not editable: only the listed kinds can be chosen
  for (std::string_view kind : kKinds) {
    kind_choice_->addItem(QString::fromUtf8(kind.data(), static_cast<qsizetype>(kind.size())));
  }
  kind_choice_->setMinimumContentsLength(23);
  kind_choice_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  place(grid, kind_choice_, 3, 2, {10, 10, 0, 0}, kLeft);
  place(grid, value_entry_, 3, 3, {}, kLeft);

  show_point_button_ = make_action_button("Show Point");
  add_point_button_ = make_action_button("Add Point");
  add_point_button_->setEnabled(false);
  connect(show_point_button_, &QPushButton::clicked, this, &MainWindow::draw_point);
  connect(add_point_button_, &QPushButton::clicked, this, &MainWindow::draw_process);
  place(grid, show_point_button_, 4, 0, kAround10, Qt::AlignCenter);
  place(grid, add_point_button_, 4, 1, kAround10, Qt::AlignCenter);

  const std::pair<QLineEdit*, const char*> named_entries[] = {{altitude_entry_, "entry_alt"},
                                                              {flow_entry_, "entry_flow"},
                                                              {dry_bulb_entry_, "entry_T"},
                                                              {value_entry_, "entry_selected"}};
  for (const auto& [entry, name] : named_entries) {
    entry->setObjectName(name);
    connect(entry, &QLineEdit::returnPressed, this, &MainWindow::run_enabled_action);
  }
  point_mode_radio_->setObjectName("radio_point");
  process_mode_radio_->setObjectName("radio_process");
  kind_choice_->setObjectName("combo1");
  show_point_button_->setObjectName("btn_point");
  add_point_button_->setObjectName("btn_process");
  return input_panel;
}

QWidget* MainWindow::build_table_panel() {
  auto* table_panel = new QWidget;
  table_panel->setObjectName("frame_text");
  table_panel->setFixedSize(kTablePanelWidth, kTablePanelHeight);
  auto* grid = bare_grid(table_panel);
  grid->setRowStretch(0, 1);
  grid->setColumnStretch(0, 1);

  auto* table_frame = new QWidget;
  auto* table_grid = bare_grid(table_frame);
  table_grid->setColumnStretch(0, 1);
  property_table_ = new QTableView;
  property_table_->setObjectName("tree");
  property_table_->setAccessibleName("Property table");
  property_table_->setFont(table_font());
  table_model_ = new PropertyTableModel(data_, property_table_);
  property_table_->setModel(table_model_);
  property_table_->verticalHeader()->hide();
  property_table_->verticalHeader()->setDefaultSectionSize(kTableRowHeight);
  property_table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  property_table_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  property_table_->setColumnWidth(0, kPropertyColumnWidth);
  for (int column = 1; column < kTableColumnCount; ++column) {
    property_table_->setColumnWidth(column, kPointColumnWidth);
  }
  property_table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  property_table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  property_table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  property_table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  property_table_->setFixedHeight(property_table_->horizontalHeader()->sizeHint().height() +
                                  static_cast<int>(kPropertyRowCount) * kTableRowHeight +
                                  2 * property_table_->frameWidth());
  place(table_grid, property_table_, 0, 0, {10, 10, 0, 0}, Qt::AlignTop);

  // The scrollbar spans the whole panel, below the table, and drives the table's own one.
  auto* scrollbar = new QScrollBar(Qt::Horizontal);
  QScrollBar* table_scroll = property_table_->horizontalScrollBar();
  connect(table_scroll, &QScrollBar::rangeChanged, scrollbar, [scrollbar, table_scroll] {
    scrollbar->setRange(table_scroll->minimum(), table_scroll->maximum());
    scrollbar->setPageStep(table_scroll->pageStep());
  });
  connect(table_scroll, &QScrollBar::valueChanged, scrollbar, &QScrollBar::setValue);
  connect(scrollbar, &QScrollBar::valueChanged, table_scroll, &QScrollBar::setValue);
  place(table_grid, scrollbar, 1, 0, {}, Qt::AlignTop);
  place(grid, table_frame, 0, 0, {});

  energy_label_ = new QLabel;
  energy_label_->setObjectName("output_energy");
  energy_label_->setAccessibleDescription("Energy balance");
  energy_label_->setAlignment(Qt::AlignCenter);
  place(grid, energy_label_, 2, 0, kAround10, Qt::AlignTop | Qt::AlignHCenter);
  message_label_ = new QLabel;
  message_label_->setObjectName("output_label");
  message_label_->setAccessibleDescription("Messages");
  message_label_->setAlignment(Qt::AlignCenter);
  set_background(message_label_, kQuietBackground);
  place(grid, message_label_, 3, 0, kAround10, Qt::AlignTop | Qt::AlignHCenter);
  return table_panel;
}

void MainWindow::set_tab_order() {
  QWidget* const chain[] = {point_mode_radio_, process_mode_radio_, altitude_entry_,
                            flow_entry_,       dry_bulb_entry_,     kind_choice_,
                            value_entry_,      show_point_button_,  add_point_button_,
                            property_table_};
  for (std::size_t i = 1; i < std::size(chain); ++i) {
    setTabOrder(chain[i - 1], chain[i]);
  }
}

void MainWindow::check_point_process() {
  const bool point_mode = point_mode_radio_->isChecked();
  show_point_button_->setEnabled(point_mode);
  add_point_button_->setEnabled(!point_mode);
  if (point_mode) {
    energy_label_->clear();
    message_label_->clear();
  } else {
    process_points_.clear();
  }
  data_ = reset_property_data();
  refresh_table();
  process_work_->mode_switched(point_mode ? ProcessMode::Point : ProcessMode::Process);
}

void MainWindow::draw_point() {
  clear_message();
  double pressure = 0.0;
  std::string kind;
  if (!run_unguarded([&] {
        pressure = pressure_from_altitude_text(text_of(altitude_entry_));
        kind = kind_choice_->currentText().toStdString();
      })) {
    return;
  }
  run_guarded([&] {
    const StatePoint point =
        evaluate_state_point(kind, text_of(dry_bulb_entry_), text_of(value_entry_), pressure);
    process_work_->point_shown(process_work_->entered_point());
    chart_view_->show_point(point.Tdb, point.RH);
    data_ = reset_property_data();
    append_point(data_, final_values(point));
    refresh_table();
    finish_chart_update();
  });
}

void MainWindow::draw_process() {
  clear_message();
  if (point_count(data_) >= kMaxProcessPoints) {
    show_message("Too many points added");
    return;
  }
  hygrocalc::SetUnitSystem(hygrocalc::SI);
  double pressure = 0.0;
  double flow_rate = 0.0;
  std::string kind;
  if (!run_unguarded([&] {
        pressure = pressure_from_altitude_text(text_of(altitude_entry_));
        kind = kind_choice_->currentText().toStdString();
        if (flow_entry_->text().isEmpty()) {
          show_message("Kindly add flow rate");
        } else {
          flow_rate = parse_number(text_of(flow_entry_));
        }
      })) {
    return;
  }
  run_guarded([&] {
    const StatePoint point =
        evaluate_state_point(kind, text_of(dry_bulb_entry_), text_of(value_entry_), pressure);
    process_points_.emplace_back(point.Tdb, 1000.0 * point.w);
    process_work_->point_added(process_work_->entered_point());
    chart_view_->show_process(process_points_);
    append_point(data_, final_values(point));
    refresh_table();
    finish_chart_update();
    show_energy_balance(flow_rate, pressure);
    process_work_->table_grown();
  });
}

void MainWindow::show_energy_balance(double flow_rate, double pressure) {
  const std::optional<EnergyBalance> balance = compute_energy_balance(data_, flow_rate, pressure);
  if (!balance) {
    return;
  }
  show_energy(*balance);
}

void MainWindow::show_energy(const EnergyBalance& balance) {
  powers_ = {balance.total, balance.sensible, balance.latent};
  show_as_message(energy_label_, QString::fromStdString(energy_label_text(balance)));
}

void MainWindow::finish_chart_update() {
  chart_view_->write_snapshot(kSnapshotFileName);
  save_pdf_action_->setEnabled(true);
  chart_view_->release_figure();
}

void MainWindow::run_guarded(const std::function<void()>& steps) {
  try {
    steps();
  } catch (const std::exception& error) {
    show_calculation_error(error.what());
  } catch (...) {
    show_calculation_error("unknown failure");
  }
}

void MainWindow::about() {
  open_about_dialog(this);
}

void MainWindow::run_enabled_action() {
  for (QPushButton* button : {show_point_button_, add_point_button_}) {
    if (button->isEnabled()) {
      button->click();
      return;
    }
  }
}

void MainWindow::refresh_table() {
  table_model_->reload();
}

void MainWindow::clear_message() {
  message_label_->clear();
  set_background(message_label_, kQuietBackground);
}

void MainWindow::show_message(const QString& text) {
  show_as_message(message_label_, text);
}

void MainWindow::show_calculation_error(const char* what) {
  show_message("There is an error during calculation\n" + QString::fromUtf8(what));
}

}  // namespace kelvora
