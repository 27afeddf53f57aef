// The Analysis window opened from the criteria window over a month file
// written through the store: the list against the engine's own build, the
// class boxes and the sort box at Refresh, when the month file is read again,
// the busy close, the chart, the list and chart printed to PDF and
// previewed, each export route read back, the width dialog, and pictures of
// the list, the chart and a preview page in each language.
#include "main/report_windows/frm_report_anarize.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "main/report_windows/frm_billing.h"
#include "main/reports/chart/analysis_chart_pages.h"
#include "main/reports/print/frm_list_page_painter.h"
#include "main/startup/print_job.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "report_windows/report_window_fixture.h"
#include "reports/billing_fixture.h"
#include "shared/ui/modal_window.h"
#include "support/event_pump.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

using billing_test::fDepEnglish;
using billing_test::fDepThai;
using test::Entry;
using report_window_test::kSales;
using report_window_test::kStock;
using report_window_test::Model_Rows;
using report_window_test::ExportSpy;
using report_window_test::FakeDevice;
using report_window_test::Pdf_Pages;
using report_window_test::Read_File;
using report_window_test::Shown_Window;
using report_window_test::Table_Rows;

// The destinations of the ranked rows, in list order.
std::vector<std::string> Destinations(const ReportTable& t) {
  std::vector<std::string> out;
  for (const ReportRow& r : t.rows)
    if (r.kind == RowKind::Item) out.push_back(r.Cell(kAnalyzeDestinationCell));
  return out;
}

class FrmReportAnarizeTest : public report_window_test::ReportWindowTest {
 protected:
  void SetUp() override {
    report_window_test::ReportWindowTest::SetUp();
    app.Make_Folder("Record");
    app.Make_Folder("Export");
    app.Make_Folder("Temp");
    report_window_test::Log_On_Administrator(state);
    Load_Analyze_View(state.report_views);
    // Local and Mobile ticked, as at a first run.
    state.report_show.int_Analyze_Report_Show = {0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0};
    state.appearance.str_Graphic_Colour = "Red";
    ASSERT_NO_FATAL_FAILURE(
        report_window_test::Open_Directory(app.Make_Folder("Data") / "DataPhone.db", state, false));
    // March 2024: sixty Local numbers (the first with three calls), two
    // Mobile numbers whose order by calls is not their order by cost, and
    // one Internal call.
    SummaryBuildSwitches switches;
    switches.bMaster = false;
    auto call = [](std::string number, std::string destype, std::string cost) {
      return Entry({{test::fDialNumber, number}, {test::fDate, "05/03/2024"}, {test::fDestype, destype},
                    {test::fTotal, cost}, {fDepEnglish, kSales + "\\< 201 >"}, {fDepThai, kSales + "\\< 201 >"}},
                   "Report-032024.db");
    };
    std::vector<std::string> march;
    for (int i = 0; i < 60; ++i) march.push_back(call("0210000" + std::to_string(100 + i), "3", "3.00"));
    march.push_back(call("0210000100", "3", "3.00"));
    march.push_back(call("0210000100", "3", "3.00"));
    for (int i = 0; i < 3; ++i) march.push_back(call("0811111111", "4", "1.00"));
    march.push_back(call("0822222222", "4", "9.00"));
    march.push_back(call("2001", "1", "0.00"));
    ASSERT_TRUE(Store_Call_Entries(march, CallStoreInputs{switches}).ok);
    Write_Ini_String("PrintPages", "PrintTest3", "1", Configuration_Ini());
    state.appearance.PrintTest3 = "1";
  }

  // Counts the reads of the month files; a close may be tried during one.
  MonthCallReader Spy(FrmReportAnarize* w) {
    QPointer<FrmReportAnarize> window(w);
    return [this, window](const std::vector<MonthSlice>& months, const CallQuery& q,
                          const std::function<bool(const CallRow&)>& on_row, const MonthReadOptions& o) {
      ++reads;
      if (close_during_read && window) {
        close_refused = !window->close() && window->isVisible();
        close_during_read = false;
      }
      return Read_Month_Calls(months, q, on_row, o);
    };
  }

  FrmBilling* Open_Criteria() {
    ReportWindowHooks hooks;
    hooks.analysis = Counting_Closes(Analysis_Report_Hook([this] { return Context(); }));
    return Open_Criteria_Window("Anarize", hooks, "01/03/2024", "31/03/2024");
  }

