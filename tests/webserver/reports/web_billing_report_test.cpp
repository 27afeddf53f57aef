// The web Billing report: the form's options and direct search, the typed
// dialled-number patterns as bound conditions, the row rules at their
// edges, the fixed rows of the table, and whole pages over stored months.
#include "webserver/reports/web_billing_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "main/store/call_store.h"
#include "main/store/database.h"
#include "reports/billing_fixture.h"
#include "store/store_entries.h"
#include "support/temp_app.h"
#include "webserver/web_directory_fixture.h"
#include "web_report_form.h"

namespace ovira {
namespace {

using test::Entry_Of;
using Fields = std::vector<std::pair<int, std::string>>;

using test::fDestinationEnglish;
using test::fDepThai;
using test::fDepEnglish;

using Form = test::ReportForm;
using test::Request_Of;

// Runs a form through the reading steps in order. Set_Web_Billing_Item comes last, so a typed
// extension or number has the final say on the group and the heading that the earlier steps filled
// in.
WebReportCriteria Criteria_Of(const Form& f) {
  std::optional<WebReportCriteria> c = Read_Web_Report_Criteria(Request_Of(f), Web_Criteria_Options_Of("BIL"));
  EXPECT_TRUE(c);
  // EXPECT_TRUE records the failure but does not stop the function. This return keeps the next
  // lines from dereferencing an empty optional.
  if (!c) return {};
  Set_Web_Report_Headings(*c);
  Set_Web_Billing_Item(*c, Web_Billing_Options_Of(Request_Of(f)));
  return *c;
}

// Each case pins one reading rule. The missed boxes count as ticked by their mere presence, so
// SHOWMIS=0 gives "1", while the column boxes need exactly OK, so SHOWUSERNAME=ok gives false.
// SORT is case-sensitive too, and a search without a number falls back to the group ALL.
TEST(WebBillingOptions, FieldsTheItemKindAndTheDirectSearch) {
  struct Case {
    const char* what;
    Form form;
    const char* missed_only;
    const char* show_missed;
    bool name, group_dep;
    const char* group;
    const char* heading;  // empty: the heading of the criteria reader
  } cases[] = {
      {"nothing ticked", {{}}, "0", "0", false, false, "ALL", ""},
      {"boxes as the form sends them",
       {{"MISONLY=OK", "SHOWMIS=OK", "SHOWUSERNAME=OK", "SHOWGROUPDEP=OK"}}, "1", "1", true, true, "ALL", ""},
      {"any value ticks the missed boxes, only OK the columns",
       {{"MISONLY=x", "SHOWMIS=0", "SHOWUSERNAME=ok", "SHOWGROUPDEP=1"}}, "1", "1", false, false, "ALL", ""},
      {"an extension chosen", {{"MENU=%3C+301+%3E"}, "[ PABX ]", "Eng", {"< 301 > : Ann"}}, "0", "0", false, false,
       "EXT", ""},
      {"a department chosen", {{"MENU=%5B+Sales+%5D"}, "[ PABX ]", "Eng", {"[ Sales ]"}}, "0", "0", false, false,
       "DEP", ""},
      {"typed extension", {{"SORT=EXTENSION", "SORTNUMBER=1234"}}, "0", "0", false, false, "EXT",
       "Report :  < 1234 >  -->> Dial : ALL"},
      {"typed extension, Thai", {{"SORT=EXTENSION", "SORTNUMBER=1234"}, "[ PABX ]", "Tha"}, "0", "0", false, false,
       "EXT", "รายงาน :  < 1234 >  -->> Dial : ALL"},
      {"typed number", {{"SORT=DIALNUMBER", "SORTNUMBER=%2B1133%2B"}}, "0", "0", false, false, "DIAL",
       "Report Destination :  +1133+"},
      {"typed number, Thai", {{"SORT=DIALNUMBER", "SORTNUMBER=021234567"}, "[ PABX ]", "Tha"}, "0", "0", false, false,
       "DIAL", "รายงานปลายทาง :  021234567"},
      {"no number typed", {{"SORT=EXTENSION"}}, "0", "0", false, false, "ALL", ""},
      {"lower-case search", {{"SORT=extension", "SORTNUMBER=1234"}}, "0", "0", false, false, "ALL", ""},
  };
  for (const Case& c : cases) {
    const WebBillingOptions o = Web_Billing_Options_Of(Request_Of(c.form));
    EXPECT_EQ(o.str_Web_Missed_Only, c.missed_only) << c.what;
    EXPECT_EQ(o.str_Web_Show_Missed, c.show_missed) << c.what;
    EXPECT_EQ(o.Show_Name(), c.name) << c.what;
    EXPECT_EQ(o.Show_Group_Dep(), c.group_dep) << c.what;
    const WebReportCriteria criteria = Criteria_Of(c.form);
    EXPECT_EQ(criteria.str_Web_Report_Group, c.group) << c.what;
    // Cases with an empty heading check the group only, because their heading does not come from
    // the typed search.
    if (*c.heading) {
      EXPECT_EQ(criteria.str_Web_Heading_Item, c.heading) << c.what;
    }
  }
}

// Marks at the two ends choose the kind of match and are then dropped: both ends give Contains, a
// leading one Ends_With, trailing X letters Begins_With. Inside the number, spaces vanish and a
// dash turns into a plus that is compared as text, so "02-1234567" stays an Equals on
// "02+1234567". Letters are raised to upper case, and % and _ stay in the text as typed.
TEST(WebDialPattern, TypedNumbersBecomeOneCondition) {
  using M = WebDialPattern::Match;
  struct Case {
    const char* typed;
    M match;
    const char* text;
  } cases[] = {
      {"+1133+", M::Contains, "1133"},         {"+1133", M::Ends_With, "1133"},
      {"0812345XXX", M::Begins_With, "0812345"}, {"0812345xxx", M::Begins_With, "0812345"},
      {"02 123 4567", M::Equals, "021234567"},  {"02-1234567", M::Equals, "02+1234567"},
      {"+", M::Contains, ""},                   {"?12/", M::Contains, "12"},
      {"\\55", M::Ends_With, "55"},             {"+5%_'+", M::Contains, "5%_'"},
      {"ab", M::Equals, "AB"},                  {"", M::Equals, ""},
  };
  // Match and text are checked apart, since a lone "+" and an empty field both give empty text but
  // mean different things: Contains of nothing fits any number, while Equals of nothing does not.
  for (const Case& c : cases) {
    const WebDialPattern p = Web_Dial_Pattern(c.typed);
    EXPECT_EQ(p.match, c.match) << c.typed;
    EXPECT_EQ(p.text, c.text) << c.typed;
  }
}

// The head, blank and total rows of a section share one table, so they must hold the same number
// of cells for any set of switches, or the amounts would slide out of their columns.
TEST(BillingRows, CellsPerRowFollowTheColumnSwitches) {
  // Counts opening tags by "<TD" without the closing bracket, so that cells with an Align
  // attribute are counted as well. The step of one moves past the last hit, without which the
  // search would find the same cell for ever.
  const auto cells = [](const HtmlPage& row) {
    size_t n = 0;
    for (size_t at = 0; (at = row.str().find("<TD", at)) != std::string::npos; ++at) ++n;
    return n;
  };
  // The second, third and fourth switches add 2, 4 and 2 cells to the 26 fixed ones, which gives
  // 34 with all of them on. The first switch selects Thai and adds none, as 26 + 2 + 4 + 2 is
  // already 34.
  struct Case {
    WebBillingColumns c;
    size_t cells;
  } cases[] = {
      {{false, false, false, false}, 26}, {{false, true, false, false}, 28}, {{false, false, true, false}, 30},
      {{false, false, false, true}, 28},  {{true, true, true, true}, 34},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cells(Billing_Page_Blank_Row(c.c)), c.cells);
    EXPECT_EQ(cells(Billing_Page_Type_Head(c.c, 1)), c.cells);
    EXPECT_EQ(cells(Billing_Page_Total_Row(c.c, "Total All", "1.00")), c.cells);
  }
  EXPECT_EQ(Billing_Page_Type_Head({true}, 1).str(),
            "        <TR Align=Right><TD><H5>โทรภายใน</H5></TD><TD></TD><TD Align=Center><H5>ผู้โทร</H5></TD><TD></TD>"
            "<TD Align=Center><H5>วันโทร</H5></TD><TD></TD><TD Align=Left><H5>เบอร์โทร</H5></TD><TD></TD>"
            "<TD Align=Center><H5>เวลาโทร</H5></TD><TD></TD><TD Align=Center><H5>โทรเครื่อง</H5></TD><TD></TD>"
            "<TD Align=Center><H5>สายนอก</H5></TD><TD></TD><TD><H5>ใช้สาย</H5></TD><TD></TD>"
            "<TD><H5>ครั้งละ</H5></TD><TD></TD><TD><H5>นาทีละ</H5></TD><TD></TD><TD><H5>รวมเงิน</H5></TD><TD></TD>"
            "<TD Align=Left><H5> </H5></TD><TD></TD><TD Align=Left><H5>โทรปลายทาง</H5></TD><TD></TD></TR>\r\n");
  // Classes 8 and 9 share the heading Telnet, and Tieline and Telnet read the same in both
  // languages. Only class 3 in this list has a Thai wording of its own.
  for (const auto& [n, english, thai] : {std::tuple{3, "Local", "ในจังหวัด"}, {7, "Tieline", "Tieline"},
                                         {8, "Telnet", "Telnet"}, {9, "Telnet", "Telnet"}}) {
    EXPECT_NE(Billing_Page_Type_Head({false}, n).str().find(std::string("<TD><H5>") + english + "</H5>"),
              std::string::npos);
    EXPECT_NE(Billing_Page_Type_Head({true}, n).str().find(std::string("<TD><H5>") + thai + "</H5>"),
              std::string::npos);
  }
  // With no optional columns the label sits in the 7th cell, under the dialled number, and the
  // amount in the 21st, under the total cost of the head row. The other 24 cells are empty but
  // must be written to hold those places.
  EXPECT_EQ(Billing_Page_Total_Row({}, "", "0.00").str(),
            "        <TR Align=Right><TD></TD><TD></TD><TD></TD><TD></TD><TD></TD><TD></TD>"
            "<TD Align=Left><H5></H5></TD><TD></TD><TD></TD><TD></TD><TD></TD><TD></TD><TD></TD><TD></TD>"
            "<TD></TD><TD></TD><TD></TD><TD></TD><TD></TD><TD></TD><TD><H5>0.00</H5></TD><TD></TD><TD></TD><TD></TD>"
            "<TD></TD><TD></TD></TR>\r\n");
  // The label goes through the HTML escape, so markup in it shows up as text.
  EXPECT_NE(Billing_Page_Total_Row({}, "<b>", "1").str().find("<H5>&lt;b&gt;</H5>"), std::string::npos);
}

// Only EXT rows count, so the DEP row with the same label is passed over. The label must match as
// a whole apart from outer spaces: "< 1234 >" does not pick up "< 12345 >". Of two matching rows
// the later one wins.
TEST(BillingRows, TheExtensionPathFromTheDirectory) {
  const std::vector<WebDirectoryRow> rows = {
      {"EXT", "< 1234 >", "", "", "[ PABX ]\\[ Sales ]\\< 1234 >"},
      {"DEP", "< 1234 >", "", "", "[ PABX ]\\[ Dep ]"},
      {"EXT", "< 12345 >", "", "", "[ PABX ]\\[ Other ]\\< 12345 >"},
      {"EXT", "< 1234 >", "", "", "[ PABX ]\\[ Stock ]\\< 1234 >"},
  };
  struct Case {
    const char* label;
    const char* title;
  } cases[] = {{"< 1234 >", "[ PABX ]\\[ Stock ]\\< 1234 >"},  // the later row
               {" < 12345 > ", "[ PABX ]\\[ Other ]\\< 12345 >"},
               {"< 99 >", "< 99 >"}};
  for (const Case& c : cases) {
    // The title starts out as the label because the lookup writes to it only on a match. This is
    // how "< 99 >", which no row has, comes back unchanged.
    std::string title = c.label;
    Get_Extension_Path_Web(rows, c.label, title);
    EXPECT_EQ(title, c.title) << c.label;
  }
  std::string title = "< 1234 >";
  Get_Extension_Path_Web({}, title, title);  // an unreadable directory gives no rows
  EXPECT_EQ(title, "< 1234 >");
}

// Builds a call with Date as year, month, day and LongTime as hour, minute, second, each packed
// into one number: 20240105 and 80000 stand for 5 January 2024, 08:00:00. User stays "101"
// whatever path is passed in.
CallRow Billing_Call(std::string show, std::int64_t date, std::int64_t time, std::string dep_thai, int cls = 3) {
  CallRow c;
  c.Show = std::move(show);
  c.User = "101";
  c.Date = date;
  c.LongTime = time;
  c.DepThai = std::move(dep_thai);
  // Copies from the member, not from the parameter, whose text has just been moved away.
  c.Department = c.DepThai;
  c.Destype = cls;
  return c;
}

// The cases sit on either side of each rule. Both ends of the range are included, and it runs on
// through the nights: 03:00 on 6 January lies inside 5 January 08:00 to 7 January 17:00. A
// session's scope takes in sub-departments, whereas a department chosen in the menu lists its own
// calls only.
TEST(BillingRows, WhichCallsAreListed) {
  const std::string sales = "[ PABX ]\\[ Sales ]\\< 101 >";
  const std::string east = "[ PABX ]\\[ Sales ]\\[ East ]\\< 201 >";
  // Begins with the same letters as [ Sales ], so a scope test by bare prefix without the closing
  // bracket would let this department in.
  const std::string sales2 = "[ PABX ]\\[ Sales2 ]\\< 301 >";
  struct Case {
    const char* what;
    Form form;
    CallRow call;
    bool shown;
  } cases[] = {
      {"connected, nothing ticked", {{}}, Billing_Call("1", 20240115, 100000, sales), true},
      {"missed, nothing ticked", {{}}, Billing_Call("0", 20240115, 100000, sales), false},
      {"missed, shown", {{"SHOWMIS=OK"}}, Billing_Call("0", 20240115, 100000, sales), true},
      {"Show 2 counts as missed", {{"SHOWMIS=OK"}}, Billing_Call("2", 20240115, 100000, sales), true},
      {"connected, missed only", {{"MISONLY=OK", "SHOWMIS=OK"}}, Billing_Call("1", 20240115, 100000, sales), false},
      {"missed, missed only", {{"MISONLY=OK"}}, Billing_Call("0", 20240115, 100000, sales), true},
      {"another class", {{}}, Billing_Call("1", 20240115, 100000, sales, 4), false},
      {"first second of a day range",
       {{"DATE1=05/01/2024", "TIME1=08:00:00", "DATE2=05/01/2024", "TIME2=17:00:00"}},
       Billing_Call("1", 20240105, 80000, sales),
       true},
      {"last second",
       {{"DATE1=05/01/2024", "TIME1=08:00:00", "DATE2=05/01/2024", "TIME2=17:00:00"}},
       Billing_Call("1", 20240105, 170000, sales),
       true},
      {"a second late",
       {{"DATE1=05/01/2024", "TIME1=08:00:00", "DATE2=05/01/2024", "TIME2=17:00:00"}},
       Billing_Call("1", 20240105, 170001, sales),
       false},
      {"a night between",
       {{"DATE1=05/01/2024", "TIME1=08:00:00", "DATE2=07/01/2024", "TIME2=17:00:00"}},
       Billing_Call("1", 20240106, 30000, sales),
       true},
      {"a second early",
       {{"DATE1=05/01/2024", "TIME1=08:00:00", "DATE2=07/01/2024", "TIME2=17:00:00"}},
       Billing_Call("1", 20240105, 75959, sales),
       false},
      {"no day", {{}}, Billing_Call("1", 20240132, 100000, sales), false},
      {"inside the scope", {{}, "[ PABX ]\\[ Sales ]"}, Billing_Call("1", 20240115, 100000, east), true},
      {"outside the scope, all departments",
       {{}, "[ PABX ]\\[ Sales ]"},
       Billing_Call("1", 20240115, 100000, sales2),
       false},
      {"outside the scope, typed number",
       {{"SORT=DIALNUMBER", "SORTNUMBER=1"}, "[ PABX ]\\[ Sales ]"},
       Billing_Call("1", 20240115, 100000, sales2),
       false},
      {"outside the scope, typed extension",
       {{"SORT=EXTENSION", "SORTNUMBER=301"}, "[ PABX ]\\[ Sales ]"},
       Billing_Call("1", 20240115, 100000, sales2),
       false},
      {"the department's own",
       {{"MENU=%5B+Sales+%5D"}, "[ PABX ]", "Eng", {"[ Sales ]"}},
       Billing_Call("1", 20240115, 100000, sales),
       true},
      {"a sub-department's",
       {{"MENU=%5B+Sales+%5D"}, "[ PABX ]", "Eng", {"[ Sales ]"}},
       Billing_Call("1", 20240115, 100000, east),
       false},
      {"the typed extension", {{"SORT=EXTENSION", "SORTNUMBER=101"}}, Billing_Call("1", 20240115, 100000, sales), true},
      {"a longer number", {{"SORT=EXTENSION", "SORTNUMBER=10"}}, Billing_Call("1", 20240115, 100000, sales), false},
  };
  for (const Case& c : cases) {
    // A fresh run for each case, so that nothing set up for one form can decide the next.
    WebBillingRun run;
    const WebReportCriteria criteria = Criteria_Of(c.form);
    Start_Web_Billing_Run(run, criteria, Web_Billing_Options_Of(Request_Of(c.form)), false, {});
    // The 3 is the class of the section being filled. A call of class 4 is refused here even when
    // it passes the other rules.
    EXPECT_EQ(Web_Billing_Row_Shown(run, c.call, 3), c.shown) << c.what;
  }
}

class WebBillingPageTest : public ::testing::Test {
 protected:
  test::TempApp app;
  SummaryBuildSwitches switches;
  // The time of the report is printed in the page head. A fixed clock gives two pages made one
  // after the other the same head, which the byte for byte comparison relies on.
  FixedClock clock{LocalDateTime{2024, 2, 1, 9, 30, 0}};

