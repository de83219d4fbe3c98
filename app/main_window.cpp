/*
 * Builds the main window and carries a button press from the entries to the chart, the table, the
 * snapshot and the energy label. A press reads the entries in the chosen units, evaluates a state
 * point, redraws the chart, adds a column to data_ and starts the snapshot; an exception in these
 * steps is shown as a message. Point mode starts the table anew at a press, while process mode
 * extends it and computes a balance from the second point on. The entry rules, captions and
 * calculations share units_, so a unit switch converts the entries first and changes units_
 * afterwards. Construction order matters, because several signals reach widgets that are made
 * later.
 */
#include "app/main_window.hpp"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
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
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStyleOptionHeader>
#include <QStylePainter>
#include <QTableView>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/about_dialog.hpp"
#include "app/assets.hpp"
#include "app/chart_pointer.hpp"
#include "app/energy_balance.hpp"
#include "app/process_work.hpp"
#include "app/state_point.hpp"
#include "app/unit_conversion.hpp"
#include "app/window_columns.hpp"
#include "hygrocalc/hygrocalc.hpp"
#include "plotting/font_files.hpp"

namespace kelvora {
namespace {

// Column 0 holds the row labels, so the point counted from 1 sits in the column of the same
// number.
constexpr int kTableColumnCount = 1 + static_cast<int>(kMaxProcessPoints);
constexpr int kPropertyColumnWidth = 130;
constexpr int kPointColumnWidth = 60;
constexpr int kTableRowHeight = 22;
// Inside the panel the table loses 20 px to margins and 130 px to the labels. That leaves about
// 350 px, not quite six point columns of 60 px; later ones are reached by scrolling.
constexpr int kTablePanelWidth = 500;
constexpr int kTablePanelHeight = 360;

// The unit system the user chose, kept between runs; an unknown value reads as SI.
const char* const kUnitsKey = "units";

// QSettings cannot be copied. Returning the temporary directly works because C++17 builds it in
// place at the caller.
QSettings user_settings() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Kelvora", "Kelvora");
}

// A key that was not written yet gives a null QVariant, which does not compare equal to "IP", so a
// first run starts in SI.
hygrocalc::UnitSystem saved_units() {
  return user_settings().value(kUnitsKey).toString() == "IP" ? hygrocalc::UnitSystem::IP
                                                             : hygrocalc::UnitSystem::SI;
}

void save_units(hygrocalc::UnitSystem units) {
  user_settings().setValue(kUnitsKey, units == hygrocalc::UnitSystem::SI ? "SI" : "IP");
}

const QColor kQuietBackground("#f0f5f5");
const QColor kMessageBackground("#cee9e6");
const QColor kNoticeBackground("#fdf1d6");
const QColor kHighlightBackground("#ffe2bf");  // the column of the point under the pointer

// The fonts are made by functions, on demand. A global QFont would be constructed before main has
// created the QApplication and before install_fonts has mapped the family names.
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
  // The order here is left, right, top, bottom, while setContentsMargins takes left, top, right,
  // bottom; place does the reordering. {10, 0, 10, 10} therefore leaves the right side without a
  // margin.
  int left = 0, right = 0, top = 0, bottom = 0;
};
constexpr Margins kAround10{10, 10, 10, 10};

// Puts `widget` into a grid cell with the given outer margins; an alignment without a
// horizontal (vertical) part lets the widget fill the cell in that direction.
void place(QGridLayout* grid, QWidget* widget, int row, int column, Margins margins,
           Qt::Alignment alignment = {}, int column_span = 1) {
  // A QGridLayout has no margins per cell, so the widget gets a small layout of its own. Adding
  // that layout to the grid hands over its ownership and makes the grid's widget the parent of the
  // one placed.
  auto* cell = new QVBoxLayout;
  cell->setContentsMargins(margins.left, margins.top, margins.right, margins.bottom);
  cell->addWidget(widget, 0, alignment);
  grid->addLayout(cell, row, column, 1, column_span);
}

// The constructor installs the grid on the owner, which then deletes it. The owner must not have a
// layout yet, as Qt refuses a second one.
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
  // The palette colour shows up once the label fills its background, which a QLabel does not do by
  // default.
  label->setPalette(palette);
  label->setAutoFillBackground(true);
}

void show_as_message(QLabel* label, const QString& text) {
  label->setText(text);
  set_background(label, kMessageBackground);
  label->setFont(message_font());
}

// What an edit changed: the text between the common start and the common end of the two texts.
QString inserted_text(const QString& before, const QString& after) {
  const qsizetype shorter = std::min(before.size(), after.size());
  qsizetype prefix = 0;
  while (prefix < shorter && before[prefix] == after[prefix]) {
    ++prefix;
  }
  // The common end may not reach into the common start, or characters would be counted twice. From
  // "11" to "111" the start takes 2 and leaves 0 for the end, so the insertion is "1". A pure
  // deletion, "123" to "13", gives an empty text.
  qsizetype suffix = 0;
  while (suffix < shorter - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  return after.mid(prefix, after.size() - prefix - suffix);
}

}  // namespace