  // "Report ....": the window opens; the spy is in place before its first
  // step, and the first build is waited for.
  FrmReportAnarize* Go(FrmBilling* criteria) {
    criteria->CommandGo_Click();
    FrmReportAnarize* w = Shown_Window<FrmReportAnarize>();
    EXPECT_NE(w, nullptr);
    if (!w) return nullptr;
    w->month_reader = Spy(w);
    EXPECT_TRUE(Wait_Build(w, 1));
    return w;
  }

  // The window opened straight on March_Criteria.
  FrmReportAnarize* Open_Direct(ListPrintDevice* d = nullptr) {
    auto* w = new FrmReportAnarize(Context(d), March_Criteria());
    w->month_reader = Spy(w);
    Open_Report_Window(w, {});
    EXPECT_TRUE(Wait_Build(w, 1));
    return w;
  }

  // All departments in March.
  static ReportCriteria March_Criteria() {
    return report_window_test::Department_Run("Anarize", "[ All Department ]",
                                              {"[ All Department ]", kSales, kStock}, "01/03/2024", "31/03/2024");
  }

  bool Wait_Build(FrmReportAnarize* w, int builds) {
    return test::Pump_Until([&] { return w->builds() >= builds && !w->Busy(); });
  }

  void Refresh(FrmReportAnarize* w) {
    const int builds = w->builds();
    QTest::mouseClick(w->CmdRefresh(), Qt::LeftButton);
    ASSERT_TRUE(Wait_Build(w, builds + 1));
  }

  int reads = 0;
  bool close_during_read = false;
  bool close_refused = false;
};

TEST_F(FrmReportAnarizeTest, FromTheCriteriaWindowToTheAnalysisWindowAndItsRefresh) {
  FrmBilling* criteria = Open_Criteria();
  FrmReportAnarize* w = Go(criteria);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Analyze Report - [ ALL PABX ]");
  EXPECT_EQ(w->objectName(), "FrmEngReportAnarize");
  EXPECT_EQ(state.run.str_Open_Report_Window, "EngAna");
  EXPECT_EQ(state.appearance.PrintTest3, "0");
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "PrintPages", "PrintTest3", ""), "0");
  EXPECT_FALSE(w->CheckTestPrint()->isVisibleTo(w));
  EXPECT_FALSE(w->CheckTestPrint()->isChecked());
  EXPECT_EQ(reads, 1) << "the first build reads the month file";
  EXPECT_TRUE(w->CmdPrint()->isEnabled());
  EXPECT_EQ(w->LabelDate()->text(),
            "From.  01/03/2024  Time  00:00:00    To.  31/03/2024   Time  23:59:59  ( Sort : Calls )");

  // The rows shown are the list the engine builds itself for the criteria.
  auto engine_rows = [&](AnalyzeMeasure m) {
    AnalysisRun engine;
    engine.criteria = w->criteria();
    AnalysisInputs in;
    in.report = Report_Inputs_Of(state, clock);
    for (int n = 1; n <= kAnalyzeClasses; ++n) in.ticked[static_cast<std::size_t>(n - 1)] = w->Check(n)->isChecked();
    AnalyzeListOptions o;
    o.measure = m;
    Refresh_Analysis_List(engine, in, o);
    return Table_Rows(engine.table);
  };
  EXPECT_EQ(Model_Rows(w->model()), engine_rows(AnalyzeMeasure::Calls));
  ASSERT_EQ(w->analysis().sections.size(), 2u);
  EXPECT_EQ(w->analysis().sections[0].call_class, 3);
  EXPECT_EQ(w->analysis().sections[0].rows.size(), 60u);
  std::vector<std::string> mobile = Destinations(w->run().table);
  mobile.erase(mobile.begin(), mobile.end() - 2);
  EXPECT_EQ(mobile, (std::vector<std::string>{"0811111111", "0822222222"}));

  // A class ticked adds its section at Refresh, from the calls in memory.
  w->Check(1)->click();
  EXPECT_EQ(w->analysis().sections.size(), 2u) << "the box acts at the next Refresh";
  Refresh(w);
  ASSERT_EQ(w->analysis().sections.size(), 3u);
  EXPECT_EQ(w->analysis().sections[0].call_class, 1);
  EXPECT_EQ(reads, 1);

  // "Cost" re-ranks at Refresh.
  w->ComboSort()->setCurrentIndex(3);
  EXPECT_TRUE(w->LabelDate()->text().endsWith("( Sort : Calls )"));
  Refresh(w);
  EXPECT_TRUE(w->LabelDate()->text().endsWith("  ( Sort : Cost )"));
  mobile = Destinations(w->run().table);
  mobile.erase(mobile.begin(), mobile.end() - 2);
  EXPECT_EQ(mobile, (std::vector<std::string>{"0822222222", "0811111111"}));
  EXPECT_EQ(Model_Rows(w->model()), engine_rows(AnalyzeMeasure::Cost));
  EXPECT_EQ(reads, 1);

  // With a find filter on, every Refresh reads the month file again; the
  // user's close during that build is refused.
  state.day_counters.LblFind = "Find : 021";
  state.find.str_Find_In_DialNumber = "1";
  state.find.str_Find_Pattern_1 = "021";
  close_during_read = true;
  Refresh(w);
  EXPECT_EQ(reads, 2);
  EXPECT_TRUE(close_refused);
  EXPECT_TRUE(w->isVisible());
  Refresh(w);
  EXPECT_EQ(reads, 3);
  state.day_counters.LblFind.clear();
  Refresh(w);
  EXPECT_EQ(reads, 3);

  // Closing keeps the class boxes for the next opening.
  Close_And_Wait(w);
  EXPECT_EQ(report_closed, 1);
  EXPECT_EQ(state.run.str_Open_Report_Window, "");
  EXPECT_EQ(state.report_show.int_Analyze_Report_Show[1], 1);
  EXPECT_EQ(state.report_show.int_Analyze_Report_Show[3], 1);
  // The next opening: the user cannot close it before its month list is
  // made; the registry's close request closes it.
  criteria->CommandGo_Click();
  w = Shown_Window<FrmReportAnarize>();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Busy());
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(w->Check(1)->isChecked());
  EXPECT_EQ(w->ComboSort()->currentIndex(), 0) << "the sort choice is not kept";
  QPointer<FrmReportAnarize> alive(w);
  EXPECT_TRUE(state.windows.Ask_Close("ENGANA"));
  ASSERT_TRUE(test::Pump_Until([&] { return alive == nullptr; }));
  EXPECT_EQ(report_closed, 2);
  Close_And_Wait(criteria);
}

