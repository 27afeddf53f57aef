#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "main/call/directory_rows.h"

namespace ovira {

// The layouts of the program's database files, as code: the directory
// database Data/DataPhone.db, the monthly call database
// Record/Report-MMYYYY.db and the summary databases beside it. A file is
// created from its layout and carries the layout's version in
// PRAGMA user_version; tables and columns keep these names and this order.

enum class ColumnType { Text, Integer };

struct ColumnDef {
  std::string name;
  ColumnType type = ColumnType::Text;
  std::optional<std::string> default_text;  // DEFAULT of the column, none when empty
};

// A row that a new file carries from the start (the directory's root rows):
// column name and value; other columns stay NULL.
using SeedRow = std::vector<std::pair<std::string, std::string>>;

struct TableDef {
  std::string name;
  std::vector<ColumnDef> columns;
  std::vector<SeedRow> seed_rows;

  std::vector<std::string> Column_Names() const;
};

// An index of a table: its name, its table and its columns in key order.
struct IndexDef {
  std::string name;
  std::string table;
  std::vector<std::string> columns;
};

struct DatabaseSchema {
  std::string name;  // for messages: "DataPhone", "Report", "DDep", ...
  int version = 1;
  std::vector<TableDef> tables;
  std::vector<IndexDef> indexes;

  const TableDef* Find_Table(std::string_view table) const;
};

// Tables of the directory database.
inline constexpr std::string_view kDataExtensionTable = "DataExtension";
inline constexpr std::string_view kDataTrunkTable = "DataTrunk";
// The call table of a monthly database and of a summary database.
inline constexpr std::string_view kDataTable = "Data";
// A summary file's mark: row Name "Data" holds the highest [Data] rowid of
// its month file that the summary has summed.
inline constexpr std::string_view kSummaryMarkTable = "SummaryMark";
// The index of a month file's calls by date and time: every report reads a
// month by a range of them, in their order.
inline constexpr std::string_view kCallTimeIndex = "CallTime";
// The index of a summary file's rows by their key, which the store looks up
// for every call it adds.
inline constexpr std::string_view kSummaryKeyIndex = "SummaryKey";

inline constexpr int kTrunkRuleGroups = 16;   // access-code rules a to p
inline constexpr int kDataFieldCount = 31;
inline constexpr int kSummaryValueColumnCount = 32;

// DataExtension: its 19 text fields in table order.
const std::array<std::string, kExtensionFieldCount>& Extension_Field_Names();
// DataTrunk: Type ... TelNet, then for each rule letter a..p the seven fields
// xPreNumber, xZoneCode, xPreCutNumber, xInternal, xOutgoing, xTieLine, xTelNet.
const std::array<std::string, kTrunkFieldCount>& Trunk_Field_Names();
// [Data] of a monthly database: the 31 call fields in table order.
const std::array<std::string, kDataFieldCount>& Data_Field_Names();

// The eight column stems of the summary tables in call-class order 1..8, as
// they are spelled in the files ("Intenal" included).
const std::array<std::string, 8>& Summary_Stems();
// The 32 value columns: for each stem S in order S, "C"+S, "T"+S, "M"+S.
const std::array<std::string, kSummaryValueColumnCount>& Summary_Value_Columns();

// The six kinds of summary file, in the order every step handles them.
enum class SummaryKind { DExt, DDep, MExt, MDep, HDep, WDep };
inline constexpr std::array<SummaryKind, 6> kSummaryKinds = {SummaryKind::DExt, SummaryKind::DDep, SummaryKind::MExt,
                                                             SummaryKind::MDep, SummaryKind::HDep, SummaryKind::WDep};
std::string_view Summary_Kind_Name(SummaryKind kind);
// DExt and DDep are keyed by day (yyyymmdd), the others by month (yyyymm).
bool Summary_Is_Daily(SummaryKind kind);
// HDep and WDep use the hour layout, which adds the columns Hour and Day.
bool Summary_Has_Hour_Layout(SummaryKind kind);
// The third key column of a kind: "Hour" for HDep, "Day" for WDep, else empty.
std::string_view Summary_Third_Key(SummaryKind kind);

// Which summary kinds are built: a kind is built when the master switch and
// its own switch are both on. Set once at start-up.
struct SummaryBuildSwitches {
  bool bMaster = true;
  bool bDExt = false;
  bool bDDep = true;
  bool bMExt = true;
  bool bMDep = true;
  bool bHDep = true;
  bool bWDep = false;
};
bool Summary_Kind_Built(const SummaryBuildSwitches& switches, SummaryKind kind);

const DatabaseSchema& Directory_Schema();
const DatabaseSchema& Month_Schema();
const DatabaseSchema& Summary_Schema(SummaryKind kind);

}  // namespace ovira
