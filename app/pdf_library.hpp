#pragma once
// The libharu document behind PdfDocument, shared by its page layout (pdf_document.cpp) and its
// figure drawing (pdf_figure.cpp); not for use outside them.

#include <hpdf.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/pdf_document.hpp"
#include "plotting/renderer.hpp"

namespace kelvora {

inline constexpr double kPointsPerMm = 72.0 / 25.4;

inline double to_points(double mm) {
  return mm * kPointsPerMm;
}
// Page coordinates run upwards from the bottom edge.
inline double to_page_y(double mm_from_top) {
  return to_points(PdfDocument::kPageHeight - mm_from_top);
}

struct UConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, UConverterCloser>;

ConverterPtr open_windows_1252();

// Opacity of strokes and of fills, and a dash pattern (on/off lengths in user units): the parts
// of a graphics state that only a graphics state dictionary sets.
struct GraphicsStateKey {
  double stroke_alpha = 1.0;
  double fill_alpha = 1.0;
  std::vector<double> dashes;
  auto operator<=>(const GraphicsStateKey&) const = default;
};

struct PdfDocument::Library {
  std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, decltype(&HPDF_Free)> owned_doc{nullptr,
                                                                                   &HPDF_Free};
  HPDF_Page page = nullptr;
  HPDF_STATUS error = HPDF_OK;
  HPDF_STATUS error_detail = 0;
  ConverterPtr converter = open_windows_1252();
  std::map<plotting::FontFace, HPDF_Font> embedded_fonts;
  std::map<GraphicsStateKey, HPDF_ExtGState> graphics_states;
  HPDF_Dict to_unicode_map = nullptr;  // one for every embedded font

  Library() {
    owned_doc.reset(HPDF_New(&Library::record_error, this));
    if (doc() == nullptr) throw std::runtime_error("Cannot create a PDF document");
    check(HPDF_SetCompressionMode(doc(), HPDF_COMP_ALL), "set the compression");
    check(HPDF_UseUTFEncodings(doc()), "enable Unicode fonts");
  }
  HPDF_Doc doc() const { return owned_doc.get(); }

  // The writer holds a pointer to this object for its error callback.
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // The writer reports errors through this callback and a status; throwing from inside the C
  // library is not safe, so the error is kept and raised by check().
  static void record_error(HPDF_STATUS error, HPDF_STATUS detail, void* self) {
    auto* library = static_cast<Library*>(self);
    library->error = error;
    library->error_detail = detail;
  }

  void check(HPDF_STATUS status, std::string_view action) {
    if (status == HPDF_OK && error == HPDF_OK) return;
    const HPDF_STATUS code = error != HPDF_OK ? error : status;
    std::array<char, 64> details{};
    std::snprintf(details.data(), details.size(), " (error 0x%04X, detail %u)",
                  static_cast<unsigned>(code), static_cast<unsigned>(error_detail));
    error = HPDF_OK;
    HPDF_ResetError(doc());
    throw std::runtime_error("PDF writer cannot " + std::string(action) + details.data());
  }

  template <typename Handle>
  Handle checked_handle(Handle handle, std::string_view action) {
    check(handle == nullptr ? HPDF_FAILD_TO_ALLOC_MEM : HPDF_OK, action);
    return handle;
  }

  HPDF_Page open_page() {
    if (page == nullptr) throw std::logic_error("No page has been added to the PDF document");
    return page;
  }

  HPDF_Font font(const std::string& name) {
    return checked_handle(HPDF_GetFont(doc(), name.c_str(), "WinAnsiEncoding"),
                          "load font " + name);
  }

  std::string encode(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    std::u16string utf16(utf8.size(), u'\0');
    int32_t utf16_length = 0;
    u_strFromUTF8(utf16.data(), static_cast<int32_t>(utf16.size()), &utf16_length, utf8.data(),
                  static_cast<int32_t>(utf8.size()), &status);
    std::string encoded(utf8.size(), '\0');
    const int32_t encoded_length =
        ucnv_fromUChars(converter.get(), encoded.data(), static_cast<int32_t>(encoded.size()),
                        utf16.data(), utf16_length, &status);
    ucnv_reset(converter.get());
    if (U_FAILURE(status)) {
      throw std::invalid_argument("Text cannot be written in Windows-1252: \"" + std::string(utf8) +
                                  "\"");
    }
    encoded.resize(static_cast<size_t>(encoded_length));
    if (encoded.find('\0') != std::string::npos) {
      throw std::invalid_argument("Text holds a NUL character");
    }
    return encoded;
  }

  // A face of the chart's font, embedded with Unicode encoding; loaded once per document.
  HPDF_Font embedded_font(plotting::FontFace face);
  // The writer's Unicode fonts describe their codes in the ToUnicode map with cidrange entries,
  // which such a map may not hold (Poppler warns, and readers may guess or give up on copying);
  // this puts a map of the same identity in the permitted bfrange form in its place, made once
  // for all of them.
  void replace_to_unicode_map(HPDF_Font font);
  // A graphics state with these opacities and this dash pattern; made once per document.
  HPDF_ExtGState graphics_state(const GraphicsStateKey& key);
};

}  // namespace kelvora