TEST_F(FrmReportAnarizeTest, ListAndChartPrintToPdfWithTheLayoutsPageCounts) {
  FrmReportAnarize* w = Open_Direct();
  ASSERT_NE(w, nullptr);
  // Sixty Local rows and two Mobile rows: 78 list rows.
  ASSERT_EQ(w->run().table.rows.size(), 78u);
  const PrintJob job = Current_Print_Job(state, "Analysis");
  ASSERT_EQ(job.orientation, kPortrait);
  ASSERT_EQ(job.paper, kPaperA4);

  // The list: sub-items 1 to 9, 45 rows and then 33.
  const PrintList list = w->Print_List();
  ASSERT_EQ(list.columns.size(), 9u);
  EXPECT_EQ(list.rows[2][1], "Local.");
  const auto list_pages = Lay_Out_List_Pages(list, job.frame, job.font, Print_Extras(state, clock));
  ASSERT_EQ(list_pages.size(), 2u);
  EXPECT_EQ(list_pages[0].row_count, 45);
  w->CmdPrint_Click();
  ASSERT_EQ(host.open().size(), 1u);
  EXPECT_NE(host.open()[0].model->message().find("Sure to print ?"), std::string::npos);
  Answer_All(true);
  ASSERT_TRUE(test::Pump_Until([&] { return Files_In("Print").size() == 1 && !w->Busy(); }));
  const auto first_pdf = Files_In("Print")[0];
  EXPECT_EQ(first_pdf.filename().string().rfind("Analysis-", 0), 0u);
  EXPECT_EQ(Pdf_Pages(first_pdf), 2);

  // The chart: rows 1 to 77, 27 then 29 and 21.
  w->CheckGraphic()->click();
  ASSERT_TRUE(w->Chart_Shown());
  EXPECT_FALSE(w->CmdExcel()->isEnabled());
  EXPECT_FALSE(w->List()->isVisible());
  EXPECT_GT(w->Chart()->Lines_Per_Page(), 0);
  EXPECT_EQ(w->Chart()->LblItem(3)->text(), "Local.");
  w->CmdPrint_Click();
  Answer_All(true);
  ASSERT_TRUE(test::Pump_Until([&] { return Files_In("Print").size() == 2 && !w->Busy(); }));
  std::vector<std::filesystem::path> pdfs = Files_In("Print");
  std::erase(pdfs, first_pdf);
  EXPECT_EQ(Pdf_Pages(pdfs[0]), 3);

  // A refresh draws the chart again; the list comes back with the box.
  Refresh(w);
  EXPECT_TRUE(w->Chart_Shown());
  EXPECT_FALSE(w->CmdExcel()->isEnabled());
  w->CheckGraphic()->click();
  EXPECT_FALSE(w->Chart_Shown());
  EXPECT_TRUE(w->CmdExcel()->isEnabled());
  Close_And_Wait(w);
}

