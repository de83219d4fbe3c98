#include "tools/kelvora-state/state_tool.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/number_format.hpp"
#include "app/product_info.hpp"
#include "app/state_point.hpp"
#include "app/table_model.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace kelvora {

namespace {

constexpr std::string_view kHelp =
    "Usage: kelvora-state [--altitude M] --tdb C "
    "(--wet-bulb C | --rh % | --enthalpy KJ/KG | --humidity-ratio G/KG) [--json]\n"
    "  or:  kelvora-state --csv FILE|-\n"
    "Evaluate the state of moist air from its dry-bulb temperature and one second property and\n"
    "print pressure, dry bulb, wet bulb, relative humidity, dew point, humidity ratio, specific\n"
    "enthalpy, specific volume and density.\n"
    "\n"
    "Options:\n"
    "  --altitude M           site altitude in m (default 0)\n"
    "  --tdb C                dry-bulb temperature in °C\n"
    "  --wet-bulb C           wet-bulb temperature in °C\n"
    "  --rh %                 relative humidity in %\n"
    "  --enthalpy KJ/KG       specific enthalpy in kJ/kg\n"
    "  --humidity-ratio G/KG  humidity ratio in g/kg\n"
    "  --json                 print one JSON object instead of the table\n"
    "  --csv FILE|-           evaluate every row of a CSV file (- reads standard input) with the\n"
    "                         header altitude,tdb,kind,value, kind twb, rh, h or w; writes the\n"
    "                         inputs, the nine values and an error column\n"
    "  -h, --help             print this help and exit\n"
    "  --version              print the version and exit\n";

// The window's start-up altitude, in m.
constexpr std::string_view kDefaultAltitude = "0";

constexpr std::string_view kCsvHeader = "altitude,tdb,kind,value";

// Keys of the nine values in JSON and CSV, in table-row order.
constexpr std::array<std::string_view, kPropertyRowCount> kValueKeys{
    "pressure_kpa",   "dry_bulb", "wet_bulb",        "rh",     "dew_point",
    "humidity_ratio", "enthalpy", "specific_volume", "density"};

// Short kind names of the CSV and the matching options, with the window's kind texts.
struct KindName {
  std::string_view csv_name, option, kind;
};
constexpr std::array<KindName, 4> kKindNames{{{"twb", "--wet-bulb", kKindWetBulb},
                                              {"rh", "--rh", kKindRelHum},
                                              {"h", "--enthalpy", kKindEnthalpy},
                                              {"w", "--humidity-ratio", kKindHumRatio}}};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Options {
  std::optional<std::string_view> altitude, dry_bulb, kind, value, csv_path;
  bool json = false;
};

std::array<double, kPropertyRowCount> evaluate(std::string_view altitude, std::string_view dry_bulb,
                                               std::string_view kind, std::string_view value) {
  const double pressure = pressure_from_altitude_text(altitude);
  return final_values(evaluate_state_point(kind, dry_bulb, value, pressure));
}

Options parse_options(std::span<const std::string_view> args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--json") {
      options.json = true;
      continue;
    }
    if (i + 1 == args.size()) throw UsageError("missing value after " + std::string(arg));
    const std::string_view value = args[++i];
    if (arg == "--altitude") {
      options.altitude = value;
    } else if (arg == "--tdb") {
      options.dry_bulb = value;
    } else if (arg == "--csv") {
      options.csv_path = value;
    } else {
      const auto* name = std::find_if(kKindNames.begin(), kKindNames.end(),
                                      [&](const KindName& k) { return k.option == arg; });
      if (name == kKindNames.end()) throw UsageError("unknown option " + std::string(arg));
      if (options.kind) {
        throw UsageError("give only one of --wet-bulb, --rh, --enthalpy, --humidity-ratio");
      }
      options.kind = name->kind;
      options.value = value;
    }
  }
  if (options.csv_path) {
    if (options.altitude || options.dry_bulb || options.kind || options.json) {
      throw UsageError("--csv takes no other option");
    }
  } else if (!options.dry_bulb || !options.kind) {
    throw UsageError("give --tdb and one of --wet-bulb, --rh, --enthalpy, --humidity-ratio");
  }
  return options;
}

