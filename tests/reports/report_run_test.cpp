// A run loads its own calls through the shared tests.
#include "main/reports/engine/report_run.h"

#include <gtest/gtest.h>

#include "main/store/call_store.h"
#include "store/store_entries.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::Entry;

// Keeps the order of run.calls, so the comparisons below check which calls were loaded and in what
// order.
std::vector<std::string> Users(const ReportRun& run) {
  std::vector<std::string> out;
  for (const auto& c : run.calls) out.push_back(c.User);
  return out;
}

TEST(ReportRun, LoadsTheCallsOfItsRangeThroughTheSharedTests) {
  test::TempApp app;
  app.Make_Folder("Record");
  SummaryBuildSwitches switches;
  switches.bMaster = false;
  // Each January entry but "jan" fails one check of the first run: "early" is one second before
  // the 08:00:00 start, "cheap" costs 0.50 against a minimum of 1.00, and "other number" has no 02
  // in 9999. "jan" sits exactly on the start and is loaded, so the start is inclusive.
  ASSERT_TRUE(Store_Call_Entries(
                  std::vector<std::string>{
                      Entry({{test::fUser, "early"}, {test::fDate, "30/01/2024"}, {test::fLongTime, "07:59:59"}}),
                      Entry({{test::fUser, "jan"}, {test::fDate, "30/01/2024"}, {test::fLongTime, "08:00:00"}}),
                      Entry({{test::fUser, "cheap"}, {test::fDate, "31/01/2024"}, {test::fTotal, "0.50"}}),
                      Entry({{test::fUser, "other number"}, {test::fDialNumber, "9999"}}),
                  },
                  CallStoreInputs{switches})
                  .ok);
  // "late" is one second past the 12:00:00 end. "kept out" passes range, cost and find like "feb",
  // and only the caller's own test drops it.
  ASSERT_TRUE(Store_Call_Entries(
                  std::vector<std::string>{
                      Entry({{test::fUser, "feb"}, {test::fDate, "01/02/2024"}}, "Report-022024.db"),
                      Entry({{test::fUser, "late"}, {test::fDate, "02/02/2024"}, {test::fLongTime, "12:00:01"}},
                            "Report-022024.db"),
                      Entry({{test::fUser, "kept out"}, {test::fDate, "01/02/2024"}}, "Report-022024.db"),
                  },
                  CallStoreInputs{switches})
                  .ok);

  ReportInputs in;
  in.find_label = "Find";
  Clear_Find_Criteria(in.find);
  in.find.str_Find_In_DialNumber = "1";
  in.find.str_Find_Pattern_1 = "02";

  ReportRun run;
  run.criteria.str_Report_Start_Date = "30/01/2024";
  run.criteria.str_Report_Start_Time = "08:00:00";
  run.criteria.str_Report_End_Date = "02/02/2024";
  run.criteria.str_Report_End_Time = "12:00:00";
  run.criteria.str_Check_Min_Cost = "1";
  run.criteria.str_Min_Cost = "1.00";
  ReportRun other = run;  // a second run of the same range keeps to itself

  Load_Report_Calls(run, in, {}, [](const CallRow& c) { return c.User != "kept out"; });
  EXPECT_EQ(Users(run), (std::vector<std::string>{"jan", "feb"}));
  EXPECT_FALSE(run.table.Incomplete());
  // 30 January to 2 February touches two month files.
  EXPECT_EQ(run.plan.months.size(), 2u);

  // An empty find_label switches the find off although in.find still holds its pattern, so "other
  // number" comes back. The "0" below does the same for the minimum cost and "cheap".
  in.find_label.clear();
  other.criteria.str_Check_Min_Cost = "0";
  Load_Report_Calls(other, in);
  EXPECT_EQ(Users(other), (std::vector<std::string>{"jan", "cheap", "other number", "feb", "kept out"}));
  EXPECT_EQ(Users(run), (std::vector<std::string>{"jan", "feb"}));
}

}  // namespace
}  // namespace ovira
