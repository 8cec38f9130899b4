// What reading the word list computed, kept between processes: a host that opens a list it
// (or another host) read before, with the same tables, reads neither the tables' stroke codes
// nor codes a word again. One file, $XDG_CACHE_HOME/numberinput/words.index, for one text of
// the list and one pair of tables (paths, sizes, times); a file for any other, or one that does
// not read whole and check, is ignored and written anew. Deleting it loses nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/user_words/user_word_index.h"

namespace numberinput {

class UserWordCache {
 public:
  struct Entry {
    std::shared_ptr<const UserWordIndex> index;
    std::vector<std::string> warnings;  // what reading the list warned of, line by line
  };

  // $XDG_CACHE_HOME/numberinput/words.index, or ~/.cache/numberinput/words.index.
  static std::string defaultPath();
  // What an entry belongs to: the list's text (its hash and length) and the tables' stamp.
  static std::string keyOf(std::string_view text, const std::string& tables);
  // keyOf() the text of the regular file at path, read a block at a time (a long list is never
  // held whole for it); nothing when it is no regular file, is empty or cannot be read.
  static std::optional<std::string> keyOfFile(const std::string& path, const std::string& tables);

  // The entry of that key; nothing when the file is absent, another key's or damaged.
  static std::optional<Entry> load(const std::string& path, const std::string& key);
  // Replaces the file (atomically); false when it cannot be written.
  static bool save(const std::string& path, const std::string& key, const Entry& entry);
};

}  // namespace numberinput
