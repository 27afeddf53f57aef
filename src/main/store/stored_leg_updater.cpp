/*
 * Gives a stored call row its Next value by opening the leg's month file for a single UPDATE, and
 * reports each outcome, exceptions included, as a StoredLegUpdate.
 */
#include "main/store/stored_leg_updater.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "main/store/call_store.h"
#include "main/store/database.h"
#include "platform/diag_log.h"

namespace ovira {

StoredLegUpdate MonthFileLegUpdater::Set_Next(const StoredLeg& leg) {
  const auto file = rebuild != nullptr ? rebuild->Path_Of(leg.report_file) : Record_File(leg.report_file);
  std::error_code ec;
  // With ec set, a path that cannot be examined counts as No_File instead of throwing.
  if (leg.report_file.empty() || !std::filesystem::is_regular_file(file, ec)) return StoredLegUpdate::No_File;
  try {
    auto db = Open_Database(file, DbAccess::ReadWrite);
    // The inner SELECT settles on one rowid. When nothing matches it yields NULL, which equals no
    // rowid, so zero rows change and the result is No_Row.
    SQLite::Statement update(*db,
                             "UPDATE Data SET Next=? WHERE rowid=(SELECT rowid FROM Data WHERE DialNumber=? AND "
                             "Extension=? AND Trunk=? AND Date=? AND LongTime=? AND (Next IS NULL OR Next='') "
                             "ORDER BY rowid DESC LIMIT 1)");
    update.bind(1, leg.Next);
    update.bind(2, leg.DialNumber);
    update.bind(3, leg.Extension);
    update.bind(4, leg.Trunk);
    update.bind(5, static_cast<int64_t>(leg.Date));
    update.bind(6, static_cast<int64_t>(leg.LongTime));
    return update.exec() > 0 ? StoredLegUpdate::Updated : StoredLegUpdate::No_Row;
  } catch (const std::exception& e) {
    Diag_Log(DiagEvent::Parser, "transfer leg update in " + leg.report_file + " failed: " + e.what());
    return StoredLegUpdate::Failed;
  }
}

}  // namespace ovira
