#include "frontends/desktop/file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/log.h"

namespace numberinput::desktop {
namespace {

constexpr uint32_t kFolderEvents = IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE |
                                   IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF |
                                   IN_ONLYDIR;
// The file itself (where a symlink points): written in place, or replaced in its own folder.
constexpr uint32_t kFileEvents = IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

FileWatch::FileWatch(std::vector<std::string> files) {
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) {
    NI_LOG("file watch: inotify unavailable: %s", std::strerror(errno));
    return;
  }
  for (std::string& file : files) {
    Target target;
    target.path = std::move(file);
    targets_.push_back(std::move(target));
  }
  for (Target& target : targets_) arm(target);
}

FileWatch::~FileWatch() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileWatch::arm(Target& target) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path file(target.path);
  // A folder on the way may be made while the watch is set: then the watch goes further down
  // at once, and the file may be there already.
  for (bool appeared = false;; appeared = true) {
    fs::path folder = file.parent_path();
    fs::path next = file.filename();
    while (!folder.empty() && !fs::is_directory(folder, error) && folder != folder.root_path()) {
      next = folder.filename();
      folder = folder.parent_path();
    }
    target.ownFolder = folder == file.parent_path();
    target.next = next.string();
    // Watches of one folder share their descriptor, so none is removed here: a stale one only
    // reports a change that is not there.
    target.folderWatch =
        folder.empty() ? -1 : inotify_add_watch(fd_, folder.c_str(), kFolderEvents);
    if (target.folderWatch < 0) {
      NI_LOG("file watch: %s not watched: %s", target.path.c_str(), std::strerror(errno));
      return appeared;
    }
    NI_LOG("file watch: %s through %s", target.path.c_str(), folder.c_str());
    if (!target.ownFolder && fs::exists(folder / next, error)) continue;
    target.fileWatch = -1;
    if (target.ownFolder && fs::exists(file, error)) {
      target.fileWatch = inotify_add_watch(fd_, target.path.c_str(), kFileEvents);
    }
    return appeared;
  }
}

std::vector<bool> FileWatch::takeChanges() {
  std::vector<bool> changed(targets_.size(), false);
  if (fd_ < 0) return changed;
  std::vector<bool> rearm(targets_.size(), false);
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got <= 0) break;
    for (char* at = buffer; at < buffer + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      at += sizeof(inotify_event) + event->len;
      if (event->mask & IN_Q_OVERFLOW) {
        changed.assign(targets_.size(), true);
        rearm.assign(targets_.size(), true);
        continue;
      }
      const std::string name = event->len ? std::string(event->name) : std::string();
      for (size_t i = 0; i < targets_.size(); ++i) {
        const Target& target = targets_[i];
        if (event->wd == target.fileWatch) {
          changed[i] = true;
          if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) rearm[i] = true;
        } else if (event->wd == target.folderWatch) {
          if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
            changed[i] = rearm[i] = true;
          } else if (name == target.next) {
            changed[i] = true;
            // A folder on the way appeared, or the file was replaced: watch anew.
            if (!target.ownFolder || (event->mask & (IN_CREATE | IN_MOVED_TO))) rearm[i] = true;
          }
        }
      }
    }
  }
  for (size_t i = 0; i < targets_.size(); ++i) {
    if (rearm[i] && arm(targets_[i])) changed[i] = true;
  }
  return changed;
}

}  // namespace numberinput::desktop
