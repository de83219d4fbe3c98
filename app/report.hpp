#pragma once
// The PDF report: header with logo, titles and date; the chart, drawn as vectors; the property
// table with every point and the altitude and pressure; for a process the flow rate and the three
// powers; the footer. Ten points run to a second page.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/energy_balance.hpp"
#include "app/table_model.hpp"
#include "hygrocalc/hygrocalc.hpp"
#include "plotting/geometry.hpp"

namespace plotting {
class Figure;
}

namespace kelvora {

// The chart of the last update: its figure, and the part of the figure's page that the snapshot
// shows (display points, origin bottom left), which the report shows too.
struct ReportChart {
  std::shared_ptr<const plotting::Figure> figure;
  plotting::Bbox region;
};

// What the report shows, taken from the window at the moment of the request.
struct ReportInput {
  std::filesystem::path logo;
  ReportChart chart;
  PropertyData data;
  // The site altitude of each point, m (ft); the report prints it beside the point's pressure.
  std::vector<double> altitudes_m;
  // The flow-rate entry as typed. The powers' own flow is printed when there is one, with a note
  // when the entry now differs; else the entry: empty prints the integer 0, a number that number.
  std::string flow_entry;
  PowerResults powers;
  std::chrono::system_clock::time_point generated_at;
  // A process's step powers and their sum, as the window shows them; none before two points.
  std::optional<StepTable> steps;
  // One line per mixed point: what it mixes at which flows.
  std::vector<std::string> mixing_lines;
  // The units of the table, the flow, the powers and the altitudes; IP prints the powers in
  // Btu/h with tons of refrigeration and kW beside them.
  hygrocalc::UnitSystem units = hygrocalc::UnitSystem::SI;
};

// The finished PDF. Throws on any failure: no chart or its fonts missing, a missing or unreadable
// logo, a flow entry that is not a number, a text the core fonts cannot show.
std::string build_report(const ReportInput& input);

// Builds the report, writes it beside the destination and renames it into place, so the
// destination only ever holds a complete report. On failure it throws and leaves no new file
// behind; a file already at the destination stays as it was.
void write_report(const ReportInput& input, const std::filesystem::path& destination);

}  // namespace kelvora
