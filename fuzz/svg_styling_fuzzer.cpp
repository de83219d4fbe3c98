// SVG text, style sheet and definitions through add_styling_to_svg. Arbitrary texts: the only
// refusal is std::invalid_argument for a text without an opening <svg> tag, the SVG text is
// kept around the insertion and both pieces are inserted. The chart's own SVG with a style
// sheet of XML text free of "<" and "&" and well-formed definitions stays well-formed XML.
#include <fuzzer/FuzzedDataProvider.h>
#include <libxml/parser.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "humigraph/chart.hpp"

namespace {

bool is_subsequence(const std::string& part, const std::string& whole) {
  std::size_t found = 0;
  for (char c : whole) {
    if (found < part.size() && part[found] == c) ++found;
  }
  return found == part.size();
}

bool well_formed(const std::string& xml) {
  xmlDocPtr document =
      xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "chart.svg", nullptr,
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
  xmlFreeDoc(document);
  return document != nullptr;
}

// Characters XML allows, in well-formed UTF-8 (no overlong forms, no surrogates).
bool is_xml_text(const std::string& text) {
  static constexpr char32_t kSmallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xe  ? 3
                       : (lead >> 3) == 0x1e ? 4
                                             : 0;
    if (length == 0 || i + length > text.size()) return false;
    char32_t code = length == 1 ? lead : lead & (0x7f >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 0x2) return false;
      code = (code << 6) | (next & 0x3f);
    }
    const bool allowed = code < 0x20 ? code == '\t' || code == '\n' || code == '\r'
                                     : !(code >= 0xd800 && code <= 0xdfff) && code != 0xfffe &&
                                           code != 0xffff && code <= 0x10ffff;
    if (code < kSmallestOfLength[length] || !allowed) return false;
    i += length;
  }
  return true;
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
  if (!is_subsequence(svg, styled) || styled.find(css) == std::string::npos ||
      styled.find(defs) == std::string::npos) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  xmlInitParser();
  if (!well_formed(chart_svg())) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string css = input.ConsumeRandomLengthString(512);
  const std::string defs = input.ConsumeRandomLengthString(512);
  const std::string svg = input.ConsumeRemainingBytesAsString();
  check_any_texts(svg, css, defs);

  if (is_xml_text(css) && css.find_first_of("<&") == std::string::npos) {
    const std::string element = "<linearGradient id=\"g\"/>";
    if (!well_formed(humigraph::add_styling_to_svg(chart_svg(), css, element))) std::abort();
  }
  return 0;
}