// Judges every edit of an entry by the text it would leave, so that typing over a selection or
// pasting a number works like typing it. A decimal comma becomes the point. A refused edit that
// inserts several characters at once is a paste or a drop: it is reported, as nothing else
// would tell the user why the entry did not change.
class NumberEntryValidator : public QValidator {
 public:
  // The entry's field, asked on every edit: the value entry's follows the chosen kind.
  using FieldSource = std::function<const EntryField&()>;
  using RefusalHandler = std::function<void(const EntryField&, const QString& inserted)>;

  NumberEntryValidator(QLineEdit* entry, FieldSource field, RefusalHandler on_refusal)
      : QValidator(entry),
        field_(std::move(field)),
        on_refusal_(std::move(on_refusal)),
        accepted_(entry->text()) {
    // validate sees the text an edit would leave, not the text before it, so the last text is kept
    // here for the comparison. textChanged also fires for setText, which keeps the copy right
    // after a unit conversion.
    connect(entry, &QLineEdit::textChanged, this,
            [this](const QString& text) { accepted_ = text; });
  }

  // The answer is Acceptable or Invalid, without an Intermediate state, so the line edit drops a
  // refused edit at once. Unfinished texts such as a lone minus must therefore pass the field's
  // rule and are caught later, when they are parsed.
  State validate(QString& input, int& /*position*/) const override {
    // The change is made in the argument itself, because the line edit takes over the text that
    // the validator leaves there.
    input.replace(QLatin1Char(','), QLatin1Char('.'));
    const EntryField& field = field_();
    if (only_numbers(field, input)) {
      return Acceptable;
    }
    const QString inserted = inserted_text(accepted_, input);
    // Typing one wrong key stays silent. Pasting "2.5x" over "2" inserts ".5x", three characters,
    // and is reported.
    if (inserted.size() > 1) {
      on_refusal_(field, inserted);
    }
    return Invalid;
  }

 private:
  FieldSource field_;
  RefusalHandler on_refusal_;
  QString accepted_;
};

namespace {

QString to_qstring(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString caption_of(const EntryField& field) {
  return QString::fromStdString(field_caption(field));
}

// What was pasted: the difference of the texts loses the characters that the paste shares with
// the text it replaced ("2.5" over "25" inserts ".5" after the common "2").
QString pasted_text(const QString& inserted) {
  // After a drop the clipboard may hold something unrelated. It is quoted when it contains the
  // inserted characters; otherwise the difference itself is shown.
  const QString clipboard = QGuiApplication::clipboard()->text();
  return clipboard.contains(inserted) ? clipboard : inserted;
}

// "Altitude: "2.5x" cannot be pasted; only digits, one decimal point and a leading minus fit"
QString refused_paste_text(const EntryField& field, const QString& inserted) {
  return to_qstring(field.name) + ": \"" + pasted_text(inserted) +
         "\" cannot be pasted; only digits" +
         (field.negative_allowed ? ", one decimal point and a leading minus"
                                 : " and one decimal point") +
         " fit here";
}

QLabel* make_label(const QString& text) {
  auto* label = new QLabel(text);
  label->setFont(text_font());
  return label;
}

// Paints a heading into the table's top-left corner, above the row labels.
class CornerHeading : public QObject {
 public:
  // The corner becomes the parent of the filter, so the two are destroyed together and nobody else
  // has to keep the object.
  CornerHeading(QWidget* corner, QString text) : QObject(corner), text_(std::move(text)) {
    corner->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Events other than painting pass on to the button, which keeps its normal behaviour.
    if (event->type() != QEvent::Paint) return false;
    auto* corner = static_cast<QWidget*>(watched);
    QStyleOptionHeader option;
    option.initFrom(corner);
    option.text = text_;
    option.textAlignment = Qt::AlignCenter;
    option.position = QStyleOptionHeader::OnlyOneSection;
    QStylePainter painter(corner);
    painter.drawControl(QStyle::CE_Header, option);
    // Returning true ends the event here; otherwise the button would paint its own empty face over
    // the heading.
    return true;
  }

 private:
  QString text_;
};

void name_table_corner(QTableView* table, const QString& heading) {
  // QTableView offers no accessor for its corner, so it is found as the button among the view's
  // children. Without such a child the table simply has no heading there.
  if (auto* corner = table->findChild<QAbstractButton*>()) {
    new CornerHeading(corner, heading);
    corner->setAccessibleName(heading);
  }
}

QPushButton* make_action_button(const QString& text) {
  auto* button = new QPushButton(text);
  button->setFont(button_font());
  button->setStyleSheet(
      "QPushButton { background-color: #1a73e8; color: white; border: 1px solid #1558b0;"
      " padding: 4px 2px; }"
      "QPushButton:disabled { color: #a3a3a3; }");
  // The width comes from 12 digits of the font and not from the text, so the action buttons are
  // equally wide.
  button->setFixedWidth(width_of_chars(button->font(), 12) + 8);
  return button;
}

}  // namespace

bool only_numbers(const EntryField& field, const QString& content_after) {
  // The string_view points into this buffer, so it needs a name and must live until the call has
  // returned.
  const QByteArray text = content_after.toUtf8();
  return entry_text_allowed(field, std::string_view(text.constData(), text.size()));
}

void install_fonts() {
  static constexpr plotting::FontStyleFile kFontFiles[] = {
      {"Regular", "LiberationSans-Regular.ttf"},
      {"Bold", "LiberationSans-Bold.ttf"},
  };
  const std::string missing =
      plotting::missing_font_files("Liberation Sans", "liberation2", kFontFiles);
  // A missing font is reported but does not stop the program; Qt then falls back to another
  // family.
  if (!missing.empty()) {
    std::cerr << "kelvora: font not found: " << missing << '\n';
  }
  QFont::insertSubstitution("Segoe UI", "Liberation Sans");
  QFont::insertSubstitution("Helvetica", "Liberation Sans");
  QFont::insertSubstitution("Arial", "Liberation Sans");
  // This has to happen before the window is built, because make_entry derives an entry's fixed
  // width from the font in force at that moment.
  QApplication::setFont(QFont("Segoe UI", 9));  // entries, lists and dialog texts
}

// Shows the rows of the table model; every point column exists from the start, so that the
// later ones are reached by scrolling.
class PropertyTableModel : public QAbstractTableModel {
 public:
  PropertyTableModel(const PropertyData& data, QObject* parent)
      : QAbstractTableModel(parent), data_(data) {}

