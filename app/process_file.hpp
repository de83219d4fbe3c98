#pragma once
// The process document on disk: a small versioned JSON file holding the flow, the mode and
// each point as entered (a mixed point as its two streams and their flows). Reading is strict:
// anything this version did not write is refused with a message naming the field.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/process_document.hpp"

namespace kelvora {

inline constexpr int kProcessFileVersion = 1;
inline constexpr std::string_view kProcessFileFormat = "kelvora-process";
// Larger files are refused unread: ten points take about 2 kB.
inline constexpr std::size_t kMaxProcessFileBytes = 1 << 20;

class ProcessFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The JSON text of a state, ending in a newline.
std::string write_process_json(const ProcessState& state);

// The state in a JSON text. Throws ProcessFileError for a malformed document or one of a newer
// version. The points are not evaluated here.
ProcessState read_process_json(std::string_view text);

}  // namespace kelvora
