// The Traffic window opened from the criteria window over a month file
// written through the store: the list against the engine's own build, the
// class boxes and the measure box drawn again from the grids without a
// file read, the view dialog's answer, the list printed to PDF and
// previewed, the export routes, the Thai "Find >" line, and pictures in each
// language.
#include "main/report_windows/frm_report_traffic.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "main/report_windows/frm_billing.h"
#include "main/report_windows/frm_report_traffic_form.h"
#include "main/report_windows/traffic_window_steps.h"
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

// Every test starts from the same month file and settings written by SetUp. Expected rows are not
// typed in: Engine_Rows builds them with the engine from the window's own criteria, and Shown_Rows
// draws them again from the window's own boxes. A change in the engine therefore moves both sides
// together, and what is tested is that the window passes its choices on.
class FrmReportTrafficTest : public report_window_test::ReportWindowTest {
 protected:
  void SetUp() override {
    report_window_test::ReportWindowTest::SetUp();
    app.Make_Folder("Record");
    app.Make_Folder("Export");
    app.Make_Folder("Temp");
    report_window_test::Log_On_Administrator(state);
    Load_Traffic_View(state.report_views);
    // A fatal failure inside a helper returns only from that helper. The wrapper makes SetUp stop
    // as well, so no calls are stored over a directory that failed to open.
    ASSERT_NO_FATAL_FAILURE(
        report_window_test::Open_Directory(app.Make_Folder("Data") / "DataPhone.db", state, false));
    // March 2024: Local, Mobile, Internal and Over Sea calls over several
    // days and hours, one of them missed.
    SummaryBuildSwitches switches;
    switches.bMaster = false;
    // Builds one call entry. All entries share one department path, given in three fields, and one
    // file name, so the calls differ only in date, time, class, cost and the show flag. The long
    // time is the short one with seconds added: "09:15" becomes "09:15:00".
    auto call = [](std::string date, std::string time, std::string destype, std::string cost, std::string show) {
      const std::string path = kSales + "\\< 201 >";
      return Entry({{test::fShow, show}, {test::fDate, date}, {test::fLongTime, time + ":00"},
                    {test::fTime, time}, {test::fDestype, destype}, {test::fTotal, cost},
                    {test::fDepartment, path}, {fDepEnglish, path}, {fDepThai, path}},
                   "Report-032024.db");
    };
    std::vector<std::string> march;
    // Two calls a day for twenty days, forty in all. Days below 10 get a leading zero, so 7 gives
    // "07/03/2024". The 14:40 cost follows the day, "7.50" on the 7th, so the daily rows differ
    // from each other, while the 09:15 cost stays at "3.00".
    for (int d = 1; d <= 20; ++d) {
      const std::string day = (d < 10 ? "0" : "") + std::to_string(d) + "/03/2024";
      march.push_back(call(day, "09:15", "3", "3.00", "1"));
      march.push_back(call(day, "14:40", "4", std::to_string(d) + ".50", "1"));
    }
    // These three fall in the 10:00 and 11:00 hours on purpose or by effect: the 09:00 band keeps
    // exactly its twenty calls, a count the chart test relies on. A call added here between 09:00
    // and 09:59 would break that test.
    march.push_back(call("05/03/2024", "10:00", "1", "0.00", "1"));
    march.push_back(call("06/03/2024", "11:00", "6", "250.00", "1"));
    march.push_back(call("07/03/2024", "11:30", "3", "0.00", "0"));
    ASSERT_TRUE(Store_Call_Entries(march, CallStoreInputs{switches}).ok);
  }

  // The hook keeps the fixture's this pointer and calls Context() only when it runs, so it sees
  // the state as it is then. The windows must be closed before the fixture goes.
  FrmBilling* Open_Criteria() {
    ReportWindowHooks hooks;
    hooks.traffic = Traffic_Report_Hook([this] { return Context(); });
    return Open_Criteria_Window("Traffic", hooks, "01/03/2024", "31/03/2024");
  }

