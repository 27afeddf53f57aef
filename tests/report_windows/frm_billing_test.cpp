// The report criteria window driven from the main window's report buttons:
// typed dates checked on leaving, a department picked, Go pressed; a fake
// report window records what it was handed. Also the settings menu of the
// report windows, and a picture of the criteria window in each language.
#include "main/report_windows/frm_billing.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/options/frm_option_windows.h"
#include "main/report_windows/frm_menu_setting.h"
#include "main/reports/print/frm_printer_setting.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "main/window/frm_main.h"
#include "shared/list_column_layout.h"
#include "shared/ui/modal_window.h"
#include "support/event_pump.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

// "\\" is one backslash in the string. The same text serves as the stored path, as the line
// clicked in the department list and as the label and title expected afterwards.
const std::string kBillingSales = "[ PABX ]\\[ Sales ]";

// Gives the first visible window of the wanted type, or null. Null lets callers poll it in
// Pump_Until both ways: until a window has appeared, and until it has gone. A window that is
// closed but not yet deleted counts as gone, because it is no longer visible.
template <typename Dialog>
Dialog* Open_Dialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = dynamic_cast<Dialog*>(w); d && d->isVisible()) return d;
  // A dialog shown inside another widget is not a top-level widget, so the search goes on through
  // every widget.
  for (QWidget* w : QApplication::allWidgets())
    if (auto* d = dynamic_cast<Dialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}

// What a report window was handed, and what the criteria window and the
// program showed while it was open.
struct SeenByReport {
  // Moved in from the hook's argument, so it stands apart from state.report_criteria and can be
  // compared with it later.
  ReportCriteria criteria;
  // Stays empty when the owner handed over is not a FrmBilling, which makes the label checks fail
  // instead of crashing.
  std::string label;
  // True when str_Rec_Set_Mode was "SET" at the moment the report opened; the mode is "REC" again
  // once the criteria window has gone.
  bool intake_paused = false;
  bool setting_window_open = false;
};

