#pragma once
// What the report window tests (Billing, Analysis, Summary, Traffic) share:
// the two departments of their directory, the logged-in administrator they
// open the windows as, the readers of what a window shows and of the files
// it writes, a printer that records its pages, and a fixture holding the
// program's state, its message host and the criteria window.
#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "main/report_windows/frm_billing.h"
#include "main/report_windows/frm_report_window.h"
#include "main/report_windows/report_window_hooks.h"
#include "main/reports/engine/billing_report.h"
#include "main/reports/engine/report_table.h"
#include "main/reports/print/frm_list_page_painter.h"
#include "main/reports/print/list_print_device.h"
#include "main/startup/main_state.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "platform/clock.h"
#include "shared/announce.h"
#include "shared/reload_find_settings.h"
#include "shared/ui/modal_window.h"
#include "support/event_pump.h"
#include "support/window_fixture.h"

namespace ovira::report_window_test {

inline const std::string kSales = "[ PABX ]\\[ Sales ]";
inline const std::string kStock = "[ PABX ]\\[ Stock ]";

// The shown window of a type, or none.
template <typename Window>
Window* Shown_Window() {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* d = dynamic_cast<Window*>(w); d && d->isVisible()) return d;
  return nullptr;
}

// The cells of every row of a model.
inline std::vector<std::vector<std::string>> Model_Rows(const QAbstractItemModel& m) {
  std::vector<std::vector<std::string>> out;
  for (int r = 0; r < m.rowCount(); ++r) {
    auto& row = out.emplace_back();
    for (int c = 0; c < m.columnCount(); ++c) row.push_back(m.index(r, c).data().toString().toStdString());
  }
  return out;
}

// The same cells read from a table's shown columns.
inline std::vector<std::vector<std::string>> Table_Rows(const ReportTable& t) {
  std::vector<std::vector<std::string>> out;
  for (const ReportRow& r : t.rows) {
    auto& row = out.emplace_back();
    for (std::size_t c : t.Visible_Columns()) row.push_back(r.Cell(c));
  }
  return out;
}

// A department run of `kind`: its title, its selection list from entry 1,
// whole days from `start` to `end`, in the PABX `pabx` ("0": all).
inline ReportCriteria Department_Run(std::string kind, std::string title, const std::vector<std::string>& list,
                                     std::string start, std::string end, std::string pabx = "0") {
  ReportCriteria c;
  c.str_Report_Kind = std::move(kind);
  c.str_Report_Group = "DEP";
  c.str_Report_Title = std::move(title);
  for (std::size_t i = 0; i < list.size(); ++i) c.str_Report_Select_List.Set(i + 1, list[i]);
  c.str_Report_Start_Date = std::move(start);
  c.str_Report_Start_Time = "00:00:00";
  c.str_Report_End_Date = std::move(end);
  c.str_Report_End_Time = "23:59:59";
  c.str_Report_PABX = std::move(pabx);
  return c;
}

// An English administrator logged on at zone 3010 with the first site in
// use and nothing to find.
inline void Log_On_Administrator(MainState& state) {
  state.system_keys.str_Language = "English";
  state.system_keys.str_Current_Zone = "3010";
  state.run.str_Work_State = "Make_Ready";
  state.run.str_Admin_Log_On = "YES";
  state.user_levels.str_Level_Login_Action_Status = "0";
  state.sites.str_Site_MultiAction[1] = "1";
  Clear_Find_Criteria(state.find);
}

// The Summary window's settings of the Summary window tests: VAT 7 %, the
// saved column widths, every class shown and no master switch; the
// administrator logged on in English.
inline void Set_Up_Summary_Window(MainState& state) {
  Log_On_Administrator(state);
  state.system.VAT_AddInReport = "7.00";
  state.report_views.Sum_View = {"", "0", "3", "20", "1", "5", "5", "5", "5", "5", "5", "5", "5", "6"};
  auto& show = state.report_show.int_Summary_Report_Show;
  show.fill(0);
  for (int n = 1; n <= 8; ++n) show[static_cast<std::size_t>(n)] = 1;
  state.summary_switches.bMaster = false;
}

// Creates the directory database at `file` and opens it for the program:
// the Sales and Stock departments and extension 201 in Sales, with 301 in
// Stock when asked. Call under ASSERT_NO_FATAL_FAILURE.
inline void Open_Directory(const std::filesystem::path& file, MainState& state, bool stock_extension) {
  ASSERT_TRUE(Create_Database_File(file, Directory_Schema()));
  state.directory_database.DataPhone_Connection = Open_Database(file, DbAccess::ReadWrite);
  SQLite::Statement ins(*state.directory_database.DataPhone_Connection,
                        "INSERT INTO DataExtension (Type, ExtNumber, InnerFullPathEng, InnerFullPathThai) "
                        "VALUES (?, ?, ?, ?)");
  std::vector<std::array<std::string, 3>> rows{
      {"Dep", "", kSales}, {"Dep", "", kStock}, {"Ext", "< 201 >", kSales + "\\< 201 >"}};
  if (stock_extension) rows.push_back({"Ext", "< 301 >", kStock + "\\< 301 >"});
  for (const auto& [type, number, path] : rows) {
    ins.reset();
    ins.bind(1, type);
    ins.bind(2, number);
    ins.bind(3, path);
    ins.bind(4, path);
    ins.exec();
  }
}

