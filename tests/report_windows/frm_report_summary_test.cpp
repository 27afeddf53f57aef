// The Summary window opened from the criteria window over month files
// written through the store: what the list shows against the engine's own
// list, the controls that redraw from the grid without reading a file, the
// dial code and the kept copy, Summary Auto's countdown, a damaged month,
// the option window, the exports, the bar graph that follows the list and
// pages by scroll bar and wheel, the list and the graph printed to PDF and
// previewed, and pictures in each language.
#include "main/report_windows/frm_report_summary.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QWheelEvent>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "main/intake/directory_tables.h"
#include "main/intake/extension_lookup.h"
#include "main/report_windows/frm_billing.h"
#include "main/report_windows/frm_report_summary_form.h"
#include "main/reports/engine/summary_dep_only.h"
#include "main/reports/engine/summary_sorted_views.h"
#include "main/reports/engine/summary_source_plan.h"
#include "main/reports/print/frm_list_page_painter.h"
#include "main/startup/print_job.h"
#include "shared/ui/screen_units.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "report_windows/report_window_fixture.h"
#include "reports/billing_fixture.h"
#include "shared/settings_file.h"
#include "shared/ui/modal_window.h"
#include "support/event_pump.h"
#include "support/report_month.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;
using billing_test::fDepEnglish;
using billing_test::fDepThai;
using test::Entry;
using report_window_test::ExportSpy;
using report_window_test::kSales;
using report_window_test::kStock;
using report_window_test::Pdf_Pages;
using report_window_test::Model_Rows;
using report_window_test::Shown_Window;
using report_window_test::Table_Rows;

// Sends one vertical wheel turn to the middle of the target. Qt counts the angle in eighths of a
// degree, so 120 is one notch of a common wheel and a negative angle turns towards the user.
void Summary_Wheel(QWidget* target, int angle) {
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  // sendEvent delivers before it returns, so a caller can check the new position on the next line.
  // The event lives on the stack, which rules out postEvent, since that takes ownership of a heap
  // event.
  QApplication::sendEvent(target, &e);
}

// Holds what the Summary tests share: six stored calls, the recording executor that counts month
// reads, and the export spy. Tests open the window through the criteria window (Open_Criteria,
// then Go) or build it directly with Attach and Open_Report_Window; in both cases Attach comes
// before the window opens.
class FrmReportSummaryTest : public report_window_test::ReportWindowTest {
 protected:
  void SetUp() override {
    report_window_test::ReportWindowTest::SetUp();
    // Previews are looked at through the pages kept, with no preview window.
    device->show_previews = false;
    app.Make_Folder("Record");
    report_window_test::Set_Up_Summary_Window(state);
    // An ASSERT inside the helper returns from the helper alone. This wrapper stops SetUp as well,
    // so no call is stored after a directory that failed to open.
    ASSERT_NO_FATAL_FAILURE(
        report_window_test::Open_Directory(app.Make_Folder("Data") / "DataPhone.db", state, true));
    // January: Sales calls in three classes, one with dial code 9, and a
    // missed one; Stock one mobile call. March: one more Sales call.
    SummaryBuildSwitches switches;
    switches.bMaster = false;
    // The arguments after the department are user, class, show flag, dial code and date. The first
    // five calls keep the default date and go to January's file, and the sixth goes to March's.
    // February gets no file here, and the damaged-month test relies on that gap.
    const std::vector<std::string> calls{Call(kSales, "201", "3"),
                                         Call(kSales, "201", "1", "1", "9"),
                                         Call(kSales, "201", "2"),
                                         Call(kSales, "201", "3", "0"),
                                         Call(kStock, "301", "4"),
                                         Call(kSales, "201", "3", "1", "", "02/03/2024")};
    ASSERT_TRUE(Store_Call_Entries(calls, CallStoreInputs{switches}).ok);
  }

  // Builds one stored call. The user number also serves as the extension and ends both department
  // paths, and the English and Thai paths are equal, so a run groups the calls alike in either
  // language.
  static std::string Call(const std::string& dep, std::string user, std::string destype, std::string show = "1",
                          std::string dial = "", std::string date = "31/01/2024") {
    // Picks the month file from a dd/mm/yyyy date: "02/03/2024" gives "03" at offset 3 and "2024"
    // at offset 6, hence Report-032024.db. A date in another layout would name the wrong file.
    const std::string month = "Report-" + date.substr(3, 2) + date.substr(6, 4) + ".db";
    return Entry({{test::fUser, user}, {test::fExtension, user}, {test::fDestype, destype}, {test::fShow, show},
                  {test::fDialCode, dial}, {test::fDate, date}, {test::fDepartment, dep},
                  {fDepEnglish, dep + "\\< " + user + " >"}, {fDepThai, dep + "\\< " + user + " >"}},
                 month);
  }

  // Prints the window (the question answered OK) and waits for the
  // document; the PDF's notice is answered too.
  PrintOutcome Print(FrmReportSummary* w) {
    // The count is taken before the click, so a second Print in the same test waits for its own
    // document and not for the earlier one. The wait uses EXPECT because ASSERT cannot be used in
    // a function that returns a value.
    const int before = device->documents;
    w->CmdPrint()->click();
    Answer_All();
    EXPECT_TRUE(test::Pump_Until([&] { return device->documents > before && !w->Busy(); }));
    Answer_All();
    return device->last;
  }

  // The criteria window of a Summary run over January to March; its hook
  // opens the Summary window with the test's executor and chooser.
  FrmBilling* Open_Criteria() {
    ReportWindowHooks hooks;
    // The hook runs when Go is clicked and reads timings then, so a test may change them up to
    // that point. Attach stands before Open_Report_Window so that the first build already goes
    // through the recording executor; later, its reads would be missing from the count.
    hooks.summary = Counting_Closes([this](ReportCriteria c, QWidget* owner, std::function<void()> closed) {
      auto* w = new FrmReportSummary(Context(), std::move(c), timings, owner);
      Attach(w);
      Open_Report_Window(w, std::move(closed));
    });
    return Open_Criteria_Window("Summary", hooks, "01/01/2024", "31/03/2024");
  }

