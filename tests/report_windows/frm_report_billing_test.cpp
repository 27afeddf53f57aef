// The Billing window opened from the criteria window over month files
// written through the store: what the list shows against the engine's own
// build, the boxes and Refresh, stepping, a damaged month, the busy close,
// the boxes kept for the next opening, printing to a PDF, and a picture of
// the window in each language.
#include "main/report_windows/frm_report_billing.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/report_windows/frm_billing.h"
#include "main/reports/print/frm_list_page_painter.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "report_windows/report_window_fixture.h"
#include "reports/billing_fixture.h"
#include "shared/list_column_layout.h"
#include "shared/ui/modal_window.h"
#include "support/event_pump.h"
#include "support/window_fit.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

using billing_test::fDepEnglish;
using billing_test::fDepThai;
using test::Entry;
using report_window_test::kSales;
using report_window_test::kStock;
using report_window_test::Model_Rows;
using report_window_test::Shown_Window;
using report_window_test::Table_Rows;

constexpr int kDestinationThai = 24;  // the store's DestinationThai field

// Runs the event loop for a while (the print would come within it).
void Pump_For(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class FrmReportBillingTest : public report_window_test::ReportWindowTest {
 protected:
  void SetUp() override {
    report_window_test::ReportWindowTest::SetUp();
    app.Make_Folder("Record");
    app.Write("Setting/Form.ini", Default_Form_Ini());
    Load_Form_Layout(state.list_layout);
    report_window_test::Log_On_Administrator(state);
    state.report_views.Thai_Billing_View_Space = "10";
    state.report_show.int_Billing_Report_Show.fill(1);
    state.report_show.int_Billing_Report_Show[0] = 0;  // no missed calls among the rows
    ASSERT_NO_FATAL_FAILURE(
        report_window_test::Open_Directory(app.Make_Folder("Data") / "DataPhone.db", state, true));
    // January: Sales calls in two classes and a missed one; Stock one call.
    // February's file is damaged; March holds one more Sales call.
    SummaryBuildSwitches switches;
    switches.bMaster = false;
    auto sales = [](std::string user, std::string destype, std::string show = "1") {
      return Entry({{test::fUser, user}, {test::fExtension, "201"}, {test::fDestype, destype}, {test::fShow, show},
                    {fDepEnglish, kSales + "\\< 201 >"}, {fDepThai, kSales + "\\< 201 >"}});
    };
    const std::vector<std::string> january{
        sales("s-local", "3"), sales("s-internal", "1"), sales("s-missed", "3", "0"),
        Entry({{test::fUser, "t-mobile"}, {test::fExtension, "301"}, {test::fDestype, "4"},
               {fDepEnglish, kStock + "\\< 301 >"}, {fDepThai, kStock + "\\< 301 >"}})};
    // The March call has the longest destination names of the rate tables.
    const std::vector<std::string> march{Entry({{test::fUser, "s-march"}, {test::fDate, "02/03/2024"},
                                                {test::fDestype, "3"}, {fDepEnglish, kSales + "\\< 201 >"},
                                                {fDepThai, kSales + "\\< 201 >"},
                                                {kDestinationThai, "มือถือ กรุงเทพฯ และภาคกลาง (เอไอเอส)"},
                                                {billing_test::fDestinationEnglish,
                                                 "Mobile - Bangkok and Central Region (AIS)"}},
                                               "Report-032024.db")};
    ASSERT_TRUE(Store_Call_Entries(january, CallStoreInputs{switches}).ok);
    ASSERT_TRUE(Store_Call_Entries(march, CallStoreInputs{switches}).ok);
    app.Write("Record/Report-022024.db", std::string(4096, 'x'));
    Write_Ini_String("PrintPages", "PrintTest2", "1", Configuration_Ini());
    state.appearance.PrintTest2 = "1";
  }

  // The criteria window of a Billing run over January to March.
  FrmBilling* Open_Criteria() {
    ReportWindowHooks hooks;
    hooks.billing = Counting_Closes(Billing_Report_Hook([this] { return Context(); }));
    return Open_Criteria_Window("Billing", hooks, "01/01/2024", "31/03/2024");
  }

  FrmReportBilling* Go(FrmBilling* criteria, int builds = 1) {
    criteria->CommandGo_Click();
    FrmReportBilling* w = nullptr;
    EXPECT_TRUE(test::Pump_Until([&] { return (w = Shown_Window<FrmReportBilling>()) && w->builds() >= builds; }));
    return w;
  }

  bool Wait_Build(FrmReportBilling* w, int builds) {
    return test::Pump_Until([&] { return w->builds() >= builds && !w->Busy(); });
  }

  std::vector<std::filesystem::path> Pdfs() const { return Files_In("Print"); }

  // One department over January alone.
  static ReportCriteria Sales_In_January(std::string pabx) {
    return report_window_test::Department_Run("Billing", kSales, {kSales}, "01/01/2024", "31/01/2024",
                                              std::move(pabx));
  }

};

TEST_F(FrmReportBillingTest, FromTheCriteriaWindowToTheBillingWindowAndItsSteps) {
  FrmBilling* criteria = Open_Criteria();
  FrmReportBilling* w = Go(criteria);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Billing Report - [ ALL PABX ]");
  EXPECT_EQ(state.run.str_Open_Report_Window, "EngBil");
  EXPECT_EQ(state.appearance.PrintTest2, "0");
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "PrintPages", "PrintTest2", ""), "0");
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "ValueWidhtDelete", "Report", ""), "2590");
  EXPECT_EQ(w->Space_Filter(), "0");
  EXPECT_TRUE(w->Report_Ready());
  ASSERT_EQ(w->CmbDialCode()->count(), 2);
  EXPECT_EQ(w->CmbDialCode()->currentText(), "ALL");

  // The selection: the root, then the two departments. The root holds no
  // extension of its own; Next goes to Sales.
  EXPECT_EQ(w->criteria().str_Report_Select_List.Entry(1), "[ All Department ]");
  EXPECT_EQ(w->criteria().str_Report_Select_List.Items(), (std::vector<std::string>{"[ PABX ]", kSales, kStock}));
  EXPECT_EQ(w->criteria().str_Report_Title, "[ PABX ]");
  EXPECT_EQ(w->LabelJob()->text(), "Report :  [ PABX ] (incomplete)");
  EXPECT_EQ(w->run().table.Count_Rows(RowKind::Item), 0u);
  ASSERT_TRUE(w->CmdReportRight()->isEnabled());
  EXPECT_FALSE(w->CmdReportLeft()->isEnabled());
  Answer_All(true);
  QTest::mouseClick(w->CmdReportRight(), Qt::LeftButton);
  ASSERT_TRUE(Wait_Build(w, 2));
  EXPECT_EQ(w->criteria().str_Report_Title, kSales);
  EXPECT_TRUE(w->CmdReportLeft()->isEnabled());
  EXPECT_EQ(state.report_criteria.str_Report_Title, "[ All Department ]") << "the kept criteria stay";

  // Sales, as the engine builds it itself.
  ReportRun engine;
  engine.criteria = w->criteria();
  BillingDisplay display;
  display.layout = state.list_layout;
  Do_Build_Billing_Report(engine, Report_Inputs_Of(state, clock), Billing_Options_Of(state.report_show), display);
  EXPECT_EQ(Model_Rows(w->model()), Table_Rows(engine.table));
  EXPECT_EQ(Model_Rows(w->model()), Table_Rows(w->run().table));
  EXPECT_EQ(w->run().table.Count_Rows(RowKind::Item), 3u) << "two January calls and one of March";
  // The row colours and alignment come through the model.
  for (int r = 0; r < w->model().rowCount(); ++r)
    if (w->run().table.rows[static_cast<std::size_t>(r)].kind == RowKind::Item) {
      EXPECT_EQ(w->model().index(r, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0, 255));
      break;
    }

  // The damaged month is named once, and the title line carries the mark.
  const std::vector<std::string> shown = Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Report-022024.db"), std::string::npos);
  EXPECT_TRUE(w->LabelJob()->text().endsWith(" (incomplete)")) << w->LabelJob()->text().toStdString();
  Answer_All(true);

  const int builds = w->builds();
  // "Mis Call - Report" rebuilds at once with the missed calls alone.
  w->Check(10)->click();
  ASSERT_TRUE(Wait_Build(w, builds + 1));
  std::vector<std::string> users;
  for (const ReportRow& r : w->run().table.rows)
    if (r.kind == RowKind::Item) users.push_back(r.Cell(1));
  EXPECT_EQ(users, std::vector<std::string>{"s-missed"});
  Answer_All(true);
  w->Check(10)->click();
  ASSERT_TRUE(Wait_Build(w, builds + 2));
  Answer_All(true);

  // A class box acts on Refresh only.
  auto headings = [&] { return w->run().table.Count_Rows(RowKind::Heading); };
  const std::size_t before = headings();
  w->Check(3)->click();
  EXPECT_EQ(headings(), before);
  w->CmdRefresh_Click();
  ASSERT_TRUE(Wait_Build(w, builds + 3));
  EXPECT_EQ(headings(), before - 1);
  EXPECT_NE(w->LabelJob()->text().indexOf("-->> Dial : ALL"), -1);
  Answer_All(true);

  // Next shows the last item; Previous goes back.
  QTest::mouseClick(w->CmdReportRight(), Qt::LeftButton);
  ASSERT_TRUE(Wait_Build(w, builds + 4));
  EXPECT_EQ(w->criteria().str_Report_Title, kStock);
  EXPECT_EQ(w->LabelJob()->text(), "Report :  [ Stock ]  -->> Dial : ALL (incomplete)");
  EXPECT_FALSE(w->CmdReportRight()->isEnabled());
  EXPECT_EQ(w->run().table.Count_Rows(RowKind::Item), 1u);
  Answer_All(true);
  QTest::mouseClick(w->CmdReportLeft(), Qt::LeftButton);
  ASSERT_TRUE(Wait_Build(w, builds + 5));
  EXPECT_EQ(w->criteria().str_Report_Title, kSales);
  Answer_All(true);

  // The user cannot close it during a build; the registry's request closes.
  w->CmdRefresh_Click();
  EXPECT_TRUE(w->Busy());
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(w->isVisible());
  QPointer<FrmReportBilling> alive(w);
  EXPECT_TRUE(state.windows.Ask_Close("ENGBIL"));
  ASSERT_TRUE(test::Pump_Until([&] { return alive == nullptr; }));
  EXPECT_EQ(report_closed, 1);
  EXPECT_EQ(state.run.str_Open_Report_Window, "");
  EXPECT_EQ(state.report_show.int_Billing_Report_Show[3], 0);

  // The boxes come back at the next opening; the missed-call report does not.
  Answer_All(true);
  w = Go(criteria);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->Check(3)->isChecked());
  EXPECT_TRUE(w->Check(1)->isChecked());
  EXPECT_FALSE(w->Check(10)->isChecked());
  EXPECT_EQ(headings(), before - 1);
  Answer_All(true);
  Close_And_Wait(w);
  EXPECT_EQ(report_closed, 2);
  Close_And_Wait(criteria);
}

