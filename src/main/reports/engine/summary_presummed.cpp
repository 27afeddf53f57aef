#include "main/reports/engine/summary_presummed.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "main/reports/engine/call_row.h"
#include "main/store/database.h"
#include "platform/diag_log.h"
#include "shared/duration_text.h"
#include "shared/text.h"

namespace ovira {

namespace {

// A count as the summary files write it: its leading whole number; "-",
// empty and non-numeric texts are 0, and so is anything below 0.
std::int64_t Count_Of(std::string_view text) {
  const long long n = Val_Whole(Trim_Blanks_View(text));
  return n > 0 ? n : 0;
}

std::int64_t Seconds_Of(std::string_view text) {
  return Duration_Text_Seconds(Trim_Blanks_View(text)).value_or(0);
}

void Name_Failed_File(MonthReadOutcome& read, const std::string& file, const std::string& reason) {
  const bool named = std::any_of(read.failed.begin(), read.failed.end(),
                                 [&](const MonthReadFailure& f) { return f.month_file == file; });
  if (!named) read.failed.push_back({file, reason});
}

// The grid row of a file row's item, or 0 for none.
using ItemRow = std::function<std::size_t(const SummaryGrid& grid, const std::string& item)>;

// Reads the [Data] rows of one summary file, in the order they were
// written, and adds each to the row its item names. `days`, when given,
// keeps the rows whose Date lies strictly between its two day numbers.
void Sum_Summary_File(SummaryRun& run, SummaryKind kind, const std::string& month_file,
                      std::optional<std::pair<std::int64_t, std::int64_t>> days, const ItemRow& item_row,
                      SummaryGrid* into = nullptr) {
  SummaryGrid& grid = into ? *into : run.grid;
  const std::string name = Summary_File_Name(kind, month_file);
  const std::filesystem::path file = Record_File(name);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    ++run.read.files_missing;
    return;
  }
  std::string sql = "SELECT \"Item\"";
  for (const auto& c : Summary_Value_Columns()) sql += ", " + Quote_Name(c);
  sql += " FROM " + Quote_Name(kDataTable);
  if (days) sql += " WHERE \"Date\" > ?1 AND \"Date\" < ?2";
  sql += " ORDER BY rowid";

  // Within one file an item finds the same row every time.
  std::unordered_map<std::string, std::size_t> rows;
  std::size_t read_rows = 0;
  try {
    // The connection and its statement end with this block, whatever happens.
    std::unique_ptr<SQLite::Database> db = Open_Database(file, DbAccess::ReadOnly);
    db->setBusyTimeout(run.read_options.busy_timeout_ms);
    SQLite::Statement st(*db, sql);
    if (days) {
      st.bind(1, days->first);
      st.bind(2, days->second);
    }
    std::array<std::string, kSummaryValueColumnCount> values;
    while (st.executeStep()) {
      ++read_rows;
      const SQLite::Column item_column = st.getColumn(0);
      const std::string item = item_column.isNull() ? std::string() : Trim_Blanks(item_column.getString());
      for (std::size_t i = 0; i < values.size(); ++i) {
        const SQLite::Column c = st.getColumn(static_cast<int>(i + 1));
        values[i] = c.isNull() ? std::string() : c.getString();
      }
      auto found = rows.find(item);
      if (found == rows.end()) found = rows.emplace(item, item_row(grid, item)).first;
      if (found->second == 0) continue;  // an item the report does not list
      Add_Summary_File_Figures(grid, found->second, Summary_File_Figures(values));
    }
    ++run.read.files_read;
    run.read.rows_read += read_rows;
  } catch (const SQLite::Exception& e) {
    Name_Failed_File(run.read, name, e.what());
    Diag_Log(DiagEvent::Report, "cannot read summary file " + name + ": " + e.what() + "; the next file is read");
  }
}

// The row of a department file's item: the department as it was stored,
// in the language of that moment, found by either of its paths; an item of
// no department goes to the no-department row.
ItemRow Department_Item_Row(const SummaryRun& run) {
  return [&run](const SummaryGrid& grid, const std::string& item) {
    return run.department_rows.Built() ? run.department_rows.Of_Department(item) : grid.Find_Label(item);
  };
}

}  // namespace