  // Opens the window without the criteria window before it. The wait is an EXPECT because an
  // ASSERT cannot be used in a function that returns a value; on a timeout the failure is recorded
  // and the window is still returned.
  FrmReportTraffic* Open_Direct(ListPrintDevice* d = nullptr) {
    auto* w = new FrmReportTraffic(Context(d), March_Criteria());
    Open_Report_Window(w, {});
    EXPECT_TRUE(Wait_Build(w, 1));
    return w;
  }

  static ReportCriteria March_Criteria() {
    return report_window_test::Department_Run("Traffic", kSales, {kSales, kSales}, "01/03/2024", "31/03/2024");
  }

  // Waits for both conditions: the build count reached and the window no longer busy. The count is
  // a running total, so pass 1 for the first build of a window.
  bool Wait_Build(FrmReportTraffic* w, int builds) {
    return test::Pump_Until([&] { return w->builds() >= builds && !w->Busy(); });
  }

  // What the engine itself builds and shows for the window's criteria.
  std::vector<std::vector<std::string>> Engine_Rows(const FrmReportTraffic* w, TrafficRun& engine) {
    // The caller's engine keeps its grids after this call. Shown_Rows can draw from them later,
    // even when the month file is gone.
    engine.criteria = w->criteria();
    Do_Traffic_Build(engine, Report_Inputs_Of(state, clock), state.summary_switches, w->Thai());
    return Shown_Rows(w, engine);
  }
  // Draws the table from grids already in the engine, so Engine_Rows must have filled them first.
  // It reads no calls and replaces engine.table with the view for the window's current boxes.
  std::vector<std::vector<std::string>> Shown_Rows(const FrmReportTraffic* w, TrafficRun& engine) {
    TrafficViewChoice choice;
    choice.measure = w->ComboSort()->currentIndex();
    // The boxes are numbered from 1 and the array from 0: box 3 goes to ticked[2].
    for (int n = 1; n <= kTrafficViewClasses; ++n)
      choice.ticked[static_cast<std::size_t>(n - 1)] = w->Check(n)->isChecked();
    choice.thai_edition = w->Thai();
    choice.thai_language = w->Thai();
    Do_Traffic_Show_View(engine.table, engine.grids, state.report_views, choice, "");
    return Table_Rows(engine.table);
  }

};

