// The tests every report family makes of one call.
#include "main/reports/engine/call_filters.h"

#include <gtest/gtest.h>

#include "main/reports/engine/report_criteria.h"

namespace ovira {
namespace {

TEST(ReportWindow, FirstAndLastDayFromTheirTimesDaysBetweenWhole) {
  ReportCriteria c;
  c.str_Report_Start_Date = "01/03/2024";
  c.str_Report_Start_Time = "09:00:00";
  c.str_Report_End_Date = "03/03/2024";
  c.str_Report_End_Time = "12:00:00";
  const ReportWindow w = Report_Window_Of(c);
  struct Case {
    std::int64_t date, time;
    bool in;
  };
  // Times are hhmmss numbers without leading zeros, so 85959 is one second before 09:00:00 and 0
  // is midnight. The start time binds only on 1 March and the end time only on 3 March; 2 March is
  // in from 0 to 235959.
  const Case cases[] = {
      {20240301, 85959, false}, {20240301, 90000, true},  {20240302, 235959, true}, {20240302, 0, true},
      {20240303, 120000, true}, {20240303, 120001, false}, {20240229, 120000, false}, {20240304, 0, false},
  };
  for (const auto& k : cases) EXPECT_EQ(In_Report_Window(w, k.date, k.time), k.in) << k.date << " " << k.time;

  // One day: both times bound it.
  const ReportWindow day{20240301, 80000, 20240301, 170000};
  EXPECT_FALSE(In_Report_Window(day, 20240301, 75959));
  EXPECT_TRUE(In_Report_Window(day, 20240301, 170000));
  EXPECT_FALSE(In_Report_Window(day, 20240301, 170001));
}

TEST(SpecialFilters, MinCostAndMinTimeCompareNumbers) {
  struct Case {
    const char* name;
    const char* min_cost;
    const char* total;
    bool passes;
  };
  // Grouping commas and a short decimal part must not change the amount: 1,050.00 is above 50.00,
  // and 5.5 means 5.50, which 5.49 does not reach. A "-" counts as zero on either side, so it
  // fails a minimum of 0.01 as a total and lets 0.00 through as a minimum.
  const Case costs[] = {
      {"below", "50.00", "49.99", false},
      {"equal", "50.00", "50.00", true},
      {"grouped amount", "50.00", "1,050.00", true},
      {"more decimals typed", "5.5", "5.49", false},  // 5.50, not 55
      {"whole amount typed", "5", "4.99", false},
      {"minimum 0.5 is fifty satang", "0.5", "0.10", false},
      {"a missed call costs nothing", "0.01", "-", false},
      {"zero minimum", "-", "0.00", true},
  };
  for (const auto& k : costs) {
    ReportCriteria c;
    c.str_Check_Min_Cost = "1";
    c.str_Min_Cost = k.min_cost;
    CallRow call;
    call.Total = Money_Of(k.total);
    EXPECT_EQ(Passes_Special_Filters(Special_Filters_Of(c), call), k.passes) << k.name;
  }

  struct Time {
    const char* name;
    const char* min_time;
    std::int64_t seconds;
    bool passes;
  };
  // The point parts minutes from seconds and is no decimal point: 1.30 is 60 + 30 = 90 seconds,
  // 1.5 is 60 + 5 = 65, and 10.05 is 605, so 604 falls one short. A number alone is whole minutes:
  // 2 is 120.
  const Time times[] = {
      {"1.30 is ninety seconds", "1.30", 89, false},
      {"1.30 reached", "1.30", 90, true},
      {"one digit of seconds", "1.5", 30, false},  // a minute and five seconds, not "15"
      {"one digit of seconds reached", "1.5", 65, true},
      {"minutes with two digits", "10.05", 604, false},
      {"a colon kept", "1:30", 90, true},
      {"whole minutes", "2", 119, false},
  };
  for (const auto& k : times) {
    ReportCriteria c;
    c.str_Check_Min_Time = "1";
    c.str_Min_Time = k.min_time;
    CallRow call;
    call.LongMin = k.seconds;
    EXPECT_EQ(Passes_Special_Filters(Special_Filters_Of(c), call), k.passes) << k.name;
  }
  EXPECT_EQ(Min_Time_Seconds("10.05"), 605);
  EXPECT_EQ(Min_Time_Seconds("-"), 0);
}

TEST(SpecialFilters, TimePeriodHoldsBothEndsAndNeverCrossesMidnight) {
  struct Case {
    const char* start;
    const char* end;
    std::int64_t at;
    bool passes;
  };
  // A call passes when it is not before the start and not after the end. With 22:00:00 to 06:00:00
  // no time can meet both: 230000 is after the end and 50000 is before the start.
  const Case cases[] = {
      {"08:00:00", "17:00:00", 80000, true},   {"08:00:00", "17:00:00", 170000, true},
      {"08:00:00", "17:00:00", 170001, false}, {"08:00:00", "17:00:00", 75959, false},
      {"22:00:00", "06:00:00", 230000, false},  // a start after the end takes no call
      {"22:00:00", "06:00:00", 50000, false},
  };
  for (const auto& k : cases) {
    ReportCriteria c;
    c.str_Check_Time_Period = "1";
    c.str_Time_Period_Start = k.start;
    c.str_Time_Period_End = k.end;
    CallRow call;
    call.LongTime = k.at;
    EXPECT_EQ(Passes_Special_Filters(Special_Filters_Of(c), call), k.passes) << k.start << "-" << k.end << " " << k.at;
  }
  // Switches other than "1" leave every call in.
  ReportCriteria off;
  // The limits are strict ones, so a switch wrongly taken as on would turn the empty call away.
  off.str_Check_Min_Cost = "0";
  off.str_Min_Cost = "999.00";
  off.str_Check_Time_Period = "";
  off.str_Time_Period_Start = "23:00:00";
  EXPECT_TRUE(Passes_Special_Filters(Special_Filters_Of(off), CallRow{}));
}

TEST(TrunkEntry, NumberOrNameComparedWhole) {
  struct Case {
    const char* entry;
    const char* trunk;
    bool match;
  };
  // The entry gives two keys, the number between < and > and the name after the colon. The trunk,
  // cut of outer spaces, must equal one of them in full. Empty keys need care: "< > : " has an
  // empty number and name, yet must not match an empty trunk.
  const Case cases[] = {
      {"< 03 > : Line 3", "03", true},
      {"< 03 > : Line 3", "Line 3", true},
      {"< 03 > : Line 3", " 03 ", true},
      {"< 03 > : Line 3", "0", false},        // the start of another number
      {"< 030 > : Line 30", "03", false},
      {"< 03 > : Line 30", "Line 3", false},  // the start of another name
      {"< 03 > : Line 3", "", false},         // an empty trunk names nothing
      {"< 03 >", "", false},
      {"< > : ", "", false},
      {"< 03 >", "03", true},
      {"[ Group A ]", "Group A", false},      // a heading is no trunk
      {"< 03 > : Line 3", "line 3", false},   // letter case counts
  };
  for (const auto& k : cases) EXPECT_EQ(Trunk_Entry_Matches(k.entry, k.trunk), k.match) << k.entry << " / " << k.trunk;
}

TEST(CheckExtension, CutsALabelToItsKey) {
  // A marker value: it shows whether CheckExtension wrote to the suffix or left it alone.
  std::string suffix = "kept";
  // The cut comes right after the first ">", so the suffix keeps its leading space. The key is
  // trimmed at both ends, as the last case shows, where the second ">" is cut off with the rest.
  EXPECT_EQ(CheckExtension("< 101 > : Reception", &suffix), "< 101 >");
  EXPECT_EQ(suffix, " : Reception");
  suffix = "kept";
  EXPECT_EQ(CheckExtension("  Reception  ", &suffix), "Reception");
  EXPECT_EQ(suffix, "kept");  // no ">": left alone
  EXPECT_EQ(CheckExtension(">rest", &suffix), ">");
  EXPECT_EQ(suffix, "rest");
  EXPECT_EQ(CheckExtension(""), "");
  EXPECT_EQ(CheckExtension(" < 7 > > x"), "< 7 >");
}

TEST(AccountCode, ShownToTheAdministratorOnly) {
  EXPECT_EQ(Shown_Account_Code("1234", true, "Sales"), "1234");
  EXPECT_EQ(Shown_Account_Code("1234", false, "Sales"), "< Sales >");
  // An empty name still gives the brackets with their two spaces, which shows that there is a
  // code. Without a code the result is empty, whatever the name.
  EXPECT_EQ(Shown_Account_Code("1234", false, ""), "<  >");
  EXPECT_EQ(Shown_Account_Code("", false, "Sales"), "");
}

TEST(FindPatternFilter, FormsFieldsAndTheFindLabel) {
  FindCriteria find;
  Clear_Find_Criteria(find);
  const FindFields call{"123", "201", "ABC", "4001"};

  // A blank label means that no find is active, so every call passes before flags and patterns
  // count. With a label set, a call needs both a flag that is on and a pattern that matches.
  EXPECT_TRUE(Do_Find_Pattern_Filter("", find, call));
  EXPECT_TRUE(Do_Find_Pattern_Filter("   ", find, call));
  EXPECT_FALSE(Do_Find_Pattern_Filter("Find", find, call));  // no flag on
  find.str_Find_In_DialNumber = "1";
  EXPECT_FALSE(Do_Find_Pattern_Filter("Find", find, call));  // a flag but no pattern

  struct Case {
    const char* pattern;
    const char* field;
    bool passes;
  };
  // Where the plus stands sets the form: "12" must begin the field, "+23" must end it and "+2+"
  // may lie anywhere. So "23" fails on 123, and a pattern longer than the field, like 1234 on 123,
  // cannot match. A lone "+" takes 123, but "++" does not take an empty field.
  const Case cases[] = {
      {"+2+", "123", true},   {"+23", "123", true},  {"12", "123", true},  {"23", "123", false},
      {"+23", "3", false},    {"+", "123", true},    {"++", "", false},    {"1+2", "123", true},
      {"12+", "123", true},   {"+4", "123", false},  {"1234", "123", false},
  };
  for (const auto& k : cases) {
    FindCriteria f;
    Clear_Find_Criteria(f);
    f.str_Find_In_DialNumber = "1";
    // Slot 5 is used with the others cleared, so a pattern counts in a later slot even when those
    // before it are empty.
    f.str_Find_Pattern_5 = k.pattern;
    EXPECT_EQ(Do_Find_Pattern_Filter("Find", f, FindFields{k.field, "", "", ""}), k.passes)
        << k.pattern << " on " << k.field;
  }

  FindCriteria trunk;
  Clear_Find_Criteria(trunk);
  trunk.str_Find_In_Trunk = "1";
  trunk.str_Find_Pattern_1 = "abc";
  EXPECT_FALSE(Do_Find_Pattern_Filter("Find", trunk, call));  // case counts
  // Slot 1 still holds the pattern that failed: one matching pattern out of several is enough.
  trunk.str_Find_Pattern_8 = "AB";
  EXPECT_TRUE(Do_Find_Pattern_Filter("Find", trunk, call));

  FindCriteria two;
  Clear_Find_Criteria(two);
  two.str_Find_In_DialNumber = "1";
  two.str_Find_In_Extension = "1";
  two.str_Find_Pattern_1 = "20";
  // The flags work the same way: 123 does not begin with 20 but 201 does, and one field that
  // matches lets the call through.
  EXPECT_TRUE(Do_Find_Pattern_Filter("Find", two, call));  // no dialled number begins 20; the extension does
  two.str_Find_In_Extension = "2";
  EXPECT_FALSE(Do_Find_Pattern_Filter("Find", two, call));  // a flag other than 1 is off
}

}  // namespace
}  // namespace ovira