TEST_F(FrmReportBillingTest, PrintWritesAPdfAndCancelPrintsNothing) {
  FrmBilling* criteria = Open_Criteria();
  FrmReportBilling* w = Go(criteria);
  ASSERT_NE(w, nullptr);
  Answer_All(true);
  ASSERT_TRUE(Pdfs().empty());
  // The print carries the title line with the mark of the damaged month.
  const PrintList list = w->Print_List();
  EXPECT_EQ(list.window, "Billing");
  EXPECT_EQ(list.title[0], "Billing Report - [ ALL PABX ]");
  EXPECT_EQ(list.title[1], "Report :  [ PABX ] (incomplete)");
  EXPECT_EQ(list.rows.size(), w->run().table.rows.size());

  w->CmdPrint_Click();
  ASSERT_EQ(host.open().size(), 1u);
  EXPECT_NE(host.open()[0].model->message().find("Sure to print ?"), std::string::npos);
  Answer_All(false);
  Pump_For(50);
  EXPECT_TRUE(Pdfs().empty());

  state.run.int_Orientation_Code = 2;
  w->CmdPrint_Click();
  Answer_All(true);
  ASSERT_TRUE(test::Pump_Until([&] { return !Pdfs().empty() && !w->Busy(); }));
  EXPECT_EQ(Pdfs().size(), 1u);
  EXPECT_EQ(Pdfs()[0].filename().string().rfind("Billing-", 0), 0u);
  EXPECT_GT(std::filesystem::file_size(Pdfs()[0]), 0u);
  EXPECT_EQ(state.run.int_Orientation_Code, 2) << "the orientation is set back";
  Close_And_Wait(w);
  Close_And_Wait(criteria);
}

