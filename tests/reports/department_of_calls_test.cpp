// A call belongs to the department it carries. A month written through the
// call store, half of it while the interface was Thai and half while it was
// English, holds the calls of a department whose Thai and English names
// differ, of a department whose name holds "<", ">", "&" and a quote, of a
// department deleted from the directory after its calls were stored, and of
// an extension without a department. Every all-departments and
// one-department Summary (window on each route, web), the Billing "All
// Report", the sub-department display and the Analysis window, in either
// language, give what SQL finds in the stored rows.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "main/report_windows/billing_item_walk.h"
#include "main/reports/engine/analysis_build.h"
#include "main/reports/engine/billing_report.h"
#include "main/reports/engine/summary_data_build.h"
#include "main/reports/engine/summary_list.h"
#include "main/reports/engine/summary_source_plan.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "reports/directory_file.h"
#include "reports/summary_directory_fixture.h"
#include "reports/summary_store_fixture.h"
#include "shared/list_column_layout.h"
#include "shared/sorted_list.h"
#include "shared/text.h"
#include "support/form_encoded.h"
#include "support/report_month.h"
#include "shared/web_server_settings.h"
#include "webserver/reports/web_billing_report.h"
#include "webserver/reports/web_summary_report.h"
#include "webserver/web_directory.h"
#include "webserver/web_pages.h"
#include "webserver/web_report_pages.h"

namespace ovira::department_of_calls_test {

using test::Form_Encoded;

using Texts = std::vector<std::string>;

const std::string kSalesThai = "[ PABX ]\\[ ฝ่ายขาย ]";
const std::string kSalesEnglish = "[ PABX ]\\[ Selling ]";
const std::string kLab = "[ PABX ]\\[ R&D <West> \"Q\" ]";
// Deleted from the directory, with its extension, after its calls were stored.
const std::string kGoneThai = "[ PABX ]\\[ คลังเก่า ]";
const std::string kGoneEnglish = "[ PABX ]\\[ Old Store ]";

struct Extension {
  std::string number, thai, english;  // department paths; empty: no department
  std::string name_thai, name_english;
  bool in_directory = true;
  std::string Path(bool thai_path) const {
    const std::string& d = thai_path ? thai : english;
    return d.empty() ? "< " + number + " >" : d + "\\< " + number + " >";
  }
  std::string Label(bool thai_window) const {
    const std::string& name = thai_window ? name_thai : name_english;
    return "< " + number + " >" + (name.empty() ? "" : " : " + name);
  }
};
const std::vector<Extension> kExtensions = {
    {"101", kSalesThai, kSalesEnglish, "โต๊ะ", "Desk"},
    {"2151", kLab, kLab, "N2151", "N2151"},
    {"301", kGoneThai, kGoneEnglish, "", "", false},
    {"2141", "", "", "", ""},
};

struct Expected {
  std::array<std::int64_t, 8> satang{}, connected{}, missed{};
  std::array<std::int64_t, 8> satang_with_missed{};  // as the Analysis sums its calls
  std::set<std::string> dialled;                     // of the connected calls
  std::int64_t Calls() const {
    std::int64_t n = 0;
    for (std::size_t c = 0; c < 8; ++c) n += connected[c] + missed[c];
    return n;
  }
  std::int64_t Connected() const {
    std::int64_t n = 0;
    for (std::int64_t c : connected) n += c;
    return n;
  }
  std::int64_t Satang() const {
    std::int64_t n = 0;
    for (std::int64_t s : satang) n += s;
    return n;
  }
};

std::string Dialled(int i) {
  std::string n = std::to_string(i);
  return "0890" + std::string(4 - n.size(), '0') + n;
}

// A report's range; the whole of January by default.
struct Span {
  const char *from = "01/01/2024", *from_time = "00:00:00", *to = "31/01/2024", *to_time = "23:59:59";
};

class DepartmentOfCallsTest : public test::SummaryStoreTest {
 protected:
  DirectoryTables directory;
  FixedClock clock{LocalDateTime{2024, 2, 10, 9, 0, 0}};

