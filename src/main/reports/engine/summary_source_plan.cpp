#include "main/reports/engine/summary_source_plan.h"

#include <exception>
#include <utility>

#include "main/reports/engine/summary_destinations.h"
#include "main/reports/engine/summary_presummed.h"
#include "platform/diag_log.h"
#include "shared/text.h"

namespace ovira {

namespace {

// Rows queried one by one up to these counts; past them one pass per slice
// goes through a row index.
constexpr std::size_t kDepartmentRowsQueriedAlone = 11;
constexpr std::size_t kExtensionRowsQueriedAlone = 14;
constexpr std::size_t kTrunkRowsQueriedAlone = 14;

// Where a step of a month plan takes its figures from.
enum class Source {
  Raw,      // the month's calls, three slices
  Summary,  // the whole month from its month file (MExt or MDep)
  DayFile,  // the first and last day from the calls, the days between from DDep
};

// A step of the month plan: one source over one or more listed months
// (indexes into SummaryPlanInputs::months), in order.
struct Step {
  Source source;
  std::vector<std::size_t> months;
};

using Steps = std::vector<Step>;

// Which months a gated arm reads from where. `one_month` and `months` are
// the arm's gates for a range in one month and over several; `partial` is
// how the arm reads a month the range covers only some of: raw, or (all
// departments) by the day-file plan. The first case that holds decides:
//  - one month, range from its first second to its end: the month file;
//  - one month, otherwise: partial;
//  - several months, flags 1, 2 and 3: every month from its month file;
//  - flag 2 without flag 1: the first partial, the rest whole;
//  - flag 1 without flag 2: the last partial, the rest whole;
//  - neither: first and last partial, those between whole;
//  - flags 1 and 2 without 3 (no criteria window sets it): nothing;
//  - no gate: every month raw, in one step.
Steps Month_Steps(bool one_month, bool months, const std::array<bool, 3>& flags, std::size_t n, Source partial) {
  const bool f1 = flags[0], f2 = flags[1], f3 = flags[2];
  Steps steps;
  auto whole = [&](std::size_t from, std::size_t to) {  // [from, to)
    for (std::size_t m = from; m < to; ++m) steps.push_back({Source::Summary, {m}});
  };
  // Raw months make one step, so that rows queried one by one run over all
  // of them; every other month is a step of its own.
  auto every = [&](Source s) {
    if (s != Source::Raw) {
      for (std::size_t m = 0; m < n; ++m) steps.push_back({s, {m}});
      return;
    }
    Step all{s, {}};
    for (std::size_t m = 0; m < n; ++m) all.months.push_back(m);
    steps.push_back(std::move(all));
  };
  if (n == 0) return steps;
  if (one_month) {
    if (f1 && f2) whole(0, n);
    else every(partial);
  } else if (months) {
    if (f1 && f2 && f3) {
      whole(0, n);
    } else if (f2 && !f1) {
      steps.push_back({partial, {0}});
      whole(1, n);
    } else if (f1 && !f2) {
      whole(0, n - 1);
      steps.push_back({partial, {n - 1}});
    } else if (!f1 && !f2) {
      steps.push_back({partial, {0}});
      whole(1, n - 1);
      if (n > 1) steps.push_back({partial, {n - 1}});
    }
    // flags 1 and 2 without 3: nothing is read
  } else {
    every(Source::Raw);
  }
  return steps;
}

// A whole month or a day-file month (each a step of one month) whose file
// does not serve, or whose kind is not built, is read raw in its place. A month with neither its call
// file nor a serving summary file adds nothing either way.
Steps With_Raw_In_Place(Steps steps, const SummaryPlanInputs& in, SummaryKind whole_kind) {
  for (Step& s : steps) {
    if (s.source == Source::Raw) continue;
    const SummaryKind kind = s.source == Source::Summary ? whole_kind : SummaryKind::DDep;
    if (!Summary_Kind_Built(in.switches, kind) || !in.months[s.months.front()].Of(kind).serves)
      s.source = Source::Raw;
  }
  return steps;
}

class Planner {
 public:
  explicit Planner(const SummaryPlanInputs& in) : in_(in) {}