  int rowCount(const QModelIndex& parent) const override {
    // The table is flat: its cells have no children, so a valid parent has neither rows nor
    // columns.
    return parent.isValid() ? 0 : static_cast<int>(data_.size());
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : kTableColumnCount;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::TextAlignmentRole) {
      return QVariant(Qt::AlignCenter);
    }
    if (role == Qt::BackgroundRole && index.column() == highlighted_column_) {
      return QColor(kHighlightBackground);
    }
    if (role != Qt::DisplayRole) {
      return {};
    }
    const auto& row = data_.at(static_cast<std::size_t>(index.row()));
    const auto column = static_cast<std::size_t>(index.column());
    // The model announces columns for points that are not there yet. A row with one point has two
    // values, so from column 2 on the cell is drawn empty instead of reading past the row's end.
    return column < row.size() ? QString::fromStdString(format_value(row[column])) : QString();
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Vertical) {
      // The labels are the data of column 0, repeated as the row header. The window hides that
      // column and shows them there.
      return role == Qt::DisplayRole ? data(index(section, 0), role) : QVariant();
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
    // A reset makes the view read everything again and also drops its selection and current cell.
    beginResetModel();
    endResetModel();
  }

  // The column drawn marked (none: -1).
  void set_highlighted_column(int column) {
    // Both the old and the new column must be repainted, the old one to lose its mark. A change
    // from column 2 to −1 repaints column 2 alone.
    const int before = std::exchange(highlighted_column_, column);
    for (int changed : {before, column}) {
      if (changed >= 0) emit dataChanged(index(0, changed), index(rowCount({}) - 1, changed));
    }
  }

 private:
  // A reference to the window's data, not a copy. Assigning a new table to the window's data_
  // keeps it valid, but the view learns of the change through reload, and the data must outlive
  // the model's use by the view.
  const PropertyData& data_;
  int highlighted_column_ = -1;
};

MainWindow::MainWindow() : units_(saved_units()) {
  // The library gets the saved unit system before the start-up table is made and before widgets
  // exist, so it agrees with units_ from the start.
  hygrocalc::SetUnitSystem(units_);
  data_ = startup_property_data(units_);
  setWindowTitle("Kelvora - VArevodovavi");
  resize(1450, 1000);
  const QString icon_path = QString::fromStdString(asset_path("logo.ico").string());
  // QIcon accepts an unreadable file without complaint and stays blank, so the reader is asked
  // first and a failure is reported.
  if (QImageReader(icon_path).canRead()) {
    setWindowIcon(QIcon(icon_path));
  } else {
    std::cerr << "kelvora: window icon not readable: " << icon_path.toStdString() << '\n';
  }
  build_menus();

  // The entries and tables scroll in their column, so a small window still leaves the chart
  // a usable share of its width.
  auto* left_column = new QWidget;
  auto* grid = bare_grid(left_column);
  // The row of the tables takes up spare height, which keeps the input panel at its natural size
  // at the top.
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
  auto* scroll = new QScrollArea;
  scroll->setWidget(left_column);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFocusPolicy(Qt::NoFocus);  // the entries keep the tab order alone
  auto* right_column = new QWidget;
  chart_frame_ = new QWidget;
  chart_frame_->setObjectName("frame_chart");
  place(bare_grid(right_column), chart_frame_, 0, 0, kAround10);
  setCentralWidget(new WindowColumns(scroll, right_column));
  // The pointer created below holds a reference to this view, so the view is made first. The
  // destructor undoes this in reverse.
  chart_view_ = std::make_unique<ChartView>(chart_frame_);
  process_work_->build_menus(menuBar());
  chart_pointer_ = new ChartPointer(*this, *chart_view_);
  chart_pointer_->build_menu(menuBar());
  chart_view_->set_units(units_);
  chart_pointer_->set_units(units_);
  // The panels were built with SI captions. This puts in those of the saved units and ticks the
  // matching menu entry, and it needs the menus, labels and entries to exist.
  show_unit_texts();
  // Comes last because setTabOrder links widgets of the same window, and the panels joined it
  // through setCentralWidget.
  set_tab_order();
}

