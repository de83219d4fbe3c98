/*
 * Evaluates a CSV of air states row by row and writes each input row back with nine values, an
 * error and a note added. The header is read once into a layout of column positions, which the
 * evaluation of the rows then shares without changing it. Rows are gathered into blocks of text,
 * and each block is split, read, evaluated and appended to an output string. A row that cannot be
 * read or evaluated still gives one output row, with empty values and the reason, while a bad
 * header stops the run. The reading, evaluating and quoting steps can also be called on their own.
 */
#include "tools/kelvora-state/state_rows.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "app/number_format.hpp"

namespace kelvora {

namespace {

// The order must match that of the values append_evaluation writes, since header and values are
// paired by position alone. The two lists differ only in the pressure key, by which a reader of
// the output can tell the units.
constexpr std::array<std::string_view, 9> kSiKeys{
    "pressure_kpa",   "dry_bulb", "wet_bulb",        "rh",     "dew_point",
    "humidity_ratio", "enthalpy", "specific_volume", "density"};
constexpr std::array<std::string_view, 9> kIpKeys{
    "pressure_psi",   "dry_bulb", "wet_bulb",        "rh",     "dew_point",
    "humidity_ratio", "enthalpy", "specific_volume", "density"};

struct KindName {
  std::string_view name;
  SecondProperty kind;
};
constexpr std::array<KindName, 5> kKindNames{{{"twb", SecondProperty::WetBulb},
                                              {"rh", SecondProperty::RelHum},
                                              {"h", SecondProperty::Enthalpy},
                                              {"w", SecondProperty::HumRatio},
                                              {"tdp", SecondProperty::DewPoint}}};

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only the first text is lowered, so the second must already be in lower case, as the names in
// kKindNames are. The sizes are compared first because std::equal reads as many characters of b as
// a has.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == y; });
}

// Control characters are written as \xNN, so that a NUL cannot cut a message short.
std::string escape_controls(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    // Unsigned, so the bytes of UTF-8 letters count as 0x80 and above and pass unchanged instead
    // of looking negative.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      constexpr std::string_view kHex = "0123456789ABCDEF";
      escaped += "\\x";
      // The upper four bits give the first digit and the lower four the second: a tab, byte 9,
      // becomes \x09.
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 0xF];
    } else {
      escaped += c;
    }
  }
  return escaped;
}

