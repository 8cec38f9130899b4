// Tables that change under a running engine: a package upgrade renames new files over them,
// and a file damaged in place shows as a failing statement. Either way the file is opened
// again; the user is told once about a file that stays unusable.
#include <sys/stat.h>

#include "store/database_manager.h"
#include "store/table_connection.h"

namespace numberinput {
namespace {

// By TableEdition's order.
constexpr TableEdition kEditionList[] = {TableEdition::kSimplified, TableEdition::kTaiwan,
                                         TableEdition::kHongKong};
const char* const kNames[] = {"QorUsb", "Qor_CHT", "Qor_HK"};
const char* const kTypes[] = {"db", "dat", "dat"};
// What a user loses while an edition's table cannot be used.
const char* const kLosses[] = {
    "the simplified script offers only the typed digits",
    "the traditional script offers only the typed digits",
    "the Hong Kong edition types Taiwan's forms",
};

size_t indexOf(TableEdition edition) {
  return static_cast<size_t>(edition);
}

// What the manager holds for an edition, one member for each.
template <typename T>
T& ofEdition(TableEdition edition, T& simplified, T& taiwan, T& hongKong) {
  switch (edition) {
    case TableEdition::kSimplified:
      return simplified;
    case TableEdition::kHongKong:
      return hongKong;
    case TableEdition::kTaiwan:
      break;
  }
  return taiwan;
}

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

std::string DatabaseManager::expectedPath(TableEdition edition) const {
  const size_t i = indexOf(edition);
  return (bundle_ ? bundle_->directory() : directory_) + "/" + kNames[i] + "." + kTypes[i];
}

std::unique_ptr<DatabaseManager::Connection>& DatabaseManager::slotFor(TableEdition edition) {
  return ofEdition(edition, chs_, cht_, chk_);
}

std::optional<std::string>& DatabaseManager::problemFor(TableEdition edition) {
  return ofEdition(edition, chsProblem_, chtProblem_, chkProblem_);
}

void DatabaseManager::noteResult(Connection* connection, int rc) {
  if (!connection || !isDamage(rc) || connection->damaged) return;
  connection->damaged = true;
  NI_LOG("code table %s: %s", connection->path.c_str(), sqlite3_errmsg(connection->db));
}

void DatabaseManager::reopenIfDamaged() {
  for (TableEdition edition : kEditionList) {
    Connection* connection = slotFor(edition).get();
    if (!connection || !connection->damaged) continue;
    const std::string why = sqlite3_errmsg(connection->db);
    const TableFileIdentity identity = TableFileIdentity::of(connection->path);
    TableFileIdentity& reopened = reopenedDamaged_[indexOf(edition)];
    if (identity == reopened) {
      // Opened again once already, and this same file fails again: unusable until it changes.
      reopen(edition, connection->path + " is damaged (" + why + ")");
      continue;
    }
    reopened = identity;
    NI_WARN("code table %s is damaged (%s); opening it again", connection->path.c_str(),
            why.c_str());
    reopen(edition, std::nullopt);
  }
}

bool DatabaseManager::reopenChangedTables() {
  if (!bundle_) return false;
  bool any = false;
  for (TableEdition edition : kEditionList) {
    Connection* connection = slotFor(edition).get();
    const TableFileIdentity now = TableFileIdentity::of(expectedPath(edition));
    if (now == seen_[indexOf(edition)] && !(connection && connection->damaged)) continue;
    NI_LOG("code table %s changed; opening it again", expectedPath(edition).c_str());
    reopen(edition, std::nullopt);
    any = true;
  }
  return any;
}

void DatabaseManager::reopen(TableEdition edition, const std::optional<std::string>& unusable) {
  const size_t i = indexOf(edition);
  std::unique_ptr<Connection>& slot = slotFor(edition);
  std::optional<std::string>& problem = problemFor(edition);
  std::optional<std::string>& told = told_[i];
  const TableFileIdentity now = TableFileIdentity::of(expectedPath(edition));
  seen_[i] = now;
  ++generation_;
  slot.reset();
  problem.reset();
  if (unusable) {
    problem = unusable;
  } else if (bundle_ && (edition != TableEdition::kHongKong || now.present)) {
    // The Hong Kong table is optional: without it that edition reads the Taiwan table.
    problem = open(*bundle_, kNames[i], kTypes[i], slot);
  }
  if (!problem) {
    if (told) NI_LOG("code table %s can be used again", expectedPath(edition).c_str());
    told.reset();
    return;
  }
  slot.reset();
  if (told == problem) return;
  told = problem;
  NI_WARN("code table %s: %s until the file is replaced", problem->c_str(), kLosses[i]);
}

}  // namespace numberinput
