// "Save As PDF": asks where to save, gathers the window's state and writes the report.

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <chrono>
#include <iostream>

#include "app/assets.hpp"
#include "app/chart_view.hpp"
#include "app/main_window.hpp"
#include "app/process_work.hpp"
#include "app/report.hpp"

namespace kelvora {
namespace {

std::optional<std::filesystem::path> ask_report_destination(QWidget* parent) {
  QFileDialog dialog(parent, "Save As PDF");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("pdf");
  dialog.setNameFilter("PDF files (*.pdf)");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return std::filesystem::path(
      QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString());
}

}  // namespace

void MainWindow::generate_pdf(std::optional<std::filesystem::path> destination) {
  if (!destination) destination = ask_report_destination(this);
  if (!destination) return;
  // A snapshot in flight is finished first: the report draws the same figure, and a failed write
  // is shown before the report is made.
  wait_for_snapshot();
  try {
    const ReportInput input{.logo = asset_path("logo.png"),
                            .chart = report_chart_,
                            .data = data_,
                            .altitudes_m = point_altitudes_,
                            .flow_entry = flow_entry_->text().toStdString(),
                            .powers = powers_,
                            .generated_at = std::chrono::system_clock::now(),
                            .steps = process_work_->shown_steps(),
                            .mixing_lines = process_work_->mixing_lines(),
                            .units = units_};
    write_report(input, *destination);
  } catch (const std::exception& error) {
    // The window stays as it was; the report simply is not written.
    std::cerr << "Cannot save the PDF report: " << error.what() << '\n';
    show_message("Cannot save the PDF report\n" + QString::fromUtf8(error.what()));
  }
}

}  // namespace kelvora
