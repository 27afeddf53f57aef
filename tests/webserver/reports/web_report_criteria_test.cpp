// The criteria every web report starts from: the typed dates and times
// made readable, the target and its selection list, the site, the heading
// lines, and the refusal of a target outside the session's scope for the
// form of every family.
#include "webserver/reports/web_report_criteria.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/core_app.h"
#include "webserver/web_directory_fixture.h"
#include "webserver/web_report_server.h"

namespace ovira {
namespace {

using List = std::vector<std::string>;

// Every typed text goes through both normalisers, so a row also shows where they differ: a hyphen
// becomes a slash in a date and a colon in a time, so "1-2-2024" gives 01/02/2024 and 01:02:2024.
// Blank input comes back empty from both.
TEST(WebReportDates, TypedDatesAndTimesAreNormalised) {
  struct Case {
    // Printed when a check fails, since it is what tells the rows apart.
    const char* typed;
    // Dots and semicolons pass through a date untouched, while a backslash, single or doubled,
    // turns into one slash.
    const char* date;
    // Hyphens, dots and semicolons turn into colons here and a run of them counts as one, so
    // "08..15..00" gives 08:15:00. Slashes and backslashes stay, and the parts between them get no
    // padding.
    const char* time;
  } cases[] = {
      {"1/2/2024", "01/02/2024", "1/2/2024"},
      {"1-2-2024", "01/02/2024", "01:02:2024"},
      {"1\\2\\2024", "01/02/2024", "1\\2\\2024"},
      {"1\\\\2\\\\2024", "01/02/2024", "1\\\\2\\\\2024"},
      {"01--02--2024", "01/02/2024", "01:02:2024"},
      {"05 / 11 / 2024", "05/11/2024", "05/11/2024"},
      {"01.02.2024", "01.02.2024", "01:02:2024"},  // a dotted date keeps its dots
      {"2024-01-05", "20204/01/05", "20204:01:05"},  // year first is not recognised
      {"5/1/2567", "05/01/2567", "5/1/2567"},        // a Buddhist-era year stays as typed
      {"8.5.0", "8.5.0", "08:05:0"},                  // the seconds are not padded
      {"8;30", "8;30", "08:30"},
      {"08..15..00", "08..15..00", "08:15:00"},
      {"8 : 30 : 00", "8:30:00", "08:30:00"},
      {"23-59-59", "23/59/59", "23:59:59"},
      {"", "", ""},
      {"   ", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Normalise_Web_Date(c.typed), c.date) << c.typed;
    EXPECT_EQ(Normalise_Web_Time(c.typed), c.time) << c.typed;
  }
}

// The fields are given still encoded, as a browser sends them, so the decoding is under test too.
// With the defaults the session covers the whole exchange, no department has been chosen and no
// selection list is offered.
WebReportRequest Request(List fields, std::string own_scope = "[ PABX ]", std::string report_scope = "",
                         List list = {}) {
  WebReportRequest r;
  r.items = {"CMD_SUMMARY_SUB"};
  // The list was taken by value, so moving its strings out leaves the caller's own list intact;
  // the heading test passes the same list once per language.
  for (std::string& f : fields) r.items.push_back(std::move(f));
  r.language = "Eng";
  r.own_scope = std::move(own_scope);
  r.report_scope = std::move(report_scope);
  r.List1 = std::move(list);
  return r;
}

// A field that was not sent reads as empty text, not as an error. The lower-case "date2" must be
// found as well, since field names match in either case.
TEST(WebReportDates, MissingFieldsReadAsEmptyAndFieldsAreDecoded) {
  EXPECT_EQ(Web_Report_Dates(Request({})).date1, "");
  // The value "+1%2F2%2F2024+" decodes to " 1/2/2024 " and is only then trimmed and padded to
  // 01/02/2024. Normalising before decoding would leave the escapes standing in the date.
  const WebFormDates d =
      Web_Report_Dates(Request({"DATE1=+1%2F2%2F2024+", "TIME1=8.5.0", "date2=31-1-2024", "TIME2=23%3A59%3A59"}));
  EXPECT_EQ(d.date1, "01/02/2024");
  EXPECT_EQ(d.time1, "08:05:0");
  EXPECT_EQ(d.date2, "31/01/2024");
  EXPECT_EQ(d.time2, "23:59:59");
}

// The target comes from MENU when that names one, else from the department in the report scope. A
// chosen path loses its "[ PABX ]\" head and its "\<" tail, so "[ PABX ]\[Sales]\[North]\<" is
// labelled "[Sales]\[North]"; the root alone keeps its own name. An offered extension is accepted
// although the list holds its name in another language, and the label keeps the text the form
// sent.
TEST(WebReportCriteria, TheTargetGivesTheLabelAndTheSelectionList) {
  // Stock is the one department here that is neither Sales, nor below it, nor above it, so its
  // absence from a Sales result shows that the list was cut to the scope.
  const List departments = {"[ PABX ]", "[ PABX ]\\[ Sales ]", "[ PABX ]\\[ Sales ]\\[ East ]", "[ PABX ]\\[ Stock ]"};
  const List sales = {"[ PABX ]\\[ Sales ]", "[ PABX ]\\[ Sales ]\\[ East ]"};
  struct Case {
    const char* what;
    WebReportRequest request;
    const char* label;
    List entries;  // entries 2..
  } cases[] = {
      {"all departments", Request({"MENU="}, "[ PABX ]", "", departments), "[ All Department ]", departments},
      {"all departments, no list", Request({}, "[ PABX ]", ""), "[ All Department ]", {}},
      // A list that would reach outside the scope is cut to it.
      {"all departments of a scope", Request({"MENU="}, "[ PABX ]\\[ Sales ]", "", departments),
       "[ All Department ]", sales},
      {"the whole-scope label of a scope",
       Request({"MENU=%5B+All+Department+%5D"}, "[ PABX ]\\[ Sales ]", "", departments), "[ All Department ]", sales},
      {"chosen department", Request({}, "[ PABX ]", "[ PABX ]\\[Sales]\\[North]\\<"), "[Sales]\\[North]",
       {"[Sales]\\[North]"}},
      {"chosen root", Request({}, "[ PABX ]", "[ PABX ]\\<"), "[ PABX ]", {"[ PABX ]"}},
      {"an offered extension", Request({"MENU=%3C+1001+%3E+%3A+Somchai"}, "[ PABX ]", "[ PABX ]\\[ Sales ]\\<",
                                       {"< 1001 > : สมชาย", "< 1002 >"}),
       "< 1001 > : Somchai", {"< 1001 > : Somchai"}},
      {"a department of the list", Request({"MENU=%5B+Sales+%5D%5C%5B+East+%5D"}, "[ PABX ]\\[ Sales ]", "", sales),
       "[ Sales ]\\[ East ]", {"[ Sales ]\\[ East ]"}},
  };
  for (const Case& c : cases) {
    // An empty optional means a refused target, so it is asserted before the result is read.
    const std::optional<WebReportCriteria> got = Read_Web_Report_Criteria(c.request);
    ASSERT_TRUE(got) << c.what;
    EXPECT_EQ(got->str_Web_Report_Title, c.label) << c.what;
    // Entries are numbered from 1 and the first one repeats the label; the items to report on
    // start at 2.
    EXPECT_EQ(got->str_Web_Select_List.Entry(1), c.label) << c.what;
    List entries;
    // A list that holds the label alone leaves this loop without a turn, which gives the empty
    // entries expected when no list was offered.
    for (size_t i = 2; i <= got->str_Web_Select_List.Last(); ++i) entries.push_back(got->str_Web_Select_List.Entry(i));
    EXPECT_EQ(entries, c.entries) << c.what;
    EXPECT_EQ(got->str_Web_Report_Group, "DEP") << c.what;  // the Summary keeps its grouping
  }
}

// The target has to match as a whole: "[ Sales ]x" and "< 1002" are refused although "[ Sales ]"
// and "< 1002 >" are allowed. A department above the scope is refused like one beside it, so "[
// PABX ]" passes only for the session that owns the root. With an empty MENU the department in the
// report scope is the one checked.
TEST(WebReportCriteria, TargetsOutsideTheScopeOrNotOfferedAreRefused) {
  // An extension's number does not show its department, so it is allowed by being in this offered
  // list; 2001 is missing from it and is refused.
  const List sales_extensions = {"< 1001 > : สมชาย", "< 1002 >"};
  struct Case {
    const char* menu;
    const char* own_scope;
    const char* report_scope;
    bool allowed;
  } cases[] = {
      {"MENU=%5B+Stock+%5D", "[ PABX ]\\[ Sales ]", "", false},
      {"MENU=%5B+PABX+%5D", "[ PABX ]\\[ Sales ]", "", false},
      {"MENU=%5B+PABX+%5D", "[ PABX ]", "", true},
      {"MENU=%5B+Sales+%5Dx", "[ PABX ]\\[ Sales ]", "", false},
      {"MENU=%5B+Sales+%5D", "[ PABX ]\\[ Sales ]", "", true},
      {"MENU=%5B+All+Department+%5D", "[ PABX ]\\[ Sales ]", "", true},  // the departments of the scope
      {"MENU=%5B+All+Department+%5D", "[ PABX ]\\[ Sales ]", "[ PABX ]\\[ Sales ]\\<", true},
      {"MENU=%3C+2001+%3E", "[ PABX ]\\[ Sales ]", "[ PABX ]\\[ Sales ]\\<", false},  // Stock's extension
      {"MENU=%3C+1002+%3E", "[ PABX ]\\[ Sales ]", "[ PABX ]\\[ Sales ]\\<", true},
      {"MENU=%3C+1002", "[ PABX ]\\[ Sales ]", "[ PABX ]\\[ Sales ]\\<", false},
      {"MENU=ALL", "[ PABX ]", "", false},
      {"MENU=%27+OR+1%3D1", "[ PABX ]", "", false},
      {"MENU=", "[ PABX ]\\[ Sales ]", "[ PABX ]\\[ Stock ]\\<", false},  // a chosen department outside
      {"MENU=", "[ PABX ]\\[ Sales ]", "[ PABX ]\\[ Sales ]\\[ East ]\\<", true},
  };
  for (const Case& c : cases) {
    const WebReportRequest r = Request({c.menu}, c.own_scope, c.report_scope, sales_extensions);
    // The yes or no answer and the reader are asked about the same request and must agree, since
    // callers may use either one to turn a form away.
    EXPECT_EQ(Web_Report_Target_Allowed(r), c.allowed) << c.menu << " in " << c.own_scope;
    EXPECT_EQ(Read_Web_Report_Criteria(r).has_value(), c.allowed) << c.menu << " in " << c.own_scope;
  }
}

// With the options of these families the group follows the kind of target: none gives ALL, a
// department DEP, an extension EXT. The Summary's default options keep DEP for its targets, as the
// label test above checks.
TEST(WebReportCriteria, TheOtherFamiliesGroupByTheirTarget) {
  struct Case {
    const char* menu;
    const char* group;
  } cases[] = {{"MENU=", "ALL"}, {"MENU=%5B+Sales+%5D", "DEP"}, {"MENU=%3C+1002+%3E", "EXT"}};
  for (const char* family : {"ANA", "BIL", "TRA"})
    for (const Case& c : cases) {
      // Extension 1002 has to be in the offered list, or the third case would be refused before it
      // had a group to check.
      const auto got = Read_Web_Report_Criteria(Request({c.menu}, "[ PABX ]", "", {"< 1002 >"}),
                                                Web_Criteria_Options_Of(family));
      ASSERT_TRUE(got);
      EXPECT_EQ(got->str_Web_Report_Group, c.group) << family << " " << c.menu;
    }
}

// ALL gives "0" for both values, and a form without PABXCODE leaves both empty. Site 1 is the
// special case: its code is "1" but its space is empty, while site 3 has "3" in both.
TEST(WebReportCriteria, TheSiteComesFromThePabxCode) {
  struct Case {
    const char* field;
    const char* pabx;
    const char* space;
  } cases[] = {{"PABXCODE=ALL", "0", "0"}, {"PABXCODE=PABX-1", "1", ""}, {"PABXCODE=PABX-3", "3", "3"},
               {"CODE=ALL", "", ""}};
  for (const Case& c : cases) {
    auto got = Read_Web_Report_Criteria(Request({c.field}));
    ASSERT_TRUE(got);
    // The headings are set on criteria that have already been read, so this step follows the check
    // that the reader accepted the form.
    Set_Web_Report_Headings(*got);
    EXPECT_EQ(got->str_Web_PABX, c.pabx) << c.field;
    EXPECT_EQ(got->str_Web_Space, c.space) << c.field;
  }
}

TEST(WebReportCriteria, HeadingLinesInBothLanguages) {
  // SUM1 and SUM8 are sent and the six between them are not, so the checks can tell a ticked class
  // from one left out.
  const List fields = {"MENU=", "CODE=ALL", "PABXCODE=ALL", "DATE1=01%2F05%2F2024", "TIME1=00%3A00%3A00",
                       "DATE2=31%2F05%2F2024", "TIME2=23%3A59%3A59", "SUM1=OK", "SUM8=OK"};
  struct Case {
    const char* language;
    const char* item;
    const char* period;
  } cases[] = {
      {"Eng", "Report :  [ All Department ]  -->> Dial : ALL",
       "From  01/05/2024  Time  00:00:00  To  31/05/2024  Time  23:59:59"},
      {"Tha", "รายงาน :  [ All Department ]  -->> Dial : ALL",
       "จาก วันที่  01/05/2024  เวลา  00:00:00  ถึง  31/05/2024  เวลา  23:59:59"},
      {"tha", "Report :  [ All Department ]  -->> Dial : ALL",  // only "Tha" is Thai
       "From  01/05/2024  Time  00:00:00  To  31/05/2024  Time  23:59:59"},
  };
  for (const Case& c : cases) {
    WebReportRequest r = Request(fields);
    r.language = c.language;
    auto got = Read_Web_Report_Criteria(r);
    ASSERT_TRUE(got);
    Set_Web_Report_Headings(*got);
    EXPECT_EQ(got->str_Web_Heading_Item, c.item);
    EXPECT_EQ(got->str_Web_Heading_Period, c.period);
    // The array counts from 0 and the form from 1: SUM1 lands in [0] and SUM8 in [7]. A box that
    // was not sent stays empty.
    EXPECT_EQ(got->str_Web_Sum[0], "OK");
    EXPECT_EQ(got->str_Web_Sum[1], "");
    EXPECT_EQ(got->str_Web_Sum[7], "OK");
  }
}

// The heading names a department in the page's language, from the
// directory; the report's target stays the Thai path the calls are matched
// by.
class WebReportHeadingTest : public test::WebDirectoryTest {};

// Each level of a path is translated by itself: "[ Sales ]\[ East ]" is headed "[ Sales Dept ]\[
// Eastern ]" in English. The title is checked beside the heading because translating must not
// alter it.
TEST_F(WebReportHeadingTest, TheHeadingNamesTheDepartmentInThePagesLanguage) {
  struct Case {
    const char* language;
    const char* scope;  // the chosen department
    const char* title;
    const char* heading;
  } cases[] = {
      {"Eng", "[ PABX ]\\[ Stock ]\\<", "[ Stock ]", "[ Warehouse ]"},
      {"Eng", "[ PABX ]\\[ บัญชี ]\\<", "[ บัญชี ]", "[ Bookkeeping ]"},
      {"Eng", "[ PABX ]\\[ Sales ]\\[ East ]\\<", "[ Sales ]\\[ East ]", "[ Sales Dept ]\\[ Eastern ]"},
      {"Eng", "[ PABX ]\\<", "[ PABX ]", "[ PABX ]"},
      // A department the directory no longer holds keeps its stored name.
      {"Eng", "[ PABX ]\\[ Gone ]\\<", "[ Gone ]", "[ Gone ]"},
      {"Tha", "[ PABX ]\\[ Stock ]\\<", "[ Stock ]", "[ Stock ]"},
      {"Tha", "[ PABX ]\\[ บัญชี ]\\<", "[ บัญชี ]", "[ บัญชี ]"},
  };
  for (const Case& c : cases) {
    // No MENU field is sent, so the department in the report scope becomes the target.
    WebReportRequest r = Request({"CODE=ALL"}, "[ PABX ]", c.scope);
    r.language = c.language;
    auto got = Read_Web_Report_Criteria(r);
    ASSERT_TRUE(got) << c.scope;
    Set_Web_Report_Headings(*got);
    EXPECT_EQ(got->str_Web_Report_Title, c.title) << c.scope;
    // The language is a plain character pointer; the string_view makes this compare the text and
    // not the addresses.
    const std::string report = std::string_view(c.language) == "Tha" ? "รายงาน" : "Report";
    EXPECT_EQ(got->str_Web_Heading_Item, report + " :  " + c.heading + "  -->> Dial : ALL") << c.language << c.scope;
  }
}

// The report forms of all four families, sent by a user limited to Sales.
class WebReportEntryTest : public test::WebDirectoryTest {
 protected:
  // The override has to call the base SetUp itself, since the test framework runs only this one.
  // The user is logged in after that, with the Sales scope that the refusals depend on.
  void SetUp() override {
    test::Core_App();
    WebDirectoryTest::SetUp();
    WebSessions& live = server.Sessions();
    ASSERT_TRUE(live.Register_Login(test::kSalesKey, "Tha", "Level1/1", "ID Level1/1", "[ PABX ]\\[ Sales ]", false));
    // Each family gets an entry that differs only in its options and its answer, so the text
    // "report BIL" shows which entry a form reached. The lambda copies the pointer to the family's
    // name, a literal that outlives the loop.
    for (const char* family : {"SUM", "BIL", "ANA", "TRA"}) {
      server.Reports().Set_Report_Entry(
          family, Web_Report_Entry(live, server.Pages(), server.Reports().Pages(),
                                   [this, family](const WebReportRequest& r) -> std::optional<std::string> {
                                     // Returning nullopt is how the report tells the entry that
                                     // the target was refused; it happens before the title is
                                     // noted, so `titles` holds accepted forms only.
                                     const auto c = Read_Web_Report_Criteria(r, Web_Criteria_Options_Of(family));
                                     if (!c) return std::nullopt;
                                     titles.push_back(c->str_Web_Report_Title);
                                     return std::string("report ") + family;
                                   }));
    }
  }
  // Hands the dispatcher a request as text and returns the page it answers, so no browser or
  // socket is involved.
  std::string Get(const std::string& path) {
    return server.Dispatcher().Answer(1, {"GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n", ""}, false, table).page;
  }
  // The lambda runs on the spot, so the timings are already filled in when the server is
  // constructed from them.
  WebReportServer server{[] {
    WebTimings t;
    t.WebIdleClose = t.WebRefreshFirst = t.WebRefresh = t.WebAutoClose = t.WebLogoutTick = t.WebRequestLamp = 0;
    return t;
  }()};
  RequestTable table;
  List titles;
};

TEST_F(WebReportEntryTest, EveryFamilyRefusesATargetOutsideTheScopeWithTheDepartmentPage) {
  struct Case {
    const char* family_menu;
    const char* family;
  } families[] = {{"Summary+Report+", "SUM"}, {"Billing+Report+", "BIL"}, {"Analyze+Report+", "ANA"},
                  {"Traffic+Report+", "TRA"}};
  for (const Case& f : families) {
    // The form's own path is the same for the four families, so this menu request has to come
    // first: it is what makes the session send the next form to this family's entry.
    Get("/CMD_MAINMENU?LOGINUSER=" + std::string(test::kSalesKey) + "&TIMEREF=1&MENU=" + f.family_menu);
    // The dates and times are typed in an unpadded form, so the values found in the session later
    // show whether the normalised text or the typed text was kept.
    const std::string form = "/CMD_SUMMARY_SUB?LOGINUSER=" + std::string(test::kSalesKey) +
                             "&TIMEREF=1&CODE=ALL&PABXCODE=ALL&DATE1=1-2-2024&TIME1=8.5.0&DATE2=1-2-2024&TIME2=23.59.59&MENU=";
    // The pointer is read again after both forms have been answered, which relies on the session
    // staying registered throughout.
    WebSession* s = server.Sessions().Session(test::kSalesKey);
    // The marker is needed from the second family on: the round before left 01/02/2024 here, the
    // very date this form would store, so an unwanted write would go unnoticed.
    s->str_Web_Last_Date1 = "kept";
    const std::string refused = Get(form + "%5B+Stock+%5D");
    // The closing quote matters: the department page posts to CMD_SUMMARY, and without the quote
    // CMD_SUMMARY_SUB would match too.
    EXPECT_NE(refused.find("ACTION=\"CMD_SUMMARY\" "), std::string::npos) << f.family;
    EXPECT_EQ(s->str_Web_Last_Date1, "kept") << f.family;  // a refused form changes nothing
    EXPECT_EQ(Get(form + "%5B+Sales+%5D%5C%5B+East+%5D"), std::string("report ") + f.family);
    EXPECT_EQ(titles.back(), "[ Sales ]\\[ East ]");
    // The session keeps the normalised dates for its next form.
    EXPECT_EQ(s->str_Web_Last_Date1, "01/02/2024") << f.family;
    EXPECT_EQ(s->str_Web_Last_Time1, "08:05:0") << f.family;
    EXPECT_EQ(s->str_Web_Last_Choice, "[ Sales ]\\[ East ]") << f.family;
  }
}

}  // namespace
}  // namespace ovira
