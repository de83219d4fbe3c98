// SVG text, style sheet and definitions through add_styling_to_svg. Arbitrary texts: a text
// without an opening <svg> tag and a style sheet that is not UTF-8 are the only refusals, the
// SVG text is kept around the insertion and the definitions are inserted. The chart's own SVG
// with any UTF-8 style sheet and well-formed definitions is always well-formed XML, gains no
// element but the style element and the definitions, and reads back the sheet as the style
// element's text (characters XML forbids as U+FFFD).
#include <fuzzer/FuzzedDataProvider.h>
#include <libxml/parser.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "humigraph/chart.hpp"
#include "plotting/text_engine.hpp"

namespace {

bool is_subsequence(const std::string& part, const std::string& whole) {
  std::size_t found = 0;
  for (char c : whole) {
    if (found < part.size() && part[found] == c) ++found;
  }
  return found == part.size();
}

// The code points of well-formed UTF-8 (no overlong forms, no surrogates), or none.
std::optional<std::u32string> decode_utf8(const std::string& text) {
  static constexpr char32_t kSmallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
  std::u32string codes;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xe  ? 3
                       : (lead >> 3) == 0x1e ? 4
                                             : 0;
    if (length == 0 || i + length > text.size()) return std::nullopt;
    char32_t code = length == 1 ? lead : lead & (0x7f >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 0x2) return std::nullopt;
      code = (code << 6) | (next & 0x3f);
    }
    if (code < kSmallestOfLength[length] || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) {
      return std::nullopt;
    }
    codes.push_back(code);
    i += length;
  }
  return codes;
}

void append_utf8(std::string& text, char32_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xc0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3f));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xe0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    text += static_cast<char>(0x80 | (code & 0x3f));
  } else {
    text += static_cast<char>(0xf0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    text += static_cast<char>(0x80 | (code & 0x3f));
  }
}

// What the parser should read back: each character XML 1.0 forbids as U+FFFD, and line ends
// normalised as every XML parser does (CR LF and a lone CR become LF).
std::string as_xml_text(const std::u32string& codes) {
  std::string text;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    char32_t code = codes[i];
    if (code == '\r') {
      if (i + 1 < codes.size() && codes[i + 1] == '\n') continue;
      code = '\n';
    }
    const bool allowed = code < 0x20 ? code == '\t' || code == '\n' || code == '\r'
                                     : code != 0xfffe && code != 0xffff;
    append_utf8(text, allowed ? code : 0xfffd);
  }
  return text;
}

struct XmlDocument {
  explicit XmlDocument(const std::string& xml)
      : document(xmlReadMemory(
            xml.data(), static_cast<int>(xml.size()), "chart.svg", nullptr,
            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE)) {}
  ~XmlDocument() { xmlFreeDoc(document); }
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;
  xmlDocPtr document;
};

// The number of elements, and the text of the last style element.
void survey(xmlNodePtr node, int& elements, std::string& style) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    ++elements;
    if (xmlStrcmp(node->name, BAD_CAST "style") == 0) {
      xmlChar* content = xmlNodeGetContent(node);
      style = reinterpret_cast<const char*>(content);
      xmlFree(content);
    }
    survey(node->children, elements, style);
  }
}

const std::string& chart_svg() {
  static const std::string svg = humigraph::Humigraph::create("minimal").make_svg();
  return svg;
}

void check_any_texts(const std::string& svg, const std::string& css, const std::string& defs) {
  std::string styled;
  try {
    styled = humigraph::add_styling_to_svg(svg, css, defs);
  } catch (const std::invalid_argument&) {
    if (svg.find("<svg") != std::string::npos &&
        svg.find('>', svg.find("<svg")) != std::string::npos) {
      std::abort();  // refused although it has an opening tag
    }
    return;
  }
  if (!is_subsequence(svg, styled) || styled.find(defs) == std::string::npos) {
    std::abort();
  }
}

// The chart with the sheet and one gradient: well-formed, two elements more, the sheet as text.
void check_chart_styling(const std::string& css, const std::u32string& codes) {
  static const int chart_elements = [] {
    const XmlDocument plain(chart_svg());
    if (plain.document == nullptr) std::abort();
    int elements = 0;
    std::string style;
    survey(xmlDocGetRootElement(plain.document), elements, style);
    return elements;
  }();
  const XmlDocument styled(
      humigraph::add_styling_to_svg(chart_svg(), css, std::string("<linearGradient id=\"g\"/>")));
  if (styled.document == nullptr) std::abort();  // not well-formed
  int elements = 0;
  std::string style;
  survey(xmlDocGetRootElement(styled.document), elements, style);
  if (elements != chart_elements + 2) std::abort();  // the sheet made an element
  if (style != "\n" + as_xml_text(codes)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  plotting::start_text_support();
  xmlInitParser();
  chart_svg();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string css = input.ConsumeRandomLengthString(512);
  const std::string defs = input.ConsumeRandomLengthString(512);
  const std::string svg = input.ConsumeRemainingBytesAsString();
  const std::optional<std::u32string> codes = decode_utf8(css);
  if (!codes) {
    try {
      humigraph::add_styling_to_svg(chart_svg(), css, defs);
    } catch (const std::invalid_argument&) {
      return 0;
    }
    std::abort();  // a sheet that is not UTF-8 was taken
  }
  check_any_texts(svg, css, defs);
  check_chart_styling(css, *codes);
  return 0;
}
