#pragma once
// The extension property list: every department of the directory with the
// extensions that belong directly to it (name, number, account code, kind,
// room and the rate set of each call class), as rows of text a view shows,
// prints and exports. Built from DataExtension in one read.
#include <SQLiteCpp/Database.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "shared/property_settings.h"

namespace ovira {

// Sub-items 1 to 14 of a list row (element 0 unused, always empty: the
// row's own text, never shown).
using PropertyRow = std::array<std::string, kPropertyColumnCount + 1>;

// A build holds at most this many rows; more ends the build as a failure.
inline constexpr int kPropertyRowLimit = 20000;

// The fixed column titles of data columns 1 to 14 (element 0 unused).
const std::array<std::string_view, kPropertyColumnCount + 1>& Property_Column_Titles();
// Data columns shown centred.
bool Property_Column_Centred(int n);

inline constexpr std::string_view kPropertyReadErrorText = "Database get data error .........  Show main property";
inline constexpr std::string_view kPropertyReadErrorTitle = "Read database error !";

struct PropertyListBuild {
  bool ok = true;
  std::vector<PropertyRow> rows;  // empty when !ok
  std::string error;              // the database's reason, for the diagnostic log
};

// Builds the list in the interface language (heading rows, and a
// department row shows the department's English path in English where it
// has one; the extensions' names and paths are the Thai fields in both). Account codes are shown as stored to
// the administrator and as "< name >" of the extension to everyone else.
PropertyListBuild Build_Property_List(SQLite::Database& db, std::string_view str_Language, bool administrator);

// The display rules of one stored row: the room of kinds "Opr" and "Ext"
// shows "-", and a rate set of exactly "0" shows "-".
PropertyRow Shown_Property_Row(PropertyRow row);

}  // namespace ovira