TEST_F(FrmReportBillingTest, TitleEditAndOneDepartmentWithADialCode) {
  state.port_codes.str_Dial_Code_List.Add(" 9 ");
  state.port_codes.str_Dial_Code_List.Add("");
  state.port_codes.str_Dial_Code_List.Add("0");
  state.report_criteria.str_Report_PABX = "1";
  state.sites.str_Site_Name[1] = "Head";
  auto* w = new FrmReportBilling(Context(), Sales_In_January("1"));
  Open_Report_Window(w, {});
  // A dial code chosen before the window is ready does not rebuild.
  w->CmbDialCode()->setCurrentIndex(1);
  ASSERT_TRUE(Wait_Build(w, 1));
  EXPECT_EQ(w->windowTitle(), "Billing Report - [ PABX 1 - Head ]");
  EXPECT_EQ(w->Space_Filter(), "");
  ASSERT_EQ(w->CmbDialCode()->count(), 4);
  EXPECT_EQ(w->CmbDialCode()->itemText(2), "0");
  EXPECT_EQ(w->CmbDialCode()->itemText(3), "9");
  EXPECT_FALSE(w->CmdReportLeft()->isEnabled());
  EXPECT_FALSE(w->CmdReportRight()->isEnabled());
  EXPECT_EQ(w->LabelJob()->text(), "Report :  [ Sales ]");
  EXPECT_EQ(w->LabelDate()->text(), "From   01/01/2024   Time  00:00:00    To   31/01/2024   Time  23:59:59");
  // After it, each choice refreshes once.
  const int builds = w->builds();
  w->CmbDialCode()->setCurrentIndex(3);
  ASSERT_TRUE(Wait_Build(w, builds + 1));
  EXPECT_EQ(w->LabelJob()->text(), "Report :  [ Sales ]  -->> Dial : 9");
  EXPECT_EQ(w->builds(), builds + 1);

  w->LabelJob_DblClick();
  ASSERT_EQ(host.open().size(), 1u);
  host.open()[0].model->Set_Input_Text("  Calls of Sales  ");
  Answer_All(true);
  EXPECT_EQ(w->windowTitle(), "Calls of Sales");
  w->LabelJob_DblClick();
  host.open()[0].model->Set_Input_Text("   ");
  Answer_All(true);
  EXPECT_EQ(w->windowTitle(), "Calls of Sales");
  Close_And_Wait(w);
  EXPECT_EQ(state.run.str_Open_Report_Window, "");
}