  // The window gets a plain pointer to reads, which stays owned by the fixture. The tests close
  // their windows before they end, while the fixture still exists.
  void Attach(FrmReportSummary* w) {
    w->executor = &reads;
    exports.Attach(*w);
  }

  // Clicks Go and waits for a shown Summary window that has built at least once and settled. The
  // pointer is set inside the wait and stays null when no such window appears, which is why
  // callers check it with ASSERT_NE before use.
  FrmReportSummary* Go(FrmBilling* criteria) {
    criteria->CommandGo_Click();
    FrmReportSummary* w = nullptr;
    EXPECT_TRUE(test::Pump_Until(
        [&] { return (w = Shown_Window<FrmReportSummary>()) && w->builds() >= 1 && w->Settled(); }));
    return w;
  }

  // Tells whether the window came to rest, not whether anything was rebuilt. Tests that need that
  // proof also compare builds(), list_fills() or the number of reads before and after.
  static bool Settle(FrmReportSummary* w) { return test::Pump_Until([&] { return w->Settled(); }); }

  // The engine's own list of the window's run, as the window's options ask.
  ReportTable Engine_List(const FrmReportSummary* w) {
    // Builds the expected list from the stored months with a run and a planner of its own, taking
    // only the criteria and the list options from the window. Nothing comes from the window's grid
    // or kept copy, and these reads do not pass through the recording executor, so calling this
    // leaves the read count alone.
    SummaryRun e;
    e.criteria = w->criteria();
    e.str_Space_Filter = Space_Filter_Of(e.criteria.str_Report_PABX);
    SummaryFilePlanner planner(state.summary_switches);
    Do_Build_Summary_Data(e, Report_Inputs_Of(state, clock), planner);
    ReportTable t;
    SummaryListState st;
    Show_Summary_List(e.grid, w->List_Options(), false, e.criteria.str_Report_Select_List.Entry(1), st, t);
    return t;
  }

  // Small values keep the waits short. The countdown test sets a longer countdown_ms before it
  // opens its window.
  SummaryWindowTimings timings{1, 1, 1, 5, 1, 1};
  test::RecordingSummaryExecutor reads;
  ExportSpy exports;
  // These three are references into exports, so assigning chooser_answer sets exports.chosen
  // itself. exports is declared above them and is therefore constructed before they bind.
  std::vector<std::string>& asked = exports.asked;
  fs::path& chooser_answer = exports.chosen;
  std::vector<fs::path>& opened = exports.opened;
};

