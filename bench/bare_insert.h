#pragma once
// The limit the programs are measured against: the same 31-value [Data] row
// a call is stored as, inserted by one prepared statement, 1,000 rows per
// transaction, in a write-ahead-logged file with synchronous=NORMAL.
#include <SQLiteCpp/SQLiteCpp.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "main/store/call_store.h"
#include "main/store/database.h"

namespace ovira::bench {

class BareInsert {
 public:
  explicit BareInsert(const std::filesystem::path& file) : db_(Create(file), SQLite::OPEN_READWRITE) {
    db_.exec("PRAGMA journal_mode = WAL");
    db_.exec("PRAGMA synchronous = NORMAL");
  }

  // Inserts `rows` rows, 1,000 a transaction.
  void Run(long rows) {
    const auto* table = Month_Schema().Find_Table(kDataTable);
    SQLite::Statement insert(db_, Insert_Row_Sql(*table));
    // A call as the road stores it: names and department paths filled in.
    static const std::array<std::string, kDataFieldCount> row{
        "1",        "7",        "387",          "024445555", "", "", "03:34",  "",      "",       "387", "",
        "CO Line 1", "9:24",    "10",           "3.00",      "-", "3.00", "",      "area",  "3001",
        "[ PABX ]\\Dept 7", "3", "",          "",          "area", "area", "[ PABX ]\\Dept 7\\< 387 >",
        "[ PABX ]\\Dept 7\\< 387 >", "", "Name 387", "0081"};
    for (long done = 0; done < rows;) {
      const long tick = std::min<long>(kStoreTickEntries, rows - done);
      SQLite::Transaction tx(db_);
      for (long i = 0; i < tick; ++i) {
        insert.reset();
        for (int c = 0; c < kDataFieldCount; ++c) {
          if (c == 4) insert.bind(c + 1, static_cast<std::int64_t>(20240131));
          else if (c == 5) insert.bind(c + 1, static_cast<std::int64_t>(101500 + (done + i) % 60));
          else insert.bindNoCopy(c + 1, row[static_cast<size_t>(c)]);
        }
        insert.exec();
      }
      tx.commit();
      done += tick;
    }
  }

 private:
  static std::string Create(const std::filesystem::path& file) {
    SQLite::Database create(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    Create_Schema(create, Month_Schema());
    return file.string();
  }

  SQLite::Database db_;
};

}  // namespace ovira::bench