bool has_controls(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// The text is not trimmed here, so "RH" is accepted but " rh" is refused. The exception becomes
// the error of that row.
SecondProperty read_kind(std::string_view text) {
  for (const KindName& k : kKindNames) {
    if (equals_ignoring_case(text, k.name)) return k.kind;
  }
  throw std::invalid_argument("kind: \"" + escape_controls(text) + "\" is not one of " +
                              std::string(kCsvKinds));
}

void append_number(double value, std::string& out) {
  out += format_number(value);
}

void append_remarks(std::string_view error, std::string_view note, std::string& out) {
  out += ',';
  append_csv_field(error, out);
  out += ',';
  append_csv_field(note, out);
}

// Where each known column sits in a record, and the carried-through ones.
struct CsvLayout {
  std::size_t field_count = 0;
  // At least one of the two is set once read_header has returned.
  std::optional<std::size_t> altitude, pressure;
  std::size_t dry_bulb = 0, kind = 0, value = 0;
  std::vector<std::size_t> extras;
  std::vector<std::size_t> echoed;  // the input columns in output order, then the extras
};

// Makes header names match whatever their case and outer blanks: " TDB " is read as tdb. Letters
// outside ASCII stay as they are.
std::string trimmed_lower(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  std::string name(text);
  std::transform(name.begin(), name.end(), name.begin(), lower);
  return name;
}

// Finds the known columns in whatever order they come, treats the others as extras, and builds the
// output header in step with layout.echoed. Throws HeaderError when a needed column is missing or
// a known one comes twice.
CsvLayout read_header(std::string_view line, const BatchSettings& settings, std::string& header) {
  // A UTF-8 byte order mark would otherwise become part of the first name and keep it from
  // matching.
  if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
  std::vector<std::string> names;
  try {
    split_csv_record(line, names);
  } catch (const std::invalid_argument& error) {
    throw HeaderError(std::string("the CSV header: ") + error.what());
  }
  CsvLayout layout;
  layout.field_count = names.size();
  std::array<std::optional<std::size_t>, 5> known;  // altitude, tdb, kind, value, pressure
  constexpr std::array<std::string_view, 5> kKnown{"altitude", "tdb", "kind", "value", "pressure"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string name = trimmed_lower(names[i]);
    const auto* found = std::find(kKnown.begin(), kKnown.end(), name);
    if (found == kKnown.end()) {
      // Unknown names are not compared with each other, so two extras may share a name.
      layout.extras.push_back(i);
      continue;
    }
    auto& slot = known[static_cast<std::size_t>(found - kKnown.begin())];
    if (slot) throw HeaderError("the CSV header names the column " + name + " twice");
    slot = i;
  }
  // Indexes 1 to 3 of kKnown are tdb, kind and value, each of them required; altitude and
  // pressure, at 0 and 4, can stand in for each other and are checked together below.
  for (std::size_t k = 1; k <= 3; ++k) {
    if (!known[k]) {
      throw HeaderError("the CSV header has no column " + std::string(kKnown[k]) +
                        " (it needs tdb, kind, value and altitude or pressure), found " +
                        escape_controls(line));
    }
  }
  if (!known[0] && !known[4]) {
    throw HeaderError("the CSV header needs a column altitude or pressure, found " +
                      escape_controls(line));
  }
  layout.altitude = known[0];
  layout.dry_bulb = *known[1];
  layout.kind = *known[2];
  layout.value = *known[3];
  layout.pressure = known[4];
  header.clear();
  // Output follows the order of kKnown, not that of the input: "value,site,tdb,kind,pressure"
  // gives "tdb,kind,value,pressure,site", with echoed as 2, 3, 0, 4, 1.
  for (std::size_t k = 0; k < known.size(); ++k) {
    if (!known[k]) continue;
    layout.echoed.push_back(*known[k]);
    header += (header.empty() ? "" : ",");
    header += kKnown[k];
  }
  for (const std::size_t i : layout.extras) {
    layout.echoed.push_back(i);
    header += ',';
    // Extras keep the spelling of the input, since names holds the text before trimming and
    // lowering.
    append_csv_field(names[i], header);
  }
  for (const auto key : value_keys(settings.units)) {
    header += ',';
    header += key;
  }
  header += ",error,note\n";
  return layout;
}

RowState read_row(const std::vector<std::string>& fields, const CsvLayout& layout,
                  hygrocalc::UnitSystem units) {
  const StateFields names{"altitude", "pressure", "tdb", "value"};
  // A filled pressure field wins over the altitude; an empty one falls back to it row by row. The
  // caller must already have matched the number of fields to the header, because the indexes are
  // not checked here.
  const bool has_pressure = layout.pressure && !fields[*layout.pressure].empty();
  if (!has_pressure && !layout.altitude) {
    throw std::invalid_argument("pressure: empty, and there is no altitude column");
  }
  StateTexts texts{std::nullopt, std::nullopt, fields[layout.dry_bulb],
                   read_kind(fields[layout.kind]), fields[layout.value]};
  if (has_pressure) {
    texts.pressure = fields[*layout.pressure];
  } else {
    texts.altitude = fields[*layout.altitude];
  }
  return read_state(units, names, texts);
}

// Called only when the counts differ. Past the first branch there are too many fields, so the one
// at index field_count exists: with 5 columns and 7 fields it names field 6.
std::string field_count_error(const std::vector<std::string>& fields, const CsvLayout& layout) {
  if (fields.size() < layout.field_count) {
    return "expected " + std::to_string(layout.field_count) + " fields as in the header, found " +
           std::to_string(fields.size());
  }
  return "field " + std::to_string(layout.field_count + 1) + " (\"" +
         escape_controls(fields[layout.field_count]) + "\") is extra: the header has " +
         std::to_string(layout.field_count) + " columns";
}

// One record in, one record out; returns false when the row failed.
bool evaluate_record(std::string_view line, const CsvLayout& layout, const BatchSettings& settings,
                     std::vector<std::string>& fields, std::string& out) {
  std::string error;
  try {
    split_csv_record(line, fields);
    if (fields.size() != layout.field_count) error = field_count_error(fields, layout);
  } catch (const std::invalid_argument& split_error) {
    error = split_error.what();
  }
  // The input is echoed even when the row has failed. Fields that a short row lacks are left empty
  // but keep their commas, so the columns after them stay in place.
  for (std::size_t n = 0; n < layout.echoed.size(); ++n) {
    if (n) out += ',';
    const std::size_t i = layout.echoed[n];
    if (i < fields.size()) append_csv_field(fields[i], out);
  }
  if (error.empty()) {
    try {
      // read_row finishes before append_evaluation starts, so a refused entry leaves just the
      // echoed fields in out and the failure columns can follow them.
      const bool ok =
          append_evaluation(read_row(fields, layout, settings.units), settings, "", out);
      out += '\n';
      return ok;
    } catch (const std::invalid_argument& read_error) {
      error = read_error.what();
    }
  }
  append_failure(error, "", out);
  out += '\n';
  return false;
}

}  // namespace

