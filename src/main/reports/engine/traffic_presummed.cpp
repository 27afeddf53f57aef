#include "main/reports/engine/traffic_presummed.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "main/reports/engine/call_row.h"
#include "main/reports/engine/summary_department_rows.h"
#include "main/reports/engine/summary_presummed.h"
#include "main/store/database.h"
#include "platform/diag_log.h"
#include "shared/text.h"

namespace ovira {

namespace {

using ClassFigures = std::array<SummaryFigures, kSummaryTickedClasses>;

void Add_Figures(TrafficRow& row, const ClassFigures& figures) {
  for (int d = 1; d <= kSummaryTickedClasses; ++d) {
    const SummaryFigures& add = figures[static_cast<std::size_t>(d - 1)];
    TrafficCell& cell = row.Class(d);
    cell.connected += add.connected;
    cell.missed += add.missed;
    cell.cost = (cell.cost + add.cost).Round(2);
    cell.seconds += add.seconds;
  }
}

// The departments a run chooses: entries 2 on, up to the first blank one,
// each by either language's path (rows are keyed by the path of the
// language their calls were stored in). "[ All Department ]" chooses every
// row, those of extensions without a department among them, as the calls
// themselves are all admitted.
struct ChosenDepartments {
  bool every = false;
  std::set<std::string> names;

  ChosenDepartments(const SelectionList& list, const ReportInputs& inputs) {
    every = Trim_Blanks_View(list.Entry(1)) == "[ All Department ]";
    for (std::size_t i = 2; !every && i <= list.Last(); ++i) {
      if (Trim_Blanks_View(list.Entry(i)).empty()) break;
      names.insert(list.Entry(i));
      for (std::string& n : Department_Both_Paths(inputs, list.Entry(i))) names.insert(std::move(n));
    }
  }
  bool Chosen(const std::string& item) const { return every || names.count(item) > 0; }
};

// One chosen row of a summary file: its day (DDep) or hour (HDep) and its
// figures.
struct ChosenRow {
  std::int64_t when = 0;
  ClassFigures figures{};
};

bool All_Digits(std::string_view text) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Reads every row of the summary file of `kind` beside the month file whose
// department is chosen. False when the file could not be read to its end;
// it is then named in the run.
bool Read_Chosen_Rows(TrafficRun& run, const ReportInputs& inputs, SummaryKind kind, std::string_view month_file,
                      const MonthReadOptions& options, std::vector<ChosenRow>& chosen) {
  const ChosenDepartments departments(run.criteria.str_Report_Select_List, inputs);
  const std::string name = Summary_File_Name(kind, month_file);
  const std::filesystem::path file = Record_File(name);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    ++run.read.files_missing;
    return true;
  }
  const bool hours = kind == SummaryKind::HDep;
  std::string sql = "SELECT \"Item\", ";
  sql += hours ? Quote_Name(Summary_Third_Key(kind)) : std::string("\"Date\"");
  for (const auto& c : Summary_Value_Columns()) sql += ", " + Quote_Name(c);
  sql += " FROM " + Quote_Name(kDataTable) + " ORDER BY rowid";
  std::size_t rows = 0;
  try {
    // The connection and its statement end with this block, whatever happens.
    std::unique_ptr<SQLite::Database> db = Open_Database(file, DbAccess::ReadOnly);
    db->setBusyTimeout(options.busy_timeout_ms);
    SQLite::Statement st(*db, sql);
    std::array<std::string, kSummaryValueColumnCount> values;
    while (st.executeStep()) {
      ++rows;
      const SQLite::Column item = st.getColumn(0);
      if (!departments.Chosen(item.isNull() ? std::string() : Trim_Blanks(item.getString()))) continue;
      const SQLite::Column when_column = st.getColumn(1);
      const std::string when_text = when_column.isNull() ? std::string() : Trim_Blanks(when_column.getString());
      ChosenRow row;
      row.when = Val_Whole(when_text);
      const bool placed = All_Digits(when_text) && (hours ? row.when < 24 : Valid_Date_Number(row.when));
      if (!placed) {
        ++run.read.bad_rows;  // no hour of the day or no date: left out and counted
        continue;
      }
      for (std::size_t i = 0; i < values.size(); ++i) {
        const SQLite::Column c = st.getColumn(static_cast<int>(i + 2));
        values[i] = c.isNull() ? std::string() : c.getString();
      }
      row.figures = Summary_File_Figures(values);
      chosen.push_back(row);
    }
  } catch (const SQLite::Exception& e) {
    if (run.failed_files.insert(name).second) run.read.failed.push_back({name, e.what()});
    Diag_Log(DiagEvent::Report, "traffic report cannot read summary file " + name + ": " + e.what() +
                                    "; nothing of it is counted and the report is incomplete");
    return false;
  }
  ++run.read.files_read;
  run.read.rows_read += rows;
  return true;
}

void Sum_File(TrafficRun& run, const ReportInputs* inputs, SummaryKind kind, std::string_view month_file,
              const MonthReadOptions& options) {
  std::vector<ChosenRow> chosen;
  static const ReportInputs no_directory;
  if (!Read_Chosen_Rows(run, inputs ? *inputs : no_directory, kind, month_file, options, chosen)) return;
  TrafficGrids& g = run.grids;
  for (const ChosenRow& row : chosen) {
    if (kind == SummaryKind::HDep) {
      Add_Figures(g.str_Traffic_Hour_Grid[static_cast<std::size_t>(row.when)], row.figures);
      continue;
    }
    // As with a single call, a day without a row of its own (past the day
    // grid's cap) counts in the hour grid alone.
    const auto day = g.day_rows.find(row.when);
    if (day == g.day_rows.end()) continue;
    Add_Figures(g.str_Traffic_Day_Grid[day->second], row.figures);
    Add_Figures(g.str_Traffic_Weekday_Grid[static_cast<std::size_t>(Weekday_Number(row.when) - 1)], row.figures);
    const auto month = g.month_rows.find(row.when / 100);
    if (month != g.month_rows.end()) Add_Figures(g.str_Traffic_Month_Grid[month->second], row.figures);
  }
}

}  // namespace

void Traffic_Sum_Day_Department_File(TrafficRun& run, std::string_view month_file, const MonthReadOptions& options,
                                     const ReportInputs* inputs) {
  Sum_File(run, inputs, SummaryKind::DDep, month_file, options);
}

void Traffic_Sum_Hour_Department_File(TrafficRun& run, std::string_view month_file, const MonthReadOptions& options,
                                      const ReportInputs* inputs) {
  Sum_File(run, inputs, SummaryKind::HDep, month_file, options);
}

}  // namespace ovira
