// Candidate lookup: the code's characters or words, or the continuations of a commit.
#include <algorithm>
#include <map>

#include "engine/number_input_controller.h"
#include "engine/numerals.h"
#include "engine/services.h"
#include "platform/log.h"
#include "platform/text.h"
#include "store/learning/learned_store.h"
#include "store/packed_list.h"
#include "store/user_words/user_word_index.h"
#include "store/wildcard_lookup.h"

namespace numberinput {
namespace {

// Words that begin with ?1 and are longer than ?3 (UTF-16 units), most frequent first. The
// prefix is a range on HZ, so the index on (HZ, PD) answers it without reading the table. The
// code tables store words in text order, so the range meets the rows in table order and ties
// in PD come out exactly as a full scan with INSTR(HZ, prefix) == 1 gives them. ?2 is the
// prefix followed by a byte that no UTF-8 text contains, the upper end of the range.
constexpr char kAssociationSql[] =
    "SELECT DISTINCT(HZ) FROM cimb WHERE HZ >= ?1 AND HZ < ?2 AND LENGTH(HZ) > ?3 "
    "ORDER BY PD DESC";

constexpr char kCharacterSql[] = "SELECT HZ FROM zimb WHERE SRM = ?1";
constexpr char kWordSql[] = "SELECT HZ FROM cimb WHERE SRM = ?1";

// How many chosen entries of one list are brought forward.
constexpr size_t kLearnedPerList = 16;

}  // namespace

std::string NumberInputController::fullCodes(TableEdition edition, bool words,
                                             const std::vector<std::string>& texts,
                                             const std::vector<int64_t>& matched) {
  // A row's code is the character's full code or a prefix of it; the list of that code says
  // which. One lookup per code the wildcard matched, none per candidate.
  std::map<int64_t, std::pair<std::string, std::string>> lists;
  std::string out;
  for (size_t i = 0; i < texts.size() && i < matched.size(); ++i) {
    std::string full = std::to_string(matched[i]);
    if (!words) {
      auto [found, added] = lists.try_emplace(matched[i]);
      auto& [packed, codes] = found->second;
      if (added) {
        DatabaseManager::getInstance().packedCandidates(edition, false, matched[i], packed, &codes);
      }
      for (size_t at = 0, codeAt = 0; at < packed.size() && codeAt < codes.size();) {
        std::string_view text = lists::next(packed, at);
        std::string_view code = lists::next(codes, codeAt);
        if (text == texts[i]) {
          if (!code.empty()) full = code;
          break;
        }
      }
    }
    out += full;
    out.push_back('\0');
  }
  return out;
}

bool NumberInputController::learningOn() {
  return settingsStore().values().learning && !privateField_ && !isDirectMode();
}

std::vector<std::string> NumberInputController::learnedFor(const char* kind,
                                                           const std::string& key) {
  listKey_.clear();
  if (!learningOn()) return {};
  const TableEdition edition = tableEdition();
  const char* script = edition == TableEdition::kSimplified ? "s:"
                       : edition == TableEdition::kTaiwan   ? "t:"
                                                            : "h:";
  listKey_ = std::string(script) + kind + key;
  return services_.learned.chosen(listKey_, kLearnedPerList);
}

void NumberInputController::bringLearnedForward(std::vector<std::string> chosen,
                                                std::vector<std::string>& front,
                                                std::vector<std::string>& excluded) {
  for (std::string& text : chosen) {
    // Once only; a numeral stays with the numerals.
    if (std::find(excluded.begin(), excluded.end(), text) != excluded.end()) continue;
    if (!pages_.holdsInRest(text)) continue;
    excluded.push_back(text);
    front.push_back(std::move(text));
  }
}

TableEdition NumberInputController::tableEdition() {
  return tableEditionFor(settingsStore().values().script);
}

const char* NumberInputController::speechLanguage() {
  return tableEdition() == TableEdition::kHongKong ? kCantoneseSpeechLanguage : kSpeechLanguage;
}

std::vector<std::string> NumberInputController::query(const std::string& sql,
                                                      const std::vector<SqlValue>& params) {
  DatabaseManager& store = DatabaseManager::getInstance();
  switch (tableEdition()) {
    case TableEdition::kSimplified:
      return store.excuteQueryCHS(sql, params);
    case TableEdition::kHongKong:
      return store.excuteQueryCHK(sql, params);
    case TableEdition::kTaiwan:
      break;
  }
  return store.excuteQueryCHT(sql, params);
}

bool NumberInputController::updateCandidate() {
  NI_LOG("updateCandidate");
  bool autoComplete = settingsStore().values().autoComplete;
  if (!autoText_.empty() && autoComplete) return updateAssociations();
  updateCodeCandidates();
  return true;
}

bool NumberInputController::updateAssociations() {
  NI_LOG("query auto1");
  const size_t n = text::utf16Length(autoText_);
  std::vector<std::string> rows =
      query(kAssociationSql, {autoText_, autoText_ + "\xFF", static_cast<int64_t>(n)});
  // The user's own words that continue the commit come first.
  std::vector<std::string> own;
  if (const UserWordIndex* words = ownWords()) own = words->continuing(autoText_);
  if (rows.empty() && own.empty()) {
    resetEnteredText();
    return false;
  }
  // Characters (state 0) want the words one longer than the commit, words (state 1) the longer
  // ones. The rows are all longer, so when one filter keeps nothing the other keeps something.
  std::vector<std::string> kept;
  std::vector<std::string> keptOwn;
  for (int attempt = 0; attempt < 2 && kept.empty() && keptOwn.empty(); ++attempt) {
    if (attempt == 1) candidatesState_ = candidatesState_ == 0 ? 1 : 0;
    auto filter = [&](const std::vector<std::string>& from, std::vector<std::string>& into) {
      for (const std::string& row : from) {
        size_t length = text::utf16Length(row);
        bool keep = candidatesState_ == 0 ? length == n + 1 : length > n + 1;
        if (keep) into.push_back(text::utf16Suffix(row, n));
      }
    };
    filter(rows, kept);
    filter(own, keptOwn);
    NI_LOG("count:%lu", static_cast<unsigned long>(kept.size()));
  }
  if (kept.empty() && keptOwn.empty()) {
    resetEnteredText();
    return false;
  }
  std::vector<std::string> chosen = learnedFor(candidatesState_ == 0 ? "a0:" : "a1:", autoText_);
  std::vector<std::string> byContext = orderByContext({}, kept, false);
  startPages();
  pages_.setRest(std::move(kept));
  std::vector<std::string> front;
  std::vector<std::string> excluded;
  putOwnWordsFirst(std::move(keptOwn), front, excluded);
  bringLearnedForward(std::move(chosen), front, excluded);
  // Then the list's first entries as the context orders them (nothing when it is off).
  putRankedFirst(std::move(byContext), front, excluded);
  pages_.setFront(std::move(front), std::move(excluded));
  NI_LOG("divide done");
  pageNumber_ = 0;
  maxCandidatesPerPage_ = CandidatePanel::kPageSize;
  updateCandidateWindow();
  return true;
}

void NumberInputController::putOwnWordsFirst(std::vector<std::string> own,
                                             std::vector<std::string>& front,
                                             std::vector<std::string>& excluded) {
  front.reserve(front.size() + own.size());
  excluded.reserve(excluded.size() + own.size());
  for (std::string& word : own) {
    if (std::find(excluded.begin(), excluded.end(), word) != excluded.end()) continue;
    excluded.push_back(word);
    front.push_back(std::move(word));
  }
}

void NumberInputController::updateCodeCandidates() {
  NI_LOG("query no auto");
  const TableEdition edition = tableEdition();
  const bool words = candidatesState_ != 0;
  // What comes before the code's own entries: the digits and their numerals when asked for,
  // then the entries the user chose before; every other copy of them is left out below.
  std::vector<std::string> front;
  std::vector<std::string> excluded;
  if (settingsStore().values().autoChineseDigits) {
    front.push_back(enteredText_);
    for (std::string& numeral : numberToChinese(enteredText_)) {
      if (std::find(excluded.begin(), excluded.end(), numeral) != excluded.end()) continue;
      front.push_back(numeral);
      excluded.push_back(std::move(numeral));
    }
  }
  // In word mode the user's own words of the code come before the table's.
  if (words && !enteredText_.empty()) {
    if (const UserWordIndex* own = ownWords()) {
      if (WildcardLookup::hasWildcard(enteredText_)) {
        putOwnWordsFirst(own->matching(enteredText_, WildcardLookup::kWildcard), front, excluded);
      } else {
        putOwnWordsFirst(own->atCode(std::stoll(enteredText_)), front, excluded);
      }
    }
  }
  std::vector<std::string> chosen;
  if (!enteredText_.empty()) {
    chosen = learnedFor(words ? "w:" : "c:", enteredText_);
  } else {
    listKey_.clear();
  }

  // With stroke hints, each entry's full code comes with the list (packed as the texts are).
  const bool hints = settingsStore().values().strokeHints;
  std::string codes = hints ? pages_.takeCodes() : std::string();
  std::string packed;
  std::vector<std::string> rows;
  bool isPacked = false;
  if (WildcardLookup::hasWildcard(enteredText_)) {
    std::vector<int64_t> matched;
    rows = services_.wildcards.lookup(edition, words, enteredText_, WildcardLookup::Method::kAuto,
                                      hints ? &matched : nullptr);
    if (hints) codes = fullCodes(edition, words, rows, matched);
  } else if (!enteredText_.empty()) {
    // The code is digits only: bound as the number the code column holds. Words are listed
    // under their whole word code only: nothing is left to hint.
    int64_t code = 0;
    for (char digit : enteredText_) code = code * 10 + (digit - '0');
    isPacked = DatabaseManager::getInstance().packedCandidates(edition, words, code, packed,
                                                               hints && !words ? &codes : nullptr);
    if (!isPacked) rows = query(words ? kWordSql : kCharacterSql, {code});
  }
  std::vector<std::string> byContext;
  if (!enteredText_.empty() && !WildcardLookup::hasWildcard(enteredText_)) {
    byContext =
        orderByContext(isPacked ? std::string_view(packed) : std::string_view(), rows, !words);
  }
  startPages();
  if (isPacked) {
    pages_.setPacked(std::move(packed));
  } else {
    pages_.setRest(std::move(rows));
  }
  if (!codes.empty()) pages_.setCodes(std::move(codes), enteredText_);
  bringLearnedForward(std::move(chosen), front, excluded);
  // Then the list's first entries as the context orders them (nothing when it is off).
  putRankedFirst(std::move(byContext), front, excluded);
  if (front.empty() && pages_.restIsEmpty()) front.push_back(enteredText_);
  pages_.setFront(std::move(front), std::move(excluded));
  pageNumber_ = 0;
  updateCandidateWindow();
}

}  // namespace numberinput
