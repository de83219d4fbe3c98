/*
 * Converts JSON option mappings into typed property structs and rejects bad input with
 * OptionError. A public parser pairs its schema with apply, which resolves aliases, finds the
 * setter for an option and lets it write into a working copy of the props. Setters read values
 * through small checking functions such as number, color and choice, which report failures through
 * Where. The props passed in act as defaults, since options that are absent or null leave them
 * untouched. Schemas are constant tables built on first use, so adding an option means adding a
 * setter entry and, if wanted, an alias.
 */
#include "plotting/options.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <utility>

#include "plotting/output_formats.hpp"

namespace plotting {
namespace {

// The item kind and option name an error message quotes.
struct Where {
  // Both members are views, so a Where must not outlive the strings it was built from; it is made
  // for one check and passed down by reference.
  std::string_view kind;
  std::string_view key;

  // Being noreturn lets value-returning readers end in a call to it without a dummy return. A
  // linewidth given as "lw": -1 yields: Line: invalid value for 'lw': -1.
  [[noreturn]] void fail(const Json& value) const {
    throw OptionError(std::string(kind) + ": invalid value for '" + std::string(key) +
                      "': " + value.dump());
  }
};

// The base check for numeric options. Integers and floating values are accepted, while booleans
// and numeric strings are not.
double number(const Json& value, const Where& where) {
  if (!value.is_number()) where.fail(value);
  const double number = value.get<double>();
  // NaN has to stop here, because range checks in the callers such as result < 0.0 are false for
  // NaN and would let it through.
  if (!std::isfinite(number)) where.fail(value);
  return number;
}

// Zero is accepted, so a width, size or padding can be set to nothing.
double non_negative(const Json& value, const Where& where) {
  const double result = number(value, where);
  if (result < 0.0) where.fail(value);
  return result;
}

// No conversion takes place: the number 5 given for a label is an error, not the text "5".
std::string text(const Json& value, const Where& where) {
  if (!value.is_string()) where.fail(value);
  return value.get<std::string>();
}

// Strict as well: 0, 1 and "true" are rejected.
bool boolean(const Json& value, const Where& where) {
  if (!value.is_boolean()) where.fail(value);
  return value.get<bool>();
}

// Adapts the public colour parser to the signature used by the setters, keeping the option name
// the caller wrote for the message.
Color color(const Json& value, const Where& where) {
  return parse_color_option(value, where.kind, where.key);
}

// Both ends of the range 0 to 1 are valid.
double alpha(const Json& value, const Where& where) {
  const double result = number(value, where);
  if (result < 0.0 || result > 1.0) where.fail(value);
  return result;
}

// Maps a name to its enumerator by exact, case-sensitive comparison, scanning the table from the
// front. N is deduced from the table, so a new name needs its array size raised where the table is
// declared.
template <typename Enum, std::size_t N>
Enum choice(const Json& value, const Where& where,
            const std::array<std::pair<std::string_view, Enum>, N>& names) {
  const std::string name = text(value, where);
  for (const auto& [candidate, result] : names) {
    if (candidate == name) return result;
  }
  where.fail(value);
}

// These names are shared by the line, patch and spine schemas, so a change here affects all three.
CapStyle cap_style(const Json& value, const Where& where) {
  static constexpr std::array<std::pair<std::string_view, CapStyle>, 3> kNames{
      {{"butt", CapStyle::Butt}, {"round", CapStyle::Round}, {"projecting", CapStyle::Projecting}}};
  return choice(value, where, kNames);
}

JoinStyle join_style(const Json& value, const Where& where) {
  static constexpr std::array<std::pair<std::string_view, JoinStyle>, 3> kNames{
      {{"miter", JoinStyle::Miter}, {"round", JoinStyle::Round}, {"bevel", JoinStyle::Bevel}}};
  return choice(value, where, kNames);
}

// Accepts either a pattern name or an array of dash lengths. The array [3, 1] gives one dash of 3
// and a gap of 1, both later multiplied by the line width in LinePattern::scaled.
LinePattern line_pattern(const Json& value, const Where& where) {
  if (value.is_array()) {
    LinePattern pattern;
    // A bad element is reported on its own, whereas the checks on count and total below quote the
    // whole array. An empty array passes the even-count test and is then rejected because its
    // total is 0.
    for (const auto& length : value) pattern.dashes.push_back(non_negative(length, where));
    double total = 0.0;
    for (const double length : pattern.dashes) total += length;
    // An odd count has no on/off pairs, and an all-zero pattern would never advance.
    if (pattern.dashes.size() % 2 != 0 || total <= 0.0) where.fail(value);
    return pattern;
  }
  // Errors from this route name the option 'linestyle' even when the caller wrote "ls", since only
  // the item kind is passed on.
  return parse_line_pattern(text(value, where), where.kind);
}

// A plain function pointer is enough because the setter lambdas capture nothing; it also lets a
// named function such as box_style sit in a table.
template <typename Props>
using Setter = void (*)(Props&, const Json&, const Where&);

// Describes one item kind: the label for error messages, the setters by canonical option name, and
// the alternative spellings. Keys are views of string literals, which live for the whole program.
// An alias must lead directly to a setter name, as apply resolves it in one step and does not
// follow chains.
template <typename Props>
struct Schema {
  std::string_view kind;
  std::map<std::string_view, Setter<Props>> setters;
  std::map<std::string_view, std::string_view> aliases;
};

// The one place where keyword options become typed properties.
template <typename Props>
Props apply(const Schema<Props>& schema, const Json& options, Props props) {
  // A null mapping means no options were given, so the defaults come back unchanged. Since props
  // is a copy, a throw halfway through leaves the caller's own struct as it was.
  if (options.is_null()) return props;
  if (!options.is_object()) {
    throw OptionError(std::string(schema.kind) + ": options must be a mapping, got " +
                      options.dump());
  }
  // Setters run in the order items() yields the entries. When two entries write the same field,
  // such as "c" and "color", both are applied and the later one stays.
  for (const auto& [raw_key, value] : options.items()) {
    // The canonical name is used for the lookup only. raw_key is kept for messages so that users
    // see the spelling they typed.
    std::string_view key = raw_key;
    if (const auto alias = schema.aliases.find(key); alias != schema.aliases.end()) {
      key = alias->second;
    }
    const auto setter = schema.setters.find(key);
    if (setter == schema.setters.end()) {
      throw OptionError(std::string(schema.kind) + ": unknown option '" + raw_key + "'");
    }
    // Skipping null after the setter lookup means a misspelt option is reported even when its
    // value is null.
    if (value.is_null()) continue;
    setter->second(props, value, Where{schema.kind, raw_key});
  }
  return props;
}

// Shared by the line and patch schemas, which each support only part of it. An alias whose target
// has no setter ends as an unknown option: "ms" on a patch becomes "markersize", is not found, and
// is reported as 'ms'. The schemas copy this map when first built, so it must be initialised
// before either is first requested.
const std::map<std::string_view, std::string_view> kShortForms{{"c", "color"},
                                                               {"lw", "linewidth"},
                                                               {"ls", "linestyle"},
                                                               {"ms", "markersize"},
                                                               {"ec", "edgecolor"},
                                                               {"fc", "facecolor"},
                                                               {"mfc", "markerfacecolor"},
                                                               {"mec", "markeredgecolor"},
                                                               {"mew", "markeredgewidth"}};

// "color" sets the line colour alone; the marker face and edge colours have their own options and
// fields. Dashed and solid lines likewise keep separate cap styles, so setting one does not change
// the other.
const Schema<LineProps>& line_schema() {
  // The static is built once, on the first call, and concurrent first callers wait for it. The
  // same holds for the other schema functions.
  static const Schema<LineProps> schema{
      "Line",
      {
          {"color", [](LineProps& p, const Json& v, const Where& w) { p.color = color(v, w); }},
          {"linewidth",
           [](LineProps& p, const Json& v, const Where& w) { p.linewidth = non_negative(v, w); }},
          {"linestyle",
           [](LineProps& p, const Json& v, const Where& w) { p.pattern = line_pattern(v, w); }},
          {"alpha", [](LineProps& p, const Json& v, const Where& w) { p.alpha = alpha(v, w); }},
          {"marker", [](LineProps& p, const Json& v,
                        const Where& w) { p.marker = parse_marker(text(v, w), w.kind); }},
          {"markersize",
           [](LineProps& p, const Json& v, const Where& w) { p.markersize = non_negative(v, w); }},
          {"markerfacecolor",
           [](LineProps& p, const Json& v, const Where& w) { p.markerfacecolor = color(v, w); }},
          {"markeredgecolor",
           [](LineProps& p, const Json& v, const Where& w) { p.markeredgecolor = color(v, w); }},
          {"markeredgewidth", [](LineProps& p, const Json& v,
                                 const Where& w) { p.markeredgewidth = non_negative(v, w); }},
          {"label", [](LineProps& p, const Json& v, const Where& w) { p.label = text(v, w); }},
          {"zorder", [](LineProps& p, const Json& v, const Where& w) { p.zorder = number(v, w); }},
          {"dash_capstyle",
           [](LineProps& p, const Json& v, const Where& w) { p.dash_capstyle = cap_style(v, w); }},
          {"solid_capstyle",
           [](LineProps& p, const Json& v, const Where& w) { p.solid_capstyle = cap_style(v, w); }},
          {"visible",
           [](LineProps& p, const Json& v, const Where& w) { p.visible = boolean(v, w); }},
      },
      kShortForms};
  return schema;
}

// Edge and face colours are separate fields here, with "color" as a shortcut that writes both.
const Schema<PatchProps>& patch_schema() {
  static const Schema<PatchProps> schema{
      "Patch",
      {
          {"color",
           [](PatchProps& p, const Json& v, const Where& w) {
             // Because this overwrites both fields, a specific "edgecolor" or "facecolor" survives
             // only if its entry is applied after "color". With color red followed by edgecolor
             // black, the result is a red face with a black edge.
             p.edgecolor = color(v, w);
             p.facecolor = p.edgecolor;
           }},
          {"edgecolor",
           [](PatchProps& p, const Json& v, const Where& w) { p.edgecolor = color(v, w); }},
          {"facecolor",
           [](PatchProps& p, const Json& v, const Where& w) { p.facecolor = color(v, w); }},
          {"linewidth",
           [](PatchProps& p, const Json& v, const Where& w) { p.linewidth = non_negative(v, w); }},
          {"linestyle",
           [](PatchProps& p, const Json& v, const Where& w) { p.pattern = line_pattern(v, w); }},
          {"alpha", [](PatchProps& p, const Json& v, const Where& w) { p.alpha = alpha(v, w); }},
          {"fill", [](PatchProps& p, const Json& v, const Where& w) { p.fill = boolean(v, w); }},
          {"label", [](PatchProps& p, const Json& v, const Where& w) { p.label = text(v, w); }},
          {"zorder", [](PatchProps& p, const Json& v, const Where& w) { p.zorder = number(v, w); }},
          {"capstyle",
           [](PatchProps& p, const Json& v, const Where& w) { p.capstyle = cap_style(v, w); }},
          {"joinstyle",
           [](PatchProps& p, const Json& v, const Where& w) { p.joinstyle = join_style(v, w); }},
          {"visible",
           [](PatchProps& p, const Json& v, const Where& w) { p.visible = boolean(v, w); }},
      },
      kShortForms};
  return schema;
}

// Has its own alias table because the canonical width name is "linewidths": the shared "lw" alias
// leads to "linewidth", which has no setter here. "facecolor" and "color" both write the single
// colour field, so the later entry wins.
const Schema<ScatterProps>& scatter_schema() {
  static const Schema<ScatterProps> schema{
      "Scatter",
      {
          {"s",
           [](ScatterProps& p, const Json& v, const Where& w) { p.size = non_negative(v, w); }},
          {"color", [](ScatterProps& p, const Json& v, const Where& w) { p.color = color(v, w); }},
          {"marker", [](ScatterProps& p, const Json& v,
                        const Where& w) { p.marker = parse_marker(text(v, w), w.kind); }},
          {"alpha", [](ScatterProps& p, const Json& v, const Where& w) { p.alpha = alpha(v, w); }},
          {"edgecolor",
           [](ScatterProps& p, const Json& v, const Where& w) { p.edgecolor = color(v, w); }},
          {"linewidths", [](ScatterProps& p, const Json& v,
                            const Where& w) { p.linewidth = non_negative(v, w); }},
          {"label", [](ScatterProps& p, const Json& v, const Where& w) { p.label = text(v, w); }},
          {"zorder",
           [](ScatterProps& p, const Json& v, const Where& w) { p.zorder = number(v, w); }},
          {"visible",
           [](ScatterProps& p, const Json& v, const Where& w) { p.visible = boolean(v, w); }},
      },
      {{"c", "color"},
       {"facecolor", "color"},
       {"fc", "color"},
       {"ec", "edgecolor"},
       {"edgecolors", "edgecolor"},
       {"linewidth", "linewidths"},
       {"lw", "linewidths"}}};
  return schema;
}

// "square" or "round", optionally followed by ",pad=<fraction of the font size>".
void box_style(BoxProps& props, const Json& value, const Where& where) {
  const std::string setting = text(value, where);
  // Without a comma find returns npos, and substr then takes the whole setting as the name. The
  // views point into setting, which stays alive until the function returns.
  const std::string_view name = std::string_view(setting).substr(0, setting.find(','));
  if (name == "square") {
    props.style = BoxStyle::Square;
  } else if (name == "round") {
    props.style = BoxStyle::Round;
  } else {
    where.fail(value);
  }
  // Equal lengths mean there was no comma. Any pad_fraction already in props is then kept, not
  // cleared.
  if (name.size() == setting.size()) return;
  // A comma is known to exist at name.size(), so the start offset is at most the length of the
  // setting. For "round,pad=0.3" the rest is "pad=0.3" and the digits are "0.3".
  const std::string_view rest = std::string_view(setting).substr(name.size() + 1);
  constexpr std::string_view kPad = "pad=";
  // substr clamps its length, so a rest shorter than the prefix, as in "round,", simply compares
  // unequal and fails.
  if (rest.substr(0, kPad.size()) != kPad) where.fail(value);
  const std::string_view digits = rest.substr(kPad.size());
  double fraction = 0.0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), fraction);
  // The end check requires the number to fill all the remaining text, so "pad=0.3em" is rejected
  // instead of being read as 0.3. An empty number fails through the error code. The style may
  // already be set at this point, but the throw discards the working copy held by apply.
  if (error != std::errc{} || end != digits.data() + digits.size() || fraction < 0.0) {
    where.fail(value);
  }
  props.pad_fraction = fraction;
}