TEST_F(FrmReportSummaryTest, FromTheCriteriaWindowTheListRedrawsFromTheGridAndTheDialCodeUsesTheKeptCopy) {
  // Added before the window opens, because the box is filled from this list. The code is stored
  // with blanks around it and is expected back as plain "9", after "ALL" and an empty entry, which
  // makes the three entries checked below.
  state.port_codes.str_Dial_Code_List.Add(" 9 ");
  FrmBilling* criteria = Open_Criteria();
  FrmReportSummary* w = Go(criteria);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), " Summary Report - [ ALL PABX ]");
  EXPECT_EQ(state.run.str_Open_Report_Window, "EngSum");
  EXPECT_EQ(state.appearance.PrintTest1, "0");
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "PrintPages", "PrintTest1", ""), "0");
  EXPECT_FALSE(w->CheckTestPrint()->isChecked());
  EXPECT_EQ(w->CheckVAT()->text(), "VAT 7.00 %");
  ASSERT_EQ(w->CmbDialCode()->count(), 3);
  EXPECT_EQ(w->CmbDialCode()->itemText(1), "");
  EXPECT_EQ(w->CmbDialCode()->itemText(2), "9");
  EXPECT_EQ(w->CmbDialCode()->currentText(), "ALL");
  EXPECT_TRUE(w->Check(10)->isHidden()) << "all departments: no \"Show Dep. only\"";
  EXPECT_EQ(w->LabelJob()->text(), "Report :  [ All Department ]  -->> Dial : ALL");
  EXPECT_EQ(w->LabelDate()->text(),
            "From   01/01/2024   Time  00:00:00    To   31/03/2024   Time  23:59:59  ( Report : Cost )");
  EXPECT_TRUE(w->Grid_Kept());
  EXPECT_TRUE(w->Form_Ready());
  EXPECT_EQ(w->builds(), 1);
  EXPECT_TRUE(host.open().empty());

  // The list is the engine's list of the same run.
  EXPECT_EQ(Model_Rows(w->model()), Table_Rows(Engine_List(w)));
  // The three items are the root, Sales and Stock; the calls are summed into them and get no rows
  // of their own.
  EXPECT_EQ(w->run().table.Count_Rows(RowKind::Item), 3u);
  const auto first_rows = Model_Rows(w->model());
  // The baseline for the steps below, as first_rows is for the return to "ALL". The check that it
  // is above zero matters: if the executor were not in use, both counts would be zero and each
  // "nothing was read" comparison would pass without proving anything.
  const std::size_t first_reads = reads.reads.size();
  ASSERT_GT(first_reads, 0u);

  // Each control redraws from the grid: no month file is read again, and
  // the list is the engine's list under the new options.
  struct Step {
    const char* what;
    std::function<void()> click;
  };
  // The steps run in order on one window and their effects add up. Local is cleared and ticked
  // again, so it ends as it began, but VAT and "In Record only" are still on after the loop and
  // have to be clicked back later.
  const std::vector<Step> steps = {
      {"Count Calls", [&] { w->Option(2)->click(); }},
      {"Mis Call", [&] { w->Option(4)->click(); }},
      {"Cost", [&] { w->Option(1)->click(); }},
      {"Local cleared", [&] { w->Check(3)->click(); }},
      {"Local ticked", [&] { w->Check(3)->click(); }},
      {"VAT", [&] { w->CheckVAT()->click(); }},
      {"In Record only", [&] { w->Check(13)->click(); }},
  };
  for (const Step& s : steps) {
    // Taken before the click. Without the check that it grew, a click that did nothing would
    // settle at once and the old list would be compared.
    const int fills = w->list_fills();
    s.click();
    ASSERT_TRUE(Settle(w)) << s.what;
    EXPECT_GT(w->list_fills(), fills) << s.what;
    EXPECT_EQ(reads.reads.size(), first_reads) << s.what;
    EXPECT_EQ(w->builds(), 1) << s.what;
    EXPECT_EQ(Model_Rows(w->model()), Table_Rows(Engine_List(w))) << s.what;
  }
  // Only the two clicks on box 3 count as fast refreshes. The three measures, VAT and box 13
  // redraw without adding to this number.
  EXPECT_EQ(w->fast_refreshes(), 2) << "the class boxes were served from the kept copy";
  // At this point the measure is Cost and VAT is ticked. One width unit is 288 twips, so six units
  // make 1728.
  EXPECT_EQ(w->model().Column_Twips(13), 6 * 288) << "the VAT columns under Cost";

  // ">> Sort Calls": the list in the order of the measure.
  w->Check(9)->click();
  ASSERT_TRUE(Settle(w));
  EXPECT_EQ(reads.reads.size(), first_reads);
  SummaryListOptions sorted = w->List_Options();
  ASSERT_TRUE(sorted.sort_calls);
  {
    // The expected rows come from the sorted fill called directly on a grid built afresh, and not
    // from Engine_List, which goes through Show_Summary_List.
    SummaryRun e;
    e.criteria = w->criteria();
    SummaryFilePlanner planner(state.summary_switches);
    Do_Build_Summary_Data(e, Report_Inputs_Of(state, clock), planner);
    ReportTable t;
    SummaryListState st;
    Fill_Sorted_Summary_List(e.grid, sorted, st, t);
    EXPECT_EQ(Model_Rows(w->model()), Table_Rows(t));
  }
  // Takes back sort, VAT and "In Record only". The measure is already Cost, so the options are
  // again those under which first_rows was taken; the comparison after the return to "ALL" depends
  // on it.
  w->Check(9)->click();
  w->CheckVAT()->click();
  w->Check(13)->click();
  ASSERT_TRUE(Settle(w));

  // A dial code rebuilds with it; "ALL" again is served from the kept copy.
  w->CmbDialCode()->setCurrentIndex(2);
  ASSERT_TRUE(Settle(w));
  EXPECT_EQ(w->builds(), 2);
  EXPECT_GT(reads.reads.size(), first_reads);
  EXPECT_EQ(w->LabelJob()->text(), "Report :  [ All Department ]  -->> Dial : 9");
  // Only one stored call has dial code 9, yet the number of rows is unchanged. The difference lies
  // in the cells, so the contents are compared next.
  EXPECT_EQ(w->run().table.rows.size(), first_rows.size());
  EXPECT_NE(Model_Rows(w->model()), first_rows);
  const std::size_t dial_reads = reads.reads.size();
  w->CmbDialCode()->setCurrentIndex(0);
  ASSERT_TRUE(Settle(w));
  // The build for code 9 did not push out the copy kept for "ALL": going back leaves both the
  // builds and the reads where they were and gives the first rows again.
  EXPECT_EQ(w->builds(), 2);
  EXPECT_EQ(reads.reads.size(), dial_reads);
  EXPECT_EQ(Model_Rows(w->model()), first_rows);

  // Refresh with every class kept reads nothing either.
  w->CmdRefresh()->click();
  ASSERT_TRUE(Settle(w));
  EXPECT_EQ(reads.reads.size(), dial_reads);

  // Closing keeps the boxes and the measure.
  w->Option(3)->click();
  ASSERT_TRUE(Settle(w));
  Close_And_Wait(w);
  EXPECT_EQ(report_closed, 1);
  EXPECT_EQ(state.run.str_Open_Report_Window, "");
  // Slot 10 keeps the measure counted from zero, so Option(3) is stored as 2. Slot 3 keeps class
  // box 3, ticked again during the steps, as 1.
  EXPECT_EQ(state.report_show.int_Summary_Report_Show[10], 2);
  EXPECT_EQ(state.report_show.int_Summary_Report_Show[3], 1);

  // The next opening starts with an empty kept copy and builds again.
  w = Go(criteria);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Option(3)->isChecked());
  // The count belongs to the window, so the new one starts over at 1 although the previous window
  // had reached 2.
  EXPECT_EQ(w->builds(), 1);
  EXPECT_GT(reads.reads.size(), dial_reads);
  Close_And_Wait(w);
  Close_And_Wait(criteria);
}

