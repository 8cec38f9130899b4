// The sync's side of the learned file: a connection of its own (the hosts' store sees what it
// commits as another host's change and reads it afresh). Beside the learned entries the file
// then holds, per other installation and entry, the count merged in from it, written in the
// same transaction as the counts it added: a crash at any moment counts each growth once, and
// a file set aside as corrupt starts again with nothing merged, so everything comes back.
#pragma once

#include <map>
#include <string>

#include "store/sync/sync_files.h"

struct sqlite3;

namespace numberinput::sync {

class SyncLearnedFile {
 public:
  // How long a write waits for a host's write to end.
  static constexpr int kBusyMilliseconds = 2000;

  SyncLearnedFile() = default;
  ~SyncLearnedFile();
  SyncLearnedFile(const SyncLearnedFile&) = delete;
  SyncLearnedFile& operator=(const SyncLearnedFile&) = delete;

  // Opens an existing learned file (none is made: with learning never on there is nothing to
  // merge into yet). False and *why when there is none or it cannot be used.
  bool open(const std::string& path, std::string* why);
  // Adds to the file the growth of each installation's counts over what was merged from it
  // before, in one transaction; *added: how many entries grew. False and *why when not written.
  bool merge(const std::map<std::string, LearnedCounts>& byInstallation, size_t* added,
             std::string* why);
  // This installation's own counts (see ownCounts()).
  bool own(LearnedCounts& counts, std::string* why);

 private:
  bool run(const char* sql, std::string* why);
  std::string error() const;

  sqlite3* db_ = nullptr;
};

}  // namespace numberinput::sync
