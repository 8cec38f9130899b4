// The user's word list as the settings window and the terminal form show it: the words with
// their codes, adding and removing. The edits themselves are those of the command line
// (store/user_words/user_word_edits.h); this keeps what the window shows in step with the file,
// which other processes may change at any time. The codes come from the tables given.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "settings/user_data.h"
#include "store/character_strokes.h"
#include "store/database_manager.h"
#include "store/user_words/user_word_edits.h"

namespace numberinput {

class UserWordsSection : public WordListEditor {
 public:
  // path: the word list's file; tables: where the characters' codes come from, outliving this.
  UserWordsSection(std::string path, const DatabaseManager& tables);

  bool reload(std::string* problem) override;
  const std::vector<ListedWord>& words() const { return words_; }
  std::vector<ListRow> rows(bool shapes, const std::string& madeByUseNote) const override;
  WordListEdit add(const std::string& entry) override;
  WordListEdit remove(int row) override;

 private:
  // The stroke codes of the open code tables, read when first needed.
  const CharacterStrokes& strokes();

  std::string path_;
  const DatabaseManager& tables_;
  std::string stamp_;
  bool read_ = false;
  std::vector<ListedWord> words_;
  std::unique_ptr<CharacterStrokes> strokes_;
  std::string strokesFrom_;
};

}  // namespace numberinput
