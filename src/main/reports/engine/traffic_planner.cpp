#include "main/reports/engine/traffic_planner.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <exception>
#include <filesystem>
#include <memory>

#include "main/reports/engine/summary_serving.h"
#include "main/reports/engine/traffic_presummed.h"
#include "main/store/database.h"
#include "platform/diag_log.h"
#include "shared/text.h"

namespace ovira {

namespace {

constexpr TrafficSlice kSlices[] = {TrafficSlice::First_Day, TrafficSlice::Days_Between, TrafficSlice::Last_Day};

// 1 when both dates lie in one month, 2 for adjacent months, 3 otherwise.
int Month_Count(std::int64_t start_date, std::int64_t end_date) {
  const std::int64_t from = start_date / 10000 * 12 + start_date / 100 % 100;
  const std::int64_t to = end_date / 10000 * 12 + end_date / 100 % 100;
  if (to == from) return 1;
  if (to == from + 1) return 2;
  return 3;
}

// Both summary files of the month can stand in for its month file.
bool Summaries_Serve(const TrafficMonthFiles& m) {
  return m.month && m.day_file && m.hour_file && m.day_current && m.hour_current;
}

bool Presummed_Gate(const ReportCriteria& c, const TrafficPlanInputs& in) {
  if (Val_Number(c.str_Special_Report) != 0) return false;
  // The summary rows carry no site and know nothing of the find patterns.
  if (Trim_Blanks(c.str_Report_PABX) != "0" || in.find_filter) return false;
  if (!Summary_Kind_Built(in.switches, SummaryKind::DDep) || !Summary_Kind_Built(in.switches, SummaryKind::HDep))
    return false;
  // Every month with stored calls needs both files; a month without a month
  // file has no calls and does not count.
  for (const TrafficMonthFiles& m : in.months)
    if (m.month && (!m.day_file || !m.hour_file)) return false;
  return true;
}

// A destination-group entry of the criteria window: "< " + a four-digit
// group code + " >", then the group's name.
bool Destination_Group_Entry(const std::string& entry) {
  if (entry.size() < 8 || entry.compare(0, 2, "< ") != 0 || entry.compare(6, 2, " >") != 0) return false;
  for (std::size_t i = 2; i < 6; ++i)
    if (entry[i] < '0' || entry[i] > '9') return false;
  return true;
}

class PlanBuilder {
 public:
  explicit PlanBuilder(const TrafficPlanInputs& in) : in_(in) {}

  void Raw(const TrafficMonthFiles& m, TrafficRawKey query, const std::string& key) {
    if (!m.month) return;  // no month file: no calls of that month
    for (TrafficSlice s : kSlices) {
      TrafficRead r;
      r.kind = TrafficReadKind::Raw;
      r.month_file = m.month_file;
      r.query = query;
      r.key = key;
      r.slice = s;
      plan.reads.push_back(std::move(r));
    }
  }
  void Raw_Every_Month(TrafficRawKey query, const std::string& key) {
    for (const TrafficMonthFiles& m : in_.months) Raw(m, query, key);
  }
  void Summaries(const TrafficMonthFiles& m) {
    for (TrafficReadKind kind : {TrafficReadKind::Day_Summary, TrafficReadKind::Hour_Summary}) {
      TrafficRead r;
      r.kind = kind;
      r.month_file = m.month_file;
      plan.reads.push_back(std::move(r));
    }
  }

  TrafficSourcePlan plan;

