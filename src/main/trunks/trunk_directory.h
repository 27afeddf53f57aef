#pragma once
// The trunk directory (DataTrunk of DataPhone.db) as the trunk window reads
// and writes it: rows found by their trimmed trunk number, trunks added,
// the edit panel's fields written back, trunks deleted together with their
// add codes and TrunkSetting.ini sections. Every command is one transaction;
// values reach SQL only as bound parameters.
#include <SQLiteCpp/Database.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/call/directory_rows.h"
#include "main/store/directory_deletions.h"
#include "shared/port_code_maps.h"

namespace ovira {

// The bracketed text of the root node, and of a group "[ name ]".
inline constexpr std::string_view kTrunkRootText = "[ PABX ]";
std::string Trunk_Group_Text(std::string_view group_name);
// "< number >", the text of a trunk node.
std::string Trunk_Node_Text(std::string_view number);
// The address of a trunk below the root (empty group) or below a group.
std::string Trunk_Address(std::string_view group_name, std::string_view number);

// True for the columns (1-based) that hold a "1"/"0" flag: the four line
// kinds and, in each rule, PreCutNumber and the four kinds.
bool Is_Trunk_Flag_Column(int column);
// A row as the window writes it: every text trimmed, every flag "1" when it
// reads "1" (blanks aside) and "0" otherwise.
TrunkRow Normalise_Trunk_Row(const TrunkRow& row);

// The first trunk row (Type "TRK", any case) in table order whose trimmed
// number is the trimmed number; each cell trimmed, NULL read as empty.
// Throws on a database failure.
std::optional<TrunkRow> Find_Trunk_By_Number(SQLite::Database& db, std::string_view number);

struct TrunkWriteResult {
  bool ok = false;
  int rows = 0;       // rows written
  std::string error;  // the database's reason when !ok
};

// Adds the row, normalised, in one transaction.
TrunkWriteResult Insert_Trunk_Row(SQLite::Database& db, const TrunkRow& row);
// Adds the rows, normalised, inside the caller's transaction; throws on a
// database failure.
void Insert_Trunk_Rows_Now(SQLite::Database& db, const std::vector<TrunkRow>& rows);

// Writes the panel's fields (PortName to the last rule, never Type and
// Inner), normalised, into every row whose trimmed number is the panel's
// trimmed number, whatever its Type, in one transaction. An empty number
// matches no row. rows is 0 when no row holds the number.
TrunkWriteResult Update_Trunk_Panel(SQLite::Database& db, const TrunkRow& panel);

// Delete the trunk rows with this trimmed number, or the trunk rows whose
// trimmed address is this address; their ports lose their add codes and
// TrunkSetting.ini sections at once.
DirectoryDeleteResult Delete_Trunk_By_Number(SQLite::Database& db, PortCodeMaps& maps, std::string_view number);
DirectoryDeleteResult Delete_Trunk_By_Address(SQLite::Database& db, PortCodeMaps& maps, std::string_view address);

// What the tree is built from: for every row in table order its Type
// (trimmed, upper-cased) and its Address as stored, trimmed.
struct TrunkEntryRow {
  std::string type;
  std::string address;
};
// Throws on a database failure.
std::vector<TrunkEntryRow> Read_Trunk_Entry_Rows(SQLite::Database& db);

// What the report criteria's trunk list is built from: for every row in
// table order its Type (trimmed, upper-cased), PortName, PortNumber and
// Address, each trimmed, NULL read as empty.
struct TrunkListRow {
  std::string type;
  std::string port_name;
  std::string port_number;
  std::string address;
};
// Appends to `rows` as it reads, so a failure part-way (it throws) leaves
// the rows read before it.
void Read_Trunk_List_Rows(SQLite::Database& db, std::vector<TrunkListRow>& rows);

}  // namespace ovira
