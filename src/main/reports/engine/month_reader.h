#pragma once
// Reading stored calls for a report: the month files a date range covers,
// and one reader that walks them month by month. Each month file gets a
// read-only connection of its own, closed again on every path; a file that
// cannot be read is named and the next month is read; a row that cannot be
// a call is skipped and counted. The run ends with what was left out, for
// the report's notice and its incomplete mark.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "main/reports/engine/call_row.h"
#include "main/store/database.h"

namespace ovira {

class ReportTable;

// At most this many month files are read for one report.
inline constexpr std::size_t kMaxReportMonthFiles = 120;

// The part of one month file a report reads: from (first_date, first_time)
// to (last_date, last_time), both ends included. Dates are yyyymmdd, times
// hhmmss.
struct MonthSlice {
  std::string month_file;  // "Report-MMYYYY.db"
  std::int64_t first_date = 0, first_time = 0;
  std::int64_t last_date = 0, last_time = 0;
};

struct MonthPlan {
  std::vector<MonthSlice> months;
  bool capped = false;  // the range had more months than are read
  std::string notice;   // set when capped
};

// The months from the start to the end (dates yyyymmdd, times hhmmss), one
// slice each: the first from the start, the last up to the end, those
// between whole. An end before the start gives no month. Past 120 months
// the rest are left out and the plan says so.
MonthPlan Plan_Report_Months(std::int64_t start_date, std::int64_t start_time, std::int64_t end_date,
                             std::int64_t end_time);

// The [Data] columns a read hands on. Date and LongTime (and the rowid) are
// always read; a field outside the set stays empty (zero) in every row, so
// a report family reads, and parses, only what it uses.
class CallColumns {
 public:
  // Every column: the default of a query.
  static CallColumns All();
  // The named columns of [Data]; a name that is no column throws
  // std::invalid_argument.
  static CallColumns Of(std::initializer_list<std::string_view> names);
  // The field number (0..30, the month file's column order) is read.
  bool Has(int field) const { return (bits_ >> field & 1u) != 0; }
  CallColumns& Add(std::string_view name);
  bool operator==(const CallColumns&) const = default;

 private:
  std::uint64_t bits_ = 0;
};

// The columns of the reports that sum calls into grids (Summary and
// Traffic): what their find filter, limit filters, selections, rows and
// figures look at, with the department path in the language of the windows.
CallColumns Summed_Report_Columns(std::string_view language);

// What a reader may narrow the rows by, besides the slice. Columns are
// names of [Data] (anything else is refused); values are always bound.
struct CallQuery {
  struct Equals {
    std::string column;
    std::string value;
    bool null_as_empty = false;  // a column without a value reads as the empty text
  };
  // A column without a value reads as the empty text here, so it differs
  // from every value but "".
  struct NotEquals {
    std::string column;
    std::string value;
  };
  struct BeginsWith {
    std::string column;
    std::string prefix;  // matched literally, letter case counting
  };
  struct EndsWith {
    std::string column;
    std::string suffix;  // matched literally, letter case counting
  };
  struct Contains {
    std::string column;
    std::string text;  // matched literally, letter case counting
  };
  // The column (a missing value read as the empty text) equals one of the
  // values; no values match no row.
  struct OneOf {
    std::string column;
    std::vector<std::string> values;
  };
  std::vector<Equals> equals;
  std::vector<NotEquals> not_equals;
  std::vector<BeginsWith> begins_with;
  std::vector<EndsWith> ends_with;
  std::vector<Contains> contains;
  std::vector<OneOf> one_of;
  CallColumns columns = CallColumns::All();  // what each row is read with
};

struct MonthReadOptions {
  int busy_timeout_ms = kDatabaseBusyTimeoutMs;
};

struct MonthReadFailure {
  std::string month_file;
  std::string reason;
};

struct MonthReadOutcome {
  std::size_t files_read = 0;     // read to the end of their slice
  std::size_t files_missing = 0;  // no file for that month: no calls, nothing left out
  std::size_t rows_read = 0;      // rows handed on
  std::size_t bad_rows = 0;       // rows skipped: no date or time of the calendar
  std::vector<MonthReadFailure> failed;
  bool stopped = false;           // the row handler asked to stop

  bool Complete() const { return failed.empty() && bad_rows == 0; }
};

// True when the month file is missing while a summary file of any kind
// still lies beside it: the month's calls are lost, not merely absent.
bool Month_File_Gone(const std::string& month_file);

// The reason a report names for a month file that is gone.
inline constexpr std::string_view kMonthFileGoneReason = "the month file is missing; only its summary files remain";

// Names a month file that is gone among the outcome's failed files (once).
void Name_Month_File_Gone(MonthReadOutcome& outcome, const std::string& month_file);

// Hands every row of the slices, in Date, LongTime and rowid order within
// each month and the months in order, to on_row; on_row returns false to
// stop the read (a row cap). Never throws for a month file: a file that
// cannot be opened or read is logged, named in the outcome, and the next
// month is read. What on_row throws passes to the caller, the file closed.
// A column of the query that is not one of [Data] throws
// std::invalid_argument before any file is opened.
MonthReadOutcome Read_Month_Calls(const std::vector<MonthSlice>& months, const CallQuery& query,
                                  const std::function<bool(const CallRow&)>& on_row,
                                  const MonthReadOptions& options = {});

// Puts what a read and its plan left out into the report: each failed file
// with its reason, the skipped rows, the month cap; each with a notice, and
// the table marked incomplete.
void Note_Read_Outcome(ReportTable& table, const MonthPlan& plan, const MonthReadOutcome& outcome);

}  // namespace ovira
