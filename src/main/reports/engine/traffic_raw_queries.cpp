/*
 * Turns the report's window, key and site into one read of a month file per slice and hands the
 * matching calls to a callback. Traffic_Read_Raw is the single path to the files: it takes dates
 * and times from Traffic_Slice_Of, conditions from Key_Query and Traffic_Site_Space, and folds the
 * outcome into the run. The five loaders reach it through Sum_Raw, which passes the calls on to
 * Traffic_Add_Call. The three slices of a range share no day, so a caller that runs each of them
 * once per file covers the range without counting a call twice.
 */
#include "main/reports/engine/traffic_raw_queries.h"

#include <string>

#include "main/reports/engine/call_filters.h"
#include "main/reports/engine/summary_department_rows.h"
#include "main/reports/engine/traffic_bucketing.h"
#include "platform/clock.h"

namespace ovira {

namespace {

// Dates are YYYYMMDD numbers, so subtracting one works only inside a month. 20240301 becomes
// 20240200 plus the 29 days of February, 20240229; 20240101 becomes 20231231.
std::int64_t Previous_Day_Number(std::int64_t d) {
  // The day before: walk back over the month's start.
  const std::int64_t year = d / 10000, month = d / 100 % 100, day = d % 100;
  if (day > 1) return d - 1;
  if (month > 1) return year * 10000 + (month - 1) * 100 + Days_In_Month(static_cast<int>(year), static_cast<int>(month - 1));
  return (year - 1) * 10000 + 1231;
}

// Counts are added for each slice read. The set of failed files lives in the run, so it also
// recognises a file that failed in an earlier call.
void Add_Outcome(TrafficRun& run, const MonthReadOutcome& o) {
  MonthReadOutcome& r = run.read;
  r.files_read += o.files_read;
  r.files_missing += o.files_missing;
  r.rows_read += o.rows_read;
  r.bad_rows += o.bad_rows;
  // A file read in three slices that cannot be opened is named once.
  for (const auto& f : o.failed)
    if (run.failed_files.insert(f.month_file).second) r.failed.push_back(f);
}

CallQuery Equal_To(std::string column, std::string_view value) {
  CallQuery q;
  q.equals.push_back({std::move(column), std::string(value)});
  return q;
}

}  // namespace

// For 20240131 to 20240202 the slices are 31 January from the start time, the whole of 1 February,
// and 2 February up to the end time. The dates are not compared with the month of the file, which
// is only copied into the slice.
std::optional<MonthSlice> Traffic_Slice_Of(const ReportWindow& w, TrafficSlice slice, std::string_view month_file) {
  MonthSlice s;
  s.month_file = std::string(month_file);
  switch (slice) {
    case TrafficSlice::First_Day:
      s.first_date = s.last_date = w.start_date;
      s.first_time = w.start_time;
      // A one-day range has to stop at its end time here, because Last_Day gives nothing for it.
      s.last_time = w.start_date == w.end_date ? w.end_time : 235959;
      return s;
    case TrafficSlice::Days_Between:
      if (w.end_date <= w.start_date) return std::nullopt;
      s.first_date = Next_Day_Number(w.start_date);
      s.last_date = Previous_Day_Number(w.end_date);
      // With two neighbouring days, such as 20240131 and 20240201, the bounds cross (first
      // 20240201, last 20240131) and no day lies between.
      if (s.first_date > s.last_date) return std::nullopt;
      s.first_time = 0;
      s.last_time = 235959;
      return s;
    case TrafficSlice::Last_Day:
      // First_Day has already read a one-day range in full; a second read would count its calls
      // twice.
      if (w.start_date >= w.end_date) return std::nullopt;
      s.first_date = s.last_date = w.end_date;
      s.first_time = 0;
      s.last_time = w.end_time;
      return s;
  }
  return std::nullopt;
}

// No value and an empty string mean different things to the caller: the first adds no condition on
// Space, the second asks for calls whose Space is empty.
std::optional<std::string> Traffic_Site_Space(std::string_view report_pabx) {
  if (report_pabx == "0") return std::nullopt;
  if (report_pabx == "1") return std::string();
  return std::string(report_pabx);
}

namespace {

// A department's calls are stored under its path in the language of the
// moment they were stored: either language's path of it.
CallQuery Department_Query(const ReportInputs& in, std::string_view department) {
  CallQuery q;
  q.one_of.push_back({"Department", Department_Both_Paths(in, department)});
  return q;
}

// A query returned without conditions means every call of the slice. The titles for all extensions
// also begin with "[", so they must be compared before the group_key test, or they would be taken
// for the extensions of one department.
CallQuery Key_Query(const TrafficRun& run, const ReportInputs& in, TrafficRawKey kind, std::string_view key) {
  const bool group_key = !key.empty() && key.front() == '[';
  switch (kind) {
    case TrafficRawKey::Department:
      if (key == "[ Some Department ]" || key == "[ All Department ]") return {};
      return Department_Query(in, key);
    case TrafficRawKey::Extension:
      if (key == "[ Some Extension ]" || key == "[ All Extension ]") return {};
      // The extensions of one department: the title as chosen.
      if (group_key) return Department_Query(in, run.criteria.str_Report_Title);
      return Equal_To("User", key);
    case TrafficRawKey::Trunk:
      if (group_key) return {};
      return Equal_To("Trunk", key);
    case TrafficRawKey::Destination:
      return Equal_To("DestinationGroup", key);
    case TrafficRawKey::All:
      return {};
  }
  return {};
}

// Both paths of a call are read: a department or extension chosen in one
// language is found in calls stored under the other.
void Sum_Raw(TrafficRun& run, const ReportInputs& in, TrafficRawKey kind, std::string_view key, TrafficSlice slice,
             std::string_view month_file, const MonthReadOptions& options) {
  Traffic_Read_Raw(run, in, kind, key, slice, month_file, [&](const CallRow& call) { Traffic_Add_Call(run, in, call); },
                   options, Summed_Report_Columns(in.str_Language).Add("DepThai").Add("DepEnglish"));
}

}  // namespace

void Traffic_Read_Raw(TrafficRun& run, const ReportInputs& in, TrafficRawKey kind, std::string_view key,
                      TrafficSlice slice, std::string_view month_file,
                      const std::function<void(const CallRow&)>& on_call, const MonthReadOptions& options,
                      const CallColumns& columns) {
  const std::optional<MonthSlice> part = Traffic_Slice_Of(run.window, slice, month_file);
  // A slice without a day leaves before the file is touched, so it adds nothing to the run's
  // counts or failed files.
  if (!part) return;
  CallQuery query = Key_Query(run, in, kind, key);
  query.columns = columns;
  // The site condition joins whatever Key_Query has set, so a call must meet both. It applies to
  // every kind of key, All included.
  if (const auto space = Traffic_Site_Space(run.criteria.str_Report_PABX)) query.equals.push_back({"Space", *space});
  const bool thai = in.str_Language == "Thai";
  const MonthReadOutcome o = Read_Month_Calls({*part}, query, [&](const CallRow& row) {
    if (row.User.empty()) return true;
    // Without an account code there is nothing to hide, and the administrator sees it as stored,
    // so the row goes on uncopied.
    if (row.Authorize.empty() || in.administrator) {
      on_call(row);
    } else {
      // The row is const, so the code is replaced in a copy, made only for calls that need it. The
      // callback never receives the stored code here.
      CallRow shown = row;
      shown.Authorize = Shown_Account_Code(row.Authorize, false, thai ? row.NameThai : row.NameEnglish);
      on_call(shown);
    }
    return true;
  }, options);
  Add_Outcome(run, o);
}

// This loader and the four after it differ only in the TrafficRawKey they pass, so a change to how
// calls are read or added belongs in Sum_Raw or Traffic_Read_Raw.
void Traffic_Sum_Raw_Department(TrafficRun& run, const ReportInputs& in, std::string_view key, TrafficSlice slice,
                                std::string_view month_file, const MonthReadOptions& options) {
  Sum_Raw(run, in, TrafficRawKey::Department, key, slice, month_file, options);
}

void Traffic_Sum_Raw_Extension(TrafficRun& run, const ReportInputs& in, std::string_view key, TrafficSlice slice,
                               std::string_view month_file, const MonthReadOptions& options) {
  Sum_Raw(run, in, TrafficRawKey::Extension, key, slice, month_file, options);
}

void Traffic_Sum_Raw_Trunk(TrafficRun& run, const ReportInputs& in, std::string_view key, TrafficSlice slice,
                           std::string_view month_file, const MonthReadOptions& options) {
  Sum_Raw(run, in, TrafficRawKey::Trunk, key, slice, month_file, options);
}

void Traffic_Sum_Raw_Destination(TrafficRun& run, const ReportInputs& in, std::string_view key, TrafficSlice slice,
                                 std::string_view month_file, const MonthReadOptions& options) {
  Sum_Raw(run, in, TrafficRawKey::Destination, key, slice, month_file, options);
}

void Traffic_Sum_Raw_All(TrafficRun& run, const ReportInputs& in, std::string_view key, TrafficSlice slice,
                         std::string_view month_file, const MonthReadOptions& options) {
  Sum_Raw(run, in, TrafficRawKey::All, key, slice, month_file, options);
}

}  // namespace ovira