// The table model refers to data_, and the entries' rules to the units, which go before the
// widgets do (an entry losing the focus as the window closes asks its rule).
MainWindow::~MainWindow() {
  delete chart_pointer_;  // before the chart view it points into
  property_table_->setModel(nullptr);
  for (QLineEdit* entry : {altitude_entry_, flow_entry_, dry_bulb_entry_, value_entry_}) {
    entry->setValidator(nullptr);
  }
}

void MainWindow::build_menus() {
  QMenu* file_menu = menuBar()->addMenu("&File");
  save_pdf_action_ = file_menu->addAction("Save As &PDF", this, [this] { generate_pdf(); });
  save_pdf_action_->setShortcut(QKeySequence::Save);
  // There is nothing to report yet; take_snapshot_outcome enables the action after the first
  // snapshot that was written.
  save_pdf_action_->setEnabled(false);
  QAction* exit = file_menu->addAction("E&xit", qApp, &QCoreApplication::quit);
  exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  build_units_menu();
  QMenu* help_menu = menuBar()->addMenu("&Help");
  QAction* about_action = help_menu->addAction("&About", this, &MainWindow::about);
  about_action->setShortcut(QKeySequence(Qt::Key_F1));
}

void MainWindow::build_units_menu() {
  QMenu* view_menu = menuBar()->addMenu("&View");
  QMenu* units_menu = view_menu->addMenu("&Units");
  auto* choice = new QActionGroup(units_menu);  // exclusive
  const auto add_units = [&](const QString& text, QKeySequence shortcut,
                             hygrocalc::UnitSystem units) {
    // The units are captured by value, since the parameter is gone by the time the action is
    // triggered.
    QAction* action = units_menu->addAction(text, this, [this, units] { set_units(units); });
    action->setCheckable(true);
    action->setShortcut(shortcut);
    choice->addAction(action);
    return action;
  };
  si_units_action_ =
      add_units("&SI (°C, kPa, g/kg)", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M),
                hygrocalc::UnitSystem::SI);
  ip_units_action_ =
      add_units("&IP (°F, psi, gr/lb)", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I),
                hygrocalc::UnitSystem::IP);
}

QLineEdit* MainWindow::make_entry(const QString& initial_text,
                                  std::function<const EntryField&()> field,
                                  const QString& accessible_name) {
  auto* entry = new QLineEdit;
  // The rule is installed before the first text goes in. It asks for the field at once, so what
  // the callback reads must exist before make_entry is called.
  entry->setValidator(new NumberEntryValidator(
      entry, std::move(field), [this](const EntryField& refused_field, const QString& inserted) {
        show_message(refused_paste_text(refused_field, inserted));
      }));
  entry->insert(initial_text);  // the initial contents pass the entry rule too
  entry->setAccessibleName(accessible_name);
  entry->setFixedWidth(width_of_chars(entry->font(), 5) + 12);
  return entry;
}

