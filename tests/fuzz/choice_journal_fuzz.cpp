// A choice journal as a crash (or anything else) may leave it: reading never crashes and stops
// within the bytes; every choice read is text; what it read, written to a journal of its own,
// reads back the same; and reading again from where it stopped finds nothing more.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text.h"
#include "store/learning/choice_journal.h"
#include "tests/fuzz/file_fuzz_driver.h"
#include "tests/support/harness.h"

namespace numberinput::testing {

namespace {

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The header of a fresh journal: inputs behind it reach the records at once.
const std::string& freshHeader() {
  static TempDir dir;
  static const std::string header = [] {
    ChoiceJournal journal;
    if (!journal.create((dir.path() / "learned.db").string())) std::abort();
    std::string bytes = fileBytes(journal.path()).substr(0, ChoiceJournal::kHeaderSize);
    journal.remove();
    return bytes;
  }();
  return header;
}

bool same(const std::vector<ChoiceJournal::Choice>& a,
          const std::vector<ChoiceJournal::Choice>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].key != b[i].key || a[i].text != b[i].text || a[i].last != b[i].last) return false;
  }
  return true;
}

void checkBytes(const std::string& bytes, const std::string& input) {
  std::vector<ChoiceJournal::Choice> choices;
  size_t end = 0;
  const size_t from = input.empty() ? 0 : static_cast<unsigned char>(input[0]) * 8;
  if (!ChoiceJournal::read(bytes, choices, &end, from)) return;
  if (end < ChoiceJournal::kHeaderSize || end > bytes.size() || end % 8 != 0)
    fuzzFail("reading stopped outside the records", input);
  for (const ChoiceJournal::Choice& choice : choices) {
    if (choice.key.empty() || choice.text.empty() || !text::isValidUtf8(choice.key) ||
        !text::isValidUtf8(choice.text))
      fuzzFail("a choice read is not text", input);
  }
  std::vector<ChoiceJournal::Choice> more;
  size_t again = 0;
  if (!ChoiceJournal::read(bytes, more, &again, end) || !more.empty())
    fuzzFail("reading again from where it stopped found more", input);
  if (choices.empty()) return;
  static TempDir dir;
  ChoiceJournal journal;
  if (!journal.create((dir.path() / "learned.db").string())) fuzzFail("no journal made", input);
  for (const ChoiceJournal::Choice& choice : choices) {
    if (!journal.append(choice.key, choice.text, choice.last)) fuzzFail("no room", input);
  }
  std::vector<ChoiceJournal::Choice> written;
  const bool read = ChoiceJournal::read(fileBytes(journal.path()), written, nullptr);
  journal.remove();
  if (!read || !same(choices, written)) fuzzFail("written back, the choices read otherwise", input);
}

// A sound journal of choices made from the input, then torn where the input says (a crash
// while a record was written) and one byte of it changed.
std::string tornJournal(const std::string& input) {
  static TempDir dir;
  ChoiceJournal journal;
  if (!journal.create((dir.path() / "learned.db").string())) fuzzFail("no journal made", input);
  for (size_t i = 0; i < 4 && i * 3 < input.size(); ++i) {
    std::string key = input.substr(i * 3, 3);
    if (!text::isValidUtf8(key) || key.find('\0') != std::string::npos) key = "251";
    journal.append(key, i % 2 ? "中" : "中国", static_cast<int64_t>(i) * 1000 - 1);
  }
  std::string bytes = fileBytes(journal.path()).substr(0, journal.end());
  journal.remove();
  if (input.empty()) return bytes;
  const size_t cut = static_cast<unsigned char>(input.back()) % (bytes.size() + 1);
  if (input.size() % 3 == 0) bytes.resize(std::max(cut, ChoiceJournal::kHeaderSize));
  if (input.size() % 2 == 0 && !bytes.empty()) bytes[cut % bytes.size()] ^= input[0] | 1;
  return bytes;
}

}  // namespace

void checkOne(const std::string& bytes) {
  checkBytes(bytes, bytes);
  checkBytes(freshHeader() + bytes, bytes);
  checkBytes(tornJournal(bytes), bytes);
}

}  // namespace numberinput::testing

const std::vector<std::string> kFuzzPieces = {std::string("\x18\0\0\0", 4),
                                              std::string("\x20\0\0\0", 4),
                                              std::string(4, '\0'),
                                              std::string(8, '\0'),
                                              std::string("\x03\0", 2),
                                              std::string("\x01\0", 2),
                                              "251",
                                              "中",
                                              "\xE4\xB8",
                                              "\xFF",
                                              "NIchoic1",
                                              std::string("\x40\0\0\0", 4)};
