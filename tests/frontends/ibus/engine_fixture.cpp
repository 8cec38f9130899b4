/*
 * Readable signals in gtest failures, and text cut by characters.
 */
#include "tests/frontends/ibus/engine_fixture.h"

namespace numberinput::ibus_testing {

void PrintTo(const Signal& signal, std::ostream* out) {
  *out << signal.name << "(" << signal.detail << ")";
}

std::string firstCharacters(const std::string& text, long count) {
  // Counts characters, not bytes: 1 of "中串" ends after 3 bytes; count must not exceed the text's
  // length.
  const char* end = g_utf8_offset_to_pointer(text.c_str(), count);
  return std::string(text.c_str(), end);
}

}  // namespace numberinput::ibus_testing
