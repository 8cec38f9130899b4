// The settings file as a user may leave it: reading never crashes; what a write changes is only
// the line of the key it sets (or one line added), every other line stays as it was; and the
// value written reads back as it was set.
#include <string>
#include <vector>

#include "platform/text.h"
#include "settings/ini_document.h"
#include "tests/fuzz/file_fuzz_driver.h"

namespace numberinput::testing {

void checkOne(const std::string& bytes) {
  std::vector<std::string> problems;
  std::optional<IniDocument> document = IniDocument::parse(bytes, &problems);
  if (!document) return;  // set aside whole, byte for byte, by its owner
  // The lines after a byte-order mark, which the file keeps and no line holds.
  auto linesAfterMark = [](const std::string& text) {
    const std::string mark = "\xEF\xBB\xBF";
    return linesOf(text.compare(0, mark.size(), mark) == 0 ? text.substr(mark.size()) : text);
  };
  const std::vector<std::string> was = linesAfterMark(bytes);

  // Read and written back unchanged: the same lines.
  if (linesAfterMark(document->text()) != was)
    fuzzFail("a write without a change changed lines", bytes);

  // One key set, to a value made of the input's own bytes when they are text.
  std::string value = bytes.substr(0, std::min<size_t>(bytes.size(), 12));
  if (!text::isValidUtf8(value) || value.find('\0') != std::string::npos) value = " a\\b ";
  const std::string key = document->values().empty() || bytes.size() % 2
                              ? std::string("autoRead")
                              : document->values().begin()->first;
  IniDocument changed = *document;
  changed.set(key, value);
  const std::string written = changed.text();
  std::optional<IniDocument> again = IniDocument::parse(written);
  if (!again) fuzzFail("what was written cannot be read", bytes);
  auto read = again->values().find(key);
  if (read == again->values().end() || read->second != value)
    fuzzFail("the value set does not read back", bytes);
  for (const auto& [other, otherValue] : document->values()) {
    if (other == key) continue;
    auto kept = again->values().find(other);
    if (kept == again->values().end() || kept->second != otherValue)
      fuzzFail("another key's value changed: " + other, bytes);
  }
  // Every line but one is as it was, in its order.
  const std::vector<std::string> after = linesAfterMark(written);
  size_t same = 0;
  while (same < was.size() && same < after.size() && was[same] == after[same]) ++same;
  size_t sameAtEnd = 0;
  while (sameAtEnd < was.size() - same && sameAtEnd < after.size() - same &&
         was[was.size() - 1 - sameAtEnd] == after[after.size() - 1 - sameAtEnd])
    ++sameAtEnd;
  const size_t changedBefore = was.size() - same - sameAtEnd;
  const size_t changedAfter = after.size() - same - sameAtEnd;
  // The key's line rewritten (1 for 1), or one line added (0 for 1, 0 for 2 with a header).
  if (changedBefore > 1 || changedAfter > 2 || (changedBefore == 1 && changedAfter != 1))
    fuzzFail("a write changed lines it did not set", bytes);
}

}  // namespace numberinput::testing

const std::vector<std::string> kFuzzPieces = {"[defaults]",
                                              "[Defaults]",
                                              "[other]",
                                              "[",
                                              "]",
                                              "autoRead",
                                              "switchSimplified",
                                              "=",
                                              " ",
                                              "\t",
                                              "\n",
                                              "\r\n",
                                              "\r",
                                              "#",
                                              ";",
                                              "1",
                                              "0",
                                              "繁體",
                                              "\xE9",
                                              "\xFF",
                                              "\xEF\xBB\xBF",
                                              std::string(1, '\0'),
                                              "\\",
                                              "\\s",
                                              "\\n",
                                              "key",
                                              "caf\xE9"};
