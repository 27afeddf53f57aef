// The Billing report's build: sections, subtotals and the total of all
// costs; the rows the window's choices and the shared tests let through;
// the cells; the row limit; and what a month file that cannot be read does.
#include "main/reports/engine/billing_report.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "reports/billing_fixture.h"
#include "shared/system_settings.h"
#include "support/money.h"

namespace ovira::billing_test {
namespace {

using test::Money;

// One letter per row: Heading, Item, Blank, Subtotal, Total.
std::string Shape(const ReportTable& t) {
  std::string s;
  // RowKind's number is the index into the letters, so they must stand in the order of its values.
  // A sixth kind would pick the closing zero at index 5.
  for (const auto& r : t.rows) s += "HIBST"[static_cast<int>(r.kind)];
  return s;
}

// Keeps the table's order and gives pointers into t.rows, not copies. They go stale when the table
// is built again, so the tests fetch them anew after each Build(). With no row of the kind the
// list is empty, and a caller that takes [0] counts on there being one.
std::vector<const ReportRow*> Billing_Rows_Of(const ReportTable& t, RowKind kind) {
  std::vector<const ReportRow*> out;
  for (const auto& r : t.rows)
    if (r.kind == kind) out.push_back(&r);
  return out;
}

TEST_F(BillingTest, SectionsOfTheTickedClassesWithSubtotalsAndTheTotalOfAllCosts) {
  // Only the first and last calls belong to a ticked class, so 3.00 + 1,050.25 = 1,053.25 must
  // come out; with the Incoming call it would be 1,060.25.
  Store({Entry({{test::fUser, "a"}, {test::fDestype, "1"}, {test::fTotal, "3.00"}}),
         Entry({{test::fUser, "in"}, {test::fDestype, "2"}, {test::fTotal, "7.00"}}),
         Entry({{test::fUser, "b"}, {test::fDestype, "1"}, {test::fTotal, "1,050.25"}})});
  // A box's place is the class number less one: Destype 1 is box 0, and Destype 2, the Incoming
  // call, is box 1, which stays unticked.
  options.classes = {true, false, true, false, false, false, false, false};  // Internal and Local
  Build();

  const ReportTable& t = run.table;
  EXPECT_EQ(Shape(t), "BBHBIIBS"  // Internal: two calls
                      "BBHBBS"    // Local: no call, still its header and a subtotal
                      "BBBTBBB");
  const auto headings = Billing_Rows_Of(t, RowKind::Heading);
  ASSERT_EQ(headings.size(), 2u);
  EXPECT_EQ(headings[0]->Cell(0), "Internal");
  EXPECT_EQ(headings[1]->Cell(0), "Local.");
  EXPECT_EQ(headings[0]->Cell(2), "Phone Number");
  EXPECT_EQ(headings[0]->Cell(15), "Total");
  EXPECT_EQ(headings[0]->Cell(16), "   ");

  EXPECT_EQ(Shown(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Call_Rows()[0]->Cell(0), "1");
  EXPECT_EQ(Call_Rows()[1]->Cell(0), "2");

  const auto subtotals = Billing_Rows_Of(t, RowKind::Subtotal);
  ASSERT_EQ(subtotals.size(), 2u);
  // The sum is held twice: as grouped text in the Total cell and as an amount in figures. The
  // section with no call shows 0.00 and not an empty cell.
  EXPECT_EQ(subtotals[0]->Cell(15), "1,053.25");
  EXPECT_EQ(subtotals[0]->figures.cost, Money("1053.25"));
  EXPECT_EQ(subtotals[0]->figures.calls, 2);
  EXPECT_EQ(subtotals[1]->Cell(15), "0.00");
  EXPECT_EQ(subtotals[1]->figures.calls, 0);

  // Three blank rows close the table, so the total is the fourth row from the end: 8 + 6 + 7 = 21
  // rows, and 21 - 4 gives index 17.
  const ReportRow& total = t.rows[t.rows.size() - 4];
  EXPECT_EQ(total.kind, RowKind::Total);
  EXPECT_EQ(total.Cell(2), "Total All Cost");
  EXPECT_EQ(total.Cell(15), "1,053.25");
  EXPECT_EQ(t.grand_total.cost, Money("1053.25"));  // the unticked Incoming call is in no total
  EXPECT_EQ(t.grand_total.calls, 2);
  EXPECT_FALSE(t.Incomplete());
}

TEST_F(BillingTest, ColumnsTitlesAndTotalsFollowTheColumnLayout) {
  Store({Entry({{test::fUser, "a"}, {test::fDestype, "1"}, {test::fTotal, "2.50"}})});
  // A reference into display, so the changes here and further down reach the next Build(). The
  // layout counts columns from 1 and the table from 0: field[5] decides t.columns[4] and Cell(4).
  auto& field = display.layout.int_List_Column_Field;
  field[3] = "5";
  field[5] = "3";  // DialNumber in column 5
  field[9] = "16";
  field[16] = "9";  // Total in column 9
  display.Thai_Billing_View_Space = "12";
  options.classes = {true, false, false, false, false, false, false, false};
  Build();

  const ReportTable& t = run.table;
  ASSERT_EQ(t.columns.size(), 20u);
  EXPECT_EQ(t.columns[0].width_twips, 12 * 180);
  // A hidden column keeps its place among the 20, so the indexes of the columns after it do not
  // shift.
  EXPECT_FALSE(t.columns[1].visible);  // User is not shown by default
  EXPECT_EQ(t.columns[4].title, "Phone Number");
  EXPECT_EQ(t.columns[4].align, CellAlign::Left);
  EXPECT_EQ(t.columns[4].width_twips, 15 * 180);
  EXPECT_EQ(t.columns[8].title, "Total");
  EXPECT_EQ(t.columns[8].align, CellAlign::Right);
  // Columns 9 and 16 traded fields, and the alignment went with the field: right for Total in its
  // new place, centred for the field that took over column 16.
  EXPECT_EQ(t.columns[15].align, CellAlign::Center);  // Extension

  EXPECT_EQ(Billing_Rows_Of(t, RowKind::Heading)[0]->Cell(4), "Phone Number");
  EXPECT_EQ(Call_Rows()[0]->Cell(4), "021234567");
  EXPECT_EQ(Call_Rows()[0]->Cell(8), "2.50");
  EXPECT_EQ(Billing_Rows_Of(t, RowKind::Subtotal)[0]->Cell(8), "2.50");
  const ReportRow& total = *Billing_Rows_Of(t, RowKind::Total)[0];
  EXPECT_EQ(total.Cell(4), "Total All Cost");
  EXPECT_EQ(total.Cell(8), "2.50");

  // No column shows Total: the subtotals have no cell, the total falls back
  // to column 16, and no DialNumber column puts its caption in column 3.
  field[9] = "9";
  field[5] = "5";
  // Columns 9 and 16 now both name field 9, and columns 3 and 5 both name field 5, so fields 16
  // and 3 are nowhere in the layout. The total row must still show its sum and caption, in
  // Cell(15) and Cell(2).
  Build();
  EXPECT_TRUE(Billing_Rows_Of(run.table, RowKind::Subtotal)[0]->Cell(8).empty());
  EXPECT_EQ(Billing_Rows_Of(run.table, RowKind::Total)[0]->Cell(15), "2.50");
  EXPECT_EQ(Billing_Rows_Of(run.table, RowKind::Total)[0]->Cell(2), "Total All Cost");
}

TEST_F(BillingTest, MissedCallModesChooseTheRowsAndTheirColour) {
  // The missed call has Show 0 and "-" for its Total. It is stored between the two counted calls,
  // and the orders expected below depend on that.
  Store({Entry({{test::fUser, "counted"}, {test::fDestype, "1"}, {test::fTotal, "5.00"}}),
         Entry({{test::fUser, "missed"}, {test::fDestype, "1"}, {test::fShow, "0"}, {test::fTotal, "-"}}),
         Entry({{test::fUser, "counted 2"}, {test::fDestype, "1"}, {test::fTotal, "2.00"}})});
  const struct {
    bool mis_call, mis_call_report;
    std::vector<std::string> shown;
    const char* subtotal;
  } cases[] = {
      {false, false, {"counted", "counted 2"}, "7.00"},
      {true, false, {"counted", "missed", "counted 2"}, "7.00"},
      {false, true, {"missed"}, "0.00"},
      {true, true, {"missed"}, "0.00"},
  };
  // mis_call adds the missed calls to the counted ones. mis_call_report shows missed calls alone,
  // whatever mis_call says, so the last two cases expect the same.
  for (const auto& c : cases) {
    options.mis_call = c.mis_call;
    options.mis_call_report = c.mis_call_report;
    Build();
    EXPECT_EQ(Shown(), c.shown) << c.mis_call << c.mis_call_report;
    // A missed call adds nothing: 5.00 + 2.00 stays 7.00 with it in the list, and missed calls
    // alone give 0.00.
    EXPECT_EQ(Billing_Rows_Of(run.table, RowKind::Subtotal)[0]->Cell(15), c.subtotal)
        << c.mis_call << c.mis_call_report;
    for (const ReportRow* r : Call_Rows()) {
      const bool missed = r->Cell(1) == "missed";
      EXPECT_EQ(r->fore, kColourBlue);
      // Red marks the phone number cell of a missed call while the row's own colour stays blue, so
      // the colour has to be asked of the cell and not of the row.
      EXPECT_EQ(r->Cell_Fore(2), missed ? kColourRed : kColourBlue) << r->Cell(1);
      if (missed) {
        EXPECT_EQ(r->Cell(15), "-");
      }
    }
  }
  options.mis_call = true;
  options.mis_call_report = false;
  Build();
  ASSERT_EQ(Call_Rows().size(), 3u);
  EXPECT_EQ(Call_Rows()[1]->Cell(0), "2");  // numbered in one run with the counted calls

  // A find label with no pattern that matches shows nothing in either mode.
  inputs.find_label = "Find";
  inputs.find.str_Find_In_DialNumber = "1";
  // A plus at both ends finds the digits anywhere in the number, and still no stored number holds
  // 999. mis_call is on from above, so the loop covers the mixed list and the list of missed
  // calls.
  inputs.find.str_Find_Pattern_1 = "+999+";
  for (bool report : {false, true}) {
    options.mis_call_report = report;
    Build();
    EXPECT_TRUE(Shown().empty()) << report;
  }
}

TEST_F(BillingTest, TheItemPicksTheCallsOfItsDepartmentOrExtension) {
  // The departments are near misses of one another: Sales2 begins like Sales, East lies below
  // Sales, and extension 201 is in both Sales and Stores.
  Store({Entry({{test::fUser, "201"}, {fDepEnglish, "[ PABX ]\\[ Sales ]\\< 201 >"},
                {fDepThai, "[ PABX ]\\[ ขาย ]\\< 201 >"}}),
         Entry({{test::fUser, "202"}, {fDepEnglish, "[ PABX ]\\[ Sales ]\\[ East ]\\< 202 >"}}),
         Entry({{test::fUser, "203"}, {fDepEnglish, "[ PABX ]\\[ Sales2 ]\\< 203 >"}}),
         Entry({{test::fUser, "201"}, {fDepEnglish, "[ PABX ]\\[ Stores ]\\< 201 >"}})});
  const struct {
    const char* language;
    const char* group;
    const char* title;
    const char* label;
    std::vector<std::string> shown;
  } cases[] = {
      {"English", "DEP", "[ PABX ]\\[ Sales ]", "[ All Department ]", {"201"}},
      {"English", "DEP", "[ PABX ]\\[ Sales ]\\[ East ]", "[ PABX ]\\[ Sales ]\\[ East ]", {"202"}},
      {"English", "EXT", "[ PABX ]\\[ Sales ]\\< 201 >", "[ Some Extension ]", {"201"}},
      {"English", "EXT", "< 201 >", "[ Some Extension ]", {"201", "201"}},
      {"Thai", "DEP", "[ PABX ]\\[ ขาย ]", "[ All Department ]", {"201"}},
      {"English", "TRK", "< Line 1 >", "< Line 1 >", {"201", "202", "203", "201"}},
  };
  // The title decides, not the label. A DEP title takes the calls directly in that department, so
  // Sales gives neither East nor Sales2. An EXT title with a path takes 201 in Sales alone, but a
  // bare < 201 > takes it in both departments. The TRK item does not look at the department and
  // takes all four calls.
  for (const auto& c : cases) {
    // The language chooses which stored department text is compared. It is set in each round so
    // that the Thai case does not carry over to the next.
    inputs.str_Language = c.language;
    Select(c.group, c.title, c.label);
    Build();
    EXPECT_EQ(Shown(), c.shown) << c.group << " " << c.title;
  }
}

TEST_F(BillingTest, CellsShowTheCallAsTheLiveListDoes) {
  // The dates rise, so Call_Rows() gives the calls as 0, 1 and 2: a full one, a tie-line call, and
  // one with no codes and no brackets in its department.
  Store({Entry({{test::fDialNumber, "5551234"}, {test::fDialCode, "9"}, {fAuthorize, "12\t34"},
                {test::fNameEnglish, "Somchai"}, {test::fTotal, "1,050.25"}, {fCharge, "1,050.25"}, {fRate, "2.50"},
                {test::fLongMin, "12:05"}, {fDepEnglish, "[ PABX ]\\[ Sales ]\\[ East ]\\< 2101 >"},
                {fStatusEnglish, "Busy"}, {fDestinationEnglish, "Bangkok"}, {test::fDate, "05/01/2024"},
                {test::fLongTime, "09:30:15"}}),
         Entry({{test::fDialNumber, "5551234"}, {test::fDialCode, "9"}, {fDestinationEnglish, "Tie Line 2"},
                {fDepEnglish, "[ PABX ]\\< 2102 >"}, {test::fDate, "06/01/2024"}}),
         Entry({{fDepEnglish, "Sales East"}, {test::fDate, "07/01/2024"}})});
  DirectoryTables directory;
  ExtensionRow ext{};
  ext[0] = "Ext";
  ext[1] = "< 201 >";
  ext[4] = "Khun Somchai";
  directory.extensions.rows.push_back(ext);
  // Handed over by pointer, so the directory has to live until the last Build() of this test.
  inputs.directory = &directory;

  Build();
  ASSERT_EQ(Call_Rows().size(), 3u);
  const ReportRow& r = *Call_Rows()[0];
  EXPECT_EQ(r.Cell(2), "5551234");
  EXPECT_EQ(r.Cell(3), "05/01/2024");
  EXPECT_EQ(r.Cell(4), "09:30:15");
  EXPECT_EQ(r.Cell(6), "12 34");  // the administrator sees the code
  EXPECT_EQ(r.Cell(11), "12:05");
  EXPECT_EQ(r.Cell(13), "1,050.25");
  EXPECT_EQ(r.Cell(14), "2.50");
  // The row's Total is printed without a grouping comma, unlike the charge cell above and the
  // subtotals.
  EXPECT_EQ(r.Cell(15), "1050.25");
  EXPECT_EQ(r.Cell(16), "Busy");
  EXPECT_EQ(r.Cell(17), "Bangkok");
  // The first level and the extension are dropped, the brackets stripped and the rest joined with
  // a backslash. If only the first level is there, as in the next call, it is kept; text without
  // brackets passes unchanged.
  EXPECT_EQ(r.Cell(19), "Sales\\East");
  EXPECT_EQ(Call_Rows()[1]->Cell(19), "PABX");
  EXPECT_EQ(Call_Rows()[2]->Cell(19), "Sales East");
  EXPECT_EQ(Call_Rows()[2]->Cell(6), "");  // no code, nothing shown

  // Anyone else gets the name stored with the call in place of the code. The call without a code
  // stays empty and shows no name either.
  inputs.administrator = false;
  Build();
  EXPECT_EQ(Call_Rows()[0]->Cell(6), "< Somchai >");
  EXPECT_EQ(Call_Rows()[2]->Cell(6), "");

  // Still not the administrator: this switch takes the name from the directory row instead of the
  // one stored with the call.
  display.status_ShowNameInReport = true;
  Build();
  EXPECT_EQ(Call_Rows()[0]->Cell(6), "Khun Somchai");

  display.str_Calling_Show_DialCode = "1";
  Build();
  EXPECT_EQ(Call_Rows()[0]->Cell(2), "9+5551234");
  EXPECT_EQ(Call_Rows()[1]->Cell(2), "9+5551234");
  EXPECT_EQ(Call_Rows()[2]->Cell(2), "021234567");  // no dial code
  // The dial code setting above stays on. This one drops the plus sign for the tie-line call only:
  // 9 and 5551234 become 95551234, while the call to Bangkok keeps 9+5551234.
  display.Status_Do_Tieline_CodeAddCall = "1";
  Build();
  EXPECT_EQ(Call_Rows()[0]->Cell(2), "9+5551234");
  EXPECT_EQ(Call_Rows()[1]->Cell(2), "95551234");  // a tie-line call
}

TEST_F(BillingTest, TheSharedTestsCompareAmountsAndDurationsAsNumbers) {
  // Compared as text, 9.50 would come after 50.00 and 1,050.00 before it, so the first case would
  // go wrong both ways. The times 17:00:01 and 07:59:59 lie one second outside the period tested
  // last.
  Store({Entry({{test::fUser, "9.50 in 2:05"}, {test::fTotal, "9.50"}, {test::fLongMin, "2:05"},
                {test::fLongTime, "17:00:00"}}),
         Entry({{test::fUser, "50.00"}, {test::fTotal, "50.00"}, {test::fLongMin, "10:00"},
                {test::fLongTime, "17:00:01"}}),
         Entry({{test::fUser, "1,050.00"}, {test::fTotal, "1,050.00"}, {test::fLongMin, "10:00"},
                {test::fLongTime, "08:00:00"}}),
         Entry({{test::fUser, "49.99"}, {test::fTotal, "49.99"}, {test::fLongMin, "10:00"},
                {test::fLongTime, "07:59:59"}})});
  // In seconds, 2:05 is 125. That is below ten minutes (600) and above 1.30 (90), so the call is
  // absent from the "time 10" case and present in the next.
  const struct {
    const char* name;
    const char *min_cost, *min_time;
    bool period;
    std::vector<std::string> shown;
  } cases[] = {
      // (rows come in the order of their times)
      {"cost 50.00", "50.00", nullptr, false, {"1,050.00", "50.00"}},
      {"cost 10 is ten baht", "10", nullptr, false, {"49.99", "1,050.00", "50.00"}},
      {"time 10 is ten minutes", nullptr, "10", false, {"49.99", "1,050.00", "50.00"}},
      {"time 1.30 is ninety seconds", nullptr, "1.30", false, {"49.99", "1,050.00", "9.50 in 2:05", "50.00"}},
      {"period 08:00:00 to 17:00:00", nullptr, nullptr, true, {"1,050.00", "9.50 in 2:05"}},
  };
  for (const auto& c : cases) {
    // run.criteria lives on between rounds, so every switch is written each time. A null limit
    // stands for a switch that is off and is replaced by an empty text, since a string cannot be
    // made from a null pointer.
    run.criteria.str_Check_Min_Cost = c.min_cost ? "1" : "0";
    run.criteria.str_Min_Cost = c.min_cost ? c.min_cost : "";
    run.criteria.str_Check_Min_Time = c.min_time ? "1" : "0";
    run.criteria.str_Min_Time = c.min_time ? c.min_time : "";
    run.criteria.str_Check_Time_Period = c.period ? "1" : "0";
    run.criteria.str_Time_Period_Start = "08:00:00";
    run.criteria.str_Time_Period_End = "17:00:00";
    Build();
    EXPECT_EQ(Shown(), c.shown) << c.name;
  }
}

TEST_F(BillingTest, RowsStopAtTheRowLimitWithANoticeAndTheStoredLimitStays) {
  app.Write("Setting/Configuration.ini", "[Systems]\nstr_Max_Record_To_Display_Billing=3\n");
  SystemSettings settings;
  Load_Max_Record_Billing(settings);
  ASSERT_EQ(settings.str_Max_Record_To_Display_Billing, "3");
  // The limit travels as text from the ini file to settings and from there to display, which the
  // build is given.
  display.str_Max_Record_To_Display_Billing = settings.str_Max_Record_To_Display_Billing;
  std::vector<std::string> entries;
  // Five internal and two incoming calls make seven. With a limit of 3 the first section uses it
  // up, which leaves out int4, int5 and both incoming calls: 4.
  for (int i = 1; i <= 5; ++i)
    entries.push_back(Entry({{test::fUser, "int" + std::to_string(i)}, {test::fDestype, "1"}, {test::fTotal, "1.00"}}));
  for (int i = 1; i <= 2; ++i)
    entries.push_back(Entry({{test::fUser, "inc" + std::to_string(i)}, {test::fDestype, "2"}}));
  Store(entries);

  const BillingResult r = Build();
  const ReportTable& t = run.table;
  EXPECT_EQ(Shown(), (std::vector<std::string>{"int1", "int2", "int3"}));
  EXPECT_EQ(r.rows_shown, 3u);
  EXPECT_EQ(r.rows_left_out, 4u);
  EXPECT_EQ(t.Count_Rows(RowKind::Heading), 8u);  // every section keeps its header and subtotal
  EXPECT_EQ(t.Count_Rows(RowKind::Subtotal), 8u);
  EXPECT_EQ(Billing_Rows_Of(t, RowKind::Subtotal)[0]->Cell(15), "3.00");  // the totals cover the rows shown
  EXPECT_EQ(t.grand_total.cost, Money("3.00"));
  ASSERT_EQ(t.notices.size(), 1u);
  EXPECT_EQ(t.notices[0], "Sorry, Screen can not show data more than >> 3 Records");
  EXPECT_TRUE(t.Incomplete());
  // The calls left out are counted over all sections together, so there is one entry and not one
  // for each section.
  ASSERT_EQ(t.left_out.size(), 1u);
  EXPECT_EQ(t.left_out[0].what, "4 calls past the row limit");
  EXPECT_TRUE(app.Diag_Has("report", "row limit of 3"));

  // The stored limit is what it was, in the file and read again.
  EXPECT_EQ(app.Read("Setting/Configuration.ini"), "[Systems]\nstr_Max_Record_To_Display_Billing=3\n");
  // A fresh object, so that the 3 can only have come from the file.
  SystemSettings again;
  Load_Max_Record_Billing(again);
  EXPECT_EQ(again.str_Max_Record_To_Display_Billing, "3");

  // A list that just fills the limit leaves nothing out and says nothing.
  display.str_Max_Record_To_Display_Billing = "7";
  const BillingResult full = Build();
  EXPECT_EQ(full.rows_shown, 7u);
  EXPECT_EQ(full.rows_left_out, 0u);
  EXPECT_TRUE(run.table.notices.empty());
  EXPECT_FALSE(run.table.Incomplete());
}

TEST_F(BillingTest, AMonthFileThatCannotBeReadIsNamedAndTheLaterMonthsAreStillRead) {
  Store({Entry({{test::fUser, "jan"}, {test::fTrunk, "Line 1"}})});
  Store({Entry({{test::fUser, "mar"}, {test::fTrunk, "Line 2"}, {test::fDate, "01/03/2024"}}, "Report-032024.db")});
  app.Write("Record/Report-022024.db", std::string(4096, 'x'));  // damaged
  {
    // LongTime is written as hhmmss, so 126000 is 12:60:00, a time that does not exist, on a date
    // inside the range. The row gets no Trunk, which matters for the trunk item below. The braces
    // close the database before Build() reads the file.
    SQLite::Database db(Record_File("Report-032024.db"), SQLite::OPEN_READWRITE);
    db.exec("INSERT INTO Data (User, Date, LongTime, DialNumber) VALUES ('minute 60', 20240310, 126000, '')");
  }
  Range("01/01/2024", "00:00:00", "31/03/2024", "23:59:59");

  Build();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"jan", "mar"}));
  const ReportTable& t = run.table;
  EXPECT_TRUE(t.Incomplete());
  // The file comes first and the count of skipped rows second; the indexes below rely on that
  // order.
  ASSERT_EQ(t.left_out.size(), 2u);
  EXPECT_EQ(t.left_out[0].what, "Report-022024.db");
  EXPECT_EQ(t.left_out[1].what, "1 stored calls");  // skipped and counted
  ASSERT_EQ(t.notices.size(), 2u);
  EXPECT_NE(t.notices[0].find("Report-022024.db"), std::string::npos);
  EXPECT_EQ(Title_With_Mark("Billing", t), "Billing (incomplete)");
  EXPECT_TRUE(app.Diag_Has("report", "cannot read month file Report-022024.db"));

