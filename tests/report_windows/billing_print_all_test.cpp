// "All Report" printing without a window: five departments over a month
// written through the store, walked in the selection's order, each built on
// its own run copy; what FILL leaves out, an item that cannot be built, a
// printer that stops part way, and the Billing list's last three rows.
#include "main/report_windows/billing_print_all.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "main/report_windows/report_window_steps.h"
#include "report_windows/report_window_fixture.h"
#include "reports/billing_fixture.h"

namespace ovira {
namespace {

using billing_test::fDepEnglish;
using billing_test::fDepThai;
using test::Entry;
using report_window_test::Item_Titles;

std::string Department(int d) { return "[ PABX ]\\[ Dep" + std::to_string(d) + " ]"; }

// Records the pages it is given; stops after `stop_after` pages when that
// is not below 0, as a printer that fails.
struct RecordingDevice final : ListPrintDevice {
  PrintOutcome Print_Pages(const std::vector<ListPage>& pages, const PrintJob&) override {
    ++documents;
    PrintOutcome out;
    out.pages = stop_after >= 0 && stop_after < static_cast<int>(pages.size()) ? stop_after
                                                                                : static_cast<int>(pages.size());
    out.ok = out.pages == static_cast<int>(pages.size());
    printed.assign(pages.begin(), pages.begin() + out.pages);
    return out;
  }
  void Show_Preview(const ListPage&, const PrintJob&) override {}
  int stop_after = -1;
  int documents = 0;
  std::vector<ListPage> printed;
};

class BillingPrintAllTest : public billing_test::BillingTest {
 protected:
  void SetUp() override {
    BillingTest::SetUp();
    // One call per department; Dep2's costs nothing; Dep5 has three calls,
    // one of them missed.
    std::vector<std::string> calls;
    for (int d = 1; d <= 5; ++d) {
      const std::string path = Department(d) + "\\< 20" + std::to_string(d) + " >";
      const int count = d == 5 ? 3 : 1;
      for (int i = 0; i < count; ++i)
        calls.push_back(Entry({{test::fUser, "u" + std::to_string(d) + std::to_string(i)},
                               {test::fExtension, "20" + std::to_string(d)},
                               {test::fTotal, d == 2 ? "0.00" : "3.00"},
                               {test::fShow, d == 5 && i == 1 ? "0" : "1"},
                               {test::fDialNumber, d == 5 && i == 1 ? "0899999999" : "021234567"},
                               {fDepEnglish, path},
                               {fDepThai, path}}));
    }
    Store(calls);
    Select("DEP", Department(3), "[ All Department ]");
    for (int d = 1; d <= 5; ++d) run.criteria.str_Report_Select_List.Set(static_cast<std::size_t>(d + 1), Department(d));
    options.mis_call = true;
    options.classes.fill(false);
    options.classes[2] = true;  // Local, the class of every call
    job.frame = Page_Frame(kPortrait, kPaperA4);
  }

  BillingPrintAll Make(bool fill) {
    BillingPrintAll::Services services;
    services.build = [this](ReportRun& r) {
      if (r.criteria.str_Report_Title == failing) throw std::runtime_error("cannot be built");
      return Do_Build_Billing_Report(r, inputs, options, display).job_caption;
    };
    services.print_list = [](const ReportTable& t, const std::string& label) {
      PrintList list = Table_Print_List(t, true);
      list.title = {"Billing Report", Title_With_Mark(label, t), ""};
      return list;
    };
    return BillingPrintAll(run.criteria, "English", "ALL", fill, job, PrintExtras{}, std::move(services));
  }

  static void Walk(BillingPrintAll& all) {
    int ticks = 0;
    while (all.Step()) ASSERT_LT(++ticks, 100);
  }

