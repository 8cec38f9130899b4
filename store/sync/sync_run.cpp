/*
 * Runs one sync. It gets the installation's id, takes the lock on the id's file, reads the
 * snapshots in the shared folder, reconciles them with the word list, and then writes the known
 * states and this installation's own snapshots. The id has to come first, since the lock needs its
 * file and the folder's own files are told by it. An unreachable folder cuts the run down to its
 * local half: the list's own changes are still stamped and kept.
 */
#include "store/sync/sync_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

#include "platform/guarded_file.h"
#include "platform/log.h"
#include "platform/user_dirs.h"
#include "store/sync/sync_files.h"
#include "store/sync/sync_learned_file.h"
#include "store/sync/sync_merge.h"
#include "store/user_words/user_words.h"

namespace fs = std::filesystem;

namespace numberinput::sync {
namespace {

constexpr char kIdFile[] = "sync-id";
constexpr char kKnownWordsFile[] = "sync-words";
constexpr unsigned kPrivate = 0600;

std::string reason(int error) {
  return std::strerror(error);
}

// Holds the lock that lets one host of this machine sync at a time; another host's sync ends
// soon, so it is waited for a little, and a sync that cannot have it is tried again later.
class InstallationLock {
 public:
  // Tries without blocking up to 100 times, 50 ms apart, so a busy lock is given up after about 5
  // seconds. A file that cannot be opened leaves fd_ negative, the loop is not entered and held()
  // stays false.
  explicit InstallationLock(const std::string& file)
      : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
    for (int tries = 0; fd_ >= 0 && tries < 100; ++tries) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        held_ = true;
        return;
      }
      if (errno != EWOULDBLOCK && errno != EINTR) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~InstallationLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  InstallationLock(const InstallationLock&) = delete;
  InstallationLock& operator=(const InstallationLock&) = delete;
  bool held() const { return held_; }

 private:
  int fd_;
  bool held_ = false;
};

// Gives 16 lowercase hex digits from 8 bytes, the high half of a byte first: 0x3f becomes "3f". A
// short read counts as no random source.
std::string randomId() {
  unsigned char bytes[8] = {};
  int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  bool read = fd >= 0 && ::read(fd, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes);
  if (fd >= 0) ::close(fd);
  if (!read) {
    // No random source: the time and the process still tell installations apart.
    uint64_t mix =
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (static_cast<uint64_t>(::getpid()) << 32);
    std::memcpy(bytes, &mix, sizeof bytes);
  }
  static const char kHex[] = "0123456789abcdef";
  std::string id;
  for (unsigned char byte : bytes) {
    id += kHex[byte >> 4];
    id += kHex[byte & 15];
  }
  return id;
}

std::string firstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// Writes a file only when its text changes, so that a sync engine sees no change for nothing.
bool writeIfChanged(const std::string& file, const std::string& text, std::string* why,
                    bool* wrote = nullptr) {
  // A missing or unreadable file counts as changed. *wrote is set on a write and never cleared, so
  // one flag can gather the result of several calls.
  guarded_file::ReadResult now = guarded_file::read(file);
  if (now.kind == guarded_file::ReadResult::Kind::kRead && now.text == text) return true;
  int error = 0;
  if (!guarded_file::replace(file, text, kPrivate, &error)) {
    *why = "cannot write " + file + " (" + reason(error) + ")";
    return false;
  }
  if (wrote) *wrote = true;
  return true;
}

struct FolderContents {
  std::vector<WordsSnapshot> words;
  std::map<std::string, LearnedCounts> learned;  // by installation, the largest of its files
};

// A bad snapshot costs only itself: it becomes a problem line and the loop goes on. The caller
// must hold the installation lock, because leftovers of self are deleted here.
void readFolder(const std::string& folder, const std::string& self, FolderContents& contents,
                std::vector<std::string>& problems) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    problems.push_back("cannot read the sync folder " + folder + " (" + reason(errno) + ")");
    return;
  }
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  // Sorted so that the order of snapshots and problems does not depend on readdir.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    // This installation's own half-written file, left by a host that died while writing (the
    // lock held now means that no other host of ours is writing one).
    if (name.rfind(self + ".", 0) == 0 && name.find(".tmp-") != std::string::npos) {
      ::unlink((folder + "/" + name).c_str());
      continue;
    }
    FileRole role = classify(name);
    if (role.kind == FileRole::Kind::kOther) continue;
    // This installation's counts are its learned file's; a copy of its own file says no more.
    if (role.kind == FileRole::Kind::kLearned && role.installation == self) continue;
    const std::string path = folder + "/" + name;
    guarded_file::ReadResult read = guarded_file::read(path);
    if (read.kind != guarded_file::ReadResult::Kind::kRead) continue;
    std::string why;
    if (role.kind == FileRole::Kind::kWords) {
      WordsSnapshot snapshot;
      if (parseWords(read.text, snapshot, &why) && snapshot.installation == role.installation)
        contents.words.push_back(std::move(snapshot));
      else
        problems.push_back("the snapshot " + path +
                           " is skipped: " + (why.empty() ? "it names another installation" : why));
      continue;
    }
    LearnedSnapshot snapshot;
    if (!parseLearned(read.text, snapshot, &why) || snapshot.installation != role.installation) {
      problems.push_back("the snapshot " + path +
                         " is skipped: " + (why.empty() ? "it names another installation" : why));
      continue;
    }
    // Several files of one installation are taken as copies of the same counts, not parts of them,
    // so the larger count of each key is kept: 5 in one and 7 in another give 7, not 12.
    LearnedCounts& counts = contents.learned[role.installation];
    for (const auto& [key, count] : snapshot.counts) {
      LearnedCount& held = counts[key];
      if (count.count > held.count) held.count = count.count;
      held.last = std::max(held.last, count.last);
    }
  }
}

