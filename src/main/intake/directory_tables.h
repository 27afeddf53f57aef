#pragma once
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "main/call/directory_rows.h"
#include "main/store/schemas.h"

namespace ovira {

// The trunk and extension directory of DataPhone.db held in memory, so that
// no call needs a database query. Rows are numbered from 1 in table (rowid)
// order without gaps; each cell is the trimmed stored value, NULL as empty.
// Hash indexes lead from a key to its row; of rows with the same key the
// first one is found.

// A load takes at most this many rows; the rest are left out.
inline constexpr int kDirectoryLoadLimit = 19999;
// The per-call lookups add rows only while fewer rows than this are in use:
// with 18,000 rows the next new one becomes row 18,001, then no more.
inline constexpr int kDirectoryAddLimit = 18001;
inline constexpr int kDepartmentLimit = 500;

// Column numbers (1-based) that callers read by name.
inline constexpr int kTrunkColType = 1;
inline constexpr int kTrunkColPortNumber = 4;
inline constexpr int kExtColType = 1;
inline constexpr int kExtColExtNumber = 2;
inline constexpr int kExtColAuthorizeCode = 10;

struct TrunkTable {
  std::vector<TrunkRow> rows;                       // row r is rows[r - 1]
  std::unordered_map<std::string, int> by_port;     // trimmed PortNumber -> first row number
  std::string str_Trunk_Count;                      // empty until the first load
};

struct ExtensionTable {
  std::vector<ExtensionRow> rows;
  std::unordered_map<std::string, int> by_number;                // trimmed ExtNumber ("< 101 >") -> first row
  std::unordered_map<std::string, std::vector<int>> by_code;     // trimmed AuthorizeCode -> rows in table order
  std::string str_Extension_Count;
};

struct DepartmentList {
  std::vector<std::string> paths;  // InnerFullPathThai of the department rows, in table order
  // InnerFullPathEng of the same rows, one for each path ("" where none is
  // stored): names to show, never to match by.
  std::vector<std::string> english;
};

struct DirectoryTables {
  TrunkTable trunks;
  ExtensionTable extensions;
  DepartmentList departments;
};

// Texts of the loaders' failure messages (title kDirectoryReadErrorTitle).
inline constexpr std::string_view kDirectoryReadErrorTitle = "Read database error !";
inline constexpr std::string_view kLoadTrunkErrorText = "Database Error ... Or Trunks more than 20,000 .........  Load Trk.";
inline constexpr std::string_view kLoadExtensionErrorText = "Database get data error .........  Load Ext.";
inline constexpr std::string_view kLoadDepartmentErrorText = "Database get data error .........  Load Dept.";

// What a loader leaves for its caller: ok, or the message to show.
struct DirectoryLoadResult {
  bool ok = true;
  std::string message;  // one of the texts above when !ok
  std::string error;    // the database's reason, for the diagnostic log
};

// Empties the table and loads every row whose Type is exactly "Trk" (as
// stored, case counting), at most kDirectoryLoadLimit, and rebuilds the
// index. The count is set only when the read succeeds; after a failure the
// table and index hold the rows read so far and agree with each other.
DirectoryLoadResult Load_Trunk_Table(SQLite::Database& db, TrunkTable& table);
// The same for the rows whose Type is exactly "Ext".
DirectoryLoadResult Load_Extension_Table(SQLite::Database& db, ExtensionTable& table);
// The trimmed, non-empty InnerFullPathThai of every row whose Type is
// exactly "Dep", up to kDepartmentLimit; one more is a failure.
DirectoryLoadResult Load_Department_Table(SQLite::Database& db, DepartmentList& list);

// Deletes every trunk row (Type exactly "Trk") whose trimmed PortNumber an
// older trunk row, in rowid order, already has; the oldest stays. Every
// deleted row goes to the diagnostic log. Returns the number deleted.
int Delete_Trunk_Duplicates(SQLite::Database& db);
// The same for extension rows (Type exactly "Ext") by trimmed ExtNumber.
int Delete_Extension_Duplicates(SQLite::Database& db);

// Index lookups; 0 when the key is not in the table.
int Find_Trunk_Row_Number(const TrunkTable& table, std::string_view port_number);
int Find_Extension_Row_Number(const ExtensionTable& table, std::string_view ext_number);
// The rows whose account code is this code, in table order (empty when none).
const std::vector<int>& Find_Extension_Rows_By_Code(const ExtensionTable& table, std::string_view code);

// True while a per-call lookup may still add a row.
bool Trunk_Table_Has_Room(const TrunkTable& table);
bool Extension_Table_Has_Room(const ExtensionTable& table);

// Appends a row read back from the database behind the last row, indexes it
// and sets the count; returns its row number.
int Append_Trunk_Row(TrunkTable& table, TrunkRow row);
int Append_Extension_Row(ExtensionTable& table, ExtensionRow row);

// A row as loaded from a statement whose columns are the table's fields in
// order: each value trimmed, NULL as empty.
TrunkRow Read_Trunk_Row(SQLite::Statement& row);
ExtensionRow Read_Extension_Row(SQLite::Statement& row);
// SELECT of the fields in order, for the loaders and the read-back of a row.
std::string Select_Trunk_Fields_Sql();
std::string Select_Extension_Fields_Sql();

// The row with this rowid, read back after an insert, when its Type is
// exactly "Trk" (or "Ext"); nullopt otherwise. Throws on a database failure.
std::optional<TrunkRow> Read_Trunk_Row_At(SQLite::Database& db, std::int64_t rowid);
std::optional<ExtensionRow> Read_Extension_Row_At(SQLite::Database& db, std::int64_t rowid);

// "<extensions> , <trunks>": what the main window's count display shows.
std::string Directory_Count_Text(const DirectoryTables& tables);

}  // namespace ovira
