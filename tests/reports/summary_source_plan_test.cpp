// The Summary source planner as a pure function: which month is read from
// which source, in which order, and how raw calls are routed to their rows,
// for every arm and every case of its month table, the gates that send a
// report to the raw calls, and the per-row and single-pass thresholds.
#include "main/reports/engine/summary_source_plan.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace ovira {
namespace {

using Texts = std::vector<std::string>;

const char* Kind_Text(SummaryReadKind k) {
  switch (k) {
    case SummaryReadKind::Department: return "Dep";
    case SummaryReadKind::DepartmentRow: return "DepRow";
    case SummaryReadKind::DepartmentTree: return "DepTree";
    case SummaryReadKind::Extension: return "Ext";
    case SummaryReadKind::ExtensionRow: return "ExtRow";
    case SummaryReadKind::ExtensionTree: return "ExtTree";
    case SummaryReadKind::TrunkRow: return "TrkRow";
    case SummaryReadKind::TrunkTree: return "TrkTree";
    case SummaryReadKind::Destinations: return "Des";
    case SummaryReadKind::MonthExtensionFile: return "MExt";
    case SummaryReadKind::MonthDepartmentFile: return "MDep";
    case SummaryReadKind::DayDepartmentFile: return "DDep";
  }
  return "?";
}

int Slice_Number(SummarySlice s) { return s == SummarySlice::First ? 1 : s == SummarySlice::Between ? 2 : 3; }

// "Report-032024.db" is month "03".
std::string Month_Of(const std::string& file) { return file.substr(7, 2); }

// One text per read: "<kind> [r<row> <item>] <month>[ s<slice>]". A raw read
// of all three slices, one right after the other, is one text without the
// slice; a lone slice keeps it.
Texts Describe(const SummaryReadPlan& plan) {
  Texts out;
  const auto& reads = plan.reads;
  for (std::size_t i = 0; i < reads.size(); ++i) {
    const SummaryRead& r = reads[i];
    std::ostringstream t;
    t << Kind_Text(r.kind);
    if (r.row != 0) t << " r" << r.row << " " << r.item;
    else if (!r.item.empty()) t << " " << r.item;
    t << " " << Month_Of(r.month_file);
    const bool triple = r.Raw() && i + 2 < reads.size() && r.slice == SummarySlice::First &&
                        reads[i + 1].slice == SummarySlice::Between && reads[i + 2].slice == SummarySlice::Last &&
                        reads[i + 1].kind == r.kind && reads[i + 2].kind == r.kind &&
                        reads[i + 1].month_file == r.month_file && reads[i + 2].month_file == r.month_file &&
                        reads[i + 1].row == r.row && reads[i + 2].row == r.row && reads[i + 1].item == r.item &&
                        reads[i + 2].item == r.item;
    if (triple) i += 2;
    else if (r.Raw()) t << " s" << Slice_Number(r.slice);
    out.push_back(t.str());
  }
  return out;
}

std::string Month_File(int month) {
  return std::string("Report-") + (month < 10 ? "0" : "") + std::to_string(month) + "2024.db";
}

// Months `first` .. `first + n - 1` of 2024, every file there and serving.
std::vector<MonthSources> Months(int first, int n) {
  std::vector<MonthSources> out;
  for (int m = first; m < first + n; ++m) {
    MonthSources s;
    s.month_file = Month_File(m);
    s.raw = true;
    for (SummaryFileState& k : s.kinds) k = {true, true};
    out.push_back(s);
  }
  return out;
}

MonthSources& Month(SummaryPlanInputs& in, int month) {
  for (MonthSources& m : in.months)
    if (m.month_file == Month_File(month)) return m;
  throw std::out_of_range("no such month in the inputs");
}

// A range of `n` months from March, with its month count and flags.
struct Range {
  const char* name;
  int month_count;
  int n;
  std::array<bool, 3> flags;
};

SummaryPlanInputs Plan_Inputs(const std::string& group, const std::string& mode, const Texts& labels, const Range& r) {
  SummaryPlanInputs in;
  in.group = group;
  in.build_mode = mode;
  in.department = "D";
  in.labels = labels;
  in.months = Months(3, r.n);
  in.month_count = r.month_count;
  in.flags = r.flags;
  return in;
}

// The eight cases of the month table of every arm that can read a summary
// file, by month count and flags (1, 2, 3); "S" is a whole month from its
// summary file, "E" a first or last month the range covers only some of
// (raw, or by the day-file plan for all departments).
struct MonthCase {
  Range range;
  const char* months;  // e.g. "E03 S04 E05"; empty: nothing is read
};
const std::vector<MonthCase> kMonthCases = {
    {{"1: one month, whole", 1, 1, {true, true, true}}, "S03"},
    {{"2: one month from day 1, not to its end", 1, 1, {true, false, false}}, "E03"},
    {{"2: one month to its end, not from day 1", 1, 1, {false, true, false}}, "E03"},
    {{"2: one month, neither end whole", 1, 1, {false, false, false}}, "E03"},
    {{"3: three whole months", 3, 3, {true, true, true}}, "S03 S04 S05"},
    {{"4: to the end of April from 10 March", 2, 2, {false, true, true}}, "E03 S04"},
    {{"4: to the end of May from 10 March", 3, 3, {false, true, true}}, "E03 S04 S05"},
    {{"5: from 1 March to 20 May", 3, 3, {true, false, true}}, "S03 S04 E05"},
    {{"6: from 10 March to 20 May", 3, 3, {false, false, true}}, "E03 S04 E05"},
    {{"6: from 10 March to 20 April: no month between", 2, 2, {false, false, true}}, "E03 E04"},
    {{"7: flags 1 and 2 without flag 3", 2, 2, {true, true, false}}, ""},
};

// The shorthand of a month case in the reads of one arm.
Texts Expand(const std::string& months, const std::function<Texts(char source, const std::string& month)>& read) {
  Texts out;
  std::istringstream in(months);
  std::string token;
  while (in >> token) {
    const Texts t = read(token[0], token.substr(1));
    out.insert(out.end(), t.begin(), t.end());
  }
  return out;
}

TEST(SummarySourcePlan, OneDepartmentReadsWholeMonthsFromTheExtensionFiles) {
  for (const MonthCase& c : kMonthCases) {
    SCOPED_TRACE(c.range.name);
    const auto plan = Plan_Summary_Sources(Plan_Inputs("DEP", "DEP", {"[ PABX ]\\D\\< 101 >"}, c.range));
    EXPECT_FALSE(plan.no_arm);
    EXPECT_EQ(Describe(plan), Expand(c.months, [](char s, const std::string& m) {
                return Texts{(s == 'S' ? "MExt " : "Dep D ") + m};
              }));
  }
}

TEST(SummarySourcePlan, ExtensionsAndSubDepartmentsReadWholeMonthsFromTheExtensionFiles) {
  struct Arm {
    const char* name;
    std::string group, mode;
    Texts labels;
  };
  const std::vector<Arm> arms = {
      {"some extensions", "EXT", "ALL", {"< 101 > : Reception"}},
      {"extensions of one department", "EXT", "IN", {"< 101 > : Reception"}},
      {"departments with sub-departments", "DEP", "SUB", {"[ PABX ]\\D", "< 101 > : Reception"}},
  };
  for (const Arm& arm : arms) {
    for (const MonthCase& c : kMonthCases) {
      SCOPED_TRACE(std::string(arm.name) + ", case " + c.range.name);
      const auto plan = Plan_Summary_Sources(Plan_Inputs(arm.group, arm.mode, arm.labels, c.range));
      const std::size_t row = arm.labels.size();  // the extension is the last row
      EXPECT_EQ(Describe(plan), Expand(c.months, [&](char s, const std::string& m) {
                  return Texts{s == 'S' ? "MExt " + m : "ExtRow r" + std::to_string(row) + " 101 " + m};
                }));
    }
  }
}

TEST(SummarySourcePlan, AllDepartmentsReadWholeMonthsFromTheMonthFileAndWholeDaysFromTheDayFile) {
  for (const MonthCase& c : kMonthCases) {
    SCOPED_TRACE(c.range.name);
    const auto plan = Plan_Summary_Sources(Plan_Inputs("DEP", "ALL", {"A", "B"}, c.range));
    EXPECT_EQ(Describe(plan), Expand(c.months, [](char s, const std::string& m) {
                // The first day from its start time and the last day up to its
                // end time from the calls; the days between from the day file.
                if (s == 'E') return Texts{"DepTree " + m + " s1", "DDep " + m, "DepTree " + m + " s3"};
                return Texts{"MDep " + m};
              }));
  }
}

// Case 8 of the gated arms: a gate that fails reads every month raw. Raw
// months make one step, in which rows are the outer loop.
TEST(SummarySourcePlan, AFailedGateReadsEveryMonthRawWithRowsOutside) {
  const Range whole{"three whole months", 3, 3, {true, true, true}};
  struct Case {
    const char* name;
    std::string group, mode;
    Texts labels;
    Texts reads;
  };
  const std::vector<Case> cases = {
      {"one department", "DEP", "DEP", {"x"}, {"Dep D 03", "Dep D 04", "Dep D 05"}},
      {"all departments", "DEP", "ALL", {"A", "B"},
       {"DepRow r1 A 03", "DepRow r1 A 04", "DepRow r1 A 05", "DepRow r2 B 03", "DepRow r2 B 04", "DepRow r2 B 05"}},
      {"extensions", "EXT", "ALL", {"< 1 >", "< 2 > : Two"},
       {"ExtRow r1 1 03", "ExtRow r1 1 04", "ExtRow r1 1 05", "ExtRow r2 2 03", "ExtRow r2 2 04", "ExtRow r2 2 05"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SummaryPlanInputs in = Plan_Inputs(c.group, c.mode, c.labels, whole);
    in.special_report = true;
    EXPECT_EQ(Describe(Plan_Summary_Sources(in)), c.reads);
  }
}

// Every condition a gate asks, and each summary kind switched off, on three
// whole months (case 3) of one department, of all departments and of
// extensions. The site and the find filter close the gates as the limit
// filters of the report and a chosen dial code do.
TEST(SummarySourcePlan, GatesSendTheRunToTheRawCalls) {
  const Range whole{"three whole months", 3, 3, {true, true, true}};
  const Range one{"one whole month", 1, 1, {true, true, true}};
  const Texts raw_dep = {"Dep D 03", "Dep D 04", "Dep D 05"};
  const Texts mext = {"MExt 03", "MExt 04", "MExt 05"};
  const Texts raw_all = {"DepRow r1 A 03", "DepRow r1 A 04", "DepRow r1 A 05"};
  const Texts mdep = {"MDep 03", "MDep 04", "MDep 05"};
  struct Case {
    const char* name;
    std::function<void(SummaryPlanInputs&)> change;
    Texts one_department, all_departments;
  };
  const std::vector<Case> cases = {
      {"every gate open", [](SummaryPlanInputs&) {}, mext, mdep},
      {"special report", [](SummaryPlanInputs& in) { in.special_report = true; }, raw_dep, raw_all},
      {"one dial code", [](SummaryPlanInputs& in) { in.every_dial_code = false; }, raw_dep, raw_all},
      {"one site", [](SummaryPlanInputs& in) { in.every_site = false; }, raw_dep, raw_all},
      {"a find filter", [](SummaryPlanInputs& in) { in.find_filter = true; }, raw_dep, raw_all},
      {"summaries switched off", [](SummaryPlanInputs& in) { in.switches.bMaster = false; }, raw_dep, raw_all},
      {"MExt switched off", [](SummaryPlanInputs& in) { in.switches.bMExt = false; }, raw_dep, mdep},
      {"MDep switched off", [](SummaryPlanInputs& in) { in.switches.bMDep = false; }, mext, raw_all},
      // Several months need no day file when the range covers them whole.
      {"DDep switched off", [](SummaryPlanInputs& in) { in.switches.bDDep = false; }, mext, mdep},
      {"one DDep file missing", [](SummaryPlanInputs& in) { Month(in, 4).Of(SummaryKind::DDep).present = false; },
       raw_dep, raw_all},
      {"a missing file of a kind not built", [](SummaryPlanInputs& in) {
         in.switches.bDDep = false;
         Month(in, 4).Of(SummaryKind::DDep) = {false, false};
       }, mext, mdep},
      // A missing file of a month without calls is passed over.
      {"no call file and no summary files in April", [](SummaryPlanInputs& in) {
         Month(in, 4).raw = false;
         for (SummaryFileState& k : Month(in, 4).kinds) k = {false, false};
       }, {"MExt 03", "MExt 05"}, {"MDep 03", "MDep 05"}},
      {"April's summary files behind their month", [](SummaryPlanInputs& in) {
         for (SummaryFileState& k : Month(in, 4).kinds) k.serves = false;
       }, {"MExt 03", "Dep D 04", "MExt 05"}, {"MDep 03", "DepRow r1 A 04", "MDep 05"}},
      // With no calls to compare them with, April's summaries are all there is.
      {"no call file in April", [](SummaryPlanInputs& in) { Month(in, 4).raw = false; }, mext, mdep},
      {"no call file in April, read raw", [](SummaryPlanInputs& in) {
         Month(in, 4).raw = false;
         in.special_report = true;
       }, {"Dep D 03", "Dep D 05"}, {"DepRow r1 A 03", "DepRow r1 A 05"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SummaryPlanInputs dep = Plan_Inputs("DEP", "DEP", {"x"}, whole);
    c.change(dep);
    EXPECT_EQ(Describe(Plan_Summary_Sources(dep)), c.one_department) << "one department";
    SummaryPlanInputs ext = Plan_Inputs("EXT", "ALL", {"< 7 >"}, whole);
    c.change(ext);
    Texts want_ext;
    for (const std::string& t : c.one_department)
      want_ext.push_back(t.starts_with("Dep D") ? "ExtRow r1 7" + t.substr(5) : t);
    EXPECT_EQ(Describe(Plan_Summary_Sources(ext)), want_ext) << "extensions";
    SummaryPlanInputs all = Plan_Inputs("DEP", "ALL", {"A"}, whole);
    c.change(all);
    EXPECT_EQ(Describe(Plan_Summary_Sources(all)), c.all_departments) << "all departments";
  }

  // One month of all departments also needs the day file built; several
  // months only where a partial month takes its days from it, and a month
  // whose day file does not serve is read raw in its place.
  SummaryPlanInputs all = Plan_Inputs("DEP", "ALL", {"A"}, one);
  all.switches.bDDep = false;
  EXPECT_EQ(Describe(Plan_Summary_Sources(all)), (Texts{"DepRow r1 A 03"}));
  all = Plan_Inputs("DEP", "ALL", {"A"}, {"4: from 10 March", 3, 3, {false, true, true}});
  all.switches.bDDep = false;
  EXPECT_EQ(Describe(Plan_Summary_Sources(all)), (Texts{"DepRow r1 A 03", "MDep 04", "MDep 05"}));
  all = Plan_Inputs("DEP", "ALL", {"A"}, {"6: from 10 March to 20 May", 3, 3, {false, false, true}});
  Month(all, 5).Of(SummaryKind::DDep).serves = false;
  EXPECT_EQ(Describe(Plan_Summary_Sources(all)),
            (Texts{"DepTree 03 s1", "DDep 03", "DepTree 03 s3", "MDep 04", "DepRow r1 A 05"}));
}

TEST(SummarySourcePlan, ArmsThatNeverReadASummaryFile) {
  const Range whole{"two whole months", 2, 2, {true, true, true}};
  struct Case {
    const char* name;
    std::string group, mode;
    Texts labels;
    Texts reads;
  };
  const std::vector<Case> cases = {
      {"one extension", "EXT", "EXT", {"< 101 > : Reception"}, {"Ext r1 101 03", "Ext r1 101 04"}},
      {"one extension label naming none", "EXT", "EXT", {"Reception"}, {}},
      {"trunks, any build mode", "TRK", "whatever", {"< 801 > : CO-1", "< 802 > : 802", "Line"},
       {"TrkRow r1 801 03", "TrkRow r1 801 04", "TrkRow r1 CO-1 03", "TrkRow r1 CO-1 04", "TrkRow r2 802 03",
        "TrkRow r2 802 04"}},
      {"destinations, any build mode", "DES", "SEA", {"[ Over Sea ]"}, {"Des 03", "Des 04"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto plan = Plan_Summary_Sources(Plan_Inputs(c.group, c.mode, c.labels, whole));
    EXPECT_FALSE(plan.no_arm);
    EXPECT_EQ(Describe(plan), c.reads);
  }
}

TEST(SummarySourcePlan, AGroupAndModeNoArmTakesReadNothing) {
  const Range whole{"one whole month", 1, 1, {true, true, true}};
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"DEP", "EXT"}, {"DEP", "IN"}, {"EXT", "SUB"}, {"EXT", "DEP"}, {"DIAL", "ALL"}, {"", ""}};
  for (const auto& [group, mode] : cases) {
    const auto plan = Plan_Summary_Sources(Plan_Inputs(group, mode, {"< 1 >"}, whole));
    EXPECT_TRUE(plan.no_arm) << group << "/" << mode;
    EXPECT_TRUE(plan.reads.empty()) << group << "/" << mode;
  }
}

Texts Numbered(const char* head, std::size_t n) {
  Texts out;
  for (std::size_t i = 1; i <= n; ++i) out.push_back(head + std::to_string(i) + (i % 2 ? " >" : " > : Name"));
  return out;
}

// Up to 11 departments, or 14 extension or trunk rows, each row is queried
// on its own for every month; one more row, and each slice of a month is
// read once for all rows.
TEST(SummarySourcePlan, RowsQueriedAloneUpToTheThresholdThenOnePassPerSlice) {
  const Range raw{"two months raw", 2, 2, {false, false, true}};
  struct Case {
    const char* name;
    std::string group, mode;
    Texts labels;
    Texts first_reads;  // the reads from the first on
    std::size_t reads;  // raw reads (each of three slices) in all
  };
  Texts departments;
  for (int i = 1; i <= 12; ++i) departments.push_back("[ PABX ]\\D" + std::to_string(i));
  Texts sub = Numbered("< ", 15);
  sub[0] = "[ PABX ]\\D";  // a department row: no query of its own, but an index entry
  const std::vector<Case> cases = {
      {"11 departments", "DEP", "ALL", Texts(departments.begin(), departments.begin() + 11),
       {"DepRow r1 [ PABX ]\\D1 03", "DepRow r1 [ PABX ]\\D1 04", "DepRow r2 [ PABX ]\\D2 03"}, 11 * 2 * 3},
      {"12 departments", "DEP", "ALL", departments, {"DepTree 03", "DepTree 04"}, 2 * 3},
      {"14 extensions", "EXT", "IN", Numbered("< ", 14), {"ExtRow r1 1 03", "ExtRow r1 1 04", "ExtRow r2 2 03"},
       14 * 2 * 3},
      {"15 extensions", "EXT", "IN", Numbered("< ", 15), {"ExtTree 03", "ExtTree 04"}, 2 * 3},
      {"14 rows under sub-departments", "DEP", "SUB", Texts(sub.begin(), sub.begin() + 14),
       {"ExtRow r2 2 03", "ExtRow r2 2 04", "ExtRow r3 3 03"}, 13 * 2 * 3},
      {"15 rows under sub-departments", "DEP", "SUB", sub, {"ExtTree 03", "ExtTree 04"}, 2 * 3},
      {"14 trunks", "TRK", "ALL", Numbered("< ", 14),
       {"TrkRow r1 1 03", "TrkRow r1 1 04", "TrkRow r2 2 03", "TrkRow r2 2 04", "TrkRow r2 Name 03"},
       (14 + 7) * 2 * 3},
      {"15 trunks", "TRK", "ALL", Numbered("< ", 15), {"TrkTree 03", "TrkTree 04"}, 2 * 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SummaryPlanInputs in = Plan_Inputs(c.group, c.mode, c.labels, raw);
    in.special_report = true;
    const SummaryReadPlan plan = Plan_Summary_Sources(in);
    const Texts got = Describe(plan);
    ASSERT_GE(got.size(), c.first_reads.size());
    EXPECT_EQ(Texts(got.begin(), got.begin() + static_cast<long>(c.first_reads.size())), c.first_reads);
    EXPECT_EQ(plan.reads.size(), c.reads);
  }
}

// Case 6 reads its first and last month apart, each with its own choice of
// per-row queries or one pass; with more rows the pass is made once for
// the first month and once for the last.
TEST(SummarySourcePlan, FirstAndLastMonthOfCaseSixAreReadApartAroundTheSummaryMonths) {
  const Range r{"from 10 March to 20 May", 3, 3, {false, false, true}};
  EXPECT_EQ(Describe(Plan_Summary_Sources(Plan_Inputs("EXT", "ALL", {"< 1 >", "< 2 >"}, r))),
            (Texts{"ExtRow r1 1 03", "ExtRow r2 2 03", "MExt 04", "ExtRow r1 1 05", "ExtRow r2 2 05"}));
  EXPECT_EQ(Describe(Plan_Summary_Sources(Plan_Inputs("EXT", "ALL", Numbered("< ", 15), r))),
            (Texts{"ExtTree 03", "MExt 04", "ExtTree 05"}));
}

TEST(SummarySourcePlan, MissingCallFilesAreNotReadInAnyArm) {
  const Range r{"two months raw", 2, 2, {false, false, true}};
  for (const auto& [group, mode] : std::vector<std::pair<std::string, std::string>>{
           {"DEP", "DEP"}, {"DEP", "ALL"}, {"EXT", "EXT"}, {"EXT", "ALL"}, {"DEP", "SUB"}, {"TRK", ""}, {"DES", ""}}) {
    SummaryPlanInputs in = Plan_Inputs(group, mode, {"< 1 > : One"}, r);
    Month(in, 3).raw = false;
    in.special_report = true;
    const SummaryReadPlan plan = Plan_Summary_Sources(in);
    ASSERT_FALSE(plan.reads.empty()) << group << "/" << mode;
    for (const SummaryRead& read : plan.reads)
      EXPECT_NE(read.month_file, Month_File(3)) << group << "/" << mode;
  }
}

TEST(SummarySourcePlan, MonthCountOfTwoDates) {
  struct Case {
    const char *start, *end;
    int count;
  };
  const Case cases[] = {
      {"15/12/2024", "03/01/2025", 2}, {"01/03/2025", "31/03/2025", 1}, {"01/03/2025", "01/05/2025", 3},
      {"31/01/2024", "01/02/2024", 2}, {"15/03/2024", "15/03/2025", 3}, {"01/12/2024", "31/01/2026", 3},
      {"10/11/2024", "10/12/2024", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(Do_Count_Report_Months(c.start, c.end), c.count) << c.start << " " << c.end;
}

}  // namespace
}  // namespace ovira