 private:
  const TrafficPlanInputs& in_;
};

void Plan_Department(PlanBuilder& b, const ReportCriteria& c, const TrafficPlanInputs& in) {
  const std::string key = Trim_Blanks(c.str_Report_Title);
  b.plan.presummed_gate = Presummed_Gate(c, in);
  const ReportWindow w = Report_Window_Of(c);
  const int count = Month_Count(w.start_date, w.end_date);
  // The first month is whole when the range starts at its first second; the
  // last when nothing of it can lie after the range's end; those between
  // always are.
  const bool first_whole = c.bReport_Month_Flags[0];
  const bool last_whole = c.bReport_Month_Flags[1] && !in.calls_after_end;
  const std::size_t n = in.months.size();
  for (std::size_t j = 0; j < n; ++j) {
    const TrafficMonthFiles& m = in.months[j];
    bool whole = true;
    if (count == 1 || j == 0) whole = whole && first_whole;
    if (count == 1 || j + 1 == n) whole = whole && last_whole;
    if (!b.plan.presummed_gate || !whole || !m.month) {
      b.Raw(m, TrafficRawKey::Department, key);
    } else if (Summaries_Serve(m)) {
      b.Summaries(m);
    } else {
      b.Raw(m, TrafficRawKey::Department, key);  // a summary behind its month
    }
  }
}

}  // namespace

std::optional<std::string> Traffic_Extension_Key(const std::string& title) {
  if (!title.empty() && title.front() == '[') return title;
  const long lt = Find_Chars(title, "<");
  const long gt = Find_Chars(title, ">");
  if (gt - lt - 1 < 0) return std::nullopt;
  return Trim_Blanks(Mid_Chars(title, lt + 1, gt - lt - 1));
}

std::optional<std::vector<std::string>> Traffic_Trunk_Keys(const std::string& title) {
  if (!title.empty() && title.front() == '[') return std::vector<std::string>{title};
  const std::optional<std::string> number = Traffic_Extension_Key(title);
  if (!number) return std::nullopt;
  std::vector<std::string> keys{*number};
  const long colon = Find_Chars(title, ":");
  if (colon > 0) {
    const std::string port = Trim_Blanks(Mid_Chars(title, colon + 1));
    if (port != *number) keys.push_back(port);
  }
  return keys;
}

TrafficSourcePlan Plan_Traffic_Sources(const ReportCriteria& c, const TrafficPlanInputs& in) {
  PlanBuilder b(in);
  const std::string& group = c.str_Report_Group;
  const std::string title = Trim_Blanks(c.str_Report_Title);
  if (group == "DEP") {
    Plan_Department(b, c, in);
  } else if (group == "EXT") {
    const std::optional<std::string> key = Traffic_Extension_Key(c.str_Report_Title);
    if (key) b.Raw_Every_Month(TrafficRawKey::Extension, *key);
    else b.plan.key_problem = "the title \"" + c.str_Report_Title + "\" names no extension";
  } else if (group == "TRK") {
    const auto keys = Traffic_Trunk_Keys(c.str_Report_Title);
    // Calls are stored under the trunk's number or its port name: both are read.
    if (keys) {
      for (const std::string& key : *keys) b.Raw_Every_Month(TrafficRawKey::Trunk, key);
    } else {
      b.plan.key_problem = "the title \"" + c.str_Report_Title + "\" names no trunk";
    }
  } else if (group == "DES") {
    const SelectionList& list = c.str_Report_Select_List;
    const std::string entry2 = Trim_Blanks(list.Entry(2));
    if (Trim_Blanks(list.Entry(3)).empty() && Destination_Group_Entry(entry2)) {
      b.Raw_Every_Month(TrafficRawKey::Destination, Trim_Blanks(Mid_Chars(entry2, 2, 6)));
    } else {
      // Several items, or one carrier or call class: every call of the
      // slices, and the per-call tests choose by the title and the entries.
      b.Raw_Every_Month(TrafficRawKey::All, title);
    }
  }
  return std::move(b.plan);
}

namespace {

void Name_Failed(TrafficRun& run, const std::string& file, const std::string& reason) {
  if (run.failed_files.insert(file).second) run.read.failed.push_back({file, reason});
}

void Run_Read(TrafficRun& run, const ReportInputs& in, const TrafficRead& r, const MonthReadOptions& options) {
  switch (r.kind) {
    case TrafficReadKind::Day_Summary:
      Traffic_Sum_Day_Department_File(run, r.month_file, options, &in);
      return;
    case TrafficReadKind::Hour_Summary:
      Traffic_Sum_Hour_Department_File(run, r.month_file, options, &in);
      return;
    case TrafficReadKind::Raw:
      break;
  }
  switch (r.query) {
    case TrafficRawKey::Department:
      Traffic_Sum_Raw_Department(run, in, r.key, r.slice, r.month_file, options);
      return;
    case TrafficRawKey::Extension:
      Traffic_Sum_Raw_Extension(run, in, r.key, r.slice, r.month_file, options);
      return;
    case TrafficRawKey::Trunk:
      Traffic_Sum_Raw_Trunk(run, in, r.key, r.slice, r.month_file, options);
      return;
    case TrafficRawKey::Destination:
      Traffic_Sum_Raw_Destination(run, in, r.key, r.slice, r.month_file, options);
      return;
    case TrafficRawKey::All:
      Traffic_Sum_Raw_All(run, in, r.key, r.slice, r.month_file, options);
      return;
  }
}

}  // namespace

std::vector<TrafficMonthFiles> Probe_Traffic_Month_Files(const MonthPlan& months, bool read_marks,
                                                         const MonthReadOptions& options) {
  // Whether a kind is built is the plan's gate; here only whether each file
  // follows its month, by the rule every report reader shares.
  static constexpr SummaryKind kKinds[] = {SummaryKind::DDep, SummaryKind::HDep};
  std::vector<TrafficMonthFiles> out;
  for (const MonthSlice& s : months.months) {
    const MonthSources found =
        Look_At_Month_Sources(s.month_file, kKinds, SummaryBuildSwitches{}, read_marks, options.busy_timeout_ms);
    TrafficMonthFiles m;
    m.month_file = s.month_file;
    m.month = found.raw;
    m.day_file = found.Of(SummaryKind::DDep).present;
    m.hour_file = found.Of(SummaryKind::HDep).present;
    // A month without its month file is not read at all.
    m.day_current = m.month && found.Of(SummaryKind::DDep).serves;
    m.hour_current = m.month && found.Of(SummaryKind::HDep).serves;
    m.gone = Month_File_Gone(found);
    out.push_back(std::move(m));
  }
  return out;
}

void Run_Traffic_Plan(TrafficRun& run, const ReportInputs& inputs, const TrafficSourcePlan& plan,
                      const MonthReadOptions& options) {
  for (const TrafficRead& r : plan.reads) {
    try {
      Run_Read(run, inputs, r, options);
    } catch (const std::exception& e) {
      // Whatever one read could not do, the others are still read.
      Name_Failed(run, r.month_file, e.what());
      Diag_Log(DiagEvent::Report, "traffic report could not read " + r.month_file + ": " + e.what() +
                                      "; the next file is read and the report is incomplete");
    }
  }
}

void Do_Traffic_Plan_Sources(TrafficRun& run, const ReportInputs& inputs, const SummaryBuildSwitches& switches,
                             const MonthReadOptions& options) {
  const ReportWindow& w = run.window;
  run.plan = Plan_Report_Months(w.start_date, w.start_time, w.end_date, w.end_time);
  TrafficPlanInputs in;
  in.find_filter = !Trim_Blanks_View(inputs.find_label).empty();
  in.switches = switches;
  const bool department = run.criteria.str_Report_Group == "DEP";
  in.months = Probe_Traffic_Month_Files(run.plan, department, options);
  for (const TrafficMonthFiles& m : in.months)
    if (m.gone) Name_Failed(run, m.month_file, std::string(kMonthFileGoneReason));
  if (department && run.criteria.bReport_Month_Flags[1] && !in.months.empty())
    in.calls_after_end =
        Month_Has_Calls_After(in.months.back().month_file, w.end_date, w.end_time, options.busy_timeout_ms);
  const TrafficSourcePlan plan = Plan_Traffic_Sources(run.criteria, in);
  if (plan.key_problem) {
    run.table.Leave_Out(run.criteria.str_Report_Title, *plan.key_problem,
                        "The report's title names nothing to read by (" + *plan.key_problem +
                            "); no calls were read and the report is incomplete.");
    Diag_Log(DiagEvent::Report, "traffic report read nothing: " + *plan.key_problem);
  }
  if (plan.presummed_gate) {
    for (const TrafficMonthFiles& m : in.months)
      if (m.month && (!m.day_current || !m.hour_current))
        Diag_Log(DiagEvent::Report, "traffic report reads " + m.month_file +
                                        " call by call: its day or hour summary has not summed every stored call");
  }
  Run_Traffic_Plan(run, inputs, plan, options);
}

}  // namespace ovira