// The bytes of a file.
inline std::string Read_File(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The pages of a PDF file as Qt writes them: one page object each.
inline int Pdf_Pages(const std::filesystem::path& file) {
  const std::string text = Read_File(file);
  static const std::regex page("/Type\\s*/Page[^s]");
  return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), page), std::sregex_iterator()));
}

// The item title line of each item's first page, in document order.
inline std::vector<std::string> Item_Titles(const std::vector<ListPage>& pages) {
  std::vector<std::string> out;
  for (const ListPage& p : pages)
    if (p.number == 1) out.push_back(p.texts.at(4).text);
  return out;
}

// Records what a window sends to the printer and the preview; with `fail`
// the printer fails.
struct FakeDevice final : ListPrintDevice {
  PrintOutcome Print_Pages(const std::vector<ListPage>& p, const PrintJob& job) override {
    printed.push_back(p);
    PrintOutcome out;
    out.ok = !fail;
    out.pages = fail ? 0 : static_cast<int>(p.size());
    if (fail) out.error = "the printer went away";
    last_job = job;
    return out;
  }
  void Show_Preview(const ListPage& page, const PrintJob& job) override {
    previews.push_back(page);
    last_job = job;
  }
  bool fail = false;
  std::vector<std::vector<ListPage>> printed;
  std::vector<ListPage> previews;
  PrintJob last_job;
};

// The program's device for printing, keeping what a window hands it: the
// pages of the last document, every preview page and the last job. The
// document still goes to the Qt device (a PDF on a machine without a
// printer); previews reach its preview window only with `show_previews`.
struct RecordingDevice final : ListPrintDevice {
  explicit RecordingDevice(const Clock& clock) : real(clock) {}
  PrintOutcome Print_Pages(const std::vector<ListPage>& pages, const PrintJob& job) override {
    ++documents;
    printed = pages;
    last_job = job;
    last = real.Print_Pages(pages, job);
    return last;
  }
  void Show_Preview(const ListPage& page, const PrintJob& job) override {
    previewed.push_back(page);
    last_job = job;
    if (show_previews) real.Show_Preview(page, job);
  }
  QtListPrintDevice real;
  bool show_previews = true;
  int documents = 0;
  std::vector<ListPage> printed, previewed;
  PrintJob last_job;
  PrintOutcome last;
};

// The Billing build of each item of an "All Report" run, over the program's
// state and report switches, that fails for the item titled `failing` with
// `why`.
inline std::function<BillingResult(ReportRun&)> Billing_Build_Failing_On(MainState& state, const Clock& clock,
                                                                         std::string failing, std::string why) {
  return [&state, &clock, failing = std::move(failing), why = std::move(why)](ReportRun& run) {
    if (run.criteria.str_Report_Title == failing) throw std::runtime_error(why);
    BillingDisplay display;
    display.layout = state.list_layout;
    return Do_Build_Billing_Report(run, Report_Inputs_Of(state, clock), Billing_Options_Of(state.report_show),
                                   display);
  };
}

// Stands in for a window's export file chooser, which answers `chosen`, and
// for the desktop's opener; keeps what the chooser was asked for and the
// files opened.
struct ExportSpy {
  std::filesystem::path chosen;
  std::vector<std::string> asked;
  std::vector<std::filesystem::path> opened;

  void Attach(FrmReportWindow& w) {
    w.export_chooser = [this](const std::string& base, const std::string& extension,
                              std::function<void(const std::filesystem::path&)> done) {
      asked.push_back(base + "." + extension);
      done(chosen);
    };
    w.desktop_opener = [this](const std::filesystem::path& file, OpenAnswer answer) {
      opened.push_back(file);
      answer(OpenOutcome::Opened);
    };
  }
};

