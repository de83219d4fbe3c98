// Texts with markup characters, quotes and non-Latin letters: in the chart's SVG they stay
// text of a well-formed document, and in the PDF they come back as written or are refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/pdf_document.hpp"
#include "app/pdf_inspection.hpp"
#include "humigraph/chart.hpp"
#include "plotting/figure.hpp"

namespace kelvora {
namespace {

using humigraph::Json;
using ::testing::ElementsAre;
using namespace std::string_literals;

// Texts a user can give the chart, each with a character that markup treats specially.
const std::string kTitle = "Chart <A&B> \"quoted\" 'single' Ελληνικά 中文";
// The names are keys: the connector finds its two ends by them, so the same string must be used in
// both places. The SVG test looks for the labels, not for the names.
const std::string kPointName = "<p&1>";
const std::string kPointLabel = "Supply <&> \"air\" نقطة";
const std::string kOtherName = "نقطة \"B\"";
const std::string kOtherLabel = "Return & ü Ω";
const std::string kConnectorLabel = "Cooling </text> & 日本";
const std::string kZoneLabel = "Zone <comfort> & 'summer'";

// Owns the parsed tree of one SVG. Without the recover option, libxml2 returns a null document for
// text that is not well-formed, so the tests check the pointer before using the tree.
// XML_PARSE_NONET forbids network access while parsing and XML_PARSE_HUGE lifts the parser's
// built-in size limits.
struct XmlDocument {
  explicit XmlDocument(const std::string& text)
      : document(xmlReadMemory(text.data(), static_cast<int>(text.size()), "chart.svg", nullptr,
                               XML_PARSE_NONET | XML_PARSE_HUGE)) {}
  // xmlFreeDoc accepts null, so a failed parse needs no special case. Copying is deleted because
  // two owners would free the same tree twice.
  ~XmlDocument() { xmlFreeDoc(document); }
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;
  xmlDocPtr document;
};

// The decoded content of every text element and the value of every attribute.
void collect_texts(xmlNodePtr node, std::set<std::string>& texts) {
  // The loop walks the siblings and the recursion goes one level down, so a call with the root
  // covers the whole tree.
  for (; node != nullptr; node = node->next) {
    if (node->type == XML_ELEMENT_NODE) {
      for (xmlAttrPtr attribute = node->properties; attribute != nullptr;
           attribute = attribute->next) {
        // libxml2 returns an allocated copy, which has to be released with xmlFree; the unique_ptr
        // does so on every path. The last argument, 1, asks for entity references to be replaced
        // by their text.
        std::unique_ptr<xmlChar, void (*)(void*)> value(
            xmlNodeListGetString(node->doc, attribute->children, 1), xmlFree);
        if (value) texts.insert(reinterpret_cast<const char*>(value.get()));
      }
      // The content joins the text of all descendants, so a label divided over nested elements
      // would still be found as one string.
      std::unique_ptr<xmlChar, void (*)(void*)> content(xmlNodeGetContent(node), xmlFree);
      if (content && xmlStrcmp(node->name, BAD_CAST "text") == 0) {
        texts.insert(reinterpret_cast<const char*>(content.get()));
      }
      collect_texts(node->children, texts);
    }
  }
}

// Builds a chart that takes a special text by each route: the title through the configuration, the
// zone label through the creation data, and the point and connector labels through the plotting
// call. The title is set before create, which receives the configuration.
std::string chart_svg_with_special_texts() {
  auto config = humigraph::load_config("minimal");
  config->figure().set_title(kTitle);
  auto chart = humigraph::Humigraph::create(
      config, humigraph::RecordSource<humigraph::ChartZones>(
                  Json{{"zones",
                        {{{"zone_type", "dbt-rh"},
                          {"label", kZoneLabel},
                          {"points_x", {20, 26}},
                          {"points_y", {30, 60}},
                          {"style", {{"edgecolor", "orange"}, {"facecolor", "yellow"}}}}}}}));
  chart.plot_points_dbt_rh(
      Json{{kPointName, {{"xy", {25, 50}}, {"label", kPointLabel}}},
           {kOtherName, {{"xy", {30, 40}}, {"label", kOtherLabel}}}},
      Json::array({{{"start", kPointName}, {"end", kOtherName}, {"label", kConnectorLabel}}}));
  // The point labels are written in the legend, so it has to be plotted before the SVG is made.
  chart.plot_legend();
  return chart.make_svg(std::string("text { font-family: sans-serif; }"),
                        std::string("<linearGradient id=\"shade\"/>"));
}

TEST(TextSafetyTest, ChartTextsStayTextOfAWellFormedSvg) {
  const std::string svg = chart_svg_with_special_texts();
  const XmlDocument parsed(svg);
  ASSERT_NE(parsed.document, nullptr) << "the SVG is not well-formed XML";

  std::set<std::string> texts;
  collect_texts(xmlDocGetRootElement(parsed.document), texts);
  // Comparing decoded strings catches both a lost character and one escaped twice: a title escaped
  // twice would parse well but read back with "&lt;" in it.
  for (const std::string& expected :
       {kTitle, kPointLabel, kOtherLabel, kConnectorLabel, kZoneLabel}) {
    EXPECT_TRUE(texts.contains(expected)) << "lost or altered: " << expected;
  }
  EXPECT_THAT(svg, ::testing::Not(::testing::HasSubstr("<A&B>"))) << "markup left unescaped";
}

// The value of every `id` attribute in document order.
void collect_ids(xmlNodePtr node, std::vector<std::string>& ids) {
  // Elements without an id are passed over, but their children are still visited. A vector keeps
  // the order and any repeated id.
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    std::unique_ptr<xmlChar, void (*)(void*)> id(xmlGetProp(node, BAD_CAST "id"), xmlFree);
    if (id) ids.emplace_back(reinterpret_cast<const char*>(id.get()));
    collect_ids(node->children, ids);
  }
}

// Item ids are attribute values: every markup character in them must be escaped, whichever
// quote or bracket it is, and the parsed attribute must give back the id as it was set.
TEST(TextSafetyTest, GroupIdsWithMarkupCharactersRoundTrip) {
  // Each id goes to a different kind of item: figure, axes, line, text and background. The fourth
  // already contains "&amp;", which must be escaped again as "&amp;amp;" for the parser to give
  // back the five characters as set.
  const std::vector<std::string> given{"fig \"double\"", "axes 'single'", "line <a&b>",
                                       "text a>b &amp;", "quote\"'mix"};
  plotting::Figure figure{3.0, 2.0, 100.0};
  figure.set_gid(given[0]);
  plotting::Axes& axes = figure.add_axes();
  axes.set_gid(given[1]);
  axes.plot({0, 1}, {0, 1})->set_gid(given[2]);
  axes.text(0.5, 0.5, "t")->set_gid(given[3]);
  axes.background().set_gid(given[4]);
  const XmlDocument parsed(figure.to_svg());
  ASSERT_NE(parsed.document, nullptr) << "the SVG is not well-formed XML";
  std::vector<std::string> ids;
  collect_ids(xmlDocGetRootElement(parsed.document), ids);
  for (const std::string& id : given) {
    EXPECT_THAT(ids, ::testing::Contains(id)) << "lost or altered: " << id;
  }
}

// Every class of code point XML 1.0 forbids, and one that it allows beside each; U+FFFD is
// EF BF BD.
const std::string kFffd = "\xEF\xBF\xBD";
// Written with a literal operator so that the NUL stays part of the text.
const std::string kForbidden = "[\0|\x01|\x08|\x0B|\x0C|\x0E|\x1F|\xEF\xBF\xBE|\xEF\xBF\xBF]"s;
// One replacement for each of the nine forbidden characters, with the separators kept, so a
// dropped or doubled replacement changes the string. It is built from kFffd, which must stay
// defined above it because initialization follows the order in the file.
const std::string kForbiddenReplaced = "[" + kFffd + "|" + kFffd + "|" + kFffd + "|" + kFffd + "|" +
                                       kFffd + "|" + kFffd + "|" + kFffd + "|" + kFffd + "|" +
                                       kFffd + "]";
// These must pass through unchanged, which shows that the replacement does not reach beyond the
// forbidden characters.
const std::string kAllowed = "\x7F \xC2\x85 \xED\x9F\xBF \xF0\x9F\x8C\xA1 \xF4\x8F\xBF\xBF";

// Parses an SVG and returns its decoded texts, or an empty set after a recorded failure. EXPECT is
// used because ASSERT returns without a value and so cannot stand in a function that returns one;
// the null check below takes over its role.
std::set<std::string> svg_texts(const std::string& svg) {
  const XmlDocument parsed(svg);
  EXPECT_NE(parsed.document, nullptr) << "the SVG is not well-formed XML";
  std::set<std::string> texts;
  if (parsed.document != nullptr) collect_texts(xmlDocGetRootElement(parsed.document), texts);
  return texts;
}

TEST(TextSafetyTest, CharactersXmlForbidsBecomeTheReplacementCharacterInTheSvg) {
  auto config = humigraph::load_config("minimal");
  // The allowed characters directly follow the forbidden ones, so one title tests both replacement
  // and preservation.
  config->figure().set_title("title " + kForbidden + kAllowed);
  auto chart = humigraph::Humigraph::create(config);
  chart.plot_points_dbt_rh(
      Json{{"name " + kForbidden, {{"xy", {25, 50}}, {"label", "label " + kForbidden}}}});
  chart.plot_vertical_dry_bulb_temp_line(20, {}, "vline " + kForbidden);
  chart.plot_legend();  // where the point's label is written
  const std::set<std::string> texts = svg_texts(chart.make_svg());
  for (const std::string& expected :
       {"title " + kForbiddenReplaced + kAllowed, "label " + kForbiddenReplaced,
        "vline " + kForbiddenReplaced}) {
    EXPECT_TRUE(texts.contains(expected))
        << "lost or altered: " << expected << " in " << ::testing::PrintToString(texts);
  }
}

// The texts of the style elements as the parser reads them back.
void collect_style_texts(xmlNodePtr node, std::vector<std::string>& texts) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (xmlStrcmp(node->name, BAD_CAST "style") == 0) {
      std::unique_ptr<xmlChar, void (*)(void*)> text(xmlNodeGetContent(node), xmlFree);
      texts.emplace_back(reinterpret_cast<const char*>(text.get()));
    }
    collect_style_texts(node->children, texts);
  }
}