  // A trunk walked twice names the file once.
  Select("TRK", "< Line 1 > : Line 2", "< Line 1 >");
  Build();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"jan", "mar"}));
  EXPECT_EQ(run.read.failed.size(), 1u);
  EXPECT_EQ(run.table.left_out[0].what, "Report-022024.db");
  EXPECT_EQ(run.table.left_out.size(), 1u);  // the bad row is no call of either trunk
}

TEST_F(BillingTest, WhatIsBuiltWhenThereIsNothingToLoad) {
  Store({Entry({{test::fUser, "201"}})});
  // Such a range gives the columns but no rows at all, not even headings.
  Range("31/01/2024", "09:00:00", "31/01/2024", "08:00:00");  // ends before it starts
  Build();
  EXPECT_TRUE(run.table.rows.empty());
  EXPECT_EQ(run.table.columns.size(), 20u);

  Range("01/01/2024", "00:00:00", "31/01/2024", "23:59:59");
  // No call is loaded here either, but the choice is a valid one: all eight sections are laid out,
  // the total is 0.00 and the report does not count as incomplete.
  Select("EXT", "[ All Extension ]", "[ All Extension ]");
  Build();
  EXPECT_TRUE(run.calls.empty());
  EXPECT_EQ(run.table.Count_Rows(RowKind::Heading), 8u);
  EXPECT_EQ(run.table.Count_Rows(RowKind::Item), 0u);
  EXPECT_EQ(Billing_Rows_Of(run.table, RowKind::Total)[0]->Cell(15), "0.00");
  EXPECT_FALSE(run.table.Incomplete());

  // An item that cannot be used must be told apart from one without calls, so the table is marked
  // incomplete and the notice quotes the title.
  Select("EXT", "[ PABX ]\\[ Sales ]", "[ Some Extension ]");  // names no extension
  Build();
  EXPECT_TRUE(run.calls.empty());
  EXPECT_TRUE(run.table.Incomplete());
  ASSERT_EQ(run.table.notices.size(), 1u);
  EXPECT_NE(run.table.notices[0].find("[ PABX ]\\[ Sales ]"), std::string::npos);
}