// Padding can be given as a fraction through "boxstyle" or as a plain value through "pad", and the
// two are stored in different fields.
const Schema<BoxProps>& box_schema() {
  static const Schema<BoxProps> schema{
      "Text box",
      {
          {"boxstyle", box_style},
          {"pad",
           [](BoxProps& p, const Json& v, const Where& w) {
             p.pad = non_negative(v, w);
             // Clears a fraction set by an earlier "boxstyle" so that the plain value is not left
             // competing with it. If "boxstyle" with a pad is applied afterwards, the fraction is
             // set again.
             p.pad_fraction.reset();
           }},
          {"facecolor",
           [](BoxProps& p, const Json& v, const Where& w) { p.facecolor = color(v, w); }},
          {"edgecolor",
           [](BoxProps& p, const Json& v, const Where& w) { p.edgecolor = color(v, w); }},
          {"color",
           [](BoxProps& p, const Json& v, const Where& w) {
             // The colour is parsed once and copied. As in the patch schema, a single face or edge
             // colour must be applied later to override it.
             p.facecolor = color(v, w);
             p.edgecolor = p.facecolor;
           }},
          {"alpha", [](BoxProps& p, const Json& v, const Where& w) { p.alpha = alpha(v, w); }},
          {"linewidth",
           [](BoxProps& p, const Json& v, const Where& w) { p.linewidth = non_negative(v, w); }},
      },
      {{"fc", "facecolor"}, {"ec", "edgecolor"}, {"lw", "linewidth"}, {"c", "color"}}};
  return schema;
}