QLabel* MainWindow::make_message_line(const char* object_name, const QString& description) {
  auto* line = new QLabel;
  line->setObjectName(object_name);
  line->setAccessibleDescription(description);
  line->setWordWrap(true);
  line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  line->setContentsMargins(4, 2, 4, 2);
  // Lets the user select and copy the text of an error.
  line->setTextInteractionFlags(Qt::TextSelectableByMouse);
  set_background(line, kQuietBackground);
  line->setFont(message_font());
  return line;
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
  }
  // Checked before the signal is connected. The other way round, check_point_process would run
  // here, while the energy label, the table model and process_work_ do not exist yet.
  point_mode_radio_->setChecked(true);
  // A click on the mode already chosen changes nothing: only a real switch resets.
  connect(modes, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool checked) {
    // A switch emits the signal twice, for the button released and for the one chosen. The test on
    // checked makes the reset run once.
    if (checked) check_point_process();
  });
  place(grid, point_mode_radio_, 1, 0, kAround10, Qt::AlignCenter);
  place(grid, process_mode_radio_, 1, 1, kAround10, Qt::AlignCenter);

  constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
  kind_choice_ = new QComboBox;  // not editable: only the listed kinds can be chosen
  for (std::string_view kind : kKinds) {
    kind_choice_->addItem(to_qstring(kind));
  }
  // The width follows a count of characters rather than the longest item, so the new captions
  // after a unit switch do not move the layout.
  kind_choice_->setMinimumContentsLength(23);
  kind_choice_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  kind_choice_->setAccessibleName("Second property");
  // Connected after the list is filled: the first addItem changes the current index from −1 to 0,
  // and follow_kind would then use value_entry_ before it is made.
  connect(kind_choice_, &QComboBox::currentIndexChanged, this, &MainWindow::follow_kind);
  altitude_entry_ = make_entry(
      "0", [this]() -> const EntryField& { return altitude_field(units_); }, "Altitude (m)");
  flow_entry_ = make_entry(
      "1", [this]() -> const EntryField& { return flow_field(units_); }, "Flow Rate (m3/h)");
  dry_bulb_entry_ = make_entry(
      "25", [this]() -> const EntryField& { return dry_bulb_field(units_); }, "Tdb (°C)");
  // The rule of this entry depends on the chosen kind, so the combo box has to be filled before
  // the initial "20" is inserted and judged.
  value_entry_ = make_entry(
      "20", [this]() -> const EntryField& { return value_field(units_, read_property()); },
      caption_of(value_field(kKinds.front())));
  altitude_label_ = make_label("Altitude (m) : ");
  flow_label_ = make_label("Flow Rate (m3/h) : ");
  dry_bulb_label_ = make_label("Tdb (°C):");
  place(grid, altitude_label_, 2, 0, {10, 0, 10, 10}, kLeft);
  place(grid, altitude_entry_, 2, 1, {0, 10, 0, 0}, kLeft);
  place(grid, flow_label_, 2, 2, {10, 0, 10, 10}, kLeft);
  place(grid, flow_entry_, 2, 3, {0, 10, 0, 0}, kLeft);
  place(grid, dry_bulb_label_, 3, 0, {10, 0, 0, 0}, kLeft);
  place(grid, dry_bulb_entry_, 3, 1, {0, 1, 0, 0}, kLeft);

  place(grid, kind_choice_, 3, 2, {10, 10, 0, 0}, kLeft);
  place(grid, value_entry_, 3, 3, {}, kLeft);

  show_point_button_ = make_action_button("Show Point");
  add_point_button_ = make_action_button("Add Point");
  add_point_button_->setEnabled(false);
  connect(show_point_button_, &QPushButton::clicked, this, &MainWindow::draw_point);
  connect(add_point_button_, &QPushButton::clicked, this, &MainWindow::draw_process);
  place(grid, show_point_button_, 4, 0, kAround10, Qt::AlignCenter);
  place(grid, add_point_button_, 4, 1, kAround10, Qt::AlignCenter);

  // Right below the buttons, where the eye goes after a press; long texts wrap.
  message_label_ = make_message_line("output_label", "Messages");
  notice_label_ = make_message_line("output_notice", "Notices");
  // Room for the two lines of a failure, so that the table below does not jump.
  message_label_->setMinimumHeight(2 * QFontMetrics(message_font()).lineSpacing() + 4);
  place(grid, message_label_, 5, 0, {10, 10, 0, 4}, {}, 4);
  place(grid, notice_label_, 6, 0, {10, 10, 0, 0}, {}, 4);

  const std::pair<QLineEdit*, const char*> named_entries[] = {{altitude_entry_, "entry_alt"},
                                                              {flow_entry_, "entry_flow"},
                                                              {dry_bulb_entry_, "entry_T"},
                                                              {value_entry_, "entry_selected"}};
  for (const auto& [entry, name] : named_entries) {
    entry->setObjectName(name);
    // QLineEdit emits returnPressed for acceptable text. As the validator has no Intermediate
    // answer, text that fits the current rule lets Return through, even when it is not a complete
    // number.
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
  // The labels sit in the row header, which stays in place while the points scroll sideways.
  property_table_->setColumnHidden(0, true);
  QHeaderView* labels = property_table_->verticalHeader();
  labels->setSectionResizeMode(QHeaderView::Fixed);
  labels->setDefaultSectionSize(kTableRowHeight);
  labels->setDefaultAlignment(Qt::AlignCenter);
  labels->setFixedWidth(kPropertyColumnWidth);
  name_table_corner(property_table_, "Property");
  property_table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  property_table_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  for (int column = 1; column < kTableColumnCount; ++column) {
    property_table_->setColumnWidth(column, kPointColumnWidth);
  }
  property_table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  property_table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  property_table_->setTabKeyNavigation(false);  // Tab moves on to the next widget
  property_table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  property_table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Exactly the header, the fixed number of rows and the frame. With the vertical scroll bar
  // switched off, a lower height would cut off rows without any sign of it.
  property_table_->setFixedHeight(property_table_->horizontalHeader()->sizeHint().height() +
                                  static_cast<int>(kPropertyRowCount) * kTableRowHeight +
                                  2 * property_table_->frameWidth());
  place(table_grid, property_table_, 0, 0, {10, 10, 0, 0}, Qt::AlignTop);

  // The scrollbar spans the whole panel, below the table, and drives the table's own one.
  auto* scrollbar = new QScrollBar(Qt::Horizontal);
  scrollbar->setAccessibleName("Scroll the point columns");
  QScrollBar* table_scroll = property_table_->horizontalScrollBar();
  // The table's own bar is hidden but still carries the range that the view computes. The visible
  // bar copies the limits and the page step whenever that range changes.
  connect(table_scroll, &QScrollBar::rangeChanged, scrollbar, [scrollbar, table_scroll] {
    scrollbar->setRange(table_scroll->minimum(), table_scroll->maximum());
    scrollbar->setPageStep(table_scroll->pageStep());
  });
  connect(table_scroll, &QScrollBar::valueChanged, scrollbar, &QScrollBar::setValue);
  // The two bars drive each other. This does not loop, because setValue emits nothing when the
  // value is already the one asked for.
  connect(scrollbar, &QScrollBar::valueChanged, table_scroll, &QScrollBar::setValue);
  place(table_grid, scrollbar, 1, 0, {}, Qt::AlignTop);
  place(grid, table_frame, 0, 0, {});

  energy_label_ = new QLabel;
  energy_label_->setObjectName("output_energy");
  energy_label_->setAccessibleDescription("Energy balance");
  energy_label_->setAlignment(Qt::AlignCenter);
  place(grid, energy_label_, 2, 0, kAround10, Qt::AlignTop | Qt::AlignHCenter);
  return table_panel;
}

