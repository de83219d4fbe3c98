// SVG text, style sheet and definitions through add_styling_to_svg. Arbitrary texts: the only
// refusal is std::invalid_argument for a text without an opening <svg> tag, the SVG text is
// kept around the insertion and both pieces are inserted. The chart's own SVG with a style
// sheet of XML text free of "<" and "&" and well-formed definitions stays well-formed XML.
#include <fuzzer/FuzzedDataProvider.h>
#include <libxml/parser.h>
#include <libxml/xmlstring.h>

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

// UTF-8 without the control characters XML forbids.
bool is_xml_text(const std::string& text) {
  for (unsigned char c : text) {
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
  }
  return xmlCheckUTF8(reinterpret_cast<const xmlChar*>(text.c_str())) == 1;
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
