// The context order: the characters written just before the cursor rank the next list.
#include <algorithm>

#include "engine/number_input_controller.h"
#include "engine/services.h"
#include "platform/log.h"
#include "platform/utf8.h"
#include "store/context_followers.h"
#include "store/packed_list.h"

namespace numberinput {
namespace {

// Characters of context looked up, the longest the tables know first.
constexpr size_t kContextLength = 2;

bool isHan(char32_t cp) {
  return (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
         (cp >= 0x20000 && cp <= 0x3FFFF) || (cp >= 0xF900 && cp <= 0xFAFF);
}

// The Han characters that end `text`, at most kContextLength of them: read from the end, so
// that a long text before the cursor costs no more than a short one.
std::string lastHan(std::string_view text) {
  size_t begin = text.size();
  for (size_t characters = 0; characters < kContextLength && begin > 0; ++characters) {
    const size_t at = utf8::previousStart(text, begin);
    if (!isHan(utf8::codePointOf(text.substr(at, begin - at)))) break;
    begin = at;
  }
  return std::string(text.substr(begin));
}

// The first character of a text.
std::string_view firstCharacter(std::string_view text) {
  if (text.empty()) return text;
  return text.substr(0, utf8::stepLength(text, 0));
}

}  // namespace

void NumberInputController::setTextBeforeCursor(std::string_view text) {
  context_ = wantsTextBeforeCursor() ? lastHan(text) : std::string();
}

bool NumberInputController::wantsTextBeforeCursor() {
  return !privateField_ && settingsStore().values().contextOrder;
}

void NumberInputController::clearContext() {
  context_.clear();
}

void NumberInputController::noteContext(std::string_view committed) {
  // Nothing is kept where nothing may be learned or logged; with the setting off nothing is
  // kept at all, so turning it on starts from the next commit.
  if (privateField_ || !settingsStore().values().contextOrder) {
    context_.clear();
    return;
  }
  context_ = lastHan(context_ + std::string(committed));
}

std::string_view NumberInputController::contextFollowers() {
  if (context_.empty() || privateField_ || isDirectMode()) return {};
  const TableEdition edition = tableEdition();
  DatabaseManager& tables = DatabaseManager::getInstance();
  if (context_ != followersContext_ || tables.generation() != followersGeneration_ ||
      edition != followersEdition_) {
    followersContext_ = context_;
    followersGeneration_ = tables.generation();
    followersEdition_ = edition;
    followersPacked_.clear();
    // The longest context the tables know: the last two characters, else the last one; both
    // asked in one statement.
    const size_t second = utf8::stepLength(context_, 0);
    const int64_t both = context::contextKey(context_);
    const int64_t last =
        second < context_.size() ? context::contextKey(context_.substr(second)) : both;
    // From memory once the edition's model is read (on a thread of its own); until then, and
    // where it cannot be read, from the table.
    followersModel_ =
        services_.followers.model(edition, tables.tablePath(edition), followersGeneration_);
    if (followersModel_) {
      followersRow_ = followersModel_->find(both);
      if (followersRow_.empty() && last != both) followersRow_ = followersModel_->find(last);
    } else {
      int64_t found = -1;
      static const std::string kSql = context::kLookupEitherSql;
      tables.forEachRow(edition, kSql, {both, last}, [&](const DatabaseManager::RowReader& row) {
        const int64_t key = row.integer(0);
        if (key <= found) return;
        found = key;
        followersPacked_.assign(row.text(1));
      });
      followersRow_ = followersPacked_;
    }
    // Read when a list needs them: the characters read only the followers that fit.
    followersParsed_ = false;
    fittingKnown_ = false;
  }
  return followersRow_;
}

const std::vector<context::Follower>& NumberInputController::parsedFollowers() {
  if (!followersParsed_) {
    context::parseFollowers(followersRow_, followers_);
    followersParsed_ = true;
  }
  return followers_;
}

void NumberInputController::putRankedFirst(std::vector<std::string> ranked,
                                           std::vector<std::string>& front,
                                           std::vector<std::string>& excluded) {
  if (ranked.empty()) return;
  // The usual case, nothing in front yet (no numerals, nothing learned): the ranking holds
  // each entry once, so it is taken as it stands.
  if (front.empty() && excluded.empty()) {
    excluded = ranked;
    front = std::move(ranked);
    return;
  }
  putOwnWordsFirst(std::move(ranked), front, excluded);
}

std::vector<std::string> NumberInputController::orderByContext(std::string_view packed,
                                                               const std::vector<std::string>& rows,
                                                               bool characters) {
  if (!settingsStore().values().contextOrder) return {};
  const std::string_view row = contextFollowers();
  if (row.empty()) return {};
  static const context::Blend kBlend;
  if (characters) {
    // A code grows a digit at a time: the followers that fit it are among those that fitted
    // the code before. Each kept follower's codes start at the first code that fitted, so
    // only the digits typed since are compared.
    const size_t known = fittingCode_.size();
    if (!fittingKnown_ || enteredText_.size() < known ||
        enteredText_.compare(0, known, fittingCode_) != 0) {
      context::parseFitting(row, enteredText_, fitting_);
    } else {
      std::erase_if(fitting_, [&](context::Follower& follower) {
        const size_t at = context::fittingCodeAt(follower.codes, enteredText_, known);
        if (at == std::string_view::npos) return true;
        follower.codes.remove_prefix(at);
        return false;
      });
    }
    fittingCode_ = enteredText_;
    fittingKnown_ = true;
    if (fitting_.empty()) return {};
  }
  thread_local std::vector<std::string_view> head;
  thread_local std::vector<context::Follower> fitting;
  thread_local std::vector<std::string_view> ranked;
  head.clear();
  fitting.clear();
  ranked.clear();
  if (!packed.empty()) {
    for (size_t at = 0; at < packed.size() && head.size() < kBlend.window;) {
      head.push_back(lists::next(packed, at));
    }
  } else {
    for (size_t i = 0; i < rows.size() && i < kBlend.window; ++i) head.emplace_back(rows[i]);
  }
  if (characters) {
    context::rank(head, fitting_, kBlend, ranked);
  } else {
    // Words and associations: by their first character; nothing comes from outside the list.
    const std::vector<context::Follower>* followers = &parsedFollowers();
    if (followers->empty()) return {};
    for (std::string_view entry : head) {
      const std::string_view first = firstCharacter(entry);
      const auto found =
          std::find_if(followers->begin(), followers->end(),
                       [&](const context::Follower& follower) { return follower.text == first; });
      if (found != followers->end()) fitting.push_back({entry, found->cost, {}});
    }
    context::Blend words = kBlend;
    words.bringUnlisted = false;
    context::rank(head, fitting, words, ranked);
  }
  return {ranked.begin(), ranked.end()};
}

}  // namespace numberinput
