#include "store/user_words/user_word_cache.h"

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
constexpr std::string_view kMagic = "numberinput word index 3\n";

// A hash of a stream of bytes, eight at a time, whatever pieces they come in: the word list's
// text read in blocks (its key), the cache read list by list (its checksum).
class StreamHash {
 public:
  void add(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_ += size;
    while (size > 0 && pendingBytes_ > 0) {
      pending_[pendingBytes_++] = *bytes++;
      --size;
      if (pendingBytes_ == 8) mixPending();
    }
    for (; size >= 8; bytes += 8, size -= 8) {
      uint64_t word = 0;
      std::memcpy(&word, bytes, 8);
      mix(word);
    }
    for (; size > 0; --size) pending_[pendingBytes_++] = *bytes++;
  }
  void add(std::string_view bytes) { add(bytes.data(), bytes.size()); }
  uint64_t value() const {
    StreamHash last = *this;
    if (last.pendingBytes_ > 0) {
      std::memset(last.pending_ + last.pendingBytes_, 0, 8 - last.pendingBytes_);
      last.mixPending();
    }
    return last.state_ ^ size_;
  }
  std::string key(const std::string& tables) const {
    return std::to_string(value()) + ":" + std::to_string(size_) + "|" + tables;
  }
  uint64_t size() const { return size_; }

 private:
  void mix(uint64_t word) {
    state_ = (state_ ^ word) * 0x100000001B3ULL;
    state_ ^= state_ >> 29;
  }
  void mixPending() {
    uint64_t word = 0;
    std::memcpy(&word, pending_, 8);
    mix(word);
    pendingBytes_ = 0;
  }
  uint64_t state_ = 0xCBF29CE484222325ULL;
  uint64_t size_ = 0;
  unsigned char pending_[8] = {};
  size_t pendingBytes_ = 0;
};

// Reads what put() wrote straight from the file into its lists (the cache is never held whole
// besides them), hashing what it reads; once anything is missing, ok is false and every read
// gives nothing.
struct FileReader {
  int fd = -1;
  size_t left = 0;  // the bytes before the checksum not read yet
  bool ok = true;
  StreamHash hash;

  bool take(void* into, size_t size, bool hashed = true) {
    if (!ok || size > left + (hashed ? 0 : sizeof(uint64_t))) return ok = false;
    auto* bytes = static_cast<char*>(into);
    for (size_t done = 0; done < size;) {
      ssize_t n = ::read(fd, bytes + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return ok = false;
      done += static_cast<size_t>(n);
    }
    if (hashed) {
      hash.add(into, size);
      left -= size;
    }
    return true;
  }
  template <class Number>
  Number get() {
    Number value{};
    if (!take(&value, sizeof value)) value = Number{};
    return value;
  }
  // A count of items of at least `each` bytes: never more than the bytes left could hold.
  uint32_t count(size_t each) {
    const auto n = get<uint32_t>();
    if (ok && n > left / each) ok = false;
    return ok ? n : 0;
  }
  std::string text() {
    std::string out(count(1), '\0');
    if (!out.empty()) take(out.data(), out.size());
    return ok ? out : std::string();
  }
  template <class Number>
  void list(std::vector<Number>& out) {
    out.resize(count(sizeof(Number)));
    if (!out.empty()) take(out.data(), out.size() * sizeof(Number));
  }
};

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

// A regular file of at least `minimum` bytes opened for reading, and its size; -1 for anything
// else. Never waits on a FIFO or a device.
int openRegular(const std::string& path, size_t minimum, size_t& size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<size_t>(status.st_size) < minimum) {
    ::close(fd);
    return -1;
  }
  size = static_cast<size_t>(status.st_size);
  return fd;
}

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

std::string UserWordCache::keyOf(std::string_view text, const std::string& tables) {
  StreamHash hash;
  hash.add(text);
  return hash.key(tables);
}

std::optional<std::string> UserWordCache::keyOfFile(const std::string& path,
                                                    const std::string& tables) {
  size_t size = 0;
  const int fd = openRegular(path, 1, size);
  if (fd < 0) return std::nullopt;
  constexpr size_t kBlock = 1 << 20;
  std::string block(kBlock, '\0');
  StreamHash hash;
  bool whole = false;
  for (;;) {
    size_t filled = 0;
    while (filled < kBlock) {
      ssize_t n = ::read(fd, block.data() + filled, kBlock - filled);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        whole = n == 0;
        break;
      }
      filled += static_cast<size_t>(n);
    }
    hash.add(std::string_view(block).substr(0, filled));
    if (filled < kBlock) break;
  }
  ::close(fd);
  if (!whole || hash.size() == 0) return std::nullopt;
  return hash.key(tables);
}

std::optional<UserWordCache::Entry> UserWordCache::load(const std::string& path,
                                                        const std::string& key) {
  size_t size = 0;
  const int fd = openRegular(path, kMagic.size() + sizeof(uint64_t), size);
  if (fd < 0) return std::nullopt;
  FileReader in;
  in.fd = fd;
  in.left = size - sizeof(uint64_t);
  std::string magic(kMagic.size(), '\0');
  auto index = std::make_shared<UserWordIndex>();
  Entry entry;
  if (in.take(magic.data(), magic.size()) && magic == kMagic && in.text() == key) {
    index->texts_ = in.text();
    in.list(index->starts_);
    in.list(index->byCode_);
    in.list(index->byText_);
    entry.warnings.resize(in.count(sizeof(uint32_t)));
    for (std::string& warning : entry.warnings) warning = in.text();
  } else {
    in.ok = false;
  }
  uint64_t sum = 0;
  const bool whole = in.ok && in.left == 0 && in.take(&sum, sizeof sum, false);
  ::close(fd);
  if (!whole || sum != in.hash.value()) return std::nullopt;

  // The lookups rely on this much: words that begin and end within the texts, sorted lists,
  // and ranks of words that are there.
  const std::vector<uint32_t>& starts = index->starts_;
  if (starts.empty() || starts.front() != 0 || starts.back() != index->texts_.size() ||
      !std::is_sorted(starts.begin(), starts.end()))
    return std::nullopt;
  const auto words = static_cast<uint32_t>(index->size());
  const UserWordIndex& texts = *index;
  const std::vector<uint32_t>& byText = index->byText_;
  if (byText.size() != words || !std::is_sorted(index->byCode_.begin(), index->byCode_.end()) ||
      std::any_of(index->byCode_.begin(), index->byCode_.end(),
                  [&](uint64_t code) { return static_cast<uint32_t>(code) >= words; }) ||
      std::any_of(byText.begin(), byText.end(), [&](uint32_t rank) { return rank >= words; }))
    return std::nullopt;
  for (size_t i = 1; i < byText.size(); ++i) {
    if (!(texts.text(byText[i - 1]) < texts.text(byText[i]))) return std::nullopt;
  }
  entry.index = std::move(index);
  return entry;
}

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
  StreamHash sum;
  sum.add(out);
  put(out, sum.value());

  std::error_code error;
  fs::create_directories(fs::path(path).parent_path(), error);
  int savedErrno = 0;
  return guarded_file::replace(path, out, 0600, &savedErrno);
}

}  // namespace numberinput