// Serves two kinds of test. Some go through Open_Main_Window and press its buttons, with the fake
// reports filling `seen`; the others build a FrmBilling straight on `state` with their own host
// and hooks, and leave `program` and `window` null.
class FrmBillingTest : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    app.Write("Setting/Form.ini", Default_Form_Ini());
    Load_Form_Layout(state.list_layout);
    state.system_keys.str_Language = "English";
    state.run.str_Work_State = "Make_Ready";
    state.user_levels.str_Level_Login_Action_Status = "0";  // reports need no log-on
    // Sites 1 and 3 are switched on and 2 is left out, so position and site number differ in the
    // PABX box: entry 0 is ALL, entry 1 is site 1 and entry 2 is " PABX 3".
    state.sites.str_Site_MultiAction[1] = "1";
    state.sites.str_Site_MultiAction[3] = "1";
    const auto file = app.Make_Folder("Data") / "DataPhone.db";
    ASSERT_TRUE(Create_Database_File(file, Directory_Schema()));
    // The connection is kept in the state, where the criteria window finds it; a test that wants a
    // failing directory resets it there.
    state.directory_database.DataPhone_Connection = Open_Database(file, DbAccess::ReadWrite);
    SQLite::Statement ins(*state.directory_database.DataPhone_Connection,
                          "INSERT INTO DataExtension (Type, ExtNumber, NameThai, InnerFullPathThai) VALUES (?, ?, ?, ?)");
    auto add = [&](const char* type, const char* number, const char* name, const std::string& path) {
      // SQLite refuses new bindings on a statement that has been stepped and not reset. The old
      // values survive a reset, so all four are bound again for each row.
      ins.reset();
      ins.bind(1, type);
      ins.bind(2, number);
      ins.bind(3, name);
      ins.bind(4, path);
      ins.exec();
    };
    // The new directory holds its root already.
    add("Dep", "", "", kBillingSales);
    // The extension's path is its department's path with one more part, which is what places it
    // under that department when its extensions are listed.
    add("Ext", "< 101 >", "Desk", kBillingSales + "\\< 101 >");
  }

  FrmMain& Open_Main_Window() {
    // Set before the program is built, since the program is given the timings in its constructor.
    timings.TimerPoolingSource = 0;
    program = std::make_unique<MainProgram>(state, clock, timings);
    window = std::make_unique<FrmMain>(*program);
    // The fake report window of every kind.
    auto fake = [this](ReportCriteria criteria, QWidget* owner, std::function<void()> closed) {
      // The criteria window passes itself as owner. Its label has to be read here, while the
      // report is opening, because the former caption returns once the report has closed.
      auto* criteria_window = dynamic_cast<FrmBilling*>(owner);
      seen.push_back({std::move(criteria), criteria_window ? criteria_window->LabelJob()->text().toStdString() : "",
                      state.run.str_Rec_Set_Mode == "SET", state.run.bSetting_Window_Open});
      report = new QDialog(owner);
      report->setWindowTitle(QStringLiteral("Fake report"));
      // `closed` is how the criteria window learns that the report has ended. It runs when the
      // dialog closes, and the dialog's answer is dropped.
      Open_Modal(report, [closed = std::move(closed)](const std::string&) { closed(); });
    };
    // One fake stands in for all four report kinds; a test tells them apart by str_Report_Kind in
    // the recorded criteria.
    window->report_windows = {fake, fake, fake, fake};
    window->show();
    return *window;
  }
  // True once the main window is back on its live list: the mode has returned from "SET" to "REC"
  // and nothing is running. Tests wait for this after the criteria window closes, as the return is
  // not immediate.
  bool Settled() { return state.run.str_Rec_Set_Mode == "REC" && !state.run.bBusy; }

  static void Click_Line(QListWidget* list, const std::string& text) {
    const auto found = list->findItems(QString::fromStdString(text), Qt::MatchExactly);
    // A failed ASSERT leaves this helper but not the calling test, which then goes on without the
    // click.
    ASSERT_EQ(found.size(), 1) << text;
    // Scrolling comes before the rectangle is taken: visualItemRect is in viewport coordinates,
    // and a line out of view would give a point outside the viewport that receives the click.
    list->scrollToItem(found[0]);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
  }
  // The window and its registration are gone before the program state.
  static void Close_And_Wait(QWidget* w) {
    // The QPointer turns null when the widget is deleted, so the wait covers the deletion and not
    // just the hiding that close() brings at once.
    QPointer<QWidget> alive(w);
    w->close();
    ASSERT_TRUE(test::Pump_Until([&] { return alive == nullptr; }));
  }
  // Sends real key presses, because setText would not emit textEdited. Taking the focus also makes
  // the box typed in before lose it, which is when its date is checked.
  static void Type_Into(QLineEdit* box, const char* text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
  }

  // Fixes today as 15 December 2026, from which the default period follows: the first of the
  // month, 01/12/2026, up to 15/12/2026.
  FixedClock clock{LocalDateTime{2026, 12, 15, 10, 20, 0}};
  // Members are destroyed from the last to the first. `window` refers to `program`, and `program`
  // to `state`, `clock` and `timings`, so this order must be kept for each to outlive its user.
  MainState state;
  MainTimings timings;
  std::unique_ptr<MainProgram> program;
  std::unique_ptr<FrmMain> window;
  std::vector<SeenByReport> seen;
  // Turns null by itself when the fake report is deleted; the tests wait for that to know the
  // report has gone.
  QPointer<QDialog> report;
};