TEST_F(FrmReportTrafficTest, FromTheCriteriaWindowToTheTrafficWindowAndItsRedraws) {
  FrmBilling* criteria = Open_Criteria();
  criteria->CommandGo_Click();
  FrmReportTraffic* w = Shown_Window<FrmReportTraffic>();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(Wait_Build(w, 1));
  EXPECT_EQ(w->windowTitle(), "Traffic Report - [ ALL PABX ]");
  EXPECT_EQ(w->objectName(), "FrmEngReportTraffic");
  EXPECT_EQ(state.run.str_Open_Report_Window, "EngTra");
  EXPECT_EQ(state.appearance.PrintTest4, "0");
  EXPECT_FALSE(w->CheckTestPrint()->isChecked());
  EXPECT_EQ(w->ComboSort()->currentText(), "Cost");
  // Boxes 3 to 6 start ticked; 1, 2, 7 and 8 start clear.
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(w->Check(n)->isChecked(), n >= 3 && n <= 6) << n;
  EXPECT_NE(w->LabelDate()->text().toStdString().find("  ( Report : Cost )"), std::string::npos);
  EXPECT_EQ(w->Command1(), nullptr) << "the English edition has no Find line";

  // The rows shown are the engine's own for the window's criteria.
  TrafficRun engine;
  EXPECT_EQ(Model_Rows(w->model()), Engine_Rows(w, engine));
  // Two empty lists would also compare equal, so the row count shows that the comparison above had
  // something to compare.
  ASSERT_GT(w->model().rowCount(), 30);
  // The widths: margin 3, label 12, ticked classes and the total 6 units.
  const std::vector<ReportColumn>& columns = w->run().table.columns;
  // Class n stands in column n + 2: box 1 in column 3, box 3 in column 5. A unit is 288 twips, so
  // the label is 3456 wide and a ticked class 1728. A class not ticked keeps its column at width
  // 0, so the column count stays the same.
  ASSERT_EQ(columns.size(), kTrafficViewCells);
  EXPECT_EQ(columns[2].width_twips, 12 * 288);
  EXPECT_EQ(columns[3].width_twips, 0) << "Internal is not ticked";
  EXPECT_EQ(columns[5].width_twips, 6 * 288);

  // The month file goes: the class and measure boxes still draw from the
  // grids, the engine's rows for the new choice.
  std::filesystem::remove(app / "Record" / "Report-032024.db");
  // Taken before the boxes are touched, so that an equal count afterwards proves the redraws
  // started no build.
  const int builds = w->builds();
  QTest::mouseClick(w->Check(1), Qt::LeftButton);
  EXPECT_TRUE(w->Check(1)->isChecked());
  EXPECT_EQ(w->run().table.columns[3].width_twips, 6 * 288);
  w->ComboSort()->setCurrentIndex(static_cast<int>(TrafficMeasure::Connect));
  // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
  // sends it. The expected rows come from the box's current index, not from the 0 passed here.
  emit w->ComboSort()->activated(0);
  EXPECT_EQ(w->builds(), builds) << "no build, so no file read";
  EXPECT_EQ(Model_Rows(w->model()), Shown_Rows(w, engine));
  EXPECT_NE(w->LabelDate()->text().toStdString().find("  ( Report : Connect )"), std::string::npos);

  // The view dialog: cancelled, nothing changes; stored with only the daily
  // view, the list shows that view alone.
  const auto before = Model_Rows(w->model());
  // Replaces the dialog with a function that answers at once. An empty answer means cancelled.
  w->open_option_form = [](QWidget*, std::function<void(const std::string&)> done) { done(""); };
  w->Listview_Billing_DblClick();
  EXPECT_EQ(Model_Rows(w->model()), before);
  // The styles are set before done is called, as the redraw follows from the answer. Entry 0 is a
  // blank filler, so the "1" stands at index 2, the daily view.
  w->open_option_form = [this](QWidget*, std::function<void(const std::string&)> done) {
    state.report_views.Traffic_Style = {"", "0", "1", "0", "0"};
    done("Set");
  };
  w->Listview_Billing_DblClick();
  EXPECT_EQ(state.run.str_Dialog_Set, "Set");
  // Read with no event pump in between, so the redraw has to be finished when
  // Listview_Billing_DblClick returns.
  const auto daily = Model_Rows(w->model());
  EXPECT_NE(daily, before);
  EXPECT_EQ(daily, Shown_Rows(w, engine));
  // Comparing with the engine alone would not show which view was drawn. A date cell must be
  // present and an hour band absent.
  bool day_row = false, hour_row = false;
  for (const auto& row : daily)
    for (const std::string& cell : row) {
      day_row = day_row || cell == "01/03/2024";
      hour_row = hour_row || cell == "09:00 - 09:59";
    }
  EXPECT_TRUE(day_row);
  EXPECT_FALSE(hour_row);
  Close_And_Wait(w);
  Close_And_Wait(criteria);
}

TEST_F(FrmReportTrafficTest, AnEmptySelectionShowsTheTitleAndNoView) {
  ReportCriteria c = March_Criteria();
  c.str_Report_Title = "[ All Department ]";
  c.str_Report_Select_List.Set(1, "[ All Department ]");
  c.str_Report_Select_List.Set(2, "");
  // Built by hand because Open_Direct always uses the March criteria. Even with nothing selected
  // the window must count a build, or the wait below would time out.
  auto* w = new FrmReportTraffic(Context(), c);
  Open_Report_Window(w, {});
  ASSERT_TRUE(Wait_Build(w, 1));
  EXPECT_EQ(w->model().rowCount(), 0);
  EXPECT_EQ(w->Title_Line(), "Report :  [ All Department ]");
  Close_And_Wait(w);
}