// Accepts two names or any finite number. Numbers are stored as given, so negative angles and
// those above 360 are not normalised.
double rotation(const Json& value, const Where& where) {
  if (value.is_string()) {
    const std::string name = value.get<std::string>();
    if (name == "horizontal") return 0.0;
    if (name == "vertical") return 90.0;
    where.fail(value);
  }
  return number(value, where);
}

// A text can carry a background box, which "backgroundcolor" and "bbox" both write. Either one
// replaces the whole box, so when both are given the later entry decides and nothing is merged.
const Schema<TextProps>& text_schema() {
  static const Schema<TextProps> schema{
      "Text",
      {
          {"fontsize", [](TextProps& p, const Json& v,
                          const Where& w) { p.fontsize = parse_font_size(v, w.kind); }},
          {"fontweight",
           [](TextProps& p, const Json& v, const Where& w) {
             static constexpr std::array<std::pair<std::string_view, FontWeight>, 2> kNames{
                 {{"normal", FontWeight::Normal}, {"bold", FontWeight::Bold}}};
             // The table size is the only thing to change besides the entries when a name is
             // added, since choice deduces its types from the table.
             p.fontweight = choice(v, w, kNames);
           }},
          {"color", [](TextProps& p, const Json& v, const Where& w) { p.color = color(v, w); }},
          {"alpha", [](TextProps& p, const Json& v, const Where& w) { p.alpha = alpha(v, w); }},
          {"ha",
           [](TextProps& p, const Json& v, const Where& w) {
             static constexpr std::array<std::pair<std::string_view, HAlign>, 3> kNames{
                 {{"left", HAlign::Left}, {"center", HAlign::Center}, {"right", HAlign::Right}}};
             p.ha = choice(v, w, kNames);
           }},
          {"va",
           [](TextProps& p, const Json& v, const Where& w) {
             static constexpr std::array<std::pair<std::string_view, VAlign>, 4> kNames{
                 {{"top", VAlign::Top},
                  {"center", VAlign::Center},
                  {"bottom", VAlign::Bottom},
                  {"baseline", VAlign::Baseline}}};
             p.va = choice(v, w, kNames);
           }},
          {"rotation",
           [](TextProps& p, const Json& v, const Where& w) { p.rotation = rotation(v, w); }},
          {"rotation_mode",
           [](TextProps& p, const Json& v, const Where& w) {
             static constexpr std::array<std::pair<std::string_view, RotationMode>, 2> kNames{
                 {{"default", RotationMode::Default}, {"anchor", RotationMode::Anchor}}};
             p.rotation_mode = choice(v, w, kNames);
           }},
          {"backgroundcolor",
           [](TextProps& p, const Json& v, const Where& w) {
             // Starts from a default BoxProps, so style and padding from an earlier box are
             // dropped. Using one colour for face and edge makes the outline blend into the fill.
             BoxProps box;
             box.facecolor = color(v, w);
             box.edgecolor = box.facecolor;
             p.bbox = box;
           }},
          {"bbox",
           [](TextProps& p, const Json& v, const Where& w) {
             // Checked here so that a wrong type is reported as an invalid 'bbox' of the text.
             // Problems inside the mapping are reported by the nested parse under "Text box".
             if (!v.is_object()) w.fail(v);
             p.bbox = parse_box_options(v);
           }},
          {"zorder", [](TextProps& p, const Json& v, const Where& w) { p.zorder = number(v, w); }},
          {"visible",
           [](TextProps& p, const Json& v, const Where& w) { p.visible = boolean(v, w); }},
      },
      {{"c", "color"},
       {"size", "fontsize"},
       {"weight", "fontweight"},
       {"horizontalalignment", "ha"},
       {"verticalalignment", "va"}}};
  return schema;
}

