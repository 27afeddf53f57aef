#pragma once
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <signal.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "main/store/database.h"
#include "main/store/schemas.h"
#include "platform/file_io.h"
#include "support/child_process.h"
#include "support/folder_files.h"

namespace ovira::test {

// One column of a row as text; nullopt for NULL.
using Cell = std::optional<std::string>;

inline std::vector<std::vector<Cell>> Rows_Of(SQLite::Database& db, const std::string& sql) {
  SQLite::Statement q(db, sql);
  std::vector<std::vector<Cell>> out;
  while (q.executeStep()) {
    std::vector<Cell> row;
    for (int i = 0; i < q.getColumnCount(); ++i) {
      const auto c = q.getColumn(i);
      row.push_back(c.isNull() ? Cell{} : Cell{c.getString()});
    }
    out.push_back(std::move(row));
  }
  return out;
}

inline std::vector<std::vector<Cell>> Rows_Of_File(const std::filesystem::path& file, const std::string& sql) {
  SQLite::Database db(file, SQLite::OPEN_READONLY);
  return Rows_Of(db, sql);
}

// The dialled numbers stored in a month database so far, in row order; none
// while the file is missing or busy (a running program may be writing it).
inline std::vector<std::string> Stored_Dial_Numbers(const std::filesystem::path& month) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!std::filesystem::exists(month, ec)) return out;
  try {
    SQLite::Database db(month.string(), SQLite::OPEN_READONLY);
    db.setBusyTimeout(2000);
    SQLite::Statement q(db, "SELECT DialNumber FROM Data ORDER BY rowid");
    while (q.executeStep()) out.push_back(q.getColumn(0).getString());
  } catch (const std::exception&) {
  }
  return out;
}

inline std::string Bytes_Of(const std::filesystem::path& file) { return Read_File(file).value_or("<missing>"); }

// Every line of the diagnostic logs under <app>/Temp.
inline std::vector<std::string> Diag_Lines(const std::filesystem::path& app) {
  std::vector<std::string> lines;
  const auto folder = app / "Temp";
  if (!std::filesystem::exists(folder)) return lines;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (e.path().filename().string().rfind("Diag-", 0) != 0) continue;
    for (auto& l : Read_Lines(e.path()).value_or(std::vector<std::string>{})) lines.push_back(std::move(l));
  }
  return lines;
}

// A month file as an older program left it in <record>: the first layout,
// without indexes, holding one call on the first of the month at noon.
inline void Write_First_Layout_Month(const std::filesystem::path& record, int month, int year) {
  DatabaseSchema first = Month_Schema();
  first.version = 1;
  first.indexes.clear();
  SQLite::Database db(record / Month_File_Name(month, year), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  Create_Schema(db, first);
  db.exec("INSERT INTO Data (Show, Date, LongTime) VALUES ('1', " + std::to_string(year * 10000 + month * 100 + 1) +
          ", 120000)");
}

inline bool Has_Call_Time_Index(const std::filesystem::path& file) {
  SQLite::Database db(file, SQLite::OPEN_READONLY);
  return Has_Index(db, kCallTimeIndex);
}

// Leaves a hot journal beside each file, as a program killed in the middle
// of one transaction over all of them does: a child process fills a table
// in each, then rewrites and deletes its rows in one transaction with a
// cache so small that changed pages reach the files, and is killed before
// the commit.
// `rows` rows stay in each file's table "Filler" once the journal is rolled
// back. True when every file has its journal.
inline bool Leave_Hot_Journals(const std::vector<std::filesystem::path>& files, int rows = 100) {
  for (const auto& file : files) {
    SQLite::Database db(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("PRAGMA journal_mode = DELETE");
    db.exec("CREATE TABLE IF NOT EXISTS Filler (x BLOB)");
    db.exec("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < " + std::to_string(rows) +
            ") INSERT INTO Filler SELECT randomblob(3000) FROM n");
  }
  const bool got = Run_Then_Kill_Child([&] {
    try {
      // Never closed: a close would roll the transaction back.
      SQLite::Database& db = *new SQLite::Database(files.front(), SQLite::OPEN_READWRITE);
      for (std::size_t k = 1; k < files.size(); ++k) {
        SQLite::Statement attach(db, "ATTACH DATABASE ?1 AS s" + std::to_string(k));
        attach.bind(1, files[k].string());
        attach.exec();
      }
      db.exec("BEGIN IMMEDIATE");
      for (std::size_t k = 0; k < files.size(); ++k) {
        const std::string schema = k == 0 ? "main" : "s" + std::to_string(k);
        db.exec("PRAGMA " + schema + ".cache_size = 2");
        // Every page changed, more than the cache holds, then the rows gone.
        db.exec("UPDATE " + schema + ".Filler SET x = randomblob(3000)");
        db.exec("DELETE FROM " + schema + ".Filler");
      }
      return true;  // killed before the commit
    } catch (const std::exception& e) {
      std::fprintf(stderr, "cannot leave hot journals: %s\n", e.what());
      return false;
    }
  });
  return got && std::all_of(files.begin(), files.end(), [](const std::filesystem::path& f) {
           return std::filesystem::exists(f.string() + "-journal");
         });
}

// From now on this process is killed (SIGKILL) at the commit point of a
// transaction over several database files, which is SQLite's deletion of
// the journal they share ("<file>-mj<hex>"): as it is about to delete it
// (the transaction is then undone at the next open), or once it has (the
// transaction stands; each file's own journal is left). For a child
// process. False when the stand-in for SQLite's file layer cannot be set.
inline bool Die_At_Shared_Journal_Delete(bool after) {
  static sqlite3_vfs* real = nullptr;
  static bool kill_after = false;
  static sqlite3_vfs shim{};
  real = sqlite3_vfs_find(nullptr);
  if (!real) return false;
  kill_after = after;
  shim = *real;
  shim.zName = "die-at-shared-journal-delete";
  shim.xDelete = [](sqlite3_vfs*, const char* name, int sync_folder) -> int {
    const char* dash = std::strrchr(name, '-');
    const bool shared = dash && std::strncmp(dash, "-mj", 3) == 0;
    if (shared && !kill_after) ::raise(SIGKILL);
    const int rc = real->xDelete(real, name, sync_folder);
    if (shared) ::raise(SIGKILL);
    return rc;
  };
  return sqlite3_vfs_register(&shim, 1) == SQLITE_OK;
}

// The rows of the filler table, read as a report reader does (read-only).
inline long long Filler_Rows_Read_Only(const std::filesystem::path& file) {
  const auto db = Open_Database(file, DbAccess::ReadOnly);
  return db->execAndGet("SELECT count(*) FROM Filler").getInt64();
}

}  // namespace ovira::test
