#include "store/learning/choice_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/log.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace numberinput {
namespace {

constexpr char kMagic[8] = {'N', 'I', 'c', 'h', 'o', 'i', 'c', '1'};
constexpr size_t kFoldedAt = 8;
constexpr size_t kGenerationAt = 12;
// size (u32), checksum (u32), last (i64), key bytes (u16), text bytes (u16), key, text.
constexpr size_t kRecordHeader = 20;
// Set in the key bytes of a forget record (a key is never this long).
constexpr uint16_t kForgetFlag = 0x8000;

uint32_t checksum(const unsigned char* bytes, size_t size) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}

uint32_t loadU32(const unsigned char* at) {
  uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The size is what makes a record whole: stored last, with release order.
void publishU32(unsigned char* at, uint32_t value) {
  __atomic_store_n(reinterpret_cast<uint32_t*>(at), value, __ATOMIC_RELEASE);
}

std::string prefixOf(const std::string& learnedFile) {
  return fs::path(learnedFile).filename().string() + ".choices.";
}

bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool readAll(int fd, std::string& bytes) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || info.st_size < 0 ||
      static_cast<size_t>(info.st_size) > ChoiceJournal::kCapacity) {
    return false;
  }
  bytes.resize(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

ChoiceJournal::~ChoiceJournal() {
  // Left in place: what it holds is folded in by the next store to open.
  if (base_) munmap(base_, capacity_);
  if (fd_ >= 0) ::close(fd_);
}

bool ChoiceJournal::create(const std::string& learnedFile) {
  static std::atomic<unsigned> serial{0};
  fs::path folder = fs::path(learnedFile).parent_path();
  for (int attempt = 0; attempt < 4; ++attempt) {
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::string name = prefixOf(learnedFile) + std::to_string(getpid()) + "." +
                       std::to_string(serial++) + "." + std::to_string(stamp);
    std::string final = (folder / name).string();
    // Made under another name and locked first, so that no other store takes it for a journal
    // left behind before it is one.
    std::string making = final + ".new";
    int fd = ::open(making.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      NI_LOG("choice journal %s cannot be made: %s", making.c_str(), std::strerror(errno));
      return false;
    }
    auto fail = [&](const char* what, int error) {
      NI_LOG("choice journal %s: %s: %s", making.c_str(), what, std::strerror(error));
      ::unlink(making.c_str());
      ::close(fd);
    };
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      // Another store took it for a half-made journal and is removing it: try another name.
      ::close(fd);
      continue;
    }
    fchmod(fd, 0600);
    // Reserved now: a write into the mapping must never meet a full disk. On a nearly full
    // one a smaller journal still keeps the choices of a host that ends before there is room.
    size_t capacity = kCapacity;
    int error = posix_fallocate(fd, 0, static_cast<off_t>(capacity));
    while (error == ENOSPC && capacity > kSmallestCapacity) {
      capacity /= 4;
      error = posix_fallocate(fd, 0, static_cast<off_t>(capacity));
    }
    if (error != 0) {
      fail("no room reserved", error);
      return false;
    }
    if (capacity != kCapacity)
      NI_LOG("choice journal %s: %zu bytes only", making.c_str(), capacity);
    void* mapped =
        mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (mapped == MAP_FAILED) {
      fail("not mapped", errno);
      return false;
    }
    auto* base = static_cast<unsigned char*>(mapped);
    std::memcpy(base, kMagic, sizeof kMagic);
    publishU32(base + kFoldedAt, kHeaderSize);
    int renamed = renameat2(AT_FDCWD, making.c_str(), AT_FDCWD, final.c_str(), RENAME_NOREPLACE);
    if (renamed != 0 && (errno == EINVAL || errno == ENOSYS) && !fs::exists(final)) {
      renamed = ::rename(making.c_str(), final.c_str());  // a file system without the flag
    }
    if (renamed != 0) {
      int error = errno;
      munmap(mapped, capacity);
      if (error == ENOENT || error == EEXIST) {
        ::unlink(making.c_str());
        ::close(fd);
        continue;
      }
      fail("not named", error);
      return false;
    }
    path_ = final;
    fd_ = fd;
    base_ = base;
    capacity_ = capacity;
    end_ = kHeaderSize;
    return true;
  }
  NI_LOG("choice journal beside %s cannot be made: no free name", learnedFile.c_str());
  return false;
}

bool ChoiceJournal::append(const std::string& key, const std::string& text, int64_t last,
                           bool forget) {
  if (!base_ || key.size() >= kForgetFlag || text.size() > UINT16_MAX) return false;
  size_t size = (kRecordHeader + key.size() + text.size() + 7) & ~size_t{7};
  if (end_ + size > capacity_) return false;
  unsigned char* record = base_ + end_;
  uint16_t keyBytes = static_cast<uint16_t>(key.size() | (forget ? kForgetFlag : 0));
  uint16_t textBytes = static_cast<uint16_t>(text.size());
  std::memcpy(record + 8, &last, sizeof last);
  std::memcpy(record + 16, &keyBytes, sizeof keyBytes);
  std::memcpy(record + 18, &textBytes, sizeof textBytes);
  std::memcpy(record + kRecordHeader, key.data(), key.size());
  std::memcpy(record + kRecordHeader + key.size(), text.data(), text.size());
  uint32_t check = checksum(record + 8, kRecordHeader - 8 + key.size() + text.size());
  std::memcpy(record + 4, &check, sizeof check);
  publishU32(record, static_cast<uint32_t>(size));
  end_ += size;
  return true;
}

std::string ChoiceJournal::name() const {
  return fs::path(path_).filename().string();
}

uint32_t ChoiceJournal::generation() const {
  return base_ ? loadU32(base_ + kGenerationAt) : 0;
}

