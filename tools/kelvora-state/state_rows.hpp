// Rows of states for the batch modes: reading CSV records, evaluating one state per row and
// writing the result record, on one thread or on many in blocks, in input order.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/state_point.hpp"
#include "tools/kelvora-state/byte_io.hpp"

namespace kelvora {

struct BatchSettings {
  hygrocalc::UnitSystem units = hygrocalc::SI;
  bool full_precision = false;
  unsigned jobs = 1;
};

// Rows per block of a parallel run: big enough that handing a block over costs nothing
// measurable, small enough that a few blocks per thread keep memory flat.
inline constexpr std::size_t kBlockRows = 2048;

struct BatchSummary {
  std::size_t rows = 0, failed = 0;
};

// Keys of the nine values in JSON and CSV, in table-row order.
std::array<std::string_view, 9> value_keys(hygrocalc::UnitSystem units);

// The state of one row, read: the pressure overrides the altitude when it is given.
struct RowState {
  double altitude = 0, altitude_pressure = 0;  // m or ft, and its standard pressure
  std::optional<double> pressure;
  double dry_bulb = 0;
  SecondProperty kind = SecondProperty::RelHum;
  double value = 0;
};

// How messages call the inputs: options ("--tdb") or CSV columns ("tdb").
struct StateFields {
  std::string_view altitude, pressure, dry_bulb, value;
};

// The texts of one state; no altitude and no pressure: sea level.
struct StateTexts {
  std::optional<std::string_view> altitude, pressure;
  std::string_view dry_bulb;
  SecondProperty kind;
  std::string_view value;
};

// Reads the numbers with the entry rules (a minus where the quantity allows it, the altitude
// from -500 m), in the units of `units`. Throws EntryError naming the option or column.
RowState read_state(hygrocalc::UnitSystem units, const StateFields& names, const StateTexts& texts);

// An entry's number; control characters in the text show as \xNN in the message.
double read_entry(const EntryField& field, std::string_view text);

StatePoint evaluate_row(const RowState& row, hygrocalc::UnitSystem units);

// A reader's remark and the evaluator's notice, joined by "; ".
std::string joined_note(std::string_view reader_note, const std::string& notice);

// Evaluates a row and appends the nine values, the error and the note fields (with their
// leading commas) to `out`; returns false when the row failed. `note` is a reader's remark
// (a missing field) put before the evaluator's notice.
bool append_evaluation(const RowState& row, const BatchSettings& settings, std::string_view note,
                       std::string& out);

// Appends the nine empty value fields, the error and the note, with their leading commas.
void append_failure(std::string_view error, std::string_view note, std::string& out);

// Appends a CSV field, quoted where RFC 4180 needs it.
void append_csv_field(std::string_view text, std::string& out);

// Splits one CSV record into `fields` (reused between calls). Throws std::invalid_argument for
// an unterminated quote.
void split_csv_record(std::string_view line, std::vector<std::string>& fields);

// Evaluates blocks of rows on `jobs` threads and writes their texts to `sink` in input order,
// with at most two blocks per thread in flight, so that memory stays flat. `fill` makes the next
// block and returns false at the end; `evaluate` turns a block into output text.
template <class Block>
BatchSummary run_in_blocks(const std::function<bool(Block&)>& fill,
                           const std::function<BatchSummary(const Block&, std::string&)>& evaluate,
                           unsigned jobs, ByteSink& sink) {
  BatchSummary total;
  const auto add = [&](const BatchSummary& part) {
    total.rows += part.rows;
    total.failed += part.failed;
  };
  Block block{};
  if (jobs <= 1) {
    std::string out;
    while (fill(block)) {
      out.clear();
      add(evaluate(block, out));
      sink.write(out);
    }
    return total;
  }
  struct Done {
    BatchSummary summary;
    std::string text;
  };
  std::deque<std::future<Done>> in_flight;
  const auto write_oldest = [&] {
    Done done = in_flight.front().get();
    in_flight.pop_front();
    add(done.summary);
    sink.write(done.text);
  };
  while (fill(block)) {
    in_flight.push_back(std::async(std::launch::async, [&evaluate, input = std::move(block)] {
      Done done;
      done.summary = evaluate(input, done.text);
      return done;
    }));
    block = Block{};
    if (in_flight.size() >= 2 * jobs) write_oldest();
  }
  while (!in_flight.empty()) write_oldest();
  return total;
}

// The states CSV: header with tdb, kind, value and altitude or pressure in any order and case,
// any other columns carried through. Throws UsageError-like std::invalid_argument for a header
// that lacks a column; IoError for a failed read or write.
BatchSummary run_states_csv(ByteSource& source, ByteSink& sink, const BatchSettings& settings);

// The CSV kind names, as they appear in the help: twb, rh, h, w, tdp.
inline constexpr std::string_view kCsvKinds = "twb, rh, h, w, tdp";

// The header's fault: the message is shown with a hint to --help.
class HeaderError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

}  // namespace kelvora