// A report window test: the program's state, the message host, a clock at
// 02/04/2024 10:20:00 and the recording print device.
class ReportWindowTest : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    device = std::make_unique<RecordingDevice>(clock);
  }

  // A window's context over the test's state, every step after 1 ms; the
  // printer is `d`, or the recording device.
  ReportWindowContext Context(ListPrintDevice* d = nullptr) {
    ReportWindowContext c{state, host, clock, d ? d : device.get(), {}, {}};
    c.timings = {1, 1, 1, 1, 1};
    return c;
  }

  // The criteria window of a `kind` run from `start` to `end`, opening its
  // report through `hooks`.
  FrmBilling* Open_Criteria_Window(const char* kind, const ReportWindowHooks& hooks, const char* start,
                                   const char* end) {
    state.report_criteria.str_Report_Kind = kind;
    auto* criteria = new FrmBilling({state, host, clock, hooks, 50});
    Open_Modal(criteria);
    criteria->TextStartDate()->setText(QString::fromLatin1(start));
    criteria->TextEndDate()->setText(QString::fromLatin1(end));
    return criteria;
  }

  // A report hook whose windows count their closes in report_closed.
  OpenReportWindow Counting_Closes(OpenReportWindow open) {
    return [this, open = std::move(open)](ReportCriteria c, QWidget* owner, std::function<void()> closed) {
      open(std::move(c), owner, [this, closed = std::move(closed)] {
        ++report_closed;
        closed();
      });
    };
  }

  // The texts of the messages open now.
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const auto& o : host.open()) out.push_back(o.model->message());
    return out;
  }
  // Answers every open message with OK, or with Cancel.
  void Answer_All(bool ok = true) {
    for (auto& o : host.open()) ok ? o.model->Ok() : o.model->Cancel();
    host.Settle();
  }

  // The files of an <app> folder, sorted; none when it does not exist.
  std::vector<std::filesystem::path> Files_In(const char* folder) const {
    std::vector<std::filesystem::path> out;
    if (std::filesystem::exists(app / folder))
      for (const auto& e : std::filesystem::directory_iterator(app / folder)) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
  }

  static void Close_And_Wait(QWidget* w) {
    QPointer<QWidget> alive(w);
    w->close();
    ASSERT_TRUE(test::Pump_Until([&] { return alive == nullptr; }));
  }

  // What a window's export routes write: the files the chooser is given
  // (<app>/Export/<file_stem>.txt and .xlsx), the chooser's default name
  // without its extension, and texts the Text and CSV files hold.
  struct ExportRoutes {
    std::string file_stem;
    std::string default_name;
    std::vector<std::string> text_holds;
    std::string csv_holds;
  };

  // The export routes of a window that exports its list as shown: Text to
  // the chosen file; Excel with "CSV File" ticked into the Export folder;
  // Excel to a sheet file named in the chooser; Excel in the desktop's
  // spreadsheet program, with no message. Call under
  // ASSERT_NO_FATAL_FAILURE.
  template <typename Window>
  void Check_Export_Routes(Window* w, const ExportRoutes& want) {
    ExportSpy spy;
    spy.Attach(*w);
    auto& [chosen, asked, opened] = spy;

    // Text: the chooser's default name, then the file.
    chosen = app / "Export" / (want.file_stem + ".txt");
    w->CmdText_Click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], want.default_name + ".txt");
    const std::string text = Read_File(chosen);
    for (const std::string& holds : want.text_holds) EXPECT_NE(text.find(holds), std::string::npos) << holds;
    EXPECT_FALSE(w->Busy());
    Answer_All(true);

    // Excel with "CSV File" ticked: the CSV file in the Export folder.
    w->CheckCSVFiles()->setChecked(true);
    w->CmdExcel_Click();
    std::vector<std::filesystem::path> csv;
    for (const auto& f : Files_In("Export"))
      if (f.extension() == ".CSV" || f.extension() == ".csv") csv.push_back(f);
    ASSERT_EQ(csv.size(), 1u);
    EXPECT_NE(Read_File(csv[0]).find(want.csv_holds), std::string::npos);
    Answer_All(true);

    // Excel to a sheet file named in the chooser.
    w->CheckCSVFiles()->setChecked(false);
    state.system.str_Export_Data_To_XLS_Only = "1";
    chosen = app / "Export" / (want.file_stem + ".xlsx");
    w->CmdExcel_Click();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], want.default_name + ".xlsx");
    ASSERT_TRUE(std::filesystem::exists(chosen));
    EXPECT_EQ(Read_File(chosen).substr(0, 2), "PK");
    Answer_All(true);

    // Excel in the desktop's spreadsheet program.
    state.system.str_Export_Data_To_XLS_Only = "0";
    w->CmdExcel_Click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(opened[0]));
    EXPECT_EQ(opened[0].extension(), ".xlsx");
    EXPECT_TRUE(host.open().empty()) << "the opened sheet needs no message";
    EXPECT_FALSE(w->Busy());
  }

  FixedClock clock{LocalDateTime{2024, 4, 2, 10, 20, 0}};
  MainState state;
  HeadlessAnnounceHost host;
  std::unique_ptr<RecordingDevice> device;
  int report_closed = 0;
};

}  // namespace ovira::report_window_test