std::array<std::string_view, 9> value_keys(hygrocalc::UnitSystem units) {
  return units == hygrocalc::SI ? kSiKeys : kIpKeys;
}

StatePoint evaluate_row(const RowState& row, hygrocalc::UnitSystem units) {
  // The pressure given in the row comes first; the one derived from altitude is used when there is
  // none.
  const double pressure = row.pressure ? *row.pressure : row.altitude_pressure;
  return evaluate_state(units, row.kind, row.dry_bulb, row.value, pressure);
}

// Turns the texts of one state into numbers, with names supplying what messages call each entry. A
// given pressure means that the altitude text is not read at all.
RowState read_state(hygrocalc::UnitSystem units, const StateFields& names,
                    const StateTexts& texts) {
  const bool si = units == hygrocalc::SI;
  RowState row;
  if (texts.pressure) {
    const EntryField field{names.pressure, si ? "Pa" : "psi", false};
    row.pressure = read_entry(field, *texts.pressure);
    // Written as a negation so that NaN, which compares false with everything, is refused along
    // with zero and negative numbers.
    if (!(*row.pressure > 0)) {
      throw EntryError(field, std::string(names.pressure) + ": must be above 0");
    }
  } else {
    const EntryField field{names.altitude, si ? "m" : "ft", true};
    // With neither pressure nor altitude given, the state is taken at altitude 0.
    row.altitude = texts.altitude ? read_entry(field, *texts.altitude) : 0;
    row.altitude_pressure = standard_pressure(units, field, row.altitude);
  }
  row.dry_bulb = read_entry({names.dry_bulb, dry_bulb_field(units).unit, true}, texts.dry_bulb);
  row.kind = texts.kind;
  // The unit of the second value, and whether it may be negative, depend on its kind.
  const EntryField& value = value_field(units, texts.kind);
  row.value = read_entry({names.value, value.unit, value.negative_allowed}, texts.value);
  return row;
}

double read_entry(const EntryField& field, std::string_view text) {
  // A control character never reads as a number; escaping it keeps it visible in the message.
  return parse_entry(field, has_controls(text) ? escape_controls(text) : std::string(text));
}

std::string joined_note(std::string_view reader_note, const std::string& notice) {
  if (reader_note.empty()) return notice;
  if (notice.empty()) return std::string(reader_note);
  return std::string(reader_note) + "; " + notice;
}