void MainWindow::set_tab_order() {
  QWidget* const chain[] = {point_mode_radio_, process_mode_radio_, altitude_entry_,
                            flow_entry_,       dry_bulb_entry_,     kind_choice_,
                            value_entry_,      show_point_button_,  add_point_button_,
                            property_table_};
  // Qt builds the chain from pairs, so they are linked from front to back; another order could
  // break up pairs linked earlier.
  for (std::size_t i = 1; i < std::size(chain); ++i) {
    setTabOrder(chain[i - 1], chain[i]);
  }
  altitude_entry_->setFocus();
}

void MainWindow::follow_kind() {
  value_entry_->setAccessibleName(caption_of(value_field(units_, read_property())));
}

void MainWindow::set_units(hygrocalc::UnitSystem units) {
  // Choosing the system already in use must not touch the entries or announce a change.
  if (units == units_) return;
  // Stays set while entries, chart and captions are partly in the old and partly in the new units.
  // It is lowered before units_changed goes out, so receivers see a finished switch.
  switching_units_ = true;
  // Runs while units_ still names the old system. show_unit_texts reads units_ and therefore has
  // to follow the assignment.
  convert_entries(units_, units);
  units_ = units;
  save_units(units);
  hygrocalc::SetUnitSystem(units);
  chart_view_->set_units(units);
  chart_pointer_->set_units(units);
  show_unit_texts();
  process_work_->units_switched();
  switching_units_ = false;
  emit units_changed(units);
}

void MainWindow::show_unit_texts() {
  const bool si = units_ == hygrocalc::UnitSystem::SI;
  // setChecked emits toggled but not triggered, and set_units hangs on triggered, so ticking the
  // entry here does not start another switch.
  si_units_action_->setChecked(si);
  ip_units_action_->setChecked(!si);
  altitude_label_->setText(si ? "Altitude (m) : " : "Altitude (ft) : ");
  flow_label_->setText(si ? "Flow Rate (m3/h) : " : "Flow Rate (cfm) : ");
  dry_bulb_label_->setText(si ? "Tdb (°C):" : "Tdb (°F):");
  altitude_entry_->setAccessibleName(si ? "Altitude (m)" : "Altitude (ft)");
  flow_entry_->setAccessibleName(si ? "Flow Rate (m3/h)" : "Flow Rate (cfm)");
  dry_bulb_entry_->setAccessibleName(si ? "Tdb (°C)" : "Tdb (°F)");
  for (int i = 0; i < kind_choice_->count(); ++i) {
    // The position in the list identifies the kind and the item text is a caption in the current
    // units. Items must keep the order of kKinds, because read_kind looks the kind up by index.
    kind_choice_->setItemText(i, to_qstring(kind_text(units_, second_property_of(kKinds.at(i)))));
  }
  follow_kind();
}

void MainWindow::convert_entries(hygrocalc::UnitSystem from, hygrocalc::UnitSystem to) {
  const SecondProperty property = read_property();
  // Makes a converter for an entry whose new text depends on its own number alone. The closure
  // refers to the field, so it is meant for immediate use as an argument of convert_entry.
  const auto with = [](const EntryField& field, int decimals, auto convert) {
    return [&field, decimals, convert](const std::string& text) {
      return converted_entry_text(convert(parse_entry(field, text)), decimals);
    };
  };
  // The value is converted first: an enthalpy needs the dry bulb it was typed with.
  const std::string dry_bulb_text = text_of(dry_bulb_entry_);
  convert_entry(value_entry_, [&](const std::string& text) {
    // Relative humidity is the same number in both systems, so the text stays exactly as typed.
    if (property == SecondProperty::RelHum) return text;
    // If the dry bulb cannot be read, the exception reaches convert_entry, which then leaves the
    // value as it is.
    const double dry_bulb = parse_entry(dry_bulb_field(from), dry_bulb_text);
    const double value = parse_entry(value_field(from, property), text);
    return converted_entry_text(
        convert_second_value(from, to, property, dry_bulb, value),
        property == SecondProperty::HumRatio && to == hygrocalc::SI ? 4 : 2);
  });
  convert_entry(dry_bulb_entry_, with(dry_bulb_field(from), 2, [&](double value) {
                  return convert_temperature(from, to, value);
                }));
  convert_entry(altitude_entry_, with(altitude_field(from), 1, [&](double value) {
                  return convert_altitude(from, to, value);
                }));
  convert_entry(flow_entry_, [&](const std::string& text) { return flow_text_in(from, to, text); });
}

