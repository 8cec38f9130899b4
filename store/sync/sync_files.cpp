/*
 * Turns the two kinds of snapshot into text and back, and tells from a file's name what it holds
 * and whose it is. Both formatters put their entry lines between snapshotStart() and
 * appendSnapshotEnd(); both parsers first let body() check that frame, then split each entry line
 * with fields() and decode it. Formatter and parser must agree on the order and number of fields,
 * so a change to one needs the same change in the other. The parsers fill the snapshot as they go:
 * after a false return it may hold part of the text and is not to be used.
 */
#include "store/sync/sync_files.h"

#include <charconv>
#include <optional>

#include "platform/text.h"

namespace numberinput::sync {
namespace {

// body() compares the whole header line, so a words file given to parseLearned(), or a header
// ending in another number, is refused before an entry is read.
constexpr std::string_view kWordsHeader = "numberinput sync words 1";
constexpr std::string_view kLearnedHeader = "numberinput sync learned 1";
constexpr std::string_view kInstallation = "installation ";
constexpr std::string_view kEnd = "end ";

// Undoes text::appendEscaped() for one field. False for a backslash at the very end or before a
// character that escapedCharacter() does not know; `out` then holds only what came before it.
bool unescape(std::string_view field, std::string& out) {
  out.clear();
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      out += field[i];
      continue;
    }
    // Steps onto the character after the backslash; the loop's own ++i then passes it, so an
    // escaped backslash is not read as the start of another escape.
    if (++i == field.size()) return false;
    const std::optional<char> c = text::escapedCharacter(field[i]);
    if (!c) return false;
    out += *c;
  }
  return true;
}

// Empty fields are kept, since a field is known by its position: "a", tab, tab, "b" gives three
// fields, the middle one empty, and an empty line gives one empty field. The views point into
// `line`.
std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return out;
    start = tab + 1;
  }
}

// Takes the text only when all of it is a number that fits the type: "12x" stops at the x and
// fails, as do an empty field, a leading space and an overflowing value. A minus sign passes for
// signed types only.
template <typename Number>
bool number(std::string_view text, Number& value) {
  if (text.empty()) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Splits a snapshot into its body lines after checking the header, the installation and the
// end line; false (and *why) when the file is not whole.
bool body(std::string_view text, std::string_view header, std::string& installation,
          std::vector<std::string_view>& lines, std::string* why) {
  auto fail = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  // The lines are views into `text`, which must outlive them.
  lines.clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // Each line, the last too, must end in a line end; a text that lost only its final byte is
    // refused as well.
    if (end == std::string_view::npos) return fail("its last line is cut short");
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (lines.empty() || lines.front() != header) return fail("it is no snapshot of this version");
  // Header, installation and end line make three lines at least. The size test also guards
  // lines[1] and keeps the `lines.size() - 3` below from wrapping round.
  if (lines.size() < 3 || lines[1].substr(0, kInstallation.size()) != kInstallation)
    return fail("it names no installation");
  installation = std::string(lines[1].substr(kInstallation.size()));
  if (!isInstallationId(installation)) return fail("it names no installation");
  std::string_view last = lines.back();
  size_t count = 0;
  // With two entries there are five lines, and 5 - 3 must equal the 2 of "end 2".
  if (last.substr(0, kEnd.size()) != kEnd || !number(last.substr(kEnd.size()), count) ||
      count != lines.size() - 3)
    return fail("it is cut short");
  lines.erase(lines.begin(), lines.begin() + 2);
  lines.pop_back();
  return true;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}
// The size test comes first because the subtraction would wrap round for a text shorter than the
// suffix.
bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A snapshot's first two lines: what it holds and whose it is.
std::string snapshotStart(std::string_view header, std::string_view installation, size_t room) {
  std::string out;
  out.reserve(room);
  out.append(header).append("\n").append(kInstallation).append(installation);
  out += '\n';
  return out;
}

// Its last line: how many entries came before, so that a cut file is never taken whole.
void appendSnapshotEnd(std::string& out, size_t entries) {
  out.append(kEnd).append(std::to_string(entries)).append("\n");
}

}  // namespace

// The words come out in the map's order, so equal snapshots give equal bytes. The 48 bytes a word
// are only a reservation; longer lines make the string grow.
std::string formatWords(const WordsSnapshot& snapshot) {
  std::string out =
      snapshotStart(kWordsHeader, snapshot.installation, 64 + snapshot.words.size() * 48);
  for (const auto& [word, state] : snapshot.words) {
    out += state.present ? '+' : '-';
    out += '\t';
    out += std::to_string(state.stamp);
    out += '\t';
    text::appendEscaped(out, state.origin);
    out += '\t';
    text::appendEscaped(out, word);
    out += '\t';
    // A removed word writes no code but keeps the tab after it: parseWords() wants six fields on
    // every line.
    if (state.present) text::appendEscaped(out, state.code);
    out += '\t';
    out += state.present && state.madeByUse ? 'a' : '-';
    out += '\n';
  }
  appendSnapshotEnd(out, snapshot.words.size());
  return out;
}

