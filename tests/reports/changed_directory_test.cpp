// A department's calls are the calls that carry it, whatever the directory
// holds now. January's calls are stored through the call store while the
// directory changes under them: extension 2001 moves from Front to Back on
// the 14th, Research is renamed on the 21st (its earlier calls carry the
// old name), Store is deleted with its extension after its calls were
// stored, and Sales, whose Thai and English names differ, is stored under
// each language in turn. Every one-department report (window Summary on
// each route and the sub-department display, web Summary, Traffic, Billing
// and Analysis, mailed Summary and Detail) gives what SQL over DepThai
// finds, the one-department reports add up to the all-departments report,
// and an account limited to a department sees that department's calls
// only.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "main/email/detail_headings.h"
#include "main/email/detail_report.h"
#include "main/email/summary_schedule_build.h"
#include "main/reports/engine/summary_data_build.h"
#include "main/reports/engine/summary_department_lists.h"
#include "main/reports/engine/summary_source_plan.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "reports/directory_file.h"
#include "reports/summary_directory_fixture.h"
#include "reports/summary_store_fixture.h"
#include "main/reports/engine/report_table.h"
#include "shared/department_path.h"
#include "shared/list_column_layout.h"
#include "shared/text.h"
#include "support/form_encoded.h"
#include "support/report_month.h"
#include "webserver/reports/web_analysis_report.h"
#include "webserver/reports/web_billing_report.h"
#include "webserver/reports/web_summary_report.h"
#include "webserver/reports/web_traffic_pages.h"

namespace ovira::changed_directory_test {

using test::Form_Encoded;

using Texts = std::vector<std::string>;

struct Department {
  std::string thai, english;
};
const Department kFront{"[ PABX ]\\[ Front ]", "[ PABX ]\\[ Front ]"};
const Department kBack{"[ PABX ]\\[ Back ]", "[ PABX ]\\[ Back ]"};
const Department kResearch{"[ PABX ]\\[ วิจัย ]", "[ PABX ]\\[ Research ]"};
const Department kOldResearch{"[ PABX ]\\[ วิจัยเก่า ]", "[ PABX ]\\[ Old Research ]"};
const Department kStore{"[ PABX ]\\[ คลัง ]", "[ PABX ]\\[ Store ]"};
const Department kSales{"[ PABX ]\\[ ฝ่ายขาย ]", "[ PABX ]\\[ Selling ]"};
const Department kNone{"", ""};
// The directory's departments now, in the order of the sorted lists.
const std::vector<const Department*> kListed = {&kBack, &kFront, &kResearch, &kSales};

struct Extension {
  std::string number, name_thai, name_english;
  const Department* now;     // in the directory now; null: deleted
  const Department* before;  // the department its calls carry before `moved_on`
  int moved_on = 99;
  const Department& On(int day) const { return day < moved_on ? *before : *now; }
};
const std::vector<Extension> kExtensions = {
    {"2001", "โต๊ะ", "Desk", &kBack, &kFront, 14},       {"2002", "", "", &kFront, &kFront},
    {"2003", "", "", &kBack, &kBack},                    {"2004", "", "", &kResearch, &kOldResearch, 21},
    {"2005", "", "", nullptr, &kStore},                  {"2006", "ขาย", "Sell", &kSales, &kSales},
    {"2007", "", "", &kNone, &kNone},
};

std::string Path(const Department& d, bool thai, const std::string& number) {
  const std::string& p = thai ? d.thai : d.english;
  return p.empty() ? "< " + number + " >" : p + "\\< " + number + " >";
}

std::string Dialled(int i) {
  const std::string n = std::to_string(i);
  return "0890" + std::string(4 - n.size(), '0') + n;
}

struct Expected {
  std::array<std::int64_t, 8> satang{}, connected{}, missed{};
  std::set<std::string> dialled;  // of every call
  std::int64_t Calls() const {
    std::int64_t n = 0;
    for (std::size_t c = 0; c < 8; ++c) n += connected[c] + missed[c];
    return n;
  }
  std::int64_t Satang() const {
    std::int64_t n = 0;
    for (std::int64_t s : satang) n += s;
    return n;
  }
};

class ChangedDirectoryTest : public test::SummaryStoreTest {
 protected:
  DirectoryTables directory;
  FixedClock clock{LocalDateTime{2024, 2, 10, 9, 0, 0}};