// Display width of a UTF-8 label: continuation bytes take no column.
std::size_t display_width(std::string_view text) {
  return std::count_if(text.begin(), text.end(),
                       [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

void write_table(const std::array<double, kPropertyRowCount>& values, std::ostream& out) {
  std::size_t width = 0;
  for (const auto label : kResetLabels) width = std::max(width, display_width(label));
  for (std::size_t row = 0; row < values.size(); ++row) {
    out << kResetLabels[row] << std::string(width + 2 - display_width(kResetLabels[row]), ' ')
        << format_number(values[row]) << '\n';
  }
}

void write_json(const std::array<double, kPropertyRowCount>& values, std::ostream& out) {
  out << '{';
  for (std::size_t row = 0; row < values.size(); ++row) {
    out << (row ? ", " : "") << '"' << kValueKeys[row] << "\": " << format_number(values[row]);
  }
  out << "}\n";
}

// Splits one CSV record; a field in double quotes may hold commas and doubled quotes.
std::vector<std::string> split_csv(std::string_view line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\n\r") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string_view kind_of_csv_name(std::string_view name) {
  for (const KindName& k : kKindNames) {
    if (k.csv_name == name) return k.kind;
  }
  throw std::invalid_argument("kind \"" + std::string(name) + "\" is not one of twb, rh, h, w");
}

// One output record: the inputs as given, then the nine values or the failure text.
void write_csv_row(const std::vector<std::string>& fields, std::ostream& out) {
  std::string values_or_error;
  try {
    if (fields.size() != 4) {
      throw std::invalid_argument("expected 4 fields, found " + std::to_string(fields.size()));
    }
    for (const double value :
         evaluate(fields[0], fields[1], kind_of_csv_name(fields[2]), fields[3])) {
      values_or_error += format_number(value) + ',';
    }
  } catch (const std::exception& error) {
    values_or_error = std::string(kPropertyRowCount, ',') + csv_field(error.what());
  }
  for (std::size_t i = 0; i < 4; ++i) out << csv_field(i < fields.size() ? fields[i] : "") << ',';
  out << values_or_error << '\n';
}

void strip_line_end(std::string& line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
}

void run_csv(std::istream& in, std::ostream& out) {
  std::string line;
  if (!std::getline(in, line)) throw UsageError("the CSV input is empty");
  strip_line_end(line);
  if (line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
  if (line != kCsvHeader) {
    throw UsageError("the CSV header must be " + std::string(kCsvHeader) + ", found " + line);
  }
  out << kCsvHeader;
  for (const auto key : kValueKeys) out << ',' << key;
  out << ",error\n";
  while (std::getline(in, line)) {
    strip_line_end(line);
    if (!line.empty()) write_csv_row(split_csv(line), out);
  }
}

}  // namespace

int run_state_tool(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
                   std::ostream& err) {
  try {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
      out << kHelp;
      return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
      out << version_text("kelvora-state");
      return 0;
    }
    const Options options = parse_options(args);
    hygrocalc::SetUnitSystem(hygrocalc::SI);
    if (options.csv_path) {
      if (*options.csv_path == "-") {
        run_csv(in, out);
      } else {
        std::ifstream file{std::string(*options.csv_path)};
        if (!file) throw UsageError("cannot read " + std::string(*options.csv_path));
        run_csv(file, out);
      }
      return 0;
    }
    const auto values = evaluate(options.altitude.value_or(kDefaultAltitude), *options.dry_bulb,
                                 *options.kind, *options.value);
    if (options.json) {
      write_json(values, out);
    } else {
      write_table(values, out);
    }
    return 0;
  } catch (const UsageError& error) {
    err << "kelvora-state: " << error.what() << " (see --help)\n";
  } catch (const std::exception& error) {
    err << "kelvora-state: " << error.what() << '\n';
  }
  return 1;
}

}  // namespace kelvora
