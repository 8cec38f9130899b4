// The third edition's table: opened beside the other two, chosen by edition.
#include "platform/log.h"
#include "store/database_manager.h"

namespace numberinput {

DatabaseManager::Connection* DatabaseManager::connectionFor(TableEdition edition) const {
  switch (edition) {
    case TableEdition::kSimplified:
      return chs_.get();
    case TableEdition::kHongKong:
      // Without its own table the Hong Kong edition types Taiwan's forms rather than digits.
      if (chk_) return chk_.get();
      return cht_.get();
    case TableEdition::kTaiwan:
      break;
  }
  return cht_.get();
}

void DatabaseManager::openHongKong(const Bundle& bundle) {
  // Optional: older resource folders and test fixtures hold only the two first tables.
  if (!bundle.pathForResource("Qor_HK", "dat")) {
    NI_LOG("code table Qor_HK.dat not found: the Hong Kong edition uses Qor_CHT.dat");
    return;
  }
  chkProblem_ = open(bundle, "Qor_HK", "dat", chk_);
}

std::string DatabaseManager::hongKongWarning() const {
  return "code table " + *chkProblem_ + ": the Hong Kong edition types Taiwan's forms";
}

std::vector<std::string> DatabaseManager::excuteQueryCHK(const std::string& sql) {
  return run(connectionFor(TableEdition::kHongKong), sql, {});
}

std::vector<std::string> DatabaseManager::excuteQueryCHK(const std::string& sql,
                                                         const std::vector<SqlValue>& params) {
  return run(connectionFor(TableEdition::kHongKong), sql, params);
}

}  // namespace numberinput