TEST_F(BillingTest, ADestinationItemRewritesTheTitleLabel) {
  Store({Entry({{test::fUser, "201"}, {fDestinationGroup, "4321"}, {test::fDestype, "6"}})});
  const struct {
    const char* language;
    const char* title;
    const char* label;
    const char* dial_code;
    const char* caption;
  } cases[] = {
      {"English", "< 4321 > : USA", "[ Some Destination ]", "9",
       "Report :  < 4321 > : USA  -->> Dial : 9  --> [ Some Destination ]"},
      {"English", "[ PABX ]\\[ Over Sea ]", " [ Over Sea ] ", "ALL",
       "Report :  [ Over Sea ]  -->> Dial : ALL  --> [ Over Sea ]"},
      {"Thai", "< 4321 > : USA", "< 4321 > : USA", "ALL", "รายงาน :  < 4321 > : USA  -->> Dial : ALL  --> < 4321 > : USA"},
      {"English", "[ ALL ]", "[ ALL ]", "ALL", ""},
  };
  // The caption joins title, dial code and label. The [ PABX ] level is not in it, spaces around
  // the label are cut, the language changes only the first word, and [ ALL ] gives no caption.
  for (const auto& c : cases) {
    inputs.str_Language = c.language;
    options.dial_code = c.dial_code;
    Select("DES", c.title, c.label);
    EXPECT_EQ(Build().job_caption, c.caption) << c.title;
  }
  inputs.str_Language = "Thai";
  Select("DES", "< 4321 > : USA", "[ Some Destination ]");
  options.dial_code = "ALL";
  Build();
  EXPECT_EQ(Billing_Rows_Of(run.table, RowKind::Total)[0]->Cell(2), "รวมค่าใช้จ่ายทั้งหมด");
}