// Appends the nine values, error and note, each led by a comma and without a line end, so the
// caller can put its own columns in front. Returns false when the evaluation failed; the row is
// then still complete.
bool append_evaluation(const RowState& row, const BatchSettings& settings, std::string_view note,
                       std::string& out) {
  StatePoint point{};
  try {
    // Evaluated before anything is appended, so that append_failure can write the full set of
    // columns in the catch.
    point = evaluate_row(row, settings.units);
  } catch (const std::exception& error) {
    append_failure(error.what(), note, out);
    return false;
  }
  const auto values = settings.full_precision ? unrounded_values(settings.units, point)
                                              : final_values(settings.units, point);
  for (const double value : values) {
    out += ',';
    append_number(value, out);
  }
  append_remarks("", joined_note(note, state_notice(settings.units, point)), out);
  return true;
}

void append_failure(std::string_view error, std::string_view note, std::string& out) {
  // Nine commas make nine empty fields, one for each of the value keys; the error and note bring
  // their own commas.
  out.append(9, ',');
  append_remarks(error, note, out);
}

// Quotes a field only when it holds a comma, quote or line break, doubling the quotes inside: 5"
// pipe becomes "5"" pipe".
void append_csv_field(std::string_view text, std::string& out) {
  if (text.find_first_of(",\"\n\r") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// Splits one record, undoing the quotes: a,"b,""c""" gives the two fields a and b,"c". An empty
// line gives one empty field. The strings in fields are reused from record to record, so count,
// not fields.size(), tells how many belong to this one while the loop runs.
void split_csv_record(std::string_view line, std::vector<std::string>& fields) {
  fields.resize(1);
  fields[0].clear();
  std::size_t count = 1;
  bool quoted = false;
  std::size_t quote_start = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != '"') {
        fields[count - 1] += c;
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        fields[count - 1] += '"';
        // Steps over the second quote of the pair, which would otherwise be taken as the closing
        // one.
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
      // count is the number of the current field from 1, as the message below needs it.
      quote_start = count;
    } else if (c == ',') {
      if (fields.size() == count) fields.emplace_back();
      fields[count++].clear();
    } else {
      fields[count - 1] += c;
    }
  }
  // Drops what a longer record before this one left behind. It comes before the throw, because
  // evaluate_record echoes the fields of a record with an open quote too.
  fields.resize(count);
  if (quoted) {
    throw std::invalid_argument("field " + std::to_string(quote_start) +
                                ": the quote that opens it is not closed");
  }
}

// Reads the header, then passes the rows on in blocks of at most kBlockRows. A record is one line,
// so a quoted field cannot run on to the next.
BatchSummary run_states_csv(ByteSource& source, ByteSink& sink, const BatchSettings& settings) {
  LineReader lines(source);
  std::string_view line;
  if (!lines.next(line)) throw HeaderError("the CSV input is empty: it needs a header line");
  std::string header;
  const CsvLayout layout = read_header(line, settings, header);
  sink.write(header);
  // A block is the text of its rows, each ended by "\n".
  const std::function<bool(std::string&)> fill = [&](std::string& block) {
    block.clear();
    std::size_t rows = 0;
    while (rows < kBlockRows && lines.next(line)) {
      // Blank lines give no output row and do not count as rows.
      if (line.empty()) continue;
      // Copied, because the view from the reader lasts only until its next call.
      block += line;
      block += '\n';
      ++rows;
    }
    return rows > 0;
  };
  const std::function<BatchSummary(const std::string&, std::string&)> evaluate =
      [&layout, &settings](const std::string& block, std::string& out) {
        BatchSummary summary;
        // Each call has its own fields and summary and only reads the layout and settings, so
        // blocks do not depend on one another.
        std::vector<std::string> fields;
        std::string_view rest = block;
        while (!rest.empty()) {
          // Always found, since fill ends each row with a newline; that is why end + 1 below stays
          // within the text.
          const std::size_t end = rest.find('\n');
          ++summary.rows;
          if (!evaluate_record(rest.substr(0, end), layout, settings, fields, out)) {
            ++summary.failed;
          }
          rest.remove_prefix(end + 1);
        }
        return summary;
      };
  return run_in_blocks(fill, evaluate, settings.jobs, sink);
}

}  // namespace kelvora