TEST_F(FrmReportBillingTest, RowsPastTheRowLimitAreToldAndTheStoredLimitStays) {
  state.system.str_Max_Record_To_Display_Billing = "1";
  auto* w = new FrmReportBilling(Context(), Sales_In_January("0"));
  Open_Report_Window(w, {});
  ASSERT_TRUE(Wait_Build(w, 1));
  EXPECT_EQ(w->model().rowCount(), static_cast<int>(w->run().table.rows.size()));
  EXPECT_EQ(w->run().table.Count_Rows(RowKind::Item), 1u);
  EXPECT_EQ(w->last_result().rows_left_out, 1u);
  const std::vector<std::string> shown = Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Sorry, Screen can not show data more than >> 1 Records"), std::string::npos);
  EXPECT_EQ(w->LabelJob()->text(), "Report :  [ Sales ] (incomplete)");
  EXPECT_EQ(state.system.str_Max_Record_To_Display_Billing, "1");
  Answer_All(true);
  Close_And_Wait(w);
}

TEST_F(FrmReportBillingTest, SettingAndColumnLayoutRebuildOnlyWhenTheySaved) {
  std::string menu_answer, layout_answer;
  ReportWindowContext context = Context();
  context.open_menu_setting = [&](QWidget*, std::function<void(const std::string&)> done) { done(menu_answer); };
  auto* w = new FrmReportBilling(context, Sales_In_January("0"));
  w->open_column_layout = [&](QWidget*, std::function<void(const std::string&)> done) {
    state.report_views.Thai_Billing_View_Space = "5";
    done(layout_answer);
  };
  Open_Report_Window(w, {});
  ASSERT_TRUE(Wait_Build(w, 1));
  EXPECT_EQ(w->model().Column_Twips(0), 1800);

  // Left without saving: column 1 takes the width value, nothing is built.
  w->Listview_Billing_DblClick();
  Pump_For(50);
  EXPECT_EQ(w->builds(), 1);
  EXPECT_EQ(w->model().Column_Twips(0), 900);
  EXPECT_EQ(w->model().rowCount(), static_cast<int>(w->run().table.rows.size()));
  w->CmdSetting_Click();
  Pump_For(50);
  EXPECT_EQ(w->builds(), 1);

  // Preview shows the first page of the list through the print device.
  struct FakeDevice final : ListPrintDevice {
    PrintOutcome Print_Pages(const std::vector<ListPage>&, const PrintJob&) override { return {}; }
    void Show_Preview(const ListPage& page, const PrintJob& job) override {
      pages.push_back(page);
      window = job.window;
    }
    std::vector<ListPage> pages;
    std::string window;
  } fake;
  ReportWindowContext preview_context = Context();
  preview_context.print_device = &fake;
  {
    auto* p = new FrmReportBilling(preview_context, Sales_In_January("0"));
    Open_Report_Window(p, {});
    ASSERT_TRUE(Wait_Build(p, 1));
    p->CmdPreview_Click();
    ASSERT_EQ(fake.pages.size(), 1u);
    EXPECT_EQ(fake.window, "Billing");
    EXPECT_EQ(fake.pages[0].number, 1);
    Close_And_Wait(p);
  }

  layout_answer = "Save";
  w->Listview_Billing_DblClick();
  ASSERT_TRUE(Wait_Build(w, 2));
  menu_answer = "Search";
  w->CmdSetting_Click();
  ASSERT_TRUE(Wait_Build(w, 3));
  Close_And_Wait(w);
}

TEST_F(FrmReportBillingTest, APictureInEachLanguage) {
  for (const char* language : {"English", "Thai"}) {
    state.system_keys.str_Language = language;
    FrmBilling* criteria = Open_Criteria();
    FrmReportBilling* w = Go(criteria);
    ASSERT_NE(w, nullptr);
    Answer_All(true);
    QTest::mouseClick(w->CmdReportRight(), Qt::LeftButton);
    ASSERT_TRUE(Wait_Build(w, 2));
    Answer_All(true);
    w->resize(1280, 800);
    QApplication::processEvents();
    EXPECT_EQ(state.run.str_Open_Report_Window, std::string(language) == "Thai" ? "ThaBil" : "EngBil");
    EXPECT_FALSE(test::Save_Screenshot(w, std::string("frm_report_billing_") + language).empty());
    // Every named column shows its title and its longest entry (the
    // destination names) whole, and no column without a title or an entry
    // takes room.
    EXPECT_EQ(test::Column_Problems(w), std::vector<std::string>{}) << language;
    Close_And_Wait(w);
    Close_And_Wait(criteria);
  }
}

}  // namespace
}  // namespace ovira