  SummaryReadPlan Run() {
    const std::string& g = in_.group;
    const std::string& mode = in_.build_mode;
    if (g == "DEP" && mode == "DEP") One_Department();
    else if (g == "DEP" && mode == "ALL") Departments();
    else if (g == "EXT" && mode == "EXT") One_Extension();
    else if (g == "EXT" && (mode == "IN" || mode == "ALL")) Extensions(false);
    else if (g == "DEP" && mode == "SUB") Extensions(true);
    else if (g == "TRK") Trunks();
    else if (g == "DES") Destinations();
    else plan_.no_arm = true;
    return std::move(plan_);
  }

 private:
  const SummaryPlanInputs& in_;
  SummaryReadPlan plan_;

  std::size_t N() const { return in_.months.size(); }
  const MonthSources& Month(std::size_t m) const { return in_.months[m]; }
  std::size_t Row_Count() const { return in_.labels.size(); }

  // Every month whose call file is there has its MExt, MDep and DDep files,
  // of the kinds that are built: one missing file (a month whose summaries
  // were never made) sends the whole run to the calls. A kind that is not
  // built is never read, so its files are not looked for.
  bool Files_Present() const {
    for (const MonthSources& m : in_.months)
      for (SummaryKind k : {SummaryKind::MExt, SummaryKind::MDep, SummaryKind::DDep})
        if (m.raw && Built(k) && !m.Of(k).present) return false;
    return true;
  }
  // What every gate asks besides its month count and its kinds.
  bool Gate_Base() const {
    return !in_.special_report && in_.every_dial_code && in_.every_site && !in_.find_filter && Files_Present();
  }
  bool Built(SummaryKind k) const { return Summary_Kind_Built(in_.switches, k); }

  void Raw_Slices(SummaryReadKind kind, std::size_t m, std::size_t row = 0, const std::string& item = {}) {
    if (!Month(m).raw) return;
    for (SummarySlice s : kSummarySlices) Add(kind, m, s, row, item);
  }
  void Add(SummaryReadKind kind, std::size_t m, SummarySlice slice = SummarySlice::First, std::size_t row = 0,
           const std::string& item = {}) {
    plan_.reads.push_back({kind, Month(m).month_file, slice, row, item});
  }
  void File(SummaryReadKind kind, SummaryKind file, std::size_t m) {
    if (Month(m).Of(file).present) Add(kind, m);
  }

  void One_Department() {
    const bool base = Gate_Base() && Built(SummaryKind::MExt);
    const Steps steps = With_Raw_In_Place(
        Month_Steps(base && in_.month_count == 1, base && in_.month_count != 1, in_.flags, N(), Source::Raw),
        in_, SummaryKind::MExt);
    for (const Step& s : steps)
      for (std::size_t m : s.months) {
        if (s.source == Source::Summary) File(SummaryReadKind::MonthExtensionFile, SummaryKind::MExt, m);
        else Raw_Slices(SummaryReadKind::Department, m, 0, in_.department);
      }
  }

  void Departments() {
    const bool base = Gate_Base() && Built(SummaryKind::MDep);
    const bool a1 = base && Built(SummaryKind::DDep) && in_.month_count == 1;
    const bool a2 = base && in_.month_count != 1;
    const Steps steps = With_Raw_In_Place(Month_Steps(a1, a2, in_.flags, N(), Source::DayFile), in_, SummaryKind::MDep);
    for (const Step& s : steps) {
      if (s.source == Source::Summary) {
        File(SummaryReadKind::MonthDepartmentFile, SummaryKind::MDep, s.months.front());
      } else if (s.source == Source::DayFile) {
        // The partial first and last day from the calls, the whole days between from the day file.
        for (std::size_t m : s.months)
          if (Month(m).raw) Add(SummaryReadKind::DepartmentTree, m, SummarySlice::First);
        for (std::size_t m : s.months) File(SummaryReadKind::DayDepartmentFile, SummaryKind::DDep, m);
        for (std::size_t m : s.months)
          if (Month(m).raw) Add(SummaryReadKind::DepartmentTree, m, SummarySlice::Last);
      } else if (Row_Count() <= kDepartmentRowsQueriedAlone) {
        for (std::size_t r = 1; r <= Row_Count(); ++r)
          for (std::size_t m : s.months) Raw_Slices(SummaryReadKind::DepartmentRow, m, r, in_.labels[r - 1]);
      } else {
        for (std::size_t m : s.months) Raw_Slices(SummaryReadKind::DepartmentTree, m);
      }
    }
  }