std::array<SummaryFigures, kSummaryTickedClasses> Summary_File_Figures(
    const std::array<std::string, kSummaryValueColumnCount>& values) {
  std::array<SummaryFigures, kSummaryTickedClasses> out{};
  for (std::size_t c = 0; c < out.size(); ++c) {
    const std::string* v = &values[c * 4];  // S, CS, TS, MS of class c + 1
    out[c].cost = Money_Of(v[0]).Round(2);
    out[c].connected = Count_Of(v[1]);
    out[c].seconds = Seconds_Of(v[2]);
    out[c].missed = Count_Of(v[3]);
  }
  return out;
}

void Add_Summary_File_Figures(SummaryGrid& grid, std::size_t r,
                              const std::array<SummaryFigures, kSummaryTickedClasses>& figures) {
  SummaryGridRow& row = grid.Row(r);
  for (int c = 1; c <= kSummaryTickedClasses; ++c) {
    const SummaryFigures& add = figures[static_cast<std::size_t>(c - 1)];
    SummaryFigures& cell = row.Class(c);
    cell.cost = (cell.cost + add.cost).Round(2);
    cell.connected += add.connected;
    cell.seconds += add.seconds;
    cell.missed += add.missed;
  }
}

std::size_t Summary_Extension_File_Row(const SummaryGrid& grid, std::string_view item) {
  const std::string key = "< " + std::string(item) + " >";
  const std::size_t named = grid.Named_Rows();
  for (std::size_t r = 1; r <= named; ++r)
    if (grid.Row(r).label.find(key) != std::string::npos) return r;
  return 0;
}

void Do_Sum_Month_Extension_File(SummaryRun& run, const std::string& month_file) {
  Sum_Summary_File(run, SummaryKind::MExt, month_file, std::nullopt, [](const SummaryGrid& grid, const std::string& item) {
    return Summary_Extension_File_Row(grid, item);
  });
}

bool Do_Sum_Month_Extension_File_Of_Department(SummaryRun& run, const std::vector<std::string>& department_names,
                                               const std::string& month_file) {
  const std::size_t named = run.grid.Named_Rows();
  // Two grids of 10,000 rows: kept off the stack.
  const auto by_extension = std::make_unique<SummaryGrid>();
  for (std::size_t r = 1; r <= named; ++r) by_extension->Row(r).label = run.grid.Row(r).label;
  const auto department = std::make_unique<SummaryGrid>();
  department->Row(1).label = "department";
  const std::size_t failed_before = run.read.failed.size();
  Sum_Summary_File(run, SummaryKind::MExt, month_file, std::nullopt, [](const SummaryGrid& grid, const std::string& item) {
    return Summary_Extension_File_Row(grid, item);
  }, by_extension.get());
  Sum_Summary_File(run, SummaryKind::MDep, month_file, std::nullopt, [&](const SummaryGrid&, const std::string& item) {
    return std::find(department_names.begin(), department_names.end(), item) != department_names.end() ? 1 : 0;
  }, department.get());
  if (run.read.failed.size() > failed_before) return true;  // the failure is named; nothing is added
  for (int c = 1; c <= kSummaryTickedClasses; ++c) {
    SummaryFigures sum;
    for (std::size_t r = 1; r <= named; ++r) sum += by_extension->Row(r).Class(c);
    if (!(sum == department->Row(1).Class(c))) return false;
  }
  for (std::size_t r = 1; r <= named; ++r)
    for (int c = 1; c <= kSummaryTickedClasses; ++c) {
      SummaryFigures& cell = run.grid.Row(r).Class(c);
      cell += by_extension->Row(r).Class(c);
      cell.cost = cell.cost.Round(2);
    }
  return true;
}

void Do_Sum_Month_Department_File(SummaryRun& run, const std::string& month_file) {
  Sum_Summary_File(run, SummaryKind::MDep, month_file, std::nullopt, Department_Item_Row(run));
}

void Do_Sum_Day_Department_File(SummaryRun& run, const std::string& month_file) {
  const ReportWindow range = Report_Window_Of(run.criteria);
  Sum_Summary_File(run, SummaryKind::DDep, month_file, std::make_pair(range.start_date, range.end_date),
                   Department_Item_Row(run));
}

}  // namespace ovira