// The arrow style names are matched as whole strings, so "->" and "-|>" are distinct choices and
// no parameters may follow them.
const Schema<ArrowProps>& arrow_schema() {
  static const Schema<ArrowProps> schema{
      "Arrow",
      {
          {"arrowstyle",
           [](ArrowProps& p, const Json& v, const Where& w) {
             static constexpr std::array<std::pair<std::string_view, ArrowStyle>, 3> kNames{
                 {{"wedge", ArrowStyle::Wedge},
                  {"-|>", ArrowStyle::FilledHead},
                  {"->", ArrowStyle::OpenHead}}};
             p.style = choice(v, w, kNames);
           }},
          {"color", [](ArrowProps& p, const Json& v, const Where& w) { p.color = color(v, w); }},
          {"linewidth",
           [](ArrowProps& p, const Json& v, const Where& w) { p.linewidth = non_negative(v, w); }},
          {"alpha", [](ArrowProps& p, const Json& v, const Where& w) { p.alpha = alpha(v, w); }},
          {"shrink",
           [](ArrowProps& p, const Json& v, const Where& w) { p.shrink = non_negative(v, w); }},
      },
      {{"c", "color"}, {"lw", "linewidth"}}};
  return schema;
}

// Sizes, paddings and spacings must not be negative, and the column count must be a whole number
// of at least 1.
const Schema<LegendProps>& legend_schema() {
  static const Schema<LegendProps> schema{
      "Legend",
      {
          {"loc",
           [](LegendProps& p, const Json& v, const Where& w) {
             // The location is kept as text, not as an enum, so this list is what guarantees that
             // a parsed value of loc is a known name. A new location must be added here and the
             // array size raised.
             static constexpr std::array<std::string_view, 11> kLocations{
                 "best",         "upper left",   "upper right", "lower left",
                 "lower right",  "right",        "center left", "center right",
                 "lower center", "upper center", "center"};
             const std::string loc = text(v, w);
             if (std::find(kLocations.begin(), kLocations.end(), loc) == kLocations.end()) {
               w.fail(v);
             }
             p.loc = loc;
           }},
          {"markerscale", [](LegendProps& p, const Json& v,
                             const Where& w) { p.markerscale = non_negative(v, w); }},
          {"frameon",
           [](LegendProps& p, const Json& v, const Where& w) { p.frameon = boolean(v, w); }},
          {"fancybox",
           [](LegendProps& p, const Json& v, const Where& w) { p.fancybox = boolean(v, w); }},
          {"edgecolor",
           [](LegendProps& p, const Json& v, const Where& w) { p.edgecolor = color(v, w); }},
          {"facecolor",
           [](LegendProps& p, const Json& v, const Where& w) { p.facecolor = color(v, w); }},
          {"framealpha",
           [](LegendProps& p, const Json& v, const Where& w) { p.framealpha = alpha(v, w); }},
          {"fontsize", [](LegendProps& p, const Json& v,
                          const Where& w) { p.fontsize = parse_font_size(v, w.kind); }},
          {"labelspacing", [](LegendProps& p, const Json& v,
                              const Where& w) { p.labelspacing = non_negative(v, w); }},
          {"handlelength", [](LegendProps& p, const Json& v,
                              const Where& w) { p.handlelength = non_negative(v, w); }},
          {"handletextpad", [](LegendProps& p, const Json& v,
                               const Where& w) { p.handletextpad = non_negative(v, w); }},
          {"borderpad",
           [](LegendProps& p, const Json& v, const Where& w) { p.borderpad = non_negative(v, w); }},
          {"borderaxespad", [](LegendProps& p, const Json& v,
                               const Where& w) { p.borderaxespad = non_negative(v, w); }},
          {"columnspacing", [](LegendProps& p, const Json& v,
                               const Where& w) { p.columnspacing = non_negative(v, w); }},
          {"ncols",
           [](LegendProps& p, const Json& v, const Where& w) {
             // The type test must come first: it keeps get<int> away from non-numeric values,
             // which would raise the JSON library's own exception instead of OptionError. A
             // floating 2.0 is rejected too, and so is 0.
             if (!v.is_number_integer() || v.get<int>() < 1) w.fail(v);
             p.ncols = v.get<int>();
           }},
          {"title", [](LegendProps& p, const Json& v, const Where& w) { p.title = text(v, w); }},
          {"labelcolor",
           [](LegendProps& p, const Json& v, const Where& w) { p.labelcolor = color(v, w); }},
      },
      {{"ncol", "ncols"}}};
  return schema;
}