TEST_F(FrmReportTrafficTest, TheListPrintsToPdfAndPreviewsPageOne) {
  // Every view: more rows than one page holds.
  state.report_views.Traffic_Style = {"", "1", "1", "1", "1"};
  FrmReportTraffic* w = Open_Direct();
  ASSERT_NE(w, nullptr);
  // The same job gives the expected pages here and is what the PDF's page count is held against
  // further down.
  const PrintJob job = Current_Print_Job(state, "Traffic");
  const PrintList list = w->Print_List();
  ASSERT_EQ(list.columns.size(), 11u) << "sub-items 1 to 11";
  const auto pages = Lay_Out_List_Pages(list, job.frame, job.font, Print_Extras(state, clock));
  // With a single page, the "1 page" check later could not tell a shortened print from a full one.
  ASSERT_GT(pages.size(), 1u);
  // Rows per page at size 10: first page, then later pages.
  ASSERT_GE(list.rows.size(), 95u) << "all four views";
  // One paper with the rows expected on the first page and on a later one. In each case the first
  // page holds two rows fewer, such as 45 against 47.
  struct Paper {
    int orientation, paper, first, later;
  };
  for (const Paper& k : std::vector<Paper>{{kPortrait, kPaperA4, 45, 47},
                                           {kPortrait, kPaperLetter, 42, 44},
                                           {kLandscape, kPaperA4, 30, 32}}) {
    // A copy with the size fixed at 10, so the expected row counts do not depend on the size in
    // the current job.
    PrintFont ten = job.font;
    ten.size = 10;
    const auto laid = Lay_Out_List_Pages(list, Page_Frame(k.orientation, k.paper), ten, Print_Extras(state, clock));
    // The second page is certain to be full only when a third follows. On upright A4 two pages
    // take 45 + 47 = 92 rows, and the list has at least 95.
    ASSERT_GE(laid.size(), 3u);
    EXPECT_EQ(laid[0].row_count, k.first) << k.orientation << "/" << k.paper;
    EXPECT_EQ(laid[1].row_count, k.later) << k.orientation << "/" << k.paper;
  }
  w->CmdPrint_Click();
  Answer_All(true);
  // The file may be in the folder before it is complete, so the wait also needs the window to be
  // idle before the pages are counted.
  ASSERT_TRUE(test::Pump_Until([&] { return Files_In("Print").size() == 1 && !w->Busy(); }));
  const auto pdf = Files_In("Print")[0];
  EXPECT_EQ(pdf.filename().string().rfind("Traffic-", 0), 0u);
  EXPECT_EQ(Pdf_Pages(pdf), static_cast<int>(pages.size()));

  // A printer font of size 47 is laid out as 40.
  PrintJob big = job;
  big.font.size = 47;
  PrintJob forty = job;
  forty.font.size = 40;
  const auto at_forty = Lay_Out_List_Pages(list, forty.frame, forty.font, Print_Extras(state, clock));
  const auto at_47 = w->Lay_Out_Pages(big, 0);
  ASSERT_EQ(at_47.size(), at_forty.size());
  // The larger font must take more pages than the job's own; otherwise equal results at 47 and 40
  // could mean that the size is ignored.
  EXPECT_GT(at_47.size(), pages.size());
  EXPECT_EQ(at_47[0].row_count, at_forty[0].row_count);

  // "1 page": the print stops at the first page's end.
  w->CheckTestPrint()->click();
  EXPECT_EQ(state.appearance.PrintTest4, "1");
  w->CmdPrint_Click();
  Answer_All(true);
  ASSERT_TRUE(test::Pump_Until([&] { return Files_In("Print").size() == 2 && !w->Busy(); }));
  std::vector<std::filesystem::path> pdfs = Files_In("Print");
  // Removes the first print from the list, so that the new file is found whatever order the folder
  // is read in.
  std::erase(pdfs, pdf);
  EXPECT_EQ(Pdf_Pages(pdfs[0]), 1);
  Close_And_Wait(w);

  FakeDevice fake;
  // From here the pages go to the fake device, which records them. It is declared before the
  // window is opened and must stay alive until the window is closed.
  w = Open_Direct(&fake);
  w->CmdPreview_Click();
  ASSERT_EQ(fake.previews.size(), 1u);
  EXPECT_EQ(fake.previews[0].number, 1);
  // The preview's first page must break at the same row as the page laid out for the PDF.
  EXPECT_EQ(fake.previews[0].row_count, pages[0].row_count);
  EXPECT_TRUE(fake.previews[0].bars.empty());
  // The chart shown: its pages, with bars, in the chart layout's count.
  w->CheckGraphic()->click();
  ASSERT_TRUE(w->Chart_Shown());
  w->CmdPreview_Click();
  ASSERT_EQ(fake.previews.size(), 2u);
  EXPECT_EQ(fake.previews[1].number, 1);
  EXPECT_FALSE(fake.previews[1].bars.empty());
  const std::vector<ListPage> chart_pages = w->Lay_Out_Pages(Current_Print_Job(state, "Traffic"), 0);
  ASSERT_GT(chart_pages.size(), 1u);
  EXPECT_EQ(fake.previews[1].row_count, chart_pages[0].row_count);
  w->CmdPrint_Click();
  Answer_All(true);
  ASSERT_TRUE(test::Pump_Until([&] { return fake.printed.size() == 1 && !w->Busy(); }));
  // More than one page is expected here, so the "1 page" tick made in the earlier window must not
  // limit this print.
  EXPECT_EQ(fake.printed[0].size(), chart_pages.size());
  Close_And_Wait(w);
}

