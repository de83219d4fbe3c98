/*
 * Turns a command line into one of four results: the help, the version, one evaluated state or a
 * batch of rows. Arguments pass through run() in a fixed order: help and version are looked for
 * first, then the options are parsed into texts, their combination is checked, and only then is
 * anything read or evaluated. The later steps rely on that check, as they dereference options it
 * has proved present. Results go to the byte sink, remarks and row counts to the error stream.
 * Faults travel as exceptions up to run_state_tool, which turns them into a line of text and an
 * exit status.
 */
#include "tools/kelvora-state/state_tool.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/number_format.hpp"
#include "app/product_info.hpp"
#include "app/state_point.hpp"
#include "app/table_model.hpp"
#include "tools/kelvora-state/state_rows.hpp"
#include "tools/kelvora-state/weather_rows.hpp"

namespace kelvora {

namespace {

// The help is kept in pieces so that help_text() can leave out the sections of the other modes.
// Each piece ends its own last line, and a section that needs a blank line above it begins with
// one.
constexpr std::string_view kUsage =
    "Usage: kelvora-state [OPTIONS] --tdb C (--wet-bulb C | --rh % | --enthalpy KJ/KG |"
    " --humidity-ratio G/KG | --dew-point C)\n"
    "  or:  kelvora-state [OPTIONS] --csv FILE|-\n"
    "  or:  kelvora-state [OPTIONS] --epw FILE\n";

constexpr std::string_view kIntro =
    "Evaluate the state of moist air from its dry-bulb temperature and one second property and\n"
    "print pressure, dry bulb, wet bulb, relative humidity, dew point, humidity ratio, specific\n"
    "enthalpy, specific volume and density: one state, every row of a CSV file or every hour of\n"
    "a weather file.\n"
    "\n"
    "A minus sign is allowed in the altitude (down to -500 m), the temperatures and the\n"
    "enthalpy, not in the relative humidity, the humidity ratio or the pressure. A state that is\n"
    "not real air (above saturation, a vapour pressure at or above the total pressure) is\n"
    "evaluated and marked with a note: on stderr for one state, in the note column of a batch.\n";

constexpr std::string_view kStateHelp =
    "\n"
    "One state:\n"
    "  --altitude M           site altitude in m (ft with --units ip; default 0), down to\n"
    "                         -500 m; gives the pressure of the standard atmosphere\n"
    "  --pressure PA          total pressure in Pa (psi with --units ip) instead of the altitude\n"
    "  --tdb C                dry-bulb temperature in °C (°F)\n"
    "  --wet-bulb C           wet-bulb temperature in °C (°F)\n"
    "  --rh %                 relative humidity in %\n"
    "  --enthalpy KJ/KG       specific enthalpy in kJ/kg (Btu/lb)\n"
    "  --humidity-ratio G/KG  humidity ratio in g/kg (gr/lb)\n"
    "  --dew-point C          dew-point temperature in °C (°F)\n"
    "  --json                 print one JSON object instead of the table\n";

constexpr std::string_view kCsvHelp =
    "\n"
    "Batch of states (CSV):\n"
    "  --csv FILE|-           evaluate every row of a CSV file (- reads standard input). The\n"
    "                         header names the columns tdb, kind, value and altitude or\n"
    "                         pressure, in any order and any case; kind is twb, rh, h, w or tdp\n"
    "                         and the value is in the unit of its option above. A pressure\n"
    "                         (Pa, psi with --units ip) overrides the altitude of its row. Other\n"
    "                         columns (an id, a time) are carried through. Output: the input\n"
    "                         columns, the carried-through columns, the nine values, error and\n"
    "                         note. A row that fails gets its message in error; the others carry\n"
    "                         on. A field is quoted as in RFC 4180 and ends on its line.\n";

constexpr std::string_view kEpwHelp =
    "\n"
    "Weather file (EPW):\n"
    "  --epw FILE             evaluate every hour of an EnergyPlus weather file: the dry bulb\n"
    "                         and the dew point at the station pressure (the relative humidity\n"
    "                         when the dew point is missing, the pressure of the elevation when\n"
    "                         the station pressure is missing; the note says so). Output: year,\n"
    "                         month, day, hour, minute, then the columns of --csv. A malformed\n"
    "                         file is refused with its line number.\n";

// Has no leading blank line, unlike the sections around it: its lines continue the option list of
// the batch section printed just before.
constexpr std::string_view kBatchCommonHelp =
    "  --jobs N               evaluate on N threads in blocks, output in input order (default:\n"
    "                         every core)\n";

// The defaults named here repeat the initial values of units and precision in Options; change both
// together.
constexpr std::string_view kCommonHelp =
    "\n"
    "Common options:\n"
    "  --units si|ip          si (default): °C, %, kJ/kg, g/kg, Pa, m in and kPa, m³/kg,\n"
    "                         kg/m³ out; ip: °F, %, Btu/lb, gr/lb, psi, ft in and psi, ft³/lb,\n"
    "                         lb/ft³ out\n"
    "  --precision table|full  table (default) rounds as the window's table; full writes\n"
    "                         every value unrounded, as the shortest text that reads back the\n"
    "                         same\n"
    "  -h, --help             print this help and exit; after --csv or --epw only that part\n"
    "  --version              print the version and exit\n"
    "  --                     end of the options\n";

// The numbers repeat kExitOk, kExitError and kExitRowsFailed by hand, so a change to those
// constants has to be made here too.
constexpr std::string_view kExitHelp =
    "\n"
    "Exit status:\n"
    "  0  every state was evaluated\n"
    "  1  a usage error, an input that cannot be read or an output that cannot be written\n"
    "  3  a batch ran to its end but some rows failed; stderr gives rows read and rows failed\n";

constexpr std::string_view kStateExamples =
    "  kelvora-state --tdb 25 --rh 50\n"
    "      the nine properties of air at 25 °C and 50 % at sea level\n"
    "  kelvora-state --altitude=1500 --tdb=-10 --wet-bulb=-12 --json\n"
    "      a winter state at 1500 m as one JSON object\n"
    "  kelvora-state --units ip --tdb 95 --dew-point 60\n"
    "      a summer state in °F at sea level, values in IP units\n"
    "  kelvora-state --pressure 84000 --tdb 30 --enthalpy 60 --precision full\n"
    "      a state at a measured 84 kPa, every value unrounded\n"
    "  kelvora-state --tdb 22 --humidity-ratio 8 --\n"
    "      a room state; nothing after -- is read as an option\n";
// The doubled backslashes print as \n, which the shell's printf in the example then turns into
// line ends.
constexpr std::string_view kCsvExamples =
    "  kelvora-state --csv states.csv > results.csv\n"
    "      one output row per input row; exit 3 if some rows failed\n"
    "  kelvora-state --csv big.csv --jobs 4 --units ip > results.csv\n"
    "      a large batch in IP units on four threads, in input order\n"
    "  printf 'id,tdb,kind,value,pressure\\nA,20,rh,50,95000\\n' | kelvora-state --csv -\n"
    "      a state at a measured pressure, its id carried through\n";
constexpr std::string_view kEpwExamples =
    "  kelvora-state --epw site.epw --precision full > hours.csv\n"
    "      every hour of a weather year, unrounded\n";

// Selects sections of the help. The work itself is chosen in run() and run_batch() from csv_path
// and epw_path, so a new mode needs a change in both places.
enum class Mode { State, Csv, Epw };

// Without a mode the text holds all sections; with one, only the sections and examples of that
// mode between the common parts.
std::string help_text(std::optional<Mode> mode) {
  std::string text(kUsage);
  text += kIntro;
  if (!mode || mode == Mode::State) text += kStateHelp;
  if (!mode || mode == Mode::Csv) text += kCsvHelp;
  if (!mode || mode == Mode::Epw) text += kEpwHelp;
  // An empty optional also differs from State, so the full help gets the --jobs lines as well as
  // the two batch helps.
  if (mode != Mode::State) text += kBatchCommonHelp;
  text += kCommonHelp;
  text += kExitHelp;
  text += "\nExamples:\n";
  if (!mode || mode == Mode::State) text += kStateExamples;
  if (!mode || mode == Mode::Csv) text += kCsvExamples;
  if (!mode || mode == Mode::Epw) text += kEpwExamples;
  return text;
}

// A fault in how the command was called. It is a type of its own so that run_state_tool can add
// the hint to --help, which other errors go without.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The options of the second property, with their kinds.
struct KindOption {
  std::string_view option;
  SecondProperty kind;
};
// The position in this table is also the index into Options::kind_values: parse_options() fills
// slot k from entry k, and single_state() goes back from the filled slot to its entry.
constexpr std::array<KindOption, 5> kKindOptions{{{"--wet-bulb", SecondProperty::WetBulb},
                                                  {"--rh", SecondProperty::RelHum},
                                                  {"--enthalpy", SecondProperty::Enthalpy},
                                                  {"--humidity-ratio", SecondProperty::HumRatio},
                                                  {"--dew-point", SecondProperty::DewPoint}}};

// The options as typed. State numbers stay texts here, because read_state() applies the entry
// rules and words the refusals; an empty optional means that the option was not given, which
// check_combination() depends on.
struct Options {
  std::optional<std::string> altitude, pressure, dry_bulb, csv_path, epw_path;
  std::array<std::optional<std::string>, kKindOptions.size()> kind_values;
  std::string units = "si", precision = "table";
  // Optional rather than preset to a number, so that a --jobs given with a single state can be
  // refused and the default can depend on the machine.
  std::optional<unsigned> jobs;
  bool json = false;
};

// The arguments before "--", where --help and --version count wherever they stand.
std::vector<std::string_view> option_part(std::span<const std::string_view> args) {
  // Without a "--" the search stops at the end and all arguments are kept; with "--tdb 25 --
  // --help" only "--tdb" and "25" remain.
  const auto end = std::find(args.begin(), args.end(), "--");
  return {args.begin(), end};
}

bool has_flag(std::span<const std::string_view> args,
              std::initializer_list<std::string_view> names) {
  // Compares whole arguments without regard to their position, so a flag also counts where an
  // option's value would stand.
  return std::any_of(args.begin(), args.end(), [&](std::string_view arg) {
    return std::find(names.begin(), names.end(), arg) != names.end();
  });
}

// Finds the mode for the help without parsing, so that "--csv --help" works although --csv lacks
// its file. The first match wins, and both spellings, "--csv FILE" and "--csv=FILE", are
// recognised.
std::optional<Mode> mode_named(std::span<const std::string_view> args) {
  for (const std::string_view arg : args) {
    if (arg == "--csv" || arg.starts_with("--csv=")) return Mode::Csv;
    if (arg == "--epw" || arg.starts_with("--epw=")) return Mode::Epw;
  }
  return std::nullopt;
}

Options parse_options(std::span<const std::string_view> args) {
  Options options;
  CLI::App app{"kelvora-state"};
  // Called without a name, this removes CLI11's built-in help flag; run() has already dealt with
  // --help and -h before parsing.
  app.set_help_flag();
  // CLI11 turns this style on by default on Windows, where an argument beginning with a slash
  // could then be taken for an option.
  app.allow_windows_style_options(false);
  app.add_option("--altitude", options.altitude);
  app.add_option("--pressure", options.pressure);
  app.add_option("--tdb", options.dry_bulb);
  for (std::size_t k = 0; k < kKindOptions.size(); ++k) {
    app.add_option(std::string(kKindOptions[k].option), options.kind_values[k]);
  }
  app.add_flag("--json", options.json);
  app.add_option("--csv", options.csv_path);
  app.add_option("--epw", options.epw_path);
  app.add_option("--units", options.units)->check(CLI::IsMember({"si", "ip"}));
  app.add_option("--precision", options.precision)->check(CLI::IsMember({"table", "full"}));
  app.add_option("--jobs", options.jobs)->check(CLI::Range(1u, 1024u));
  // CLI11 wants the program name first and the arguments last to first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    // Rethrown as UsageError to get the hint to --help; the general handler would print the
    // message without it.
    throw UsageError(error.what());
  }
  return options;
}

// Refuses options that contradict each other or leave a state incomplete. When it returns for a
// single state, dry_bulb is set and exactly one kind value is filled, as single_state() requires.
void check_combination(const Options& o) {
  const auto kinds = std::count_if(o.kind_values.begin(), o.kind_values.end(),
                                   [](const auto& value) { return value.has_value(); });
  const bool batch = o.csv_path || o.epw_path;
  if (o.csv_path && o.epw_path) throw UsageError("give --csv or --epw, not both");
  if (batch) {
    // Only the options that describe or print one state are refused; --units, --precision and
    // --jobs apply to a batch.
    if (o.altitude || o.pressure || o.dry_bulb || kinds || o.json) {
      throw UsageError(std::string(o.csv_path ? "--csv" : "--epw") +
                       " takes no state options (--altitude, --pressure, --tdb, a second "
                       "property, --json)");
    }
    return;
  }
  if (o.jobs) throw UsageError("--jobs needs --csv or --epw");
  if (o.altitude && o.pressure) throw UsageError("give --altitude or --pressure, not both");
  if (kinds > 1) {
    throw UsageError(
        "give only one of --wet-bulb, --rh, --enthalpy, --humidity-ratio, --dew-point");
  }
  // More than one kind has been refused above, so passing this test means exactly one.
  if (!o.dry_bulb || kinds == 0) {
    throw UsageError(
        "give --tdb and one of --wet-bulb, --rh, --enthalpy, --humidity-ratio, --dew-point");
  }
}

// Needs options that passed check_combination(): both the search for the kind and the dry bulb are
// dereferenced without a further test.
RowState single_state(const Options& o, hygrocalc::UnitSystem units) {
  const auto value = std::find_if(o.kind_values.begin(), o.kind_values.end(),
                                  [](const auto& text) { return text.has_value(); });
  // The distance from the first slot is the table index: for --enthalpy the third slot is filled,
  // the distance is 2 and kKindOptions[2] supplies the name and kind.
  const KindOption& kind = kKindOptions[static_cast<std::size_t>(value - o.kind_values.begin())];
  // The parameter has to stay a reference: the returned view points into the string held by the
  // options, and a view of a by-value copy would dangle.
  const auto view = [](const std::optional<std::string>& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
  };
  const StateTexts texts{view(o.altitude), view(o.pressure), *o.dry_bulb, kind.kind, **value};
  try {
    return read_state(units, {"--altitude", "--pressure", "--tdb", kind.option}, texts);
  } catch (const EntryError& error) {
    // A number refused on entry is a usage fault and gets the hint. Errors from evaluating the
    // state are not converted and are shown without it.
    throw UsageError(error.what());
  }
}

// Follows the order of the nine values, as table_text() pairs label and value by index.
constexpr std::array<std::string_view, kPropertyRowCount> kIpLabels = {
    "Pressure (psi)",  "Dry Bulb (°F)",          "Wet Bulb (°F)",           "RH (%)",
    "Dew Point (°F)",  "Humidity Ratio (gr/lb)", "Spec. Enthalpy (Btu/lb)", "Spec. Volume (ft³/lb)",
    "Density (lb/ft³)"};

// Display width of a UTF-8 label: continuation bytes take no column.
std::size_t display_width(std::string_view text) {
  // Bytes of the form 10xxxxxx continue a character and are skipped: "Dry Bulb (°F)" has 14 bytes
  // but counts as 13 columns.
  return std::count_if(text.begin(), text.end(),
                       [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

std::string table_text(hygrocalc::UnitSystem units, const std::array<double, 9>& values) {
  const auto& labels = units == hygrocalc::SI ? kResetLabels : kIpLabels;
  std::size_t width = 0;
  for (const auto label : labels) width = std::max(width, display_width(label));
  std::string text;
  for (std::size_t row = 0; row < values.size(); ++row) {
    text += labels[row];
    // Pads to two columns past the widest label. In IP that is "Spec. Enthalpy (Btu/lb)" with 23,
    // so values start after 25 columns and "RH (%)", 6 wide, gets 19 spaces. Padding by byte
    // length would shift the rows holding ° or ³.
    text.append(width + 2 - display_width(labels[row]), ' ');
    text += format_number(values[row]) + '\n';
  }
  return text;
}

std::string json_text(hygrocalc::UnitSystem units, const std::array<double, 9>& values) {
  const auto keys = value_keys(units);
  std::string text = "{";
  for (std::size_t row = 0; row < values.size(); ++row) {
    // The comma goes before each key but the first, so none trails after the last value.
    text += row ? ", \"" : "\"";
    text += keys[row];
    text += "\": " + format_number(values[row]);
  }
  return text + "}\n";
}

int run_single(const Options& o, const BatchSettings& settings, ByteSink& out, std::ostream& err) {
  // Reading and evaluating come before the first write, so a state that fails leaves the output
  // empty.
  const StatePoint point = evaluate_row(single_state(o, settings.units), settings.units);
  const auto values = settings.full_precision ? unrounded_values(settings.units, point)
                                              : final_values(settings.units, point);
  out.write(o.json ? json_text(settings.units, values) : table_text(settings.units, values));
  // Closed before the note is printed, so that an output error thrown here is reported alone and
  // gives exit 1 instead of 0.
  out.close();
  const std::string notice = state_notice(settings.units, point);
  // A notice leaves the exit status at 0: the state was evaluated and its values are already
  // written.
  if (!notice.empty()) err << "kelvora-state: note: " << notice << '\n';
  return kExitOk;
}

int run_batch(const Options& o, const BatchSettings& settings, ByteSource& in, ByteSink& out,
              std::ostream& err) {
  BatchSummary summary;
  if (o.epw_path) {
    FileSource file(*o.epw_path);
    // A lone dash means the `in` stream; a file of that name has to be given with a path, such as
    // ./-.
    summary = run_weather_file(file, *o.epw_path, out, settings);
  } else if (*o.csv_path == "-") {
    summary = run_states_csv(in, out, settings);
  } else {
    FileSource file(*o.csv_path);
    summary = run_states_csv(file, out, settings);
  }
  // Has to precede the summary line: if closing throws, the row counts are not printed and the run
  // does not end as a completed batch.
  out.close();
  err << "kelvora-state: " << summary.rows << (summary.rows == 1 ? " row" : " rows") << " read, "
      << summary.failed << " failed\n";
  return summary.failed ? kExitRowsFailed : kExitOk;
}

int run(std::span<const std::string_view> args, ByteSource& in, ByteSink& out, std::ostream& err) {
  const auto options_part = option_part(args);
  // Handled before parsing, so neither flag needs an otherwise valid command line. With both
  // present, the help wins.
  if (has_flag(options_part, {"--help", "-h"})) {
    out.write(help_text(mode_named(options_part)));
    out.close();
    return kExitOk;
  }
  if (has_flag(options_part, {"--version"})) {
    out.write(version_text("kelvora-state"));
    out.close();
    return kExitOk;
  }
  // Takes the whole argument list, including "--" and what follows. No positional arguments are
  // declared, so CLI11 refuses a word left over there.
  const Options options = parse_options(args);
  check_combination(options);
  BatchSettings settings;
  // The parser has let only "si" and "ip" through, so the other branch can only mean "si".
  settings.units = options.units == "ip" ? hygrocalc::IP : hygrocalc::SI;
  settings.full_precision = options.precision == "full";
  // hardware_concurrency() may return 0 when the number is unknown; the maximum keeps at least one
  // thread.
  settings.jobs = options.jobs.value_or(std::max(1u, std::thread::hardware_concurrency()));
  if (options.csv_path || options.epw_path) return run_batch(options, settings, in, out, err);
  return run_single(options, settings, out, err);
}

}  // namespace

int run_state_tool(std::span<const std::string_view> args, ByteSource& in, ByteSink& out,
                   std::ostream& err) {
  // The two specific handlers must stand before the std::exception one, which would otherwise
  // catch their types too and drop the hint to --help. After any of them control falls through to
  // kExitError.
  try {
    return run(args, in, out, err);
  } catch (const UsageError& error) {
    err << "kelvora-state: " << error.what() << " (see --help)\n";
  } catch (const HeaderError& error) {
    err << "kelvora-state: " << error.what() << " (see --help)\n";
  } catch (const std::exception& error) {
    err << "kelvora-state: " << error.what() << '\n';
  }
  return kExitError;
}

}  // namespace kelvora
