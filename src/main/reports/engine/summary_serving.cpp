#include "main/reports/engine/summary_serving.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "platform/diag_log.h"
#include "shared/text.h"

namespace ovira {

namespace {

bool Exists(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::exists(file, ec);
}

std::unique_ptr<SQLite::Database> Open_For_Look(const std::filesystem::path& file, int busy_timeout_ms) {
  std::unique_ptr<SQLite::Database> db = Open_Database(file, DbAccess::ReadOnly);
  db->setBusyTimeout(busy_timeout_ms);
  return db;
}

// The highest [Data] rowid of a month file (0 for none); none when the file
// cannot be read.
std::optional<std::int64_t> Last_Month_Row(const std::filesystem::path& file, int busy_timeout_ms) {
  try {
    auto db = Open_For_Look(file, busy_timeout_ms);
    return db->execAndGet("SELECT ifnull(max(rowid), 0) FROM " + Quote_Name(kDataTable)).getInt64();
  } catch (const SQLite::Exception& e) {
    Diag_Log(DiagEvent::Report, "cannot read the last row of month file " + file.filename().string() + ": " + e.what());
    return std::nullopt;
  }
}

// The mark of a summary file: the month rowid it has summed up to; a file
// without a mark table follows its month (it was written in one commit with
// it). None when the file cannot be read.
// A file without its [Data] table (an empty file among them) holds no
// figures and is no summary of its month.
enum class MarkRead { Marked, Unmarked, NoFigures, Unreadable };
MarkRead Read_Mark(const std::filesystem::path& file, int busy_timeout_ms, std::int64_t* mark) {
  try {
    auto db = Open_For_Look(file, busy_timeout_ms);
    if (!db->tableExists(std::string(kDataTable))) return MarkRead::NoFigures;
    if (!db->tableExists(std::string(kSummaryMarkTable))) return MarkRead::Unmarked;
    SQLite::Statement q(*db, "SELECT max(\"Value\") FROM " + Quote_Name(kSummaryMarkTable) +
                                 " WHERE \"Name\" = 'Data'");
    *mark = q.executeStep() && !q.getColumn(0).isNull() ? q.getColumn(0).getInt64() : 0;
    return MarkRead::Marked;
  } catch (const SQLite::Exception& e) {
    Diag_Log(DiagEvent::Report, "cannot read the mark of summary file " + file.filename().string() + ": " + e.what());
    return MarkRead::Unreadable;
  }
}

}  // namespace

int Do_Count_Report_Months(std::string_view start_date, std::string_view end_date) {
  const long long sy = Val_Whole(Mid_Chars(start_date, 7, 4)), sm = Val_Whole(Mid_Chars(start_date, 4, 2));
  const long long ey = Val_Whole(Mid_Chars(end_date, 7, 4)), em = Val_Whole(Mid_Chars(end_date, 4, 2));
  if (sy == ey && sm == em) return 1;
  if ((ey == sy && em == sm + 1) || (ey == sy + 1 && sm == 12 && em == 1)) return 2;
  return 3;
}

bool Summary_Files_Fit_Run(std::string_view report_pabx, std::string_view find_label) {
  return Trim_Blanks_View(report_pabx) == "0" && Trim_Blanks_View(find_label).empty();
}

MonthSources Look_At_Month_Sources(const std::string& month_file, std::span<const SummaryKind> kinds,
                                   const SummaryBuildSwitches& switches, bool check_marks, int busy_timeout_ms) {
  MonthSources s;
  s.month_file = month_file;
  const std::filesystem::path raw = Record_File(month_file);
  s.raw = Exists(raw);
  std::optional<std::optional<std::int64_t>> last;  // read once, when a mark is to be compared
  for (SummaryKind kind : kinds) {
    SummaryFileState& state = s.Of(kind);
    const std::string name = Summary_File_Name(kind, month_file);
    const std::filesystem::path file = Record_File(name);
    state.present = Exists(file);
    if (!state.present || !check_marks || !Summary_Kind_Built(switches, kind)) continue;
    if (!s.raw) continue;  // the month file is the truth: without it its summaries say nothing
    if (!last) last = Last_Month_Row(raw, busy_timeout_ms);
    if (!*last) continue;
    std::int64_t mark = 0;
    switch (Read_Mark(file, busy_timeout_ms, &mark)) {
      case MarkRead::Unmarked: state.serves = true; break;
      case MarkRead::Marked:
        state.serves = mark == **last;
        if (!state.serves)
          Diag_Log(DiagEvent::Report, "summary file " + name + " has summed up to row " + std::to_string(mark) +
                                          " of " + month_file + ", which ends at row " + std::to_string(**last) +
                                          "; that month is read from its calls");
        break;
      case MarkRead::NoFigures:
        Diag_Log(DiagEvent::Report, "summary file " + name + " holds no figures table; " + month_file +
                                        " is read from its calls");
        break;
      case MarkRead::Unreadable: break;
    }
  }
  return s;
}

bool Month_File_Gone(const MonthSources& sources) {
  if (sources.raw) return false;
  for (const SummaryFileState& k : sources.kinds)
    if (k.present) return true;
  // Kinds the planner did not look at may still lie there.
  return Month_File_Gone(sources.month_file);
}

bool Month_Has_Calls_After(const std::string& month_file, std::int64_t end_date, std::int64_t end_time,
                           int busy_timeout_ms) {
  const std::filesystem::path file = Record_File(month_file);
  if (!Exists(file)) return false;
  try {
    auto db = Open_For_Look(file, busy_timeout_ms);
    // The latest stored moment, read backwards down the call-time index.
    SQLite::Statement q(*db, "SELECT \"Date\", \"LongTime\" FROM " + Quote_Name(kDataTable) +
                                 " ORDER BY \"Date\" DESC, \"LongTime\" DESC LIMIT 1");
    if (!q.executeStep()) return false;
    const SQLite::Column date = q.getColumn(0), long_time = q.getColumn(1);
    // A moment that is no number sorts after every number; it cannot be
    // placed, so the month is read call by call.
    if (!date.isInteger() || !long_time.isInteger()) return true;
    return std::make_pair(date.getInt64(), long_time.getInt64()) > std::make_pair(end_date, end_time);
  } catch (const SQLite::Exception& e) {
    Diag_Log(DiagEvent::Report, "cannot look for calls after the range's end in " + month_file + ": " + e.what());
    return true;
  }
}

}  // namespace ovira
