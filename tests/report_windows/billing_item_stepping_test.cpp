// Stepping through a Billing selection: the first item, Next and Previous at
// both ends, the enabled states, titles and labels of every group and trunk
// mode, and the directory path of an extension item.
#include "main/report_windows/billing_item_stepping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/summary_directory_fixture.h"

namespace ovira {
namespace {

using test::Directory_Row;
using Lines = std::vector<std::string>;

// One action and the state after it. Action 'S' is the set-up, 'N' Next,
// 'P' Previous.
struct Step {
  // Run_Case takes any letter other than 'S' and 'N' as Previous, so a mistyped action would step
  // back instead of failing.
  char action;
  // The expected return value of the call. False means that no report was built; the other fields
  // must still hold then, because a refused step leaves title, label and buttons as they were.
  bool built;
  // Read from the caller's criteria after the action, not from the view: the stepping writes the
  // current item there.
  std::string title;
  std::string label;
  // Previous, Next and All Report, in that order. They are checked after refused steps too.
  bool left, right, all;
};

// A selection and the steps taken on it. The steps share one stepping object, so each expected
// state follows from the steps before it and their order matters.
struct Case {
  const char* name;
  const char* group;
  // Entry 1 is the selection itself. When it names a list, the items follow from entry 2; when it
  // is a single item, that item is stepped on directly.
  Lines entries;
  std::vector<Step> steps;
  // Handed to Next and Previous but not to Set_Up, which takes no dial text. Being last with a
  // default lets a case leave it out.
  const char* dial = "ALL";
};

const std::string kSteppingSales = "[ PABX ]\\[ Sales ]";
const std::string kAdmin = "[ PABX ]\\[ Admin ]";
const std::string kSteppingStock = "[ PABX ]\\[ Stock ]";
const std::string R = "Report :  ";
// The label's tail for the dial text "ALL". It is expected after Next or Previous and missing
// after Set_Up, so the same item has two labels: "Report :  [ Sales ]" on opening and "Report :  [
// Sales ]  -->> Dial : ALL" when stepped back to.
const std::string D = "  -->> Dial : ALL";

// The extension rows the fake read hands out. Only < 101 > has rows of the type "Ext", and two of
// them, so the cases can tell a found path from a code that stays a code. The blanks in the second
// row must be trimmed from type, code and path for it to match and give a clean title.
std::vector<ExtensionRow> Directory() {
  return {
      Directory_Row("Ext", "< 101 >", "Ann", "[ Old ]\\< 101 >", "", "[ เก่า ]\\< 101 >"),
      // The last matching row wins.
      Directory_Row(" Ext ", " < 101 > ", "Ann", " [ PABX ]\\[ Sales ]\\< 101 > ", "", "[ PABX ]\\[ ขาย ]\\< 101 >"),
      // Type is compared exactly: "ext" and "EXT" are not extensions here.
      Directory_Row("ext", "< 102 >", "Bob", "[ Wrong ]\\< 102 >"),
      Directory_Row("EXT", "< 102 >", "Bob", "[ Wrong ]\\< 102 >"),
      Directory_Row("Dep", "< 103 >", "", "[ Wrong ]\\< 103 >"),
  };
}

// Plays the case's steps on one stepping object and compares title, label and buttons after each.
// The nested traces name the case and the step, since a failure would otherwise point at the same
// few lines for all tables.
void Run_Case(const Case& c, const std::string& language = "English") {
  SCOPED_TRACE(c.name);
  ReportCriteria criteria;
  criteria.str_Report_Group = c.group;
  // A recognisable text that no directory row or entry holds. It shows up again just where the
  // stepping leaves the title alone, as for the trunk found nowhere.
  criteria.str_Report_Title = "as the criteria window set it";
  // The list counts from 1 and the vector from 0, hence i + 1. Blank entries are stored as well,
  // because gaps are part of what the cases test.
  for (std::size_t i = 0; i < c.entries.size(); ++i) criteria.str_Report_Select_List.Set(i + 1, c.entries[i]);
  int failures = 0;
  BillingItemStepping::Services services;
  services.read_extensions = [](std::vector<ExtensionRow>& rows) {
    rows = Directory();
    return true;
  };
  services.read_failed = [&] { ++failures; };
  // The criteria object stays in the test's hands, so the title changes made by the stepping can
  // be read from it below.
  BillingItemStepping s(criteria, language, services);
  for (std::size_t n = 0; n < c.steps.size(); ++n) {
    const Step& e = c.steps[n];
    SCOPED_TRACE("step " + std::to_string(n) + " " + e.action);
    const bool built = e.action == 'S' ? s.Set_Up() : e.action == 'N' ? s.Next(c.dial) : s.Previous(c.dial);
    EXPECT_EQ(built, e.built);
    EXPECT_EQ(criteria.str_Report_Title, e.title);
    EXPECT_EQ(s.view().label, e.label);
    EXPECT_EQ(s.view().left_enabled, e.left);
    EXPECT_EQ(s.view().right_enabled, e.right);
    EXPECT_EQ(s.view().print_all_enabled, e.all);
  }
  // The fake read reports success, so the failure callback must stay silent through the whole run.
  EXPECT_EQ(failures, 0);
}

// The title keeps the full path while the label drops the leading "[ PABX ]\": "[ PABX ]\[ Sales
// ]" is shown as "[ Sales ]". With three items Previous is off at the first and Next at the last,
// and stepping past an end returns false and changes nothing. An entry of two blanks counts as
// empty, so Stock behind it is out of reach and Next goes off at Admin.
TEST(BillingItemSteppingTest, DepartmentsFromEndToEnd) {
  for (const Case& c : {
           Case{"all departments, three items",
                "DEP",
                {"[ All Department ]", kSteppingSales, kAdmin, kSteppingStock},
                {{'S', true, kSteppingSales, R + "[ Sales ]", false, true, true},
                 {'P', false, kSteppingSales, R + "[ Sales ]", false, true, true},
                 {'N', true, kAdmin, R + "[ Admin ]" + D, true, true, true},
                 {'N', true, kSteppingStock, R + "[ Stock ]" + D, true, false, true},
                 {'N', false, kSteppingStock, R + "[ Stock ]" + D, true, false, true},
                 {'P', true, kAdmin, R + "[ Admin ]" + D, true, true, true},
                 {'P', true, kSteppingSales, R + "[ Sales ]" + D, false, true, true}}},
           Case{"some departments, one item: All Report stays on",
                "DEP",
                {"[ Some Department ]", kSteppingSales},
                {{'S', true, kSteppingSales, R + "[ Sales ]", false, false, true},
                 {'N', false, kSteppingSales, R + "[ Sales ]", false, false, true}}},
           Case{"one department",
                "DEP",
                {kSteppingSales},
                {{'S', true, kSteppingSales, R + "[ Sales ]", false, false, false},
                 {'N', false, kSteppingSales, R + "[ Sales ]", false, false, false},
                 {'P', false, kSteppingSales, R + "[ Sales ]", false, false, false}}},
           Case{"the run of items ends at the first empty entry",
                "DEP",
                {"[ Some Department ]", kSteppingSales, kAdmin, "  ", kSteppingStock},
                {{'S', true, kSteppingSales, R + "[ Sales ]", false, true, true},
                 {'N', true, kAdmin, R + "[ Admin ]" + D, true, false, true},
                 {'N', false, kAdmin, R + "[ Admin ]" + D, true, false, true}}},
       })
    Run_Case(c);
}

// An entry is split into code and name, and the code is looked up in the directory. "< 101 > : Ann
// " gives the title "[ PABX ]\[ Sales ]\< 101 >" and a label ending in "  : Ann", without the
// entry's last blank. < 102 > and < 103 > have no row of type "Ext" and keep the bare code.
// Without a name the label still gets two blanks after the code, which stand before the dial text.
TEST(BillingItemSteppingTest, ExtensionsTakeTheirDirectoryPath) {
  const std::string sales101 = "[ PABX ]\\[ Sales ]\\< 101 >";
  for (const Case& c : {
           Case{"some extensions, one item",
                "EXT",
                {"[ Some Extension ]", "< 101 > : Ann "},
                {{'S', true, sales101, R + "[ Sales ]\\< 101 >  : Ann", false, false, true}}},
           Case{"all extensions: a code without an extension row stays the code",
                "EXT",
                {"[ All Extension ]", "< 101 > : Ann", "< 102 > : Bob", "< 103 >"},
                {{'S', true, sales101, R + "[ Sales ]\\< 101 >  : Ann", false, true, true},
                 {'N', true, "< 102 >", R + "< 102 >  : Bob" + D, true, true, true},
                 {'N', true, "< 103 >", R + "< 103 >  " + D, true, false, true},
                 {'P', true, "< 102 >", R + "< 102 >  : Bob" + D, true, true, true}}},
           Case{"the extensions of a department",
                "EXT",
                {"[ PABX ]\\[ Sales ]", "< 101 > : Ann", "< 102 > : Bob"},
                {{'S', true, sales101, R + "[ Sales ]\\< 101 >  : Ann", false, true, true}}},
           Case{"one extension",
                "EXT",
                {"< 101 > : Ann"},
                {{'S', true, sales101, R + "[ Sales ]\\< 101 >  : Ann", false, false, false},
                 {'N', false, sales101, R + "[ Sales ]\\< 101 >  : Ann", false, false, false}}},
       })
    Run_Case(c);
}

// A trunk's title is its group entry, a backslash and the trunk. Under "[ ALL ]" group entries are
// passed over: from < 1 > Next skips "[ G2 ]" and lands on "[ G2 ]\< 2 >". Entry 1 can itself be
// the group, as in "[ ALL ]\< 1 >". For one group, entry 1 names it and the same text further down
// starts its run, which ends at the next group entry.
TEST(BillingItemSteppingTest, TrunkModes) {
  // Where a group or "[ ALL ]" yields no trunk, Set_Up returns false but still sets title and
  // label to entry 1 and leaves All Report on. A single trunk differs: Set_Up returns true even if
  // the trunk is found nowhere, and All Report is off. With no group before it the group part is
  // empty, which leaves the title "\< 2 >".
  for (const Case& c : {
           Case{"every trunk: each behind the group entry before it",
                "TRK",
                {"[ ALL ]", "< 1 >", "[ G2 ]", "< 2 >", "< 3 >"},
                {{'S', true, "[ ALL ]\\< 1 >", R + "[ ALL ]\\< 1 >", false, true, true},
                 {'N', true, "[ G2 ]\\< 2 >", R + "[ G2 ]\\< 2 >" + D, true, true, true},
                 {'N', true, "[ G2 ]\\< 3 >", R + "[ G2 ]\\< 3 >" + D, true, false, true},
                 {'N', false, "[ G2 ]\\< 3 >", R + "[ G2 ]\\< 3 >" + D, true, false, true},
                 {'P', true, "[ G2 ]\\< 2 >", R + "[ G2 ]\\< 2 >" + D, true, true, true}}},
           Case{"every trunk, one trunk",
                "TRK",
                {"[ ALL ]", "< 1 >"},
                {{'S', true, "[ ALL ]\\< 1 >", R + "[ ALL ]\\< 1 >", false, false, true}}},
           Case{"every trunk, but no trunk entry: nothing is built",
                "TRK",
                {"[ ALL ]", "[ G2 ]"},
                {{'S', false, "[ ALL ]", R + "[ ALL ]", false, false, true},
                 {'N', false, "[ ALL ]", R + "[ ALL ]", false, false, true}}},
           Case{"one group: its trunks up to the next group",
                "TRK",
                {"[ G2 ]", "[ G1 ]", "< 1 >", "[ G2 ]", "< 2 >", "< 3 >", "[ G3 ]", "< 4 >"},
                {{'S', true, "[ G2 ]\\< 2 >", R + "[ G2 ]\\< 2 >", false, true, true},
                 {'N', true, "[ G2 ]\\< 3 >", R + "[ G2 ]\\< 3 >" + D, true, false, true},
                 {'N', false, "[ G2 ]\\< 3 >", R + "[ G2 ]\\< 3 >" + D, true, false, true},
                 {'P', true, "[ G2 ]\\< 2 >", R + "[ G2 ]\\< 2 >" + D, false, true, true}}},
           Case{"one group with one trunk",
                "TRK",
                {"[ G2 ]", "[ G2 ]", "< 2 >", "[ G3 ]", "< 4 >"},
                {{'S', true, "[ G2 ]\\< 2 >", R + "[ G2 ]\\< 2 >", false, false, true}}},
           Case{"a group followed by another group: its label, nothing built",
                "TRK",
                {"[ G2 ]", "[ G2 ]", "[ G3 ]", "< 4 >"},
                {{'S', false, "[ G2 ]", R + "[ G2 ]", false, false, true},
                 {'N', false, "[ G2 ]", R + "[ G2 ]", false, false, true}}},
           Case{"a group that is the last entry",
                "TRK",
                {"[ G2 ]", "[ G1 ]", "< 1 >", "[ G2 ]"},
                {{'S', false, "[ G2 ]", R + "[ G2 ]", false, false, true}}},
           // The search stops at the last filled entry; an entry past a gap
           // is never read.
           Case{"a group found in no filled entry: its label, nothing built",
                "TRK",
                {"[ G9 ]", "[ G1 ]", "< 1 >", "", "[ G9 ]", "< 9 >"},
                {{'S', false, "[ G9 ]", R + "[ G9 ]", false, false, true},
                 {'N', false, "[ G9 ]", R + "[ G9 ]", false, false, true},
                 {'P', false, "[ G9 ]", R + "[ G9 ]", false, false, true}}},
           Case{"a group alone in the list",
                "TRK",
                {"[ G9 ]"},
                {{'S', false, "[ G9 ]", R + "[ G9 ]", false, false, true}}},
           Case{"one trunk: behind the last group before it",
                "TRK",
                {"< 2 >", "[ G1 ]", "< 1 >", "[ G2 ]", "< 2 >"},
                {{'S', true, "[ G2 ]\\< 2 >", R + "[ G2 ]\\< 2 >", false, false, false},
                 {'N', false, "[ G2 ]\\< 2 >", R + "[ G2 ]\\< 2 >", false, false, false}}},
           Case{"one trunk without a group entry before it",
                "TRK",
                {"< 2 >", "< 2 >"},
                {{'S', true, "\\< 2 >", R + "\\< 2 >", false, false, false}}},
           Case{"one trunk found nowhere: the title stays",
                "TRK",
                {"< 7 >", "[ G1 ]", "< 1 >"},
                {{'S', true, "as the criteria window set it", R + "as the criteria window set it", false, false,
                  false}}},
       })
    Run_Case(c);
}

// After a step the label gets the dial text and then entry 1: "Mobile" becomes "Mobile  -->> Dial
// : 08  --> [ Some Group ]". A list of one item turns All Report off, unlike a department list of
// one. A dialled number is the sole entry and its label ends in two blanks.
TEST(BillingItemSteppingTest, DestinationsAndDialledNumbers) {
  const std::string d08 = "  -->> Dial : 08";
  for (const Case& c : {
           Case{"destination groups: the label ends with the selection label",
                "DES",
                {"[ Some Group ]", "Mobile", "Local"},
                {{'S', true, "Mobile", R + "Mobile", false, true, true},
                 {'N', true, "Local", R + "Local" + d08 + "  --> [ Some Group ]", true, false, true},
                 {'N', false, "Local", R + "Local" + d08 + "  --> [ Some Group ]", true, false, true},
                 {'P', true, "Mobile", R + "Mobile" + d08 + "  --> [ Some Group ]", false, true, true}},
                "08"},
           Case{"a destination list of one item: All Report is off",
                "DES",
                {"[ Some Group ]", "Mobile"},
                {{'S', true, "Mobile", R + "Mobile", false, false, false}}},
           Case{"one destination",
                "DES",
                {"Mobile"},
                {{'S', true, "Mobile", R + "Mobile", false, false, false}}},
           Case{"a dialled number",
                "DIAL",
                {"0812345678"},
                {{'S', true, "0812345678", R + "0812345678  ", false, false, false},
                 {'N', false, "0812345678", R + "0812345678  ", false, false, false}}},
       })
    Run_Case(c);
}

// In Thai the directory's Thai path goes into the title as well as the label, and the prefix
// changes, but the dial text stays as it is in English. < 102 > has no path in either language.
TEST(BillingItemSteppingTest, ThaiLabelsAndPaths) {
  Run_Case(Case{"Thai",
                "EXT",
                {"[ Some Extension ]", "< 101 > : Ann", "< 102 >"},
                {{'S', true, "[ PABX ]\\[ ขาย ]\\< 101 >", "รายงาน :  [ ขาย ]\\< 101 >  : Ann", false, true, true},
                 {'N', true, "< 102 >", "รายงาน :  < 102 >  " + D, true, false, true}}},
           "Thai");
}

// The carriage return and line feed go without a blank in their place, so "Sa\r\nles" reads
// "Sales". The title keeps them.
TEST(BillingItemSteppingTest, ALabelLosesItsLineBreaks) {
  Run_Case(Case{"line breaks",
                "DEP",
                {"[ Some Department ]", "[ PABX ]\\[ Sa\r\nles ]"},
                {{'S', true, "[ PABX ]\\[ Sa\r\nles ]", R + "[ Sales ]", false, false, true}}});
}

TEST(BillingItemSteppingTest, AFailedDirectoryReadIsToldOnceAndTheStepGoesOn) {
  ReportCriteria criteria;
  criteria.str_Report_Group = "EXT";
  criteria.str_Report_Select_List.Set(1, "[ Some Extension ]");
  criteria.str_Report_Select_List.Set(2, "< 101 > : Ann");
  criteria.str_Report_Select_List.Set(3, "< 102 > : Bob");
  int failures = 0;
  // Captured by reference, so the test can let the read succeed between two steps of the same
  // object.
  bool fail = true;
  BillingItemStepping::Services services;
  // The read breaks after the first row: what it gave still counts.
  services.read_extensions = [&](std::vector<ExtensionRow>& rows) {
    rows = Directory();
    // Leaves the "[ Old ]" row alone. The later row that would win for < 101 > is lost, so the
    // title shows which rows were used.
    if (fail) rows.resize(1);
    return !fail;
  };
  services.read_failed = [&] { ++failures; };
  BillingItemStepping s(criteria, "English", services);
  // A failed read does not stop the item: Set_Up returns true and the path comes from the one row
  // that was read.
  EXPECT_TRUE(s.Set_Up());
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(criteria.str_Report_Title, "[ Old ]\\< 101 >");
  EXPECT_EQ(s.view().label, R + "[ Old ]\\< 101 >  : Ann");
  EXPECT_TRUE(s.view().right_enabled);
  // From here a read would succeed. The count must stay at 1 after Next, and < 102 > keeps its
  // code because the full directory has no matching row for it either.
  fail = false;
  EXPECT_TRUE(s.Next("ALL"));
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(criteria.str_Report_Title, "< 102 >");
}

}  // namespace
}  // namespace ovira