TEST_F(FrmReportSummaryTest, SummaryAutoCountsDownAndAddsTheClickedClassesInOneRebuild) {
  state.log_on.bSummary_Auto = true;
  auto& show = state.report_show.int_Summary_Report_Show;
  // Classes 3 to 8 start cleared, so the first build leaves them out and the clicks on boxes 3 and
  // 4 have something to add. This has to be set before the window opens and reads its boxes.
  for (int n = 3; n <= 8; ++n) show[static_cast<std::size_t>(n)] = 0;
  // Long enough for the test to catch "[ 3 ]" and click a second box before the countdown runs
  // out.
  timings.countdown_ms = 60;
  FrmBilling* criteria = Open_Criteria();
  FrmReportSummary* w = Go(criteria);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Shape1()->palette().color(QPalette::Window), QColor(Qt::black));
  EXPECT_TRUE(w->kept().Holds(1));
  EXPECT_FALSE(w->kept().Holds(3));

  w->Check(3)->click();
  EXPECT_TRUE(w->Counting_Down());
  EXPECT_TRUE(w->TxtShow()->isVisible());
  EXPECT_TRUE(w->TxtShow()->toPlainText().contains(QStringLiteral("Is there anything else ...  [ 5 ]")))
      << w->TxtShow()->toPlainText().toStdString();
  // Waiting until the count has dropped to 3 gives the next check its meaning: "[ 5 ]" after the
  // second click then shows a restart and not a countdown that never moved.
  ASSERT_TRUE(test::Pump_Until([&] { return w->TxtShow()->toPlainText().contains(QStringLiteral("[ 3 ]")); }));
  // A second class during the countdown starts it again.
  w->Check(4)->click();
  EXPECT_TRUE(w->TxtShow()->toPlainText().contains(QStringLiteral("[ 5 ]")));
  ASSERT_TRUE(Settle(w));
  // One build is the opening and the other serves both clicks. Add_Call_Types joins the numbers of
  // the added classes, so boxes 3 and 4 give "34".
  EXPECT_EQ(w->builds(), 2) << "two clicks, one rebuild";
  EXPECT_EQ(w->Add_Call_Types(), "34");
  EXPECT_TRUE(w->kept().Holds(3));
  EXPECT_TRUE(w->kept().Holds(4));
  EXPECT_FALSE(w->TxtShow()->isVisible());
  // The list is the whole list of the four classes.
  EXPECT_EQ(Model_Rows(w->model()), Table_Rows(Engine_List(w)));
  Close_And_Wait(w);
  Close_And_Wait(criteria);
}

TEST_F(FrmReportSummaryTest, ADamagedMonthIsNamedTheTitleMarkedAndTheWindowStaysUsable) {
  // February lies inside the January to March run, so its file is opened. 4096 bytes of 'x' lack
  // the header that an SQLite file begins with, so the read fails while the months on both sides
  // stay readable.
  app.Write("Record/Report-022024.db", std::string(4096, 'x'));
  FrmBilling* criteria = Open_Criteria();
  FrmReportSummary* w = Go(criteria);
  ASSERT_NE(w, nullptr);
  // The messages are collected while they are still open; Answer_All closes them further down.
  const std::vector<std::string> shown = Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Report-022024.db"), std::string::npos);
  EXPECT_TRUE(w->LabelJob()->text().endsWith(" (incomplete)")) << w->LabelJob()->text().toStdString();
  EXPECT_EQ(w->Print_List().title[1], w->Title_Line());
  Answer_All();
  EXPECT_FALSE(w->Busy());
  EXPECT_TRUE(w->Form_Ready());
  EXPECT_TRUE(w->Check(1)->isEnabled());
  w->Option(2)->click();
  ASSERT_TRUE(Settle(w));
  EXPECT_TRUE(w->LabelJob()->text().endsWith(" (incomplete)")) << "the redrawn list keeps the mark";
  Close_And_Wait(w);
  EXPECT_EQ(report_closed, 1);
  EXPECT_EQ(state.run.str_Open_Report_Window, "");
  Close_And_Wait(criteria);
}

TEST_F(FrmReportSummaryTest, OneDepartmentOffersShowDepOnlyInTheFlatDisplayOnly) {
  // Makes the same Sales run twice, differing only in the sub-department flag: "0" for the flat
  // display, which offers box 10, and "1" for the display by sub-department, where the box stays
  // hidden.
  auto one = [](const std::string& sub) {
    ReportCriteria c = report_window_test::Department_Run("Summary", kSales, {kSales}, "01/01/2024", "31/01/2024");
    c.str_Report_Select_List.Append(kSales);
    c.str_Report_All_Sub_Department = sub;
    return c;
  };
  // The department's extension, as the directory tables hold it.
  ExtensionRow ext{};
  // The column constants count from 1 and the row array from 0, hence the -1. The row is added
  // before either window opens, so both runs can find extension 201 under Sales.
  ext[kExtColType - 1] = "Ext";
  ext[kExtColExtNumber - 1] = "< 201 >";
  ext[kExtColInnerFullPathEng - 1] = kSales + "\\< 201 >";
  ext[kExtColInnerFullPathThai - 1] = kSales + "\\< 201 >";
  state.directory.extensions.rows.push_back(ext);
  auto* flat = new FrmReportSummary(Context(), one("0"), timings);
  Attach(flat);
  Open_Report_Window(flat, {});
  ASSERT_TRUE(test::Pump_Until([&] { return flat->builds() >= 1 && flat->Settled(); }));
  EXPECT_FALSE(flat->Check(10)->isHidden());
  // This is the size of the whole table, head and closing rows included, and not a count of items.
  // It serves to show that unticking the box brings back the same number of rows.
  const std::size_t items = flat->run().table.rows.size();
  flat->Check(10)->click();
  ASSERT_TRUE(Settle(flat));
  // With the box ticked a single row remains between the fixed head and closing rows, the one for
  // the department itself.
  EXPECT_EQ(flat->run().table.rows.size(), kSummaryFlatHeadRows + 1 + kSummaryFlatCloseRows);
  EXPECT_EQ(flat->model().rowCount(), static_cast<int>(flat->run().table.rows.size()));
  flat->Check(10)->click();
  ASSERT_TRUE(Settle(flat));
  EXPECT_EQ(flat->run().table.rows.size(), items);
  Answer_All();
  Close_And_Wait(flat);

  auto* tree = new FrmReportSummary(Context(), one("1"), timings);
  Attach(tree);
  Open_Report_Window(tree, {});
  ASSERT_TRUE(test::Pump_Until([&] { return tree->builds() >= 1 && tree->Settled(); }));
  EXPECT_TRUE(tree->Check(10)->isHidden());
  Answer_All();
  Close_And_Wait(tree);
}

