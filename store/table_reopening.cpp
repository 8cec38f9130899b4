// Tables that change under a running engine: a package upgrade renames new files over them,
// and a file damaged in place shows as a failing statement. Either way the file is opened
// again; the user is told once about a file that stays unusable.
#include <sys/stat.h>

#include "store/database_manager.h"
#include "store/table_connection.h"

namespace numberinput {
namespace {

const char* const kNames[2] = {"QorUsb", "Qor_CHT"};
const char* const kTypes[2] = {"db", "dat"};
const char* const kScripts[2] = {"simplified", "traditional"};

// The results that say the file itself is at fault, not the statement.
bool isDamage(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_IOERR:
    case SQLITE_FORMAT:
    case SQLITE_CANTOPEN:
      return true;
    default:
      return false;
  }
}

}  // namespace

TableFileIdentity TableFileIdentity::of(const std::string& path) {
  TableFileIdentity identity;
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return identity;
  identity.present = true;
  identity.device = status.st_dev;
  identity.inode = status.st_ino;
  identity.size = status.st_size;
  identity.modifiedNs =
      static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
  return identity;
}

bool TableFileIdentity::operator==(const TableFileIdentity& other) const {
  return present == other.present && device == other.device && inode == other.inode &&
         size == other.size && modifiedNs == other.modifiedNs;
}

std::string DatabaseManager::expectedPath(bool simplified) const {
  const int edition = simplified ? 0 : 1;
  return (bundle_ ? bundle_->directory() : directory_) + "/" + kNames[edition] + "." +
         kTypes[edition];
}

void DatabaseManager::noteResult(Connection* connection, int rc) {
  if (!connection || !isDamage(rc) || connection->damaged) return;
  connection->damaged = true;
  NI_LOG("code table %s: %s", connection->path.c_str(), sqlite3_errmsg(connection->db));
}

void DatabaseManager::reopenIfDamaged() {
  for (bool simplified : {true, false}) {
    Connection* connection = simplified ? chs_.get() : cht_.get();
    if (!connection || !connection->damaged) continue;
    const std::string why = sqlite3_errmsg(connection->db);
    const TableFileIdentity identity = TableFileIdentity::of(connection->path);
    TableFileIdentity& reopened = simplified ? chsReopenedDamaged_ : chtReopenedDamaged_;
    if (identity == reopened) {
      // Opened again once already, and this same file fails again: unusable until it changes.
      reopen(simplified, connection->path + " is damaged (" + why + ")");
      continue;
    }
    reopened = identity;
    NI_WARN("code table %s is damaged (%s); opening it again", connection->path.c_str(),
            why.c_str());
    reopen(simplified, std::nullopt);
  }
}

bool DatabaseManager::reopenChangedTables() {
  if (!bundle_) return false;
  bool any = false;
  for (bool simplified : {true, false}) {
    Connection* connection = simplified ? chs_.get() : cht_.get();
    const TableFileIdentity now = TableFileIdentity::of(expectedPath(simplified));
    TableFileIdentity& seen = simplified ? chsSeen_ : chtSeen_;
    if (now == seen && !(connection && connection->damaged)) continue;
    NI_LOG("code table %s changed; opening it again", expectedPath(simplified).c_str());
    reopen(simplified, std::nullopt);
    any = true;
  }
  return any;
}

void DatabaseManager::reopen(bool simplified, const std::optional<std::string>& unusable) {
  const int edition = simplified ? 0 : 1;
  std::unique_ptr<Connection>& slot = simplified ? chs_ : cht_;
  std::optional<std::string>& problem = simplified ? chsProblem_ : chtProblem_;
  std::optional<std::string>& told = simplified ? chsTold_ : chtTold_;
  (simplified ? chsSeen_ : chtSeen_) = TableFileIdentity::of(expectedPath(simplified));
  ++generation_;
  slot.reset();
  if (unusable)
    problem = unusable;
  else if (bundle_)
    problem = open(*bundle_, kNames[edition], kTypes[edition], slot);
  if (!problem) {
    if (told) NI_LOG("code table %s can be used again", expectedPath(simplified).c_str());
    told.reset();
    return;
  }
  slot.reset();
  if (told == problem) return;
  told = problem;
  NI_WARN(
      "code table %s: the %s script offers only the typed digits until the file is "
      "replaced",
      problem->c_str(), kScripts[edition]);
}

}  // namespace numberinput
