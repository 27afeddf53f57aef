// All calls, one answer. A month written through the call store, half of it
// while the interface was Thai and half while it was English, holds calls of
// an extension without a department and of a department whose name holds
// "<", ">", "&" and a quote. The all-departments Summary on every route and
// in every output, the web Summary, Billing and Analysis of that
// department's extension, and the mailed Dep and Detail schedules give the
// calls and totals that SQL finds in the stored rows.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "main/email/detail_report.h"
#include "main/email/summary_schedule_build.h"
#include "main/report_windows/billing_item_walk.h"
#include "main/reports/engine/billing_report.h"
#include "main/reports/chart/summary_chart.h"
#include "main/reports/engine/summary_data_build.h"
#include "main/reports/engine/summary_list.h"
#include "main/reports/engine/summary_source_plan.h"
#include "main/reports/engine/traffic_build.h"
#include "main/reports/export/report_export.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "reports/directory_file.h"
#include "reports/summary_directory_fixture.h"
#include "shared/list_column_layout.h"
#include "shared/text.h"
#include "reports/summary_store_fixture.h"
#include "support/report_month.h"
#include "webserver/reports/web_analysis_report.h"
#include "webserver/reports/web_billing_report.h"
#include "webserver/reports/web_summary_report.h"

namespace ovira {
namespace {

using Texts = std::vector<std::string>;

using test::fDepThai;

// Sales and Lab each have a Thai path that differs from the English one, so a report that matched
// the stored department text in one language would find only half of their calls.
const std::string kSalesThai = "[ PABX ]\\[ ฝ่ายขาย ]";
const std::string kSalesEnglish = "[ PABX ]\\[ Sales ]";
// The special characters sit inside the name: the "<" here must not be taken for the start of the
// extension's own node, "\< 5 >".
const std::string kLabThai = "[ PABX ]\\[ <แล็บ> & \"ทดลอง\" ]";
const std::string kLabEnglish = "[ PABX ]\\[ <R&D> \"Lab\" ]";

struct Extension {
  std::string number, thai, english;  // department paths; empty: no department
  // Joins the department and the extension's own node. Path(true) of 101 is the Sales path
  // followed by "\< 101 >"; 2141 has no department, so its path is just "< 2141 >", and
  // No_Department relies on that leading "<".
  std::string Path(bool thai_path) const {
    const std::string& d = thai_path ? thai : english;
    return d.empty() ? "< " + number + " >" : d + "\\< " + number + " >";
  }
};
// The positions matter: kExtensions[1] is Lab's extension in the web test, and Store_Month picks
// an entry by i % 3, so a new entry needs that divisor and the expected rows changed too.
const std::vector<Extension> kExtensions = {
    {"101", kSalesThai, kSalesEnglish}, {"5", kLabThai, kLabEnglish}, {"2141", "", ""}};

// What SQL finds in the stored rows for one condition on DepThai.
struct Expected {
  // Index c holds class c + 1, so class 1 is at 0 and class 8 at 7. satang sums connected calls
  // only; a missed call adds to missed and to nothing else.
  std::array<std::int64_t, 9> satang{}, connected{}, missed{};
  std::set<std::string> dialled;  // of the connected calls
  std::int64_t Calls() const {
    std::int64_t n = 0;
    for (std::size_t c = 0; c < 8; ++c) n += connected[c] + missed[c];
    return n;
  }
  std::int64_t Satang() const {
    std::int64_t n = 0;
    for (std::size_t c = 0; c < 8; ++c) n += satang[c];
    return n;
  }
};

// Pads to four digits, so 7 gives "08700007" and every stored call has its own eight-digit number,
// which the tests can search for in a page. From 10000 on, 4 - n.size() would wrap and the string
// constructor would throw.
std::string Dialled(int i) {
  std::string n = std::to_string(i);
  return "0870" + std::string(4 - n.size(), '0') + n;
}

class EveryCallCountedTest : public test::SummaryStoreTest {
 protected:
  DirectoryTables directory;
  // Fixed in February 2024, so the stored January is a past month whatever day the tests run.
  FixedClock clock{LocalDateTime{2024, 2, 10, 9, 0, 0}};

  void SetUp() override {
    test::SummaryStoreTest::SetUp();
    app.Make_Folder("Setting");
    app.Make_Folder("Temp");
    for (const Extension& e : kExtensions)
      directory.extensions.rows.push_back(
          test::Directory_Row("Ext", "< " + e.number + " >", "", e.Path(false), "", e.Path(true)));
    inputs.directory = &directory;
    // Directory_Row takes the English path before the Thai one, the reverse of DirectoryFileRow in
    // Write_Directory_File. Swapping them would still compile, as both are strings, and leave the
    // tests with a directory that contradicts the stored calls.
    inputs.department_rows = {test::Directory_Row("HOT", "", "", "[ PABX ]", "", "[ PABX ]"),
                              test::Directory_Row("Dep", "", "", kSalesEnglish, "", kSalesThai),
                              test::Directory_Row("Dep", "", "", kLabEnglish, "", kLabThai)};
    inputs.clock = &clock;
    inputs.administrator = true;
    Write_Directory_File();
    Store_Month();
  }

