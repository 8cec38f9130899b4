/*
 * Keeps a computed word index and its warnings in one binary file and gives them back only when
 * the caller's key equals the stored one. keyOf() and keyOfFile() build that key with the same
 * TextHash, from text in memory or from a file. save() writes the magic, key, lists and warnings
 * through the put functions and closes with a checksum; load() checks the sum first, then reads
 * the fields back through Reader. The two share no description of the layout, so a change of field
 * order or number width has to be made in both.
 */
#include "store/user_word_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
constexpr std::string_view kMagic = "numberinput word index 2\n";

uint64_t checksum(std::string_view bytes) {
  return std::hash<std::string_view>{}(bytes);
}

// A list's text hashed eight bytes at a time, so that a file read in blocks of a multiple of
// eight bytes hashes as its whole text does.
class TextHash {
 public:
  // Every call but the last must bring a multiple of eight bytes, since a remainder is mixed in at
  // once as a tail. With 13 bytes, bytes 0-7 form one word and the last five are padded with
  // zeros.
  void add(std::string_view bytes) {
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
      uint64_t word = 0;
      std::memcpy(&word, bytes.data() + i, 8);
      mix(word);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
    // The tail's length goes into the high bits, so that a text ending in zero bytes does not hash
    // like the same text without them.
    if (i < bytes.size()) mix(tail ^ (uint64_t{bytes.size() - i} << 59));
    size_ += bytes.size();
  }
  std::string key(const std::string& tables) const {
    return std::to_string(state_) + ":" + std::to_string(size_) + "|" + tables;
  }
  uint64_t size() const { return size_; }

 private:
  // The multiplication carries changes only towards the high bits; the shift brings them back down
  // to the low ones. Changing a constant here changes the keys, and files stored under the old
  // ones no longer match.
  void mix(uint64_t word) {
    state_ = (state_ ^ word) * 0x100000001B3ULL;
    state_ ^= state_ >> 29;
  }
  uint64_t state_ = 0xCBF29CE484222325ULL;
  uint64_t size_ = 0;
};

template <class Number>
void put(std::string& out, Number value) {
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  out.append(bytes, sizeof value);
}

// The cast fixes the length at four bytes, which is the width Reader::text() and count() read
// back.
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
  // The result is a view into the bytes being read, so it must be copied before that buffer goes
  // away.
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
    // Checked before a caller resizes anything, so a bad count cannot ask for more memory than the
    // file's own size justifies. With 10 bytes left and items of 4, a count of 3 fails because 10
    // / 4 is 2.
    if (ok && n > in.size() / each) ok = false;
    return ok ? n : 0;
  }
  // A list of numbers as put() wrote them, its count first.
  template <class Number>
  void list(std::vector<Number>& out) {
    out.resize(count(sizeof(Number)));
    if (!ok || out.empty()) return;
    std::memcpy(out.data(), in.data(), out.size() * sizeof(Number));
    in.remove_prefix(out.size() * sizeof(Number));
  }
};

template <class Number>
void putList(std::string& out, const std::vector<Number>& list) {
  put(out, static_cast<uint32_t>(list.size()));
  out.append(reinterpret_cast<const char*>(list.data()), list.size() * sizeof(Number));
}

}  // namespace

std::string UserWordCache::defaultPath() {
  return (fs::path(userBaseDir("XDG_CACHE_HOME", ".cache")) / "numberinput" / "words.index")
      .string();
}

// Gives the same key as keyOfFile() for the same bytes. Empty text still gets a key here, while
// keyOfFile() gives nothing for an empty file.
std::string UserWordCache::keyOf(std::string_view text, const std::string& tables) {
  TextHash hash;
  hash.add(text);
  return hash.key(tables);
}

std::optional<std::string> UserWordCache::keyOfFile(const std::string& path,
                                                    const std::string& tables) {
  // Never waits on a FIFO or a device: only a regular file is read here.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size == 0) {
    ::close(fd);
    return std::nullopt;
  }
  constexpr size_t kBlock = 1 << 20;  // a multiple of eight
  std::string block(kBlock, '\0');
  TextHash hash;
  bool whole = false;
  for (;;) {
    size_t filled = 0;
    // read() may return less than was asked for, so the block is filled before it is hashed;
    // hashing a short piece would mix a tail into the middle of the text.
    while (filled < kBlock) {
      ssize_t n = ::read(fd, block.data() + filled, kBlock - filled);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // Only a read of 0 bytes, the end of the file, counts as whole; an error leaves it false,
        // and no key is made from part of a list.
        whole = n == 0;
        break;
      }
      filled += static_cast<size_t>(n);
    }
    hash.add(std::string_view(block).substr(0, filled));
    // A short block is the last one. A file of exactly one block takes a second round that reads
    // nothing and adds nothing to the hash.
    if (filled < kBlock) break;
  }
  ::close(fd);
  // The size is tested again because the file may have been emptied after fstat().
  if (!whole || hash.size() == 0) return std::nullopt;
  return hash.key(tables);
}

