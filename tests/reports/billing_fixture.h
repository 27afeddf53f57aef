#pragma once
// Billing runs over small month files written through the store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/reports/engine/billing_report.h"
#include "main/store/call_store.h"
#include "store/store_entries.h"
#include "support/temp_app.h"

namespace ovira::billing_test {

using test::Entry;

// Fields the store entries leave at their defaults.
enum : int {
  fAuthorize = 7,
  fCharge = 14,
  fRate = 15,
  fStatusEnglish = 23,
  fDestinationGroup = 19,
  fDestinationEnglish = 25,
  fDepThai = 26,
  fDepEnglish = 27,
};

class BillingTest : public ::testing::Test {
 protected:
  test::TempApp app;
  SummaryBuildSwitches switches;
  ReportRun run;
  ReportInputs inputs;
  BillingOptions options;
  BillingDisplay display;

  void SetUp() override {
    app.Make_Folder("Record");
    switches.bMaster = false;  // the month files alone
    Read_Form_Layout_Text(Default_Form_Ini(), display.layout);
    options.classes.fill(true);
    inputs.administrator = true;
    inputs.str_Language = "English";
    inputs.str_Current_Zone = "3010";
    Clear_Find_Criteria(inputs.find);
    Range("01/01/2024", "00:00:00", "31/01/2024", "23:59:59");
    Select("DIAL", "+", "+");
    run.criteria.str_Report_PABX = "0";
  }

  void Store(const std::vector<std::string>& entries) {
    ASSERT_TRUE(Store_Call_Entries(entries, CallStoreInputs{switches}).ok);
  }

  void Range(std::string sd, std::string st, std::string ed, std::string et) {
    run.criteria.str_Report_Start_Date = std::move(sd);
    run.criteria.str_Report_Start_Time = std::move(st);
    run.criteria.str_Report_End_Date = std::move(ed);
    run.criteria.str_Report_End_Time = std::move(et);
  }

  void Select(std::string group, std::string title, std::string label) {
    run.criteria.str_Report_Group = std::move(group);
    run.criteria.str_Report_Title = std::move(title);
    run.criteria.str_Report_Select_List.Clear();
    run.criteria.str_Report_Select_List.Set(1, std::move(label));
  }

  BillingResult Build() { return Do_Build_Billing_Report(run, inputs, options, display); }

  // Users of the calls the build loaded, in load order.
  std::vector<std::string> Loaded() const {
    std::vector<std::string> out;
    for (const auto& c : run.calls) out.push_back(c.User);
    return out;
  }

  // The call rows shown, each as its list cells.
  std::vector<const ReportRow*> Call_Rows() const {
    std::vector<const ReportRow*> out;
    for (const auto& r : run.table.rows)
      if (r.kind == RowKind::Item) out.push_back(&r);
    return out;
  }

  // The User cell (list column 2 in the default layout) of each call row.
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (const ReportRow* r : Call_Rows()) out.push_back(r->Cell(1));
    return out;
  }
};

}  // namespace ovira::billing_test