  PrintJob job;
  std::string failing;
  RecordingDevice device;
};

TEST_F(BillingPrintAllTest, EveryItemInTheSelectionsOrderAsOneDocument) {
  BillingPrintAll all = Make(false);
  Walk(all);
  ASSERT_TRUE(all.Done());
  EXPECT_EQ(run.criteria.str_Report_Title, Department(3)) << "the window's criteria are left alone";
  ASSERT_EQ(all.items().size(), 5u);
  const std::vector<std::string> titles = Item_Titles(all.pages());
  ASSERT_EQ(titles.size(), 5u);
  EXPECT_EQ(titles[0], "Report :  [ Dep1 ]");
  for (int d = 2; d <= 5; ++d)
    EXPECT_EQ(titles[static_cast<std::size_t>(d - 1)], "Report :  [ Dep" + std::to_string(d) + " ]  -->> Dial : ALL");
  // One page an item, the sheet footers numbered through the run.
  EXPECT_EQ(all.pages().size(), 5u);
  EXPECT_EQ(all.sheet_number(), 5);
  for (std::size_t i = 0; i < all.pages().size(); ++i)
    EXPECT_EQ(all.pages()[i].texts.back().text, "- " + std::to_string(i + 1) + " -");

  const PrintOutcome out = all.Print(device);
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(device.documents, 1);
  EXPECT_EQ(device.printed.size(), 5u);
  EXPECT_TRUE(all.Not_Printed(out).empty());
}

// The item's pages end with its "Total All Cost" row: the three blank rows
// after it are left out. A missed call's cells print red, counted ones blue.
TEST_F(BillingPrintAllTest, ItemPagesEndAtTheTotalRowAndKeepTheCellColours) {
  BillingPrintAll all = Make(false);
  Walk(all);
  ReportRun dep5;
  dep5.criteria = run.criteria;
  dep5.criteria.str_Report_Title = Department(5);
  Do_Build_Billing_Report(dep5, inputs, options, display);
  const ListPage& page = all.pages().back();
  EXPECT_EQ(page.row_count, static_cast<int>(dep5.table.rows.size()) - 3);
  EXPECT_EQ(dep5.table.rows[dep5.table.rows.size() - 4].kind, RowKind::Total);
  bool red = false, blue = false, total = false;
  for (const PageText& t : page.texts) {
    if (t.text.find("0899999999") != std::string::npos) red = t.fore == 0x0000FF;
    if (t.text.find("021234567") != std::string::npos) blue = t.fore == kPrintBlue;
    if (t.text.find("Total All Cost") != std::string::npos) total = true;
  }
  EXPECT_TRUE(red);
  EXPECT_TRUE(blue);
  EXPECT_TRUE(total);

  PrintList list;
  list.rows = {{"a"}, {"b"}, {"c"}, {"d"}};
  list.fore = {{1}, {2}, {3}, {4}};
  Leave_Out_Last_Rows(list, kBillingTrailingRows);
  EXPECT_EQ(list.rows, (std::vector<std::vector<std::string>>{{"a"}}));
  EXPECT_EQ(list.fore.size(), 1u);
  Leave_Out_Last_Rows(list, kBillingTrailingRows);
  EXPECT_TRUE(list.rows.empty());
}

// FILL leaves out exactly the item whose grand total is nil; the sheet
// numbers go on without a gap.
TEST_F(BillingPrintAllTest, FillLeavesOutTheItemWithoutCost) {
  BillingPrintAll all = Make(true);
  Walk(all);
  ASSERT_EQ(all.items().size(), 5u);
  EXPECT_TRUE(all.items()[1].without_cost);
  EXPECT_EQ(all.items()[1].pages, 0);
  const std::vector<std::string> titles = Item_Titles(all.pages());
  ASSERT_EQ(titles.size(), 4u);
  EXPECT_EQ(titles[1], "Report :  [ Dep3 ]  -->> Dial : ALL");
  EXPECT_EQ(all.pages()[1].texts.back().text, "- 2 -");
  EXPECT_TRUE(all.Not_Printed(all.Print(device)).empty());
}

// A call of an extension without a department prints as one more item
// after the departments; without such calls there is no such item (above).
TEST_F(BillingPrintAllTest, TheCallsWithoutADepartmentPrintAfterTheDepartments) {
  Store({Entry({{test::fUser, "u9"},
                {test::fExtension, "209"},
                {test::fTotal, "4.00"},
                {test::fDialNumber, "027777777"},
                {fDepEnglish, "< 209 >"},
                {fDepThai, "< 209 >"}})});
  BillingPrintAll all = Make(false);
  Walk(all);
  ASSERT_EQ(all.items().size(), 6u);
  EXPECT_EQ(all.items()[5].title, "( No Department )");
  EXPECT_TRUE(all.items()[5].failure.empty()) << all.items()[5].failure;
  const std::vector<std::string> titles = Item_Titles(all.pages());
  ASSERT_EQ(titles.size(), 6u);
  EXPECT_EQ(titles[5], "Report :  ( No Department )  -->> Dial : ALL");
  bool listed = false;
  for (const PageText& t : all.pages().back().texts) listed = listed || t.text.find("027777777") != std::string::npos;
  EXPECT_TRUE(listed);
}

// An item that cannot be built is left out and named at the end; the
// others print. A printer that stops names the items it did not finish.
TEST_F(BillingPrintAllTest, FailedItemsAndAStoppedPrinterAreNamed) {
  failing = Department(4);
  BillingPrintAll all = Make(false);
  Walk(all);
  ASSERT_EQ(all.pages().size(), 4u);
  EXPECT_EQ(all.items()[3].failure, "cannot be built");
  PrintOutcome out = all.Print(device);
  EXPECT_EQ(all.Not_Printed(out), (std::vector<std::string>{"[ Dep4 ] (cannot be built)"}));
  EXPECT_EQ(Joined_Texts({"a", "b"}), "a ; b");

  device.stop_after = 2;
  out = all.Print(device);
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(device.printed.size(), 2u);
  EXPECT_EQ(all.Not_Printed(out), (std::vector<std::string>{"[ Dep3 ] (the printer stopped)",
                                                             "[ Dep4 ] (cannot be built)",
                                                             "[ Dep5 ] (the printer stopped)"}));
}

}  // namespace
}  // namespace ovira
