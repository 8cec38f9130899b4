/*
 * Measures how many keys a text would take to type, and how often the next character is offered
 * unasked, against a generated table. loadTypingModel gathers the code lists, full codes, context
 * followers and associations once, and both evaluations then only read that model. Each walks the
 * text character by character, keeping up to three preceding Han characters as context, and
 * imitates the order in which candidates would be shown. Whatever is not a Han character clears
 * that context.
 */
#include "tools/tablegen/context_evaluation.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

#include "platform/candidate_panel.h"
#include "store/packed_list.h"
#include "tools/tablegen/utf8.h"

namespace numberinput::tablegen {

namespace {

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};

// Every row of a two-column statement, as bytes.
void eachRow(sqlite3* db, const std::string& path, const char* sql,
             const std::function<void(std::string_view, std::string_view)>& visit, bool optional) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
    // An optional statement that does not prepare, for instance because its table is absent,
    // simply yields no rows.
    if (optional) return;
    throw std::runtime_error(path + ": " + sqlite3_errmsg(db));
  }
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
  auto column = [&](int i) {
    // SQLite returns a null pointer for NULL and for an empty blob, and both become an empty view.
    // The views point into the current row and die with the next step, so a visitor must copy what
    // it keeps.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(raw, i));
    return std::string_view(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(raw, i)));
  };
  while (sqlite3_step(raw) == SQLITE_ROW) visit(column(0), column(1));
}

// The followers of the longest context the text before has in the model (at most
// typing.length characters); `followers` is left as it is when none has any.
void followersAfter(const TypingModel& model, const ContextTyping& typing,
                    const std::vector<std::string>& before,
                    std::vector<context::Follower>& followers) {
  // Longest context first: after A, B, C with a length of 2 it looks up BC, then C, and stops at
  // the first one found.
  for (size_t n = std::min(typing.length, before.size()); n > 0; --n) {
    std::string key;
    for (size_t k = before.size() - n; k < before.size(); ++k) key += before[k];
    const auto found = model.followers.find(context::contextKey(key));
    if (found == model.followers.end()) continue;
    context::parseFollowers(found->second, followers);
    return;
  }
}

}  // namespace

TypingModel loadTypingModel(const std::string& tablePath,
                            const std::vector<CodeCandidates>& candidates) {
  TypingModel model;
  for (const auto& [code, list] : candidates) model.lists.emplace(code, list);
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(tablePath.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  // Ownership is taken before the result is checked, because SQLite can hand out a handle that
  // needs closing even when opening fails.
  std::unique_ptr<sqlite3, CloseDb> db(raw);
  if (rc != SQLITE_OK) throw std::runtime_error(tablePath + ": cannot open");
  eachRow(
      raw, tablePath, "SELECT HZ, CODES FROM zimb_lists WHERE CODES IS NOT NULL",
      [&](std::string_view texts, std::string_view codes) {
        const auto t = lists::split(texts);
        const auto c = lists::split(codes);
        // The two lists run in parallel: the code at position i is the full code of the character
        // at position i.
        for (size_t i = 0; i < t.size() && i < c.size(); ++i) {
          if (c[i].empty()) continue;
          auto& own = model.fullCodes[std::string(t[i])];
          // A character is listed under many short codes with the same full code each time, so
          // only distinct codes are added.
          if (std::find(own.begin(), own.end(), c[i]) == own.end()) own.emplace_back(c[i]);
        }
      },
      false);
  sqlite3_stmt* rows = nullptr;
  // A table without zimb_context leaves the followers empty, and the evaluations then find no
  // context to rank by. ID is read as an integer to match the key that followersAfter looks up,
  // which is why eachRow does not serve here.
  if (sqlite3_prepare_v2(raw, "SELECT ID, NEXT FROM zimb_context", -1, &rows, nullptr) ==
      SQLITE_OK) {
    while (sqlite3_step(rows) == SQLITE_ROW) {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(rows, 1));
      model.followers.emplace(
          sqlite3_column_int64(rows, 0),
          std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(rows, 1))));
    }
  }
  sqlite3_finalize(rows);
  // The engine's association statement orders a character's words by weight.
  eachRow(
      raw, tablePath, "SELECT DISTINCT HZ, '' FROM cimb ORDER BY PD DESC",
      [&](std::string_view word, std::string_view) {
        const auto points = splitCodePoints(word);
        // Only words of exactly two characters count: the first becomes the key and the second the
        // entry offered after it.
        if (!points || points->size() != 2) return;
        auto& list = model.associations[(*points)[0]];
        // Keeping the first occurrence preserves the order of the rows, heaviest first.
        if (std::find(list.begin(), list.end(), (*points)[1]) == list.end()) {
          list.push_back((*points)[1]);
        }
      },
      true);
  return model;
}