  void SetUp() override {
    test::SummaryStoreTest::SetUp();
    app.Make_Folder("Setting");
    app.Make_Folder("Temp");
    for (const Extension& e : kExtensions)
      if (e.now)
        directory.extensions.rows.push_back(test::Directory_Row("Ext", "< " + e.number + " >", e.name_english,
                                                                Path(*e.now, false, e.number), e.name_thai,
                                                                Path(*e.now, true, e.number)));
    inputs.directory = &directory;
    inputs.department_rows = {test::Directory_Row("HOT", "", "", "[ PABX ]", "", "[ PABX ]")};
    for (const Department* d : kListed)
      inputs.department_rows.push_back(test::Directory_Row("Dep", "", "", d->english, "", d->thai));
    inputs.clock = &clock;
    inputs.administrator = true;
    Write_Directory_File();
    Store_Month();
  }

  // One call a day of every extension, the department text in the language
  // of the moment (Thai on even days), DepThai and DepEnglish as the
  // directory held them that day.
  void Store_Month() {
    std::vector<std::string> entries;
    int i = 0;
    for (int day = 1; day <= 28; ++day) {
      for (const Extension& e : kExtensions) {
        const Department& d = e.On(day);
        const bool thai_interface = day % 2 == 0;
        const std::string dd = (day < 10 ? "0" : "") + std::to_string(day);
        const std::string hh = std::to_string(10 + i % 12);
        entries.push_back(test::Entry_Of({{test::fUser, e.number},
                                          {test::fExtension, e.number},
                                          {test::fDialNumber, Dialled(i)},
                                          {test::fDepartment, Path(d, thai_interface, e.number)},
                                          {test::fDepThai, Path(d, true, e.number)},
                                          {test::fDepEnglish, Path(d, false, e.number)},
                                          {test::fDate, dd + "/01/2024"},
                                          {test::fLongTime, hh + ":15:00"},
                                          {test::fTime, hh + ":15"},
                                          {test::fDestype, std::to_string(1 + (i / 3) % 8)},
                                          {test::fTotal, std::to_string(1 + i % 7) + "." + std::to_string(10 + i % 90)},
                                          {test::fLongMin, std::to_string(1 + i % 4) + ":0" + std::to_string(i % 10)},
                                          {test::fShow, i % 5 == 0 ? "0" : "1"}}));
        ++i;
      }
    }
    Store(entries);
  }

  void Write_Directory_File() {
    std::vector<test::DirectoryFileRow> rows = {{"HOT", "", "", "", "[ PABX ]", "[ PABX ]"}};
    for (const Department* d : kListed) rows.push_back({"Dep", "", "", "", d->thai, d->english});
    for (const Extension& e : kExtensions)
      if (e.now)
        rows.push_back({"Ext", "< " + e.number + " >", e.name_thai, e.name_english, Path(*e.now, true, e.number),
                        Path(*e.now, false, e.number)});
    test::Write_Directory_File(app.Make_Folder("Data") / "DataPhone.db", rows);
  }