TEST_F(BillingTest, EachRunKeepsItsOwnCallsAndTable) {
  Store({Entry({{test::fUser, "201"}, {test::fDestype, "1"}, {fDepEnglish, "[ PABX ]\\< 201 >"}}),
         Entry({{test::fUser, "202"}, {test::fDestype, "1"}, {fDepEnglish, "[ PABX ]\\< 202 >"}})});
  ReportRun other;
  other.criteria = run.criteria;
  Build();
  // A copy, not a reference: a reference would follow any change to run, and the comparison below
  // would prove nothing.
  const std::vector<ReportRow> rows = run.table.rows;

  other.criteria.str_Report_Group = "EXT";
  other.criteria.str_Report_Title = "[ PABX ]\\< 202 >";
  other.criteria.str_Report_Select_List.Set(1, "< 202 > : B");
  BillingOptions missed_only = options;
  missed_only.mis_call_report = true;
  // Called directly, with the second run in place of the fixture's. Both runs share inputs and
  // display, and only calls and table must stay apart.
  Do_Build_Billing_Report(other, inputs, missed_only, display);

  EXPECT_EQ(run.calls.size(), 2u);
  EXPECT_EQ(run.table.rows.size(), rows.size());
  // Row 4 is the first call, after two blanks, the heading and another blank.
  EXPECT_EQ(run.table.rows[4].cells, rows[4].cells);
  // calls holds what the item picked, before the missed-call choice: 202 is loaded, but as a
  // counted call it gets no row in a report of missed calls.
  ASSERT_EQ(other.calls.size(), 1u);
  EXPECT_EQ(other.calls[0].User, "202");
  EXPECT_EQ(other.table.Count_Rows(RowKind::Item), 0u);
}

TEST(BillingOptions, TheKeptBoxesTickTheClassesAndMissedCalls) {
  ReportShowSettings show;
  // Box 0 is for missed calls and boxes 1 to 8 are for the classes, so box 1 sets classes[0] and
  // box 8 sets classes[7]. Only a 1 ticks: the 2 in the last box gives false.
  show.int_Billing_Report_Show = {1, 1, 0, 1, 0, 0, 0, 0, 2};
  const BillingOptions o = Billing_Options_Of(show);
  EXPECT_TRUE(o.mis_call);
  EXPECT_EQ(o.classes, (std::array<bool, 8>{true, false, true, false, false, false, false, false}));
  EXPECT_FALSE(o.mis_call_report);
  EXPECT_EQ(o.dial_code, "ALL");
}

}  // namespace
}  // namespace ovira::billing_test
