// The selection list by group, one example of each rule.
#include "main/reports/engine/selection_lists.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace ovira {
namespace {

// Fills only the cells these tests depend on: the two names, of which the language picks one, and
// the group code that becomes the number between the angle brackets.
CodeRow Code(const char* thai, const char* english, const char* group) {
  CodeRow r;
  r.Cell(1) = thai;
  r.Cell(2) = english;
  r.Cell(7) = group;
  return r;
}

// Each pair is a line's text and whether it is selected.
std::vector<SelectionLine> Lines(std::initializer_list<std::pair<const char*, bool>> lines) {
  std::vector<SelectionLine> out;
  for (const auto& [t, s] : lines) out.push_back({t, s});
  return out;
}

// Holds everything Fill_Selection_By_Group reads or changes, so one test can run several
// selections in a row. Run resets the label, group, title and list; ctx, tables, selection_title
// and the report kind carry over from one Run to the next until the test sets them again.
class SelectionByGroupTest : public ::testing::Test {
 protected:
  ReportCriteria c;
  SelectionContext ctx;
  RateCodeTables tables;
  std::string label;
  std::string selection_title;

  void SetUp() override {
    ctx.administrator = false;
    ctx.str_Level_Login_Action_Status = "1";
    ctx.log_on.str_Log_On_Level = "3";
    ctx.log_on.str_Log_On_Scope = "[ PABX ]";
    ctx.str_Current_Zone = "3001";
    ctx.str_Language = "English";
    // A pointer to the fixture's own tables, so rows a test puts in after SetUp are seen by the
    // next Run.
    ctx.code_tables = &tables;
    c.str_Report_Kind = "Summary";
  }

