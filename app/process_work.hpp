#pragma once
// The window's work on a process beyond adding points: undo and redo, removing and replacing
// points, mixing two streams, the table of step powers, process files, and copying and
// exporting the property table. It keeps the process as entered (ProcessDocument) and rebuilds
// the window's table, chart and powers from it after every change it makes.

#include <QObject>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/chart_view.hpp"
#include "app/process_document.hpp"

class QAction;
class QMenu;
class QMenuBar;
class QTableWidget;
class QWidget;

namespace kelvora {

class MainWindow;

class ProcessWork : public QObject {
 public:
  explicit ProcessWork(MainWindow& window);

  // The File entries go before the window's "Exit"; the Edit menu after "File".
  void build_menus(QMenuBar* menu_bar);
  // The table of step powers, hidden until a process has two points.
  QWidget* build_step_panel();

  const ProcessDocument& document() const { return document_; }

  // What the window's own handlers did.
  void mode_switched(ProcessMode mode);
  void point_shown(PointSpec point);
  void point_added(PointSpec point);
  // After "Add Point" has updated the table: the step powers follow.
  void table_grown();
  // After a switch of the window's units: the process is shown again in the new units.
  void units_switched();

  // The point the entries describe.
  PointSpec entered_point() const;

  void undo();
  void redo();
  void remove_last_point();
  void remove_selected_point();
  void replace_selected_point();
  // Puts the point the entries describe in place of the point at `index` (0-based); false,
  // with the message shown, when it cannot.
  bool replace_point(std::size_t index);
  // Adds the mixed state of two points (0-based) with their volume flows in m³/h.
  void add_mixed_point(std::size_t first, std::size_t second, double first_flow,
                       double second_flow);
  void open_mixing_dialog();

  // Without a path, each asks for one with a file dialog.
  void save_process(std::optional<std::filesystem::path> destination = std::nullopt);
  void open_process(std::optional<std::filesystem::path> source = std::nullopt);
  void export_table_csv(std::optional<std::filesystem::path> destination = std::nullopt);
  // The selected cells of the property table as tab-separated text with labels and headings.
  QString selection_as_tsv() const;
  void copy_selection() const;

  const QStringList& recent_files() const { return recent_files_; }

  // What the report adds for a process: the step table as shown, and one line per mixed point
  // ("P3 mixes P1 at 1000.0 m3/h with P2 at 500.0 m3/h").
  const std::optional<StepTable>& shown_steps() const { return shown_steps_; }
  std::vector<std::string> mixing_lines() const;

  // Draws, in process mode, the line of the sensible heat ratio `shr` through the newest point
  // (none: no line); a ratio outside (0, 1] is refused with a message and changes nothing.
  void show_shr_line(std::optional<double> shr);
  void ask_shr_line();
  std::optional<double> shr_line_ratio() const { return shr_ratio_; }
  // What the chart of a process draws besides its points: the mixing lines and the SHR line
  // through the newest of `points`.
  std::vector<ChartSegment> chart_mixing_lines() const;
  std::optional<ChartSegment> chart_shr_line(const std::vector<ProcessPoint>& points) const;

 private:
  // Shows the document's state in the window: mode, flow entry, table, chart and powers.
  void apply_state();
  void show_powers(const ProcessResults& results);
  void fill_step_table(const ProcessResults& results);
  void flow_edited(const QString& text);
  void update_actions();
  // The point column of the selection; shows a message and answers nothing otherwise.
  std::optional<std::size_t> selected_point();
  void remember_recent(const std::filesystem::path& path);
  void rebuild_recent_menu();
  // Runs a change of the document; a refused change shows its message and changes nothing.
  bool try_change(const std::function<void()>& change);

  MainWindow& window_;
  ProcessDocument document_;
  bool applying_ = false;  // the flow entry is being set from the document
  QAction* undo_action_ = nullptr;
  QAction* redo_action_ = nullptr;
  QMenu* recent_menu_ = nullptr;
  QTableWidget* step_table_ = nullptr;
  QStringList recent_files_;
  std::optional<StepTable> shown_steps_;
  std::optional<double> shr_ratio_;
};

}  // namespace kelvora
