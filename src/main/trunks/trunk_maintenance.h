#pragma once
// Changing the shape of the trunk directory: new groups, new trunks one by
// one or as a numbered range, moving a trunk to another group, deleting a
// trunk, a group with its trunks or trunks in bulk, and copying the edit
// panel onto the ticked trunks. Every deletion goes through the directory's
// trunk-deletion unit, so a port loses its add codes and its TrunkSetting.ini
// section with its row.
#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/call/directory_rows.h"
#include "main/store/directory_deletions.h"
#include "main/trunks/trunk_directory.h"
#include "shared/port_code_maps.h"

namespace ovira {

// ---- Adding ------------------------------------------------------------

// The trunk text typed in the add box made ready: every blank removed, then
// a "-" at the end and one at the start dropped. `remembered` (what the box
// offers next time) follows every change; an empty answer adds nothing, and
// neither does one holding a line break (it is forgotten).
std::string Take_Trunk_Add_Text(std::string& remembered);

// The port numbers a trunk text stands for, in rising order: the text
// itself when it holds no "-", else the range from the text before the first
// "-" to the text after it ("100200-09" is 100200 to 100209; "A100-A105"
// keeps the letter). A range that cannot be read gives its first number.
// nullopt for a range of more than max_ports numbers.
std::optional<std::vector<std::string>> Expand_Trunk_Range(std::string_view text, size_t max_ports);

struct TrunkAddResult {
  bool ok = false;                     // the new rows are stored
  bool too_many = false;               // refused: the table would hold too many trunks
  std::vector<std::string> added;      // in the order given
  std::vector<std::string> existing;   // numbers a row already holds, none of them added
  std::string error;                   // the database's reason when !ok
};

// Adds a trunk row for each port that no row holds yet (any row, compared
// without regard to letter case; a port holding a line break is passed
// over), below the group whose node text is `group_text`, with the zone
// of a new trunk; all in one transaction. Refuses the whole run, adding
// nothing, when the trunk rows would then pass `limit`.
TrunkAddResult Add_Trunks(SQLite::Database& db, std::string_view group_text, const std::vector<std::string>& ports,
                          std::string_view zone, int limit);

// Adds the group row "[ name ]" below the root; a name holding a line break
// is refused.
TrunkWriteResult Add_Trunk_Group(SQLite::Database& db, std::string_view name);

// ---- Moving --------------------------------------------------------------

enum class TrunkMoveResult { Moved, NotFound, Failed };

// Moves the first row holding the port to the target: "PABX" for the root or
// a group name, compared without regard to case. Only Address and Inner
// change; the trunk keeps everything else.
TrunkMoveResult Move_Trunk_By_Port(SQLite::Database& db, std::string_view port, std::string_view target);

// ---- Deleting ------------------------------------------------------------

// Deletes the group row and every row whose address holds the group's node
// text, with the add codes and sections of those trunks. The root deletes
// nothing.
DirectoryDeleteResult Delete_Trunk_Group(SQLite::Database& db, PortCodeMaps& maps, std::string_view group_text);

// The rows one bulk-delete step visits at most.
inline constexpr int kTrunkDeleteStepRows = 7000;

// The bounds of "Delete in Range", blanks removed: a port is in the range
// when its number (the number it begins with) lies between the bounds and,
// written plainly and padded with "0" to the lower bound's length, gives
// the port back exactly. So "0" to "99" holds 5 and 42 but not 05 or 5A, and
// "00" to "99" holds 05 but not 5.
struct TrunkDeleteRange {
  std::string lower_text;  // blanks removed, as the boxes show them afterwards
  std::string upper_text;
  bool Holds(std::string_view port) const;
};
TrunkDeleteRange Read_Trunk_Delete_Range(std::string_view lower, std::string_view upper);

struct TrunkDeleteStep {
  DirectoryDeleteResult deleted;
  int visited = 0;
  std::int64_t last_rowid = 0;  // where the next step goes on
  bool rows_remain = false;     // rows after the last one visited
};

// One step of a bulk delete: visits at most kTrunkDeleteStepRows rows after
// `after_rowid` in table order and deletes the trunk rows among them that
// the range holds (every trunk row without a range). Groups and the root
// stay.
TrunkDeleteStep Delete_Trunks_Step(SQLite::Database& db, PortCodeMaps& maps,
                                   const std::optional<TrunkDeleteRange>& range, std::int64_t after_rowid);

// ---- Copying the panel onto ticked trunks --------------------------------

// The name a ticked trunk takes from the panel's name and port: the part of
// the name before the panel's port, followed by the trunk's own port;
// nullopt (the name stays) when the name does not hold the panel's port.
std::optional<std::string> Clone_Trunk_Name(std::string_view panel_name, std::string_view panel_port,
                                            std::string_view target_port);

struct TrunkCloneResult {
  bool zone_refused = false;              // the panel's zone is none a trunk takes: nothing changed
  bool ok = false;                        // the rows are stored
  std::vector<std::string> without_row;   // ports no row holds
  bool sections_ok = true;                // TrunkSetting.ini was rewritten where needed
  std::string error;
};

// Writes the panel's zone, line kind and sixteen rules, and the name by the
// name rule, into every row of each port (one transaction); sets or removes
// the panel's add codes under each port, rows or not; and gives each port
// the panel trunk's TrunkSetting.ini section, or none when it has none.
// A panel zone that a trunk cannot take (Trunk_Zone_Storable) changes
// nothing.
TrunkCloneResult Clone_Trunk_Panel(SQLite::Database& db, PortCodeMaps& maps, const TrunkRow& panel,
                                   std::string_view ext_add, std::string_view dial_add,
                                   const std::vector<std::string>& ports);

// Gives every target the source's TrunkSetting.ini section: its keys "1" to
// "100" (empty ones included) when the source has a section, else no section
// at all; without the file nothing is done. The file is rewritten whole,
// once; every other section stays as it was. False when it could not be.
bool Copy_Trunk_Setting_Section(std::string_view source, const std::vector<std::string>& targets);

}  // namespace ovira
