/*
 * Turns an extension entry into a full directory row, turns a row back into an entry, and appends
 * rows to the database. Building combines the entry's own fields with columns derived from the
 * department paths; reading back drops those derived columns, so a caller that rebuilds a row must
 * supply the paths again. An empty string stands for "not set" in the row and becomes NULL only at
 * the insert.
 */
#include "main/intake/extension_rows.h"

#include <SQLiteCpp/Statement.h>

#include "main/store/schemas.h"
#include "shared/text.h"

namespace ovira {

namespace {

// Column numbers count from 1 and the row's entries from 0, so column 2 is row[1]; the index is
// not checked, and a column must be at least 1.
std::string& Cell(ExtensionRow& row, int column) { return row[static_cast<size_t>(column - 1)]; }
const std::string& Cell(const ExtensionRow& row, int column) { return row[static_cast<size_t>(column - 1)]; }

// Column numbers of the fields the builder fills, by the table's order.
constexpr int kType = 1;
constexpr int kExtNumber = 2;
constexpr int kRoom = 3;
constexpr int kNameThai = 4;
constexpr int kNameEng = 5;
constexpr int kInnerThai = 6;
constexpr int kInnerEng = 7;
constexpr int kPathThai = 8;
constexpr int kPathEng = 9;
constexpr int kAuthorize = 10;

bool Is_Root_Path(std::string_view path) {
  const std::string_view p = Trim_Blanks_View(path);
  return p.empty() || p == kDirectoryRootText;
}

}  // namespace

std::string Bracketed_Number(std::string_view number) { return "< " + std::string(number) + " >"; }
std::string Bracketed_Name(std::string_view name) { return "[ " + std::string(name) + " ]"; }

std::string Number_Of_Ext_Number(std::string_view ext_number) {
  const size_t n = Char_Count(ext_number);
  // The brackets and their blanks take four characters: "< 2101 >" has 8, so 4 are taken from the
  // third on. An empty number is stored as "<  >", exactly four, and reads back as empty.
  if (n <= 4) return {};
  return Trim_Blanks(Mid_Chars(ext_number, 3, static_cast<long>(n) - 4));
}

std::string Last_Node_Of_Path(std::string_view path) {
  const size_t open = path.rfind('[');
  if (open == std::string_view::npos) return std::string(path);
  return std::string(path.substr(open));
}

ExtensionRow Build_Extension_Row(const ExtensionEntry& entry, std::string_view department_path_thai,
                                 std::string_view department_path_eng) {
  ExtensionRow row{};
  Cell(row, kType) = "Ext";
  Cell(row, kExtNumber) = Bracketed_Number(entry.number);
  Cell(row, kRoom) = entry.room;
  Cell(row, kNameThai) = entry.name_thai;
  Cell(row, kNameEng) = entry.name_eng;
  Cell(row, kAuthorize) = entry.authorize;
  Cell(row, kExtColTypeExt) = entry.type_ext;
  for (int i = 0; i < kExtRateSetCount; ++i)
    Cell(row, kExtColFirstRateSet + i) = entry.rate_sets[static_cast<size_t>(i)];
  std::string path_thai(kDirectoryRootText);
  std::string path_eng(kDirectoryRootText);
  if (!Is_Root_Path(department_path_thai)) {
    path_thai = Trim_Blanks(department_path_thai);
    // A department without an English path shows its Thai path in both languages, so the English
    // columns don't place it at the root.
    path_eng = Is_Root_Path(department_path_eng) ? path_thai : Trim_Blanks(department_path_eng);
    Cell(row, kInnerThai) = Last_Node_Of_Path(path_thai);
    Cell(row, kInnerEng) = Last_Node_Of_Path(path_eng);
  }
  // Needs the number column set above: "[ PABX ]\[ a ]" and 2101 give "[ PABX ]\[ a ]\< 2101 >".
  Cell(row, kPathThai) = path_thai + "\\" + Cell(row, kExtNumber);
  Cell(row, kPathEng) = path_eng + "\\" + Cell(row, kExtNumber);
  return row;
}

ExtensionEntry Entry_Of_Extension_Row(const ExtensionRow& row) {
  ExtensionEntry e;
  e.number = Number_Of_Ext_Number(Cell(row, kExtNumber));
  e.room = Cell(row, kRoom);
  e.name_thai = Cell(row, kNameThai);
  e.name_eng = Cell(row, kNameEng);
  e.authorize = Cell(row, kAuthorize);
  e.type_ext = Cell(row, kExtColTypeExt);
  for (int i = 0; i < kExtRateSetCount; ++i)
    e.rate_sets[static_cast<size_t>(i)] = Cell(row, kExtColFirstRateSet + i);
  return e;
}

std::int64_t Insert_Extension_Row(SQLite::Database& db, const ExtensionRow& row) {
  std::string columns;
  std::string marks;
  // Names and marks are added in one pass, so the nth mark belongs to the nth name; the binding
  // below relies on the names following the row's column order.
  for (const std::string& name : Extension_Field_Names()) {
    if (!columns.empty()) {
      columns += ", ";
      marks += ", ";
    }
    columns += "\"" + name + "\"";
    marks += "?";
  }
  SQLite::Statement ins(db, "INSERT INTO \"" + std::string(kDataExtensionTable) + "\" (" + columns + ") VALUES (" +
                                marks + ")");
  // A field the row does not set stays NULL, as in a row typed in by hand.
  for (int i = 0; i < kExtensionFieldCount; ++i) {
    // Parameters count from 1, hence i + 1; bind without a value binds NULL.
    if (const std::string& v = row[static_cast<size_t>(i)]; v.empty())
      ins.bind(i + 1);
    else
      ins.bind(i + 1, v);
  }
  ins.exec();
  return db.getLastInsertRowid();
}

}  // namespace ovira
