// The learned store's memory index: for each candidate list, the entries chosen from it, most
// often then most recently chosen first. What chosen() answers from, with no query.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace numberinput {

class LearnedLists {
 public:
  struct Entry {
    std::string text;
    int64_t count;
    int64_t last;
  };

  // Adds an entry as read from the file; sortAll() puts the lists in order afterwards.
  void add(std::string_view key, std::string_view text, int64_t count, int64_t last);
  void sortAll();
  // One more choice of text from the list named key, at time last. The count stops at its
  // largest value rather than wrap round. A choice made before text was forgotten there is
  // left out.
  void apply(const std::string& key, const std::string& text, int64_t last);
  // What was learned of text in the list named key up to time at is forgotten; true when the
  // list held it.
  bool forget(const std::string& key, const std::string& text, int64_t at);
  // As read from the file: text was forgotten in the list named key at time at (what the file
  // holds of it was chosen later).
  void addForgotten(std::string_view key, std::string_view text, int64_t at);
  // Whether the list named key holds text.
  bool holds(const std::string& key, const std::string& text) const;
  // The first texts of the list named key, at most limit.
  std::vector<std::string> texts(const std::string& key, size_t limit) const;
  void swap(LearnedLists& other) {
    lists_.swap(other.lists_);
    forgotten_.swap(other.forgotten_);
  }
  void clear() {
    lists_.clear();
    forgotten_.clear();
  }
  bool empty() const { return lists_.empty(); }

 private:
  std::unordered_map<std::string, std::vector<Entry>> lists_;
  // When an entry was last forgotten, by key, NUL, text: few, the user forgets by hand.
  std::unordered_map<std::string, int64_t> forgotten_;
  // The list add() appended to last: a file's rows of a key come together.
  std::string heldKey_;
  std::vector<Entry>* held_ = nullptr;
};

}  // namespace numberinput
