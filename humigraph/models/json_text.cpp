#include "humigraph/models/json_text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

namespace humigraph {

namespace {

// One open array or object while the text is scanned.
struct Container {
  bool is_object = false;
  bool expects_key = false;  // objects: the next string is a key
  std::size_t index = 0;     // arrays: the element being read
  std::string_view key;      // objects: the raw text of the current key, quotes excluded
};

// The end of the string that starts with the quote at `open` (just past the closing quote), or
// the end of the text when it is not closed.
std::size_t string_end(std::string_view text, std::size_t open) {
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      return i + 1;
    }
  }
  return text.size();
}

bool is_plain_key(std::string_view key) {
  return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
}

// `A.style[0]`; keys other than plain names keep their JSON quotes: `["a.b"]`.
std::string path_of(const std::vector<Container>& open) {
  std::string path;
  for (const Container& container : open) {
    if (!container.is_object) {
      path += fmt::format("[{}]", container.index);
    } else if (is_plain_key(container.key)) {
      path += (path.empty() ? "" : ".") + std::string(container.key);
    } else {
      path += "[\"" + std::string(container.key) + "\"]";
    }
  }
  return path;
}

// Throws when an array or object opens deeper than MAX_JSON_DEPTH. The scan only follows the
// brackets, commas and strings; everything else is left for the parser to judge.
void check_depth(std::string_view text, std::string_view record) {
  std::vector<Container> open;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      const std::size_t end = string_end(text, i);
      if (!open.empty() && open.back().is_object && open.back().expects_key) {
        open.back().key = text.substr(i + 1, end - i - 2);
        open.back().expects_key = false;
      }
      i = end - 1;
    } else if (c == '[' || c == '{') {
      if (open.size() == MAX_JSON_DEPTH) {
        throw ValidationError(
            std::string(record), path_of(open),
            fmt::format("JSON nested more than {} levels deep (arrays and objects)",
                        MAX_JSON_DEPTH));
      }
      open.push_back({.is_object = c == '{', .expects_key = c == '{', .index = 0, .key = {}});
    } else if ((c == ']' || c == '}') && !open.empty()) {
      open.pop_back();
    } else if (c == ',' && !open.empty()) {
      Container& container = open.back();
      container.expects_key = container.is_object;
      ++container.index;
    }
  }
}

}  // namespace

Json parse_json_text(std::string_view text, std::string_view record) {
  check_depth(text, record);
  return Json::parse(text);
}

}  // namespace humigraph