TEST_F(FrmBillingTest, TheSummaryButtonRunsAReportOfOneDepartment) {
  FrmMain& main = Open_Main_Window();
  QTest::mouseClick(main.Command_Button("CmdSummary"), Qt::LeftButton);
  FrmBilling* criteria = nullptr;
  ASSERT_TRUE(test::Pump_Until([&] { return (criteria = Open_Dialog<FrmBilling>()) != nullptr; }));
  EXPECT_EQ(criteria->windowTitle(), " Summary Report ....");
  // Boxes 5 and 6 are the extension and call number searches, which belong to the Billing report.
  // Box 7 is the reverse: shown for Summary and hidden for Billing.
  EXPECT_FALSE(criteria->Check(5)->isVisible());
  EXPECT_FALSE(criteria->Check(6)->isVisible());
  EXPECT_TRUE(criteria->Check(7)->isVisible());
  EXPECT_EQ(criteria->TextStartDate()->text(), "01/12/2026");
  EXPECT_EQ(criteria->TextEndDate()->text(), "15/12/2026");
  EXPECT_EQ(criteria->LabelJob()->text(), "[ ALL ]");
  EXPECT_EQ(state.report_criteria.str_Report_PABX, "0");
  ASSERT_EQ(criteria->Combo1()->count(), 3);
  EXPECT_EQ(criteria->Combo1()->itemText(2), " PABX 3");
  EXPECT_EQ(state.run.str_Open_Criteria_Window, "EngSet");
  EXPECT_TRUE(state.run.bSetting_Window_Open);
  EXPECT_EQ(state.run.str_Rec_Set_Mode, "SET");

  // A Buddhist Era year and single digits: 2567 - 543 = 2024, so after Go the box reads
  // 01/02/2024.
  Type_Into(criteria->TextStartDate(), "1/2/2567");
  EXPECT_FALSE(criteria->Box_Valid(criteria->TextStartDate())) << "yellow while typed";
  // 2024 is a leap year, so the 29th exists. The end also comes after the start only once the
  // start's year has been converted.
  Type_Into(criteria->TextEndDate(), "29/02/2024");
  Click_Line(criteria->List(1), kBillingSales);
  EXPECT_EQ(criteria->LabelJob()->text().toStdString(), kBillingSales);
  EXPECT_EQ(test::Save_Screenshot(criteria, "frm_billing_summary_english").empty(), false);
  QTest::mouseClick(criteria->CommandGo(), Qt::LeftButton);
  EXPECT_EQ(criteria->TextStartDate()->text(), "01/02/2024");
  EXPECT_TRUE(criteria->Box_Valid(criteria->TextStartDate()));

  ASSERT_TRUE(test::Pump_Until([&] { return report != nullptr && report->isVisible(); }));
  ASSERT_EQ(seen.size(), 1u);
  // A reference into `seen`, valid as long as no second report is opened, since another push_back
  // could move the elements.
  const ReportCriteria& copy = seen[0].criteria;
  EXPECT_EQ(copy.str_Report_Kind, "Summary");
  EXPECT_EQ(copy.str_Report_Group, "DEP");
  EXPECT_EQ(copy.str_Report_Title, kBillingSales);
  // A single picked department sits in entry 1, and Items() gives just that one line.
  EXPECT_EQ(copy.str_Report_Select_List.Entry(1), kBillingSales);
  EXPECT_EQ(copy.str_Report_Select_List.Items(), std::vector<std::string>{kBillingSales});
  EXPECT_EQ(copy.str_Report_Start_Date, "01/02/2024");
  EXPECT_EQ(copy.bReport_Month_Flags, (std::array<bool, 3>{true, true, true}));
  EXPECT_EQ(seen[0].label, kBillingSales);
  EXPECT_TRUE(seen[0].intake_paused);
  EXPECT_TRUE(seen[0].setting_window_open);

  // The kept criteria change while the report is open (the midnight job);
  // the report's own copy does not.
  state.report_criteria.str_Report_End_Time = "00:00:01";
  // The copy keeps its end time of 23:59:59 although the program's criteria now say 00:00:01.
  EXPECT_EQ(seen[0].criteria.str_Report_End_Time, "23:59:59");
  report->close();
  ASSERT_TRUE(test::Pump_Until([&] { return report == nullptr; }));
  EXPECT_TRUE(criteria->isVisible()) << "the criteria window stays for the next run";
  EXPECT_EQ(criteria->LabelJob()->text().toStdString(), kBillingSales);

  // The idle close shuts it; the program goes back to the live list.
  EXPECT_TRUE(state.windows.Ask_Close("ENGSET"));
  // Ask_Close returns before the window has gone, so both the closing and the main window's return
  // are waited for.
  ASSERT_TRUE(test::Pump_Until([&] { return Open_Dialog<FrmBilling>() == nullptr && Settled(); }));
  EXPECT_FALSE(state.run.bSetting_Window_Open);
  EXPECT_EQ(state.run.str_Open_Criteria_Window, "");
  EXPECT_EQ(state.report_criteria.str_Report_Kind, "Summary") << "a run keeps its kind";
}

