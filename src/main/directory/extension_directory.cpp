/*
 * Keeps a tree of departments and extensions in one flat table, where a row's place is given only
 * by its Thai and English full paths. Each command checks its text input first, then opens a
 * transaction through In_Transaction, reads the rows it depends on, and either writes or returns a
 * refusal. Because the tree lives in path text, adding builds a path from the parent's, renaming
 * rewrites the paths of the rows below, and moving an extension rebuilds its row with the new
 * department's paths. The two languages are handled side by side and must stay in step.
 */
#include "main/directory/extension_directory.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <exception>
#include <functional>

#include "main/intake/extension_lookup.h"
#include "main/store/schemas.h"
#include "platform/diag_log.h"
#include "shared/text.h"

namespace ovira {

namespace {

std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

// The columns come in the order of Extension_Field_Names, which Read_Row relies on when it fills
// the row by position.
std::string Field_List() {
  std::string out;
  for (const std::string& name : Extension_Field_Names()) {
    if (!out.empty()) out += ", ";
    out += Quoted(name);
  }
  return out;
}

std::string Table() { return Quoted(kDataExtensionTable); }

// Expects the rowid in result column 0 and the Field_List columns after it, so field i is read
// from column i + 1. The kind is worked out here once, from the Type in the first field.
DirectoryRow Read_Row(SQLite::Statement& q) {
  DirectoryRow r;
  r.rowid = q.getColumn(0).getInt64();
  for (int i = 0; i < kExtensionFieldCount; ++i) {
    SQLite::Column c = q.getColumn(i + 1);
    r.row[static_cast<size_t>(i)] = c.isNull() ? std::string() : Trim_Blanks(c.getString());
  }
  r.kind = Kind_Of_Type(r.row[0]);
  return r;
}

// Writes every field of the row with this rowid, empty fields as NULL.
void Update_Row(SQLite::Database& db, std::int64_t rowid, const ExtensionRow& row) {
  // The placeholders follow the field order: parameters 1 to kExtensionFieldCount are the fields,
  // and the one after them is the rowid.
  std::string sets;
  for (const std::string& name : Extension_Field_Names()) {
    if (!sets.empty()) sets += ", ";
    sets += Quoted(name) + " = ?";
  }
  SQLite::Statement up(db, "UPDATE " + Table() + " SET " + sets + " WHERE rowid = ?");
  for (int i = 0; i < kExtensionFieldCount; ++i) {
    // Calling bind with an index and no value binds NULL, which Read_Row turns back into an empty
    // string.
    if (const std::string& v = row[static_cast<size_t>(i)]; v.empty())
      up.bind(i + 1);
    else
      up.bind(i + 1, v);
  }
  up.bind(kExtensionFieldCount + 1, rowid);
  up.exec();
}

DirectoryChange Refused(std::string message) { return DirectoryChange{false, 0, std::move(message)}; }

// True for a row at any depth below the parent, not for the parent itself. The separator must
// follow the parent's text directly: for parent "[ a ]" (5 characters) the path "[ a ]\< 1 >" has
// its backslash at index 5 and matches, while a longer node name that merely starts alike does
// not.
bool Below(std::string_view path, std::string_view parent) {
  return path.size() > parent.size() + 1 && path.starts_with(parent) && path[parent.size()] == '\\';
}

// The path of the node that holds a row ("[ PABX ]\[ a ]\< 1 >" gives "[ PABX ]\[ a ]").
std::string_view Parent_Of(std::string_view path) {
  // A path without a separator has no parent and gives an empty view. The result points into the
  // argument's text, so it is valid only while that text lives unchanged.
  const size_t cut = path.rfind('\\');
  return cut == std::string_view::npos ? std::string_view() : path.substr(0, cut);
}

// Returns the refusal text, or an empty string when the name is acceptable. Brackets and
// backslashes are refused because they mark the nodes of a path; a backslash inside a name would
// make Parent_Of cut in the wrong place.
std::string Check_Name(std::string_view name, std::string_view what) {
  const std::string n = Trim_Blanks(name);
  if (n.empty()) return std::string(what) + " name is empty.";
  if (n.find_first_of("[]\\") != std::string::npos) return std::string(what) + " name must not hold [ ] or \\.";
  if (Has_Line_Break(n)) return std::string(what) + " name must be one line.";
  return {};
}

// Runs the command in one transaction; a database failure is logged and
// refuses the command with nothing changed.
DirectoryChange In_Transaction(SQLite::Database& db, std::string_view what,
                               const std::function<DirectoryChange()>& command) {
  try {
    SQLite::Transaction tx(db);
    DirectoryChange change = command();
    // A refused change leaves the block without a commit, and the transaction's destructor then
    // rolls back. A command can therefore return a refusal at any point, even after it has written
    // something.
    if (change.ok) tx.commit();
    return change;
  } catch (const std::exception& e) {
    Diag_Log(DiagEvent::Directory, std::string(what) + " failed: " + e.what());
    return Refused("The directory could not be changed: " + std::string(e.what()));
  }
}

}  // namespace

const std::string& DirectoryRow::Path_Thai() const { return Cell(kExtColInnerFullPathThai); }
const std::string& DirectoryRow::Path_Eng() const { return Cell(kExtColInnerFullPathEng); }

DirectoryNodeKind Kind_Of_Type(std::string_view type) {
  const std::string t = Upper_Ascii(Trim_Blanks_View(type));
  if (t == "HOT") return DirectoryNodeKind::Root;
  if (t == "DEP") return DirectoryNodeKind::Department;
  if (t == "EXT") return DirectoryNodeKind::Extension;
  return DirectoryNodeKind::Other;
}

const std::string& Path_In(const DirectoryRow& row, std::string_view language) {
  return language == "Thai" ? row.Path_Thai() : row.Path_Eng();
}

std::vector<std::pair<std::int64_t, std::string>> Department_Choices(const std::vector<DirectoryRow>& rows,
                                                                     std::string_view language) {
  std::vector<std::pair<std::int64_t, std::string>> out;
  // The root goes to the front wherever its rowid places it, and departments are appended in the
  // order of the rows given.
  for (const DirectoryRow& r : rows)
    if (r.kind == DirectoryNodeKind::Root) out.insert(out.begin(), {r.rowid, Path_In(r, language)});
    else if (r.kind == DirectoryNodeKind::Department) out.emplace_back(r.rowid, Path_In(r, language));
  return out;
}

std::int64_t Department_Of(const std::vector<DirectoryRow>& rows, const DirectoryRow& row) {
  // For "[ PABX ]\[ a ]\< 1 >" the parent is "[ PABX ]\[ a ]", and the root or department whose
  // Thai path equals that text is the holder. The row itself is left out of the search.
  const std::string_view parent = Parent_Of(row.Path_Thai());
  for (const DirectoryRow& r : rows)
    if ((r.kind == DirectoryNodeKind::Root || r.kind == DirectoryNodeKind::Department) && r.rowid != row.rowid &&
        r.Path_Thai() == parent)
      return r.rowid;
  return 0;
}

std::vector<DirectoryRow> ExtensionDirectory::Rows() const {
  SQLite::Statement q(db_, "SELECT rowid, " + Field_List() + " FROM " + Table() + " ORDER BY rowid");
  std::vector<DirectoryRow> rows;
  while (q.executeStep()) rows.push_back(Read_Row(q));
  return rows;
}

std::optional<DirectoryRow> ExtensionDirectory::Row_At(std::int64_t rowid) const {
  SQLite::Statement q(db_, "SELECT rowid, " + Field_List() + " FROM " + Table() + " WHERE rowid = ?");
  q.bind(1, rowid);
  if (!q.executeStep()) return std::nullopt;
  return Read_Row(q);
}

// An unknown rowid gives false. A match in either language is enough, so a row whose two paths
// disagree still counts as lying below.
bool ExtensionDirectory::Has_Rows_Below(std::int64_t department_rowid) const {
  const std::optional<DirectoryRow> dep = Row_At(department_rowid);
  if (!dep) return false;
  for (const DirectoryRow& r : Rows())
    if (r.rowid != dep->rowid && (Below(r.Path_Thai(), dep->Path_Thai()) || Below(r.Path_Eng(), dep->Path_Eng())))
      return true;
  return false;
}

DirectoryChange ExtensionDirectory::Add_Department(std::int64_t parent_rowid, std::string_view name_thai,
                                                   std::string_view name_eng) {
  // The names are checked before the transaction starts, so bad input never touches the database.
  for (const std::string& bad : {Check_Name(name_thai, "The Thai"), Check_Name(name_eng, "The English")})
    if (!bad.empty()) return Refused(bad);
  return In_Transaction(db_, "adding a department", [&] {
    const std::optional<DirectoryRow> parent = Row_At(parent_rowid);
    if (!parent || (parent->kind != DirectoryNodeKind::Root && parent->kind != DirectoryNodeKind::Department))
      return Refused("Choose the root or a department to add the department to.");
    const std::string thai = Trim_Blanks(name_thai);
    const std::string eng = Trim_Blanks(name_eng);
    // A department "a" under "[ PABX ]" gets the path "[ PABX ]\[ a ]". The English path is built
    // the same way from the parent's English path.
    const std::string path_thai = parent->Path_Thai() + "\\" + Bracketed_Name(thai);
    const std::string path_eng = parent->Path_Eng() + "\\" + Bracketed_Name(eng);
    // Whole paths are compared, not names, so the same name may be used again under a different
    // parent. A clash in one language alone is enough to refuse.
    for (const DirectoryRow& r : Rows())
      if (r.kind == DirectoryNodeKind::Department && (r.Path_Thai() == path_thai || r.Path_Eng() == path_eng))
        return Refused("A department of this name is already there.");
    SQLite::Statement ins(db_, "INSERT INTO " + Table() +
                                   " (\"Type\", \"NameThai\", \"NameEng\", \"InnerThai\", \"InnerEng\", "
                                   "\"InnerFullPathThai\", \"InnerFullPathEng\") VALUES ('Dep', ?, ?, ?, ?, ?, ?)");
    ins.bind(1, thai);
    ins.bind(2, eng);
    // The Inner columns hold the last node of the parent's path, that is, the text of the node
    // directly above. Rename_Department has to keep them matching.
    ins.bind(3, Last_Node_Of_Path(parent->Path_Thai()));
    ins.bind(4, Last_Node_Of_Path(parent->Path_Eng()));
    ins.bind(5, path_thai);
    ins.bind(6, path_eng);
    ins.exec();
    return DirectoryChange{true, db_.getLastInsertRowid(), {}};
  });
}

DirectoryChange ExtensionDirectory::Rename_Department(std::int64_t rowid, std::string_view name_thai,
                                                      std::string_view name_eng) {
  for (const std::string& bad : {Check_Name(name_thai, "The Thai"), Check_Name(name_eng, "The English")})
    if (!bad.empty()) return Refused(bad);
  return In_Transaction(db_, "renaming a department", [&] {
    const std::optional<DirectoryRow> dep = Row_At(rowid);
    if (!dep || dep->kind != DirectoryNodeKind::Department) return Refused("Choose a department to rename.");
    const std::string thai = Trim_Blanks(name_thai);
    const std::string eng = Trim_Blanks(name_eng);
    const std::string old_thai = dep->Path_Thai();
    const std::string old_eng = dep->Path_Eng();
    // Only the last node of the path changes; the department stays under the same parent.
    const std::string new_thai = std::string(Parent_Of(old_thai)) + "\\" + Bracketed_Name(thai);
    const std::string new_eng = std::string(Parent_Of(old_eng)) + "\\" + Bracketed_Name(eng);
    // All rows are read before the first update, so the loops below work from the old paths and do
    // not see rows that are already rewritten.
    const std::vector<DirectoryRow> rows = Rows();
    // The department's own row is left out, so keeping one language's name and changing only the
    // other is accepted.
    for (const DirectoryRow& r : rows)
      if (r.rowid != rowid && r.kind == DirectoryNodeKind::Department &&
          (r.Path_Thai() == new_thai || r.Path_Eng() == new_eng))
        return Refused("A department of this name is already there.");

    // One language's columns of a row below: the path prefix, and the Inner
    // text of a row directly below.
    auto rewrite = [](ExtensionRow& row, int path_col, int inner_col, const std::string& from, const std::string& to) {
      std::string& path = row[static_cast<size_t>(path_col - 1)];
      if (!Below(path, from)) return false;
      // This test must come before the path is changed, since it compares with the old parent.
      // Rows deeper down keep their Inner text, because the node directly above them has not been
      // renamed.
      if (Parent_Of(path) == from) row[static_cast<size_t>(inner_col - 1)] = Last_Node_Of_Path(to);
      // The tail after the old prefix is kept with its leading backslash: from "[ P ]\[ a ]" to "[
      // P ]\[ b ]", the path "[ P ]\[ a ]\< 1 >" becomes "[ P ]\[ b ]\< 1 >".
      path = to + path.substr(from.size());
      return true;
    };
    for (const DirectoryRow& r : rows) {
      // The renamed row is written after the loop, because its names change as well as its paths.
      if (r.rowid == rowid) continue;
      ExtensionRow row = r.row;
      // Both calls are made before the results are combined. Put directly into the condition, a
      // Thai match would skip the English rewrite and leave the two paths out of step.
      const bool t = rewrite(row, kExtColInnerFullPathThai, kExtColInnerThai, old_thai, new_thai);
      const bool e = rewrite(row, kExtColInnerFullPathEng, kExtColInnerEng, old_eng, new_eng);
      if (t || e) Update_Row(db_, r.rowid, row);
    }
    // Starting from the stored row keeps the columns a rename does not touch, including the Inner
    // text, which names the unchanged parent.
    ExtensionRow own = dep->row;
    own[kExtColNameThai - 1] = thai;
    own[kExtColNameEng - 1] = eng;
    own[kExtColInnerFullPathThai - 1] = new_thai;
    own[kExtColInnerFullPathEng - 1] = new_eng;
    Update_Row(db_, rowid, own);
    return DirectoryChange{true, rowid, {}};
  });
}

DirectoryChange ExtensionDirectory::Delete_Department(std::int64_t rowid) {
  return In_Transaction(db_, "deleting a department", [&] {
    const std::optional<DirectoryRow> dep = Row_At(rowid);
    if (!dep || dep->kind != DirectoryNodeKind::Department) return Refused("Choose a department to delete.");
    // The check runs inside the same transaction as the delete. Rows name their department only
    // through path text, so this check is what keeps them from being left without one.
    if (Has_Rows_Below(rowid)) return Refused("The department still holds rows; move or delete them first.");
    SQLite::Statement del(db_, "DELETE FROM " + Table() + " WHERE rowid = ?");
    del.bind(1, rowid);
    del.exec();
    return DirectoryChange{true, rowid, {}};
  });
}

namespace {

// The department (or root) an extension goes into, or nullopt.
std::optional<DirectoryRow> Department_For(const ExtensionDirectory& dir, std::int64_t rowid) {
  std::optional<DirectoryRow> dep = dir.Row_At(rowid);
  if (!dep || (dep->kind != DirectoryNodeKind::Root && dep->kind != DirectoryNodeKind::Department))
    return std::nullopt;
  return dep;
}

// Another extension row holds this number.
bool Number_In_Use(const std::vector<DirectoryRow>& rows, std::string_view number, std::int64_t except_rowid) {
  // The number is put into its bracketed stored form first, since that is what the ExtNumber cell
  // holds; the plain number would not match.
  const std::string key = Bracketed_Number(number);
  for (const DirectoryRow& r : rows)
    if (r.rowid != except_rowid && r.kind == DirectoryNodeKind::Extension && r.Cell(kExtColExtNumber) == key)
      return true;
  return false;
}

// Works on a copy, so the caller's entry stays as it was. It must run before Check_Entry, so that
// a number made only of blanks is found empty.
ExtensionEntry Trimmed(ExtensionEntry e) {
  for (std::string* s : {&e.number, &e.room, &e.name_thai, &e.name_eng, &e.authorize, &e.type_ext}) *s = Trim_Blanks(*s);
  for (std::string& s : e.rate_sets) s = Trim_Blanks(s);
  return e;
}

std::string Check_Entry(const ExtensionEntry& e) {
  if (e.number.empty()) return "The extension number is empty.";
  if (e.number.find_first_of("<>\\") != std::string::npos) return "The extension number must not hold < > or \\.";
  for (const std::string* s : {&e.number, &e.room, &e.name_thai, &e.name_eng, &e.authorize, &e.type_ext})
    if (Has_Line_Break(*s)) return "Each field of the extension must be one line.";
  for (const std::string& s : e.rate_sets)
    if (Has_Line_Break(s)) return "Each field of the extension must be one line.";
  return {};
}

}  // namespace

DirectoryChange ExtensionDirectory::Add_Extension(const ExtensionEntry& raw, std::int64_t department_rowid) {
  const ExtensionEntry entry = Trimmed(raw);
  if (std::string bad = Check_Entry(entry); !bad.empty()) return Refused(bad);
  return In_Transaction(db_, "adding an extension", [&] {
    const std::optional<DirectoryRow> dep = Department_For(*this, department_rowid);
    if (!dep) return Refused("Choose the root or a department for the extension.");
    // The new row has no rowid yet, so 0 is passed to mean that no row is left out of the
    // comparison.
    if (Number_In_Use(Rows(), entry.number, 0)) return Refused("Extension " + entry.number + " is already in use.");
    const std::int64_t id = Insert_Extension_Row(db_, Build_Extension_Row(entry, dep->Path_Thai(), dep->Path_Eng()));
    return DirectoryChange{true, id, {}};
  });
}

namespace {

// The department paths an extension row sits in.
std::string Department_Path(const std::string& path) { return std::string(Parent_Of(path)); }

}  // namespace

DirectoryChange ExtensionDirectory::Edit_Extension(std::int64_t rowid, const ExtensionEntry& raw) {
  const ExtensionEntry entry = Trimmed(raw);
  if (std::string bad = Check_Entry(entry); !bad.empty()) return Refused(bad);
  return In_Transaction(db_, "editing an extension", [&] {
    const std::optional<DirectoryRow> ext = Row_At(rowid);
    if (!ext || ext->kind != DirectoryNodeKind::Extension) return Refused("Choose an extension to edit.");
    // The extension's own row is left out, so an edit that keeps the number is not refused as a
    // duplicate.
    if (Number_In_Use(Rows(), entry.number, rowid)) return Refused("Extension " + entry.number + " is already in use.");
    // The row is built anew from the entry, but under the parent paths cut from its present ones.
    // For "[ PABX ]\[ a ]\< 1 >" that is "[ PABX ]\[ a ]", so a changed number alters only the
    // last node.
    Update_Row(db_, rowid,
               Build_Extension_Row(entry, Department_Path(ext->Path_Thai()), Department_Path(ext->Path_Eng())));
    return DirectoryChange{true, rowid, {}};
  });
}

DirectoryChange ExtensionDirectory::Move_Extension(std::int64_t rowid, std::int64_t department_rowid) {
  return In_Transaction(db_, "moving an extension", [&] {
    const std::optional<DirectoryRow> ext = Row_At(rowid);
    if (!ext || ext->kind != DirectoryNodeKind::Extension) return Refused("Choose an extension to move.");
    const std::optional<DirectoryRow> dep = Department_For(*this, department_rowid);
    if (!dep) return Refused("Choose the root or a department to move the extension to.");
    // The stored row is turned back into an entry and built again under the target's paths, so the
    // path columns of both languages change together. The number comes from the row itself, so no
    // search for duplicates is made.
    Update_Row(db_, rowid, Build_Extension_Row(Entry_Of_Extension_Row(ext->row), dep->Path_Thai(), dep->Path_Eng()));
    return DirectoryChange{true, rowid, {}};
  });
}

DirectoryChange ExtensionDirectory::Delete_Extension(std::int64_t rowid) {
  return In_Transaction(db_, "deleting an extension", [&] {
    const std::optional<DirectoryRow> ext = Row_At(rowid);
    // The kind is checked so that a department's rowid cannot be deleted here, which would bypass
    // the test for rows below it.
    if (!ext || ext->kind != DirectoryNodeKind::Extension) return Refused("Choose an extension to delete.");
    SQLite::Statement del(db_, "DELETE FROM " + Table() + " WHERE rowid = ?");
    del.bind(1, rowid);
    del.exec();
    return DirectoryChange{true, rowid, {}};
  });
}

}  // namespace ovira
