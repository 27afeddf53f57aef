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

// A table "Filler" of `rows` rows of 3,000 bytes in each file (made when
// missing), which keeps a rollback journal.
inline void Fill_Filler_Tables(const std::vector<std::filesystem::path>& files, int rows) {
  for (const auto& file : files) {
    SQLite::Database db(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("PRAGMA journal_mode = DELETE");
    db.exec("CREATE TABLE IF NOT EXISTS Filler (x BLOB)");
    db.exec("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < " + std::to_string(rows) +
            ") INSERT INTO Filler SELECT randomblob(3000) FROM n");
  }
}

// In one transaction over all the files (the first opened, the others
// attached), every row of each file's "Filler" rewritten and then deleted,
// with a cache so small that changed pages reach the files; the
// transaction is left open on a connection that is never closed (a close
// would roll it back). Throws SQLite::Exception.
inline SQLite::Database& Change_Fillers_Uncommitted(const std::vector<std::filesystem::path>& files) {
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
  return db;
}

// Leaves a hot journal beside each file, as a program killed in the middle
// of one transaction over all of them does: a child process fills a table
// in each, changes them (Change_Fillers_Uncommitted) and is killed before
// the commit.
// `rows` rows stay in each file's table "Filler" once the journal is rolled
// back. True when every file has its journal.
inline bool Leave_Hot_Journals(const std::vector<std::filesystem::path>& files, int rows = 100) {
  Fill_Filler_Tables(files, rows);
  const bool got = Run_Then_Kill_Child([&] {
    try {
      Change_Fillers_Uncommitted(files);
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

// The steps of a commit over several database files at which a test can
// have the process killed: SQLite first writes the journal the files share
// ("<file>-mj<hex>") and syncs it (Written: no file's own journal names it
// yet), then names it in each file's journal, writes the files, and
// deletes it, which is the commit point (AboutToDelete: the transaction is
// undone at the next open; Deleted: it stands, and each file's own journal
// is left).
enum class SharedJournalStep { Written, AboutToDelete, Deleted };

// From now on this process is killed (SIGKILL) at that step of a commit
// over several files. For a child process. False when the stand-in for
// SQLite's file layer cannot be set.
inline bool Die_At_Shared_Journal(SharedJournalStep step) {
  static sqlite3_vfs* real = nullptr;
  static SharedJournalStep at = SharedJournalStep::Written;
  static sqlite3_vfs shim{};
  static sqlite3_io_methods killing_sync{};
  static int (*real_sync)(sqlite3_file*, int) = nullptr;
  real = sqlite3_vfs_find(nullptr);
  if (!real) return false;
  at = step;
  shim = *real;
  shim.zName = "die-at-shared-journal";
  shim.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) -> int {
    const int rc = real->xOpen(real, name, file, flags, out_flags);
    // The shared journal's file is the real one, its sync followed by the kill.
    if (rc == SQLITE_OK && (flags & SQLITE_OPEN_SUPER_JOURNAL) && at == SharedJournalStep::Written && file->pMethods) {
      killing_sync = *file->pMethods;
      real_sync = file->pMethods->xSync;
      killing_sync.xSync = [](sqlite3_file* f, int sync_flags) -> int {
        real_sync(f, sync_flags);
        ::raise(SIGKILL);
        return SQLITE_IOERR;
      };
      file->pMethods = &killing_sync;
    }
    return rc;
  };
  shim.xDelete = [](sqlite3_vfs*, const char* name, int sync_folder) -> int {
    const char* dash = std::strrchr(name, '-');
    const bool shared = dash && std::strncmp(dash, "-mj", 3) == 0;
    if (shared && at == SharedJournalStep::AboutToDelete) ::raise(SIGKILL);
    const int rc = real->xDelete(real, name, sync_folder);
    if (shared && at == SharedJournalStep::Deleted) ::raise(SIGKILL);
    return rc;
  };
  return sqlite3_vfs_register(&shim, 1) == SQLITE_OK;
}

// Leaves what a program killed early in the commit of one transaction over
// all the files leaves (SharedJournalStep::Written) once it has changed
// them (Change_Fillers_Uncommitted): each file's journal, hot, and the
// journal they share, which none of them names. `rows` rows stay in each
// file's table "Filler" once the journals are rolled back. The shared
// journal's name; empty when the kill left something else.
inline std::string Leave_Unnamed_Shared_Journal(const std::vector<std::filesystem::path>& files, int rows = 100) {
  Fill_Filler_Tables(files, rows);
  const bool killed = Killed_In_Child([&] {
    if (!Die_At_Shared_Journal(SharedJournalStep::Written)) return;
    try {
      SQLite::Database& db = Change_Fillers_Uncommitted(files);
      db.exec("COMMIT");  // killed within
    } catch (const std::exception& e) {
      std::fprintf(stderr, "cannot leave a shared journal: %s\n", e.what());
    }
  });
  std::string shared;
  for (const std::string& name : Folder_Names(files.front().parent_path()))
    if (name.rfind(files.front().filename().string() + "-mj", 0) == 0) shared = name;
  const bool journals = std::all_of(files.begin(), files.end(), [](const std::filesystem::path& f) {
    return std::filesystem::exists(f.string() + "-journal");
  });
  return killed && journals ? shared : std::string();
}

// The rows of the filler table, read as a report reader does (read-only).
inline long long Filler_Rows_Read_Only(const std::filesystem::path& file) {
  const auto db = Open_Database(file, DbAccess::ReadOnly);
  return db->execAndGet("SELECT count(*) FROM Filler").getInt64();
}

}  // namespace ovira::test