TEST_F(FrmBillingTest, TheBillingButtonShowsTheRulesLabelWhileTheReportIsOpen) {
  FrmMain& main = Open_Main_Window();
  QTest::mouseClick(main.Command_Button("CmdDetail"), Qt::LeftButton);
  FrmBilling* criteria = nullptr;
  ASSERT_TRUE(test::Pump_Until([&] { return (criteria = Open_Dialog<FrmBilling>()) != nullptr; }));
  EXPECT_EQ(criteria->windowTitle(), " Billing Report ....");
  EXPECT_TRUE(criteria->Check(5)->isVisible());
  EXPECT_TRUE(criteria->Check(6)->isVisible());
  EXPECT_FALSE(criteria->Check(7)->isVisible());
  // Special filters: a duration typed as 1:30 is kept as 1.30.
  criteria->Check(4)->click();
  EXPECT_TRUE(criteria->Frame2()->isVisible());
  criteria->Check(2)->click();
  // The colon is what the user types, the dot is what the criteria store. The same conversion runs
  // the other way when a window opens on kept criteria: "2.05" is shown as "2:05".
  Type_Into(criteria->TextMinTimeCall(), "1:30");

  QTest::mouseClick(criteria->CommandGo(), Qt::LeftButton);
  ASSERT_TRUE(test::Pump_Until([&] { return report != nullptr && report->isVisible(); }));
  ASSERT_EQ(seen.size(), 1u);
  // No department was picked, so the run covers the whole list. The title and the label say "[ All
  // Department ]" while the report is open, although the label read "[ ALL ]" before.
  EXPECT_EQ(seen[0].criteria.str_Report_Title, "[ All Department ]");
  std::vector<std::string> every;
  // The expected selection is read from the list itself, so the check does not depend on which
  // lines come before the stored department.
  for (int i = 0; i < criteria->List(1)->count(); ++i) every.push_back(criteria->List(1)->item(i)->text().toStdString());
  EXPECT_EQ(every.back(), kBillingSales);
  EXPECT_EQ(seen[0].criteria.str_Report_Select_List.Items(), every);
  EXPECT_EQ(seen[0].criteria.str_Min_Time, "1.30");
  EXPECT_EQ(seen[0].label, "[ All Department ]");
  report->close();
  ASSERT_TRUE(test::Pump_Until([&] { return report == nullptr; }));
  EXPECT_EQ(criteria->LabelJob()->text(), "[ ALL ]") << "the former caption is back";

  criteria->close();
  ASSERT_TRUE(test::Pump_Until([&] { return Open_Dialog<FrmBilling>() == nullptr && Settled(); }));
  // The filters are read back from the program's state after the window has closed, which is where
  // the next opening takes them from.
  EXPECT_EQ(state.report_criteria.str_Special_Report, "1");
  EXPECT_EQ(state.report_criteria.str_Check_Min_Time, "1");
  EXPECT_EQ(state.report_criteria.str_Min_Time, "1.30");
}

