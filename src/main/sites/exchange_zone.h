#pragma once
// The exchange's own location zone: the code of the province the exchange
// stands in, which classification and rating use, and on request the zone
// of every row of the trunk directory.
#include <optional>
#include <string>
#include <string_view>

#include "main/trunks/zone_codes.h"
#include "shared/settings_file.h"

namespace SQLite {
class Database;
}

namespace ovira {

// Gives every row of DataTrunk (root, groups and trunks) the zone, in one
// statement. False, logged, when the table could not be written; then no
// row has changed.
bool Set_All_Trunk_Zones(SQLite::Database& db, std::string_view zone);

struct ZoneSave {
  bool refused = false;      // no zone was taken (empty or not a zone)
  bool trunks_failed = false;  // the zone was saved; the trunk rows were not written
};
// The zone window's Save: the zone becomes the current zone and is written
// with the other [Systems] keys; with all_trunks every trunk row takes it
// too (no database: the rows are not written and trunks_failed says so).
ZoneSave Save_Exchange_Zone(SystemKeysInMemory& keys, std::string_view typed, bool all_trunks, SQLite::Database* db);

}  // namespace ovira