// "pad" is read with number, so negative values are allowed, unlike "length" and "width".
// "labelrotation" takes numbers only; the names that rotation accepts for texts do not work here.
const Schema<TickParams>& tick_schema() {
  static const Schema<TickParams> schema{
      "Ticks",
      {
          {"direction",
           [](TickParams& p, const Json& v, const Where& w) {
             static constexpr std::array<std::pair<std::string_view, TickDirection>, 3> kNames{
                 {{"out", TickDirection::Out},
                  {"in", TickDirection::In},
                  {"inout", TickDirection::InOut}}};
             p.direction = choice(v, w, kNames);
           }},
          {"color", [](TickParams& p, const Json& v, const Where& w) { p.color = color(v, w); }},
          {"colors",
           [](TickParams& p, const Json& v, const Where& w) {
             // "colors" covers tick marks and labels together, while "color" touches the marks
             // alone. An entry for "labelcolor" applied later still overrides the label part.
             p.color = color(v, w);
             p.labelcolor = p.color;
           }},
          {"length",
           [](TickParams& p, const Json& v, const Where& w) { p.length = non_negative(v, w); }},
          {"width",
           [](TickParams& p, const Json& v, const Where& w) { p.width = non_negative(v, w); }},
          {"labelsize", [](TickParams& p, const Json& v,
                           const Where& w) { p.labelsize = parse_font_size(v, w.kind); }},
          {"labelcolor",
           [](TickParams& p, const Json& v, const Where& w) { p.labelcolor = color(v, w); }},
          {"pad", [](TickParams& p, const Json& v, const Where& w) { p.pad = number(v, w); }},
          {"labelrotation",
           [](TickParams& p, const Json& v, const Where& w) { p.labelrotation = number(v, w); }},
      },
      {}};
  return schema;
}