// Counts the elements among a node, its later siblings and all their descendants. Text and
// comments do not count, so a difference between two SVGs shows that markup was added.
int element_count(xmlNodePtr node) {
  int count = 0;
  for (; node != nullptr; node = node->next) {
    if (node->type == XML_ELEMENT_NODE) count += 1 + element_count(node->children);
  }
  return count;
}

TEST(TextSafetyTest, AStyleSheetStaysTheTextOfItsStyleElement) {
  const std::string svg = humigraph::Humigraph::create("minimal").make_svg();
  const XmlDocument plain(svg);
  ASSERT_NE(plain.document, nullptr);
  const int elements = element_count(xmlDocGetRootElement(plain.document));
  // Each style sheet stands beside the text the parser must return. They are equal except in the
  // last row, where the forbidden characters come back replaced.
  const struct {
    std::string css;
    std::string read_back;
  } cases[] = {
      {"a > b { fill: red; }", "a > b { fill: red; }"},
      {"]]>", "]]>"},
      {"x]]]]>y]]>]]>", "x]]]]>y]]>]]>"},
      {"& < > ' \"", "& < > ' \""},
      {"</style><script>alert(1)</script><style>", "</style><script>alert(1)</script><style>"},
      {"<![CDATA[ x ]]> <!-- y -->", "<![CDATA[ x ]]> <!-- y -->"},
      {kForbidden, kForbiddenReplaced},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.css);
    const std::string styled = humigraph::add_styling_to_svg(svg, c.css, std::string(""));
    const XmlDocument parsed(styled);
    ASSERT_NE(parsed.document, nullptr) << "not well-formed";
    // If "</style><script>" took effect as markup, the count would rise by more than the one style
    // element.
    EXPECT_EQ(element_count(xmlDocGetRootElement(parsed.document)), elements + 1)
        << "only the style element is new";
    std::vector<std::string> styles;
    collect_style_texts(xmlDocGetRootElement(parsed.document), styles);
    // The content joins text and CDATA pieces, so a "]]>" that had to be divided between sections
    // still reads back whole.
    EXPECT_THAT(styles, ::testing::Contains("\n" + c.read_back));  // after the tag's line break
  }
  // Bytes that are not UTF-8 are refused with an exception, unlike the forbidden characters above,
  // which are valid UTF-8 and get replaced. The byte C0 never occurs in UTF-8.
  EXPECT_THAT(
      [&] { humigraph::add_styling_to_svg(svg, std::string("a\xC0\xAF"), std::string("")); },
      ::testing::ThrowsMessage<std::invalid_argument>(
          ::testing::HasSubstr("The style sheet is not UTF-8 text")));
}

