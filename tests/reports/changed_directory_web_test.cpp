// The web Traffic, Billing and Analysis of one department after the
// directory changed under two months of stored calls: extension 3001 moves
// out of Front and on again, Research is renamed and its old name made
// again as a new department, Store is deleted with its extension and made
// again with another, Sales gains a sub-department that takes one of its
// extensions, and every call's department text is stored in the language of
// its day. Each page of one department holds the calls whose DepThai lies
// directly under it, whatever extensions the directory gives it now, for
// the administrator and for a word limited to the department, on a Thai and
// an English page; the departments and the calls without one add up to the
// all-departments page.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "main/store/database.h"
#include "platform/clock.h"
#include "shared/web_server_settings.h"
#include "reports/directory_file.h"
#include "reports/summary_store_fixture.h"
#include "shared/decimal.h"
#include "shared/text.h"
#include "support/form_encoded.h"
#include "webserver/reports/web_analysis_report.h"
#include "webserver/reports/web_billing_report.h"
#include "webserver/reports/web_traffic_pages.h"
#include "webserver/reports/web_traffic_run.h"
#include "webserver/web_directory.h"
#include "webserver/web_pages.h"
#include "webserver/web_report_pages.h"
#include "webserver/web_sessions.h"

namespace ovira::changed_directory_web_test {

using Texts = std::vector<std::string>;

struct Department {
  std::string thai, english;
};
const Department kFront{"[ PABX ]\\[ หน้า ]", "[ PABX ]\\[ Front ]"};
const Department kBack{"[ PABX ]\\[ หลัง ]", "[ PABX ]\\[ Back ]"};
const Department kResearch{"[ PABX ]\\[ วิจัย ]", "[ PABX ]\\[ Research ]"};
const Department kOldName{"[ PABX ]\\[ วิจัยเก่า ]", "[ PABX ]\\[ Old Research ]"};
const Department kStore{"[ PABX ]\\[ คลัง ]", "[ PABX ]\\[ Store ]"};
const Department kSales{"[ PABX ]\\[ ฝ่ายขาย ]", "[ PABX ]\\[ Selling ]"};
const Department kEast{"[ PABX ]\\[ ฝ่ายขาย ]\\[ ตะวันออก ]", "[ PABX ]\\[ Selling ]\\[ East ]"};
const Department kNone{"", ""};
// The directory's departments now.
const std::vector<const Department*> kListed = {&kFront, &kBack, &kResearch, &kOldName, &kStore, &kSales, &kEast};

// Days count on from 1 January 2024: day 32 is 1 February, day 60 the 29th.
constexpr int kDays = 60;
struct Stay {
  int from;
  const Department* in;  // null: deleted from that day on
};
struct Extension {
  std::string number;
  std::vector<Stay> stays;  // the last one is where the directory has it now
  const Department* On(int day) const {
    const Department* d = nullptr;
    for (const Stay& s : stays)
      if (s.from <= day) d = s.in;
    return d;
  }
};
const std::vector<Extension> kExtensions = {
    {"3001", {{1, &kFront}, {10, &kBack}, {41, &kSales}}},  // moved out, then moved again
    {"3002", {{1, &kFront}}},
    {"3003", {{1, &kBack}}},
    {"3004", {{1, &kOldName}, {20, &kResearch}}},  // its department renamed
    {"3005", {{1, &kStore}, {25, nullptr}}},       // deleted with its department
    {"3006", {{36, &kStore}}},                     // the department made again
    {"3007", {{1, &kSales}, {32, &kEast}}},        // into the new sub-department
    {"3008", {{1, &kSales}}},
    {"3009", {{40, &kOldName}}},  // the old name made again
    {"3010", {{1, &kNone}}},
};

std::string Path(const Department& d, bool thai, const std::string& number) {
  const std::string& p = thai ? d.thai : d.english;
  return p.empty() ? "< " + number + " >" : p + "\\< " + number + " >";
}

std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// One stored call as SQL reads it back.
struct StoredCall {
  std::string dialled;
  int call_class = 0;
  bool connected = false;
  std::int64_t satang = 0, seconds = 0, date = 0;  // money and time as stored, a missed call's too
  int hour = 0;
};

struct Cell {
  std::int64_t connected = 0, missed = 0, satang = 0, seconds = 0;
  bool operator==(const Cell&) const = default;
};
using CellKey = std::pair<std::int64_t, int>;  // hour or date, class
using Cells = std::map<CellKey, Cell>;

Cells Add_Up(const std::vector<StoredCall>& calls, bool by_hour) {
  Cells out;
  for (const StoredCall& c : calls) {
    Cell& cell = out[{by_hour ? c.hour : c.date, c.call_class}];
    if (c.connected) {
      ++cell.connected;
      cell.satang += c.satang;
      cell.seconds += c.seconds;
    } else {
      ++cell.missed;
    }
  }
  return out;
}

Cells Plus(Cells a, const Cells& b) {
  for (const auto& [key, cell] : b) {
    Cell& to = a[key];
    to.connected += cell.connected;
    to.missed += cell.missed;
    to.satang += cell.satang;
    to.seconds += cell.seconds;
  }
  return a;
}

std::int64_t Satang(const Decimal& d) { return d.Units() / 10000; }

Cells Cells_Of(const std::vector<TrafficRow>& rows, bool by_hour) {
  Cells out;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::int64_t key = static_cast<std::int64_t>(r);
    if (!by_hour) {
      // "dd/mm/yyyy"
      const std::string& l = rows[r].label;
      key = std::stoll(l.substr(6, 4)) * 10000 + std::stoll(l.substr(3, 2)) * 100 + std::stoll(l.substr(0, 2));
    }
    for (int k = 1; k <= 8; ++k) {
      const TrafficCell& c = rows[r].Class(k);
      if (c.connected == 0 && c.missed == 0) continue;
      out[{key, k}] = Cell{c.connected, c.missed, Satang(c.cost), c.seconds};
    }
  }
  return out;
}