// Opened on its own: refused entries open nothing, a close without a run
// forgets the kind, and the next opening shows the kept filters.
TEST_F(FrmBillingTest, RefusedRunsOpenNothingAndTheClosingKeepsTheFilters) {
  HeadlessAnnounceHost host;
  std::vector<ReportCriteria> opened;
  ReportWindowHooks hooks;
  hooks.billing = [&](ReportCriteria c, QWidget*, std::function<void()> closed) {
    opened.push_back(std::move(c));
    // Reports the end of the run from inside the hook, so CommandGo_Click has finished the whole
    // run when it returns and `opened` can be checked without pumping events.
    closed();
  };
  // The criteria are filled in before the window is built, because it takes its kind and its
  // filters from them.
  state.report_criteria.str_Report_Kind = "Billing";
  state.report_criteria.str_Min_Time = "2.05";
  state.report_criteria.str_Check_Min_Time = "1";
  state.report_criteria.str_Special_Report = "1";
  auto* criteria = new FrmBilling({state, host, clock, hooks, 50});
  Open_Modal(criteria);
  EXPECT_EQ(criteria->TextMinTimeCall()->text(), "2:05");
  EXPECT_TRUE(criteria->Frame2()->isVisible());

  Type_Into(criteria->TextStartDate(), "05/01/2024");
  Type_Into(criteria->TextEndDate(), "04/01/2024");
  criteria->CommandGo_Click();
  EXPECT_FALSE(criteria->Box_Valid(criteria->TextEndDate())) << "an end before the start";
  EXPECT_TRUE(opened.empty());

  // A ticked search box with nothing typed.
  Type_Into(criteria->TextEndDate(), "10/01/2024");
  // The full date is accepted while the box still has the focus, unlike the short "1/2/2567" of
  // the Summary test, which stayed invalid until it was completed.
  EXPECT_TRUE(criteria->Box_Valid(criteria->TextEndDate()));
  criteria->Check(6)->click();
  EXPECT_EQ(criteria->Check(6)->text(), "Call Number  --->");
  // The search replaces the selection, so the department list is locked while the box is ticked.
  EXPECT_FALSE(criteria->List(1)->isEnabled());
  criteria->CommandGo_Click();
  EXPECT_TRUE(opened.empty());
  // Traced through: the space is dropped, and "-", "x" and "?" each become "+", which gives
  // "02+1234++". The cleaned text goes into both the title and the box.
  QTest::keyClicks(criteria->TextSE_CALL(), "02-123 4x?");
  criteria->CommandGo_Click();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].str_Report_Group, "DIAL");
  EXPECT_EQ(opened[0].str_Report_Title, "02+1234++");
  EXPECT_EQ(criteria->TextSE_CALL()->text(), "02+1234++");
  // The two searches exclude each other.
  criteria->Check(5)->click();
  EXPECT_FALSE(criteria->Check(6)->isChecked());
  EXPECT_EQ(criteria->Check(6)->text(), "Call Number (Incoming/Out)");
  EXPECT_FALSE(criteria->TextSE_CALL()->isVisible());
  EXPECT_TRUE(criteria->TextSE()->isVisible());
  EXPECT_EQ(criteria->Check(5)->text(), "Extension Report  --->");

  // The close request closes it a moment later; the run kept the kind.
  criteria->Request_Close();
  // Taking the pointer after Request_Close relies on the close being deferred. If the window were
  // deleted within that call, `criteria` would already dangle here.
  QPointer<FrmBilling> alive(criteria);
  ASSERT_TRUE(test::Pump_Until([&] { return alive == nullptr; }));
  EXPECT_EQ(state.report_criteria.str_Report_Kind, "Billing");
  EXPECT_EQ(state.report_criteria.str_Min_Time, "2.05");

  // Closed without a run: the kind, title and group go.
  criteria = new FrmBilling({state, host, clock, hooks, 50});
  Open_Modal(criteria);
  // The box starts ticked because the first window kept str_Special_Report at "1"; one click
  // therefore clears it.
  criteria->Check(4)->click();  // unticked: the filters reset
  EXPECT_EQ(criteria->TextMinTimeCall()->text(), "0:00");
  Close_And_Wait(criteria);
  // The kind was still "Billing" from the earlier run. This window closes without one, and that is
  // what blanks it.
  EXPECT_EQ(state.report_criteria.str_Report_Kind, "");
  EXPECT_EQ(state.report_criteria.str_Report_Title, "");
  EXPECT_EQ(state.report_criteria.str_Check_Min_Time, "0");
  EXPECT_EQ(state.report_criteria.str_Special_Report, "0");
}