TEST_F(FrmReportSummaryTest, NothingChosenShowsTheReportLabelAndReadsNothing) {
  // The run names only a department in brackets, which counts as no choice. The build still
  // finishes and is counted, so the usual wait works, but it reports report_label, fills no row
  // and reads no month.
  ReportCriteria c = report_window_test::Department_Run("Summary", "[ Some Department ]", {"[ Some Department ]"},
                                                        "01/01/2024", "31/01/2024");
  c.str_Report_All_Sub_Department = "0";
  auto* w = new FrmReportSummary(Context(), c, timings);
  Attach(w);
  Open_Report_Window(w, {});
  ASSERT_TRUE(test::Pump_Until([&] { return w->builds() >= 1 && w->Settled(); }));
  EXPECT_TRUE(w->last_build().report_label);
  EXPECT_EQ(w->LabelJob()->text(), "Report :  [ Some Department ]");
  EXPECT_EQ(w->model().rowCount(), 0);
  EXPECT_TRUE(reads.reads.empty());
  EXPECT_TRUE(w->Form_Ready());
  EXPECT_TRUE(w->Check(1)->isEnabled());
  Close_And_Wait(w);
}

TEST_F(FrmReportSummaryTest, TheOptionWindowTakesWholeNumbersUpToFortyOnly) {
  // Text(n) in the form belongs to key Sum_View_(n+1): Text(2) is Sum_View_3 and Text(3) is
  // Sum_View_4. The checks below look one number higher than the field they typed into for that
  // reason.
  Write_Ini_String("Form-Summary", "Sum_View_1", "0", Configuration_Ini());
  Write_Ini_String("Form-Summary", "Sum_View_3", "20", Configuration_Ini());
  FrmReportSummaryForm form(state.report_views, state.appearance.int_Back_Color, "English", 0);
  form.show();
  EXPECT_EQ(form.windowTitle(), " Summary Report Form ...");
  EXPECT_EQ(form.Label(1)->text(), "Start Sace");
  EXPECT_EQ(form.Text(2)->text(), "20");
  struct Case {
    int field;
    const char* typed;
  };
  // One value above the limit, one that is no number, one negative, one fraction and one empty.
  // Each goes into a different field, and each must keep the form open and mark that field as
  // refused.
  for (const Case& c : std::vector<Case>{{2, "41"}, {4, "x"}, {5, "-1"}, {6, "2.5"}, {7, ""}}) {
    form.Text(c.field)->setText(QString::fromUtf8(c.typed));
    form.Command1_Click();
    EXPECT_TRUE(form.isVisible()) << c.typed;
    EXPECT_TRUE(form.Text(c.field)->property("refused").toBool()) << c.typed;
    EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Form-Summary", "Sum_View_3", ""), "20") << c.typed;
    EXPECT_EQ(state.report_views.Sum_View[3], "20") << c.typed;
    // Leaves only one bad field in the next pass. From the second pass on Text(2) holds a valid 5,
    // yet Sum_View_3 must still read 20, which shows that one refused field holds back the whole
    // save.
    form.Text(c.field)->setText(QStringLiteral("5"));
  }
  // 40 is the largest width taken, one below the refused 41. The blanks around the 0 in the next
  // field are dropped before it is saved.
  form.Text(2)->setText(QStringLiteral("40"));
  form.Text(3)->setText(QStringLiteral(" 0 "));
  form.Command1_Click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_FALSE(form.Text(2)->property("refused").toBool());
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Form-Summary", "Sum_View_3", ""), "40");
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Form-Summary", "Sum_View_4", ""), "0");
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Form-Summary", "Sum_View_1", ""), "0");
  EXPECT_EQ(state.report_views.Sum_View[3], "40");
}

TEST_F(FrmReportSummaryTest, TheListsDoubleClickAppliesSavedWidthsAtOnce) {
  FrmBilling* criteria = Open_Criteria();
  FrmReportSummary* w = Go(criteria);
  ASSERT_NE(w, nullptr);
  // Twenty units of 288 twips are 5760; the saved width of 12 units below gives 3456.
  EXPECT_EQ(w->model().Column_Twips(1), 20 * 288);
  const int fills = w->list_fills();
  w->Listview_Billing_DblClick();
  FrmReportSummaryForm* form = nullptr;
  ASSERT_TRUE(test::Pump_Until([&] { return (form = Shown_Window<FrmReportSummaryForm>()) != nullptr; }));
  form->Text(2)->setText(QStringLiteral("12"));
  QTest::mouseClick(form->CmdCancel(), Qt::LeftButton);
  // Waits until the form is gone before checking. It also keeps the search for the second form
  // from finding this one again.
  ASSERT_TRUE(test::Pump_Until([&] { return Shown_Window<FrmReportSummaryForm>() == nullptr; }));
  EXPECT_EQ(w->model().Column_Twips(1), 20 * 288) << "Cancel changes nothing";
  EXPECT_EQ(state.run.str_Dialog_Set, "");
  w->Listview_Billing_DblClick();
  ASSERT_TRUE(test::Pump_Until([&] { return (form = Shown_Window<FrmReportSummaryForm>()) != nullptr; }));
  form->Text(2)->setText(QStringLiteral("12"));
  QTest::mouseClick(form->Command1(), Qt::LeftButton);
  ASSERT_TRUE(test::Pump_Until([&] { return Shown_Window<FrmReportSummaryForm>() == nullptr; }));
  EXPECT_EQ(state.run.str_Dialog_Set, "Set");
  EXPECT_EQ(w->model().Column_Twips(1), 12 * 288);
  EXPECT_EQ(w->list_fills(), fills) << "the rows stay";
  Close_And_Wait(w);
  Close_And_Wait(criteria);
}

