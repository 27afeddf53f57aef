/*
 * Fills the in-memory trunk, extension and department lists from the directory database and
 * answers lookups by number or account code. The trunk and extension loaders pass each row to the
 * same append functions that serve single new rows, so a row's number, its index entries and the
 * count text are set in one place. Lookups give row numbers from 1, and 0 stands for no match. The
 * duplicate clean-ups change the database alone, so rows already in memory stay until the next
 * load.
 */
#include "main/intake/directory_tables.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <stdexcept>
#include <tuple>
#include <unordered_map>

#include "main/store/database.h"
#include "platform/diag_log.h"
#include "shared/text.h"

namespace ovira {

namespace {

// The clean-ups' list of keys seen has this many places; a key met after
// they are full is not recorded (its row stays).
constexpr size_t kSeenKeyPlaces = 19999;
// The free-place marker of that list; a key equal to it is never recorded.
constexpr std::string_view kFreePlaceMarker = "END-END-END";

// Column i of the statement is names[i]; Read_Row depends on this order because it reads cells by
// position, not by name.
template <size_t N>
std::string Select_Fields_Sql(const std::array<std::string, N>& names, std::string_view table) {
  std::string sql = "SELECT ";
  for (size_t i = 0; i < N; ++i) {
    if (i) sql += ", ";
    sql += Quote_Name(names[i]);
  }
  return sql + " FROM " + Quote_Name(table);
}

// The statement must stand on a row and have at least N columns. A NULL cell is skipped and so
// keeps the empty string the array starts with.
template <size_t N>
std::array<std::string, N> Read_Row(SQLite::Statement& q) {
  std::array<std::string, N> row;
  for (size_t i = 0; i < N; ++i) {
    const auto v = q.getColumn(static_cast<int>(i));
    if (!v.isNull()) row[i] = Trim_Blanks(v.getString());
  }
  return row;
}

// EXISTS stops at the first row, whatever its Type, so the check stays cheap on a full table.
bool Table_Has_Rows(SQLite::Database& db, std::string_view table) {
  SQLite::Statement q(db, "SELECT EXISTS (SELECT 1 FROM " + Quote_Name(table) + ")");
  return q.executeStep() && q.getColumn(0).getInt() != 0;
}

// The log line is written first because the error text is then moved into the result.
DirectoryLoadResult Load_Failure(std::string_view message, std::string error) {
  Diag_Log(DiagEvent::Directory, std::string(message) + " " + error);
  return {false, std::string(message), std::move(error)};
}

// Loads the rows of `type` into the table through `append`; the count is
// left to the caller. Throws on a database failure, keeping what was read.
template <typename Row, typename Append>
void Load_Rows(SQLite::Database& db, std::string_view table_name, const std::string& select, std::string_view type,
               Append append) {
  // A table without any row (not even its root) counts as unreadable.
  if (!Table_Has_Rows(db, table_name)) throw std::runtime_error(std::string(table_name) + " holds no row");
  // "=" compares exactly: "trk" and "Trk " are no trunk rows.
  SQLite::Statement q(db, select + " WHERE \"Type\" = ?1 ORDER BY rowid");
  q.bind(1, std::string(type));
  int loaded = 0;
  // The limit is tested before the next step, so reaching it ends the load as a success, without
  // an error for the rows left out.
  while (loaded < kDirectoryLoadLimit && q.executeStep()) {
    append(Read_Row<std::tuple_size_v<Row>>(q));
    ++loaded;
  }
}

// Works in two passes: the first reads the keys and notes the repeats, the second deletes them by
// rowid in one transaction. The reading statement is gone before the first delete. With rowids 5,
// 8 and 9 under one key, 5 stays and 8 and 9 are both noted as repeats of 5.
int Delete_Duplicates(SQLite::Database& db, std::string_view table, std::string_view key_column,
                      std::string_view type) {
  struct Doomed {
    std::int64_t rowid;
    std::int64_t kept;
    std::string key;
  };
  std::vector<Doomed> doomed;
  try {
    SQLite::Statement q(db, "SELECT rowid, " + Quote_Name(key_column) + " FROM " + Quote_Name(table) +
                                " WHERE \"Type\" = ?1 ORDER BY rowid");
    q.bind(1, std::string(type));
    std::unordered_map<std::string, std::int64_t> seen;
    while (q.executeStep()) {
      const auto v = q.getColumn(1);
      // NULL and blank keys both become the empty string, so of several rows without a key only
      // the first stays.
      std::string key = v.isNull() ? std::string() : Trim_Blanks(v.getString());
      if (key == kFreePlaceMarker) continue;
      const std::int64_t rowid = q.getColumn(0).getInt64();
      // The key is looked up before the places are counted, so once the list is full a repeat of a
      // recorded key is still found, while a new key is passed over.
      if (auto it = seen.find(key); it != seen.end())
        doomed.push_back({rowid, it->second, std::move(key)});
      else if (seen.size() < kSeenKeyPlaces)
        seen.emplace(std::move(key), rowid);
    }
  } catch (const std::exception& e) {
    Diag_Log(DiagEvent::Directory, std::string(table) + " duplicate clean-up skipped: " + e.what());
    return 0;
  }
  if (doomed.empty()) return 0;

  // Points into doomed, which must not grow or shrink from here on or the pointers would dangle.
  std::vector<const Doomed*> deleted;
  try {
    SQLite::Transaction tx(db);
    SQLite::Statement del(db, "DELETE FROM " + Quote_Name(table) + " WHERE rowid = ?1");
    for (const auto& d : doomed) {
      // A row that cannot be deleted is logged and left out of the count; the other rows are still
      // tried.
      try {
        // The statement is reused, and SQLite takes a new binding only after the previous run is
        // reset.
        del.reset();
        del.bind(1, static_cast<int64_t>(d.rowid));
        del.exec();
        deleted.push_back(&d);
      } catch (const std::exception& e) {
        Diag_Log(DiagEvent::Directory,
                 std::string(table) + " row " + std::to_string(d.rowid) + " not deleted: " + e.what());
      }
    }
    // Leaving the block without this commit rolls every delete back, which is why the handler
    // below returns 0.
    tx.commit();
  } catch (const std::exception& e) {
    Diag_Log(DiagEvent::Directory, std::string(table) + " duplicate clean-up not stored: " + e.what());
    return 0;
  }
  // Logged only after the commit, so the log never reports a row as deleted that a rollback has
  // kept.
  for (const Doomed* d : deleted)
    Diag_Log(DiagEvent::Directory, std::string(table) + " row " + std::to_string(d->rowid) + " deleted: " +
                                       std::string(key_column) + " \"" + d->key + "\" repeats row " +
                                       std::to_string(d->kept));
  return static_cast<int>(deleted.size());
}

// A rowid names at most one row, so a single step is enough; a row of another Type gives nullopt
// just as a missing one does.
template <typename Row>
std::optional<Row> Read_Row_At(SQLite::Database& db, const std::string& select, std::string_view type,
                               std::int64_t rowid) {
  SQLite::Statement q(db, select + " WHERE rowid = ?1 AND \"Type\" = ?2");
  q.bind(1, static_cast<int64_t>(rowid));
  q.bind(2, std::string(type));
  if (!q.executeStep()) return std::nullopt;
  return Read_Row<std::tuple_size_v<Row>>(q);
}

}  // namespace

std::optional<TrunkRow> Read_Trunk_Row_At(SQLite::Database& db, std::int64_t rowid) {
  return Read_Row_At<TrunkRow>(db, Select_Trunk_Fields_Sql(), "Trk", rowid);
}

std::optional<ExtensionRow> Read_Extension_Row_At(SQLite::Database& db, std::int64_t rowid) {
  return Read_Row_At<ExtensionRow>(db, Select_Extension_Fields_Sql(), "Ext", rowid);
}

std::string Select_Trunk_Fields_Sql() { return Select_Fields_Sql(Trunk_Field_Names(), kDataTrunkTable); }
std::string Select_Extension_Fields_Sql() { return Select_Fields_Sql(Extension_Field_Names(), kDataExtensionTable); }

TrunkRow Read_Trunk_Row(SQLite::Statement& row) { return Read_Row<kTrunkFieldCount>(row); }
ExtensionRow Read_Extension_Row(SQLite::Statement& row) { return Read_Row<kExtensionFieldCount>(row); }

// The row is moved in first, so its key is read from the stored copy and the new size is its
// number. emplace leaves an existing key alone: ports 5, 7, 5 become rows 1, 2, 3, and port 5
// still leads to row 1.
int Append_Trunk_Row(TrunkTable& table, TrunkRow row) {
  table.rows.push_back(std::move(row));
  const int n = static_cast<int>(table.rows.size());
  table.by_port.emplace(table.rows.back()[kTrunkColPortNumber - 1], n);
  table.str_Trunk_Count = std::to_string(n);
  return n;
}

int Append_Extension_Row(ExtensionTable& table, ExtensionRow row) {
  table.rows.push_back(std::move(row));
  const int n = static_cast<int>(table.rows.size());
  const auto& r = table.rows.back();
  table.by_number.emplace(r[kExtColExtNumber - 1], n);
  // Several extensions may share a code, so each row number is added behind the earlier ones.
  // Empty codes are not indexed, so a search for an empty code finds nothing.
  if (const auto& code = r[kExtColAuthorizeCode - 1]; !code.empty()) table.by_code[code].push_back(n);
  table.str_Extension_Count = std::to_string(n);
  return n;
}

DirectoryLoadResult Load_Trunk_Table(SQLite::Database& db, TrunkTable& table) {
  // Kept aside because each append below overwrites the count, and a read that fails midway has to
  // put the earlier text back.
  const std::string count = table.str_Trunk_Count;
  table.rows.clear();
  table.by_port.clear();
  try {
    Load_Rows<TrunkRow>(db, kDataTrunkTable, Select_Trunk_Fields_Sql(), "Trk",
                        [&](TrunkRow r) { Append_Trunk_Row(table, std::move(r)); });
  } catch (const std::exception& e) {
    table.str_Trunk_Count = count;  // the count keeps its earlier value
    return Load_Failure(kLoadTrunkErrorText, e.what());
  }
  // Needed when the table holds rows but none is a trunk: no append has run then, and the count
  // must become 0 instead of keeping its old text.
  table.str_Trunk_Count = std::to_string(table.rows.size());
  return {};
}

DirectoryLoadResult Load_Extension_Table(SQLite::Database& db, ExtensionTable& table) {
  const std::string count = table.str_Extension_Count;
  table.rows.clear();
  table.by_number.clear();
  table.by_code.clear();
  try {
    Load_Rows<ExtensionRow>(db, kDataExtensionTable, Select_Extension_Fields_Sql(), "Ext",
                            [&](ExtensionRow r) { Append_Extension_Row(table, std::move(r)); });
  } catch (const std::exception& e) {
    // Undoes the counts the appends have set; the rows read before the failure stay in the table.
    table.str_Extension_Count = count;
    return Load_Failure(kLoadExtensionErrorText, e.what());
  }
  table.str_Extension_Count = std::to_string(table.rows.size());
  return {};
}

// A table with rows but no department among them loads as an empty list and counts as a success.
// On a failure the paths read so far stay in the list.
DirectoryLoadResult Load_Department_Table(SQLite::Database& db, DepartmentList& list) {
  list.paths.clear();
  list.english.clear();
  try {
    if (!Table_Has_Rows(db, kDataExtensionTable)) throw std::runtime_error("DataExtension holds no row");
    SQLite::Statement q(db,
                        "SELECT \"InnerFullPathThai\", \"InnerFullPathEng\" FROM \"DataExtension\" WHERE \"Type\" = ?1 "
                        "ORDER BY rowid");
    q.bind(1, std::string("Dep"));
    while (q.executeStep()) {
      const auto v = q.getColumn(0);
      std::string path = v.isNull() ? std::string() : Trim_Blanks(v.getString());
      // Skipped before either list is touched, so paths and english keep the same length and
      // position, and blank paths do not count towards the limit.
      if (path.empty()) continue;
      // Tested before the path is added: the 500th still fits and the 501st throws.
      if (list.paths.size() >= static_cast<size_t>(kDepartmentLimit))
        throw std::runtime_error("more than 500 department paths");
      list.paths.push_back(std::move(path));
      const auto eng = q.getColumn(1);
      list.english.push_back(eng.isNull() ? std::string() : Trim_Blanks(eng.getString()));
    }
  } catch (const std::exception& e) {
    return Load_Failure(kLoadDepartmentErrorText, e.what());
  }
  return {};
}

int Delete_Trunk_Duplicates(SQLite::Database& db) {
  return Delete_Duplicates(db, kDataTrunkTable, "PortNumber", "Trk");
}

int Delete_Extension_Duplicates(SQLite::Database& db) {
  return Delete_Duplicates(db, kDataExtensionTable, "ExtNumber", "Ext");
}

// The key is compared exactly and is not trimmed here, so the caller must pass it in the stored,
// trimmed form.
int Find_Trunk_Row_Number(const TrunkTable& table, std::string_view port_number) {
  const auto it = table.by_port.find(std::string(port_number));
  return it == table.by_port.end() ? 0 : it->second;
}

int Find_Extension_Row_Number(const ExtensionTable& table, std::string_view ext_number) {
  const auto it = table.by_number.find(std::string(ext_number));
  return it == table.by_number.end() ? 0 : it->second;
}

const std::vector<int>& Find_Extension_Rows_By_Code(const ExtensionTable& table, std::string_view code) {
  // Static, so that the reference returned for an unknown code stays valid. A reference to a found
  // list points into the index and ends when the next load clears it.
  static const std::vector<int> none;
  const auto it = table.by_code.find(std::string(code));
  return it == table.by_code.end() ? none : it->second;
}

// A load may bring in more rows than this limit, up to 19,999; the table then simply has no room
// for additions.
bool Trunk_Table_Has_Room(const TrunkTable& table) { return table.rows.size() < static_cast<size_t>(kDirectoryAddLimit); }
bool Extension_Table_Has_Room(const ExtensionTable& table) { return table.rows.size() < static_cast<size_t>(kDirectoryAddLimit); }

// Before the first successful load or append both counts are empty, and the text is just the
// separator.
std::string Directory_Count_Text(const DirectoryTables& tables) {
  return tables.extensions.str_Extension_Count + " , " + tables.trunks.str_Trunk_Count;
}

}  // namespace ovira