size_t ChoiceJournal::folded() const {
  return base_ ? loadU32(base_ + kFoldedAt) : 0;
}

void ChoiceJournal::setFolded(size_t offset) {
  if (!base_ || offset < kHeaderSize || offset > end_ || offset < folded()) return;
  publishU32(base_ + kFoldedAt, static_cast<uint32_t>(offset));
  if (offset != end_ || end_ <= capacity_ / 4) return;
  // Everything is in the learned file. The mark stays at the end while the records are wiped,
  // so that a crash in between finds nothing to fold twice; the new generation makes the
  // learned file's mark of the old one count for nothing.
  std::memset(base_ + kHeaderSize, 0, end_ - kHeaderSize);
  publishU32(base_ + kFoldedAt, kHeaderSize);
  publishU32(base_ + kGenerationAt, generation() + 1);
  end_ = kHeaderSize;
}

void ChoiceJournal::remove() {
  if (!base_) return;
  munmap(base_, capacity_);
  base_ = nullptr;
  // Unlinked while still locked: no other store can take it up in between.
  ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
}

uint32_t ChoiceJournal::generationOf(const std::string& bytes) {
  if (bytes.size() < kHeaderSize) return 0;
  return loadU32(reinterpret_cast<const unsigned char*>(bytes.data()) + kGenerationAt);
}

bool ChoiceJournal::read(const std::string& bytes, std::vector<Choice>& choices, size_t* endOffset,
                         size_t from) {
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    return false;
  }
  const auto* base = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t at = loadU32(base + kFoldedAt);
  if (at < kHeaderSize || at > bytes.size() || at % 8 != 0) return false;
  // The learned file may know of a fold whose mark here was never written (a crash between).
  if (from > at && from <= bytes.size() && from % 8 == 0) at = from;
  while (at + kRecordHeader <= bytes.size()) {
    uint32_t size = loadU32(base + at);
    if (size == 0) break;
    uint16_t keyBytes = 0;
    uint16_t textBytes = 0;
    std::memcpy(&keyBytes, base + at + 16, sizeof keyBytes);
    std::memcpy(&textBytes, base + at + 18, sizeof textBytes);
    const bool forget = (keyBytes & kForgetFlag) != 0;
    keyBytes &= static_cast<uint16_t>(~kForgetFlag);
    size_t used = kRecordHeader + keyBytes + textBytes;
    if (size % 8 != 0 || size < used || at + size > bytes.size() ||
        loadU32(base + at + 4) != checksum(base + at + 8, used - 8)) {
      NI_LOG("choice journal: a damaged record at %zu ends it", at);
      break;
    }
    Choice choice;
    std::memcpy(&choice.last, base + at + 8, sizeof choice.last);
    choice.forget = forget;
    choice.key.assign(bytes, at + kRecordHeader, keyBytes);
    choice.text.assign(bytes, at + kRecordHeader + keyBytes, textBytes);
    if (!choice.key.empty() && !choice.text.empty() && text::isValidUtf8(choice.key) &&
        text::isValidUtf8(choice.text)) {
      choices.push_back(std::move(choice));
    }
    at += size;
  }
  if (endOffset) *endOffset = at;
  return true;
}

void ChoiceJournal::foldOrphans(const std::string& learnedFile, const FoldedInFile& foldedInFile,
                                const std::function<bool(const Orphan&)>& fold,
                                const std::function<void(const std::string& name)>& forget) {
  fs::path folder = fs::path(learnedFile).parent_path();
  std::string prefix = prefixOf(learnedFile);
  std::error_code error;
  std::vector<fs::path> candidates;
  for (const auto& entry : fs::directory_iterator(folder.empty() ? "." : folder, error)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) candidates.push_back(entry.path());
  }
  for (const fs::path& file : candidates) {
    int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    struct stat info {};
    // Held: its process lives. Unlinked: another store folded it in just now.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &info) != 0 || info.st_nlink == 0 ||
        !S_ISREG(info.st_mode)) {
      ::close(fd);
      continue;
    }
    if (endsWith(file.string(), ".new")) {  // never finished: holds nothing
      ::unlink(file.c_str());
      ::close(fd);
      continue;
    }
    std::string bytes;
    Orphan orphan;
    orphan.name = file.filename().string();
    bool readable = readAll(fd, bytes);
    if (readable) orphan.generation = generationOf(bytes);
    if (!readable ||
        !read(bytes, orphan.choices, &orphan.end, foldedInFile(orphan.name, orphan.generation))) {
      auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
      std::string aside = learnedFile + ".corrupt-" + std::to_string(stamp) + "-" +
                          file.filename().string().substr(prefix.size());
      fs::rename(file, aside, error);
      NI_WARN("choice journal %s is damaged; moved to %s", file.c_str(), aside.c_str());
      ::close(fd);
      continue;
    }
    if (!orphan.choices.empty()) {
      if (!fold(orphan)) {
        NI_LOG("choice journal %s: kept for later, the learned file did not take it", file.c_str());
        ::close(fd);
        continue;
      }
      NI_LOG("choice journal %s: %zu choices left by an ended host folded in", file.c_str(),
             orphan.choices.size());
      // Marked here too, for a learned file that is set aside before the journal goes.
      uint32_t mark = static_cast<uint32_t>(orphan.end);
      if (pwrite(fd, &mark, sizeof mark, kFoldedAt) != static_cast<ssize_t>(sizeof mark)) {
        NI_LOG("choice journal %s: mark not written: %s", file.c_str(), std::strerror(errno));
      }
    }
    ::unlink(file.c_str());
    ::close(fd);
    forget(orphan.name);
  }
}

}  // namespace numberinput
