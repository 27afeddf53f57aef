#pragma once
// Deleting directory rows. A trunk row never goes alone: the port's add
// codes (AddDial.ini, NECTRK.ini) and its TrunkSetting.ini section go with
// it, so that a trunk later added under the same number starts clean. Every
// trunk deletion of the program goes through Delete_Trunk_Rows.
#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/port_code_maps.h"

namespace ovira {

// What a deletion filter sees of a row: its fields as stored, trimmed.
struct DirectoryRowKey {
  std::string type;
  std::string inner;
  std::string number;  // PortNumber of a trunk, ExtNumber of an extension
  std::int64_t rowid = 0;  // the row's place in table order
};
using DirectoryRowFilter = std::function<bool(const DirectoryRowKey&)>;

// Called after each row is deleted, inside the transaction; a hook that
// throws ends the deletion with every row still there.
using DeleteStepHook = std::function<void(const DirectoryRowKey&)>;

struct DirectoryDeleteResult {
  bool ok = false;                 // the rows are gone (the transaction committed)
  bool files_ok = true;            // trunks: the add-code files and TrunkSetting.ini were rewritten
  std::vector<std::string> numbers;  // the deleted rows' numbers, in rowid order
  std::string error;               // why the transaction failed
};

// Deletes the DataTrunk rows the filter picks in one transaction; once it
// has committed, their ports lose their add codes (the two files saved once)
// and their TrunkSetting.ini sections. Rows without a number (a group's) take
// nothing else with them.
DirectoryDeleteResult Delete_Trunk_Rows(SQLite::Database& db, PortCodeMaps& maps, const DirectoryRowFilter& pick,
                                        const DeleteStepHook& step = {});

// Deletes the DataExtension rows the filter picks in one transaction.
DirectoryDeleteResult Delete_Extension_Rows(SQLite::Database& db, const DirectoryRowFilter& pick,
                                            const DeleteStepHook& step = {});

// Filters of the log-on box's deletion words.
// Trunks below the root: Type "TRK" (any case) and Inner "[ PABX ]".
bool Is_Root_Trunk(const DirectoryRowKey& row);
// Extension rows: Type "EXT" (any case).
bool Is_Extension(const DirectoryRowKey& row);

}  // namespace ovira