// Covers the settings for writing a figure out; there are no aliases, so the names must be spelt
// in full.
const Schema<SaveProps>& save_schema() {
  static const Schema<SaveProps> schema{
      "Output",
      {
          {"dpi",
           [](SaveProps& p, const Json& v, const Where& w) {
             const double dpi = number(v, w);
             // Zero is excluded and 2400 is the highest value accepted, so 2400.5 fails.
             if (dpi <= 0.0 || dpi > 2400.0) w.fail(v);
             p.dpi = dpi;
           }},
          {"bbox_inches",
           [](SaveProps& p, const Json& v, const Where& w) {
             // "tight" is the only accepted value. The option can switch the flag on but not off;
             // null leaves it as the defaults had it.
             if (text(v, w) != "tight") w.fail(v);
             p.tight = true;
           }},
          {"pad_inches",
           [](SaveProps& p, const Json& v, const Where& w) { p.pad_inches = non_negative(v, w); }},
          {"format",
           [](SaveProps& p, const Json& v, const Where& w) {
             const std::string format = text(v, w);
             // The format is checked against the output format lookup when options are parsed, so
             // an unknown name fails here and not later while saving.
             if (find_output_format(format) == nullptr) w.fail(v);
             p.format = format;
           }},
          {"transparent",
           [](SaveProps& p, const Json& v, const Where& w) { p.transparent = boolean(v, w); }},
      },
      {}};
  return schema;
}

