// What the settings window does to what the user owns beside the settings: the word list,
// what learning gathered, the sync folder's sync. The window knows these only as the small
// roles below; they are made above this floor over the store's objects
// (engine/user_data_actions.h), so that the settings need no store.
#pragma once

#include <string>
#include <vector>

#include "platform/window.h"

namespace numberinput {

// What came of an edit of the word list.
struct WordListEdit {
  enum class Status { kDone, kRejected, kFileError };
  Status status = Status::kDone;
  std::string message;  // for the user, when not done
};

// The user's word list as the window shows and edits it; other processes may change the file
// at any time.
class WordListEditor {
 public:
  virtual ~WordListEditor() = default;
  // Reads the file again when it changed since the last read (or was never read); true when
  // it was read. *problem tells why it could not be, else is left empty.
  virtual bool reload(std::string* problem) = 0;
  // The rows to show: each word, its codes (as stroke shapes, or as the digits one types) and,
  // for a word made by use, madeByUseNote.
  virtual std::vector<ListRow> rows(bool shapes, const std::string& madeByUseNote) const = 0;
  // "赵贵翁", or "赵贵翁 122534" with a code of its own; the list is read again afterwards.
  virtual WordListEdit add(const std::string& entry) = 0;
  // The word of a row as last read; rejected when there is no such row.
  virtual WordListEdit remove(int row) = 0;
};

// "Clear learned choices": forgets the choices and the words made by use (for every host of
// the user); false when something could not be forgotten (logged).
class LearningReset {
 public:
  virtual ~LearningReset() = default;
  virtual bool clearLearned() = 0;
};

// This process's sync through the sync folder.
class SyncAction {
 public:
  virtual ~SyncAction() = default;
  // The user's own new word goes to the sync folder soon (when this process syncs).
  virtual void syncSoon() = 0;
  // Syncs now with folder (learned counts too), starting this process's sync for it.
  virtual void syncNow(const std::string& folder) = 0;
};

// The three as the window is given them; any may be null (that part of the window then does
// nothing).
struct UserDataActions {
  WordListEditor* words = nullptr;
  LearningReset* learning = nullptr;
  SyncAction* sync = nullptr;
};

}  // namespace numberinput
