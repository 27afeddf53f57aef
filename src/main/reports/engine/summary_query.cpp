/*
 * Adds stored calls, read one by one from a month file, to the rows of the run's summary grid. A
 * build starts with Start_Summary_Build, which empties the grid and its row indexes; the rows are
 * then set up, the raw queries run, and Finish_Summary_Build reports what failed or was left out.
 * Each Do_Sum_Raw function supplies only its own clauses and a target that picks a call's row;
 * Run_Summary_Raw_Query does the shared filtering and adding. Queries accumulate in run.grid,
 * run.skipped and run.read, so reading the same slice of a file twice for one row counts its calls
 * twice.
 */
#include "main/reports/engine/summary_query.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "platform/diag_log.h"
#include "shared/department_path.h"
#include "shared/text.h"

namespace ovira {

namespace {

// The widest time bounds, for a slice edge that takes a whole day: no time of day can fall outside
// them.
constexpr std::int64_t kAnyTimeFrom = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kAnyTimeTo = std::numeric_limits<std::int64_t>::max();

// The reader's bounds are inclusive moments; "after day d" is "from day
// d + 1 at any time", and dates are whole numbers.
MonthSlice Bounds(const std::string& file, std::int64_t fd, std::int64_t ft, std::int64_t ld, std::int64_t lt) {
  MonthSlice m;
  m.month_file = file;
  m.first_date = fd;
  m.first_time = ft;
  m.last_date = ld;
  m.last_time = lt;
  return m;
}

// A stored Show read as its whole number: 0 is a missed call, anything
// else a connected one.
bool Summary_Connected(std::string_view show) { return Val_Whole(Trim_Blanks_View(show)) != 0; }

// One build may read the same month file for several slices or rows. Counts add up on each read,
// but a failed file is listed once, with the reason it first gave.
void Merge_Read(MonthReadOutcome& into, const MonthReadOutcome& o) {
  into.files_read += o.files_read;
  into.files_missing += o.files_missing;
  into.rows_read += o.rows_read;
  into.bad_rows += o.bad_rows;
  for (const auto& f : o.failed) {
    const bool named = std::any_of(into.failed.begin(), into.failed.end(),
                                   [&](const MonthReadFailure& g) { return g.month_file == f.month_file; });
    if (!named) into.failed.push_back(f);
  }
}

// Only the exact text "Thai" selects the Thai path; every other language setting falls to the
// English one.
const std::string& Department_Text(const CallRow& call, const ReportInputs& inputs) {
  return inputs.str_Language == "Thai" ? call.DepThai : call.DepEnglish;
}

}  // namespace

// SummarySlice::All has no text form here, so code that wants the whole range has to name it
// directly.
std::optional<SummarySlice> Summary_Slice_Of(std::string_view text) {
  if (text == "1") return SummarySlice::First;
  if (text == "2") return SummarySlice::Between;
  if (text == "3") return SummarySlice::Last;
  return std::nullopt;
}

// First, Between and Last cut the range without overlap, so that together they count each call
// once. For days 10 to 14, First is day 10 from the start time, Between is days 11 to 13 whole,
// and Last is day 14 up to the end time.
std::optional<MonthSlice> Summary_Slice_Bounds(SummarySlice slice, const std::string& month_file,
                                               const ReportWindow& w) {
  switch (slice) {
    case SummarySlice::First:
      return Bounds(month_file, w.start_date, w.start_time, w.start_date,
                    w.start_date == w.end_date ? w.end_time : kAnyTimeTo);
    case SummarySlice::Between:
      // Days 10 and 11 differ by 1 and would give the reversed bounds 11 to 10.
      if (w.end_date - w.start_date < 2) return std::nullopt;  // no date number between them
      return Bounds(month_file, w.start_date + 1, kAnyTimeFrom, w.end_date - 1, kAnyTimeTo);
    case SummarySlice::Last:
      // On a one-day range First already stops at the end time, so a Last slice would add the same
      // calls again.
      if (w.start_date >= w.end_date) return std::nullopt;
      return Bounds(month_file, w.end_date, kAnyTimeFrom, w.end_date, w.end_time);
    case SummarySlice::All:
      // The first day alone when the range ends on it (or before it).
      if (w.start_date >= w.end_date) return Summary_Slice_Bounds(SummarySlice::First, month_file, w);
      return Bounds(month_file, w.start_date, w.start_time, w.end_date, w.end_time);
  }
  return std::nullopt;
}

// "0" passes through unchanged; the queries below take it to mean no Space clause.
std::string Space_Filter_Of(std::string_view str_Report_PABX) {
  if (str_Report_PABX == "1") return {};
  return std::string(str_Report_PABX);
}

// Without bSummary_Auto nothing is excluded. A new grid leaves out the unticked classes; a kept
// grid leaves out those whose digit is not in str_Add_Call_Types, so "13" excludes 2, 4, 5, 6, 7
// and 8, while an empty text excludes none. Class 9 is never excluded.
std::vector<int> Summary_Excluded_Classes(bool bSummary_Auto, bool bGrid_Kept, const SummaryClassTicks& ticked,
                                          std::string_view str_Add_Call_Types) {
  std::vector<int> out;
  if (!bSummary_Auto) return out;
  for (int c = 1; c <= kSummaryTickedClasses; ++c) {
    const char digit = static_cast<char>('0' + c);
    if (!bGrid_Kept) {
      if (!ticked[static_cast<std::size_t>(c - 1)]) out.push_back(c);
    } else if (!str_Add_Call_Types.empty() && str_Add_Call_Types.find(digit) == std::string_view::npos) {
      out.push_back(c);
    }
  }
  return out;
}

std::string Summary_Extension_Item(std::string_view label) { return Extension_Of_Label(label); }

// Both parts must be present: a path that ends at a department has no extension node, and "< 2141
// >" has an extension but no department. Either gives nullopt.
std::optional<std::string> Department_Of_Extension_Path(std::string_view path) {
  if (Extension_Node_Of_Path(path).empty()) return std::nullopt;
  std::string department = Department_Of_Path(path);
  if (department.empty()) return std::nullopt;
  return department;
}

// Row indexes must be built after this call, since it empties them along with the grid they point
// into. Criteria, ticks, filters and read options are kept.
void Start_Summary_Build(SummaryRun& run) {
  run.grid.Clear();
  run.str_Grid_Row_Index = SummaryRowIndex{};
  run.department_rows = SummaryDepartmentRows{};
  run.sub_department_rows = SubDepartmentRows{};
  run.skipped = SummarySkips{};
  run.read = MonthReadOutcome{};
  run.table = ReportTable{};
}

// Call it after the last query, when the counts are final. The read outcome is noted before the
// early return, so failed files are reported even when no call was skipped.
void Finish_Summary_Build(SummaryRun& run) {
  Note_Read_Outcome(run.table, MonthPlan{}, run.read);
  const SummarySkips& s = run.skipped;
  if (s.Total() == 0) return;
  Diag_Log(DiagEvent::Report, "summary build skipped " + std::to_string(s.Total()) + " stored calls: " +
                                  std::to_string(s.no_extension_mark) + " without \"<\" in the department text, " +
                                  std::to_string(s.class_out_of_range) + " with a call class outside 1 to 9, " +
                                  std::to_string(s.grid_full) + " with no free grid row");
  run.table.Leave_Out(std::to_string(s.Total()) + " stored calls", "could not be placed in the summary grid",
                      std::to_string(s.Total()) +
                          " stored calls could not be placed in the summary and are left out; the report is "
                          "incomplete.");
}

// Applies the same Space and dial code clauses as Run_Summary_Raw_Query, so a department is not
// looked up through calls those clauses would drop.
std::vector<CallDepartment> Summary_Departments_Only_Calls_Hold(const SummaryRun& run, CallQuery query,
                                                                const ListedDepartment& listed,
                                                                const std::set<std::string>& from_department_files) {
  if (run.str_Space_Filter != "0") query.equals.push_back({"Space", run.str_Space_Filter, true});
  if (run.dial_code != "ALL") query.equals.push_back({"DialCode", run.dial_code, true});
  return Departments_Only_Calls_Hold(run.criteria, std::move(query), listed, run.read_options,
                                     from_department_files);
}

// Rows are appended behind the named ones: with 12 named rows and 2 departments found, these take
// rows 13 and 14 and the no-department row is 15. An empty `held` skips the search through the
// calls, and only the no-department row is added.
void Add_All_Department_Rows(SummaryRun& run, const ReportInputs& inputs, std::string_view no_department_language,
                             const ListedDepartment& held, CallQuery query,
                             const std::set<std::string>& from_department_files) {
  // A temporary index of the rows present so far, used to tell which departments are still
  // unlisted. The run's own index is built at the end, once the new rows have their labels.
  const SummaryDepartmentRows listed = SummaryDepartmentRows::Build(run.grid, inputs);
  std::vector<CallDepartment> found;
  if (held)
    found = Summary_Departments_Only_Calls_Hold(
        run, std::move(query),
        [&](std::string_view thai, std::string_view english) {
          return listed.Lists(thai, english) || held(thai, english);
        },
        from_department_files);
  std::size_t r = run.grid.Named_Rows();
  for (const CallDepartment& d : found) {
    // A full grid ends the loop, as the next row number would lie outside it.
    if (r == kSummaryGridRows) break;
    run.grid.Row(++r).label = d.Shown(inputs.str_Language);
  }
  if (r < kSummaryGridRows) run.grid.Row(++r).label = std::string(No_Department_Label(no_department_language));
  run.department_rows = SummaryDepartmentRows::Build(run.grid, inputs, found);
}

// Clauses in the query narrow what is read; the callback then tests what remains on each call's
// own fields. The target runs only for calls that pass every test, because it may claim a new grid
// row or count a skip.
void Run_Summary_Raw_Query(SummaryRun& run, const ReportInputs& inputs, SummarySlice slice,
                           const std::string& month_file, const CallQuery& item_clauses,
                           const SummaryTarget& target) {
  const ReportWindow range = Report_Window_Of(run.criteria);
  const std::optional<MonthSlice> bounds = Summary_Slice_Bounds(slice, month_file, range);
  // A slice with no days returns before the file is opened.
  if (!bounds) return;

  CallQuery q = item_clauses;
  q.columns = Summed_Report_Columns(inputs.str_Language);
  // A department row finds its calls by either language's path, and a
  // one-department report names a row by the window's path of its call.
  if (run.department_rows.Built() || run.sub_department_rows.Built() || run.str_Build_Mode == "DEP")
    q.columns.Add("DepThai").Add("DepEnglish");
  if (run.str_Space_Filter != "0") q.equals.push_back({"Space", run.str_Space_Filter, true});
  if (run.dial_code != "ALL") q.equals.push_back({"DialCode", run.dial_code, true});
  // Excluded by the query itself, so these calls never reach the callback and are not counted as
  // skipped.
  for (int c : Summary_Excluded_Classes(run.bSummary_Auto, run.bGrid_Kept, run.ticked, run.str_Add_Call_Types))
    q.not_equals.push_back({"Destype", std::to_string(c)});

  const SpecialFilters special = Special_Filters_Of(run.criteria);
  const MonthReadOutcome o = Read_Month_Calls({*bounds}, q, [&](const CallRow& call) {
    if (Trim_Blanks_View(call.User).empty()) return true;
    // The dial code is compared again here on the trimmed text, in addition to the query's clause.
    if (run.dial_code != "ALL" && Trim_Blanks_View(call.DialCode) != run.dial_code) return true;
    const FindFields fields{call.DialNumber, call.Extension, call.Trunk, call.DestinationGroup};
    if (!Do_Find_Pattern_Filter(inputs.find_label, inputs.find, fields)) return true;
    if (!Passes_Special_Filters(special, call)) return true;
    // Checked after the filters, so only calls the report would have shown count as skipped, and
    // before the target, so a bad class cannot take up a grid row.
    if (call.Destype < 1 || call.Destype > kSummaryClasses) {
      ++run.skipped.class_out_of_range;
      return true;
    }
    const std::size_t r = target(run, call);
    if (r == 0) return true;
    // A connected call brings its cost and talk time; a missed call adds only to the missed count
    // of its class.
    if (Summary_Connected(call.Show))
      run.grid.Add_Connected(r, call.Destype, call.Total, call.LongMin);
    else
      run.grid.Add_Missed(r, call.Destype);
    return true;
  }, run.read_options);
  Merge_Read(run.read, o);
}

// Finds the label's row or claims the first empty one, so rows appear in the order their first
// calls are read. On a full grid, calls with a known label are still added, and only those needing
// a new row are skipped and counted.
std::size_t Summary_Row_Of_Label(SummaryRun& run, const std::string& label) {
  if (const std::size_t found = run.grid.Find_Label(label)) return found;
  const std::size_t free = run.grid.First_Empty_Row();
  if (free == 0) {
    ++run.skipped.grid_full;
    return 0;
  }
  run.grid.Row(free).label = label;
  return free;
}

void Do_Sum_Raw_Department(SummaryRun& run, const ReportInputs& inputs, std::string_view item, SummarySlice slice,
                           const std::string& month_file) {
  if (run.str_Build_Mode != "DEP" || run.criteria.str_Report_Group != "DEP") return;
  // The department's calls are those that carry it (their Thai path),
  // whatever the directory holds now and whatever language stored them: an
  // extension that has moved since keeps its calls with the department
  // they were stored under, on a row of its own.
  CallQuery q;
  // The closing "\<" limits the match to extensions directly under the department: for "A\B" it
  // takes "A\B\< 2141 >" but neither "A\B\C\< 2141 >" nor "A\BC\< 2141 >".
  q.begins_with.push_back({"DepThai", Department_Path_In(inputs, item, "Thai") + "\\<"});
  Run_Summary_Raw_Query(run, inputs, slice, month_file, q, [&inputs](SummaryRun& r, const CallRow& call) {
    const std::string path = Trim_Blanks(Department_Text(call, inputs));
    // Calls are matched by their Thai path but labelled by the window's language, so a matched
    // call can still have a blank label.
    if (path.empty()) {  // a row without a label would be no item
      ++r.skipped.no_extension_mark;
      return std::size_t{0};
    }
    return Summary_Row_Of_Label(r, path);
  });
}

void Do_Sum_Raw_Department_Row(SummaryRun& run, const ReportInputs& inputs, std::size_t row, std::string_view item,
                               SummarySlice slice, const std::string& month_file) {
  run.grid.Row(row);  // a row outside the grid is refused before any file is read
  CallQuery q;
  // The department is stored under its path in the language of the moment
  // the call was stored: the row's calls are those under either path.
  const std::vector<std::string> names = run.department_rows.Stored_Names(row);
  // With no index, or no stored names for this row, only calls stored under exactly `item` are
  // matched.
  if (run.department_rows.Built() && !names.empty())
    q.one_of.push_back({"Department", names});
  else
    q.equals.push_back({"Department", std::string(item)});
  Run_Summary_Raw_Query(run, inputs, slice, month_file, q, [row](SummaryRun&, const CallRow&) { return row; });
}

// A report of one extension has a single item, kept in row 1.
void Do_Sum_Raw_Extension(SummaryRun& run, const ReportInputs& inputs, std::string_view item, SummarySlice slice,
                          const std::string& month_file) {
  Do_Sum_Raw_Extension_Row(run, inputs, 1, item, slice, month_file);
}

void Do_Sum_Raw_Extension_Row(SummaryRun& run, const ReportInputs& inputs, std::size_t row, std::string_view item,
                              SummarySlice slice, const std::string& month_file) {
  run.grid.Row(row);
  CallQuery q;
  q.equals.push_back({"User", std::string(item)});
  // Under a department of the sub-department display, the extension's
  // calls that carry that department.
  Run_Summary_Raw_Query(run, inputs, slice, month_file, q, [row](SummaryRun& r, const CallRow& call) {
    // The condition covers the whole "or": without the sub-department index every call goes to
    // `row`; with it, a call whose department leads to another row gives 0 and is passed over,
    // uncounted.
    return !r.sub_department_rows.Built() || r.sub_department_rows.Of_Call(call) == row ? row : std::size_t{0};
  });
}

// Uses the department index when it is built, and otherwise looks up the call's department path in
// str_Grid_Row_Index. A result of 0 adds the call to no row; it counts as skipped only when its
// text is no path.
std::size_t Department_Tree_Row(SummaryRun& run, const ReportInputs& inputs, const CallRow& call) {
  if (run.department_rows.Built()) {
    bool no_path = false;
    const std::size_t r = run.department_rows.Of_Call(call, &no_path);
    if (no_path) ++run.skipped.no_extension_mark;
    return r;
  }
  const std::string path = Trim_Blanks(Department_Text(call, inputs));
  const std::optional<std::string> department = Department_Of_Extension_Path(path);
  if (!department) {
    // "< 2141 >" is the call of an extension without a department: it
    // belongs to no department row. Only a text without "<" is no path.
    if (path.find('<') == std::string::npos) ++run.skipped.no_extension_mark;
    return 0;
  }
  return run.str_Grid_Row_Index.Find(*department);
}

// Has no item clause: one pass over the slice shares its calls out among all department rows,
// where Do_Sum_Raw_Department_Row reads the file for a single row.
void Do_Sum_Raw_Department_Tree(SummaryRun& run, const ReportInputs& inputs, SummarySlice slice,
                                const std::string& month_file) {
  Run_Summary_Raw_Query(run, inputs, slice, month_file, CallQuery{}, [&inputs](SummaryRun& r, const CallRow& call) {
    return Department_Tree_Row(r, inputs, call);
  });
}

}  // namespace ovira