  // As the Go command leaves it: title and entry 1 the trimmed label.
  void Run(const char* group, const std::string& caption, const std::vector<SelectionLine>& lines) {
    label = caption;
    c.str_Report_Group = group;
    c.str_Report_Select_List.Clear();
    c.str_Report_Title = std::string(caption);
    while (!c.str_Report_Title.empty() && c.str_Report_Title.back() == ' ') c.str_Report_Title.pop_back();
    while (!c.str_Report_Title.empty() && c.str_Report_Title.front() == ' ') c.str_Report_Title.erase(0, 1);
    // Entry 1 is the heading of the selection, and Items() leaves it out; the chosen lines start
    // at entry 2.
    c.str_Report_Select_List.Set(1, c.str_Report_Title);
    Fill_Selection_By_Group(c, lines, label, selection_title, ctx);
  }
  std::vector<std::string> Items() const { return c.str_Report_Select_List.Items(); }
};

TEST_F(SelectionByGroupTest, Departments) {
  // Two of three lines are selected, so title, label and entry 1 all change to the "Some" text,
  // even though the caption named one department. The items are trimmed and keep the order of the
  // lines.
  const auto lines = Lines({{" [ PABX ]\\[ Sales ] ", true}, {"[ PABX ]\\[ Stock ]", false}, {"[ PABX ]\\[ Hr ]", true}});
  Run("DEP", "[ PABX ]\\[ Hr ]", lines);
  EXPECT_EQ(c.str_Report_Title, "[ Some Department ]");
  EXPECT_EQ(label, "[ Some Department ]");
  EXPECT_EQ(c.str_Report_Select_List.Entry(1), "[ Some Department ]");
  EXPECT_EQ(Items(), (std::vector<std::string>{"[ PABX ]\\[ Sales ]", "[ PABX ]\\[ Hr ]"}));

  // With nothing selected, every line is taken as an item.
  const auto none = Lines({{"[ PABX ]\\[ Sales ]", false}, {"[ PABX ]\\[ Stock ]", false}});
  Run("DEP", "[ ALL ]", none);  // the whole exchange by scope
  EXPECT_EQ(c.str_Report_Title, "[ All Department ]");
  EXPECT_EQ(Items(), (std::vector<std::string>{"[ PABX ]\\[ Sales ]", "[ PABX ]\\[ Stock ]"}));

  // A scope below the exchange must not be titled "All": the trimmed label stays as the title,
  // while the unselected line is still listed.
  ctx.log_on.str_Log_On_Scope = "[ PABX ]\\[ Sales ]";
  Run("DEP", " [ PABX ]\\[ Sales ] ", Lines({{"[ PABX ]\\[ Sales ]", false}}));
  EXPECT_EQ(c.str_Report_Title, "[ PABX ]\\[ Sales ]");
  EXPECT_EQ(c.str_Report_Select_List.Entry(1), "[ PABX ]\\[ Sales ]");
  EXPECT_EQ(Items(), (std::vector<std::string>{"[ PABX ]\\[ Sales ]"}));

  ctx.administrator = true;  // the administrator sees every department whatever the scope
  Run("DEP", "[ ALL ]", none);
  EXPECT_EQ(c.str_Report_Title, "[ All Department ]");
  ctx.administrator = false;
  // The scope still names Sales here and the administrator flag is off again, so it is the "0"
  // alone that brings back the "All" title.
  ctx.str_Level_Login_Action_Status = "0";  // log-on levels off
  Run("DEP", "[ ALL ]", none);
  EXPECT_EQ(c.str_Report_Title, "[ All Department ]");

  // A single selected line keeps its own name as the title instead of the "Some" text.
  Run("DEP", "[ PABX ]\\[ Stock ]", Lines({{"[ PABX ]\\[ Stock ]", true}}));
  EXPECT_EQ(c.str_Report_Title, "[ PABX ]\\[ Stock ]");
  EXPECT_EQ(Items(), (std::vector<std::string>{"[ PABX ]\\[ Stock ]"}));
}

TEST_F(SelectionByGroupTest, ExtensionsOfAChosenDepartment) {
  // A department in selection_title becomes the title, whether three of the four extensions are
  // selected or, further down, none. The items still follow the selection: < 104 > is left out
  // here, and with none selected all lines are listed.
  selection_title = "[ PABX ]\\Sales";
  const auto lines = Lines({{"< 101 > : A", true}, {"< 102 > : B", true}, {"< 103 > : C", true}, {"< 104 >", false}});
  Run("EXT", "[ ALL ]", lines);
  EXPECT_EQ(c.str_Report_Title, "[ PABX ]\\Sales");
  EXPECT_EQ(label, "[ PABX ]\\Sales");
  EXPECT_EQ(Items().size(), 3u);

  const auto none = Lines({{"< 101 > : A", false}, {"< 102 > : B", false}});
  Run("EXT", "[ ALL ]", none);
  EXPECT_EQ(c.str_Report_Title, "[ PABX ]\\Sales");
  EXPECT_EQ(Items(), (std::vector<std::string>{"< 101 > : A", "< 102 > : B"}));

  // Without a department to name, the same two selections fall back to the "Some" and "All" texts.
  selection_title = "[ ALL ]";
  Run("EXT", "[ ALL ]", lines);
  EXPECT_EQ(c.str_Report_Title, "[ Some Extension ]");
  Run("EXT", "[ ALL ]", none);
  EXPECT_EQ(c.str_Report_Title, "[ All Extension ]");
  Run("EXT", "< 102 > : B", Lines({{"< 102 > : B", true}}));
  EXPECT_EQ(c.str_Report_Title, "< 102 > : B");
  EXPECT_EQ(Items(), (std::vector<std::string>{"< 102 > : B"}));
}

TEST_F(SelectionByGroupTest, Trunks) {
  // A selected heading brings in the trunks below it up to the next heading, though they are not
  // selected themselves: 01 and 02 come along, [ Group B ] and 03 do not.
  const auto heading = Lines({{"[ Group A ]", true}, {"< 01 > : L1", false}, {"< 02 > : L2", false},
                              {"[ Group B ]", false}, {"< 03 > : L3", false}});
  Run("TRK", "[ Group A ]", heading);
  EXPECT_EQ(c.str_Report_Title, "[ Group A ]");
  EXPECT_EQ(Items(), (std::vector<std::string>{"[ Group A ]", "< 01 > : L1", "< 02 > : L2"}));

  // Unlike a department or an extension, one trunk selected by itself is still titled "Some".
  const auto one = Lines({{"[ Group A ]", false}, {"< 01 > : L1", false}, {"< 02 > : L2", true}});
  Run("TRK", "< 02 > : L2", one);
  EXPECT_EQ(c.str_Report_Title, "[ Some Trunk ]");
  EXPECT_EQ(Items(), (std::vector<std::string>{"< 02 > : L2"}));

  selection_title = "[ ALL ]";
  // With nothing selected the headings are listed together with their trunks.
  const auto nothing = Lines({{"[ Group A ]", false}, {"< 01 > : L1", false}});
  Run("TRK", "[ ALL ]", nothing);
  EXPECT_EQ(c.str_Report_Title, "[ All Trunk ]");
  EXPECT_EQ(label, "[ All Trunk ]");
  EXPECT_EQ(Items(), (std::vector<std::string>{"[ Group A ]", "< 01 > : L1"}));

  // For this kind the selection does not narrow the list: all three lines become items although
  // only < 02 > is selected.
  c.str_Report_Kind = "billing";
  Run("TRK", "< 02 > : L2", one);
  EXPECT_EQ(c.str_Report_Title, "< 02 > : L2");  // the label as it stood at the press
  EXPECT_EQ(Items(), (std::vector<std::string>{"[ Group A ]", "< 01 > : L1", "< 02 > : L2"}));
}

TEST_F(SelectionByGroupTest, DestinationClassesAndCarriers) {
  // With no lines to choose from, the items are the fixed class labels.
  Run("DES", "[ ALL ]", {});
  EXPECT_EQ(c.str_Report_Title, "[ ALL ]");
  EXPECT_EQ(Items(), std::vector<std::string>(Call_Class_Labels().begin(), Call_Class_Labels().end()));

  // Choosing the overseas class alone lists the carriers, not destinations.
  Run("DES", "[ Over Sea ]", Lines({{"[ Over Sea ]", true}}));
  EXPECT_EQ(c.str_Report_Title, "[ Over Sea ]");
  EXPECT_EQ(Items(), std::vector<std::string>(Carrier_Labels().begin(), Carrier_Labels().end()));

  // Two carriers selected together are titled as their class and stay as items. One carrier alone
  // keeps its own title and turns into destinations, as the next test shows.
  Run("DES", "[ CAT - 001 ]", Lines({{"[ CAT - 001 ]", true}, {"[ CAT - 009 ]", true}, {"[ TOT - 007 ]", false}}));
  EXPECT_EQ(c.str_Report_Title, "[ Over Sea ]");
  EXPECT_EQ(label, "[ Over Sea ]");
  EXPECT_EQ(c.str_Report_Select_List.Entry(1), "[ Over Sea ]");
  EXPECT_EQ(Items(), (std::vector<std::string>{"[ CAT - 001 ]", "[ CAT - 009 ]"}));

  // Two destination lines keep the class label as title.
  Run("DES", "[ Mobile ]", Lines({{"< 3501 > : AIS", true}, {"< 3502 > : DTAC", true}}));
  EXPECT_EQ(c.str_Report_Title, "[ Mobile ]");
  EXPECT_EQ(Items().size(), 2u);
}

TEST_F(SelectionByGroupTest, AClassChosenAloneBecomesItsDestinations) {
  // The codes probe the edges of each class: 2100 is too high for a local row, and " 1999 " has
  // blanks that must be trimmed before the number is used.
  tables.Local.rows = {Code("bkk", "Bangkok", "1100"), Code("x", "Far", "2100"), Code("n", "Nonthaburi", " 1999 ")};
  // This table feeds both the local and the long-distance list. The all-blank row ends the
  // reading, so 3003 behind it appears in neither.
  tables.Longdx.rows = {Code("a", "Chiang Mai", "3001"), Code("b", "Khon Kaen", "3002"),
                        Code("c", "Mobile-like", "3600"), Code("d", "Own zone again", "3001"),
                        Code("e", "Special", "9999"), Code("", "", ""), Code("f", "After the end", "3003")};
  tables.Mobile.rows = {Code("m", "AIS", "3501"), Code("m", "Odd", "4100")};
  tables.International.rows = {Code("j", "Japan", "4001"), Code("k", "Korea", "4002"),
                               Code("j2", "Japan mobile", "4001"), Code("u", "USA", "4003")};

  Run("DES", "[ Local ]", Lines({{"[ Local ]", true}}));
  // The local list opens with the row of the current zone, 3001, taken from the long-distance
  // table, where the last of the two rows wins. The local rows follow, then 9999, also from the
  // long-distance table.
  EXPECT_EQ(Items(), (std::vector<std::string>{"< 3001 > : Own zone again", "< 1100 > : Bangkok",
                                               "< 1999 > : Nonthaburi", "< 9999 > : Special"}));

  Run("DES", "[ Long Dx ]", Lines({{"[ Long Dx ]", true}}));
  EXPECT_EQ(Items(), (std::vector<std::string>{"< 3002 > : Khon Kaen"}));  // no own zone, nothing from 3500

  Run("DES", "[ Mobile ]", Lines({{"[ Mobile ]", true}}));
  // 4100 lies outside the mobile codes and is dropped even though it sits in the mobile table.
  EXPECT_EQ(Items(), (std::vector<std::string>{"< 3501 > : AIS"}));

  ctx.str_Language = "Thai";
  Run("DES", "[ CAT - 001 ]", Lines({{"[ CAT - 001 ]", true}}));
  EXPECT_EQ(c.str_Report_Title, "[ CAT - 001 ]");
  // Here the first row of a repeated code wins: 4001 gives "j", not "j2". The names now come from
  // the Thai cell.
  EXPECT_EQ(Items(), (std::vector<std::string>{"< 4001 > : j", "< 4002 > : k", "< 4003 > : u"}));

  ctx.str_Current_Zone = "3999";  // no row of the zone
  Run("DES", "[ Local ]", Lines({{"[ Local ]", true}}));
  // With no zone row to open the list, the class label itself takes the first item's place.
  EXPECT_EQ(c.str_Report_Select_List.Entry(2), "[ Local ]");

  tables.Internal.rows = {Code("i", "Operator", "1000")};
  Run("DES", "[ Internal ]", Lines({{"[ Internal ]", true}}));
  EXPECT_EQ(Items(), (std::vector<std::string>{"< 1000 > : i"}));
}

}  // namespace
}  // namespace ovira
