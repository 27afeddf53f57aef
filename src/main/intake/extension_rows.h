#pragma once
// The one builder of extension rows of DataExtension, shared by the call
// pipeline (an extension it meets for the first time) and the directory
// windows (an extension typed in by hand), so that both write the same form.
#include <SQLiteCpp/Database.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "main/call/directory_rows.h"

namespace ovira {

// More column numbers (1-based) of an extension row.
inline constexpr int kExtColTypeExt = 11;
inline constexpr int kExtColFirstRateSet = 12;  // InternalSet; the eight sets follow in call-type order
inline constexpr int kExtRateSetCount = 8;

// The root of the department tree, as every path begins.
inline constexpr std::string_view kDirectoryRootText = "[ PABX ]";

// What a person (or the pipeline) says about an extension; the row's
// department columns come from where it is placed.
struct ExtensionEntry {
  std::string number;      // "2101", stored as "< 2101 >"
  std::string room;
  std::string name_thai;
  std::string name_eng;
  std::string authorize;
  std::string type_ext;    // "Ext", "Opr", "Room" or empty
  std::array<std::string, kExtRateSetCount> rate_sets{};  // "1".."9" or empty
  bool operator==(const ExtensionEntry&) const = default;
};

// "< n >" for a number.
std::string Bracketed_Number(std::string_view number);
// "[ name ]" for a department name.
std::string Bracketed_Name(std::string_view name);
// The number inside a stored ExtNumber ("< 2101 >" gives "2101").
std::string Number_Of_Ext_Number(std::string_view ext_number);
// The last "[ name ]" of a department path ("[ PABX ]\[ a ]" gives "[ a ]").
std::string Last_Node_Of_Path(std::string_view path);

// The extension row for an entry placed in the department with these paths.
// Below the root (a path of "[ PABX ]" or empty) the Inner columns stay empty;
// otherwise they hold the department's own "[ name ]". Both full paths end
// in "\< n >".
ExtensionRow Build_Extension_Row(const ExtensionEntry& entry, std::string_view department_path_thai,
                                 std::string_view department_path_eng);
// The entry a row holds (the reverse of Build_Extension_Row).
ExtensionEntry Entry_Of_Extension_Row(const ExtensionRow& row);

// Appends the row to DataExtension with bound values, an empty field as
// NULL; returns its rowid. Throws on a database failure.
std::int64_t Insert_Extension_Row(SQLite::Database& db, const ExtensionRow& row);

}  // namespace ovira