TEST_F(FrmReportTrafficTest, EachExportRouteWritesItsFile) {
  FrmReportTraffic* w = Open_Direct();
  ASSERT_NE(w, nullptr);
  // The default name has a written-out date and time, so it can match only while the clock used by
  // the window stands still. The two hour bands looked for are those of the daily 09:15 and 14:40
  // calls.
  ASSERT_NO_FATAL_FAILURE(Check_Export_Routes(w, {.file_stem = "traffic",
                                                  .default_name = "Traffic-20240402-102000",
                                                  .text_holds = {"09:00 - 09:59"},
                                                  .csv_holds = "14:00 - 14:59"}));
  Close_And_Wait(w);
}

TEST_F(FrmReportTrafficTest, TheViewDialogStoresDailyAndRefusesAWidthOf41) {
  FrmReportTraffic* w = Open_Direct();
  ASSERT_NE(w, nullptr);
  const auto hours = Model_Rows(w->model());
  // Reads the stored setting from the file itself. A missing key gives "?", which cannot be
  // mistaken for a stored "0".
  auto key = [](const char* name) { return Read_Ini_String(Configuration_Ini(), "Form-Traffic", name, "?"); };
  // Returns null after a recorded failure when no form appears, so each caller asserts the pointer
  // before using it.
  auto open_form = [&] {
    w->Listview_Billing_DblClick();
    FrmReportTrafficForm* f = Shown_Window<FrmReportTrafficForm>();
    EXPECT_NE(f, nullptr);
    return f;
  };

  // Cancel: nothing stored, nothing redrawn.
  FrmReportTrafficForm* f = open_form();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Text(2)->text(), "12");
  EXPECT_TRUE(f->Option(1)->isChecked());
  EXPECT_TRUE(f->CmdCancel()->isDefault());
  // Changes an option before cancelling, so that there is something for Cancel to throw away.
  f->Option(2)->setChecked(true);
  QTest::mouseClick(f->CmdCancel(), Qt::LeftButton);
  ASSERT_TRUE(test::Pump_Until([] { return Shown_Window<FrmReportTrafficForm>() == nullptr; }));
  EXPECT_EQ(state.run.str_Dialog_Set, "");
  EXPECT_EQ(state.report_views.Traffic_Style[2], "0");
  EXPECT_EQ(key("Traffic_Style_2"), "0");
  EXPECT_EQ(Model_Rows(w->model()), hours);

  // A width of 41 is refused and the dialog stays open; then " 5 " and
  // "Daily" are stored, all seven keys, and the list shows the days.
  f = open_form();
  ASSERT_NE(f, nullptr);
  f->Text(1)->setText(QStringLiteral("41"));
  f->Option(2)->setChecked(true);
  QTest::mouseClick(f->Command1(), Qt::LeftButton);
  // Lets a close that is still waiting in the event queue take place, so that the visible check
  // means something.
  QApplication::processEvents();
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(key("Traffic_Style_2"), "0") << "nothing written";
  EXPECT_EQ(key("Traffic_View_1"), "3");
  EXPECT_EQ(state.report_views.Traffic_View[1], "3");
  // The blanks are accepted but not stored: " 5 " is written as "5", and the margin column becomes
  // 5 * 288 = 1440 twips.
  f->Text(1)->setText(QStringLiteral(" 5 "));
  QTest::mouseClick(f->Command1(), Qt::LeftButton);
  ASSERT_TRUE(test::Pump_Until([] { return Shown_Window<FrmReportTrafficForm>() == nullptr; }));
  EXPECT_EQ(state.run.str_Dialog_Set, "Set");
  EXPECT_EQ(key("Traffic_View_1"), "5");
  EXPECT_EQ(key("Traffic_View_2"), "12");
  EXPECT_EQ(key("Traffic_View_3"), "6");
  EXPECT_EQ(key("Traffic_Style_1"), "0");
  EXPECT_EQ(key("Traffic_Style_2"), "1");
  EXPECT_EQ(key("Traffic_Style_3"), "0");
  EXPECT_EQ(key("Traffic_Style_4"), "0");
  EXPECT_EQ(w->run().table.columns[1].width_twips, 5 * 288);
  TrafficRun engine;
  EXPECT_EQ(Model_Rows(w->model()), Engine_Rows(w, engine));
  // Shows that the list really changed, since the engine comparison would also hold if neither
  // side had taken up the new style.
  EXPECT_NE(Model_Rows(w->model()), hours);
  Close_And_Wait(w);
}