TEST_F(FrmReportSummaryTest, EachExportRouteWritesItsFile) {
  FrmBilling* criteria = Open_Criteria();
  FrmReportSummary* w = Go(criteria);
  ASSERT_NE(w, nullptr);

  // The spy returns this path in place of a file dialog and records the name the window proposed.
  // That name carries a date and time, so the check relies on the fixture's clock standing still.
  chooser_answer = app / "summary.txt";
  w->CmdText()->click();
  ASSERT_TRUE(Settle(w));
  ASSERT_EQ(asked, std::vector<std::string>{"Summary-20240402-102000.txt"});
  EXPECT_TRUE(fs::exists(chooser_answer));
  Answer_All();

  w->CheckCSVFiles()->setChecked(true);
  w->CmdExcel()->click();
  ASSERT_TRUE(Settle(w));
  std::vector<fs::path> csv;
  // Iterating over a folder that does not exist throws. With this test a missing export is
  // reported by the size check instead of ending the test with an exception.
  if (fs::exists(app / "Export"))
    for (const auto& e : fs::directory_iterator(app / "Export")) csv.push_back(e.path());
  ASSERT_EQ(csv.size(), 1u);
  EXPECT_EQ(csv[0].extension(), ".CSV");
  Answer_All();

  w->CheckCSVFiles()->setChecked(false);
  // With "1" the sheet goes to the path from the chooser. With "0", set further down, the window
  // writes an .xlsx file and opens it, and the spy records that in opened. The setting is changed
  // while the window is open, so it must be read at the click.
  state.system.str_Export_Data_To_XLS_Only = "1";
  chooser_answer = app / "summary.xlsx";
  w->CmdExcel()->click();
  ASSERT_TRUE(Settle(w));
  EXPECT_TRUE(fs::exists(chooser_answer));
  Answer_All();

  state.system.str_Export_Data_To_XLS_Only = "0";
  // While the graph shows, the sheet button rests.
  w->CheckGraphic()->setChecked(true);
  EXPECT_FALSE(w->CmdExcel()->isEnabled());
  w->CheckGraphic()->setChecked(false);
  ASSERT_TRUE(w->CmdExcel()->isEnabled());
  w->CmdExcel()->click();
  ASSERT_TRUE(Settle(w));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(fs::exists(opened[0]));
  EXPECT_EQ(opened[0].extension(), ".xlsx");
  Answer_All();
  Close_And_Wait(w);
  Close_And_Wait(criteria);
}

TEST_F(FrmReportSummaryTest, APictureOfTheWindowAndItsOptionWindowInEachLanguage) {
  for (const char* language : {"English", "Thai"}) {
    // Set before the criteria window opens, since the report window takes its "Eng" or "Tha" mark
    // and its texts while opening. Both windows are closed at the end of each pass so that the
    // next language starts afresh.
    state.system_keys.str_Language = language;
    FrmBilling* criteria = Open_Criteria();
    FrmReportSummary* w = Go(criteria);
    ASSERT_NE(w, nullptr);
    w->resize(1280, 800);
    QApplication::processEvents();
    EXPECT_EQ(state.run.str_Open_Report_Window, std::string(language) == "Thai" ? "ThaSum" : "EngSum");
    EXPECT_FALSE(test::Save_Screenshot(w, std::string("frm_report_summary_") + language).empty());
    FrmReportSummaryForm form(state.report_views, state.appearance.int_Back_Color, language, 0);
    form.show();
    QApplication::processEvents();
    EXPECT_FALSE(test::Save_Screenshot(&form, std::string("frm_report_summary_form_") + language).empty());
    form.close();
    Close_And_Wait(w);
    Close_And_Wait(criteria);
  }
}

// The graph's lines against the list rows they show: line k at position p
// shows row p + k + 2 (1-based), its item and its total.
::testing::AssertionResult Lines_Show_List(const FrmReportSummary* w) {
  const ReportChartWidget* chart = w->Chart();
  const int p = chart->Position();
  const auto& rows = w->run().table.rows;
  for (int k = 1; k <= chart->Lines_Per_Page(); ++k) {
    const std::size_t r = static_cast<std::size_t>(p + k + 1);
    const std::string item = r < rows.size() - 2 ? Trim_Blanks(rows[r].Cell(kSummaryNameCell)) : std::string();
    const std::string total = r < rows.size() - 2 ? Trim_Blanks(rows[r].Cell(kSummaryTotalCell)) : std::string();
    if (chart->LblItem(k)->text().toStdString() != item || chart->LblTotal(k)->text().toStdString() != total)
      return ::testing::AssertionFailure() << "line " << k << " at " << p << ": \"" << chart->LblItem(k)->text().toStdString()
                                           << "\" / \"" << chart->LblTotal(k)->text().toStdString() << "\", list \""
                                           << item << "\" / \"" << total << "\"";
  }
  return ::testing::AssertionSuccess();
}

// Resizes the window so the graph's background is `twips` high.
void Graph_Height(FrmReportSummary* w, int twips) {
  // A maximized window may not follow resize, so the state is cleared first. The chart's height is
  // set by the layout, so the window is changed by the difference and measured again, at most
  // three times. A height that is still off is not reported here; the caller checks
  // Lines_Per_Page.
  w->setWindowState(Qt::WindowNoState);
  for (int i = 0; i < 3; ++i) {
    const int delta = Twips_To_Px(w->Chart(), twips) - w->Chart()->height();
    if (delta == 0) break;
    w->resize(w->width(), w->height() + delta);
    QApplication::processEvents();
  }
}