  void SetUp() override {
    test::SummaryStoreTest::SetUp();
    app.Make_Folder("Setting");
    app.Make_Folder("Temp");
    for (const Extension& e : kExtensions)
      if (e.in_directory)
        directory.extensions.rows.push_back(test::Directory_Row("Ext", "< " + e.number + " >", e.name_english,
                                                                e.Path(false), e.name_thai, e.Path(true)));
    inputs.directory = &directory;
    inputs.department_rows = {test::Directory_Row("HOT", "", "", "[ PABX ]", "", "[ PABX ]"),
                              test::Directory_Row("Dep", "", "", kSalesEnglish, "", kSalesThai),
                              test::Directory_Row("Dep", "", "", kLab, "", kLab)};
    inputs.clock = &clock;
    inputs.administrator = true;
    Write_Directory_File();
    Store_Month();
  }

  // January 2024: every extension's calls, stored alternately while the
  // interface was Thai (the department text is the Thai path) and English.
  void Store_Month() {
    std::vector<std::string> entries;
    for (int i = 0; i < 128; ++i) {
      const Extension& e = kExtensions[static_cast<std::size_t>(i % 4)];
      const bool thai_interface = (i / 4) % 2 == 0;
      const int day = 1 + i % 28;
      const std::string dd = (day < 10 ? "0" : "") + std::to_string(day);
      const std::string hh = std::to_string(10 + i % 12);
      entries.push_back(test::Entry_Of({{test::fUser, e.number},
                                        {test::fExtension, e.number},
                                        {test::fDialNumber, Dialled(i)},
                                        {test::fDepartment, e.Path(thai_interface)},
                                        {test::fDepThai, e.Path(true)},
                                        {test::fDepEnglish, e.Path(false)},
                                        {test::fDate, dd + "/01/2024"},
                                        {test::fLongTime, hh + ":15:00"},
                                        {test::fTime, hh + ":15"},
                                        {test::fDestype, std::to_string(1 + (i / 3) % 8)},
                                        {test::fTotal, std::to_string(1 + i % 7) + "." + std::to_string(10 + i % 90)},
                                        {test::fLongMin, std::to_string(1 + i % 4) + ":0" + std::to_string(i % 10)},
                                        {test::fShow, i % 5 == 0 ? "0" : "1"}}));
    }
    Store(entries);
  }

  // The directory file the web pages read: the deleted department is gone.
  void Write_Directory_File() {
    std::vector<test::DirectoryFileRow> rows = {{"HOT", "", "", "", "[ PABX ]", "[ PABX ]"},
                                                {"Dep", "", "", "", kSalesThai, kSalesEnglish},
                                                {"Dep", "", "", "", kLab, kLab}};
    for (const Extension& e : kExtensions)
      if (e.in_directory)
        rows.push_back({"Ext", "< " + e.number + " >", e.name_thai, e.name_english, e.Path(true), e.Path(false)});
    test::Write_Directory_File(app.Make_Folder("Data") / "DataPhone.db", rows);
  }