  // January 2024: every extension's calls, stored alternately while the
  // interface was Thai (the department text is the Thai path) and English.
  void Store_Month() {
    std::vector<std::string> entries;
    // With 96 calls, i % 3 and i % 8 meet in each of their 24 pairings four times, so every
    // extension has 32 calls, four in each class. Since i % 5 marks the missed ones, 20 calls are
    // missed: seven of 101, six of 5 and seven of 2141.
    for (int i = 0; i < 96; ++i) {
      const Extension& e = kExtensions[static_cast<std::size_t>(i % 3)];
      // The interface changes after each round of three extensions, so each has 16 calls per
      // language. For i = 28: extension 5, English, day 1, 14:15, class 5, total 1.38, connected.
      const bool thai_interface = (i / 3) % 2 == 0;
      const int day = 1 + i % 28;
      const std::string dd = (day < 10 ? "0" : "") + std::to_string(day);
      const std::string hh = std::to_string(10 + i % 12);
      // Only fDepartment follows the interface; the Thai and English paths are both stored with
      // each call, which is why Sql can match on DepThai alone.
      entries.push_back(test::Entry_Of({{test::fUser, e.number},
                                        {test::fExtension, e.number},
                                        {test::fDialNumber, Dialled(i)},
                                        {test::fDepartment, e.Path(thai_interface)},
                                        {fDepThai, e.Path(true)},
                                        {test::fDepEnglish, e.Path(false)},
                                        {test::fDate, dd + "/01/2024"},
                                        {test::fLongTime, hh + ":15:00"},
                                        {test::fTime, hh + ":15"},
                                        {test::fDestype, std::to_string(1 + i % 8)},
                                        {test::fTotal, std::to_string(1 + i % 7) + "." + std::to_string(10 + i % 90)},
                                        {test::fLongMin, std::to_string(1 + i % 4) + ":0" + std::to_string(i % 10)},
                                        {test::fShow, i % 5 == 0 ? "0" : "1"}}));
    }
    Store(entries);
  }

  // The directory file the web pages and the mail read.
  void Write_Directory_File() {
    std::vector<test::DirectoryFileRow> rows = {{"Dep", "", "", "", kSalesThai, kSalesEnglish},
                                                {"Dep", "", "", "", kLabThai, kLabEnglish}};
    for (const Extension& e : kExtensions)
      rows.push_back({"Ext", "< " + e.number + " >", "", "", e.Path(true), e.Path(false)});
    test::Write_Directory_File(app.Make_Folder("Data") / "DataPhone.db", rows);
  }

  // SQL over the stored rows of the range: the calls whose DepThai matches.
  Expected Sql(const std::string& dep_thai_condition, const std::string& value, const char* from = "01/01/2024",
               const char* from_time = "00:00:00", const char* to = "31/01/2024", const char* to_time = "23:59:59") {
    // Turns the range into the numbers the columns are compared with: 03/01/2024 becomes 20240103
    // and 12:00:00 becomes 120000, so number order is time order.
    const auto day = [](const std::string& d) { return std::stoll(d.substr(6, 4) + d.substr(3, 2) + d.substr(0, 2)); };
    const auto moment = [](const std::string& t) { return std::stoll(t.substr(0, 2) + t.substr(3, 2) + t.substr(6, 2)); };
    SQLite::Database db(Record_File("Report-012024.db").string(), SQLite::OPEN_READONLY);
    // The time limits apply only on the first and last day; days between count whole. Rounding
    // comes before the cast because the cast cuts off fractions: 4.35 times 100 lies just below
    // 435 in floating point and would become 434. The condition is appended as text, while the
    // compared value is bound to ?5, so the quotes in Lab's name need no escaping.
    SQLite::Statement q(db,
                        "SELECT CAST(Destype AS INTEGER), Show, "
                        "CAST(round(CAST(replace(Total, ',', '') AS REAL) * 100) AS INTEGER), DialNumber FROM Data "
                        "WHERE (Date > ?1 OR (Date = ?1 AND LongTime >= ?2)) AND (Date < ?3 OR (Date = ?3 AND "
                        "LongTime <= ?4)) AND " + dep_thai_condition);
    q.bind(1, static_cast<std::int64_t>(day(from)));
    q.bind(2, static_cast<std::int64_t>(moment(from_time)));
    q.bind(3, static_cast<std::int64_t>(day(to)));
    q.bind(4, static_cast<std::int64_t>(moment(to_time)));
    // Each condition has to mention ?5, since SQLite refuses to bind a parameter the statement
    // does not have.
    q.bind(5, value);
    Expected e;
    while (q.executeStep()) {
      const auto c = static_cast<std::size_t>(q.getColumn(0).getInt() - 1);
      if (q.getColumn(1).getString() == "0") {
        ++e.missed[c];
      } else {
        ++e.connected[c];
        e.satang[c] += q.getColumn(2).getInt64();
        e.dialled.insert(q.getColumn(3).getString());
      }
    }
    return e;
  }
  Expected Department(const std::string& thai_path, const char* from = "01/01/2024", const char* from_time = "00:00:00",
                      const char* to = "31/01/2024", const char* to_time = "23:59:59") {
    // The extra two characters take in the "\<" that opens an extension's node, so a deeper
    // department, which would go on with "\[", is left out. SQLite's length and substr both count
    // characters of a text, not bytes, so Thai names are measured rightly. Plain equality keeps
    // the name from acting as a pattern.
    return Sql("substr(DepThai, 1, length(?5) + 2) = ?5 || '\\<'", thai_path, from, from_time, to, to_time);
  }
  Expected No_Department(const char* from = "01/01/2024", const char* from_time = "00:00:00",
                         const char* to = "31/01/2024", const char* to_time = "23:59:59") {
    // A path with a department starts with "[", so a "<" in first place marks an extension without
    // one. Lab's "<" stands further in and does not count.
    return Sql("substr(DepThai, 1, 1) = ?5", "<", from, from_time, to, to_time);
  }
  Expected Every_Call(const char* from, const char* from_time, const char* to, const char* to_time) {
    // Compares the value with itself, which is true for every row, and so still uses ?5.
    return Sql("?5 = ?5", "", from, from_time, to, to_time);
  }

