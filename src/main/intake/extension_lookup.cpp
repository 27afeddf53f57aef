#include "main/intake/extension_lookup.h"

#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>

#include "main/intake/extension_rows.h"
#include "shared/text.h"

namespace ovira {

namespace {

std::string& Cell(ExtensionRow& row, int column) { return row[static_cast<size_t>(column - 1)]; }
const std::string& Cell(const ExtensionRow& row, int column) { return row[static_cast<size_t>(column - 1)]; }

// The owner's number as the account-code entry shows it: the stored
// ExtNumber from its last "<" on, without ">" and blanks.
std::string Owner_Number(std::string_view ext_number) {
  const size_t open = ext_number.rfind('<');
  if (open != std::string_view::npos) ext_number.remove_prefix(open + 1);
  std::string out;
  for (char c : ext_number)
    if (c != '>' && c != ' ') out += c;
  return out;
}

// The first row holding the account code whose owner belongs to the site
// (its number begins with the add code; with no add code every owner does).
int Find_Code_Owner(const ExtensionTable& table, std::string_view code, std::string_view add) {
  for (const int r : Find_Extension_Rows_By_Code(table, code)) {
    const std::string owner = Owner_Number(Cell(table.rows[static_cast<size_t>(r - 1)], kExtColExtNumber));
    if (add.empty() || std::string_view(owner).starts_with(add)) return r;
  }
  return 0;
}

// The row a new extension is stored with: in the department that Automap.ini
// maps its number to when that department exists, else below the root.
ExtensionRow New_Extension_Row(const ExtensionLookup& lk, const std::string& number) {
  ExtensionEntry entry;
  entry.number = number;
  if (Val_Number(lk.system.str_Special_AutoSet_AuthorizeCode_Same_Extension) > 0) entry.authorize = number;
  entry.room = number;
  const std::string department = Find_Auto_Map_Department(lk.number_lists, number);
  const std::string listed = department.empty() ? std::string() : Check_Department_Listed(lk.departments.paths, department);
  return Build_Extension_Row(entry, listed, listed);
}

}  // namespace

ExtensionRow Unknown_Extension_Record(std::string_view number) {
  ExtensionRow row{};
  Cell(row, kExtColType) = "Ext";
  Cell(row, kExtColExtNumber) = Bracketed_Number(number);
  const std::string path = "[ PABX ]\\" + Bracketed_Number(number);
  Cell(row, kExtColInnerFullPathThai) = path;
  Cell(row, kExtColInnerFullPathEng) = path;
  return row;
}

void Find_Current_Extension(CurrentCall& call, ExtensionLookup& lk) {
  Trim_Blanks_In_Place(lk.site.str_Current_ExtAdd);
  const std::string& add = lk.site.str_Current_ExtAdd;
  ExtensionTable& table = lk.extensions;

  // A known account code of this site: the call counts for its owner.
  const bool has_code = !Trim_Blanks_View(call.str_Call_Authorize).empty();
  if (has_code) {
    if (const int r = Find_Code_Owner(table, call.str_Call_Authorize, add)) {
      call.CurrentExtensionRecord = table.rows[static_cast<size_t>(r - 1)];
      call.str_Call_User = Number_Of_Ext_Number(Cell(call.CurrentExtensionRecord, kExtColExtNumber));
      call.str_Call_Extension = add + call.str_Call_Extension;
      return;
    }
    // An account code the directory does not hold: the call counts for the
    // extension; the code is not added anywhere.
    call.str_Call_User = call.str_Call_Extension;
  }
  if (!add.empty()) {
    call.str_Call_Extension.insert(0, add);
    call.str_Call_User.insert(0, add);
  }

  if (const int r = Find_Extension_Row_Number(table, Bracketed_Number(call.str_Call_Extension))) {
    call.CurrentExtensionRecord = table.rows[static_cast<size_t>(r - 1)];
    return;
  }
  if (!Extension_Table_Has_Room(table)) {
    call.CurrentExtensionRecord = Unknown_Extension_Record(call.str_Call_Extension);
    Report_Unknown_Extension(lk.status, call.str_Call_Extension, kExtensionDirectoryFullText, {});
    return;
  }

  // The table in memory gains the row only once it has been stored and read
  // back by its own rowid.
  call.str_Call_Extension = Trim_Blanks(call.str_Call_Extension);
  const std::string& number = call.str_Call_Extension;
  try {
    SQLite::Database* db = lk.database.DataPhone_Connection.get();
    if (!db) throw std::runtime_error("the directory database is not open");
    const std::int64_t rowid = Insert_Extension_Row(*db, New_Extension_Row(lk, number));
    std::optional<ExtensionRow> row = Read_Extension_Row_At(*db, rowid);
    if (!row) throw std::runtime_error("the stored row did not read back as an extension");
    const int r = Append_Extension_Row(table, std::move(*row));
    call.CurrentExtensionRecord = table.rows[static_cast<size_t>(r - 1)];
  } catch (const std::exception& e) {
    call.CurrentExtensionRecord = Unknown_Extension_Record(number);
    Report_Unknown_Extension(lk.status, number, std::string(kExtensionAddFailedText) + number, e.what());
  }
}

}  // namespace ovira
