// The tables' packed lists (`zimb_lists`, `cimb_lists`, the readings' lists, their codes, the
// texts and codes of a follower row): entries one after another, a NUL after each. Written by
// the generator and read at every key, through these functions only.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace numberinput::lists {

// The entry that begins at byte `at` (at most the list's size): up to its NUL, or to the end
// for a last entry without one (a damaged list still gives what it holds).
inline std::string_view entryAt(std::string_view list, size_t at) {
  const char* begin = list.data() + at;
  const size_t left = list.size() - at;
  // Entries are a few bytes (a code's digits, one or two characters): eight bytes at once find
  // the NUL of most of them in one step, cheaper than a call to memchr.
  size_t from = 0;
  if constexpr (std::endian::native == std::endian::little) {
    if (left >= 8) {
      uint64_t word;
      std::memcpy(&word, begin, 8);
      const uint64_t zero = (word - 0x0101010101010101ULL) & ~word & 0x8080808080808080ULL;
      if (zero) return std::string_view(begin, static_cast<size_t>(std::countr_zero(zero) / 8));
      from = 8;
    }
  }
  if (left == from) return std::string_view(begin, left);
  const void* nul = std::memchr(begin + from, '\0', left - from);
  return std::string_view(begin,
                          nul ? static_cast<size_t>(static_cast<const char*>(nul) - begin) : left);
}

// The entry that begins at `at`, moving `at` past its NUL (one past the end for a last entry
// without one).
inline std::string_view next(std::string_view list, size_t& at) {
  const std::string_view entry = entryAt(list, at);
  at += entry.size() + 1;
  return entry;
}

// Every entry of the list.
inline std::vector<std::string_view> split(std::string_view list) {
  std::vector<std::string_view> entries;
  for (size_t at = 0; at < list.size();) entries.push_back(next(list, at));
  return entries;
}

inline void append(std::string& list, std::string_view entry) {
  list.append(entry);
  list.push_back('\0');
}

}  // namespace numberinput::lists