// Reached through set_spine_property, one property at a time. With no aliases, "lw" is an unknown
// option here. The setter names must match the list in spine_property_names.
const Schema<SpineProps>& spine_schema() {
  static const Schema<SpineProps> schema{
      "Spine",
      {
          {"color", [](SpineProps& p, const Json& v, const Where& w) { p.color = color(v, w); }},
          {"linewidth",
           [](SpineProps& p, const Json& v, const Where& w) { p.linewidth = non_negative(v, w); }},
          {"linestyle",
           [](SpineProps& p, const Json& v, const Where& w) { p.pattern = line_pattern(v, w); }},
          {"visible",
           [](SpineProps& p, const Json& v, const Where& w) { p.visible = boolean(v, w); }},
          {"alpha", [](SpineProps& p, const Json& v, const Where& w) { p.alpha = alpha(v, w); }},
          {"capstyle",
           [](SpineProps& p, const Json& v, const Where& w) { p.capstyle = cap_style(v, w); }},
          {"joinstyle",
           [](SpineProps& p, const Json& v, const Where& w) { p.joinstyle = join_style(v, w); }},
      },
      {}};
  return schema;
}

}  // namespace

// Dash lengths are stored as multiples of the line width, and this converts them to actual
// lengths. The "--" pattern at width 2 gives 7.4 on and 3.2 off. A solid pattern has no dashes and
// returns an empty vector.
std::vector<double> LinePattern::scaled(double linewidth) const {
  // A hairline still gets visible dashes.
  const double unit = std::max(linewidth, 0.1);
  std::vector<double> lengths;
  for (const double length : dashes) lengths.push_back(length * unit);
  return lengths;
}

// Matches the text exactly and returns a copy, so callers can alter their pattern without touching
// the table.
LinePattern parse_line_pattern(std::string_view text, std::string_view kind) {
  // Default patterns have no dashes and stand for a solid line, while a leading false marks a line
  // that is not drawn. Lengths alternate on and off, so a new entry needs an even count: "-." is
  // 6.4 on, 1.6 off, 1.0 on, 1.6 off.
  static const std::map<std::string_view, LinePattern> kPatterns{
      {"-", {}},
      {"solid", {}},
      {"--", {true, {3.7, 1.6}}},
      {"dashed", {true, {3.7, 1.6}}},
      {"-.", {true, {6.4, 1.6, 1.0, 1.6}}},
      {"dashdot", {true, {6.4, 1.6, 1.0, 1.6}}},
      {":", {true, {1.0, 1.65}}},
      {"dotted", {true, {1.0, 1.65}}},
      {"none", {false, {}}},
      {"None", {false, {}}},
      {" ", {false, {}}},
      {"", {false, {}}},
  };
  const auto found = kPatterns.find(text);
  if (found == kPatterns.end()) {
    throw OptionError(std::string(kind) + ": invalid value for 'linestyle': \"" +
                      std::string(text) + "\"");
  }
  return found->second;
}

// Case matters, since "D" is the full diamond and "d" the thin one. Line and scatter options both
// use this table, with kind telling the error message which of them was being parsed.
MarkerKind parse_marker(std::string_view text, std::string_view kind) {
  static const std::map<std::string_view, MarkerKind> kMarkers{
      {"o", MarkerKind::Circle},        {".", MarkerKind::Point},
      {"s", MarkerKind::Square},        {"D", MarkerKind::Diamond},
      {"d", MarkerKind::ThinDiamond},   {"^", MarkerKind::TriangleUp},
      {"v", MarkerKind::TriangleDown},  {"<", MarkerKind::TriangleLeft},
      {">", MarkerKind::TriangleRight}, {"+", MarkerKind::Plus},
      {"x", MarkerKind::Cross},         {"*", MarkerKind::Star},
      {"p", MarkerKind::Pentagon},      {"h", MarkerKind::Hexagon},
      {"None", MarkerKind::None},       {"none", MarkerKind::None},
      {"", MarkerKind::None},
  };
  const auto found = kMarkers.find(text);
  if (found == kMarkers.end()) {
    throw OptionError(std::string(kind) + ": invalid value for 'marker': \"" + std::string(text) +
                      "\"");
  }
  return found->second;
}

