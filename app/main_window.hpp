#pragma once
// The main window: inputs and modes, the property table, messages, the chart panel and menus.

#include <QMainWindow>
#include <QString>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/chart_view.hpp"
#include "app/energy_balance.hpp"
#include "app/snapshot_writer.hpp"
#include "app/state_point.hpp"
#include "app/table_model.hpp"

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace kelvora {

class ChartPointer;
class PropertyTableModel;
class ProcessWork;

// The entry rule: an edit goes through when the text it leaves is a number on its way for the
// field: digits 0-9, at most one ".", and a leading "-" where the field allows it.
bool only_numbers(const EntryField& field, const QString& content_after);

// Loads the font the window depends on and maps the families it asks for ("Segoe UI",
// "Helvetica", "Arial") to it, so that every machine draws the same text. Call once after
// the application object exists; writes one line to standard error per missing font file.
void install_fonts();

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  MainWindow();
  ~MainWindow() override;

  // "Save As PDF": asks for the destination with a save dialog unless one is given.
  void generate_pdf(std::optional<std::filesystem::path> destination = std::nullopt);
  // Returns when the snapshot of the last chart update is on disk or has failed, its outcome
  // shown.
  void wait_for_snapshot();

  // Editing, history, mixing, files and copying of the process.
  ProcessWork& process_work() { return *process_work_; }
  // The read-out, clicks, zoom and pan of the chart.
  ChartPointer& chart_pointer() { return *chart_pointer_; }
  const ChartView& chart_view() const { return *chart_view_; }

  // The unit system of everything the window shows and reads: entries, table, energy balance,
  // chart and report. SI unless the user chose IP (View → Units), which is kept between runs.
  hygrocalc::UnitSystem units() const { return units_; }
  // Converts the entries and shows the process in the new units; the process itself keeps each
  // point as it was typed, so switching back and forth changes nothing.
  void set_units(hygrocalc::UnitSystem units);

 signals:
  // After a switch of units, when everything shown is in the new units.
  void units_changed(hygrocalc::UnitSystem units);

 private:
  friend class ChartPointer;
  friend class ProcessWork;

  void build_menus();
  void build_units_menu();
  QWidget* build_input_panel();
  QWidget* build_table_panel();
  QLineEdit* make_entry(const QString& initial_text, std::function<const EntryField&()> field,
                        const QString& accessible_name);
  static QLabel* make_message_line(const char* object_name, const QString& description);
  void set_tab_order();

  void follow_kind();
  // The labels, the choice list and the table's labels in the current units.
  void show_unit_texts();
  // Each entry's number in the new units; an entry not edited since the last switch gets back
  // the text it had before it.
  void convert_entries(hygrocalc::UnitSystem from, hygrocalc::UnitSystem to);
  void convert_entry(QLineEdit* entry,
                     const std::function<std::string(const std::string&)>& convert);
  void check_point_process();
  void draw_point();
  void draw_process();
  void about();
  void run_enabled_action();

  ChartPressure read_site() const;
  // The chosen kind as its SI text, one of kKinds, whatever the units.
  std::string read_kind() const;
  SecondProperty read_property() const;
  // The flow-rate entry in m³/h (cfm); empty is 0 with the request to add one.
  double read_flow_rate();

  void refresh_table();
  // Marks the table column of a point (0-based) and scrolls it into view; none unmarks.
  void highlight_point_column(std::optional<std::size_t> point);
  // Empties the message line and the notice line.
  void clear_message();
  void show_message(const QString& text);
  void show_notices(const std::string& state, const std::string& chart);
  void add_notice(const QString& notice);
  void show_calculation_error(const char* what);
  void show_energy_balance(double flow_rate, double pressure);
  void show_energy(const EnergyBalance& balance, double flow_rate);
  void finish_chart_update();
  // Hands the snapshot to the writer: into the working directory, else into the user's cache
  // directory.
  void start_snapshot();
  void take_snapshot_outcome(const SnapshotOutcome& outcome);
  // Runs a handler's protected steps: a failure ends them and shows the calculation error.
  void run_guarded(const std::function<void()>& steps);

  PropertyData data_ = startup_property_data();
  std::vector<ProcessPoint> process_points_;
  std::vector<double> point_altitudes_;  // m, one per point of data_
  PowerResults powers_;
  ReportChart report_chart_;  // the chart of the last update, drawn into the report
  hygrocalc::UnitSystem units_ = hygrocalc::UnitSystem::SI;
  bool switching_units_ = false;
  // For each converted entry: the text it held before the switch and the text put in its place.
  struct ConvertedEntry {
    QString before, shown;
  };
  std::map<QLineEdit*, ConvertedEntry> converted_entries_;

  QAction* save_pdf_action_ = nullptr;
  QAction* si_units_action_ = nullptr;
  QAction* ip_units_action_ = nullptr;
  QLabel* altitude_label_ = nullptr;
  QLabel* flow_label_ = nullptr;
  QLabel* dry_bulb_label_ = nullptr;
  QRadioButton* point_mode_radio_ = nullptr;
  QRadioButton* process_mode_radio_ = nullptr;
  QLineEdit* altitude_entry_ = nullptr;
  QLineEdit* flow_entry_ = nullptr;
  QLineEdit* dry_bulb_entry_ = nullptr;
  QComboBox* kind_choice_ = nullptr;
  QLineEdit* value_entry_ = nullptr;
  QPushButton* show_point_button_ = nullptr;
  QPushButton* add_point_button_ = nullptr;
  QTableView* property_table_ = nullptr;
  PropertyTableModel* table_model_ = nullptr;
  QLabel* energy_label_ = nullptr;
  QLabel* message_label_ = nullptr;
  QLabel* notice_label_ = nullptr;
  QWidget* chart_frame_ = nullptr;
  std::unique_ptr<ChartView> chart_view_;
  ProcessWork* process_work_ = nullptr;    // a child of the window
  ChartPointer* chart_pointer_ = nullptr;  // a child of the window
  // Declared last: goes first, waiting for its write before the window's parts go.
  SnapshotWriter snapshot_writer_{
      [this](const SnapshotOutcome& outcome) { take_snapshot_outcome(outcome); }};
};

}  // namespace kelvora