// For each Han character this tries the prefixes of each of its full codes, shortest first, and
// stops at the first that shows it on the first page, or at the full code whatever the page. The
// cheapest result over all its full codes is added to the key count.
TextEvaluation evaluateTyping(const TypingModel& model, const ContextTyping& typing,
                              std::string_view text) {
  TextEvaluation result;
  std::vector<std::string> before;  // the Han characters right before, latest last
  std::vector<context::Follower> followers, fitting;
  std::vector<std::string_view> head, ranked;
  size_t i = 0;
  while (i < text.size()) {
    const std::optional<std::string> read = characterAt(text, i);
    if (!read) {
      // A byte that does not decode is skipped alone, so reading can resume at the next valid
      // character.
      ++i;
      before.clear();
      continue;
    }
    const std::string& character = *read;
    i += character.size();
    if (!isHanText(character)) {
      before.clear();
      continue;
    }
    ++result.characters;
    followers.clear();
    if (typing.useContext) followersAfter(model, typing, before, followers);
    // Added only after the lookup, so a character is never part of its own context. It is added
    // before the reachability checks, so an unreachable character still serves as context for the
    // next.
    before.push_back(character);
    if (before.size() > 3) before.erase(before.begin());

    const auto codes = model.fullCodes.find(character);
    if (codes == model.fullCodes.end()) {
      ++result.unreachable[character];
      continue;
    }
    // SIZE_MAX means that no code has shown the character so far.
    size_t best = SIZE_MAX;
    bool bestBySpace = false;
    for (const std::string& full : codes->second) {
      for (size_t digits = 1; digits <= full.size(); ++digits) {
        const std::string typed = full.substr(0, digits);
        const auto list = model.lists.find(typed);
        if (list == model.lists.end()) continue;
        fitting.clear();
        // Followers whose codes do not fit the digits typed so far are left out, so the ranking
        // can change with each further digit.
        for (const auto& follower : followers) {
          if (context::fitsCode(follower.codes, typed)) fitting.push_back(follower);
        }
        head.clear();
        // Only the first blend.window entries of the list go into the ranking; the rest keep their
        // order behind it.
        for (size_t k = 0; k < list->second.size() && k < typing.blend.window; ++k) {
          head.push_back(list->second[k]);
        }
        context::rank(head, fitting, typing.blend, ranked);
        // The shown order: the ranked entries, then the rest of the list without them.
        size_t place = SIZE_MAX;
        if (!ranked.empty()) {
          const auto at = std::find(ranked.begin(), ranked.end(), character);
          if (at != ranked.end()) place = static_cast<size_t>(at - ranked.begin());
        }
        const bool last = digits == full.size();
        if (place == SIZE_MAX) {
          const auto at = std::find(list->second.begin(), list->second.end(), character);
          // Neither ranked nor listed under this prefix, so a longer one is tried.
          if (at == list->second.end()) continue;
          // After the ranked entries, the list without them; past the first page only the
          // full code's place matters.
          place = ranked.size();
          for (auto entry = list->second.begin();
               entry != at && (last || place < CandidatePanel::kPageSize); ++entry) {
            // Entries already counted among the ranked are not counted again. With B, X ranked and
            // the list A, B, C, the place of C starts at 2, A makes it 3 and B adds nothing: the
            // order shown is B, X, A, C.
            if (std::find(ranked.begin(), ranked.end(), *entry) == ranked.end()) ++place;
          }
        }
        if (place >= CandidatePanel::kPageSize && !last) continue;
        const bool first = place % CandidatePanel::kPageSize == 0;
        // Digits, then one key for each page turn, then one key for the first entry of a page or
        // two for any other. Three digits and the second entry of the second page cost 3 + 1 + 2 =
        // 6.
        const size_t keys = digits + place / CandidatePanel::kPageSize + (first ? 1 : 2);
        // Between codes of equal cost, one that ends on the first entry of a page wins.
        if (keys < best || (keys == best && first && !bestBySpace)) {
          best = keys;
          bestBySpace = first;
        }
        // A first-page hit costs at most digits + 2 keys, and one more digit costs at least digits
        // + 1 + 1, so a longer prefix of this code could only tie.
        break;
      }
    }
    if (best == SIZE_MAX) {
      ++result.unreachable[character];
      continue;
    }
    ++result.reachable;
    result.keys += best;
    result.bySpace += bestBySpace;
  }
  return result;
}

