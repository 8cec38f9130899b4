/*
 * Cuts text into code points by repeatedly decoding at the current offset.
 */
#include "tools/tablegen/utf8.h"

namespace numberinput::tablegen {

std::optional<std::vector<std::string>> splitCodePoints(std::string_view text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    const size_t length = utf8::decode(text, i).length;
    // Zero marks malformed input, and would also stall the loop.
    if (length == 0) return std::nullopt;
    out.emplace_back(text.substr(i, length));
    i += length;
  }
  return out;
}

}  // namespace numberinput::tablegen