// The option buttons and list clicks: a department's double click lists
// its extensions, a trunk or destination option resets the label; the PABX
// choice makes its site current at once.
TEST_F(FrmBillingTest, TheListsFollowTheClicksAndThePabxChoice) {
  HeadlessAnnounceHost host;
  state.report_criteria.str_Report_Kind = "Summary";
  // The hooks are left empty, as this test presses no Go and opens no report.
  auto* criteria = new FrmBilling({state, host, clock, {}, 50});
  Open_Modal(criteria);
  QTest::qWait(50);  // laid out
  const auto found = criteria->List(1)->findItems(QString::fromStdString(kBillingSales), Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  const QPoint at = criteria->List(1)->visualItemRect(found[0]).center();
  QTest::mouseClick(criteria->List(1)->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(criteria->List(1)->viewport(), Qt::LeftButton, {}, at);
  // The double click moves on to the extension option but keeps the department in the label, and
  // list 2 holds that department's extensions alone.
  EXPECT_TRUE(criteria->Option(2)->isChecked());
  EXPECT_EQ(criteria->LabelJob()->text().toStdString(), kBillingSales);
  EXPECT_EQ(criteria->LabelType()->text(), "Extension :");
  ASSERT_EQ(criteria->List(2)->count(), 1);
  EXPECT_EQ(criteria->List(2)->item(0)->text(), "< 101 > : Desk");
  EXPECT_FALSE(criteria->Check(7)->isVisible());

  criteria->Option(4)->click();
  EXPECT_EQ(criteria->LabelJob()->text(), "[ ALL ]");
  EXPECT_EQ(criteria->List(4)->count(), 8);
  criteria->Option(2)->click();
  // Coming back through the option button, unlike through the double click, leaves no department
  // chosen.
  EXPECT_EQ(criteria->LabelJob()->text(), "[ ALL ]");
  EXPECT_EQ(state.report_criteria.str_Report_Group, "EXT");

  ASSERT_EQ(criteria->Combo1()->count(), 3);
  criteria->Combo1()->setCurrentIndex(2);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so the
  // test emits it itself.
  emit criteria->Combo1()->activated(2);
  EXPECT_EQ(state.report_criteria.str_Report_PABX, "3");
  EXPECT_EQ(state.current_site.str_Current_Site, "3");
  criteria->Combo1()->setCurrentIndex(0);
  emit criteria->Combo1()->activated(0);
  EXPECT_EQ(state.report_criteria.str_Report_PABX, "0");
  EXPECT_EQ(state.current_site.str_Current_Site, "3") << "ALL leaves the current site";
  Close_And_Wait(criteria);
}

TEST_F(FrmBillingTest, AFailedDirectoryReadIsToldOnceAndTheWindowStaysUsable) {
  HeadlessAnnounceHost host;
  // With no connection, each directory read fails: one message comes from filling the department
  // list on opening, a second from the read that Option(3) asks for.
  state.directory_database.DataPhone_Connection.reset();
  state.report_criteria.str_Report_Kind = "Billing";
  auto* criteria = new FrmBilling({state, host, clock, {}, 50});
  Open_Modal(criteria);
  ASSERT_EQ(host.open().size(), 1u);
  EXPECT_NE(host.open()[0].model->message().find("Database get data error ........."), std::string::npos);
  EXPECT_EQ(criteria->List(1)->count(), 0);
  criteria->Option(3)->click();
  EXPECT_EQ(host.open().size(), 2u);
  Close_And_Wait(criteria);
}

// More lines than the selection holds: the run goes on with the first ones
// and says how many were left out.
TEST_F(FrmBillingTest, LinesBeyondTheSelectionAreCountedAndTold) {
  {
    SQLite::Database& db = *state.directory_database.DataPhone_Connection;
    // A single transaction spares a commit for each of the 10,001 rows. The block ends the
    // statement and the transaction before the window reads the table.
    SQLite::Transaction t(db);
    SQLite::Statement ins(db, "INSERT INTO DataExtension (Type, ExtNumber, InnerFullPathThai) VALUES ('Ext', ?, ?)");
    for (int n = 0; n < 10001; ++n) {
      ins.reset();
      ins.bind(1, "< " + std::to_string(20000 + n) + " >");
      ins.bind(2, kBillingSales + "\\< " + std::to_string(20000 + n) + " >");
      ins.exec();
    }
    // Without the commit, the Transaction's destructor would roll all the rows back.
    t.commit();
  }
  HeadlessAnnounceHost host;
  std::vector<ReportCriteria> opened;
  ReportWindowHooks hooks;
  hooks.traffic = [&](ReportCriteria c, QWidget*, std::function<void()> closed) {
    opened.push_back(std::move(c));
    closed();
  };
  state.report_criteria.str_Report_Kind = "Traffic";
  auto* criteria = new FrmBilling({state, host, clock, hooks, 50});
  Open_Modal(criteria);
  criteria->Option(2)->click();
  // The 10,001 added extensions, 20000 to 30000, and extension 101 from SetUp. With room for 9,999
  // of them, 10,002 - 9,999 = 3 are dropped.
  ASSERT_EQ(criteria->List(2)->count(), 10002);
  criteria->CommandGo_Click();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].str_Report_Select_List.Dropped(), 3u);  // entries 2 to 10,000 hold 9,999 lines
  ASSERT_EQ(host.open().size(), 1u);
  // The leading space keeps a larger number that ends in 3, such as "13 lines", from matching.
  EXPECT_NE(host.open()[0].model->message().find(" 3 lines"), std::string::npos) << host.open()[0].model->message();
  Close_And_Wait(criteria);
}