double parse_font_size(const Json& value, std::string_view kind) {
  // "smaller" and "larger" are fixed sizes equal to "small" and "large"; they do not depend on the
  // size already in effect.
  static const std::map<std::string_view, double> kNamedSizes{
      {"xx-small", 5.79}, {"x-small", 6.94},   {"small", 8.33},   {"medium", 10.0}, {"large", 12.0},
      {"x-large", 14.4},  {"xx-large", 17.28}, {"smaller", 8.33}, {"larger", 12.0}};
  // The option name is fixed, so an error from "size" or "labelsize" also reads 'fontsize'.
  const Where where{kind, "fontsize"};
  if (value.is_string()) {
    // The temporary string lives until the lookup has finished, and the iterator refers to the
    // table's own entry, so nothing is left dangling.
    const auto found = kNamedSizes.find(value.get<std::string>());
    if (found == kNamedSizes.end()) where.fail(value);
    return found->second;
  }
  const double size = number(value, where);
  // Stricter than non_negative, because a font size of 0 is refused.
  if (size <= 0.0) where.fail(value);
  return size;
}

// Accepts colour text or an array of numbers; other JSON types fall through to the generic failure
// at the end. It takes kind and key separately so that callers outside this file need not know
// Where.
Color parse_color_option(const Json& value, std::string_view kind, std::string_view key) {
  const Where where{kind, key};
  try {
    if (value.is_string()) return color_from_text(value.get<std::string>());
    if (value.is_array()) {
      std::vector<double> numbers;
      // Elements are checked one by one, so a string or a non-finite number in the array is
      // reported by itself before a Color is built.
      for (const auto& element : value) numbers.push_back(number(element, where));
      return Color(std::move(numbers)).rgba();
    }
  } catch (const ColorError& error) {
    // Translates the colour error so that callers have one exception type to handle. Its own
    // explanation replaces the dumped value used by the other messages.
    throw OptionError(std::string(kind) + ": invalid value for '" + std::string(key) +
                      "': " + error.what());
  }
  where.fail(value);
}

// The props argument supplies the starting values, so parsing can be layered: pass the result of
// one call as the base of the next, and only the options named there change.
LineProps parse_line_options(const Json& options, LineProps props) {
  return apply(line_schema(), options, std::move(props));
}
PatchProps parse_patch_options(const Json& options, PatchProps props) {
  return apply(patch_schema(), options, std::move(props));
}
ScatterProps parse_scatter_options(const Json& options, ScatterProps props) {
  return apply(scatter_schema(), options, std::move(props));
}
TextProps parse_text_options(const Json& options, TextProps props) {
  return apply(text_schema(), options, std::move(props));
}
// Also called by the text schema for its nested "bbox" mapping, where the base is the default box
// and not the one the text already had.
BoxProps parse_box_options(const Json& options, BoxProps props) {
  return apply(box_schema(), options, std::move(props));
}
ArrowProps parse_arrow_options(const Json& options, ArrowProps props) {
  return apply(arrow_schema(), options, std::move(props));
}
LegendProps parse_legend_options(const Json& options, LegendProps props) {
  return apply(legend_schema(), options, std::move(props));
}
TickParams parse_tick_params(const Json& options, TickParams props) {
  return apply(tick_schema(), options, std::move(props));
}
SaveProps parse_save_options(const Json& options, SaveProps props) {
  return apply(save_schema(), options, std::move(props));
}

// Wraps the single value in a one-entry mapping so that it gets the same checks and messages as
// the other options. The assignment happens only after apply succeeds, so an unknown name or a bad
// value throws and leaves props unchanged. A null value changes nothing.
void set_spine_property(SpineProps& props, std::string_view name, const Json& value) {
  Json single = Json::object();
  single[std::string(name)] = value;
  props = apply(spine_schema(), single, props);
}

// Must be kept equal to the setter keys in spine_schema by hand: a name present only here would be
// listed but rejected by set_spine_property. The returned reference stays valid because the vector
// is static.
const std::vector<std::string>& spine_property_names() {
  static const std::vector<std::string> names{"color", "linewidth", "linestyle", "visible",
                                              "alpha", "capstyle",  "joinstyle"};
  return names;
}

}  // namespace plotting
