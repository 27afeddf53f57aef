#pragma once
// What the files of the call store share among themselves: the month file's
// journal mark, the [Data] field numbers, the summary rows of a store tick
// and the summary files' troubles. Not for use outside the store.
#include <SQLiteCpp/SQLiteCpp.h>

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "main/store/call_store.h"

namespace ovira::store_parts {

inline constexpr std::string_view kRebuildSuffix = ".rebuild";

// The month file's record of the highest journal identity stored into it.
inline constexpr std::string_view kCreateMarkSql =
    "CREATE TABLE IF NOT EXISTS \"StoreMark\" (\"Name\" TEXT PRIMARY KEY, \"Value\" INTEGER NOT NULL)";
inline constexpr std::string_view kReadMarkSql = "SELECT \"Value\" FROM \"StoreMark\" WHERE \"Name\" = 'Journal'";
inline constexpr std::string_view kWriteMarkSql =
    "INSERT INTO \"StoreMark\" (\"Name\", \"Value\") VALUES ('Journal', ?1) "
    "ON CONFLICT(\"Name\") DO UPDATE SET \"Value\" = max(\"Value\", excluded.\"Value\")";

std::uint64_t Read_Mark(SQLite::Database& db);

// Field numbers of [Data], counted from 0.
enum DataField : size_t {
  kShow = 0, kSpace = 1, kUser = 2, kDate = 4, kLongTime = 5, kTime = 6, kExtension = 9, kLongMin = 12,
  kTotal = 16, kDepartment = 20, kDestype = 21,
};

// "Report-MMYYYY.db" (or ".mdb") with a real month; the name as the store
// writes it, or nothing.
std::optional<std::string> Valid_Month_File(std::string_view name);
// The call class 1..8 of a Destype, 0 for none.
int Class_Of(std::string_view destype);
// A [Data] date (yyyymmdd) back as the "DD/MM/YYYY" text the summary keys
// are read from.
std::string Date_Text(std::int64_t date);
// (device, inode) of a file, to notice a file replaced under its name.
std::pair<dev_t, ino_t> File_Identity(const std::filesystem::path& file);
// Removes a database file with its journal and write-ahead log, quietly.
void Remove_Quietly(const std::filesystem::path& file);

// A call's summary values with its class (1..8, 0 for none) and whether it
// was missed, worked out once for all the summary kinds it is added to.
struct ClassedCall {
  SummaryCallValues values;
  int klass = 0;
  bool missed = false;
};
ClassedCall Classed(SummaryCallValues values);
SummaryCells New_Classed_Cells(const ClassedCall& call, std::string_view untouched);
void Add_Classed_Call(SummaryCells& cells, const ClassedCall& call);

// The summary rows one transaction touches, per kind, in the order their keys
// first occurred; written back just before the commit.
struct SummaryRowWork {
  std::optional<std::int64_t> rowid;  // nothing: a new row
  SummaryKey key;
  SummaryCells cells;
  unsigned changed_classes = 0;  // bit c-1: the four cells of class c changed
};

struct KindBatch {
  SummaryKind kind;
  std::string schema;
  std::string untouched;  // the text of a value cell no call has written
  std::unordered_map<std::string, size_t> index;
  std::vector<SummaryRowWork> rows;
  std::unique_ptr<SQLite::Statement> find, insert;
  std::array<std::unique_ptr<SQLite::Statement>, 8> update;  // the four cells of one class
  std::unique_ptr<SQLite::Statement> update_all;              // every value cell, for a row of several classes
  std::int64_t data_version = 0;  // of the file as this connection last left it
};

void Prepare_Kind(SQLite::Database& db, KindBatch& b);
// Adds a call to its row of the batch, reading the row from the file the
// first time its key is met.
void Add_To_Batch(KindBatch& b, const SummaryKey& key, const ClassedCall& call);
// Writes the rows this transaction changed; they stay remembered, with the
// rowids of the new ones, for the next tick.
void Write_Batch(SQLite::Database& db, KindBatch& b);

// A summary file that cannot be brought up to date (logged once per reason)
// and one that is up to date again.
void Summary_Failed(const std::filesystem::path& path, const std::string& file, const std::string& reason);
void Summary_Caught_Up(const std::filesystem::path& path, const std::string& file);
// The highest month rowid a summary file has summed, and moving it.
std::uint64_t Read_Summary_Mark(SQLite::Database& db);
void Write_Summary_Mark(SQLite::Database& db, std::uint64_t mark);

// One summary file of a month, on a connection of its own: it commits apart
// from the month file, and a failure here never stops the month's rows.
struct SummaryFile {
  std::string name;  // the file name, for messages
  std::filesystem::path path;
  std::pair<dev_t, ino_t> identity{0, 0};
  std::unique_ptr<SQLite::Database> db;  // none while it cannot be opened
  KindBatch batch;
  // Its own read-only connection to the month file, which sees committed
  // rows only, and its statement over them: the summaries are brought up to
  // date side by side while the month's next rows are written.
  std::unique_ptr<SQLite::Database> month_reader;
  std::unique_ptr<SQLite::Statement> read_rows;
};

// Brings every summary file of a month up to its month file now, each made
// when missing; throws when the month file cannot be opened.
void Catch_Up_Summaries_Of_Month(const std::string& month_file, const CallStoreInputs& in);

}  // namespace ovira::store_parts