TEST_F(FrmBillingTest, PicturesInBothLanguages) {
  HeadlessAnnounceHost host;
  for (const char* language : {"English", "Thai"}) {
    SCOPED_TRACE(language);
    state.system_keys.str_Language = language;
    // Set again on each pass, because closing the window without a run blanks the kind.
    state.report_criteria.str_Report_Kind = "Billing";
    state.report_criteria.str_Special_Report = "1";
    auto* criteria = new FrmBilling({state, host, clock, {}, 50});
    Open_Modal(criteria);
    // The language is read when the window is built, so it has to be in the state before the
    // constructor runs.
    EXPECT_EQ(criteria->objectName(), std::string(language) == "Thai" ? "FrmThaiBilling" : "FrmEngBilling");
    QTest::qWait(50);
    EXPECT_FALSE(test::Save_Screenshot(criteria, std::string("frm_billing_") + language).empty());
    Close_And_Wait(criteria);
    auto* menu = new FrmMenuSetting(state, 0);
    Open_Modal(menu);
    QTest::qWait(20);
    EXPECT_FALSE(test::Save_Screenshot(menu, std::string("frm_menu_setting_") + language).empty());
    Close_And_Wait(menu);
  }
}

// ---- The report settings menu ----

class FrmMenuSettingTest : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    state.system_keys.str_Language = "English";
  }
  void Open_Menu(int close_after_ms) {
    // The answer arrives through the callback, and it can be an empty string. `result` is
    // therefore an optional: no value means the menu has not answered yet, "" means it closed with
    // nothing to run.
    Open_Menu_Setting(state, nullptr, [this](const std::string& r) { result = r; }, close_after_ms);
    ASSERT_TRUE(test::Pump_Until([&] { return (menu = Open_Dialog<FrmMenuSetting>()) != nullptr; }));
  }
  MainState state;
  std::optional<std::string> result;
  QPointer<FrmMenuSetting> menu;
};