void MainWindow::convert_entry(QLineEdit* entry,
                               const std::function<std::string(const std::string&)>& convert) {
  const QString before = entry->text();
  QString shown = before;
  const auto memo = converted_entries_.find(entry);
  // An entry that still shows the result of the last switch gets its earlier text back instead of
  // being converted again. 25.123 °C becomes 77.22 °F, and converting that back would give 25.12.
  // An edit in between makes the texts differ and leads to a real conversion.
  if (memo != converted_entries_.end() && memo->second.shown == before) {
    shown = memo->second.before;
  } else {
    try {
      shown = QString::fromStdString(convert(before.toStdString()));
    } catch (const std::invalid_argument&) {
      // Not a number yet (empty, a lone point or minus): nothing to convert.
    }
  }
  // Stored for the way back: the text just replaced and the one now shown. With two unit systems
  // the earlier text is already in the system the next switch asks for.
  converted_entries_[entry] = {before, shown};
  entry->setText(shown);
}

// Runs once for a switch of mode and starts it with an empty table. The button of the other mode
// is disabled, which also decides what Return does in an entry.
void MainWindow::check_point_process() {
  const bool point_mode = point_mode_radio_->isChecked();
  show_point_button_->setEnabled(point_mode);
  add_point_button_->setEnabled(!point_mode);
  // The balance belongs to the table that is emptied here.
  energy_label_->clear();
  energy_label_->setToolTip({});
  powers_ = {};
  if (point_mode) {
    message_label_->clear();
    notice_label_->clear();
  } else {
    // A new process starts without points. Point mode leaves the list alone, since draw_point does
    // not read it.
    process_points_.clear();
  }
  data_ = reset_property_data(units_);
  // This list holds the altitude for each point in the table, so it is emptied along with it.
  point_altitudes_.clear();
  refresh_table();
  process_work_->mode_switched(point_mode ? ProcessMode::Point : ProcessMode::Process);
}

ChartPressure MainWindow::read_site() const {
  const std::string altitude_text = text_of(altitude_entry_);
  const double pressure = pressure_from_altitude_text(units_, altitude_text);
  // The altitude is the number as typed, so in IP altitude_m holds feet. The pressure likewise
  // goes to compute_energy_balance as it is, which takes psi in IP.
  return {pressure, parse_entry(altitude_field(units_), altitude_text)};
}

std::string MainWindow::read_kind() const {
  // Without a selection the index is −1; the lower bound of 0 turns that into the first kind.
  return std::string(
      kKinds.at(static_cast<std::size_t>(std::max(0, kind_choice_->currentIndex()))));
}

SecondProperty MainWindow::read_property() const {
  return second_property_of(read_kind());
}

void MainWindow::draw_point() {
  clear_message();
  run_guarded([&] {
    // Reading and evaluating come first. If an entry cannot be used, the exception leaves the
    // chart, the table and the altitudes as they were.
    const ChartPressure site = read_site();
    const StatePoint point = evaluate_entries(units_, read_kind(), text_of(dry_bulb_entry_),
                                              text_of(value_entry_), site.pressure_pa);
    process_work_->point_shown(process_work_->entered_point());
    show_notices(state_notice(units_, point),
                 outside_chart_notice({{point.Tdb, shown_hum_ratio_scale(units_) * point.w}}, false,
                                      units_));
    // The chart is drawn before the table is emptied, so a chart that cannot be drawn leaves the
    // previous point in the table.
    chart_view_->show_point(point.Tdb, point.RH, site);
    data_ = reset_property_data(units_);
    append_point(data_, table_values(units_, point));
    point_altitudes_ = {site.altitude_m};
    // The table is brought up to date before the snapshot is started, so a snapshot that fails
    // does not hide the new values.
    refresh_table();
    finish_chart_update();
  });
}

void MainWindow::draw_process() {
  clear_message();
  // Tested before anything is read or drawn, so a press on a full table changes nothing but the
  // message. The limit also sets the number of columns in the table.
  if (point_count(data_) >= kMaxProcessPoints) {
    show_message("Too many points added");
    return;
  }
  // The library keeps its unit system outside this window. Setting it again ties the evaluation
  // below to units_, whatever used the library in between.
  hygrocalc::SetUnitSystem(units_);
  run_guarded([&] {
    const ChartPressure site = read_site();
    const std::string kind = read_kind();
    const double flow_rate = read_flow_rate();
    const StatePoint point = evaluate_entries(units_, kind, text_of(dry_bulb_entry_),
                                              text_of(value_entry_), site.pressure_pa);
    process_points_.emplace_back(point.Tdb, shown_hum_ratio_scale(units_) * point.w);
    point_altitudes_.push_back(site.altitude_m);
    process_work_->point_added(process_work_->entered_point());
    // The whole process is checked against the chart, not just the new point, because the drawing
    // below shows it from its first point on.
    show_notices(state_notice(units_, point), outside_chart_notice(process_points_, true, units_));
    chart_view_->show_process(process_points_, site, process_work_->chart_mixing_lines(),
                              process_work_->chart_shr_line(process_points_));
    append_point(data_, table_values(units_, point));
    refresh_table();
    finish_chart_update();
    // Has to follow append_point, as the balance takes its end from the newest column. The
    // pressure is that of this press, even if earlier points were entered at another altitude.
    show_energy_balance(flow_rate, site.pressure_pa);
    process_work_->table_grown();
  });
}