TEST_F(FrmReportSummaryTest, TheGraphFollowsTheListAndPagesByScrollBarAndWheel) {
  // Stock makes the most calls, so the sorted list turns over.
  SummaryBuildSwitches switches;
  switches.bMaster = false;
  std::vector<std::string> more;
  // Brings Stock to six calls against four shown Sales calls and one missed. By count Stock then
  // comes first when sorted, although directory order puts Sales before it.
  for (int i = 0; i < 5; ++i) more.push_back(Call(kStock, "301", "3"));
  ASSERT_TRUE(Store_Call_Entries(more, CallStoreInputs{switches}).ok);
  FrmBilling* criteria = Open_Criteria();
  FrmReportSummary* w = Go(criteria);
  ASSERT_NE(w, nullptr);
  w->Option(2)->click();
  ASSERT_TRUE(Settle(w));

  w->CheckGraphic()->click();
  EXPECT_TRUE(w->Chart_Shown());
  EXPECT_TRUE(w->Chart()->isVisible());
  EXPECT_FALSE(w->List()->isVisible());
  EXPECT_FALSE(w->CmdExcel()->isEnabled());
  // A background of 2,100 twips holds three lines.
  Graph_Height(w, 2100);
  ReportChartWidget* chart = w->Chart();
  ASSERT_EQ(chart->Lines_Per_Page(), 3);
  // Two head rows and two closing rows have no line in the graph, so the lines number size - 4.
  // With three lines on a page the last position is last - 3. It must be at least 2, or
  // setValue(2) below would be cut short.
  const int last = static_cast<int>(w->run().table.rows.size()) - 4;
  QScrollBar* bar = chart->GraphicScrollBar();
  ASSERT_EQ(bar->maximum(), last - 3);
  ASSERT_GT(bar->maximum(), 1);
  EXPECT_TRUE(Lines_Show_List(w));
  EXPECT_EQ(chart->LblItem(1)->text(), "Item");
  const QString first_item = chart->LblItem(3)->text();
  // The groups in directory order, the root's row first.
  EXPECT_EQ(first_item, "[ PABX ]");

  bar->setValue(2);
  EXPECT_EQ(chart->Position(), 2);
  EXPECT_TRUE(Lines_Show_List(w));
  // Towards the user: one row down per notch, never past the last page.
  Summary_Wheel(chart, -120);
  EXPECT_EQ(chart->Position(), 3);
  EXPECT_TRUE(Lines_Show_List(w));
  // Sends more notches than there are positions left, starting from position 3, so the stop at the
  // maximum is really reached and tried.
  for (int i = 0; i < bar->maximum() + 2; ++i) Summary_Wheel(chart, -120);
  EXPECT_EQ(chart->Position(), bar->maximum());
  EXPECT_TRUE(Lines_Show_List(w));
  EXPECT_FALSE(chart->PicGraphic(3)->isVisible()) << "the last position has no bar";
  Summary_Wheel(chart, 120);
  EXPECT_EQ(chart->Position(), bar->maximum() - 1);
  EXPECT_TRUE(Lines_Show_List(w));

  // A sort while the graph shows draws it again in the new order, from the
  // first row.
  w->Check(9)->click();
  ASSERT_TRUE(Settle(w));
  // The position was one short of the maximum before the sort, so 0 shows that it was reset.
  EXPECT_EQ(chart->Position(), 0);
  EXPECT_TRUE(Lines_Show_List(w));
  EXPECT_NE(chart->LblItem(3)->text(), first_item);
  EXPECT_EQ(chart->LblItem(3)->text(), "[ Stock ]");
  EXPECT_TRUE(chart->PicGraphic(3)->isVisible()) << "the most calls: the whole bar area";
  // The largest value fills the bar area, 5400 twips at the default item width of 20 units.
  EXPECT_EQ(chart->PicGraphic(3)->width(), Twips_To_Px(chart, 5400));
  // And a measure click, through the list fill.
  w->Option(1)->click();
  ASSERT_TRUE(Settle(w));
  EXPECT_TRUE(Lines_Show_List(w));
  EXPECT_FALSE(w->List()->isVisible());

  w->CheckGraphic()->click();
  EXPECT_FALSE(w->Chart_Shown());
  EXPECT_FALSE(w->Chart()->isVisible());
  EXPECT_TRUE(w->List()->isVisible());
  EXPECT_TRUE(w->CmdExcel()->isEnabled());
  Close_And_Wait(w);
  Close_And_Wait(criteria);
}

