#pragma once
#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/store/schemas.h"

namespace ovira {

// Every database connection waits this long for a lock held by another
// program before it gives up.
inline constexpr int kDatabaseBusyTimeoutMs = 15000;

// An identifier ready for SQL text: "name" with inner quotes doubled. Only
// program-chosen names (tables, columns, attached schemas) go through it;
// values from outside are always bound parameters.
std::string Quote_Name(std::string_view name);

// CREATE TABLE text of a table, columns in layout order.
std::string Create_Table_Sql(const TableDef& table, std::string_view schema = "main");
// INSERT INTO <table> (<every column in order>) VALUES (?, ?, ...).
std::string Insert_Row_Sql(const TableDef& table, std::string_view schema = "main");

// The column names of a table as the file holds them, in order; empty when
// the table does not exist.
std::vector<std::string> Table_Columns(SQLite::Database& db, std::string_view table,
                                       std::string_view schema = "main");
int User_Version(SQLite::Database& db);

// CREATE INDEX IF NOT EXISTS text of an index.
std::string Create_Index_Sql(const IndexDef& index, std::string_view schema = "main");

// Creates the layout's tables with their first rows and its indexes, and
// sets user_version, in one transaction, on an empty database.
void Create_Schema(SQLite::Database& db, const DatabaseSchema& schema);

// Brings an existing file up to its layout: creates missing tables, adds
// missing columns (at the end; every reader addresses columns by name) and
// missing indexes, and raises user_version. A file of a newer version is
// left as it is.
void Migrate_Schema(SQLite::Database& db, const DatabaseSchema& schema);

// Creates the layout's indexes that the file lacks, whatever its version.
void Create_Missing_Indexes(SQLite::Database& db, const DatabaseSchema& schema);

// True when the file holds an index of that name.
bool Has_Index(SQLite::Database& db, std::string_view index);

// ReadOnlyOneThread: read-only, for a connection that one thread alone uses
// from its open to its close; it is opened without SQLite's per-connection
// mutex, which otherwise is taken on every column read.
// The OneThread kinds are for a connection that no two threads use at the
// same time: it goes without SQLite's lock on every call.
enum class DbAccess { ReadWrite, ReadOnly, ReadOnlyOneThread, ReadWriteOneThread };

// Opens an existing database file (never creates one) with the busy
// time-out. Throws SQLite::Exception when it cannot be opened.
std::unique_ptr<SQLite::Database> Open_Database(const std::filesystem::path& file, DbAccess access);

// Settles every database file ("*.db") of a folder that has a rollback
// journal beside it, left by a stopped program, so that read-only readers
// can open the file: a transaction left unfinished (a hot journal) is
// rolled back; the journal of a transaction over several files that was
// committed before the stop is removed, as is an empty one or one whose
// header was never completed (SQLite passes those by and would leave them
// for good), and then the shared journal of a transaction over several
// files ("<file>-mj...") that no journal needs any more (a stop before any
// journal named it leaves it for good). Each file settled, or that cannot
// be, is logged with what was found; returns the files whose journal is
// gone afterwards, then the shared journals removed.
std::vector<std::string> Settle_Hot_Journals(const std::filesystem::path& folder);

// Creates a database file from its layout without ever leaving a
// half-built file under its name: built in a temporary file in the same
// folder, synced, and renamed into place. An existing file is kept as it is
// (true). False, with the reason in *error, when the file cannot be made.
bool Create_Database_File(const std::filesystem::path& file, const DatabaseSchema& schema,
                          std::string* error = nullptr);

// Opens a database file read-write, creating it from its layout when it is
// missing and migrating it when its version is older.
std::unique_ptr<SQLite::Database> Open_Or_Create_Database(const std::filesystem::path& file,
                                                          const DatabaseSchema& schema,
                                                          DbAccess access = DbAccess::ReadWrite);

// File names in <app>/Record: "Report-MMYYYY.db" for a month (01..12,
// a year 2000..2099; empty for any other) and the summary name with "Report"
// replaced by the kind.
bool Month_File_Month_Valid(int month, int year);
std::string Month_File_Name(int month, int year);
// The month file of a raw archive named "DATA-MMYYYY.TXT" (letters in any
// case, the month and year as Month_File_Name takes them); nothing for any
// other name, one with blanks or a path included.
std::optional<std::string> Archive_Month_File(std::string_view archive_name);
std::string Summary_File_Name(SummaryKind kind, std::string_view month_file);
std::filesystem::path Record_File(std::string_view name);

// The key of one summary row: the date key (yyyymmdd or yyyymm), the item
// (user or department) and, for HDep and WDep, the hour or the weekday.
struct SummaryKey {
  std::int64_t date_key = 0;
  std::string item;
  std::string third;
};

// The rowid of the first row (in rowid order) of a summary table that has
// exactly this key, or nullopt. Every key value is a bound parameter, so any
// item text, quotes included, selects only its own rows.
std::optional<std::int64_t> Find_Summary_Row(SQLite::Database& db, SummaryKind kind, const SummaryKey& key,
                                             std::string_view schema = "main");

// Inserts a key row (every value column "-") and returns its rowid.
std::int64_t Insert_Summary_Key_Row(SQLite::Database& db, SummaryKind kind, const SummaryKey& key,
                                    std::string_view schema = "main");

}  // namespace ovira