  void One_Extension() {
    if (Row_Count() == 0) return;
    const std::string number = Summary_Extension_Item(in_.labels[0]);
    if (number.empty()) return;  // a label that names no extension matches no call
    for (std::size_t m = 0; m < N(); ++m) Raw_Slices(SummaryReadKind::Extension, m, 1, number);
  }

  // Some or all extensions, those of one department, or (with
  // `department_rows`) departments with all sub-departments, whose
  // department rows get no query of their own.
  void Extensions(bool department_rows) {
    const bool base = Gate_Base() && Built(SummaryKind::MExt);
    const Steps steps = With_Raw_In_Place(
        Month_Steps(base && in_.month_count == 1, base && in_.month_count != 1, in_.flags, N(), Source::Raw),
        in_, SummaryKind::MExt);
    for (const Step& s : steps) {
      if (s.source == Source::Summary) {
        File(SummaryReadKind::MonthExtensionFile, SummaryKind::MExt, s.months.front());
      } else if (Row_Count() <= kExtensionRowsQueriedAlone) {
        for (std::size_t r = 1; r <= Row_Count(); ++r) {
          const std::string& label = in_.labels[r - 1];
          if (department_rows && label.find('<') == std::string::npos) continue;
          const std::string number = Summary_Extension_Item(label);
          if (number.empty()) continue;  // names no extension: no call could match it
          for (std::size_t m : s.months) Raw_Slices(SummaryReadKind::ExtensionRow, m, r, number);
        }
      } else {
        for (std::size_t m : s.months) Raw_Slices(SummaryReadKind::ExtensionTree, m);
      }
    }
  }

  // Never from a summary file. A row counts the calls stored under its
  // trunk number and those stored under its port name.
  void Trunks() {
    if (Row_Count() <= kTrunkRowsQueriedAlone) {
      for (std::size_t r = 1; r <= Row_Count(); ++r) {
        const SummaryTrunkTexts t = Summary_Trunk_Texts(in_.labels[r - 1]);
        for (const std::string* text : {&t.number, &t.name}) {
          if (text->empty()) continue;  // an empty trunk text names no trunk
          for (std::size_t m = 0; m < N(); ++m) Raw_Slices(SummaryReadKind::TrunkRow, m, r, *text);
        }
      }
    } else {
      for (std::size_t m = 0; m < N(); ++m) Raw_Slices(SummaryReadKind::TrunkTree, m);
    }
  }

