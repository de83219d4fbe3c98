// Arbitrary bytes through the process file reader. Only ProcessFileError may escape the reader;
// a document it accepts writes back to the same state, and evaluating it fails, if at all,
// with the evaluator's own error kinds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "app/process_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  kelvora::ProcessState state;
  try {
    state = kelvora::read_process_json(text);
  } catch (const kelvora::ProcessFileError&) {
    return 0;
  }
  if (kelvora::read_process_json(kelvora::write_process_json(state)) != state) std::abort();
  try {
    kelvora::evaluate_process(state);
  } catch (const std::invalid_argument&) {
  } catch (const std::domain_error&) {
  }
  return 0;
}