// An empty entry is not treated as an error: the user gets a hint and the point is still added
// with a flow of 0, which gives powers of zero. Text that is not a number throws in parse_entry
// and stops the press.
double MainWindow::read_flow_rate() {
  if (flow_entry_->text().isEmpty()) {
    show_message("Kindly add flow rate");
    return 0.0;
  }
  return parse_entry(flow_field(units_), text_of(flow_entry_));
}

void MainWindow::show_energy_balance(double flow_rate, double pressure) {
  const std::optional<EnergyBalance> balance =
      compute_energy_balance(data_, flow_rate, pressure, units_);
  // With a single point there is no balance yet, so the label is left as it is.
  if (!balance) {
    return;
  }
  show_energy(*balance, flow_rate);
}

void MainWindow::show_energy(const EnergyBalance& balance, double flow_rate) {
  // Keeps the figures behind the label together with the flow they were computed for, so they need
  // not be parsed back from its text.
  powers_ = {balance.total, balance.sensible, balance.latent, flow_rate};
  show_as_message(energy_label_, QString::fromStdString(energy_label_text(balance, units_)));
  const QString split = QString::fromStdString(energy_split_notice(balance));
  energy_label_->setToolTip(split);
  // The reason for a dash goes into the tooltip and also below the notices of this press. An empty
  // reason clears an older tooltip and adds no line.
  if (!split.isEmpty()) add_notice(split);
}

void MainWindow::finish_chart_update() {
  chart_view_->paint_now();
  // The report draws the same figure, after any write in flight is done.
  report_chart_ = chart_view_->take_report_chart();
  start_snapshot();
}

void MainWindow::start_snapshot() {
  // The working directory may be read-only; then the snapshot goes into the user's cache.
  snapshot_writer_.start(report_chart_, {std::filesystem::absolute(kSnapshotFileName),
                                         cache_directory() / kSnapshotFileName});
}

void MainWindow::take_snapshot_outcome(const SnapshotOutcome& outcome) {
  // A later press has replaced this snapshot. Its result, good or bad, no longer belongs to the
  // chart on display and is dropped.
  if (outcome.superseded) return;
  // A failure does not disable saving: after an earlier success the action stays available, and
  // before the first one it stays off.
  if (!outcome.error.empty()) {
    show_calculation_error(outcome.error.c_str());
    return;
  }
  save_pdf_action_->setEnabled(true);
}

void MainWindow::wait_for_snapshot() {
  snapshot_writer_.wait();
}

// Qt does not support exceptions that leave a slot and pass through its event loop. The work of
// both buttons therefore runs in here, and whatever is thrown ends as text in the message line.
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
  // The mode keeps one of the two buttons enabled, so Return does what that mode offers. Going
  // through click keeps a single path for mouse and keyboard.
  for (QPushButton* button : {show_point_button_, add_point_button_}) {
    if (button->isEnabled()) {
      button->click();
      return;
    }
  }
}

void MainWindow::refresh_table() {
  table_model_->reload();
  // The newest point in view: after a reset that is the first column again.
  const auto points = static_cast<int>(point_count(data_));
  if (points == 0) {
    property_table_->horizontalScrollBar()->setValue(0);
  } else {
    // The number of points is also the column of the newest one, since column 0 holds the labels:
    // with three points, column 3 is brought into view.
    property_table_->scrollTo(table_model_->index(0, points), QAbstractItemView::EnsureVisible);
  }
}

void MainWindow::highlight_point_column(std::optional<std::size_t> point) {
  // Points count from 0 and their columns from 1, so point 2 marks column 3. Without a point the
  // −1 removes the mark, and the table does not scroll.
  const int column = point ? static_cast<int>(*point) + 1 : -1;
  table_model_->set_highlighted_column(column);
  if (point) {
    property_table_->scrollTo(table_model_->index(0, column), QAbstractItemView::EnsureVisible);
  }
}

// Called at the start of a press. Notices are appended during the press, so without this those of
// the previous one would remain above the new ones.
void MainWindow::clear_message() {
  message_label_->clear();
  set_background(message_label_, kQuietBackground);
  notice_label_->clear();
  set_background(notice_label_, kQuietBackground);
}

void MainWindow::show_message(const QString& text) {
  show_as_message(message_label_, text);
}

void MainWindow::show_notices(const std::string& state, const std::string& chart) {
  for (const std::string& notice : {state, chart}) {
    if (!notice.empty()) add_notice(QString::fromStdString(notice));
  }
}

// Notices pile up on separate lines, because one press can produce several: about the state, the
// chart and the split of the energy.
void MainWindow::add_notice(const QString& notice) {
  const QString shown = notice_label_->text();
  notice_label_->setText(shown.isEmpty() ? notice : shown + "\n" + notice);
  set_background(notice_label_, kNoticeBackground);
  notice_label_->setFont(message_font());
}

// The fixed first line and the reason below it make up the two lines for which the input panel
// reserves height.
void MainWindow::show_calculation_error(const char* what) {
  show_message("There is an error during calculation\n" + QString::fromUtf8(what));
}

}  // namespace kelvora