TEST_F(FrmReportAnarizeTest, PreviewShowsPageOneAndAPrinterFailureIsToldOnce) {
  FakeDevice fake;
  FrmReportAnarize* w = Open_Direct(&fake);
  ASSERT_NE(w, nullptr);
  w->CmdPreview_Click();
  ASSERT_EQ(fake.previews.size(), 1u);
  EXPECT_EQ(fake.previews[0].number, 1);
  EXPECT_EQ(fake.previews[0].row_count, 45);
  EXPECT_TRUE(fake.previews[0].bars.empty());
  w->CheckGraphic()->click();
  w->CmdPreview_Click();
  ASSERT_EQ(fake.previews.size(), 2u);
  EXPECT_EQ(fake.previews[1].number, 1);
  EXPECT_EQ(fake.previews[1].row_count, 27);
  ASSERT_FALSE(fake.previews[1].bars.empty());
  EXPECT_EQ(fake.previews[1].bars[0].rgb, 0xED1C24u) << "the chart colour";
  EXPECT_NEAR(fake.previews[1].bars[0].length, 2.8, 1e-6);

  // The printer fails: one message, and the orientation is put back.
  fake.fail = true;
  state.run.int_Orientation_Code = kLandscape;
  w->CmdPrint_Click();
  Answer_All(true);
  ASSERT_TRUE(test::Pump_Until([&] { return fake.printed.size() == 1 && !w->Busy(); }));
  EXPECT_EQ(fake.printed[0].size(), 4u) << "a landscape chart: 19, 21, 21 and 16 rows";
  ASSERT_EQ(host.open().size(), 1u);
  EXPECT_NE(host.open()[0].model->message().find("Printer error. Please check printer again ... ? "), std::string::npos);
  EXPECT_EQ(state.run.int_Orientation_Code, kLandscape);
  Answer_All(true);
  Close_And_Wait(w);
}

// A designed column title wider than its column ("Space" over the narrow
// spacer columns) is left out of the header rather than shown cut; its tip
// still holds it, and a title that fits shows.
TEST_F(FrmReportAnarizeTest, AColumnTitleThatDoesNotFitIsLeftOutOfTheHeader) {
  FrmReportAnarize* w = Open_Direct();
  ASSERT_NE(w, nullptr);
  const QAbstractItemModel& m = w->model();
  int spacers = 0;
  for (int c = 0; c < m.columnCount(); ++c) {
    const QString tip = m.headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
    const QString shown = m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    if (tip == "Space") {
      ++spacers;
      EXPECT_TRUE(shown.isEmpty()) << "column " << c << " is " << w->List()->columnWidth(c) << " px";
    } else if (tip == "Number" || tip == "Call_Number" || tip == "Money") {
      EXPECT_EQ(shown, tip);
    }
  }
  EXPECT_EQ(spacers, 2);
  Close_And_Wait(w);
}

TEST_F(FrmReportAnarizeTest, EachExportRouteWritesItsFile) {
  FrmReportAnarize* w = Open_Direct();
  ASSERT_NE(w, nullptr);
  ASSERT_NO_FATAL_FAILURE(Check_Export_Routes(w, {.file_stem = "analysis",
                                                  .default_name = "Anarize-20240402-102000",
                                                  .text_holds = {"0210000100", "Report :  [ All Department ]"},
                                                  .csv_holds = "0822222222"}));
  Close_And_Wait(w);
}