  void Destinations() {
    for (std::size_t m = 0; m < N(); ++m) Raw_Slices(SummaryReadKind::Destinations, m);
  }
};

bool Routes_Through_Index(SummaryReadKind k) {
  return k == SummaryReadKind::DepartmentTree || k == SummaryReadKind::ExtensionTree ||
         k == SummaryReadKind::TrunkTree;
}

// Reads i, i + 1 and i + 2 are one raw read of a month's three slices in order.
bool Three_Slices_At(const std::vector<SummaryRead>& reads, std::size_t i) {
  if (i + 2 >= reads.size() || !reads[i].Raw() || reads[i].slice != SummarySlice::First) return false;
  SummaryRead between = reads[i], last = reads[i];
  between.slice = SummarySlice::Between;
  last.slice = SummarySlice::Last;
  return reads[i + 1] == between && reads[i + 2] == last;
}

}  // namespace

bool SummaryRead::Raw() const {
  return kind != SummaryReadKind::MonthExtensionFile && kind != SummaryReadKind::MonthDepartmentFile &&
         kind != SummaryReadKind::DayDepartmentFile;
}

SummaryReadPlan Plan_Summary_Sources(const SummaryPlanInputs& in) { return Planner(in).Run(); }

std::string SummaryReadExecutor::Run(SummaryRun& run, const ReportInputs& inputs,
                                     const std::vector<SummaryRead>& reads) {
  SummaryTrunkIndex trunks;
  std::optional<SummaryReadKind> indexed;  // the routing whose index the run holds
  for (std::size_t i = 0; i < reads.size(); ++i) {
    SummaryRead read = reads[i];
    if (Three_Slices_At(reads, i)) {
      read.slice = SummarySlice::All;
      i += 2;
    }
    const std::size_t failed_before = run.read.failed.size();
    try {
      if (Routes_Through_Index(read.kind) && indexed != read.kind) {
        if (read.kind == SummaryReadKind::DepartmentTree)
          run.str_Grid_Row_Index = SummaryRowIndex::Build(run.grid, SummaryRowIndex::Form::Department);
        else if (read.kind == SummaryReadKind::ExtensionTree)
          run.str_Grid_Row_Index = SummaryRowIndex::Build(run.grid, SummaryRowIndex::Form::Extension);
        else
          trunks = SummaryTrunkIndex::Build(run.grid);
        indexed = read.kind;
      }
      Read(run, inputs, read, trunks);
    } catch (const std::exception& e) {
      Diag_Log(DiagEvent::Report, "summary build ended on month file " + read.month_file + ": " + e.what());
      run.read.failed.push_back({read.month_file, e.what()});
    }
    if (run.read.failed.size() > failed_before) return run.read.failed.back().month_file;
  }
  return {};
}

void SummaryReadExecutor::Read(SummaryRun& run, const ReportInputs& inputs, const SummaryRead& r,
                               const SummaryTrunkIndex& trunks) {
  switch (r.kind) {
    case SummaryReadKind::Department: Do_Sum_Raw_Department(run, inputs, r.item, r.slice, r.month_file); return;
    case SummaryReadKind::DepartmentRow:
      Do_Sum_Raw_Department_Row(run, inputs, r.row, r.item, r.slice, r.month_file);
      return;
    case SummaryReadKind::DepartmentTree: Do_Sum_Raw_Department_Tree(run, inputs, r.slice, r.month_file); return;
    case SummaryReadKind::Extension: Do_Sum_Raw_Extension(run, inputs, r.item, r.slice, r.month_file); return;
    case SummaryReadKind::ExtensionRow:
      Do_Sum_Raw_Extension_Row(run, inputs, r.row, r.item, r.slice, r.month_file);
      return;
    case SummaryReadKind::ExtensionTree: Do_Sum_Raw_In_Department(run, inputs, r.slice, r.month_file); return;
    case SummaryReadKind::TrunkRow: Do_Sum_Raw_Trunk_Row(run, inputs, r.row, r.item, r.slice, r.month_file); return;
    case SummaryReadKind::TrunkTree: Do_Sum_Raw_All_Trunks(run, inputs, trunks, r.slice, r.month_file); return;
    case SummaryReadKind::Destinations: Do_Sum_Raw_Destinations(run, inputs, r.slice, r.month_file); return;
    case SummaryReadKind::MonthExtensionFile:
      if (run.str_Build_Mode == "DEP" && run.criteria.str_Report_Group == "DEP") {
        // One department: the file serves only a month in which its
        // extensions' calls are the department's calls.
        const std::string department = Trim_Blanks(run.criteria.str_Report_Select_List.Entry(1));
        if (!Do_Sum_Month_Extension_File_Of_Department(run, Department_Both_Paths(inputs, department), r.month_file))
          Do_Sum_Raw_Department(run, inputs, department, SummarySlice::All, r.month_file);
        return;
      }
      // An extension's month in the file mixes the departments its calls
      // carry: the sub-department display reads the month's calls.
      if (run.sub_department_rows.Built()) {
        Do_Sum_Raw_In_Department(run, inputs, SummarySlice::All, r.month_file);
        return;
      }
      Do_Sum_Month_Extension_File(run, r.month_file);
      return;
    case SummaryReadKind::MonthDepartmentFile: Do_Sum_Month_Department_File(run, r.month_file); return;
    case SummaryReadKind::DayDepartmentFile: Do_Sum_Day_Department_File(run, r.month_file); return;
  }
}

SummaryFilePlanner::SummaryFilePlanner(const SummaryBuildSwitches& switches, SummaryReadExecutor* executor)
    : switches_(switches), executor_(executor ? executor : &own_executor_) {}

SummaryPlanInputs SummaryFilePlanner::Plan_Inputs(const SummaryRun& run, const ReportInputs& inputs,
                                                  const MonthPlan& months) const {
  const ReportCriteria& c = run.criteria;
  SummaryPlanInputs in;
  in.group = c.str_Report_Group;
  in.build_mode = run.str_Build_Mode;
  in.department = Trim_Blanks(c.str_Report_Select_List.Entry(1));
  for (std::size_t r = 1; r <= run.grid.Named_Rows(); ++r) in.labels.push_back(Trim_Blanks(run.grid.Row(r).label));
  in.month_count = Do_Count_Report_Months(c.str_Report_Start_Date, c.str_Report_End_Date);
  // The flags are worked out now: whether the range reaches the end of what
  // its last month holds depends on the moment the files are read.
  ReportCriteria now_criteria = c;
  Set_Report_Month_Flags(now_criteria, (inputs.clock ? *inputs.clock : Program_Clock()).Now());
  in.flags = now_criteria.bReport_Month_Flags;
  in.special_report = Val_Whole(Trim_Blanks_View(c.str_Special_Report)) != 0;
  in.every_dial_code = Trim_Blanks(run.dial_code) == "ALL";
  in.every_site = run.str_Space_Filter == "0" && Trim_Blanks(c.str_Report_PABX) == "0";
  in.find_filter = !Trim_Blanks(inputs.find_label).empty();
  in.switches = switches_;
  // Marks are read only when a summary file could serve at all.
  const bool check_marks = !in.special_report && in.every_dial_code && run.str_Space_Filter == "0" &&
                           Summary_Files_Fit_Run(c.str_Report_PABX, inputs.find_label);
  static constexpr std::array<SummaryKind, 3> kKinds = {SummaryKind::MExt, SummaryKind::MDep, SummaryKind::DDep};
  for (const MonthSlice& m : months.months)
    in.months.push_back(
        Look_At_Month_Sources(m.month_file, kKinds, switches_, check_marks, run.read_options.busy_timeout_ms));
  // An end still to come covers the last month only when no call of it is
  // stamped after the end (an exchange clock ahead of this machine);
  // otherwise the month's last part is read from the calls.
  if (check_marks && in.flags[1] && !months.months.empty()) {
    const ReportWindow w = Report_Window_Of(c);
    if (Month_Has_Calls_After(months.months.back().month_file, w.end_date, w.end_time,
                              run.read_options.busy_timeout_ms)) {
      in.flags[1] = false;
      in.flags[2] = in.month_count != 1;
    }
  }
  return in;
}

std::set<std::string> SummaryFilePlanner::Months_From_Department_Files(const SummaryRun& run,
                                                                       const ReportInputs& inputs,
                                                                       const MonthPlan& months) {
  std::set<std::string> out;
  for (const SummaryRead& read : Plan_Summary_Sources(Plan_Inputs(run, inputs, months)).reads)
    if (read.kind == SummaryReadKind::MonthDepartmentFile) out.insert(read.month_file);
  return out;
}

std::string SummaryFilePlanner::Plan_Sources(SummaryRun& run, const ReportInputs& inputs, const MonthPlan& months) {
  const SummaryPlanInputs in = Plan_Inputs(run, inputs, months);
  // Summary files without their month file do not stand in for it: the
  // month's calls are lost and the report says so.
  for (const MonthSources& m : in.months)
    if (Month_File_Gone(m)) Name_Month_File_Gone(run.read, m.month_file);
  const SummaryReadPlan plan = Plan_Summary_Sources(in);
  if (plan.no_arm) {
    Diag_Log(DiagEvent::Report, "summary build has no plan for group " + run.criteria.str_Report_Group +
                                    " in build mode " + run.str_Build_Mode + "; nothing is summed");
    run.table.Add_Notice("\nBad comand .......  !!!\n\nClick OK to continue ...");
    return {};
  }
  return executor_->Run(run, inputs, plan.reads);
}

}  // namespace ovira