uint64_t clockMilliseconds() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
}

}  // namespace

SyncPaths defaultPaths(const std::string& folder) {
  SyncPaths paths;
  paths.folder = folder;
  paths.dataFolder = (fs::path(userBaseDir("XDG_DATA_HOME", ".local/share")) / "numberinput");
  paths.wordsFile = UserWords::defaultPath();
  paths.learnedFile = paths.dataFolder + "/learned.db";
  return paths;
}

std::string snapshotFolder(const std::string& folder) {
  return folder + "/numberinput";
}

// Reads, creates if needed, then reads again: the id returned is the one the file holds in the
// end, not the one made here. If host A links first, host B's link fails with EEXIST and both read
// A's id.
std::string installationId(const std::string& dataFolder, std::string* why) {
  const std::string file = dataFolder + "/" + kIdFile;
  guarded_file::ReadResult read = guarded_file::read(file);
  if (read.kind == guarded_file::ReadResult::Kind::kRead && isInstallationId(firstLine(read.text)))
    return firstLine(read.text);
  std::error_code error;
  fs::create_directories(dataFolder, error);
  // Made whole beside it and linked in: two hosts starting at once agree on one id.
  const std::string temporary = file + ".new-" + std::to_string(::getpid());
  int savedErrno = 0;
  if (!guarded_file::replace(temporary, randomId() + "\n", kPrivate, &savedErrno)) {
    if (why) *why = "cannot write " + file + " (" + reason(savedErrno) + ")";
    return "";
  }
  if (read.kind == guarded_file::ReadResult::Kind::kRead) {
    // Not an id (cut short by a crash before the link): replaced.
    NI_WARN("sync: %s holds no installation id; a new one is made", file.c_str());
    // rename replaces the existing file, where link would fail with EEXIST and leave the unusable
    // text in place.
    std::rename(temporary.c_str(), file.c_str());
  } else if (::link(temporary.c_str(), file.c_str()) != 0 && errno != EEXIST) {
    savedErrno = errno;
    ::unlink(temporary.c_str());
    if (why) *why = "cannot write " + file + " (" + reason(savedErrno) + ")";
    return "";
  }
  ::unlink(temporary.c_str());
  read = guarded_file::read(file);
  if (read.kind == guarded_file::ReadResult::Kind::kRead && isInstallationId(firstLine(read.text)))
    return firstLine(read.text);
  if (why) *why = file + " holds no installation id";
  return "";
}