// PDF strings are delimited by parentheses and escape with a backslash.
TEST(TextSafetyTest, PdfCellsKeepDelimitersAndRefuseLettersTheFontLacks) {
  testing::TempDir dir;
  const std::filesystem::path pdf = dir / "texts.pdf";
  PdfDocument document;
  document.add_page();
  document.set_font("Helvetica", FontStyle::Regular, 11);
  document.cell(0, 5, "a (b) \\c <d> & \"e\" 'f' °", {.cursor_after = CursorAfter::NextLine});
  document.cell(0, 5, ")( \\\\ ((", {.cursor_after = CursorAfter::NextLine});
  // The refusal comes between two accepted cells and the output, so the exact word list below also
  // shows that the refused text leaves nothing on the page.
  EXPECT_THROW(document.cell(0, 5, "تشغيل"), std::exception);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before read_words opens it.
  std::ofstream(pdf, std::ios::binary) << document.output();
  // The words are the cells divided at their blanks: eight from the first line and three from the
  // second, in reading order.
  EXPECT_THAT(testing::texts_of(testing::read_words(pdf)),
              ElementsAre("a", "(b)", "\\c", "<d>", "&", "\"e\"", "'f'", "°", ")(", "\\\\", "(("));
}

}  // namespace
}  // namespace kelvora
