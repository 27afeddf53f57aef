#pragma once
// The department and extension rows of DataExtension as the directory
// windows read and change them, over the program's one DataPhone
// connection. Rows come in rowid order; each command is one transaction and
// leaves the table as it was when it fails or is refused.
#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "main/call/directory_rows.h"
#include "main/intake/extension_rows.h"

namespace ovira {

enum class DirectoryNodeKind { Root, Department, Extension, Other };

struct DirectoryRow {
  std::int64_t rowid = 0;
  ExtensionRow row{};  // every cell trimmed, NULL as empty
  DirectoryNodeKind kind = DirectoryNodeKind::Other;

  const std::string& Cell(int column) const { return row[static_cast<size_t>(column - 1)]; }
  const std::string& Path_Thai() const;
  const std::string& Path_Eng() const;
};

// What a command did: ok and the rowid it wrote, or the reason it refused.
struct DirectoryChange {
  bool ok = false;
  std::int64_t rowid = 0;
  std::string message;
};

// The root and the departments in rowid order (root first), each with its
// path in the language ("Thai" or another), for the department choice.
std::vector<std::pair<std::int64_t, std::string>> Department_Choices(const std::vector<DirectoryRow>& rows,
                                                                     std::string_view language);
// The rowid of the root or department that holds the row (by its Thai
// path), 0 when none does.
std::int64_t Department_Of(const std::vector<DirectoryRow>& rows, const DirectoryRow& row);
// The path a window shows for a row in the language.
const std::string& Path_In(const DirectoryRow& row, std::string_view language);

// The kind of a row by its Type, compared upper-cased and trimmed ("HOT",
// "DEP", "EXT").
DirectoryNodeKind Kind_Of_Type(std::string_view type);

class ExtensionDirectory {
 public:
  explicit ExtensionDirectory(SQLite::Database& db) : db_(db) {}

  // Every row in rowid order. Throws on a database failure.
  std::vector<DirectoryRow> Rows() const;
  std::optional<DirectoryRow> Row_At(std::int64_t rowid) const;
  // True when some row's path runs below this department's path.
  bool Has_Rows_Below(std::int64_t department_rowid) const;

  // A department below the root or another department (parent_rowid).
  // Names are trimmed, must not be empty and must not hold "[", "]" or "\";
  // a sibling of the same Thai or English name is refused.
  DirectoryChange Add_Department(std::int64_t parent_rowid, std::string_view name_thai, std::string_view name_eng);
  // New names; every path below is rewritten in the same transaction, and
  // the rows directly below take the new "[ name ]" as their Inner text.
  DirectoryChange Rename_Department(std::int64_t rowid, std::string_view name_thai, std::string_view name_eng);
  // Refused while any row lies below it, so that no row is orphaned.
  DirectoryChange Delete_Department(std::int64_t rowid);

  // An extension in the department (or the root) department_rowid; a number
  // already held by an extension row is refused.
  DirectoryChange Add_Extension(const ExtensionEntry& entry, std::int64_t department_rowid);
  // New fields for the extension; it stays in its department.
  DirectoryChange Edit_Extension(std::int64_t rowid, const ExtensionEntry& entry);
  DirectoryChange Move_Extension(std::int64_t rowid, std::int64_t department_rowid);
  DirectoryChange Delete_Extension(std::int64_t rowid);

 private:
  SQLite::Database& db_;
};

}  // namespace ovira

namespace ovira {

struct NumberLists;

// What the directory windows work on: the program's DataPhone connection
// (null when it is not open), the number lists whose slip list they reload,
// and the call that marks a use of the window (the idle count starts again).
struct DirectoryWindowContext {
  SQLite::Database* db = nullptr;
  NumberLists* number_lists = nullptr;
  std::function<void()> activity;
};

}  // namespace ovira
