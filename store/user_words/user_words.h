// store/user_words/: the user's own word list.
//
// The file protocol, in short: words.txt in the user's data folder is plain UTF-8 text the user
// may edit by hand, one word a line with an optional code of digits 1-5 after a tab or blanks,
// "#" comments, "# auto" after words made by use (user_words_document.h). Every writer (the hosts,
// the command line, the settings window, the sync folder) reads, changes and writes it under the
// data folder's exclusive lock and replaces it atomically; every reader re-reads it when its size,
// time or identity change. user_word_index.h is what lookups read, user_word_cache.h the coded
// words kept between runs, user_word_edits.h the edits.
//
// The user's own word list, $XDG_DATA_HOME/numberinput/words.txt, as the hosts see it.
//
// The typing thread never waits on the file: a thread of the list's own reads it (when its
// size, time or identity changed, or the tables did) and codes its words, or takes them from the
// cache when this text was coded with these tables before, then publishes a new index; the
// typing thread takes it at its next lookup (index(): one atomic read while nothing changed). Words
// made by use are written by that thread too. Edits from the command line and the settings read,
// change and write the file under the folder's lock, so that concurrent writers all land; the file
// is replaced atomically, a symlink stays a symlink, and a file that cannot be read is never
// written.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "store/user_words/user_word_cache.h"
#include "store/user_words/user_word_index.h"
#include "store/user_words/user_words_document.h"

namespace numberinput {

class CharacterStrokes;

class UserWords {
 public:
  // The words of the list that are offered: the rest of a longer list stays in the file as it
  // is, and is named in one warning. (Every word costs each host's memory.)
  static constexpr size_t kMaxWords = 1000000;

  // $XDG_DATA_HOME/numberinput/words.txt, or ~/.local/share/numberinput/words.txt.
  static std::string defaultPath();
  // What tells one version of a file from another without reading it.
  static std::string fileStamp(const std::string& path);
  // What tells one version of the tables from another: the words are coded anew (and the
  // cache's entry belongs to it).
  static std::string tablesStamp(const std::string& simplifiedTable,
                                 const std::string& traditionalTable);

  // cachePath: where the coded list is kept between runs (UserWordCache).
  explicit UserWords(std::string path, std::string cachePath = UserWordCache::defaultPath());
  ~UserWords();
  UserWords(const UserWords&) = delete;
  UserWords& operator=(const UserWords&) = delete;

  const std::string& path() const { return path_; }

  // Has the list's thread look at the file and at these tables (a host's activation).
  void refreshSoon(const std::string& simplifiedTable, const std::string& traditionalTable);
  // The newest index; null until the first read finished.
  std::shared_ptr<const UserWordIndex> index();
  uint64_t version() const { return version_.load(std::memory_order_acquire); }
  // Adds a word made by use, on the list's thread (the file is written there).
  void addMadeByUse(const std::string& word);
  // Removes a word made by use from the list, on the list's thread; a word the user wrote in
  // the list (no "# auto" mark) stays.
  void forgetMadeByUse(const std::string& word);
  // Returns when what was asked of the list's thread is done (tests, tools).
  void waitIdle();
  // Has the list's thread look at the file again with the tables it was last given (the
  // file was changed by another thread of this process); nothing before the first
  // refreshSoon().
  void refreshAgain();

  // A change of the file: read, edit, write as one step among processes. The edit returns
  // whether it changed the document; *message says why not when the file cannot be read or
  // written. Returns false only then.
  static bool edit(const std::string& path, const std::function<bool(UserWordsDocument&)>& change,
                   std::string* message);
  // Removes the words made by use from the file; false (logged) when it cannot.
  static bool removeMadeByUse(const std::string& path);

 private:
  struct Stamp;
  void loop();
  void reload();
  // Parses and codes the list's text (the tables' stroke codes read first when needed).
  UserWordCache::Entry build(const std::string& text, const std::string (&tables)[2],
                             const std::string& tablesStamp);

  std::string path_;
  std::string cachePath_;
  std::atomic<uint64_t> version_{0};

  std::mutex mutex_;  // guards what follows
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::shared_ptr<const UserWordIndex> index_;
  std::string tables_[2];
  bool refreshWanted_ = false;
  bool busy_ = false;
  bool stopping_ = false;
  // Words made by use to add (true) or to forget (false), in order.
  std::vector<std::pair<std::string, bool>> pendingMadeByUse_;
  std::thread thread_;

  // The list's thread alone.
  std::unique_ptr<Stamp> loaded_;
  std::unique_ptr<CharacterStrokes> strokes_;
  std::string strokesFrom_;
};

}  // namespace numberinput
