#pragma once
// The floor under the reports that read a month's raw calls: the month's
// calls in the order the month reader reads them, through bare sqlite3
// calls, each of the columns the raw Summary reads taken as text (the date
// and time as numbers) and nothing done with it.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "../tests/support/report_month.h"

namespace ovira::bench {

// One scan of the month file of the shape, in the current <app>; the
// benchmark stops with an error when the file cannot be read or holds
// another count of calls.
inline void Bare_Month_Scan(benchmark::State& state, const ovira::test::ReportMonthShape& shape) {
  const CallColumns columns = Summed_Report_Columns("English");
  std::string sql = "SELECT rowid";
  for (int f = 0; f < kDataFieldCount; ++f)
    if (columns.Has(f) || f == 4 || f == 5) sql += ", " + Quote_Name(Data_Field_Names()[f]);
  sql += " FROM \"Data\" WHERE (\"Date\" > ?1 OR (\"Date\" = ?1 AND \"LongTime\" >= ?2))"
         " AND (\"Date\" < ?3 OR (\"Date\" = ?3 AND \"LongTime\" <= ?4)) ORDER BY \"Date\", \"LongTime\", rowid";
  const std::string file = Record_File(shape.Month_File()).string();
  const std::int64_t first = shape.year * 10000LL + shape.month * 100 + 1;
  const std::int64_t last = shape.year * 10000LL + shape.month * 100 + Days_In_Month(shape.year, shape.month);
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      state.SkipWithError("the month file could not be read");
      return;
    }
    sqlite3_bind_int64(st, 1, first);
    sqlite3_bind_int64(st, 2, 0);
    sqlite3_bind_int64(st, 3, last);
    sqlite3_bind_int64(st, 4, 235959);
    const int n = sqlite3_column_count(st);
    std::int64_t rows = 0, sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      ++rows;
      sum += sqlite3_column_int64(st, 0);
      for (int c = 1; c < n; ++c) {
        const unsigned char* text = sqlite3_column_text(st, c);
        sum += text ? sqlite3_column_bytes(st, c) : 0;
      }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    benchmark::DoNotOptimize(sum);
    if (rows != shape.calls) {
      state.SkipWithError("the scan did not read every call of the month");
      return;
    }
  }
  state.counters["calls"] = static_cast<double>(shape.calls);
}

}  // namespace ovira::bench
