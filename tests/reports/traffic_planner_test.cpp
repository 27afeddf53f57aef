// The Traffic source plan as a pure function of the criteria and of what is
// on disk: which files each month is read from, by report group, and when
// the pre-summed department files may stand in for the month file.
#include "main/reports/engine/traffic_planner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/traffic_plan_words.h"

namespace ovira {
namespace {

using test::Files_Read;

// Gives a month in its best state: the month file, the day file and the hour file are all there,
// and both summaries are current. Cases start from this and clear single flags, so what differs in
// a plan comes from the flag that was cleared.
TrafficMonthFiles All_Files(const std::string& month_file) {
  return TrafficMonthFiles{month_file, true, true, true, true, true};
}

// The two flags are set by hand and nothing here checks them against the dates. A new case must
// keep them in step: a range from 02/03/2023 needs first_whole false, or the planner is told that
// a cut month is whole.
struct PlannerRange {
  const char* start_date;
  const char* end_date;
  bool first_whole;  // month flag 1
  bool last_whole;   // month flag 2
};

// Builds a department report that passes every test for pre-summed reading except, where the range
// says so, the wholeness of its end months. The site "0" stands for all sites and the special
// report "0" for no limit filters; the cases below change one of these at a time.
ReportCriteria Department_Criteria(const PlannerRange& r) {
  ReportCriteria c;
  c.str_Report_Group = "DEP";
  c.str_Report_Title = "[ PABX ]\\Sales";
  c.str_Report_Select_List.Set(1, "[ PABX ]\\Sales");
  c.str_Report_Select_List.Set(2, "[ PABX ]\\Sales");
  c.str_Report_Start_Date = r.start_date;
  c.str_Report_End_Date = r.end_date;
  // The times follow the flags, so a range cut by date is also cut by time: the case from its
  // second day starts on 02/03/2023 at 08:00:00. With first_whole true and last_whole false, the
  // range runs from 00:00:00 on the first day to 18:00:00 on the last.
  c.str_Report_Start_Time = r.first_whole ? "00:00:00" : "08:00:00";
  c.str_Report_End_Time = r.last_whole ? "23:59:59" : "18:00:00";
  c.str_Report_PABX = "0";
  c.str_Special_Report = "0";
  // Only the first two flags carry the wholeness of the first and last month. The third stays true
  // in every case here.
  c.bReport_Month_Flags = {r.first_whole, r.last_whole, true};
  return c;
}

// The months of 2023 from March on, every file present and up to date.
std::vector<TrafficMonthFiles> Planner_Months(int count) {
  std::vector<TrafficMonthFiles> m;
  // The "0" before the number holds only for one-digit months: i = 0 gives "Report-032023.db",
  // while a count above 7 would give names such as "Report-0102023.db". Files_Read takes the month
  // from characters 7 and 8 of this name, so the layout must stay as it is.
  for (int i = 0; i < count; ++i) m.push_back(All_Files("Report-0" + std::to_string(3 + i) + "2023.db"));
  return m;
}

// Only the first and the last month of a range can be cut, so a month between them is served from
// summaries whatever the flags say. A range inside one month needs both flags, because that month
// is first and last at once.
TEST(TrafficSourcePlan, DepartmentMonthsByHowWholeTheyAre) {
  struct Case {
    const char* name;
    PlannerRange range;
    int months;
    const char* want;
  };
  // In "both ends cut" April lies between the cut months and is read as D04 H04, while March and
  // May are raw. With two months there is none between, so both are raw.
  const Case cases[] = {
      {"one whole month", {"01/03/2023", "31/03/2023", true, true}, 1, "D03 H03"},
      {"one month from its second day", {"02/03/2023", "31/03/2023", false, true}, 1, "R03"},
      {"one month to a time before its end", {"01/03/2023", "31/03/2023", true, false}, 1, "R03"},
      {"three whole months", {"01/03/2023", "31/05/2023", true, true}, 3, "D03 H03 D04 H04 D05 H05"},
      {"first month cut", {"15/03/2023", "31/05/2023", false, true}, 3, "R03 D04 H04 D05 H05"},
      {"last month cut", {"01/03/2023", "15/05/2023", true, false}, 3, "D03 H03 D04 H04 R05"},
      {"both ends cut", {"15/03/2023", "15/05/2023", false, false}, 3, "R03 D04 H04 R05"},
      {"both ends cut, two months", {"15/03/2023", "15/04/2023", false, false}, 2, "R03 R04"},
      {"two adjacent whole months", {"01/03/2023", "30/04/2023", true, true}, 2, "D03 H03 D04 H04"},
  };
  for (const Case& c : cases) {
    TrafficPlanInputs in;
    in.months = Planner_Months(c.months);
    const TrafficSourcePlan plan = Plan_Traffic_Sources(Department_Criteria(c.range), in);
    EXPECT_EQ(Files_Read(plan), c.want) << c.name;
    // The gate tells whether summaries may serve this report at all, not whether a month used
    // them. It is true even for "R03 R04", where each month is cut.
    EXPECT_TRUE(plan.presummed_gate) << c.name;
  }
}

// Three whole months, read pre-summed unless something in the case stops it.
TEST(TrafficSourcePlan, WhatKeepsTheSummariesFromServing) {
  const PlannerRange whole{"01/03/2023", "31/05/2023", true, true};
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing. A change that needs
    // a value from outside has to write it out in its body.
    void (*change)(ReportCriteria&, TrafficPlanInputs&);
    const char* want;
    bool gate;
  };
  // The cases show two levels. A wrong criterion, a needed switch that is off, or a summary file
  // missing beside its month file closes the gate, and all months turn raw. A summary that exists
  // but is behind its month file leaves the gate open and turns only that month raw, as in "D03
  // H03 R04 D05 H05".
  const Case cases[] = {
      {"everything in order", [](ReportCriteria&, TrafficPlanInputs&) {}, "D03 H03 D04 H04 D05 H05", true},
      {"limit filters ticked", [](ReportCriteria& c, TrafficPlanInputs&) { c.str_Special_Report = "1"; },
       "R03 R04 R05", false},
      // The summary rows carry no site: a one-site report reads the calls.
      {"one site", [](ReportCriteria& c, TrafficPlanInputs&) { c.str_Report_PABX = "3"; }, "R03 R04 R05", false},
      {"first site", [](ReportCriteria& c, TrafficPlanInputs&) { c.str_Report_PABX = "1"; }, "R03 R04 R05", false},
      {"find filter on", [](ReportCriteria&, TrafficPlanInputs& in) { in.find_filter = true; }, "R03 R04 R05", false},
      {"summaries switched off", [](ReportCriteria&, TrafficPlanInputs& in) { in.switches.bMaster = false; },
       "R03 R04 R05", false},
      {"day files not built", [](ReportCriteria&, TrafficPlanInputs& in) { in.switches.bDDep = false; },
       "R03 R04 R05", false},
      {"hour files not built", [](ReportCriteria&, TrafficPlanInputs& in) { in.switches.bHDep = false; },
       "R03 R04 R05", false},
      {"other kinds off do not matter",
       [](ReportCriteria&, TrafficPlanInputs& in) { in.switches.bMExt = in.switches.bMDep = false; },
       "D03 H03 D04 H04 D05 H05", true},
      {"an hour file missing beside a month file",
       [](ReportCriteria&, TrafficPlanInputs& in) { in.months[1].hour_file = in.months[1].hour_current = false; },
       "R03 R04 R05", false},
      {"a day file missing beside a month file",
       [](ReportCriteria&, TrafficPlanInputs& in) { in.months[2].day_file = in.months[2].day_current = false; },
       "R03 R04 R05", false},
      // A month with no month file has no calls: it is not read and blocks nothing.
      {"a month without any file",
       [](ReportCriteria&, TrafficPlanInputs& in) { in.months[1] = TrafficMonthFiles{"Report-042023.db"}; },
       "D03 H03 D05 H05", true},
      {"summaries of a month without its month file",
       [](ReportCriteria&, TrafficPlanInputs& in) { in.months[1].month = false; }, "D03 H03 D05 H05", true},
      // A summary that has not summed every stored call leaves its month raw.
      {"a day file behind its month",
       [](ReportCriteria&, TrafficPlanInputs& in) { in.months[1].day_current = false; }, "D03 H03 R04 D05 H05", true},
      {"an hour file behind its month",
       [](ReportCriteria&, TrafficPlanInputs& in) { in.months[2].hour_current = false; }, "D03 H03 D04 H04 R05",
       true},
  };
  for (const Case& c : cases) {
    // Criteria and inputs are built anew for each case, since the change edits them in place and
    // would otherwise carry over into the next one.
    ReportCriteria criteria = Department_Criteria(whole);
    TrafficPlanInputs in;
    in.months = Planner_Months(3);
    c.change(criteria, in);
    const TrafficSourcePlan plan = Plan_Traffic_Sources(criteria, in);
    EXPECT_EQ(Files_Read(plan), c.want) << c.name;
    // Checked apart from the files because raw months alone do not tell the reason: months cut by
    // the range are raw with the gate open, here they are raw with it closed.
    EXPECT_EQ(plan.presummed_gate, c.gate) << c.name;
  }
}

TEST(TrafficSourcePlan, RawReadsOfADepartmentUseTheTrimmedTitleAsKey) {
  // Both ends are cut, so March must be read raw although its summaries are present; only raw
  // reads carry the key this test looks at.
  ReportCriteria c = Department_Criteria({"15/03/2023", "20/03/2023", false, false});
  c.str_Report_Title = " [ PABX ]\\Sales ";
  TrafficPlanInputs in;
  in.months = Planner_Months(1);
  const TrafficSourcePlan plan = Plan_Traffic_Sources(c, in);
  // Stops the test if the count is wrong. With no reads the loop below would check nothing and
  // pass.
  ASSERT_EQ(plan.reads.size(), 3u);
  for (const TrafficRead& r : plan.reads) {
    EXPECT_EQ(r.query, TrafficRawKey::Department);
    EXPECT_EQ(r.key, "[ PABX ]\\Sales");
  }
}

// Reports of the other groups read every month raw, whatever summaries exist.
TEST(TrafficSourcePlan, OtherGroupsReadTheMonthFiles) {
  struct Case {
    const char* name;
    const char* group;
    const char* title;
    std::vector<std::string> entries;  // from entry 2 on
    TrafficRawKey query;
    std::vector<std::string> keys;  // one raw reading of every month per key
  };
  // A trunk title with a separate port name gives two keys, number and name, while "< 03 > : 03"
  // gives one, so that no call is read twice. A destination report reads by group only when its
  // list holds exactly one entry with a four-digit code; otherwise it reads all calls and passes
  // the title on as key.
  const Case cases[] = {
      {"one extension", "EXT", "< 201 > : Anna", {"< 201 > : Anna"}, TrafficRawKey::Extension, {"201"}},
      {"every extension", "EXT", "[ All Extension ]", {"< 201 >", "< 202 >"}, TrafficRawKey::Extension,
       {"[ All Extension ]"}},
      {"extensions of a department", "EXT", "[ PABX ]\\Sales", {"< 201 >"}, TrafficRawKey::Extension,
       {"[ PABX ]\\Sales"}},
      {"trunk under one name", "TRK", "< 03 > : 03", {"< 03 > : 03"}, TrafficRawKey::Trunk, {"03"}},
      {"trunk with a port name", "TRK", "< 03 > : Line 3", {"< 03 > : Line 3"}, TrafficRawKey::Trunk,
       {"03", "Line 3"}},
      {"every trunk", "TRK", "[ All Trunk ]", {"< 01 > : Line 1"}, TrafficRawKey::Trunk, {"[ All Trunk ]"}},
      {"one destination group", "DES", "[ Local ]", {"< 1101 > : Bangkok"}, TrafficRawKey::Destination, {"1101"}},
      {"two destination groups", "DES", "[ Local ]", {"< 1101 > : Bangkok", "< 1102 > : Nonthaburi"},
       TrafficRawKey::All, {"[ Local ]"}},
      // One carrier, or one call class, names no group: every call is read
      // and the per-call tests pick the report's own.
      {"one carrier", "DES", "[ Over Sea ]", {"[ CAT - 001 ]"}, TrafficRawKey::All, {"[ Over Sea ]"}},
      {"one call class", "DES", "[ Some Destination ]", {"[ Internal ]"}, TrafficRawKey::All,
       {"[ Some Destination ]"}},
      {"a group code that is not four digits", "DES", "[ Local ]", {"< 11x1 > : Odd"}, TrafficRawKey::All,
       {"[ Local ]"}},
  };
  for (const Case& c : cases) {
    // Two whole months with every summary current would be "D03 H03 D04 H04" for a department, so
    // raw reads here can only come from the group.
    ReportCriteria criteria = Department_Criteria({"01/03/2023", "30/04/2023", true, true});
    criteria.str_Report_Group = c.group;
    criteria.str_Report_Title = c.title;
    // The department entries must go first, or a case with one entry of its own could keep an old
    // one behind it. Entry 1 is the title, which is why the chosen entries start at 2.
    criteria.str_Report_Select_List.Clear();
    criteria.str_Report_Select_List.Set(1, c.title);
    for (std::size_t i = 0; i < c.entries.size(); ++i) criteria.str_Report_Select_List.Set(i + 2, c.entries[i]);
    TrafficPlanInputs in;
    in.months = Planner_Months(2);
    const TrafficSourcePlan plan = Plan_Traffic_Sources(criteria, in);
    std::vector<TrafficRead> want;
    for (const std::string& key : c.keys)
      for (const char* month : {"Report-032023.db", "Report-042023.db"})
        for (TrafficSlice s : {TrafficSlice::First_Day, TrafficSlice::Days_Between, TrafficSlice::Last_Day})
          want.push_back({TrafficReadKind::Raw, month, c.query, key, s});
    EXPECT_EQ(plan.reads, want) << c.name;
    EXPECT_FALSE(plan.presummed_gate) << c.name;
    EXPECT_FALSE(plan.key_problem) << c.name;
  }
}

TEST(TrafficSourcePlan, NothingIsReadForAGroupWithoutTrafficOrATitleWithoutAKey) {
  struct Case {
    const char* group;
    const char* title;
    bool problem;
  };
  // Both kinds of case read nothing, but only a title that should hold a key and does not is a
  // problem. A group that has no traffic report is simply empty.
  const Case cases[] = {
      {"DIAL", "[ All ]", false},
      {"", "", false},
      {"EXT", "Anna", true},
      {"EXT", "> 201 <", true},
      {"TRK", "Line 3", true},
  };
  for (const Case& c : cases) {
    ReportCriteria criteria = Department_Criteria({"01/03/2023", "31/03/2023", true, true});
    criteria.str_Report_Group = c.group;
    criteria.str_Report_Title = c.title;
    TrafficPlanInputs in;
    in.months = Planner_Months(1);
    const TrafficSourcePlan plan = Plan_Traffic_Sources(criteria, in);
    EXPECT_TRUE(plan.reads.empty()) << c.group << " " << c.title;
    EXPECT_EQ(plan.key_problem.has_value(), c.problem) << c.group << " " << c.title;
  }
}

TEST(TrafficSourcePlan, MonthsWithoutAMonthFileAreNotReadRaw) {
  ReportCriteria criteria = Department_Criteria({"01/03/2023", "31/05/2023", true, true});
  criteria.str_Report_Group = "DES";
  criteria.str_Report_Title = "[ ALL ]";
  TrafficPlanInputs in;
  in.months = Planner_Months(3);
  // Only the month file is taken away; April's summaries are still marked present and current, and
  // they do not stand in for it in a raw plan.
  in.months[1].month = false;
  EXPECT_EQ(Files_Read(Plan_Traffic_Sources(criteria, in)), "R03 R05");
}

TEST(TrafficSourceKeys, ExtensionAndTrunkKeysFromTheTitle) {
  struct Case {
    const char* title;
    std::optional<std::string> extension;
    std::optional<std::vector<std::string>> trunk;
  };
  using Keys = std::vector<std::string>;
  // The key is the trimmed text between "<" and ">", and a title in square brackets is its own
  // key. For trunks, the text after the first colon is added unless it is empty or equals the
  // number, so "Line: 3" keeps its own colon. Without a ">", or with "<" after it, there is no
  // key.
  const Case cases[] = {
      {"< 201 > : Anna", "201", Keys{"201", "Anna"}},
      {"<201>", "201", Keys{"201"}},
      {"[ All Extension ]", "[ All Extension ]", Keys{"[ All Extension ]"}},
      {"[ PABX ]\\Sales", "[ PABX ]\\Sales", Keys{"[ PABX ]\\Sales"}},
      {"< 03 > :  03 ", "03", Keys{"03"}},
      {"< 03 > : Line: 3", "03", Keys{"03", "Line: 3"}},
      {"< O'Brien > : x", "O'Brien", Keys{"O'Brien", "x"}},
      {"201 >", "201", Keys{"201"}},  // no "<": the text before ">"
      {"<>", "", Keys{""}},
      {"< 201", std::nullopt, std::nullopt},
      {"> 201 <", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // An empty key and no key are different results: "<>" gives an optional holding "", while the
    // empty title gives nullopt.
    EXPECT_EQ(Traffic_Extension_Key(c.title), c.extension) << c.title;
    EXPECT_EQ(Traffic_Trunk_Keys(c.title), c.trunk) << c.title;
  }
}

}  // namespace
}  // namespace ovira
