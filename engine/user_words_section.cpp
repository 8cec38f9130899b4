/*
 * Keeps a copy of the word list's file in memory and makes display rows from it. reload() fills
 * words_, rows() formats it and remove() picks from it by index, so a row number counts only
 * against the list last loaded. add() and remove() work on the file and leave words_ as it was
 * until the next reload().
 */
#include "engine/user_words_section.h"

#include "platform/log.h"
#include "store/stroke_shapes.h"
#include "store/user_words/user_words.h"

namespace numberinput {

namespace {

WordListEdit told(const WordEdit& edit) {
  WordListEdit out;
  out.status = edit.status == WordEdit::Status::kDone       ? WordListEdit::Status::kDone
               : edit.status == WordEdit::Status::kRejected ? WordListEdit::Status::kRejected
                                                            : WordListEdit::Status::kFileError;
  out.message = edit.message;
  return out;
}

}  // namespace

UserWordsSection::UserWordsSection(std::string path, const DatabaseManager& tables)
    : path_(std::move(path)), tables_(tables) {}

// Both table paths joined by "|" are the cache's key: when either changes, the codes are built
// anew and a reference returned earlier is no longer valid.
const CharacterStrokes& UserWordsSection::strokes() {
  const DatabaseManager& tables = tables_;
  const std::string from = tables.tablePath(true) + "|" + tables.tablePath(false);
  if (strokes_ && from == strokesFrom_) return *strokes_;
  strokes_ = std::make_unique<CharacterStrokes>();
  strokesFrom_ = from;
  for (bool simplified : {true, false}) {
    const std::string path = tables.tablePath(simplified);
    std::string error;
    if (!path.empty() && !strokes_->addTable(path, &error))
      NI_WARN("no stroke codes for the word list from %s", error.c_str());
  }
  if (strokes_->size() == 0) NI_WARN("no code table is open: the user's words cannot be coded");
  return *strokes_;
}

bool UserWordsSection::reload(std::string* problem) {
  // The stamp is taken before the file is read: a write that lands in between leaves the older
  // stamp here, so the next reload() reads again.
  const std::string stamp = UserWords::fileStamp(path_);
  if (read_ && stamp == stamp_) return false;
  std::string why;
  words_ = listUserWords(path_, strokes(), &why);
  stamp_ = stamp;
  read_ = true;
  if (!why.empty()) NI_WARN("%s", why.c_str());
  if (problem) *problem = why;
  return true;
}

std::vector<ListRow> UserWordsSection::rows(bool shapes, const std::string& madeByUseNote) const {
  std::vector<ListRow> rows;
  rows.reserve(words_.size());
  for (const ListedWord& word : words_) {
    ListRow row{word.word, "", word.madeByUse ? madeByUseNote : ""};
    for (const std::string& code : word.codes) {
      if (!row.detail.empty()) row.detail += "  ";
      row.detail += shapes ? strokes::shapes(code) : code;
    }
    if (word.codes.empty()) row.detail = "(" + word.problem + ")";
    rows.push_back(std::move(row));
  }
  return rows;
}

WordListEdit UserWordsSection::add(const std::string& entry) {
  WordEdit edit = addUserWord(path_, entry, strokes());
  if (edit.status == WordEdit::Status::kDone) NI_LOG("word added");
  // Cleared whatever the outcome, so that the next reload() reads the file even if its stamp looks
  // the same.
  read_ = false;
  return told(edit);
}

WordListEdit UserWordsSection::remove(int row) {
  if (row < 0 || static_cast<size_t>(row) >= words_.size()) {
    WordListEdit none;
    none.status = WordListEdit::Status::kRejected;
    none.message = "no word is chosen";
    return none;
  }
  WordEdit edit = removeUserWord(path_, words_[static_cast<size_t>(row)].word);
  read_ = false;
  return told(edit);
}

}  // namespace numberinput
