// The report criteria and the rules of the Go command.
#include "main/reports/engine/report_criteria.h"

#include <gtest/gtest.h>

#include "main/reports/engine/selection_lists.h"

namespace ovira {
namespace {

LocalDateTime At(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
  LocalDateTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return t;
}

// Entry 1 is written with Set and stands apart: Append fills from entry 2 on, and Items() returns
// the appended part alone.
TEST(SelectionList, AppendsFromEntryTwoAndStopsForGoodAtTheCap) {
  SelectionList l;
  l.Set(1, "[ All Department ]");
  l.Append("a");
  l.Append("b");
  EXPECT_EQ(l.Entry(2), "a");
  EXPECT_EQ(l.Entry(3), "b");
  EXPECT_EQ(l.Entry(4), "");
  EXPECT_EQ(l.Entry(0), "");
  EXPECT_EQ(l.Items(), (std::vector<std::string>{"a", "b"}));

  SelectionList full;
  // Appending starts at entry 2, so one text fewer than kSelectionEntries fits. Finding x9998 in
  // the last entry makes it the 9,999th append, which puts the cap at 10,000; the 10,005 calls
  // then leave 6 dropped.
  for (std::size_t i = 0; i < kSelectionEntries + 5; ++i) full.Append("x" + std::to_string(i));
  EXPECT_EQ(full.Last(), kSelectionEntries);
  EXPECT_EQ(full.Entry(kSelectionEntries), "x9998");
  EXPECT_EQ(full.Dropped(), 6u);
  full.Set(10, "");  // an emptied entry
  full.Append("late");
  EXPECT_EQ(full.Entry(10), "");  // appending stays stopped
  // Items() ends at the first empty entry: with entry 10 emptied it returns entries 2 to 9, which
  // makes 8, though later entries still hold text.
  EXPECT_EQ(full.Items().size(), 8u);
}

TEST(GoCommandRules, YearsDatesAndTheTypedNumber) {
  // A year above 2500 is taken as Buddhist and loses 543: 2567 becomes 2024 and 2501 becomes 1958,
  // while 2500 stays. Empty text and a two-digit year come back unchanged.
  const std::pair<const char*, const char*> years[] = {
      {"05/01/2567", "05/01/2024"}, {"05/01/2024", "05/01/2024"}, {"31/12/2500", "31/12/2500"},
      {"01/01/2501", "01/01/1958"}, {"", ""},                     {"05/01/25", "05/01/25"},
  };
  for (const auto& [in, out] : years) EXPECT_EQ(Christian_Era_Date(in), out) << in;
  EXPECT_EQ(Box_Date_Number("05/01/2024"), 20240105);
  // Blanks are dropped, and in these samples each other character that is not a digit becomes its
  // own plus sign, so "4x?" ends as "4++".
  EXPECT_EQ(Call_Number_Search_Text("02-123 4x?"), "02+1234++");
  EXPECT_EQ(Call_Number_Search_Text(" 1/2\\3X "), "1+2+3+");
}

// In these rows the first flag needs a start at 00:00:00 on the 1st, and the second an end at a
// month's last second or one still ahead of now. The third holds when both do, or when start and
// end lie in different months, the year included.
TEST(MonthFlags, AtMonthAndYearEnds) {
  struct Case {
    const char* name;
    const char* sd;
    const char* st;
    const char* ed;
    const char* et;
    LocalDateTime now;
    std::array<bool, 3> flags;
  };
  // The end is compared as date and time together: 08:00:00 on the 11th is still ahead at 23:59:59
  // on the 10th.
  const Case cases[] = {
      {"a whole month", "01/03/2024", "00:00:00", "31/03/2024", "23:59:59", At(2024, 4, 2), {true, true, true}},
      {"February 2023 ends on the 28th", "01/02/2023", "00:00:00", "28/02/2023", "23:59:59", At(2024, 4, 2),
       {true, true, true}},
      {"February 2024 ends on the 29th", "01/02/2024", "00:00:00", "28/02/2024", "23:59:59", At(2024, 4, 2),
       {true, false, false}},
      {"ends today at the day's end", "10/04/2024", "00:00:00", "10/04/2024", "23:59:59", At(2024, 4, 10, 15),
       {false, true, false}},
      {"ends today, already past", "10/04/2024", "00:00:00", "10/04/2024", "18:00:00", At(2024, 4, 10, 19),
       {false, false, false}},
      {"ends today at noon, run in the afternoon", "01/04/2024", "00:00:00", "10/04/2024", "12:00:00",
       At(2024, 4, 10, 15), {true, false, false}},
      {"ends later today", "01/04/2024", "00:00:00", "10/04/2024", "18:00:00", At(2024, 4, 10, 12),
       {true, true, true}},
      {"ends on a later day", "01/04/2024", "00:00:00", "11/04/2024", "08:00:00", At(2024, 4, 10, 23, 59, 59),
       {true, true, true}},
      {"across two months", "15/01/2024", "00:00:00", "20/02/2024", "12:00:00", At(2024, 3, 1),
       {false, false, true}},
      {"same month, another year", "15/03/2023", "00:00:00", "20/03/2024", "12:00:00", At(2024, 5, 1),
       {false, false, true}},
      {"a year end", "01/12/2023", "00:00:00", "31/12/2023", "23:59:59", At(2024, 1, 1, 0, 0, 1),
       {true, true, true}},
      {"starts after midnight", "01/03/2024", "00:00:01", "31/03/2024", "23:59:59", At(2024, 4, 2),
       {false, true, false}},
  };
  for (const auto& k : cases) {
    ReportCriteria c;
    c.str_Report_Start_Date = k.sd;
    c.str_Report_Start_Time = k.st;
    c.str_Report_End_Date = k.ed;
    c.str_Report_End_Time = k.et;
    // All three start as true, so a false in the table shows that the call wrote it.
    c.bReport_Month_Flags = {true, true, true};
    Set_Report_Month_Flags(c, k.now);
    EXPECT_EQ(c.bReport_Month_Flags, k.flags) << k.name;
  }
}

TEST(KeptCriteria, MidnightResetsTheEndTimeOnly) {
  ReportCriteria c;
  c.str_Report_End_Date = "10/04/2024";
  c.str_Report_End_Time = "12:00:00";
  c.str_Report_Title = "[ All Department ]";
  Reset_Report_End_Time(c);
  EXPECT_EQ(c.str_Report_End_Time, "23:59:59");
  EXPECT_EQ(c.str_Report_End_Date, "10/04/2024");
  EXPECT_EQ(c.str_Report_Title, "[ All Department ]");
}

// A criteria window with valid entries and the department list.
class GoCommandTest : public ::testing::Test {
 protected:
  ReportCriteria c;
  GoForm form;
  SelectionContext context;
  GoServices services;
  LocalDateTime now = At(2024, 2, 1);