  // The all-departments Summary of a range as the criteria window asks for
  // it: the departments by their Thai paths.
  static void All_Departments(ReportCriteria& c, const char* from, const char* from_time, const char* to,
                              const char* to_time, const Texts& departments) {
    c.str_Report_Kind = "Summary";
    c.str_Report_Group = "DEP";
    // Title and first list entry carry the marker for all departments, and the departments are
    // appended after it. A test that wants another kind, title or sub-department setting must
    // change it after this call, which would overwrite it.
    c.str_Report_Title = "[ All Department ]";
    c.str_Report_All_Sub_Department = "0";
    c.str_Report_PABX = "0";
    c.str_Report_Start_Date = from;
    c.str_Report_Start_Time = from_time;
    c.str_Report_End_Date = to;
    c.str_Report_End_Time = to_time;
    c.str_Report_Select_List.Set(1, "[ All Department ]");
    for (const std::string& d : departments) c.str_Report_Select_List.Append(d);
  }

  // Checks all eight classes, so a call counted under the wrong class fails even when the totals
  // agree.
  static void Expect_Row(const SummaryGridRow& row, const Expected& e, const std::string& what) {
    for (int c = 1; c <= 8; ++c) {
      const auto k = static_cast<std::size_t>(c - 1);
      // Dividing Units by 10000 gives satang, the unit of Expected: 1.38 is 1380000 units and 138
      // satang.
      EXPECT_EQ(row.Class(c).cost.Units() / 10000, e.satang[k]) << what << ", class " << c;
      EXPECT_EQ(row.Class(c).connected, e.connected[k]) << what << ", class " << c;
      EXPECT_EQ(row.Class(c).missed, e.missed[k]) << what << ", class " << c;
    }
  }
};

// The store keeps a call's whole department before its extension's own
// node, names with "<" and ">" included, in the language of the moment.
TEST_F(EveryCallCountedTest, TheStoreKeepsTheWholeDepartmentOfEveryPath) {
  SQLite::Database db(Record_File("Report-012024.db").string(), SQLite::OPEN_READONLY);
  SQLite::Statement q(db, "SELECT User, IFNULL(Department, ''), DepThai FROM Data");
  std::map<std::string, std::set<std::string>> stored;
  while (q.executeStep()) stored[q.getColumn(0).getString()].insert(q.getColumn(1).getString());
  // The set folds the 32 calls of an extension into the distinct texts. Both must be there, each
  // without the final "\< 101 >" node that DepThai still has.
  EXPECT_EQ(stored["101"], (std::set<std::string>{kSalesThai, kSalesEnglish}));
  EXPECT_EQ(stored["5"], (std::set<std::string>{kLabThai, kLabEnglish}));
  EXPECT_EQ(stored["2141"], (std::set<std::string>{""}));
}

// The all-departments Summary as the criteria window asks for it (the
// departments by their Thai paths), in either window language, on each
// route its planner can take, and each output it has.
TEST_F(EveryCallCountedTest, TheAllDepartmentsSummaryCountsEveryCallOnEveryRouteAndInEveryOutput) {
  // must_read is the kind of read that has to turn up among those the planner makes; without it a
  // case could pass on right numbers got by another route.
  struct Route {
    const char* name;
    bool summary_files;
    const char *from, *from_time, *to, *to_time;
    SummaryReadKind must_read;
  };
  // The second and third case share a range that starts and ends within a day, and only bMaster
  // differs, so the same figures must come from the day files and from the calls.
  const Route routes[] = {
      {"the month's department file", true, "01/01/2024", "00:00:00", "31/01/2024", "23:59:59",
       SummaryReadKind::MonthDepartmentFile},
      {"the day-file plan", true, "03/01/2024", "12:00:00", "26/01/2024", "15:00:00",
       SummaryReadKind::DayDepartmentFile},
      {"the calls, one row at a time", false, "03/01/2024", "12:00:00", "26/01/2024", "15:00:00",
       SummaryReadKind::DepartmentRow},
  };
  struct Listing {
    const char* name;
    Texts departments;
  };
  // The eleven added departments have no calls. They bring the list to 13, and Sales and Lab stay
  // first, so rows 1 and 2 hold the same departments in both listings.
  Texts many = {kSalesThai, kLabThai};
  for (int n = 1; n <= 11; ++n) many.push_back("[ PABX ]\\[ Empty " + std::to_string(n) + " ]");
  const Listing listings[] = {{"two departments", {kSalesThai, kLabThai}}, {"thirteen departments", many}};

  for (const char* language : {"Thai", "English"}) {
    for (const Route& route : routes) {
      for (const Listing& listing : listings) {
        SCOPED_TRACE(std::string(language) + ", " + route.name + ", " + listing.name);
        inputs.str_Language = language;
        SummaryRun run;
        All_Departments(run.criteria, route.from, route.from_time, route.to, route.to_time, listing.departments);
        SummaryBuildSwitches sw = switches;
        sw.bMaster = route.summary_files;
        test::RecordingSummaryExecutor spy;
        SummaryFilePlanner planner(sw, &spy);
        const SummaryBuildResult result = Do_Build_Summary_Data(run, inputs, planner);
        EXPECT_FALSE(result.incomplete) << (result.incomplete ? run.table.notices.front() : "");
        // The route taken is the one the case names (many rows go through one pass).
        const SummaryReadKind wanted = route.must_read == SummaryReadKind::DepartmentRow && listing.departments.size() > 11
                                           ? SummaryReadKind::DepartmentTree
                                           : route.must_read;
        // One matching read is enough, so other kinds may appear beside it. On the calls route, 13
        // departments expect DepartmentTree and two expect DepartmentRow.
        EXPECT_TRUE(std::any_of(spy.reads.begin(), spy.reads.end(),
                                [&](const SummaryRead& r) { return r.kind == wanted; }));

        // The grid: each department row, then the row of the calls without a department.
        const std::string none_label = language == std::string("Thai") ? "( ไม่มีแผนก )" : "( No Department )";
        // One row per listed department, with or without calls, and one more for the calls without
        // a department: 3 or 14.
        const std::size_t rows = listing.departments.size() + 1;
        ASSERT_EQ(run.grid.Named_Rows(), rows);
        Expect_Row(run.grid.Row(1), Department(kSalesThai, route.from, route.from_time, route.to, route.to_time),
                   "Sales");
        Expect_Row(run.grid.Row(2), Department(kLabThai, route.from, route.from_time, route.to, route.to_time), "Lab");
        const Expected none = No_Department(route.from, route.from_time, route.to, route.to_time);
        ASSERT_GT(none.Calls(), 0);
        EXPECT_EQ(run.grid.Row(rows).label, none_label);
        Expect_Row(run.grid.Row(rows), none, "no department");

        // The list on screen: the row shown, and counted in Record Total.
        SummaryListOptions o;
        o.language = language;
        SummaryListState state;
        ReportTable table;
        Fill_Summary_List(run.grid, o, state, table);
        const Expected every = Every_Call(route.from, route.from_time, route.to, route.to_time);
        EXPECT_EQ(table.grand_total.cost.Units() / 10000, every.Satang());
        const auto shown = [&](const Texts& cells) {
          return std::find(cells.begin(), cells.end(), none_label) != cells.end();
        };
        // Gives the text of the first Total row as shown, or an empty text when the table has
        // none.
        const std::string total_cell = [&] {
          for (const ReportRow& r : table.rows)
            if (r.kind == RowKind::Total) return r.Cell(kSummaryTotalCell);
          return std::string();
        }();
        // Writes satang as a decimal text: 12305 gives 123 and 5, and the added zero makes it
        // 123.05 instead of 123.5.
        const Decimal every_cost = Decimal::From_Text(std::to_string(every.Satang() / 100) + "." +
                                                      (every.Satang() % 100 < 10 ? "0" : "") +
                                                      std::to_string(every.Satang() % 100));
        // The cell may carry commas between thousands, so they are removed before the text is
        // parsed.
        EXPECT_EQ(Decimal::From_Text(Remove_Every(total_cell, ",")), every_cost) << total_cell;

        // Every output of the list: text, CSV and sheet hold the row and the total.
        const ReportExportHeading heading{"Acme", "Summary", "Report", "Date"};
        struct Output {
          const char* name;
          ExportLines lines;
        };
        const Output outputs[] = {
            {"text", Report_Text_Lines(table, heading, ReportExportVariant::Summary)},
            {"CSV", Report_Csv_Lines(table, heading, ReportExportVariant::Summary)},
            {"sheet", Report_File_Sheet(table, heading, ReportExportVariant::Summary)},
        };
        for (const Output& out : outputs) {
          EXPECT_TRUE(std::any_of(out.lines.begin(), out.lines.end(), shown)) << out.name;
          EXPECT_TRUE(std::any_of(out.lines.begin(), out.lines.end(), [&](const Texts& cells) {
            return std::find(cells.begin(), cells.end(), total_cell) != cells.end();
          })) << out.name;
        }
        // The graph draws a bar for it.
        const std::vector<ChartRowText> graph = Summary_Graph_Rows(table, false);
        const int last = Summary_Graph_Last_Position(graph.size());
        const SummaryGraphScale scale = Scale_Summary_Graph(graph, last, 5400, false);
        const std::vector<ChartLine> lines = Summary_Graph_Page(graph, scale, last, 0, last);
        // The label alone is not enough: the same chart line must also have its bar.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const ChartLine& l) { return l.text.item == none_label && l.bar; }));
      }
    }
  }
}

// The sub-department display of every department: the extensions without
// a department make the last group, and "All Item Total" is every call.
TEST_F(EveryCallCountedTest, TheSubDepartmentDisplayOfEveryDepartmentCountsEveryCall) {
  const Expected every = Every_Call("01/01/2024", "00:00:00", "31/01/2024", "23:59:59");
  for (const char* language : {"Thai", "English"}) {
    for (bool summary_files : {true, false}) {
      SCOPED_TRACE(std::string(language) + (summary_files ? ", summary files" : ", calls"));
      const bool thai = language == std::string("Thai");
      inputs.str_Language = language;
      SummaryRun run;
      // Unlike the other tests, this one names the departments in the window's language, so the
      // English run chooses them by English paths.
      All_Departments(run.criteria, "01/01/2024", "00:00:00", "31/01/2024", "23:59:59",
                      {thai ? kSalesThai : kSalesEnglish, thai ? kLabThai : kLabEnglish});
      // Has to follow All_Departments, which sets it to "0".
      run.criteria.str_Report_All_Sub_Department = "1";
      SummaryBuildSwitches sw = switches;
      sw.bMaster = summary_files;
      SummaryFilePlanner planner(sw);
      EXPECT_FALSE(Do_Build_Summary_Data(run, inputs, planner).incomplete);
      const std::string none_label = thai ? "( ไม่มีแผนก )" : "( No Department )";
      // Three groups of two rows: Sales with 101, Lab with 5, and the calls without a department
      // with 2141. The order of the first two groups is not checked, only that the third comes
      // last.
      ASSERT_EQ(run.grid.Named_Rows(), 6u);
      EXPECT_EQ(run.grid.Row(5).label, none_label);
      EXPECT_EQ(run.grid.Row(6).label, "< 2141 >");
      Expect_Row(run.grid.Row(6), No_Department(), "2141");
      SummaryListOptions o;
      o.language = language;
      o.by_department = true;
      SummaryListState state;
      ReportTable table;
      Fill_Summary_List(run.grid, o, state, table);
      EXPECT_EQ(table.grand_total.cost.Units() / 10000, every.Satang());
      EXPECT_EQ(state.int_Multi_Dep_Sub_Count, 3u);
    }
  }
}

// A range without calls of extensions without a department shows no such row.
TEST_F(EveryCallCountedTest, TheRowOfCallsWithoutADepartmentIsShownOnlyWhenThereAreSome) {
  inputs.str_Language = "English";
  SummaryRun run;
  // The morning of 1 January holds calls of Sales (10:15) and Lab (14:15)
  // only; 2141's is at 18:15.
  All_Departments(run.criteria, "01/01/2024", "00:00:00", "01/01/2024", "15:00:00", {kSalesThai, kLabThai});
  SummaryFilePlanner planner(switches);
  Do_Build_Summary_Data(run, inputs, planner);
  // Of the stored calls of 1 January, i = 0 and 84 belong to Sales and i = 28 to Lab; i = 56, of
  // 2141, falls after 15:00.
  EXPECT_EQ(run.grid.Named_Rows(), 2u);
  EXPECT_EQ(run.grid.Row(3).label, "");
}

// The Billing "All Report" over every department, as print and export walk
// it, in either window language: each department's item, then the item of
// the calls without a department when the range holds any, with the calls
// and the cost SQL finds in the stored rows.
TEST_F(EveryCallCountedTest, TheBillingAllReportOfEveryDepartmentEndsWithTheCallsWithoutADepartment) {
  struct Range {
    const char *from, *from_time, *to, *to_time;
    bool any_without;
  };
  // The short range has three calls: Sales with a missed one and one of 1.94, Lab with one of
  // 1.38, so its items must add up to 332 satang.
  const Range ranges[] = {{"01/01/2024", "00:00:00", "31/01/2024", "23:59:59", true},
                          {"01/01/2024", "00:00:00", "01/01/2024", "15:00:00", false}};
  for (const char* language : {"Thai", "English"}) {
    for (const Range& range : ranges) {
      SCOPED_TRACE(std::string(language) + ", " + range.from + " " + range.from_time + " to " + range.to + " " +
                   range.to_time);
      inputs.str_Language = language;
      ReportCriteria c;
      All_Departments(c, range.from, range.from_time, range.to, range.to_time, {kSalesThai, kLabThai});
      c.str_Report_Kind = "Billing";
      // The title becomes the first department, while the first list entry still says all
      // departments; the walk gets both.
      c.str_Report_Title = kSalesThai;
      BillingOptions options;
      options.classes.fill(true);  // the connected calls are listed and costed
      BillingDisplay display;
      ASSERT_TRUE(Read_Form_Layout_Text(Default_Form_Ini(), display.layout));
      struct Taken {
        std::string title;
        std::int64_t calls = 0;
        ReportFigures total;
      };
      std::vector<Taken> taken;
      BillingItemWalk::Services services;
      // The lambdas hold references to options, display and taken, so these have to outlive the
      // walk.
      services.build = [&](ReportRun& r) { return Do_Build_Billing_Report(r, inputs, options, display).job_caption; };
      services.take = [&](const ReportRun& r, const std::string&) {
        // r.calls has the missed calls too, while the figures of the Total row count connected
        // ones: Sales in the short range has 2 calls and a total of 1.
        Taken t{r.criteria.str_Report_Title, static_cast<std::int64_t>(r.calls.size()), {}};
        for (const ReportRow& row : r.table.rows)
          if (row.kind == RowKind::Total) t.total = row.figures;
        taken.push_back(t);
      };
      BillingItemWalk walk(c, language, "ALL", services);
      // At most three items are expected, so ten steps mean the walk does not end, and the test
      // stops instead of hanging.
      for (int steps = 0; walk.Step(); ++steps) ASSERT_LT(steps, 10);
      EXPECT_TRUE(walk.Left_Out().empty()) << Joined_Texts(walk.Left_Out());

      const std::string none_label = language == std::string("Thai") ? "( ไม่มีแผนก )" : "( No Department )";
      std::vector<std::pair<std::string, Expected>> wanted = {
          {kSalesThai, Department(kSalesThai, range.from, range.from_time, range.to, range.to_time)},
          {kLabThai, Department(kLabThai, range.from, range.from_time, range.to, range.to_time)}};
      const Expected none = No_Department(range.from, range.from_time, range.to, range.to_time);
      ASSERT_EQ(none.Calls() > 0, range.any_without);
      if (range.any_without) wanted.emplace_back(none_label, none);
      ASSERT_EQ(taken.size(), wanted.size());
      std::int64_t satang = 0;
      for (std::size_t i = 0; i < wanted.size(); ++i) {
        const auto& [title, e] = wanted[i];
        EXPECT_EQ(taken[i].title, title);
        EXPECT_EQ(taken[i].calls, e.Calls()) << title;
        std::int64_t connected = 0;
        for (std::int64_t n : e.connected) connected += n;
        EXPECT_EQ(taken[i].total.calls, connected) << title;
        EXPECT_EQ(taken[i].total.cost.Units() / 10000, e.Satang()) << title;
        satang += taken[i].total.cost.Units() / 10000;
      }
      // Together the items are every call of the range.
      EXPECT_EQ(satang, Every_Call(range.from, range.from_time, range.to, range.to_time).Satang());
    }
  }
}

// The Traffic of one department, chosen by its Thai path, over calls stored
// under the Thai and the English interface, in either window language and
// from the summary files, the calls, or both in one range.
TEST_F(EveryCallCountedTest, TheTrafficOfADepartmentCountsItsCallsStoredUnderEitherLanguage) {
  struct Route {
    const char* name;
    bool summary_files;
    const char *from, *from_time, *to, *to_time;
  };
  // The third range starts at noon and ends at 15:00, so its first and last day are only partly
  // covered, and whole-day figures for them would count too much.
  const Route routes[] = {
      {"summary files", true, "01/01/2024", "00:00:00", "31/01/2024", "23:59:59"},
      {"calls", false, "01/01/2024", "00:00:00", "31/01/2024", "23:59:59"},
      {"summary files and calls of the first and last day", true, "03/01/2024", "12:00:00", "26/01/2024",
       "15:00:00"},
  };
  for (const char* language : {"Thai", "English"}) {
    for (const Route& route : routes) {
      for (const std::string& department : {kSalesThai, kLabThai}) {
        SCOPED_TRACE(std::string(language) + ", " + route.name + ", " + department);
        inputs.str_Language = language;
        TrafficRun traffic;
        ReportCriteria& c = traffic.criteria;
        c.str_Report_Kind = "Traffic";
        c.str_Report_Group = "DEP";
        c.str_Report_Title = department;
        c.str_Report_PABX = "0";
        c.str_Report_Select_List.Set(1, department);
        c.str_Report_Select_List.Set(2, department);
        c.str_Report_Start_Date = route.from;
        c.str_Report_Start_Time = route.from_time;
        c.str_Report_End_Date = route.to;
        c.str_Report_End_Time = route.to_time;
        Set_Report_Month_Flags(c, clock.Now());
        SummaryBuildSwitches sw = switches;
        sw.bMaster = route.summary_files;
        ASSERT_EQ(Do_Traffic_Build(traffic, inputs, sw, language == std::string("Thai")).step,
                  TrafficBuildStep::Read);
        EXPECT_TRUE(traffic.read.failed.empty());

        // DepThai is the same for a call stored under either interface, so this expects all of the
        // department's calls; over the whole month that is four in each class, connected and
        // missed together.
        const Expected e = Department(department, route.from, route.from_time, route.to, route.to_time);
        ASSERT_GT(e.Calls(), 0);
        // The hour grid splits each class by hour, so its rows are added up first; a call dropped
        // from one hour or repeated in another changes the sum.
        for (int k = 1; k <= 8; ++k) {
          TrafficCell sum;
          for (const TrafficRow& row : traffic.grids.str_Traffic_Hour_Grid) {
            sum.connected += row.Class(k).connected;
            sum.missed += row.Class(k).missed;
            sum.cost = sum.cost + row.Class(k).cost;
          }
          const auto n = static_cast<std::size_t>(k - 1);
          EXPECT_EQ(sum.connected, e.connected[n]) << "class " << k;
          EXPECT_EQ(sum.missed, e.missed[n]) << "class " << k;
          EXPECT_EQ(sum.cost.Units() / 10000, e.satang[n]) << "class " << k;
        }
      }
    }
  }
}

class EveryCallCountedWebTest : public EveryCallCountedTest {
 protected:
  // Builds a request for the whole of January with all eight classes. The caller's fields go in
  // before the fixed ones; the request points to the fixture's clock, so it must not outlive the
  // test.
  WebReportRequest Request(const Texts& fields, const Texts& list, const char* language) {
    WebReportRequest r;
    r.items = {"CMD_SUMMARY_SUB"};
    for (const std::string& f : fields) r.items.push_back(f);
    for (const char* f : {"PABXCODE=ALL", "CODE=ALL", "DATE1=01/01/2024", "TIME1=00:00:00", "DATE2=31/01/2024",
                          "TIME2=23:59:59", "SUM1=OK", "SUM2=OK", "SUM3=OK", "SUM4=OK", "SUM5=OK", "SUM6=OK",
                          "SUM7=OK", "SUM8=OK"})
      r.items.push_back(f);
    r.language = language;
    r.own_scope = "[ PABX ]";
    r.List1 = list;
    r.clock = &clock;
    r.str_Web_Foot.Line("</BODY></HTML>");
    return r;
  }
};

// The "<" department's extension in the web Summary, Billing and Analysis,
// and the web's all-departments Summary with its row of calls without a
// department, in both page languages.
TEST_F(EveryCallCountedWebTest, WebReportsFindTheCallsOfEveryPath) {
  // Compares the whole path with its extension node, so this is extension 5 alone: 32 calls, of
  // which 26 are connected and give the dialled numbers looked for below.
  const Expected lab_extension = Sql("DepThai = ?5", kExtensions[1].Path(true));
  ASSERT_GT(lab_extension.dialled.size(), 0u);
  // The form-encoded "< 5 >": %3C and %3E stand for the brackets and each plus for a space.
  const std::string menu = "MENU=%3C+5+%3E";
  for (const char* language : {"Tha", "Eng"}) {
    SCOPED_TRACE(language);
    std::unique_ptr<SummaryGrid> grid;
    // The grid is handed over by reference, so a copy is kept for the checks made after the report
    // call has returned.
    const auto keep = [&](const SummaryGrid& g, const SummaryGrid&) { grid = std::make_unique<SummaryGrid>(g); };

    ASSERT_TRUE(Web_Summary_Report(Request({menu}, {"< 5 >"}, language), "7.00", keep));
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->Named_Rows(), 1u);
    Expect_Row(grid->Row(1), lab_extension, "the web Summary of extension 5");

    for (const auto& [family, page] :
         {std::pair{"Billing", Web_Billing_Report(Request({menu}, {"< 5 >"}, language), false)},
          std::pair{"Analysis", Web_Analysis_Report(Request({menu}, {"< 5 >"}, language))}}) {
      ASSERT_TRUE(page) << family;
      // The dialled numbers serve as marks of the calls: each has eight digits and belongs to one
      // stored call, so finding it in the page means its call is listed.
      for (const std::string& d : lab_extension.dialled) EXPECT_NE(page->find(d), std::string::npos) << family << " " << d;
      for (const std::string& d : Sql("DepThai <> ?5", kExtensions[1].Path(true)).dialled)
        EXPECT_EQ(page->find(d), std::string::npos) << family << " " << d;
      EXPECT_EQ(page->find("<R&D>"), std::string::npos) << family;  // the name is escaped where shown
    }

    // Empties the copy from the report above, so the check of grid proves that this second call
    // filled it.
    grid.reset();
    ASSERT_TRUE(Web_Summary_Report(Request({}, {kSalesThai, kLabThai}, language), "7.00", keep));
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->Named_Rows(), 3u);
    Expect_Row(grid->Row(1), Department(kSalesThai), "Sales");
    Expect_Row(grid->Row(2), Department(kLabThai), "Lab");
    EXPECT_EQ(grid->Row(3).label, std::string(language) == "Tha" ? "( ไม่มีแผนก )" : "( No Department )");
    Expect_Row(grid->Row(3), No_Department(), "no department");
  }
}