  // SQL over the stored calls of January whose DepThai meets `condition`
  // (?1 bound to `value`).
  static Expected Sql(const std::string& condition, const std::string& value) {
    SQLite::Database db(Record_File("Report-012024.db").string(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db,
                        "SELECT CAST(Destype AS INTEGER), Show, "
                        "CAST(round(CAST(replace(Total, ',', '') AS REAL) * 100) AS INTEGER), DialNumber FROM Data "
                        "WHERE " + condition);
    q.bind(1, value);
    Expected e;
    while (q.executeStep()) {
      const auto c = static_cast<std::size_t>(q.getColumn(0).getInt() - 1);
      e.dialled.insert(q.getColumn(3).getString());
      if (q.getColumn(1).getString() == "0") {
        ++e.missed[c];
      } else {
        ++e.connected[c];
        e.satang[c] += q.getColumn(2).getInt64();
      }
    }
    return e;
  }
  static Expected Of_Department(const std::string& thai) {
    return Sql("substr(DepThai, 1, length(?1) + 2) = ?1 || '\\<'", thai);
  }
  static Expected Of_Path(const std::string& dep_thai) { return Sql("DepThai = ?1", dep_thai); }
  static Expected Every_Call() { return Sql("?1 = ?1", ""); }
  // The connected calls of a department: what Billing and Analysis list.
  static Expected Connected_Of(const std::string& thai) {
    return Sql("Show <> '0' AND substr(DepThai, 1, length(?1) + 2) = ?1 || '\\<'", thai);
  }
  static Expected Outside(const std::string& thai) {
    return Sql("substr(DepThai, 1, length(?1) + 2) <> ?1 || '\\<'", thai);
  }
  // The extensions whose calls carry `d`, by number.
  static std::set<std::string> Carried_By(const Department& d) {
    std::set<std::string> out;
    for (const Extension& e : kExtensions)
      for (int day : {1, 28})
        if (&e.On(day) == &d) out.insert(e.number);
    return out;
  }

  static void Expect_Row(const SummaryGridRow& row, const Expected& e, const std::string& what) {
    for (int c = 1; c <= 8; ++c) {
      const auto k = static_cast<std::size_t>(c - 1);
      EXPECT_EQ(row.Class(c).cost.Units() / 10000, e.satang[k]) << what << ", class " << c;
      EXPECT_EQ(row.Class(c).connected, e.connected[k]) << what << ", class " << c;
      EXPECT_EQ(row.Class(c).missed, e.missed[k]) << what << ", class " << c;
    }
  }
  static std::int64_t Grid_Satang(const SummaryGrid& g, std::size_t from = 1, std::size_t to = kSummaryGridRows) {
    std::int64_t n = 0;
    for (std::size_t r = from; r <= std::min(to, g.Named_Rows()); ++r)
      for (int c = 1; c <= 8; ++c) n += g.Row(r).Class(c).cost.Units() / 10000;
    return n;
  }

  static void Choose(ReportCriteria& c, const std::string& first, const Texts& items) {
    c.str_Report_Kind = "Summary";
    c.str_Report_Group = "DEP";
    c.str_Report_Title = first;
    c.str_Report_All_Sub_Department = "0";
    c.str_Report_PABX = "0";
    c.str_Report_Start_Date = "01/01/2024";
    c.str_Report_Start_Time = "00:00:00";
    c.str_Report_End_Date = "31/01/2024";
    c.str_Report_End_Time = "23:59:59";
    c.str_Report_Select_List.Set(1, first);
    for (const std::string& d : items) c.str_Report_Select_List.Append(d);
  }
  SummaryBuildResult Build(SummaryRun& r, bool summary_files, test::RecordingSummaryExecutor* spy = nullptr) {
    SummaryBuildSwitches sw = switches;
    sw.bMaster = summary_files;
    SummaryFilePlanner planner(sw, spy);
    return Do_Build_Summary_Data(r, inputs, planner);
  }

  WebReportRequest Web_Request(const char* language, const Texts& fields, const std::string& scope = "[ PABX ]") {
    WebReportRequest request;
    request.items = {"CMD_SUMMARY_SUB"};
    for (const std::string& f : fields) request.items.push_back(f);
    for (const char* f : {"PABXCODE=ALL", "CODE=ALL", "DATE1=01/01/2024", "TIME1=00:00:00", "DATE2=31/01/2024",
                          "TIME2=23:59:59", "SUM1=OK", "SUM2=OK", "SUM3=OK", "SUM4=OK", "SUM5=OK", "SUM6=OK",
                          "SUM7=OK", "SUM8=OK", "SHOW=HOUR", "REPORT=COST"})
      request.items.push_back(f);
    request.language = language;
    request.own_scope = scope;
    request.clock = &clock;
    request.str_Web_Foot.Line("</BODY></HTML>");
    return request;
  }
  static std::string Menu_Of(const Department& d) {
    return "MENU=" + Form_Encoded(d.thai.substr(std::string("[ PABX ]\\").size()));
  }
  static void Expect_Numbers(const std::string& page, const Expected& in, const Expected& out,
                             const std::string& what) {
    for (const std::string& n : in.dialled) EXPECT_NE(page.find(n), std::string::npos) << what << " misses " << n;
    for (const std::string& n : out.dialled) EXPECT_EQ(page.find(n), std::string::npos) << what << " shows " << n;
  }
};

// The window Summary of one department, in either language, from the
// summary files and from the calls: a row per extension its calls carry,
// each that extension's calls of the department, adding up to the
// department's row of the all-departments Summary; the departments only
// calls hold and the calls without a department make up the rest.
TEST_F(ChangedDirectoryTest, TheWindowSummaryOfOneDepartmentIsTheCallsThatCarryIt) {
  for (const char* language : {"Thai", "English"}) {
    for (bool summary_files : {true, false}) {
      SCOPED_TRACE(std::string(language) + (summary_files ? ", summary files" : ", calls"));
      inputs.str_Language = language;
      Texts all;
      for (const Department* d : kListed) all.push_back(d->thai);
      SummaryRun every;
      Choose(every.criteria, "[ All Department ]", all);
      ASSERT_FALSE(Build(every, summary_files).incomplete);
      std::int64_t one_department_sum = 0;
      for (std::size_t k = 0; k < kListed.size(); ++k) {
        const Department& d = *kListed[k];
        SCOPED_TRACE(d.thai);
        SummaryRun r;
        Choose(r.criteria, d.thai, {d.thai});
        ASSERT_FALSE(Build(r, summary_files).incomplete);
        const Expected calls = Of_Department(d.thai);
        std::set<std::string> numbers;
        for (std::size_t row = 1; row <= r.grid.Named_Rows(); ++row) {
          const std::string number = Extension_Of_Label(r.grid.Row(row).label);
          numbers.insert(number);
          Expect_Row(r.grid.Row(row), Of_Path(Path(d, true, number)), r.grid.Row(row).label);
        }
        EXPECT_EQ(numbers, Carried_By(d));
        EXPECT_EQ(Grid_Satang(r.grid), calls.Satang());
        Expect_Row(every.grid.Row(k + 1), calls, "the all-departments row");
        one_department_sum += Grid_Satang(r.grid);
      }
      // The rest: the old name of Research and Store (from their calls),
      // named in the window's language, then the calls without a department.
      ASSERT_EQ(every.grid.Named_Rows(), kListed.size() + 3);
      const bool thai = language == std::string("Thai");
      EXPECT_EQ((std::set<std::string>{every.grid.Row(kListed.size() + 1).label, every.grid.Row(kListed.size() + 2).label}),
                (std::set<std::string>{thai ? kOldResearch.thai : kOldResearch.english, thai ? kStore.thai : kStore.english}));
      EXPECT_EQ(one_department_sum + Grid_Satang(every.grid, kListed.size() + 1), Every_Call().Satang());
      EXPECT_EQ(Grid_Satang(every.grid), Every_Call().Satang());
    }
  }
}

// The sub-department display of every department: under each department
// the extensions its calls carry, each with those calls only.
TEST_F(ChangedDirectoryTest, TheSubDepartmentDisplayGroupsEachCallUnderTheDepartmentItCarries) {
  for (const char* language : {"Thai", "English"}) {
    for (bool summary_files : {true, false}) {
      SCOPED_TRACE(std::string(language) + (summary_files ? ", summary files" : ", calls"));
      const bool thai = language == std::string("Thai");
      inputs.str_Language = language;
      Texts all;
      for (const Department* d : kListed) all.push_back(d->thai);
      SummaryRun r;
      Choose(r.criteria, "[ All Department ]", all);
      r.criteria.str_Report_All_Sub_Department = "1";
      ASSERT_FALSE(Build(r, summary_files).incomplete);
      std::map<std::string, std::int64_t> by_department;
      const Department* under = nullptr;
      for (std::size_t row = 1; row <= r.grid.Named_Rows(); ++row) {
        const std::string label = Trim_Blanks(r.grid.Row(row).label);
        if (label == (thai ? "( ไม่มีแผนก )" : "( No Department )")) {
          under = &kNone;
          continue;
        }
        if (label.starts_with("[")) {
          under = nullptr;
          for (const Department* d : {&kFront, &kBack, &kResearch, &kSales, &kOldResearch, &kStore})
            if (label == (thai ? d->thai : d->english)) under = d;
          ASSERT_NE(under, nullptr) << label;
          continue;
        }
        ASSERT_NE(under, nullptr) << label;
        Expect_Row(r.grid.Row(row), Of_Path(Path(*under, true, Extension_Of_Label(label))), label);
        by_department[under->thai] += Grid_Satang(r.grid, row, row);
      }
      for (const Department* d : {&kFront, &kBack, &kResearch, &kSales, &kOldResearch, &kStore})
        EXPECT_EQ(by_department[d->thai], Of_Department(d->thai).Satang()) << d->thai;
      EXPECT_EQ(by_department[""], Sql("substr(DepThai, 1, 1) = ?1", "<").Satang());
      EXPECT_EQ(Grid_Satang(r.grid), Every_Call().Satang());
    }
  }
}

// The web reports of one department, in both page languages: the Summary's
// rows are the extensions the calls carry, and Traffic, Billing and
// Analysis hold the department's calls and no other.
TEST_F(ChangedDirectoryTest, TheWebReportsOfOneDepartmentAreTheCallsThatCarryIt) {
  for (const char* language : {"Tha", "Eng"}) {
    for (const Department* d : kListed) {
      SCOPED_TRACE(std::string(language) + ", " + d->thai);
      const Expected calls = Of_Department(d->thai);
      std::unique_ptr<SummaryGrid> grid;
      const auto keep = [&](const SummaryGrid& g, const SummaryGrid&) { grid = std::make_unique<SummaryGrid>(g); };
      ASSERT_TRUE(Web_Summary_Report(Web_Request(language, {Menu_Of(*d)}), "7.00", keep));
      ASSERT_TRUE(grid);
      std::set<std::string> numbers;
      for (std::size_t row = 1; row <= grid->Named_Rows(); ++row) {
        const std::string number = Extension_Of_Path(grid->Row(row).label);
        numbers.insert(number);
        Expect_Row(grid->Row(row), Of_Path(Path(*d, true, number)), grid->Row(row).label);
      }
      EXPECT_EQ(numbers, Carried_By(*d));
      EXPECT_EQ(Grid_Satang(*grid), calls.Satang());

      const std::optional<std::string> billing = Web_Billing_Report(Web_Request(language, {Menu_Of(*d)}), false);
      ASSERT_TRUE(billing);
      Expect_Numbers(*billing, Connected_Of(d->thai), Outside(d->thai), "Billing");
      const std::optional<std::string> analysis = Web_Analysis_Report(Web_Request(language, {Menu_Of(*d)}));
      ASSERT_TRUE(analysis);
      Expect_Numbers(*analysis, Connected_Of(d->thai), Outside(d->thai), "Analysis");
      const std::optional<std::string> traffic = Web_Traffic_Report(Web_Request(language, {Menu_Of(*d)}));
      ASSERT_TRUE(traffic);
      std::string total = Format_Money(Decimal::From_Int(calls.Satang()) / Decimal::From_Int(100), true);
      EXPECT_NE(traffic->find(total), std::string::npos) << "Traffic total " << total;
    }
  }
}

// The web's all-departments Summary from January's department file names
// every department in the page's language, those only calls hold too, and
// sums each as its one-department page does.
TEST_F(ChangedDirectoryTest, TheWebAllDepartmentsSummaryNamesEveryDepartmentInThePagesLanguage) {
  for (const char* language : {"Tha", "Eng"}) {
    SCOPED_TRACE(language);
    const bool thai = language == std::string("Tha");
    WebReportRequest request = Web_Request(language, {});
    for (const Department* d : kListed) request.List1.push_back(d->thai);
    std::unique_ptr<SummaryGrid> grid;
    const auto keep = [&](const SummaryGrid& g, const SummaryGrid&) { grid = std::make_unique<SummaryGrid>(g); };
    const std::optional<std::string> page = Web_Summary_Report(request, "7.00", keep);
    ASSERT_TRUE(page && grid);
    ASSERT_EQ(grid->Named_Rows(), kListed.size() + 3);
    for (std::size_t k = 0; k < kListed.size(); ++k) Expect_Row(grid->Row(k + 1), Of_Department(kListed[k]->thai), kListed[k]->thai);
    EXPECT_EQ(Grid_Satang(*grid), Every_Call().Satang());
    for (const Department* d : {&kResearch, &kOldResearch, &kStore, &kSales}) {
      const std::string shown = (thai ? d->thai : d->english).substr(std::string("[ PABX ]\\").size());
      EXPECT_NE(page->find("<H5>" + shown + "</H5>"), std::string::npos) << shown;
    }
  }
}

// The web Summary of a department names each extension row by the
// directory's name of that extension in the page's language, that of an
// extension which has moved out since its calls were stored too (2001 left
// Front for Back on the 14th).
TEST_F(ChangedDirectoryTest, TheWebSummaryOfOneDepartmentNamesAMovedExtension) {
  for (const char* language : {"Tha", "Eng"}) {
    SCOPED_TRACE(language);
    const std::string name = language == std::string("Tha") ? "โต๊ะ" : "Desk";
    for (const Department* d : {&kFront, &kBack}) {
      const std::optional<std::string> page = Web_Summary_Report(Web_Request(language, {Menu_Of(*d)}), "7.00");
      ASSERT_TRUE(page);
      EXPECT_NE(page->find("<H5>&lt; 2001 &gt; : " + name + "</H5>"), std::string::npos) << d->thai;
      EXPECT_EQ(page->find("<H5>&lt; 2001 &gt;</H5>"), std::string::npos) << d->thai << ": no row without its name";
    }
  }
}

// An account limited to Front or to Back: every web report of its
// "[ All Department ]" and of its department holds the calls that carry
// it, those of 2001 from before or after its move alone.
TEST_F(ChangedDirectoryTest, AnAccountLimitedToADepartmentSeesOnlyTheCallsThatCarryIt) {
  for (const Department* d : {&kFront, &kBack}) {
    const Expected own = Of_Department(d->thai), outside = Outside(d->thai);
    for (const char* language : {"Tha", "Eng"}) {
      for (const Texts& fields : {Texts{Menu_Of(*d)}, Texts{}}) {
        SCOPED_TRACE(std::string(language) + ", " + d->thai + (fields.empty() ? ", every department" : ""));
        WebReportRequest request = Web_Request(language, fields, d->thai);
        request.List1 = {d->thai};
        std::unique_ptr<SummaryGrid> grid;
        const auto keep = [&](const SummaryGrid& g, const SummaryGrid&) { grid = std::make_unique<SummaryGrid>(g); };
        ASSERT_TRUE(Web_Summary_Report(request, "7.00", keep));
        ASSERT_TRUE(grid);
        EXPECT_EQ(Grid_Satang(*grid), own.Satang());
        const std::optional<std::string> billing = Web_Billing_Report(request, false);
        ASSERT_TRUE(billing);
        Expect_Numbers(*billing, Connected_Of(d->thai), outside, "Billing");
        const std::optional<std::string> analysis = Web_Analysis_Report(request);
        ASSERT_TRUE(analysis);
        Expect_Numbers(*analysis, Connected_Of(d->thai), outside, "Analysis");
      }
    }
  }
}

// The mailed Summary and Detail of one department, in either language:
// the calls that carry it, a row per extension they carry.
TEST_F(ChangedDirectoryTest, TheMailedReportsOfOneDepartmentAreTheCallsThatCarryIt) {
  ListColumnLayout layout;
  ASSERT_TRUE(Read_Form_Layout_Text(Default_Form_Ini(), layout));
  for (const char* lang : {"THA", "ENG"}) {
    for (const Department* d : kListed) {
      SCOPED_TRACE(std::string(lang) + ", " + d->thai);
      const Expected calls = Of_Department(d->thai);
      const std::string items = "Item-1=" + d->thai + "\r\n";
      app.Write("Setting/Schedule.ini", "[Schedule-4]\r\nType=Summary\r\nReport=Dep\r\nLang=" + std::string(lang) +
                                            "\r\nAFile=CSV\r\n" + items + "DateTime=Auto\r\n[Schedule-5]\r\n" +
                                            "Type=Detail\r\nReport=Dep\r\nLang=" + lang + "\r\nAFile=TXT\r\n" + items +
                                            "DateTime=Auto\r\nSendEmailTo=Auto\r\nCall-1=1\r\nCall-2=1\r\nCall-3=1\r\n"
                                            "Call-4=1\r\nCall-5=1\r\nCall-6=1\r\nCall-7=1\r\nCall-8=1\r\n");
      SummaryBuildInputs summary_inputs;
      summary_inputs.clock = &clock;
      const SummaryScheduleData s = Build_Summary_Schedule(4, app / "Setting/Schedule.ini", summary_inputs);
      ASSERT_TRUE(s.built) << s.failure;
      // An English mail names the department by its English path.
      const std::string& shown = std::string(lang) == "ENG" ? d->english : d->thai;
      EXPECT_EQ(s.grid.Row(1).label, shown.substr(std::string("[ PABX ]\\").size()));
      EXPECT_EQ(Grid_Satang(s.grid), calls.Satang());
      std::set<std::string> numbers;
      for (std::size_t row = 2; row <= s.grid.Named_Rows(); ++row) {
        const std::string number = Extension_Of_Label(s.grid.Row(row).label);
        if (number.empty()) continue;
        const Expected own = Of_Path(Path(*d, true, number));
        std::int64_t satang = 0;
        for (int c = 1; c <= 8; ++c) satang += s.grid.Row(row).Class(c).cost.Units() / 10000;
        EXPECT_EQ(satang, own.Satang()) << number;
        if (own.Calls() > 0) numbers.insert(number);
      }
      EXPECT_EQ(numbers, Carried_By(*d));

      DetailReportInputs detail_inputs;
      detail_inputs.run.layout = &layout;
      detail_inputs.run.clock = &clock;
      detail_inputs.headings.company = [](bool) { return std::string("Acme"); };
      const DetailBuild b = Do_Email_Detail_Reports(5, "TXT", std::string(lang) == "THA", detail_inputs);
      ASSERT_TRUE(b.run.failure.empty()) << b.run.failure;
      ASSERT_FALSE(b.run.items.empty());
      const std::vector<std::string> heading = Detail_Heading_Texts(b.run, b.run.items[0], "Acme");
      const std::string selected = std::string(lang) == "ENG" ? "Selected by Departments  :  " + shown.substr(9)
                                                              : "แสดงการเลือกแผนก  :  " + shown.substr(9);
      EXPECT_NE(std::find(heading.begin(), heading.end(), selected), heading.end()) << selected;
      std::set<std::string> listed;
      for (const DetailItem& item : b.run.items)
        for (const Texts& line : item.lines)
          for (const std::string& cell : line)
            if (cell.starts_with("0890")) listed.insert(cell);
      EXPECT_EQ(listed, Connected_Of(d->thai).dialled);
    }
  }
}

}  // namespace ovira::changed_directory_test