  void SetUp() override {
    app.Make_Folder("Record");
    app.Make_Folder("Temp");
    switches.bMaster = false;
  }
  // ASSERT_TRUE needs a function that returns void, and on failure it leaves this helper only, not
  // the test that called it.
  void Store(const std::vector<std::string>& entries) {
    ASSERT_TRUE(Store_Call_Entries(entries, CallStoreInputs{switches}).ok);
  }
  // Makes a whole page in memory for one form. The ampersand in the title lets a test see the
  // escape in the page head, and the short foot marks where the page ends. The request keeps a
  // pointer to the fixture's clock, which outlives the call. With no page the result is an empty
  // string and a recorded failure.
  std::string Page(Form f, bool transfer = false) {
    WebReportRequest r = Request_Of(f);
    r.clock = &clock;
    r.title_english = "Ovira & Co";
    r.str_Web_Foot.Line("</BODY></HTML>");
    const std::optional<std::string> page = Web_Billing_Report(r, transfer);
    EXPECT_TRUE(page);
    return page.value_or("");
  }
  // By default a connected call of 10 January 2024. The one path fills the three department
  // fields, so scope and language do not disagree about where the call belongs. The destination
  // name is a script tag, so a page that listed it without escaping would contain live markup.
  static std::string Entry(const char* user, const char* dial, const char* total, const char* cls,
                           const std::string& dep, const char* show = "1", const char* date = "10/01/2024") {
    return Entry_Of({{test::fUser, user},
                     {test::fDialNumber, dial},
                     {test::fTotal, total},
                     {test::fDestype, cls},
                     {test::fShow, show},
                     {test::fDate, date},
                     {test::fDepartment, dep},
                     {fDepEnglish, dep},
                     {fDepThai, dep},
                     {fDestinationEnglish, "<script>x</script>"}});
  }
};

// A page too large for memory is written through page files: every class's
// rows into a section of their own as the calls are read, the sections then
// into the page. It reads back byte for byte as the page made in memory,
// also where one section stays in memory and another goes to a file, and
// leaves nothing in the page folder.
TEST_F(WebBillingPageTest, APageWrittenThroughFilesIsTheSameByteForByte) {
  const std::string sales = "[ PABX ]\\[ Sales ]\\< 101 >";
  std::vector<std::string> entries;
  // Classes 3 and 4 mixed in reading order; one call of class 5.
  for (int i = 0; i < 60; ++i)
    entries.push_back(Entry("101", ("02" + std::to_string(1000000 + i)).c_str(), "1.25", i % 3 == 0 ? "4" : "3",
                            sales));
  // Together with the loop this makes 40 calls of class 3, 20 of class 4 and a single one of class
  // 5, so one section stays tiny while the others grow well past the limit set below.
  entries.push_back(Entry("101", "0811330000", "7.00", "5", sales));
  Store(entries);
  const Form form{{"SUM3=OK", "SUM4=OK", "SUM5=OK", "SHOWUSERNAME=OK", "SHOWGROUPDEP=OK"}};
  const std::string in_memory = Page(form);
  // Makes sure the page is far larger than the 1024 passed to WebPageOut, otherwise the second run
  // might never leave memory.
  ASSERT_GT(in_memory.size(), 20'000u);

  // Rebuilds the request with the same clock, title and foot as Page does. The output object must
  // be the only difference between the two runs, or the comparison would say nothing about the
  // files.
  WebReportRequest r = Request_Of(form);
  r.clock = &clock;
  r.title_english = "Ovira & Co";
  r.str_Web_Foot.Line("</BODY></HTML>");
  const std::filesystem::path folder = app.path() / "Temp" / "WebPages";
  // Under one row of class 5, over the rows of classes 3 and 4.
  WebPageOut out(folder, 1024);
  ASSERT_TRUE(Web_Billing_Report(r, false, out));
  // Without this check the test could pass on a page that stayed in memory and never touched the
  // file path.
  ASSERT_TRUE(out.In_File());
  WebPageBody body = out.Finish();
  ASSERT_TRUE(body.file);
  EXPECT_EQ(body.Size(), in_memory.size());
  // Collects the file in pieces of up to 4096 bytes until an empty piece marks the end. A failed
  // read also ends the loop, and the comparison below then shows the text that is short.
  std::string read_back, piece;
  while (body.file->Read_Piece(piece, 4096) && !piece.empty()) read_back += piece;
  EXPECT_EQ(read_back, in_memory);
  // The body is still in scope here, so the folder is already empty while the page can still be
  // read, not only after it has been released.
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// The user column names an extension in the page's language: an English
// page by the directory's English name, else by the English name the call
// was stored with; a Thai page by the directory's Thai name.
TEST_F(WebBillingPageTest, TheUserColumnNamesUsersInThePagesLanguage) {
  test::Write_Web_Directory(app.path());
  // Stores a call with its own Thai and English names beside the extension number. That lets the
  // cases tell a name taken from the directory apart from one kept with the call.
  const auto call = [](const char* user, const char* dial, const char* thai, const char* english) {
    const std::string dep = std::string("[ PABX ]\\[ Sales ]\\< ") + user + " >";
    return Entry_Of({{test::fUser, user}, {test::fDialNumber, dial}, {test::fDepartment, dep}, {fDepEnglish, dep},
                     {fDepThai, dep}, {test::fNameThai, thai}, {test::fNameEnglish, english}});
  };
  // 1001 and 1002 are in the directory (1002 without a Thai name); 5005 is
  // no longer, its call keeps the names it was stored with.
  Store({call("1001", "021111111", "ชื่อเก่า", "Old Name"), call("1002", "022222222", "", ""),
         call("5005", "025555555", "ผู้ใช้เดิม", "Former User")});
  struct Case {
    const char* language;
    std::vector<std::string> named, not_named;
  } cases[] = {
      {"Eng",
       {"Somchai &quot;Jaidee&quot; 100%", "No Thai Name", "Former User"},
       {"สมชาย", "Old Name", "ชื่อเก่า", "ผู้ใช้เดิม"}},
      {"Tha", {"สมชาย &quot;ใจดี&quot; 100%"}, {"Somchai", "No Thai Name", "Former User", "Old Name"}},
  };
  // Wanted names are looked for inside a user cell, so a hit elsewhere on the page does not count.
  // Unwanted names are searched for in the whole page, which is the stricter test for absence.
  for (const Case& c : cases) {
    const std::string page = Page({{"SUM3=OK", "SHOWUSERNAME=OK"}, "[ PABX ]", c.language});
    for (const std::string& name : c.named)
      EXPECT_NE(page.find("<TD Align=Center><H6>" + name + "</H6>"), std::string::npos) << c.language << " " << name;
    for (const std::string& name : c.not_named) EXPECT_EQ(page.find(name), std::string::npos) << c.language << " " << name;
  }
}

// Counts hits that do not overlap by jumping over each one. The text searched for must not be
// empty, because the position would then never move on.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

// Call 1 costs 1,234.50 in class 3 and call 2 costs 10 in class 4, so the grand total is 1,244.50.
// The missed call of 99.00 must stay out of both the rows and the sums. Subtotals are set in H5
// with a thousands comma, call cells in H6 without it, so the two searches cannot be confused.
TEST_F(WebBillingPageTest, SectionsSubtotalsAndTheGrandTotal) {
  const std::string sales = "[ PABX ]\\[ Sales ]\\[ East ]\\< 101 >";
  Store({Entry("101", "021234567", "1,234.50", "3", sales), Entry("101", "0811330000", "10", "4", sales),
         Entry("101", "0811330001", "99.00", "4", sales, "0")});
  const std::string page = Page({{"SUM3=OK", "SUM4=OK", "SUM5=OK", "SHOWGROUPDEP=OK"}});
  EXPECT_NE(page.find("<TD><H5>1,234.50</H5>"), std::string::npos);
  EXPECT_NE(page.find("<TD><H5>10.00</H5>"), std::string::npos);
  EXPECT_NE(page.find("<TD><H5>0.00</H5>"), std::string::npos);  // a ticked class without calls
  EXPECT_NE(page.find("<H5>Total All</H5></TD><TD></TD>"), std::string::npos);
  EXPECT_NE(page.find("<TD><H5>1,244.50</H5>"), std::string::npos);
  EXPECT_NE(page.find("<TD><H6>1234.50</H6>"), std::string::npos);  // the cell without its comma
  EXPECT_EQ(page.find("0811330001"), std::string::npos);            // missed, not shown
  // The department column drops the exchange at the start of the path and the extension at its
  // end, and joins what is left with slashes.
  EXPECT_NE(page.find("<TD Align=Left><H6> Sales / East </H6>"), std::string::npos);
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;x&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(page.find("Ovira &amp; Co"), std::string::npos);
  EXPECT_NE(page.find("ACTION=\"CMD_BILLING_SUB_REPORT\""), std::string::npos);
  EXPECT_EQ(Count(page, "<TD><H6>1</H6>"), 2u);  // the row number restarts in every section
  EXPECT_NE(page.find("</Table><BR>\r\n        </FORM> \r\n</BODY></HTML>"), std::string::npos);

  // Only class 3 is ticked, so the grand total equals its subtotal and the 10.00 of class 4 is
  // left out. The transfer flag is on, and the extra head cell is looked for two lines below.
  const std::string thai = Page({{"SUM3=OK"}, "[ PABX ]", "Tha"}, true);
  EXPECT_NE(thai.find("<H5>รวมค่าโทรทั้งหมด</H5>"), std::string::npos);
  EXPECT_NE(thai.find("<H5>จาก</H5>"), std::string::npos);
  EXPECT_NE(thai.find("<TD><H5>1,234.50</H5>"), std::string::npos);

  // With no class ticked the page still closes with a grand total, which is then 0.00.
  const std::string none = Page({{}});
  EXPECT_NE(none.find("<H5>Total All</H5></TD><TD></TD>"), std::string::npos);
  EXPECT_NE(none.find("<TD><H5>0.00</H5>"), std::string::npos);

  // A start date after the end date gives no head and no table rows, just the closing lines and
  // the foot.
  const std::string backwards = Page({{"DATE1=01/06/2024", "DATE2=31/05/2024", "SUM3=OK"}});
  EXPECT_EQ(backwards, "        </Table><BR>\r\n        </FORM> \r\n</BODY></HTML>\r\n");
}

// The typed text is a form value, so %2B arrives as a plus and a bare plus as a space. The marks %
// and _ match only themselves: "55_1" must not bring up 5501 or 55%1. Typed letters become
// capitals and the comparison keeps case, so abc finds XABCX but not xabcx.
TEST_F(WebBillingPageTest, TypedNumbersMatchOnlyWhatTheyName) {
  const std::string dep = "[ PABX ]\\[ Sales ]\\< 101 >";
  const char* numbers[] = {"021234567", "0811330000", "55%1", "55_1", "5501", "XABCX", "xabcx", "a'b", "02+1234567"};
  std::vector<std::string> entries;
  for (const char* n : numbers) entries.push_back(Entry("101", n, "1.00", "3", dep));
  Store(entries);
  struct Case {
    const char* typed;
    std::vector<std::string> listed;
  } cases[] = {
      {"%2B1133%2B", {"0811330000"}},
      {"0811330XXX", {"0811330000"}},
      {"02+123+4567", {"021234567"}},
      {"02-1234567", {"02+1234567"}},
      {"%2B%25%2B", {"55%1"}},
      {"55_1", {"55_1"}},
      {"%2B_1", {"55_1"}},
      {"%2Babc%2B", {"XABCX"}},
      {"%2B'%2B", {"a'b"}},
      {"%2B", {"021234567", "0811330000", "55%1", "55_1", "5501", "XABCX", "xabcx", "a'b", "02+1234567"}},
  };
  for (const Case& c : cases) {
    const std::string page = Page({{"SUM3=OK", std::string("SORT=DIALNUMBER"), std::string("SORTNUMBER=") + c.typed}});
    // Goes through the stored numbers both ways, so a pattern that lists too much fails just as
    // one that lists too little.
    for (const char* n : numbers) {
      // The whole cell is compared, so one number cannot pass as part of another. The apostrophe
      // is looked for in its escaped form, as the page writes it.
      const std::string cell = std::string("<TD Align=Left><H6>") +
                               (std::string(n) == "a'b" ? "a&#39;b" : n) + "</H6>";
      const bool want = std::find(c.listed.begin(), c.listed.end(), n) != c.listed.end();
      EXPECT_EQ(page.find(cell) != std::string::npos, want) << c.typed << " / " << n;
    }
  }
}

TEST_F(WebBillingPageTest, ADamagedMonthIsNamedAndTheOthersRead) {
  const std::string dep = "[ PABX ]\\[ Sales ]\\< 101 >";
  // January and March hold calls and February holds none, so the file written below is the only
  // one for that month and lies between two good ones.
  Store({Entry("101", "021111111", "1.00", "3", dep, "1", "10/01/2024"),
         Entry("101", "023333333", "2.00", "3", dep, "1", "10/03/2024")});
  {
    std::FILE* f = std::fopen(Record_File("Report-022024.db").string().c_str(), "wb");
    ASSERT_TRUE(f);
    std::fputs("not a database at all, just text long enough to be read as a header", f);
    // Closing writes out the buffered text. The page must not be read before this, or it might
    // find an empty file.
    std::fclose(f);
  }
  // The end date is moved to 31 March so that the range takes in the bad month and the good one
  // after it.
  const std::string page = Page({{"SUM3=OK", "DATE2=31/03/2024"}});
  EXPECT_NE(page.find("021111111"), std::string::npos);
  EXPECT_NE(page.find("023333333"), std::string::npos);
  EXPECT_EQ(Count(page, "Report-022024.db"), 1u);
  // The months that could be read still add up: 1.00 from January and 2.00 from March.
  EXPECT_NE(page.find("<TD><H5>3.00</H5>"), std::string::npos);
}



// Dialled numbers and times both rise with i, so the order read is known in advance: i = 249 gives
// 020000249 at 04:09:00. Each fifth call, starting with 0, belongs to [ Sales2 ], which makes 50
// of those and 200 of [ Sales ].
TEST_F(WebBillingPageTest, ManyRowsComeOutInOrderAndAScopedSessionSeesItsOwnCallsOnly) {
  std::vector<std::string> entries;
  for (int i = 0; i < 250; ++i) {
    char dial[16], time[16];
    std::snprintf(dial, sizeof dial, "02%07d", i);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", i / 60 % 24, i % 60, 0);
    const std::string dep = i % 5 == 0 ? "[ PABX ]\\[ Sales2 ]\\< 301 >" : "[ PABX ]\\[ Sales ]\\< 101 >";
    entries.push_back(Entry_Of({{test::fUser, i % 5 == 0 ? "301" : "101"},
                                {test::fDialNumber, dial},
                                {test::fLongTime, time},
                                {test::fTotal, "1.00"},
                                {test::fDepartment, dep},
                                {fDepEnglish, dep},
                                {fDepThai, dep}}));
  }
  Store(entries);
  // Every call, numbered 1 to 250 in the order read, across several pieces.
  const std::string all = Page({{"SUM3=OK"}});
  size_t last = 0;
  // The position of each row number must lie after that of the one before. This catches pieces
  // joined in the wrong order, which a plain count of rows would miss.
  for (int n = 1; n <= 250; ++n) {
    const size_t at = all.find("<TD><H6>" + std::to_string(n) + "</H6>");
    ASSERT_NE(at, std::string::npos) << n;
    EXPECT_GT(at, last) << n;
    last = at;
  }
  EXPECT_NE(all.find("<TD><H5>250.00</H5>"), std::string::npos);

  // A session of [ Sales ] never sees a call of [ Sales2 ], whatever it types.
  for (const std::vector<std::string>& fields :
       {std::vector<std::string>{"SUM3=OK"}, {"SUM3=OK", "SORT=DIALNUMBER", "SORTNUMBER=%2B"},
        {"SUM3=OK", "SORT=EXTENSION", "SORTNUMBER=301"}}) {
    const std::string page = Page({fields, "[ PABX ]\\[ Sales ]"});
    EXPECT_EQ(page.find("<TD Align=Center><H6>301</H6>"), std::string::npos) << fields.back();
    EXPECT_EQ(page.find("<H6>020000000</H6>"), std::string::npos) << fields.back();  // call 0 is of [ Sales2 ]
  }
  // Shows that the session does get its own 200 calls at 1.00 each. The absences checked above
  // would also hold on an empty page, so this is needed beside them.
  const std::string own = Page({{"SUM3=OK", "SORT=DIALNUMBER", "SORTNUMBER=%2B"}, "[ PABX ]\\[ Sales ]"});
  EXPECT_NE(own.find("<TD><H5>200.00</H5>"), std::string::npos);
}

// The window's Billing and the web page on one month of mixed calls: the
// same calls listed per class, the same subtotals and the same total.
class WebBillingAgainstTheWindowTest : public billing_test::BillingTest {
 protected:
  // The amounts of the page's total rows, in order (the subtotals, then the
  // grand total), and the number of call rows.
  static std::pair<std::vector<std::string>, size_t> Totals_Of(const std::string& page) {
    std::vector<std::string> totals;
    size_t rows = 0;
    std::istringstream in(page);
    for (std::string line; std::getline(in, line);) {
      // Call rows open with an H6 cell holding the row number and total rows with an empty cell.
      // The head row of a section opens with an H5 cell and so matches neither test.
      if (line.starts_with("        <TR Align=Right><TD><H6>")) ++rows;
      if (!line.starts_with("        <TR Align=Right><TD></TD>")) continue;
      // The label cell has an Align attribute, so the first plain "<TD><H5>" on the line belongs
      // to the amount. The 8 is the length of that tag pair.
      const size_t at = line.find("<TD><H5>") + 8;
      totals.push_back(line.substr(at, line.find("</H5>", at) - at));
    }
    return {totals, rows};
  }
};

// The steps of 5, 4, 9 and 31 spread the 60 calls over users, missed and connected, classes and
// days. A difference between the two reports in any of these rules should move a subtotal, the
// total or the row count.
TEST_F(WebBillingAgainstTheWindowTest, RowsSubtotalsAndTotalAgree) {
  std::vector<std::string> entries;
  for (int i = 0; i < 60; ++i) {
    const std::string dep = std::string("[ PABX ]\\[ ") + (i % 2 ? "Sales" : "Stock") + " ]\\< " +
                            std::to_string(100 + i % 5) + " >";
    char date[16], money[16];
    std::snprintf(date, sizeof date, "%02d/01/2024", 1 + (i * 7) % 31);
    // Each ninth amount carries a thousands comma, so both sides must read grouped figures alike:
    // i = 9 is stored as "1,333.17".
    std::snprintf(money, sizeof money, "%s%d.%02d", i % 9 == 0 ? "1," : "", (i * 37) % 1000, (i * 13) % 100);
    entries.push_back(test::Entry({{test::fUser, std::to_string(100 + i % 5)},
                             {test::fShow, i % 4 == 0 ? "0" : "1"},
                             {test::fDestype, std::to_string(1 + i % 9)},
                             {test::fDate, date},
                             {test::fTotal, money},
                             {test::fDepartment, dep},
                             {billing_test::fDepEnglish, dep},
                             {billing_test::fDepThai, dep}}));
  }
  Store(entries);
  struct Case {
    const char* what;
    bool mis_call, mis_call_report;
    std::vector<std::string> fields;
  } cases[] = {
      {"connected calls", false, false, {}},
      {"with the missed calls", true, false, {"SHOWMIS=OK"}},
      {"missed calls only", false, true, {"MISONLY=OK"}},
  };
  for (const Case& c : cases) {
    options.mis_call = c.mis_call;
    options.mis_call_report = c.mis_call_report;
    // The table and criteria of the previous case are dropped first, or its totals would be
    // collected again below. The switches on options are set anew in each case for the same
    // reason.
    run = ReportRun{};
    run.criteria.str_Report_PABX = "0";
    Range("01/01/2024", "00:00:00", "31/01/2024", "23:59:59");
    // The window's counterpart of the web search for a lone plus: both sides select by dialled
    // number and accept any.
    Select("DIAL", "+", "+");
    const BillingResult window = Build();
    std::vector<std::string> expected;
    // Takes the sums in table order, subtotals before the total, and in grouped format, because
    // they are compared as text with what the page prints.
    for (const auto& r : run.table.rows)
      if (r.kind == RowKind::Subtotal || r.kind == RowKind::Total) expected.push_back(r.figures.cost.Format_Grouped());

    std::vector<std::string> fields = {"SORT=DIALNUMBER", "SORTNUMBER=%2B"};
    // Ticks classes 1 to 8, while the stored calls also carry class 9, as i = 8 does. Both reports
    // must therefore treat that class the same way for the figures to agree.
    for (int n = 1; n <= 8; ++n) fields.push_back("SUM" + std::to_string(n) + "=OK");
    fields.insert(fields.end(), c.fields.begin(), c.fields.end());
    WebReportRequest request = Request_Of({fields});
    const std::optional<std::string> page = Web_Billing_Report(request, false);
    ASSERT_TRUE(page) << c.what;
    const auto [totals, rows] = Totals_Of(*page);
    EXPECT_EQ(totals, expected) << c.what;
    EXPECT_EQ(rows, window.rows_shown) << c.what;
    // Two empty reports would agree as well, so each case must list at least one call.
    EXPECT_GT(rows, 0u) << c.what;
  }
}
}  // namespace
}  // namespace ovira
