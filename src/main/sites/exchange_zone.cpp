/*
 * Takes a typed zone as the exchange's current zone and, on request, gives it to the trunk table
 * too; the settings are written before the database, so a database failure leaves the new zone in
 * force.
 */
#include "main/sites/exchange_zone.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "platform/diag_log.h"

namespace ovira {

bool Set_All_Trunk_Zones(SQLite::Database& db, std::string_view zone) {
  try {
    SQLite::Statement update(db, "UPDATE DataTrunk SET ZoneCode = ?");
    update.bind(1, std::string(zone));
    update.exec();
    return true;
  } catch (const std::exception& e) {
    Diag_Log(DiagEvent::Directory, std::string("trunk zones not written: ") + e.what());
    return false;
  }
}

ZoneSave Save_Exchange_Zone(SystemKeysInMemory& keys, std::string_view typed, bool all_trunks, SQLite::Database* db) {
  ZoneSave result;
  const auto zone = Zone_Storable(typed);
  if (!zone) {
    result.refused = true;
    return result;
  }
  keys.str_Current_Zone = *zone;
  Save_System_Settings(keys);
  // A null database sets trunks_failed with no update tried.
  if (all_trunks) result.trunks_failed = !db || !Set_All_Trunk_Zones(*db, *zone);
  return result;
}

}  // namespace ovira