TEST(TrafficFormRefused, WholeNumbersFrom0To40Only) {
  // The widths in box order and the answer expected: 0 when all are accepted, otherwise the number
  // of the refused box, counted from 1.
  struct Case {
    std::array<std::string, 3> widths;
    int refused;
  };
  // Both limits, 0 and 40, are accepted, and blanks around a number do no harm. Just outside them,
  // 41 and -1 are refused, as are a fraction, an empty box and a letter. Each refused case has one
  // bad width, so the answer points to that box alone.
  for (const Case& k : std::vector<Case>{{{"3", "12", "6"}, 0},
                                         {{"0", " 40 ", "1"}, 0},
                                         {{"41", "12", "6"}, 1},
                                         {{"3", "-1", "6"}, 2},
                                         {{"3", "12", "6.5"}, 3},
                                         {{"3", "", "6"}, 2},
                                         {{"3", "12", "x"}, 3},
                                         {{"3", "999", "6"}, 2}}) {
    TrafficFormChoice c;
    c.widths = k.widths;
    EXPECT_EQ(Traffic_Form_Refused(c), k.refused) << k.widths[0] << "," << k.widths[1] << "," << k.widths[2];
  }
}

TEST(TrafficFindCell, NamesOneCellOrNothing) {
  ReportTable t;
  // Eight rows whose cell 3 holds the row number with blanks around it: the seventh holds "  7.00
  // ". A right answer thus proves both the row that was chosen and the trimming.
  for (int r = 0; r < 8; ++r) {
    ReportRow row;
    row.cells.assign(kTrafficViewCells, "");
    row.cells[3] = "  " + std::to_string(r + 1) + ".00 ";
    t.rows.push_back(row);
  }
  struct Case {
    const char *row, *sub, *want;
  };
  // Rows count from 1, so "7" is t.rows[6], while the sub-item is the cell's own index. Row 9 is
  // past the eight rows, and row 0, sub-items 0 and 12 and a letter name nothing; each gives an
  // empty text.
  for (const Case& k : std::vector<Case>{{"7", "3", "7.00"},
                                         {"1", "3", "1.00"},
                                         {"9", "3", ""},
                                         {"0", "3", ""},
                                         {"7", "12", ""},
                                         {"7", "0", ""},
                                         {"x", "3", ""}})
    EXPECT_EQ(Traffic_Find_Cell(t, k.row, k.sub), k.want) << k.row << " / " << k.sub;
}