// Before each Han character that follows another, this rebuilds the page of associations for the
// preceding one and checks whether the character comes first on it or appears at all.
AssociationEvaluation evaluateAssociations(const TypingModel& model, const ContextTyping& typing,
                                           std::string_view text) {
  AssociationEvaluation result;
  std::vector<std::string> before;
  std::vector<context::Follower> followers, fitting;
  std::vector<std::string_view> head, ranked;
  context::Blend blend = typing.blend;
  // The followers handed to rank below are all entries of head already, so none from outside the
  // list is wanted. The change is made on a copy, since typing is const.
  blend.bringUnlisted = false;
  for (size_t i = 0; i < text.size();) {
    const std::optional<std::string> read = characterAt(text, i);
    if (!read || !isHanText(*read)) {
      i += read ? read->size() : 1;
      before.clear();
      continue;
    }
    const std::string& character = *read;
    i += character.size();
    if (!before.empty()) {
      const auto list = model.associations.find(before.back());
      // Only a list with entries counts as offered, so first and firstPage are to be read as
      // shares of offered, not of all characters.
      if (list != model.associations.end() && !list->second.empty()) {
        ++result.offered;
        head.clear();
        // Only entries of the list's first page take part in the ranking, so context cannot lift
        // one from further down.
        for (size_t k = 0; k < list->second.size() && k < CandidatePanel::kPageSize; ++k) {
          head.push_back(list->second[k]);
        }
        ranked.clear();
        if (typing.useContext) {
          followers.clear();
          followersAfter(model, typing, before, followers);
          fitting.clear();
          for (std::string_view entry : head) {
            for (const auto& follower : followers) {
              // The follower keeps its cost but gets no codes, since no digits are typed at this
              // point and there is nothing to fit.
              if (follower.text == entry) fitting.push_back({entry, follower.cost, {}});
            }
          }
          context::rank(head, fitting, blend, ranked);
        }
        // The shown page: the ranked entries, then the list without them.
        std::vector<std::string_view> page(ranked.begin(), ranked.end());
        for (const std::string& entry : list->second) {
          if (page.size() >= CandidatePanel::kPageSize) break;
          if (std::find(ranked.begin(), ranked.end(), entry) == ranked.end()) page.push_back(entry);
        }
        // The page has a front entry because the list is not empty: its entries are either ranked
        // or filled in by the loop above.
        result.first += page.front() == character;
        result.firstPage += std::find(page.begin(), page.end(), character) != page.end();
      }
    }
    // Added after the check, so that before.back() above is the character preceding this one.
    before.push_back(character);
    if (before.size() > 3) before.erase(before.begin());
  }
  return result;
}

}  // namespace numberinput::tablegen