std::optional<UserWordCache::Entry> UserWordCache::load(const std::string& path,
                                                        const std::string& key) {
  guarded_file::ReadResult file = guarded_file::read(path);
  if (file.kind != guarded_file::ReadResult::Kind::kRead) return std::nullopt;
  std::string_view bytes = file.text;
  // The length test must come first: the subtractions below would wrap around on a file shorter
  // than the magic and the checksum together.
  if (bytes.size() < kMagic.size() + sizeof(uint64_t) || bytes.substr(0, kMagic.size()) != kMagic)
    return std::nullopt;
  Reader sum{bytes.substr(bytes.size() - sizeof(uint64_t))};
  if (sum.get<uint64_t>() != checksum(bytes.substr(0, bytes.size() - sizeof(uint64_t))))
    return std::nullopt;
  // What remains between the magic and the checksum is the payload.
  Reader in{bytes.substr(kMagic.size(), bytes.size() - kMagic.size() - sizeof(uint64_t))};
  // A failed read gives an empty text, which would equal an empty key; testing ok rules that out.
  if (in.text() != key || !in.ok) return std::nullopt;

  auto index = std::make_shared<UserWordIndex>();
  index->texts_ = in.text();
  in.list(index->starts_);
  in.list(index->byCode_);
  in.list(index->byText_);
  Entry entry;
  // Each warning takes at least the four bytes of its length, even when it is empty, hence the
  // item size.
  entry.warnings.resize(in.count(sizeof(uint32_t)));
  for (std::string& warning : entry.warnings) warning = in.text();
  // One test here covers all the reads above, since ok never becomes true again. Bytes left over
  // mean another layout and are refused too.
  if (!in.ok || !in.in.empty()) return std::nullopt;

  // The lookups rely on this much: words that begin and end within the texts, sorted lists,
  // and ranks of words that are there.
  const std::vector<uint32_t>& starts = index->starts_;
  // The empty test guards front() and back(). A first start of 0, a last one at the end of the
  // texts and rising values between them keep every word's range inside the texts.
  if (starts.empty() || starts.front() != 0 || starts.back() != index->texts_.size() ||
      !std::is_sorted(starts.begin(), starts.end()))
    return std::nullopt;
  // A byCode_ entry carries its rank in the low 32 bits, which the cast below keeps:
  // 0x0000000C00000005 gives rank 5.
  const auto words = static_cast<uint32_t>(index->size());
  const UserWordIndex& texts = *index;
  const std::vector<uint32_t>& byText = index->byText_;
  if (byText.size() != words || !std::is_sorted(index->byCode_.begin(), index->byCode_.end()) ||
      std::any_of(index->byCode_.begin(), index->byCode_.end(),
                  [&](uint64_t code) { return static_cast<uint32_t>(code) >= words; }) ||
      std::any_of(byText.begin(), byText.end(), [&](uint32_t rank) { return rank >= words; }))
    return std::nullopt;
  // Runs after the rank check, because text() is called with these ranks. The comparison is
  // strict, so two equal words are refused as well as a wrong order.
  for (size_t i = 1; i < byText.size(); ++i) {
    if (!(texts.text(byText[i - 1]) < texts.text(byText[i]))) return std::nullopt;
  }
  entry.index = std::move(index);
  return entry;
}

// entry.index must not be null. The fields go out in the order load() reads them.
bool UserWordCache::save(const std::string& path, const std::string& key, const Entry& entry) {
  const UserWordIndex& index = *entry.index;
  std::string out(kMagic);
  putText(out, key);
  putText(out, index.texts_);
  putList(out, index.starts_);
  putList(out, index.byCode_);
  putList(out, index.byText_);
  put(out, static_cast<uint32_t>(entry.warnings.size()));
  for (const std::string& warning : entry.warnings) putText(out, warning);
  // The sum is computed before put() appends it, so it covers everything ahead of it, the magic
  // included.
  put(out, checksum(out));

  std::error_code error;
  // A failure to create the directory is not reported by itself; the caller sees only the result
  // of replace().
  fs::create_directories(fs::path(path).parent_path(), error);
  int savedErrno = 0;
  return guarded_file::replace(path, out, 0600, &savedErrno);
}

}  // namespace numberinput
