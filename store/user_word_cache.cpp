/*
 * Stores a built word index and its warnings in one file, so that a later process can take them
 * back instead of coding the list again. save() writes a magic line, the key, four counted lists
 * and a checksum; load() reads the same fields in the same order, so a change of layout must be
 * made in both and in kMagic. A mismatch on the way makes load() give nothing. The loaded lists
 * are checked before the index is handed out.
 */
#include "store/user_word_cache.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>

#include "platform/guarded_file.h"
#include "platform/user_dirs.h"

namespace numberinput {
namespace fs = std::filesystem;
namespace {

// The numbers are in this machine's byte order: the file is never carried to another.
constexpr std::string_view kMagic = "numberinput word index 1\n";

// Used both in the key and as the file's last eight bytes. A library that hashes differently finds
// a mismatch in load(), which costs a rebuild and no more.
uint64_t checksum(std::string_view bytes) {
  return std::hash<std::string_view>{}(bytes);
}

// The argument's type sets the width in the file, so sizes are cast to uint32_t before they come
// here: get<uint32_t>() takes back exactly four bytes.
template <class Number>
void put(std::string& out, Number value) {
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  out.append(bytes, sizeof value);
}

void putText(std::string& out, std::string_view text) {
  put(out, static_cast<uint32_t>(text.size()));
  out.append(text);
}

// Reads what put() wrote; once anything is missing, ok is false and every read gives nothing.
struct Reader {
  std::string_view in;
  bool ok = true;

  template <class Number>
  Number get() {
    Number value{};
    if (!ok || in.size() < sizeof value) {
      ok = false;
      return value;
    }
    std::memcpy(&value, in.data(), sizeof value);
    in.remove_prefix(sizeof value);
    return value;
  }
  // The result points into the bytes being read and lives no longer than they do; load() copies it
  // into strings.
  std::string_view text() {
    const auto size = get<uint32_t>();
    if (!ok || in.size() < size) {
      ok = false;
      return {};
    }
    std::string_view out = in.substr(0, size);
    in.remove_prefix(size);
    return out;
  }
  // A count of items of at least `each` bytes: never more than the bytes left could hold.
  uint32_t count(size_t each) {
    const auto n = get<uint32_t>();
    // Stops a damaged count before resize() asks for its memory: with 10 bytes left and items of
    // at least 4, a count of 3 fails, as 10 / 4 is 2.
    if (ok && n > in.size() / each) ok = false;
    return ok ? n : 0;
  }
};

}  // namespace

std::string UserWordCache::defaultPath() {
  return (fs::path(userBaseDir("XDG_CACHE_HOME", ".cache")) / "numberinput" / "words.index")
      .string();
}

// The length stands beside the hash, so texts of different lengths never share a key.
std::string UserWordCache::keyOf(std::string_view text, const std::string& tables) {
  return std::to_string(checksum(text)) + ":" + std::to_string(text.size()) + "|" + tables;
}

std::optional<UserWordCache::Entry> UserWordCache::load(const std::string& path,
                                                        const std::string& key) {
  guarded_file::ReadResult file = guarded_file::read(path);
  if (file.kind != guarded_file::ReadResult::Kind::kRead) return std::nullopt;
  std::string_view bytes = file.text;
  if (bytes.size() < kMagic.size() + sizeof(uint64_t) || bytes.substr(0, kMagic.size()) != kMagic)
    return std::nullopt;
  // The size check above keeps these subtractions from wrapping below zero.
  Reader sum{bytes.substr(bytes.size() - sizeof(uint64_t))};
  if (sum.get<uint64_t>() != checksum(bytes.substr(0, bytes.size() - sizeof(uint64_t))))
    return std::nullopt;
  Reader in{bytes.substr(kMagic.size(), bytes.size() - kMagic.size() - sizeof(uint64_t))};
  if (in.text() != key || !in.ok) return std::nullopt;

  auto index = std::make_shared<UserWordIndex>();
  index->texts_.resize(in.count(sizeof(uint32_t)));
  for (std::string& text : index->texts_) text = in.text();
  index->byCode_.resize(in.count(sizeof(uint64_t)));
  for (uint64_t& entry : index->byCode_) entry = in.get<uint64_t>();
  index->byText_.resize(in.count(sizeof(uint32_t)));
  for (uint32_t& rank : index->byText_) rank = in.get<uint32_t>();
  Entry entry;
  entry.warnings.resize(in.count(sizeof(uint32_t)));
  for (std::string& warning : entry.warnings) warning = in.text();
  if (!in.ok || !in.in.empty()) return std::nullopt;

  // The lookups rely on this much: sorted lists, and ranks of words that are there.
  const auto words = static_cast<uint32_t>(index->texts_.size());
  const std::vector<std::string>& texts = index->texts_;
  const std::vector<uint32_t>& byText = index->byText_;
  if (byText.size() != words || !std::is_sorted(index->byCode_.begin(), index->byCode_.end()) ||
      std::any_of(index->byCode_.begin(), index->byCode_.end(),
                  [&](uint64_t code) { return static_cast<uint32_t>(code) >= words; }) ||
      std::any_of(byText.begin(), byText.end(), [&](uint32_t rank) { return rank >= words; }))
    return std::nullopt;
  // Strictly rising texts also rule out a rank given twice; with as many ranks as words, each word
  // is then listed exactly once.
  for (size_t i = 1; i < byText.size(); ++i) {
    if (!(texts[byText[i - 1]] < texts[byText[i]])) return std::nullopt;
  }
  entry.index = std::move(index);
  return entry;
}

bool UserWordCache::save(const std::string& path, const std::string& key, const Entry& entry) {
  const UserWordIndex& index = *entry.index;
  std::string out(kMagic);
  putText(out, key);
  put(out, static_cast<uint32_t>(index.texts_.size()));
  for (const std::string& text : index.texts_) putText(out, text);
  put(out, static_cast<uint32_t>(index.byCode_.size()));
  for (uint64_t code : index.byCode_) put(out, code);
  put(out, static_cast<uint32_t>(index.byText_.size()));
  for (uint32_t rank : index.byText_) put(out, rank);
  put(out, static_cast<uint32_t>(entry.warnings.size()));
  for (const std::string& warning : entry.warnings) putText(out, warning);
  // The checksum is computed before put() appends to out, so it covers everything but itself, as
  // load() expects.
  put(out, checksum(out));

  std::error_code error;
  fs::create_directories(fs::path(path).parent_path(), error);
  int savedErrno = 0;
  return guarded_file::replace(path, out, 0600, &savedErrno);
}

}  // namespace numberinput