SyncOutcome syncOnce(const SyncPaths& paths, bool publishLearned, uint64_t now) {
  SyncOutcome outcome;
  std::vector<std::string>& problems = outcome.problems;
  if (!now) now = clockMilliseconds();
  std::string why;
  const std::string self = installationId(paths.dataFolder, &why);
  if (self.empty()) {
    problems.push_back(why);
    return outcome;
  }
  // Held until return, so that reading the known states, editing the list and writing the files
  // form one turn among the hosts.
  InstallationLock lock(paths.dataFolder + "/" + kIdFile);
  if (!lock.held()) {
    problems.push_back("another host of this user is syncing; tried again later");
    return outcome;
  }
  // Without the folder the list's own changes are still noted now, with the stamps of now.
  bool reachable = true;
  struct stat status {};
  const std::string folder = snapshotFolder(paths.folder);
  // Only the subfolder is ever made. A missing sync folder, such as a drive that is not mounted,
  // is reported and not created.
  if (::stat(paths.folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    problems.push_back("the sync folder " + paths.folder + " is missing");
    reachable = false;
  } else if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    problems.push_back("cannot make " + folder + " (" + reason(errno) + ")");
    reachable = false;
  } else if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    // mkdir gives EEXIST for a plain file of that name too, hence the check for a directory.
    problems.push_back("cannot make " + folder + " (something else stands there)");
    reachable = false;
  }
  FolderContents contents;
  if (reachable) readFolder(folder, self, contents, problems);

  // The words: the list's own changes since the last sync, then every snapshot.
  const std::string knownFile = paths.dataFolder + "/" + kKnownWordsFile;
  WordsSnapshot known;
  known.installation = self;
  guarded_file::ReadResult knownRead = guarded_file::read(knownFile);
  // A known file that cannot be read, for whatever reason, counts as a first time: the list's
  // words then become the oldest adds, and a removal made elsewhere wins over them.
  bool firstTime = knownRead.kind != guarded_file::ReadResult::Kind::kRead;
  if (!firstTime && (!parseWords(knownRead.text, known, &why) || known.installation != self)) {
    NI_WARN("sync: %s is damaged (%s); the word list is taken as it stands", knownFile.c_str(),
            why.c_str());
    known.words.clear();
    known.installation = self;
    firstTime = true;
  }
  // The stamps of every snapshot count before a local change is stamped. With known states up to
  // 1000, a snapshot up to 5000 and now at 3000, the new change gets a stamp above 5000 and so
  // wins over what was seen.
  uint64_t latest = latestStamp(known.words);
  for (const WordsSnapshot& snapshot : contents.words)
    latest = std::max(latest, latestStamp(snapshot.words));
  // Filled inside the edit and moved to known only if the edit succeeds, so a failed one leaves
  // the known states as they were.
  WordStates merged;
  std::string message;
  bool edited = UserWords::edit(
      paths.wordsFile,
      [&](UserWordsDocument& list) {
        // Own changes are noted before others' states come in. The other way round, a word just
        // merged from a snapshot and not yet in the list would look like one the user removed, and
        // that removal would spread.
        merged = known.words;
        noteListChanges(merged, firstTime, list, self, latest, now);
        for (const WordsSnapshot& snapshot : contents.words)
          outcome.wordsTaken += mergeStates(merged, snapshot.words);
        outcome.wordsChanged = applyStates(merged, list);
        return outcome.wordsChanged;
      },
      &message);
  if (!edited) {
    // What the list does not hold must not pass for a removal at the next sync.
    outcome.wordsChanged = false;
    problems.push_back("the word list is not synced: " + message);
  } else {
    known.words = std::move(merged);
    // One text serves both files: the snapshot carries others' states too, so a word can travel
    // through this installation to one that never saw its source.
    const std::string text = formatWords(known);
    if (!writeIfChanged(knownFile, text, &why)) problems.push_back(why);
    if (reachable &&
        !writeIfChanged(folder + "/" + wordsFileName(self), text, &why, &outcome.wroteSnapshot))
      problems.push_back(why);
  }
  if (!reachable) return outcome;

  // The learned counts: every other installation's merged in, this one's own published.
  if (!contents.learned.empty() || publishLearned) {
    // A learned file that cannot be opened is just logged. A failed merge is a problem for the
    // user, but does not hold back the publishing below.
    SyncLearnedFile learned;
    if (learned.open(paths.learnedFile, &why)) {
      if (!learned.merge(contents.learned, &outcome.learnedGrown, &why))
        problems.push_back("cannot merge into " + paths.learnedFile + " (" + why + ")");
      LearnedSnapshot own;
      own.installation = self;
      if (publishLearned && learned.own(own.counts, &why)) {
        if (!writeIfChanged(folder + "/" + learnedFileName(self), formatLearned(own), &why,
                            &outcome.wroteSnapshot))
          problems.push_back(why);
      }
    } else {
      NI_LOG("sync: learned counts not merged: %s", why.c_str());
    }
  }
  NI_LOG("sync: %zu word states taken, list %s, %zu learned entries grew", outcome.wordsTaken,
         outcome.wordsChanged ? "written" : "unchanged", outcome.learnedGrown);
  return outcome;
}

}  // namespace numberinput::sync
