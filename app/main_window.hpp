#pragma once
// The main window: inputs and modes, the property table, messages, the chart panel and menus.

#include <QMainWindow>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/chart_view.hpp"
#include "app/energy_balance.hpp"
#include "app/table_model.hpp"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace kelvora {

class PropertyTableModel;
class ProcessWork;

// The entry rule: an edit inserting or deleting `edited_text`, leaving `content_after` in the
// entry, goes through when it is a lone "." that leaves at most one "." behind, or when it is
// made only of the digits 0-9.
bool only_numbers(const QString& content_after, const QString& edited_text);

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

  // Editing, history, mixing, files and copying of the process.
  ProcessWork& process_work() { return *process_work_; }

 private:
  friend class ProcessWork;

  void build_menus();
  QWidget* build_input_panel();
  QWidget* build_table_panel();
  void set_tab_order();

  void check_point_process();
  void draw_point();
  void draw_process();
  void about();
  void run_enabled_action();

  void refresh_table();
  void clear_message();
  void show_message(const QString& text);
  void show_calculation_error(const char* what);
  void show_energy_balance(double flow_rate, double pressure);
  void show_energy(const EnergyBalance& balance);
  void finish_chart_update();
  // Runs a handler's protected steps: a failure ends them and shows the calculation error.
  void run_guarded(const std::function<void()>& steps);

  PropertyData data_ = startup_property_data();
  std::vector<ProcessPoint> process_points_;
  PowerResults powers_;

  QAction* save_pdf_action_ = nullptr;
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
  QWidget* chart_frame_ = nullptr;
  std::unique_ptr<ChartView> chart_view_;
  ProcessWork* process_work_ = nullptr;  // a child of the window
};

}  // namespace kelvora