  void SetUp() override {
    c.str_Report_Kind = "Summary";
    form.start_date = "05/01/2024";
    form.end_date = "10/01/2024";
    form.start_time = "00:00:00";
    form.end_time = "23:59:59";
    form.option = ReportGroupOption::Department;
    // Index 0 is the department list and index 1 the extension list. No line is selected, which
    // gives the title "[ All Department ]", and the trunk list stays empty for the test that needs
    // it so.
    form.lists[0] = {{"[ PABX ]\\[ Sales ]", false}, {"[ PABX ]\\[ Stock ]", false}};
    form.lists[1] = {{"< 101 > : Sales", false}};
    form.label_caption = "[ ALL ]";
    form.min_time = "1:30";
    form.min_cost = " 5.00 ";
    form.period_start = "08:00:00";
    form.period_end = "17:00:00";
    context.administrator = true;
    // Only the exact text "101" is found, so a box with blanks round the number succeeds only if
    // the command trims it first. The answer has blanks of its own, which must be gone from the
    // stored title.
    services.find_search_extension = [](std::string_view typed) {
      return typed == "101" ? std::string(" < 101 > : Sales ") : std::string();
    };
  }
  GoResult Go() { return Run_Go_Command(c, form, context, services, now); }
};

TEST_F(GoCommandTest, BuddhistYearsAreStoredChristian) {
  form.start_date = "05/01/2567";
  form.end_date = "10/01/2567";
  EXPECT_EQ(Go().outcome, GoOutcome::Open_Report);
  EXPECT_EQ(form.start_date, "05/01/2024");
  EXPECT_EQ(form.end_date, "10/01/2024");
  EXPECT_EQ(c.str_Report_Start_Date, "05/01/2024");
  EXPECT_EQ(c.str_Report_End_Date, "10/01/2024");
}

TEST_F(GoCommandTest, AnEndBeforeTheStartStoresNothing) {
  form.end_date = "04/01/2024";
  const ReportCriteria before = c;
  EXPECT_EQ(Go().outcome, GoOutcome::Invalid_Entry);
  EXPECT_TRUE(form.end_date_invalid);
  // The sub-department choice is written before the dates are checked, so it is the one field that
  // may differ from the copy after a refused entry.
  ReportCriteria expected = before;
  expected.str_Report_All_Sub_Department = "0";
  EXPECT_EQ(c, expected);

  form.end_date = "10/01/2024";
  form.end_date_invalid = false;
  // The dates are valid again, so this mark alone has to stop the command: it is read as input as
  // well as set.
  form.start_time_invalid = true;  // a box the window painted
  EXPECT_EQ(Go().outcome, GoOutcome::Invalid_Entry);
  EXPECT_EQ(c.str_Report_Start_Date, "");
}

TEST_F(GoCommandTest, AnEmptyListOfTheChosenGroupEndsTheCommand) {
  form.option = ReportGroupOption::Trunk;
  // The group code is stored before the empty list ends the command, and the dates would only come
  // after that.
  EXPECT_EQ(Go().outcome, GoOutcome::Empty_List);
  EXPECT_EQ(c.str_Report_Group, "TRK");
  EXPECT_EQ(c.str_Report_Start_Date, "");
}

TEST_F(GoCommandTest, ExtensionSearchTakesTheFoundLineAndGivesTheBoxBack) {
  form.extension_search = true;
  form.extension_search_text = " 101 ";
  form.lists[0][0].selected = true;  // ignored
  EXPECT_EQ(Go().outcome, GoOutcome::Open_Report);
  EXPECT_EQ(c.str_Report_Group, "EXT");
  EXPECT_EQ(c.str_Report_Title, "< 101 > : Sales");
  EXPECT_EQ(c.str_Report_Select_List.Entry(1), "< 101 > : Sales");
  EXPECT_EQ(c.str_Report_Select_List.Last(), 1u);
  EXPECT_EQ(form.extension_search_text, "101");
  EXPECT_EQ(form.label_caption, "[ ALL ]");  // no group rule ran
}

TEST_F(GoCommandTest, CallNumberSearchRewritesTheBox) {
  form.call_number_search = true;
  form.call_number_text = "02-123 4x?";
  EXPECT_EQ(Go().outcome, GoOutcome::Open_Report);
  EXPECT_EQ(form.call_number_text, "02+1234++");
  EXPECT_EQ(c.str_Report_Group, "DIAL");
  EXPECT_EQ(c.str_Report_Title, "02+1234++");
  EXPECT_EQ(c.str_Report_Select_List.Entry(1), "02+1234++");
  EXPECT_EQ(c.str_Report_Select_List.Last(), 1u);
}

TEST_F(GoCommandTest, AnEmptySearchBoxStoresTheDatesOnly) {
  form.extension_search = true;
  form.extension_search_text = "  ";
  // The old entry shows that the list is cleared even when the search text turns out to be blank:
  // Last() falls to 0.
  c.str_Report_Select_List.Set(1, "old");
  EXPECT_EQ(Go().outcome, GoOutcome::Empty_Search);
  EXPECT_EQ(c.str_Report_Start_Date, "05/01/2024");
  EXPECT_EQ(c.str_Report_Select_List.Last(), 0u);
  EXPECT_EQ(form.criteria_step, "Do");
  EXPECT_EQ(c.str_Check_Min_Cost, "");  // the limit filters wait for a full run
}

TEST_F(GoCommandTest, SpecialFiltersAreStoredAndTheFlagsSet) {
  form.check_min_time = true;
  form.all_sub_department = true;
  form.end_date = "31/01/2024";
  form.start_date = "01/01/2024";
  EXPECT_EQ(Go().outcome, GoOutcome::Open_Report);
  // The limit texts are stored whether or not their boxes are ticked: the cost check is off, yet
  // 5.00 is kept, trimmed, beside the "0".
  EXPECT_EQ(c.str_Check_Min_Cost, "0");
  EXPECT_EQ(c.str_Check_Min_Time, "1");
  EXPECT_EQ(c.str_Min_Time, "1.30");
  EXPECT_EQ(c.str_Min_Cost, "5.00");
  EXPECT_EQ(c.str_Time_Period_End, "17:00:00");
  EXPECT_EQ(c.str_Report_All_Sub_Department, "1");
  EXPECT_EQ(c.bReport_Month_Flags, (std::array<bool, 3>{true, true, true}));
  EXPECT_EQ(c.str_Report_Title, "[ All Department ]");
}

TEST_F(GoCommandTest, WithoutAReportKindTheRecordIsFilledButNoWindowOpens) {
  c.str_Report_Kind.clear();
  // The range of 5 to 10 January would give three false flags, so the true in the middle shows
  // that they were not worked out again.
  c.bReport_Month_Flags = {false, true, false};
  EXPECT_EQ(Go().outcome, GoOutcome::No_Report_Kind);
  EXPECT_EQ(c.str_Report_Title, "[ All Department ]");
  EXPECT_EQ(c.bReport_Month_Flags, (std::array<bool, 3>{false, true, false}));  // left as they were
}

TEST_F(GoCommandTest, TheFormerCaptionBackTheSamePressBuildsTheSameRecord) {
  const GoResult first = Go();
  EXPECT_EQ(first.former_caption, "[ ALL ]");
  EXPECT_EQ(form.label_caption, "[ All Department ]");  // shown while the report is open
  // The run left its own title in the caption, so the former one is put back from the result
  // before the second run.
  form.label_caption = first.former_caption;
  const ReportCriteria kept = c;
  Go();
  EXPECT_EQ(c, kept);
}

}  // namespace
}  // namespace ovira