// The mailed Summary and Detail of several departments, in either language
// of the mail, over calls stored under either language.
TEST_F(EveryCallCountedTest, MailedDepartmentReportsMatchTheThaiPathsInEitherLanguage) {
  const Expected sales = Department(kSalesThai), lab = Department(kLabThai);
  for (const char* lang : {"THA", "ENG"}) {
    SCOPED_TRACE(lang);
    // The items stay Thai paths even when Lang is ENG; the second pass of the loop tests just
    // that.
    const std::string items = "Item-1=" + kSalesThai + "\r\nItem-2=" + kLabThai + "\r\n";
    app.Write("Setting/Schedule.ini", "[Schedule-4]\r\nType=Summary\r\nReport=Dep\r\nLang=" + std::string(lang) +
                                          "\r\nAFile=CSV\r\n" + items + "DateTime=Auto\r\n[Schedule-5]\r\n" +
                                          "Type=Detail\r\nReport=Dep\r\nLang=" + lang + "\r\nAFile=TXT\r\n" + items +
                                          "DateTime=Auto\r\nSendEmailTo=Auto\r\nCall-1=1\r\nCall-2=1\r\nCall-3=1\r\n"
                                          "Call-4=1\r\nCall-5=1\r\nCall-6=1\r\nCall-7=1\r\nCall-8=1\r\n");
    // Only the clock is set; the fixture's inputs, with the directory in memory, are not used
    // here.
    SummaryBuildInputs summary_inputs;
    summary_inputs.clock = &clock;
    const SummaryScheduleData d = Build_Summary_Schedule(4, app / "Setting/Schedule.ini", summary_inputs);
    ASSERT_TRUE(d.built) << d.failure;
    // Grid rows count from 1, so Item-1 is row 1; the detail items further down count from 0.
    for (const auto& [r, e] : {std::pair{std::size_t{1}, &sales}, std::pair{std::size_t{2}, &lab}})
      for (int c = 1; c <= 8; ++c)
        EXPECT_EQ(d.grid.Row(r).Class(c).cost.Units() / 10000, e->satang[static_cast<std::size_t>(c - 1)])
            << "row " << r << ", class " << c;

    ListColumnLayout layout;
    ASSERT_TRUE(Read_Form_Layout_Text(Default_Form_Ini(), layout));
    DetailReportInputs detail_inputs;
    detail_inputs.run.layout = &layout;
    detail_inputs.run.clock = &clock;
    detail_inputs.headings.company = [](bool) { return std::string("Acme"); };
    const DetailBuild b = Do_Email_Detail_Reports(5, "TXT", std::string(lang) == "THA", detail_inputs);
    ASSERT_TRUE(b.run.failure.empty()) << b.run.failure;
    ASSERT_EQ(b.run.items.size(), 2u);
    for (const auto& [r, e] : {std::pair{std::size_t{0}, &sales}, std::pair{std::size_t{1}, &lab}}) {
      // The prefix "0870" picked out below is the one Dialled writes, so a change there has to be
      // made here too.
      std::set<std::string> listed;
      for (const Texts& line : b.run.items[r].lines)
        for (const std::string& cell : line)
          if (cell.starts_with("0870")) listed.insert(cell);
      // Comparing sets catches a missing number and one too many alike; e->dialled has no missed
      // calls, so a missed call in the list fails as well.
      EXPECT_EQ(listed, e->dialled) << "item " << r + 1;
    }
  }
}

}  // namespace
}  // namespace ovira