std::string formatLearned(const LearnedSnapshot& snapshot) {
  std::string out =
      snapshotStart(kLearnedHeader, snapshot.installation, 64 + snapshot.counts.size() * 40);
  for (const auto& [key, count] : snapshot.counts) {
    out += std::to_string(count.count);
    out += '\t';
    out += std::to_string(count.last);
    out += '\t';
    text::appendEscaped(out, key.first);
    out += '\t';
    text::appendEscaped(out, key.second);
    out += '\n';
  }
  appendSnapshotEnd(out, snapshot.counts.size());
  return out;
}

// One bad line refuses the whole snapshot, so a merge does not see half of a damaged file.
bool parseWords(std::string_view text, WordsSnapshot& snapshot, std::string* why) {
  std::vector<std::string_view> lines;
  if (!body(text, kWordsHeader, snapshot.installation, lines, why)) return false;
  snapshot.words.clear();
  std::string word;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::vector<std::string_view> parts = fields(lines[i]);
    WordState state;
    // The count of fields is tested first; the indexes after it rely on that. An empty word is
    // refused, an empty code is not.
    bool good = parts.size() == 6 && (parts[0] == "+" || parts[0] == "-") &&
                number(parts[1], state.stamp) && unescape(parts[2], state.origin) &&
                unescape(parts[3], word) && !word.empty() && unescape(parts[4], state.code) &&
                (parts[5] == "a" || parts[5] == "-");
    if (!good) {
      if (why) *why = "line " + std::to_string(i + 3) + " makes no sense";
      return false;
    }
    state.present = parts[0] == "+";
    state.madeByUse = parts[5] == "a";
    // `word` is copied as the key because the next line decodes into the same string. If a word
    // stands on two lines, the later one replaces the earlier.
    snapshot.words[word] = std::move(state);
  }
  return true;
}

bool parseLearned(std::string_view text, LearnedSnapshot& snapshot, std::string* why) {
  std::vector<std::string_view> lines;
  if (!body(text, kLearnedHeader, snapshot.installation, lines, why)) return false;
  snapshot.counts.clear();
  LearnedKey key;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::vector<std::string_view> parts = fields(lines[i]);
    LearnedCount count;
    // A count must be at least 1: zero or a negative number makes the line bad, and with it the
    // file.
    bool good = parts.size() == 4 && number(parts[0], count.count) && count.count > 0 &&
                number(parts[1], count.last) && unescape(parts[2], key.first) &&
                unescape(parts[3], key.second);
    if (!good) {
      if (why) *why = "line " + std::to_string(i + 3) + " makes no sense";
      return false;
    }
    snapshot.counts[key] = count;
  }
  return true;
}

// Upper-case digits are refused, so an id has one spelling and can be compared as plain text.
bool isInstallationId(std::string_view text) {
  if (text.size() != 16) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string wordsFileName(const std::string& installation) {
  return installation + ".words";
}
std::string learnedFileName(const std::string& installation) {
  return installation + ".learned";
}

// Works on the name alone. For "3f09c1d2a4b5e6f7.sync-conflict-x.words" the stem loses ".words",
// its first 16 characters are the id, and the rest, ".sync-conflict-x", marks a conflict copy.
// With "-old" as the rest the file would stay kOther.
FileRole classify(std::string_view name) {
  FileRole role;
  // Tested before the endings, since a temporary file's name may also end in ".words" or
  // ".learned".
  if (startsWith(name, ".syncthing.") || startsWith(name, "~") || startsWith(name, ".~lock") ||
      endsWith(name, ".tmp"))
    return role;
  // Kept out of `role` until the stem has passed its checks, so that each early return gives
  // kOther.
  FileRole::Kind kind;
  std::string_view stem;
  if (endsWith(name, ".words")) {
    kind = FileRole::Kind::kWords;
    stem = name.substr(0, name.size() - 6);
  } else if (endsWith(name, ".learned")) {
    kind = FileRole::Kind::kLearned;
    stem = name.substr(0, name.size() - 8);
  } else {
    return role;
  }
  // The size test must come first: substr(16) throws on a shorter stem.
  if (stem.size() < 16 || !isInstallationId(stem.substr(0, 16))) return role;
  std::string_view rest = stem.substr(16);
  if (!rest.empty()) {
    // Syncthing: <name>.sync-conflict-<date>-<time>-<device>.<ext>; Nextcloud, Dropbox and
    // others: "<name> (conflicted copy ...).<ext>", "<name> (Host's conflicted copy ...)".
    bool syncthing = startsWith(rest, ".sync-conflict-");
    bool copy = startsWith(rest, " (") && rest.find("conflicted copy") != std::string_view::npos;
    if (!syncthing && !copy) return role;
    role.conflictCopy = true;
  }
  role.kind = kind;
  role.installation = std::string(stem.substr(0, 16));
  return role;
}

}  // namespace numberinput::sync
