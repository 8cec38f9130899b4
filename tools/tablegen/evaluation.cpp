/*
 * Measures how many keys a text costs on a finished code table. The table's rows are read into
 * candidate lists per code, these are reduced to the cheapest way of typing each character, and a
 * text is then walked character by character against those costs and summed up in a printable
 * line. HTML can be reduced to its prose beforehand. The steps share no state: each takes the
 * former one's result, and the order of the candidates must survive up to the cost step, since a
 * character's place decides its page and its final key.
 */
#include "tools/tablegen/evaluation.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "platform/candidate_panel.h"
#include "tools/tablegen/utf8.h"

namespace numberinput::tablegen {

namespace {

// Folds the case of `text` alone, so `word` must be given in lower case. A word that would run
// past the end of the text does not match.
bool startsWithNoCase(std::string_view text, size_t at, std::string_view word) {
  if (at + word.size() > text.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char c = text[at + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

// Decodes "&name;", "&#NNN;" or "&#xHH;" at `at`; returns the length consumed,
// 0 when it is not a reference this knows.
size_t decodeReference(std::string_view html, size_t at, std::string& out) {
  const size_t end = html.find(';', at);
  // The limit keeps a bare "&" in prose from pairing with a semicolon far behind it: at most 11
  // characters may stand between the two.
  if (end == std::string_view::npos || end - at > 12) return 0;
  const std::string_view name = html.substr(at + 1, end - at - 1);
  static const std::pair<std::string_view, std::string_view> kNamed[] = {
      {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
  for (const auto& [key, value] : kNamed) {
    if (name == key) {
      out += value;
      return end - at + 1;
    }
  }
  if (name.size() < 2 || name[0] != '#') return 0;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  char32_t cp = 0;
  const std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty()) return 0;
  for (char c : digits) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    if (hex && c >= 'a' && c <= 'f') v = c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') v = c - 'A' + 10;
    // Testing cp before the multiplication keeps it within 32 bits, as at most 0x10FFFF is
    // multiplied by 16. "&#x4E2D;" runs through 4, 78 and 1250 to 20013, which is 中, and 8 bytes
    // are consumed.
    if (v < 0 || cp > 0x10FFFF) return 0;
    cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(v);
  }
  const std::string encoded = utf8::encode(cp);
  if (encoded.empty()) return 0;
  out += encoded;
  return end - at + 1;
}

// The code point of a well-formed UTF-8 character (as split by splitCodePoints).
struct CloseDb {
  // sqlite3_close refuses a connection that still has open statements, so the statements' owners
  // must be declared after the connection's and are thereby destroyed first.
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct Finalize {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

}  // namespace

std::string stripMarkup(std::string_view html) {
  std::string out;
  out.reserve(html.size() / 2);
  size_t i = 0;
  while (i < html.size()) {
    const char c = html[i];
    if (c == '<') {
      if (html.compare(i, 4, "<!--") == 0) {
        const size_t end = html.find("-->", i + 4);
        // A comment leaves no blank behind, so the characters on its two sides stay adjacent. One
        // that is not closed swallows the rest of the text.
        i = end == std::string_view::npos ? html.size() : end + 3;
        continue;
      }
      // Script and style hold no prose.
      for (std::string_view element : {"script", "style"}) {
        if (startsWithNoCase(html, i + 1, element)) {
          size_t end = i;
          // Looks for the "</" that the element's own name follows, passing over other closing
          // tags inside a script. `i` then stands on that name, and the search for ">" below
          // consumes the closing tag. Without a closing tag the text ends here.
          while ((end = html.find("</", end + 1)) != std::string_view::npos &&
                 !startsWithNoCase(html, end + 2, element)) {
          }
          i = end == std::string_view::npos ? html.size() : end + 2;
          break;
        }
      }
      const size_t close = html.find('>', i);
      i = close == std::string_view::npos ? html.size() : close + 1;
      out += ' ';  // a tag separates words as a blank does
      continue;
    }
    if (c == '&') {
      // With 0 consumed, the "&" falls through and is copied as an ordinary character.
      if (const size_t used = decodeReference(html, i, out)) {
        i += used;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return out;
}

// Punctuation and kana lie outside these ranges, and so does 〇 (U+3007), so they do not enter the
// figures.
bool isHanCharacter(char32_t cp) {
  return (cp >= 0x4E00 && cp <= 0x9FFF) ||    // unified ideographs
         (cp >= 0x3400 && cp <= 0x4DBF) ||    // extension A
         (cp >= 0x20000 && cp <= 0x2FFFF) ||  // extensions B onwards, compatibility supplement
         (cp >= 0x30000 && cp <= 0x3FFFF) ||  // extensions G onwards
         (cp >= 0xF900 && cp <= 0xFAFF);      // compatibility ideographs
}

std::optional<std::string> characterAt(std::string_view text, size_t at) {
  const size_t length = utf8::decode(text, at).length;
  if (length == 0) return std::nullopt;
  return std::string(text.substr(at, length));
}

bool isHanText(std::string_view character) {
  return isHanCharacter(utf8::codePointOf(character));
}

std::vector<CodeCandidates> loadCharacterCandidates(const std::string& tablePath) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(tablePath.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  // Takes ownership before rc is tested, because SQLite usually returns a handle even when opening
  // fails, and it has to be closed then too.
  std::unique_ptr<sqlite3, CloseDb> db(raw);
  auto fail = [&](const std::string& what) {
    return std::runtime_error(tablePath + ": " + what + ": " +
                              (raw ? sqlite3_errmsg(raw) : "cannot open"));
  };
  if (rc != SQLITE_OK) throw fail("cannot open");
  auto prepare = [&](const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(raw, sql, -1, &statement, nullptr) != SQLITE_OK) {
      throw fail("not a code table");
    }
    return std::unique_ptr<sqlite3_stmt, Finalize>(statement);
  };
  auto codes = prepare("SELECT DISTINCT SRM FROM zimb ORDER BY SRM");
  // The engine's statement: its rows in the order it gets them are the candidates.
  auto lookup = prepare("SELECT HZ FROM zimb WHERE SRM = ?1");
  std::vector<CodeCandidates> out;
  while (sqlite3_step(codes.get()) == SQLITE_ROW) {
    const sqlite3_int64 code = sqlite3_column_int64(codes.get(), 0);
    CodeCandidates entry{std::to_string(code), {}};
    sqlite3_bind_int64(lookup.get(), 1, code);
    while (sqlite3_step(lookup.get()) == SQLITE_ROW) {
      // The pointer is valid until the next step, so the text is copied into the list at once.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(lookup.get(), 0));
      if (text) entry.candidates.emplace_back(text);
    }
    // SQLite refuses to bind a new code to a statement that has been stepped and not reset.
    sqlite3_reset(lookup.get());
    out.push_back(std::move(entry));
  }
  if (out.empty()) throw fail("no character rows");
  return out;
}

std::unordered_map<std::string, KeyCost> cheapestKeys(const std::vector<CodeCandidates>& codes) {
  std::unordered_map<std::string, KeyCost> costs;
  for (const auto& [code, candidates] : codes) {
    for (size_t i = 0; i < candidates.size(); ++i) {
      const bool first = i % CandidatePanel::kPageSize == 0;
      // The keys are the code's digits, one per page turned, and 1 for Space or 2 for "," and a
      // digit. With a three-digit code the first candidate costs 3+0+1 = 4, the second 3+0+2 = 5
      // and the first of the second page 3+1+1 = 5.
      const KeyCost cost{code.size() + i / CandidatePanel::kPageSize + (first ? 1 : 2), first};
      auto [it, added] = costs.emplace(candidates[i], cost);
      // A character under several codes keeps its cheapest entry. At equal keys the one committed
      // by Space wins, which affects the Space share but not the mean.
      if (!added && (cost.keys < it->second.keys ||
                     (cost.keys == it->second.keys && cost.bySpace && !it->second.bySpace))) {
        it->second = cost;
      }
    }
  }
  return costs;
}

double TextEvaluation::keysPerCharacter() const {
  // Unreachable characters have no cost and are left out of the mean, so it should be read beside
  // the reachable share.
  return reachable ? static_cast<double>(keys) / static_cast<double>(reachable) : 0;
}

TextEvaluation evaluateText(const std::unordered_map<std::string, KeyCost>& costs,
                            std::string_view text) {
  TextEvaluation result;
  size_t i = 0;
  while (i < text.size()) {
    // One character at a time, so that a stray bad byte costs only itself.
    const std::optional<std::string> read = characterAt(text, i);
    if (!read) {
      ++i;
      continue;
    }
    const std::string& character = *read;
    // Advances before the Han test, so that skipped punctuation and letters are stepped over as
    // well.
    i += character.size();
    if (!isHanText(character)) continue;
    ++result.characters;
    const auto cost = costs.find(character);
    if (cost == costs.end()) {
      ++result.unreachable[character];
      continue;
    }
    ++result.reachable;
    result.keys += cost->second.keys;
    result.bySpace += cost->second.bySpace;
  }
  return result;
}

std::string formatEvaluation(const std::string& label, const TextEvaluation& e) {
  // Reachability is a share of the Han characters, Space a share of the reachable ones: of 200
  // characters with 190 reachable and 95 by Space, it prints 95.00% and 50.0%.
  auto share = [&](size_t part) {
    return e.characters ? 100.0 * static_cast<double>(part) / static_cast<double>(e.characters)
                        : 0.0;
  };
  char line[512];
  std::snprintf(
      line, sizeof line,
      "%s: %zu Han characters; reachable %zu = %.2f%%; keys per character %.3f; "
      "committed by Space %zu = %.1f%%\n",
      label.c_str(), e.characters, e.reachable, share(e.reachable), e.keysPerCharacter(), e.bySpace,
      e.reachable ? 100.0 * static_cast<double>(e.bySpace) / static_cast<double>(e.reachable)
                  : 0.0);
  std::string out = line;
  if (!e.unreachable.empty()) {
    out += "  not reachable:";
    for (const auto& [character, count] : e.unreachable) {
      out += " " + character + (count > 1 ? "×" + std::to_string(count) : "");
    }
    out += "\n";
  }
  return out;
}

}  // namespace numberinput::tablegen
