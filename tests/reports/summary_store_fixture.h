#pragma once
// A folder of fixture month files written through the call store (and,
// when the summary switches are on, their summary files beside them) and
// one Summary run over them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main/reports/engine/summary_query.h"
#include "main/store/call_store.h"
#include "store/store_entries.h"
#include "support/temp_app.h"

namespace ovira::test {

class SummaryStoreTest : public ::testing::Test {
 protected:
  TempApp app;
  SummaryBuildSwitches switches;  // the month files and their MExt, MDep and DDep files
  SummaryRun run;
  ReportInputs inputs;

  void SetUp() override {
    app.Make_Folder("Record");
    Range("01/01/2024", "00:00:00", "31/01/2024", "23:59:59");
    Clear_Find_Criteria(inputs.find);
    Start_Summary_Build(run);
  }

  void Store(const std::vector<std::string>& entries) {
    ASSERT_TRUE(Store_Call_Entries(entries, CallStoreInputs{switches}).ok);
  }
  void Range(const char* sd, const char* st, const char* ed, const char* et) {
    run.criteria.str_Report_Start_Date = sd;
    run.criteria.str_Report_Start_Time = st;
    run.criteria.str_Report_End_Date = ed;
    run.criteria.str_Report_End_Time = et;
  }
  void Labels(const std::vector<std::string>& labels) {
    for (std::size_t i = 0; i < labels.size(); ++i) run.grid.Row(i + 1).label = labels[i];
  }
  // A second run over the same labels and settings, its grid cleared.
  SummaryRun Twin() const {
    SummaryRun twin;
    twin.criteria = run.criteria;
    twin.str_Build_Mode = run.str_Build_Mode;
    for (std::size_t r = 1; r <= run.grid.Named_Rows(); ++r) twin.grid.Row(r).label = run.grid.Row(r).label;
    return twin;
  }
  static void Expect_Same_Rows(const SummaryGrid& a, const SummaryGrid& b, const char* what) {
    ASSERT_EQ(a.Named_Rows(), b.Named_Rows()) << what;
    for (std::size_t r = 1; r <= a.Named_Rows(); ++r)
      for (int c = 1; c <= kSummaryClasses; ++c)
        EXPECT_EQ(a.Row(r).Class(c), b.Row(r).Class(c)) << what << ": row " << r << " (" << a.Row(r).label
                                                        << "), class " << c;
  }
  static int Open_Descriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
  }
};

}  // namespace ovira::test