TEST_F(FrmReportTrafficTest, TheThaiFindLineAndPicturesInEachLanguage) {
  for (const char* language : {"English", "Thai"}) {
    // Set before the window is opened, because the language decides which edition comes up and
    // whether it has the find line.
    state.system_keys.str_Language = language;
    FakeDevice fake;
    FrmReportTraffic* w = Open_Direct(&fake);
    ASSERT_NE(w, nullptr);
    w->resize(1280, 800);
    QApplication::processEvents();
    EXPECT_EQ(state.run.str_Open_Report_Window, std::string(language) == "Thai" ? "ThaTra" : "EngTra");
    if (w->Thai()) {
      ASSERT_NE(w->Command1(), nullptr);
      w->Text1()->setText(QStringLiteral("7"));
      w->Text2()->setText(QStringLiteral("3"));
      QTest::mouseClick(w->Command1(), Qt::LeftButton);
      EXPECT_EQ(w->Text4()->text().toStdString(), Trim_Blanks(w->run().table.rows[6].Cell(3)));
      // The line above would also pass with two empty texts, so the cell found must hold
      // something.
      EXPECT_FALSE(w->Text4()->text().isEmpty());
    }
    EXPECT_FALSE(test::Save_Screenshot(w, std::string("frm_report_traffic_list_") + language).empty());
    // The chart: one line per list row after the headings, the 09:00 band
    // with a bar, the total row without one.
    w->CheckGraphic()->click();
    QApplication::processEvents();
    ASSERT_TRUE(w->Chart_Shown());
    // The Excel button is off while the chart is shown and must come back with the list, which is
    // checked after the second click.
    EXPECT_FALSE(w->CmdExcel()->isEnabled());
    EXPECT_EQ(w->Chart()->LblItem(1)->text(), "00:00 - 00:59");
    EXPECT_EQ(w->Chart()->LblItem(10)->text(), "09:00 - 09:59");
    EXPECT_TRUE(w->Chart()->PicGraphic(10)->isVisible());
    EXPECT_GT(w->Chart()->PicGraphic(10)->width(), 0);
    EXPECT_FALSE(test::Save_Screenshot(w, std::string("frm_report_traffic_chart_") + language).empty());
    w->CmdPreview_Click();
    ASSERT_EQ(fake.previews.size(), 1u);
    EXPECT_FALSE(fake.previews[0].bars.empty());
    EXPECT_TRUE(Render_List_Page(fake.previews[0], fake.last_job, 96)
                    .save(QString::fromStdString(
                              (test::Test_Artefacts_Folder() /
                               (std::string("frm_report_traffic_chart_preview_") + language + ".png"))
                                  .string()),
                          "PNG"));
    // A new measure draws the chart again from the new list.
    w->ComboSort()->setCurrentIndex(static_cast<int>(TrafficMeasure::Connect));
    emit w->ComboSort()->activated(0);
    // Twenty connected calls at 09:15, one for each day from the 1st to the 20th. The change from
    // a cost to this count shows that the chart was drawn again.
    EXPECT_EQ(w->Chart()->LblSum(10)->text(), "20");
    w->CheckGraphic()->click();
    EXPECT_FALSE(w->Chart_Shown());
    EXPECT_TRUE(w->CmdExcel()->isEnabled());
    w->CmdPreview_Click();
    ASSERT_EQ(fake.previews.size(), 2u);
    const QImage page = Render_List_Page(fake.previews[1], fake.last_job, 96);
    const auto file = test::Test_Artefacts_Folder() / (std::string("frm_report_traffic_preview_") + language + ".png");
    EXPECT_TRUE(page.save(QString::fromStdString(file.string()), "PNG"));
    // Closed within the loop because the window was given a pointer to this pass's fake device,
    // which ends with the pass.
    Close_And_Wait(w);
  }
}

}  // namespace
}  // namespace ovira