TEST_F(FrmReportAnarizeTest, TheWidthDialogSetsTheColumnsAndTheChartIsLaidOutAgain) {
  FrmReportAnarize* w = Open_Direct();
  ASSERT_NE(w, nullptr);
  std::string answer;
  int opened = 0;
  w->open_width_form = [&](QWidget*, std::function<void(const std::string&)> done) {
    ++opened;
    if (!answer.empty()) state.report_views.Anarize_View[5] = "20";
    done(answer);
  };
  const int destination = 3;  // the first column is hidden
  ASSERT_EQ(w->model().Table_Column(destination), 4u);
  EXPECT_EQ(w->model().Column_Twips(destination), 14 * 288);
  w->Listview_Billing_DblClick();
  EXPECT_EQ(w->model().Column_Twips(destination), 14 * 288) << "nothing stored, nothing changed";
  answer = "Set";
  w->Listview_Billing_DblClick();
  EXPECT_EQ(state.run.str_Dialog_Set, "Set");
  EXPECT_EQ(w->model().Column_Twips(destination), 20 * 288);
  EXPECT_EQ(opened, 2);

  // From the chart: laid out again from its first row even when cancelled.
  w->CheckGraphic()->click();
  w->Chart()->GraphicScrollBar()->setValue(5);
  answer.clear();
  w->LabelGraphicWallpaper_DblClick();
  EXPECT_EQ(opened, 3);
  EXPECT_EQ(w->Chart()->Position(), 0);
  Close_And_Wait(w);
}

TEST_F(FrmReportAnarizeTest, TheSettingButtonRebuildsOnlyWhenItsDialogStored) {
  std::string menu_answer;
  int menus = 0;
  ReportWindowContext context = Context();
  context.open_menu_setting = [&](QWidget*, std::function<void(const std::string&)> done) {
    ++menus;
    done(menu_answer);
  };
  auto* w = new FrmReportAnarize(context, March_Criteria());
  w->month_reader = Spy(w);
  Open_Report_Window(w, {});
  ASSERT_TRUE(Wait_Build(w, 1));
  w->CheckGraphic()->click();
  w->Chart()->GraphicScrollBar()->setValue(4);
  // Nothing stored: no build, the chart drawn again from its first row.
  w->CmdSetting_Click();
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(w->builds(), 1);
  EXPECT_EQ(w->Chart()->Position(), 0);
  // Stored: Refresh, and the chart follows the new list.
  menu_answer = "Set";
  w->CmdSetting_Click();
  EXPECT_EQ(w->builds(), 2);
  EXPECT_TRUE(w->Chart_Shown());
  EXPECT_EQ(reads, 1) << "the loaded calls serve the rebuild";
  Close_And_Wait(w);
}

TEST_F(FrmReportAnarizeTest, PicturesOfTheListTheChartAndAPreviewPage) {
  for (const char* language : {"English", "Thai"}) {
    state.system_keys.str_Language = language;
    Write_Ini_String("Systems", "OviraWSThai", "บริษัท ตัวอย่าง จำกัด", Configuration_Ini());
    Write_Ini_String("Systems", "OviraWSEnglish", "Example Company Limited", Configuration_Ini());
    FakeDevice fake;
    FrmReportAnarize* w = Open_Direct(&fake);
    ASSERT_NE(w, nullptr);
    Answer_All(true);
    w->resize(1280, 800);
    QApplication::processEvents();
    EXPECT_EQ(state.run.str_Open_Report_Window, std::string(language) == "Thai" ? "ThaAna" : "EngAna");
    EXPECT_FALSE(test::Save_Screenshot(w, std::string("frm_report_anarize_list_") + language).empty());
    w->CmdPreview_Click();
    w->CheckGraphic()->click();
    QApplication::processEvents();
    EXPECT_FALSE(test::Save_Screenshot(w, std::string("frm_report_anarize_chart_") + language).empty());
    w->CmdPreview_Click();
    ASSERT_EQ(fake.previews.size(), 2u);
    for (std::size_t i = 0; i < fake.previews.size(); ++i) {
      const QImage page = Render_List_Page(fake.previews[i], fake.last_job, 96);
      const auto file = test::Test_Artefacts_Folder() /
                        (std::string("frm_report_anarize_preview_") + (i == 0 ? "list_" : "chart_") + language + ".png");
      EXPECT_TRUE(page.save(QString::fromStdString(file.string()), "PNG"));
    }
    Close_And_Wait(w);
  }
}

}  // namespace
}  // namespace ovira