  // SQL over the stored rows of the range: the calls whose DepThai matches.
  Expected Sql(const std::string& dep_thai_condition, const std::string& value, const char* from = "01/01/2024",
               const char* from_time = "00:00:00", const char* to = "31/01/2024", const char* to_time = "23:59:59") {
    const auto day = [](const std::string& d) { return std::stoll(d.substr(6, 4) + d.substr(3, 2) + d.substr(0, 2)); };
    const auto moment = [](const std::string& t) { return std::stoll(t.substr(0, 2) + t.substr(3, 2) + t.substr(6, 2)); };
    SQLite::Database db(Record_File("Report-012024.db").string(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db,
                        "SELECT CAST(Destype AS INTEGER), Show, "
                        "CAST(round(CAST(replace(Total, ',', '') AS REAL) * 100) AS INTEGER), DialNumber FROM Data "
                        "WHERE (Date > ?1 OR (Date = ?1 AND LongTime >= ?2)) AND (Date < ?3 OR (Date = ?3 AND "
                        "LongTime <= ?4)) AND " + dep_thai_condition);
    q.bind(1, static_cast<std::int64_t>(day(from)));
    q.bind(2, static_cast<std::int64_t>(moment(from_time)));
    q.bind(3, static_cast<std::int64_t>(day(to)));
    q.bind(4, static_cast<std::int64_t>(moment(to_time)));
    q.bind(5, value);
    Expected e;
    while (q.executeStep()) {
      const auto c = static_cast<std::size_t>(q.getColumn(0).getInt() - 1);
      e.satang_with_missed[c] += q.getColumn(2).getInt64();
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
  Expected Department(const std::string& thai_path, const Span& r = {}) {
    return Sql("substr(DepThai, 1, length(?5) + 2) = ?5 || '\\<'", thai_path, r.from, r.from_time, r.to, r.to_time);
  }
  Expected No_Department(const Span& r = {}) {
    return Sql("substr(DepThai, 1, 1) = ?5", "<", r.from, r.from_time, r.to, r.to_time);
  }
  Expected Every_Call(const Span& r = {}) { return Sql("?5 = ?5", "", r.from, r.from_time, r.to, r.to_time); }

  // The selection of the criteria window: departments by their Thai paths.
  static void Choose(ReportCriteria& c, const char* kind, const std::string& first, const Texts& items,
                     const Span& r = {}) {
    c.str_Report_Kind = kind;
    c.str_Report_Group = "DEP";
    c.str_Report_Title = first;
    c.str_Report_All_Sub_Department = "0";
    c.str_Report_PABX = "0";
    c.str_Report_Start_Date = r.from;
    c.str_Report_Start_Time = r.from_time;
    c.str_Report_End_Date = r.to;
    c.str_Report_End_Time = r.to_time;
    c.str_Report_Select_List.Set(1, first);
    for (const std::string& d : items) c.str_Report_Select_List.Append(d);
  }

  static void Expect_Row(const SummaryGridRow& row, const Expected& e, const std::string& what) {
    for (int c = 1; c <= 8; ++c) {
      const auto k = static_cast<std::size_t>(c - 1);
      EXPECT_EQ(row.Class(c).cost.Units() / 10000, e.satang[k]) << what << ", class " << c;
      EXPECT_EQ(row.Class(c).connected, e.connected[k]) << what << ", class " << c;
      EXPECT_EQ(row.Class(c).missed, e.missed[k]) << what << ", class " << c;
    }
  }

  SummaryBuildResult Build(SummaryRun& r, bool summary_files, test::RecordingSummaryExecutor* spy = nullptr) {
    SummaryBuildSwitches sw = switches;
    sw.bMaster = summary_files;
    SummaryFilePlanner planner(sw, spy);
    return Do_Build_Summary_Data(r, inputs, planner);
  }

  static ReportTable List(const SummaryGrid& grid, const char* language, bool by_department = false) {
    SummaryListOptions o;
    o.language = language;
    o.by_department = by_department;
    SummaryListState state;
    ReportTable table;
    Fill_Summary_List(grid, o, state, table);
    return table;
  }
  // A web report request over January with every class, after `fields`.
  WebReportRequest Web_Request(const char* language, const Texts& fields = {}) const {
    WebReportRequest request;
    request.items = {"CMD_SUMMARY_SUB"};
    for (const std::string& f : fields) request.items.push_back(f);
    for (const char* f : {"PABXCODE=ALL", "CODE=ALL", "DATE1=01/01/2024", "TIME1=00:00:00", "DATE2=31/01/2024",
                          "TIME2=23:59:59", "SUM1=OK", "SUM2=OK", "SUM3=OK", "SUM4=OK", "SUM5=OK", "SUM6=OK",
                          "SUM7=OK", "SUM8=OK"})
      request.items.push_back(f);
    request.language = language;
    request.own_scope = "[ PABX ]";
    request.clock = &clock;
    return request;
  }
  static bool Shows(const ReportTable& table, const std::string& name) {
    return std::any_of(table.rows.begin(), table.rows.end(), [&](const ReportRow& r) {
      return r.Cell(kSummaryNameCell).find(name) != std::string::npos;
    });
  }
};

// The all-departments Summary in either language, on every route its
// planner takes: the directory's departments, then the deleted department
// under the name its calls carry, then the calls without a department; and
// "Record Total" is every call.
TEST_F(DepartmentOfCallsTest, TheAllDepartmentsSummaryHasARowForADepartmentOnlyItsCallsStillName) {
  struct Route {
    const char* name;
    bool summary_files;
    Span range;
    SummaryReadKind must_read;
    std::size_t empty_departments;  // listed besides Sales and Lab
  };
  const Route routes[] = {
      {"the month's department file", true, {}, SummaryReadKind::MonthDepartmentFile, 0},
      {"the day-file plan", true, {"03/01/2024", "12:00:00", "26/01/2024", "15:00:00"},
       SummaryReadKind::DayDepartmentFile, 0},
      {"the calls, a query per row", false, {"03/01/2024", "12:00:00", "26/01/2024", "15:00:00"},
       SummaryReadKind::DepartmentRow, 0},
      {"the calls, one pass for many rows", false, {}, SummaryReadKind::DepartmentTree, 11},
  };
  for (const char* language : {"Thai", "English"}) {
    for (const Route& route : routes) {
      SCOPED_TRACE(std::string(language) + ", " + route.name);
      const bool thai = language == std::string("Thai");
      inputs.str_Language = language;
      Texts listed = {kSalesThai, kLab};
      for (std::size_t n = 1; n <= route.empty_departments; ++n) {
        const std::string empty = "[ PABX ]\\[ Empty " + std::to_string(n) + " ]";
        listed.push_back(empty);
        inputs.department_rows.push_back(test::Directory_Row("Dep", "", "", empty, "", empty));
      }
      SummaryRun r;
      Choose(r.criteria, "Summary", "[ All Department ]", listed, route.range);
      test::RecordingSummaryExecutor spy;
      const SummaryBuildResult result = Build(r, route.summary_files, &spy);
      EXPECT_FALSE(result.incomplete) << (result.incomplete ? r.table.notices.front() : "");
      EXPECT_TRUE(std::any_of(spy.reads.begin(), spy.reads.end(),
                              [&](const SummaryRead& read) { return read.kind == route.must_read; }));

      const std::size_t gone = listed.size() + 1;
      ASSERT_EQ(r.grid.Named_Rows(), gone + 1);
      Expect_Row(r.grid.Row(1), Department(kSalesThai, route.range), "Sales");
      Expect_Row(r.grid.Row(2), Department(kLab, route.range), "Lab");
      EXPECT_EQ(r.grid.Row(gone).label, thai ? kGoneThai : kGoneEnglish);
      const Expected gone_calls = Department(kGoneThai, route.range);
      ASSERT_GT(gone_calls.Calls(), 0);
      Expect_Row(r.grid.Row(gone), gone_calls, "the deleted department");
      EXPECT_EQ(r.grid.Row(gone + 1).label, thai ? "( ไม่มีแผนก )" : "( No Department )");
      Expect_Row(r.grid.Row(gone + 1), No_Department(route.range), "no department");

      const ReportTable table = List(r.grid, language);
      EXPECT_TRUE(Shows(table, thai ? "[ คลังเก่า ]" : "[ Old Store ]"));
      EXPECT_EQ(table.grand_total.cost.Units() / 10000, Every_Call(route.range).Satang());
      inputs.department_rows.resize(3);
    }
  }
}

// The web's all-departments Summary, per-department queries and one pass,
// in both page languages: the deleted department is read from its calls
// and named in the page's language.
TEST_F(DepartmentOfCallsTest, TheWebAllDepartmentsSummaryHasARowForADepartmentOnlyItsCallsStillName) {
  for (const char* language : {"Tha", "Eng"}) {
    for (std::size_t empty_departments : {0, 11}) {
      SCOPED_TRACE(std::string(language) + ", " + std::to_string(empty_departments) + " more departments");
      WebReportRequest request = Web_Request(language);
      request.List1 = {kSalesThai, kLab};
      for (std::size_t n = 1; n <= empty_departments; ++n)
        request.List1.push_back("[ PABX ]\\[ Empty " + std::to_string(n) + " ]");
      std::unique_ptr<SummaryGrid> grid;
      const auto keep = [&](const SummaryGrid& g, const SummaryGrid&) { grid = std::make_unique<SummaryGrid>(g); };
      const std::optional<std::string> page = Web_Summary_Report(request, "7.00", keep);
      ASSERT_TRUE(page && grid);
      const std::size_t gone = request.List1.size() + 1;
      ASSERT_EQ(grid->Named_Rows(), gone + 1);
      Expect_Row(grid->Row(1), Department(kSalesThai), "Sales");
      Expect_Row(grid->Row(2), Department(kLab), "Lab");
      EXPECT_EQ(grid->Row(gone).label, kGoneThai);
      Expect_Row(grid->Row(gone), Department(kGoneThai), "the deleted department");
      Expect_Row(grid->Row(gone + 1), No_Department(), "no department");
      // Named in the page's language, by the path its calls carry.
      EXPECT_NE(page->find(language == std::string("Tha") ? "[ คลังเก่า ]" : "[ Old Store ]"), std::string::npos);
    }
  }
}

// The Summary of one department, chosen by its Thai path, in either window
// language and from the summary files or the calls: one row per extension,
// labelled by its own last node and its name, with the calls stored under
// either language.
TEST_F(DepartmentOfCallsTest, TheSummaryOfOneDepartmentCountsItsCallsStoredUnderEitherLanguage) {
  for (const char* language : {"Thai", "English"}) {
    for (bool summary_files : {true, false}) {
      for (const Extension* e : {&kExtensions[0], &kExtensions[1]}) {
        SCOPED_TRACE(std::string(language) + (summary_files ? ", summary files, " : ", calls, ") + e->thai);
        const bool thai = language == std::string("Thai");
        inputs.str_Language = language;
        SummaryRun r;
        Choose(r.criteria, "Summary", e->thai, {e->thai});
        EXPECT_FALSE(Build(r, summary_files).incomplete);
        ASSERT_EQ(r.grid.Named_Rows(), 1u);
        EXPECT_EQ(r.grid.Row(1).label, e->Label(thai));
        const Expected calls = Department(e->thai);
        ASSERT_GT(calls.Calls(), 0);
        Expect_Row(r.grid.Row(1), calls, e->number);
        EXPECT_EQ(List(r.grid, language).grand_total.cost.Units() / 10000, calls.Satang());
      }
    }
  }
}

// The web's Summary of each of those departments, in both page languages.
TEST_F(DepartmentOfCallsTest, TheWebSummaryOfOneDepartmentCountsItsCallsStoredUnderEitherLanguage) {
  for (const char* language : {"Tha", "Eng"}) {
    for (const Extension* e : {&kExtensions[0], &kExtensions[1]}) {
      SCOPED_TRACE(std::string(language) + ", " + e->thai);
      const WebReportRequest request =
          Web_Request(language, {"MENU=" + Form_Encoded(e->thai.substr(std::string("[ PABX ]\\").size()))});
      std::unique_ptr<SummaryGrid> grid;
      const auto keep = [&](const SummaryGrid& g, const SummaryGrid&) { grid = std::make_unique<SummaryGrid>(g); };
      ASSERT_TRUE(Web_Summary_Report(request, "7.00", keep));
      ASSERT_TRUE(grid);
      ASSERT_EQ(grid->Named_Rows(), 1u);
      Expect_Row(grid->Row(1), Department(e->thai), e->number);
    }
  }
}

// The sub-department display of every department, chosen by Thai paths, in
// either window language: each department once under the window's name,
// the deleted one with the extension its calls came from, then the
// extensions without a department; "All Item Total" is every call.
TEST_F(DepartmentOfCallsTest, TheSubDepartmentDisplayListsEveryDepartmentOnceAndTheOneOnlyItsCallsName) {
  const Expected every = Every_Call();
  for (const char* language : {"Thai", "English"}) {
    for (bool summary_files : {true, false}) {
      SCOPED_TRACE(std::string(language) + (summary_files ? ", summary files" : ", calls"));
      const bool thai = language == std::string("Thai");
      inputs.str_Language = language;
      SummaryRun r;
      Choose(r.criteria, "Summary", "[ All Department ]", {kSalesThai, kLab});
      r.criteria.str_Report_All_Sub_Department = "1";
      EXPECT_FALSE(Build(r, summary_files).incomplete);
      Texts labels;
      for (std::size_t i = 1; i <= r.grid.Named_Rows(); ++i) labels.push_back(r.grid.Row(i).label);
      // The directory's departments in the order of the window's sorted list.
      Texts sales = {thai ? kSalesThai : kSalesEnglish, kExtensions[0].Label(thai)};
      Texts lab = {kLab, kExtensions[1].Label(thai)};
      Texts wanted = Sorted_List_Less(sales.front(), lab.front()) ? sales : lab;
      for (const std::string& t : Sorted_List_Less(sales.front(), lab.front()) ? lab : sales) wanted.push_back(t);
      for (const std::string& t : {thai ? kGoneThai : kGoneEnglish, std::string("< 301 >"),
                                   std::string(thai ? "( ไม่มีแผนก )" : "( No Department )"), std::string("< 2141 >")})
        wanted.push_back(t);
      EXPECT_EQ(labels, wanted);
      for (const Extension& e : kExtensions) {
        const std::size_t row = r.grid.Find_Label(e.in_directory ? e.Label(thai) : "< " + e.number + " >");
        ASSERT_NE(row, 0u) << e.number;
        Expect_Row(r.grid.Row(row), e.thai.empty() ? No_Department() : Department(e.thai), e.number);
      }
      EXPECT_EQ(List(r.grid, language, true).grand_total.cost.Units() / 10000, every.Satang());
    }
  }
}

// The Billing "All Report" of every department, as print and export walk
// it, in either window language: the directory's departments, the deleted
// one by the name its calls carry, then the calls without a department.
TEST_F(DepartmentOfCallsTest, TheBillingAllReportHasAnItemForADepartmentOnlyItsCallsStillName) {
  for (const char* language : {"Thai", "English"}) {
    SCOPED_TRACE(language);
    const bool thai = language == std::string("Thai");
    inputs.str_Language = language;
    ReportCriteria c;
    Choose(c, "Billing", "[ All Department ]", {kSalesThai, kLab});
    c.str_Report_Title = kSalesThai;
    BillingOptions options;
    options.classes.fill(true);
    BillingDisplay display;
    ASSERT_TRUE(Read_Form_Layout_Text(Default_Form_Ini(), display.layout));
    struct Taken {
      std::string title;
      std::int64_t calls = 0;
      ReportFigures total;
    };
    std::vector<Taken> taken;
    BillingItemWalk::Services services;
    services.stepping.read_extensions = [&](std::vector<ExtensionRow>& rows) {
      rows = directory.extensions.rows;
      rows.insert(rows.end(), inputs.department_rows.begin(), inputs.department_rows.end());
      return true;
    };
    services.build = [&](ReportRun& r) { return Do_Build_Billing_Report(r, inputs, options, display).job_caption; };
    services.take = [&](const ReportRun& r, const std::string&) {
      Taken t{r.criteria.str_Report_Title, static_cast<std::int64_t>(r.calls.size()), {}};
      for (const ReportRow& row : r.table.rows)
        if (row.kind == RowKind::Total) t.total = row.figures;
      taken.push_back(t);
    };
    BillingItemWalk walk(c, language, "ALL", services);
    for (int steps = 0; walk.Step(); ++steps) ASSERT_LT(steps, 10);
    EXPECT_TRUE(walk.Left_Out().empty()) << Joined_Texts(walk.Left_Out());

    const std::vector<std::pair<std::string, Expected>> wanted = {
        {kSalesThai, Department(kSalesThai)},
        {kLab, Department(kLab)},
        {thai ? kGoneThai : kGoneEnglish, Department(kGoneThai)},
        {thai ? "( ไม่มีแผนก )" : "( No Department )", No_Department()}};
    ASSERT_EQ(taken.size(), wanted.size());
    std::int64_t satang = 0;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      const auto& [title, e] = wanted[i];
      EXPECT_EQ(taken[i].title, title);
      EXPECT_EQ(taken[i].calls, e.Calls()) << title;
      EXPECT_EQ(taken[i].total.calls, e.Connected()) << title;
      EXPECT_EQ(taken[i].total.cost.Units() / 10000, e.Satang()) << title;
      satang += taken[i].total.cost.Units() / 10000;
    }
    EXPECT_EQ(satang, Every_Call().Satang());
  }
}

// The Analysis window of one department, chosen by its Thai path, in either
// language: every class holds the calls stored under either language.
TEST_F(DepartmentOfCallsTest, TheAnalysisOfOneDepartmentCountsItsCallsStoredUnderEitherLanguage) {
  for (const char* language : {"Thai", "English"}) {
    for (const Extension* e : {&kExtensions[0], &kExtensions[1]}) {
      SCOPED_TRACE(std::string(language) + ", " + e->thai);
      AnalysisInputs in;
      in.report = inputs;
      in.report.str_Language = language;
      in.ticked.fill(true);
      AnalysisRun r;
      Choose(r.criteria, "Anarize", e->thai, {e->thai});
      Load_Analysis_Calls(r, in);
      const Expected calls = Department(e->thai);
      ASSERT_GT(calls.Calls(), 0);
      for (int k = 1; k <= 8; ++k) {
        ReportFigures sum;
        for (const AnalyzeKeySums& row : Sum_Analysis_Class(r, k, AnalyzeSelection{"DEP", {}}, in).rows) {
          sum.calls += row.figures.calls;
          sum.connected += row.figures.connected;
          sum.cost = sum.cost + row.figures.cost;
        }
        const auto n = static_cast<std::size_t>(k - 1);
        EXPECT_EQ(sum.calls, calls.connected[n] + calls.missed[n]) << "class " << k;
        EXPECT_EQ(sum.connected, calls.connected[n]) << "class " << k;
        EXPECT_EQ(sum.cost.Units() / 10000, calls.satang_with_missed[n]) << "class " << k;
      }
    }
  }
}

// The web Billing's department page offers the calls without a department
// to a session of the whole exchange, as the window's Billing has their
// item, and the page of that item lists them, chosen on the page or named
// in the request, in both page languages.
TEST_F(DepartmentOfCallsTest, TheWebBillingListsAndReportsTheCallsWithoutADepartment) {
  FixedClock now{LocalDateTime{2024, 1, 31, 9, 0, 0}};
  Set_Program_Clock(&now);
  WebSessions sessions;
  const std::string whole = "0123456789ABCDEF0123456789ABCDEF", lab = "FEDCBA9876543210FEDCBA9876543210";
  ASSERT_TRUE(sessions.Register_Login(whole, "Eng", "Account1", "ID Account1", "", true));
  ASSERT_TRUE(sessions.Register_Login(lab, "Eng", "Level1/1", "ID Level1/1", kLab, false));
  WebServerSettings settings;
  WebPages pages{settings, sessions};
  const std::string vat = "7.00";
  WebReportPages report_pages{pages, sessions, vat};

  const Expected none = No_Department();
  ASSERT_FALSE(none.dialled.empty());
  std::set<std::string> others;
  for (const Extension& e : kExtensions)
    if (!e.thai.empty())
      for (const std::string& d : Department(e.thai).dialled) others.insert(d);
  for (const char* language : {"Tha", "Eng"}) {
    SCOPED_TRACE(language);
    const std::string label = language == std::string("Tha") ? "( ไม่มีแผนก )" : "( No Department )";
    for (const auto& [key, offered] : {std::pair{&whole, true}, std::pair{&lab, false}}) {
      WebSession& session = *sessions.Session(*key);
      session.language = language;
      session.family = "BIL";
      EXPECT_EQ(report_pages.Page_Department(*key).find("<OPTION> " + label + " <BR>") != std::string::npos, offered);
      std::vector<std::string> list;
      EXPECT_EQ(Get_Department_Tree(sessions, *key, label, list), offered);
    }
    // Chosen on the page: the session's report scope; or named in the request.
    for (const bool chosen : {true, false}) {
      WebReportRequest request = Web_Request(language, chosen ? Texts{} : Texts{"MENU=" + Form_Encoded(label)});
      if (chosen) request.report_scope = sessions.Session(whole)->report_scope;
      const std::optional<std::string> page = Web_Billing_Report(request, false);
      ASSERT_TRUE(page) << chosen;
      for (const std::string& d : none.dialled) EXPECT_NE(page->find(d), std::string::npos) << chosen << " " << d;
      for (const std::string& d : others) EXPECT_EQ(page->find(d), std::string::npos) << chosen << " " << d;
      // Not for an account limited to a department.
      request.own_scope = kLab;
      EXPECT_FALSE(Web_Billing_Report(request, false)) << chosen;
    }
  }
  Set_Program_Clock(nullptr);
}

}  // namespace ovira::department_of_calls_test
