// The user's word list as the settings window and the terminal form show it: the words with
// their codes, adding and removing. The edits themselves are those of the command line
// (store/user_words/user_word_edits.h); this keeps what the window shows in step with the file,
// which other processes may change at any time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/window.h"
#include "store/character_strokes.h"
#include "store/user_words/user_word_edits.h"

namespace numberinput {

class UserWordsSection {
 public:
  explicit UserWordsSection(std::string path);

  // Reads the file again when it changed since the last read (or was never read); true when
  // it was read. *problem tells why it could not be, else is left empty.
  bool reload(std::string* problem);
  const std::vector<ListedWord>& words() const { return words_; }
  // The rows to show: each word, its codes (as stroke shapes, or as the digits one types) and,
  // for a word made by use, madeByUseNote.
  std::vector<ListRow> rows(bool shapes, const std::string& madeByUseNote) const;

  // "赵贵翁", or "赵贵翁 122534" with a code of its own; read again afterwards.
  WordEdit add(const std::string& entry);
  // The word of a row as last read; rejected when there is no such row.
  WordEdit remove(int row);

 private:
  // The stroke codes of the open code tables, read when first needed.
  const CharacterStrokes& strokes();

  std::string path_;
  std::string stamp_;
  bool read_ = false;
  std::vector<ListedWord> words_;
  std::unique_ptr<CharacterStrokes> strokes_;
  std::string strokesFrom_;
};

}  // namespace numberinput