// What one page shows of its calls: the dialled numbers it lists and its
// money total.
struct PageCalls {
  std::set<std::string> dialled;
  std::int64_t satang = 0;
};

std::set<std::string> Dialled_Numbers_In(const std::string& page) {
  std::set<std::string> out;
  for (std::size_t at = page.find(">0891"); at != std::string::npos; at = page.find(">0891", at + 1))
    out.insert(page.substr(at + 1, 8));
  return out;
}

// The text of the first H5 cell after `from`.
std::string Next_H5(const std::string& page, std::size_t from, int skip = 0) {
  std::size_t at = from;
  for (int n = 0; n <= skip; ++n) {
    at = page.find("<H5>", at);
    if (at == std::string::npos) return {};
    at += 4;
  }
  return Trim_Blanks(page.substr(at, page.find("</H5>", at) - at));
}

std::int64_t Satang_Of_Text(std::string text) {
  text = Remove_Every(text, ",");
  if (text.empty() || text == "-") return 0;
  return Satang(Decimal::From_Text(text));
}

// The MENU list of each report form as headless Chromium would submit it
// untouched: the field "MENU=..." it sends, or "" when it sends none. The
// forms' lists go into one page, read once.
std::optional<Texts> Browser_Menu_Fields(const std::filesystem::path& folder, const Texts& form_pages) {
  std::string html = "<HTML><BODY>";
  for (const std::string& page : form_pages) {
    const std::size_t from = page.find("<SELECT NAME=\"MENU\"");
    const std::size_t to = page.find("</SELECT>", from);
    if (from == std::string::npos || to == std::string::npos) return std::nullopt;
    html += "<FORM>" + page.substr(from, to + 9 - from) + "</FORM>";
  }
  html += "<DIV ID=\"out\"></DIV><SCRIPT>document.getElementById('out').textContent = 'SENT[' + "
          "[...document.forms].map(f => [...new FormData(f)].map(e => e.join('=')).join('&')).join('|') + ']';"
          "</SCRIPT></BODY></HTML>";
  const std::filesystem::path file = folder / "forms.html";
  {
    std::ofstream out(file, std::ios::binary);
    out << html;
  }
  QProcess chromium;
  chromium.start("/usr/bin/chromium",
                 {"--headless", "--no-sandbox", "--disable-gpu",
                  "--user-data-dir=" + QString::fromStdString((folder / "chromium").string()), "--dump-dom",
                  QString::fromStdString("file://" + file.string())});
  if (!chromium.waitForStarted(10000) || !chromium.waitForFinished(120000)) return std::nullopt;
  const std::string dom = chromium.readAllStandardOutput().toStdString();
  const std::size_t at = dom.find("SENT[");
  if (at == std::string::npos) return std::nullopt;
  std::string sent = dom.substr(at + 5, dom.find(']', at) - at - 5);
  for (const auto& [entity, ch] : {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&amp;", "&"}})
    for (std::size_t e; (e = sent.find(entity)) != std::string::npos;) sent.replace(e, std::string(entity).size(), ch);
  Texts fields;
  std::size_t start = 0;
  for (std::size_t bar = sent.find('|'); ; bar = sent.find('|', start)) {
    const std::string one = sent.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    fields.push_back(one.starts_with("MENU=") ? "MENU=" + test::Form_Encoded(one.substr(5)) : std::string());
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  if (fields.size() != form_pages.size()) return std::nullopt;
  return fields;
}

class ChangedDirectoryWebTest : public test::SummaryStoreTest {
 protected:
  FixedClock clock{LocalDateTime{2024, 3, 5, 9, 0, 0}};

  void SetUp() override {
    test::SummaryStoreTest::SetUp();
    app.Make_Folder("Setting");
    app.Make_Folder("Temp");
    std::vector<test::DirectoryFileRow> rows = {{"HOT", "", "", "", "[ PABX ]", "[ PABX ]"}};
    for (const Department* d : kListed) rows.push_back({"Dep", "", "", "", d->thai, d->english});
    for (const Extension& e : kExtensions)
      if (const Department* now = e.On(kDays))
        rows.push_back({"Ext", "< " + e.number + " >", "", "", Path(*now, true, e.number), Path(*now, false, e.number)});
    test::Write_Directory_File(app.Make_Folder("Data") / "DataPhone.db", rows);

    // One call a day of every extension the directory held that day, its
    // department text in the language of the moment (Thai on even days).
    std::vector<std::string> entries;
    int i = 0;
    for (int day = 1; day <= kDays; ++day) {
      const int month = day <= 31 ? 1 : 2;
      const std::string date = Two(day <= 31 ? day : day - 31) + "/" + Two(month) + "/2024";
      for (const Extension& e : kExtensions) {
        const Department* d = e.On(day);
        if (!d) continue;
        const std::string hh = Two(7 + i % 13);
        entries.push_back(test::Entry_Of({{test::fUser, e.number},
                                          {test::fExtension, e.number},
                                          {test::fDialNumber, "0891" + std::string(4 - std::to_string(i).size(), '0') +
                                                                  std::to_string(i)},
                                          {test::fDepartment, Path(*d, day % 2 == 0, e.number)},
                                          {test::fDepThai, Path(*d, true, e.number)},
                                          {test::fDepEnglish, Path(*d, false, e.number)},
                                          {test::fDate, date},
                                          {test::fLongTime, hh + ":" + Two(i % 60) + ":00"},
                                          {test::fTime, hh + ":" + Two(i % 60)},
                                          {test::fDestype, std::to_string(1 + (i / 3) % 8)},
                                          {test::fTotal, std::to_string(1 + i % 9) + "." + Two(i % 100)},
                                          {test::fLongMin, std::to_string(i % 4) + ":" + Two(i % 60)},
                                          {test::fShow, i % 6 == 0 ? "0" : "1"}},
                                         "Report-" + Two(month) + "2024.db"));
        ++i;
      }
    }
    Store(entries);
  }

  // The stored calls of both months whose DepThai meets `condition` (?1
  // bound to `value`).
  static std::vector<StoredCall> Sql(const std::string& condition, const std::string& value) {
    std::vector<StoredCall> out;
    for (const char* file : {"Report-012024.db", "Report-022024.db"}) {
      SQLite::Database db(Record_File(file).string(), SQLite::OPEN_READONLY);
      SQLite::Statement q(db,
                          "SELECT DialNumber, CAST(Destype AS INTEGER), Show, "
                          "CAST(round(CAST(replace(Total, ',', '') AS REAL) * 100) AS INTEGER), LongMin, Date, "
                          "LongTime FROM Data WHERE " + condition);
      q.bind(1, value);
      while (q.executeStep()) {
        StoredCall c;
        c.dialled = q.getColumn(0).getString();
        c.call_class = q.getColumn(1).getInt();
        c.connected = q.getColumn(2).getString() != "0";
        c.satang = q.getColumn(3).getInt64();
        const std::string minutes = q.getColumn(4).getString();
        const std::size_t colon = minutes.find(':');
        c.seconds = std::stoll(minutes.substr(0, colon)) * 60 + std::stoll(minutes.substr(colon + 1));
        c.date = q.getColumn(5).getInt64();
        c.hour = static_cast<int>(q.getColumn(6).getInt64() / 10000);
        out.push_back(c);
      }
    }
    return out;
  }
  // The calls of the extensions placed directly in a department.
  static std::vector<StoredCall> Of_Department(const std::string& thai) {
    return Sql("substr(DepThai, 1, length(?1) + 2) = ?1 || '\\<'", thai);
  }
  // The calls below a department, its sub-departments' too.
  static std::vector<StoredCall> Below(const std::string& thai) {
    return Sql("substr(DepThai, 1, length(?1) + 1) = ?1 || '\\'", thai);
  }
  static std::vector<StoredCall> Without_Department() { return Sql("substr(DepThai, 1, 1) = ?1", "<"); }
  static std::vector<StoredCall> Every_Call() { return Sql("?1 = ?1", ""); }

  static PageCalls Billing_Listing(const std::vector<StoredCall>& calls) {
    PageCalls p;
    for (const StoredCall& c : calls)
      if (c.connected) {
        p.dialled.insert(c.dialled);
        p.satang += c.satang;
      }
    return p;
  }
  // The Analysis lists every call and sums what each one stored.
  static PageCalls Analysis_Listing(const std::vector<StoredCall>& calls) {
    PageCalls p;
    for (const StoredCall& c : calls) {
      p.dialled.insert(c.dialled);
      p.satang += c.satang;
    }
    return p;
  }

  // A submitted report form over both months, every class ticked.
  WebReportRequest Form(const char* language, const Texts& fields, const std::string& own_scope,
                        const std::string& report_scope, const Texts& list) {
    WebReportRequest r;
    r.items = {"CMD_SUMMARY_SUB"};
    for (const std::string& f : fields) r.items.push_back(f);
    for (const char* f : {"PABXCODE=ALL", "CODE=ALL", "DATE1=01/01/2024", "TIME1=00:00:00", "DATE2=29/02/2024",
                          "TIME2=23:59:59", "SUM1=OK", "SUM2=OK", "SUM3=OK", "SUM4=OK", "SUM5=OK", "SUM6=OK",
                          "SUM7=OK", "SUM8=OK", "REPORT=COST"})
      r.items.push_back(f);
    r.language = language;
    r.own_scope = own_scope;
    r.report_scope = report_scope;
    r.List1 = list;
    r.clock = &clock;
    r.str_Web_Foot.Line("</BODY></HTML>");
    return r;
  }
  // The extensions the form of a department lists: the directory's now.
  static Texts Extensions_Now(const Department& d) {
    Texts out;
    for (const Extension& e : kExtensions)
      if (e.On(kDays) == &d) out.push_back("< " + e.number + " >");
    return out;
  }

  // What the web pages of one request show: the Traffic grids by hour and
  // by date (and the grand total of each view's page), the Billing listing
  // and the Analysis listing.
  struct WebAnswer {
    Cells hours, dates;
    std::int64_t hour_page_satang = -1, date_page_satang = -1;
    PageCalls billing, analysis;
  };
  static std::int64_t Traffic_Page_Total(const std::string& page, bool thai) {
    const std::size_t at = page.find(thai ? "<H5> รวม </H5>" : "<H5> Total </H5>");
    // After the label: the eight class totals, then the grand total.
    return at == std::string::npos ? -1 : Satang_Of_Text(Next_H5(page, at + 4, 8));
  }
  static WebAnswer Ask(const WebReportRequest& form) {
    WebAnswer a;
    const bool thai = form.language == "Tha";
    const std::optional<WebTrafficRun> run = Web_Traffic_Request_Run(form);
    EXPECT_TRUE(run) << "Traffic refused";
    if (run) {
      a.hours = Cells_Of(run->grids.str_Web_Traffic_Hour_Grid, true);
      a.dates = Cells_Of(run->grids.str_Web_Traffic_Date_Grid, false);
    }
    for (const char* view : {"SHOW=HOUR", "SHOW=DATE"}) {
      WebReportRequest shown = form;
      shown.items.insert(shown.items.begin() + 1, view);
      const std::optional<std::string> page = Web_Traffic_Report(shown);
      EXPECT_TRUE(page) << view;
      (view == std::string("SHOW=HOUR") ? a.hour_page_satang : a.date_page_satang) =
          page ? Traffic_Page_Total(*page, thai) : -1;
    }
    if (const std::optional<std::string> page = Web_Billing_Report(form, false)) {
      a.billing.dialled = Dialled_Numbers_In(*page);
      const std::size_t at = page->find(thai ? "รวมค่าโทรทั้งหมด" : "Total All");
      a.billing.satang = at == std::string::npos ? -1 : Satang_Of_Text(Next_H5(*page, at));
    } else {
      ADD_FAILURE() << "Billing refused";
    }
    if (const std::optional<std::string> page = Web_Analysis_Report(form)) {
      a.analysis.dialled = Dialled_Numbers_In(*page);
      const std::string label = thai ? "<H5> รวมทั้งหมด </H5>" : "<H5> Total </H5>";
      // Each class's totals row: calls, connected, missed, then the cost.
      for (std::size_t at = page->find(label); at != std::string::npos; at = page->find(label, at + 1))
        a.analysis.satang += Satang_Of_Text(Next_H5(*page, at + 4, 3));
    } else {
      ADD_FAILURE() << "Analysis refused";
    }
    return a;
  }
  static void Expect_Answer(const WebAnswer& a, const std::vector<StoredCall>& calls) {
    const Cells hours = Add_Up(calls, true), dates = Add_Up(calls, false);
    EXPECT_TRUE(a.hours == hours) << "Traffic by hour";
    EXPECT_TRUE(a.dates == dates) << "Traffic by date";
    const std::int64_t satang = Billing_Listing(calls).satang;
    EXPECT_EQ(a.hour_page_satang, satang) << "the Traffic page by hour";
    EXPECT_EQ(a.date_page_satang, satang) << "the Traffic page by date";
    EXPECT_EQ(a.billing.dialled, Billing_Listing(calls).dialled) << "Billing rows";
    EXPECT_EQ(a.billing.satang, satang) << "Billing total";
    EXPECT_EQ(a.analysis.dialled, Analysis_Listing(calls).dialled) << "Analysis rows";
    EXPECT_EQ(a.analysis.satang, Analysis_Listing(calls).satang) << "Analysis total";
  }
};

std::string Menu_Of(const Department& d) {
  return "MENU=" + test::Form_Encoded(d.thai.substr(std::string("[ PABX ]\\").size()));
}

// Every present department, each way a page of it is asked for, in both
// languages: its pages hold the calls stored under it and no other, and
// the departments with the calls without one make up the all-departments
// pages.
TEST_F(ChangedDirectoryWebTest, TheWebPagesOfOneDepartmentAreTheCallsThatCarryIt) {
  // The history holds each change the test is about.
  for (const Department* d : {&kFront, &kOldName, &kStore}) ASSERT_FALSE(Of_Department(d->thai).empty()) << d->thai;
  for (const char* language : {"Tha", "Eng"}) {
    Cells hours, dates;
    PageCalls billing, analysis;
    for (const Department* d : kListed) {
      const std::vector<StoredCall> own = Of_Department(d->thai);
      const std::string chosen = d->thai + "\\<";
      const Texts extensions = Extensions_Now(*d);
      const struct Route {
        const char* what;
        WebReportRequest form;
      } routes[] = {
          {"the administrator's choice in the form", Form(language, {Menu_Of(*d)}, "[ PABX ]", "", extensions)},
          {"the administrator's department page", Form(language, {}, "[ PABX ]", chosen, extensions)},
          {"a word limited to it, its department page", Form(language, {}, d->thai, chosen, extensions)},
          {"a word limited to it, its choice in the form", Form(language, {Menu_Of(*d)}, d->thai, "", extensions)},
      };
      for (const Route& route : routes) {
        SCOPED_TRACE(std::string(language) + ", " + d->thai + ", " + route.what);
        const WebAnswer a = Ask(route.form);
        Expect_Answer(a, own);
        if (&route != &routes[0]) continue;
        hours = Plus(hours, a.hours);
        dates = Plus(dates, a.dates);
        billing.dialled.insert(a.billing.dialled.begin(), a.billing.dialled.end());
        billing.satang += a.billing.satang;
        analysis.dialled.insert(a.analysis.dialled.begin(), a.analysis.dialled.end());
        analysis.satang += a.analysis.satang;
      }
      // A limited word's "[ All Department ]": the departments of its scope,
      // so its sub-departments' calls too.
      SCOPED_TRACE(std::string(language) + ", " + d->thai + ", a word limited to it, every department");
      Texts within;
      for (const Department* other : kListed)
        if (other->thai == d->thai || other->thai.starts_with(d->thai + "\\")) within.push_back(other->thai);
      Expect_Answer(Ask(Form(language, {}, d->thai, "", within)), Below(d->thai));
    }
    SCOPED_TRACE(std::string(language) + ", the departments add up to every department");
    Texts all;
    for (const Department* d : kListed) all.push_back(d->thai);
    const WebAnswer every = Ask(Form(language, {}, "[ PABX ]", "", all));
    Expect_Answer(every, Every_Call());
    const std::vector<StoredCall> rest = Without_Department();
    EXPECT_TRUE(Plus(hours, Add_Up(rest, true)) == every.hours);
    EXPECT_TRUE(Plus(dates, Add_Up(rest, false)) == every.dates);
    EXPECT_EQ(billing.satang + Billing_Listing(rest).satang, every.billing.satang);
    EXPECT_EQ(analysis.satang + Analysis_Listing(rest).satang, every.analysis.satang);
    billing.dialled.merge(Billing_Listing(rest).dialled);
    analysis.dialled.merge(Analysis_Listing(rest).dialled);
    EXPECT_EQ(billing.dialled, every.billing.dialled);
    EXPECT_EQ(analysis.dialled, every.analysis.dialled);
  }
}

// The same through the pages a browser walks: the department page's choice
// opens the department's form, and the form is sent as headless Chromium
// sends it when nobody picks an extension of its list. A department the
// directory gives one extension now still reports all of its calls.
TEST_F(ChangedDirectoryWebTest, TheFormOfADepartmentSentUntouchedReportsTheWholeDepartment) {
  if (!std::filesystem::exists("/usr/bin/chromium")) GTEST_SKIP() << "chromium is not installed";
  for (const char* language : {"Tha", "Eng"}) {
    WebServerSettings settings;
    WebSessions sessions;
    WebPages pages{settings, sessions};
    WebReportPages report_pages{pages, sessions, "7.00"};
    struct Asked {
      const Department* department;
      std::string own_scope, report_scope;
      Texts list;
    };
    std::vector<Asked> asked;
    Texts form_pages;
    for (std::size_t k = 0; k < kListed.size(); ++k) {
      const Department& d = *kListed[k];
      const std::string choice = d.thai.substr(std::string("[ PABX ]\\").size());
      for (const std::string& scope : {std::string("[ PABX ]"), d.thai}) {
        const std::string key = std::string(scope == "[ PABX ]" ? "A" : "B") + std::string(30, '0') + std::to_string(k);
        ASSERT_TRUE(sessions.Register_Login(key, language, "Level1/" + key, "ID " + key, scope, false));
        sessions.Session(key)->family = "TRA";
        Texts list;
        ASSERT_TRUE(Get_Department_Tree(sessions, key, choice, list)) << choice;
        form_pages.push_back(report_pages.Page_Report_Form(key, choice, list));
        asked.push_back({&d, scope, sessions.Session(key)->report_scope, list});
      }
    }
    const std::optional<Texts> sent = Browser_Menu_Fields(app.path() / "Temp", form_pages);
    ASSERT_TRUE(sent) << "Chromium gave no fields";
    for (std::size_t n = 0; n < asked.size(); ++n) {
      const Asked& a = asked[n];
      SCOPED_TRACE(std::string(language) + ", " + a.department->thai + ", scope " + a.own_scope + ", sent \"" +
                   (*sent)[n] + "\"");
      const Texts fields = (*sent)[n].empty() ? Texts{} : Texts{(*sent)[n]};
      Expect_Answer(Ask(Form(language, fields, a.own_scope, a.report_scope, a.list)), Of_Department(a.department->thai));
    }
  }
}

}  // namespace ovira::changed_directory_web_test