// A double click on the graph opens the option window; saved widths lay the
// shown graph out again at once, the bar area shrinking with the item
// column and none left at 40 units.
TEST_F(FrmReportSummaryTest, SavedWidthsLayTheShownGraphOutAgain) {
  FrmBilling* criteria = Open_Criteria();
  FrmReportSummary* w = Go(criteria);
  ASSERT_NE(w, nullptr);
  w->CheckGraphic()->click();
  ReportChartWidget* chart = w->Chart();
  ASSERT_EQ(chart->LblItem(4)->text(), "[ Sales ]");
  EXPECT_EQ(chart->LblItem(1)->width(), Twips_To_Px(chart, 20 * 288));
  EXPECT_EQ(chart->PicGraphic(4)->width(), Twips_To_Px(chart, 5400));
  struct Case {
    const char* item_units;
    int area;
  };
  // The item column starts at 20 units with a bar area of 5400 twips. The expected areas fall by
  // 270 twips a unit: 30 units leave 5400 - 10 * 270 = 2700, and 40 units leave 5400 - 20 * 270 =
  // 0.
  for (const Case& c : std::vector<Case>{{"30", 2700}, {"40", 0}}) {
    QTest::mouseDClick(chart, Qt::LeftButton, {}, QPoint(20, 20));
    FrmReportSummaryForm* form = nullptr;
    ASSERT_TRUE(test::Pump_Until([&] { return (form = Shown_Window<FrmReportSummaryForm>()) != nullptr; }));
    form->Text(2)->setText(QString::fromLatin1(c.item_units));
    QTest::mouseClick(form->Command1(), Qt::LeftButton);
    ASSERT_TRUE(test::Pump_Until([&] { return Shown_Window<FrmReportSummaryForm>() == nullptr; }));
    EXPECT_TRUE(w->Chart_Shown()) << c.item_units;
    EXPECT_EQ(chart->LblItem(1)->width(), Twips_To_Px(chart, std::atoi(c.item_units) * 288)) << c.item_units;
    EXPECT_EQ(chart->LblItem(4)->text(), "[ Sales ]") << c.item_units;
    // With no area left the bar is hidden, and a hidden widget can keep its old width, so it
    // counts as 0 here.
    const int bar = chart->PicGraphic(4)->isVisible() ? chart->PicGraphic(4)->width() : 0;
    EXPECT_EQ(bar, Twips_To_Px(chart, c.area)) << c.item_units;
  }
  Close_And_Wait(w);
  Close_And_Wait(criteria);
}

// Flat and by sub-department, the list and the graph each print to a PDF
// holding exactly the laid-out pages (section pages included), and the
// preview shows page 1.
TEST_F(FrmReportSummaryTest, TheListAndTheGraphPrintToPdfPageForPage) {
  for (bool by_department : {false, true}) {
    FrmBilling* criteria = Open_Criteria();
    // The display by sub-department is chosen in the criteria window, before Go: option 1 brings
    // up box 7, and the box turns the display on. The check on List_Options confirms that the
    // choice reached the report window.
    if (by_department) {
      criteria->Option(1)->click();
      ASSERT_FALSE(criteria->Check(7)->isHidden());
      criteria->Check(7)->click();
    }
    FrmReportSummary* w = Go(criteria);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->List_Options().by_department, by_department);
    for (bool graph : {false, true}) {
      const std::string what = std::string(by_department ? "by sub-department " : "flat ") + (graph ? "graph" : "list");
      if (graph) w->CheckGraphic()->click();
      ASSERT_EQ(w->Chart_Shown(), graph) << what;
      // Laid out before printing, from the same window and job settings, as the yardstick: the
      // pages handed to the device, the pages in the PDF and the number on the last page must all
      // agree with it.
      const std::vector<ListPage> laid = w->Lay_Out_Pages(Current_Print_Job(state, "Summary"), 0);
      ASSERT_FALSE(laid.empty()) << what;
      // Each department group begins a page of its own.
      if (by_department) {
        EXPECT_GE(laid.size(), 3u) << what;
      }
      const PrintOutcome out = Print(w);
      ASSERT_TRUE(out.ok) << what << ": " << out.error;
      ASSERT_FALSE(out.pdf.empty()) << what;
      EXPECT_EQ(device->printed.size(), laid.size()) << what;
      EXPECT_EQ(Pdf_Pages(out.pdf), static_cast<int>(laid.size())) << what;
      EXPECT_EQ(device->printed.back().texts.front().text, "Page " + std::to_string(laid.size())) << what;

      w->CmdPreview()->click();
      ASSERT_FALSE(device->previewed.empty()) << what;
      EXPECT_EQ(device->previewed.back().number, 1) << what;
      EXPECT_EQ(device->previewed.back().texts.front().text, "Page 1") << what;
      // The preview ends where the first page or section ends.
      EXPECT_EQ(device->previewed.back().row_count, laid.front().row_count) << what;
    }
    // "1 page" prints the first page only.
    w->CheckTestPrint()->click();
    // The loop above ends with the graph shown, so this click returns to the list before the
    // one-page print.
    w->CheckGraphic()->click();
    ASSERT_FALSE(w->Chart_Shown());
    const PrintOutcome one = Print(w);
    ASSERT_TRUE(one.ok);
    EXPECT_EQ(Pdf_Pages(one.pdf), 1);
    Close_And_Wait(w);
    Close_And_Wait(criteria);
  }
}

TEST_F(FrmReportSummaryTest, APictureOfTheGraphInEachLanguage) {
  for (const char* language : {"English", "Thai"}) {
    state.system_keys.str_Language = language;
    FrmBilling* criteria = Open_Criteria();
    FrmReportSummary* w = Go(criteria);
    ASSERT_NE(w, nullptr);
    w->setWindowState(Qt::WindowNoState);
    w->resize(1280, 600);
    w->CheckGraphic()->click();
    QApplication::processEvents();
    ASSERT_TRUE(w->Chart_Shown());
    EXPECT_TRUE(Lines_Show_List(w));
    EXPECT_FALSE(test::Save_Screenshot(w, std::string("frm_report_summary_graph_") + language).empty());
    // The first graph page as the preview shows it.
    w->CmdPreview()->click();
    // SetUp turned preview windows off, so the device only keeps the page, and that kept page is
    // what gets drawn into the picture.
    ASSERT_FALSE(device->previewed.empty());
    const PrintJob job = Current_Print_Job(state, "Summary");
    const QImage page = Render_List_Page(device->previewed.back(), job, 96);
    // The language is part of the name, so the second pass does not overwrite the picture of the
    // first.
    const std::string file = (test::Test_Artefacts_Folder() / (std::string("summary_graph_page_") + language + ".png")).string();
    EXPECT_TRUE(page.save(QString::fromStdString(file), "PNG"));
    Close_And_Wait(w);
    Close_And_Wait(criteria);
  }
}

}  // namespace
}  // namespace ovira