TEST_F(FrmMenuSettingTest, AConfirmedFindSwitchesTheFilterOnAndAsksForARun) {
  Open_Menu(kSmallDialogCloseMs);
  EXPECT_EQ(menu->windowTitle(), " Fonts and Printer Setting ...");
  EXPECT_FALSE(test::Save_Screenshot(menu, "frm_menu_setting_english").empty());
  QTest::mouseClick(menu->Command1(), Qt::LeftButton);
  FrmSearchSet* find = nullptr;
  ASSERT_TRUE(test::Pump_Until([&] { return (find = Open_Dialog<FrmSearchSet>()) != nullptr; }));
  // The mark is "Action" while a window opened from the menu is up, and is cleared when that
  // window closes.
  EXPECT_EQ(menu->Open_Mark(), "Action");
  QTest::mouseClick(find->Check(1), Qt::LeftButton);
  QTest::keyClicks(find->Text(1), "021");
  QTest::mouseClick(find->CmdOK(), Qt::LeftButton);
  ASSERT_TRUE(test::Pump_Until([&] { return Open_Dialog<FrmSearchSet>() == nullptr; }));
  EXPECT_EQ(state.day_counters.LblFind, "Find");
  EXPECT_EQ(menu->Open_Mark(), "");
  menu->close();
  ASSERT_TRUE(test::Pump_Until([&] { return result.has_value(); }));
  // The confirmed find is not answered at once; the caller gets "Search" when the menu itself
  // closes.
  EXPECT_EQ(*result, "Search");
}

TEST_F(FrmMenuSettingTest, ACancelledFindAnswersNothing) {
  // The filter is on beforehand, so the test shows two things: a cancel does not switch it off,
  // and a filter that is already on does not by itself make the menu answer "Search".
  state.day_counters.LblFind = "Find";
  Open_Menu(kSmallDialogCloseMs);
  QTest::mouseClick(menu->Command1(), Qt::LeftButton);
  FrmSearchSet* find = nullptr;
  ASSERT_TRUE(test::Pump_Until([&] { return (find = Open_Dialog<FrmSearchSet>()) != nullptr; }));
  QTest::mouseClick(find->CmdCancel(), Qt::LeftButton);
  ASSERT_TRUE(test::Pump_Until([&] { return Open_Dialog<FrmSearchSet>() == nullptr; }));
  EXPECT_EQ(state.day_counters.LblFind, "Find") << "left as it was";
  menu->close();
  ASSERT_TRUE(test::Pump_Until([&] { return result.has_value(); }));
  EXPECT_EQ(*result, "");
}

TEST_F(FrmMenuSettingTest, ItStaysOpenWhileThePrinterWindowIsAndClosesAfterIt) {
  // The menu's own close comes well after a loaded machine has shown it;
  // the wait below outlasts it.
  Open_Menu(1500);
  QTest::mouseClick(menu->Command3(), Qt::LeftButton);
  FrmPrinterSetting* printer = nullptr;
  ASSERT_TRUE(test::Pump_Until([&] { return (printer = Open_Dialog<FrmPrinterSetting>()) != nullptr; }));
  QTest::qWait(2500);
  // `menu` is a QPointer and would be null if the menu had closed during the wait, so this must
  // stop the test before the pointer is used.
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  printer->close();
  // Nothing here closes the menu; it goes by itself once the printer window has closed, and
  // answers "" because no find was confirmed.
  ASSERT_TRUE(test::Pump_Until([&] { return menu == nullptr; }));
  EXPECT_EQ(result, std::optional<std::string>(""));
}

}  // namespace
}  // namespace ovira
