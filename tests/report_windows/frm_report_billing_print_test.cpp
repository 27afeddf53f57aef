// Printing the Billing window on a machine without a printer: "All Report"
// over five departments of a store-written month, started on the third,
// into one PDF; FILL and an item that cannot be built; the choice closed
// without "O.K"; and the preview page in each language.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "main/report_windows/frm_billing_type_print.h"
#include "main/report_windows/frm_report_billing.h"
#include "main/reports/print/frm_list_page_painter.h"
#include "main/reports/print/frm_preview.h"
#include "report_windows/report_window_fixture.h"
#include "reports/billing_fixture.h"
#include "shared/frm_announce.h"
#include "shared/list_column_layout.h"
#include "support/event_pump.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

using billing_test::fDepEnglish;
using billing_test::fDepThai;
using test::Entry;
using report_window_test::Item_Titles;
using report_window_test::Pdf_Pages;
using report_window_test::Shown_Window;

std::string Print_Department(int d) { return "[ PABX ]\\[ Dep" + std::to_string(d) + " ]"; }

class FrmReportBillingPrintTest : public report_window_test::ReportWindowTest {
 protected:
  void SetUp() override {
    report_window_test::ReportWindowTest::SetUp();
    app.Make_Folder("Record");
    app.Write("Setting/Form.ini", Default_Form_Ini());
    Load_Form_Layout(state.list_layout);
    state.system_keys.str_Language = "English";
    state.system_keys.str_Current_Zone = "3010";
    state.run.str_Admin_Log_On = "YES";
    state.user_levels.str_Level_Login_Action_Status = "0";
    state.report_views.Thai_Billing_View_Space = "10";
    // Local calls only, missed ones among them (in red).
    state.report_show.int_Billing_Report_Show.fill(0);
    state.report_show.int_Billing_Report_Show[0] = 1;
    state.report_show.int_Billing_Report_Show[3] = 1;
    Clear_Find_Criteria(state.find);
    state.run.int_Orientation_Code = 2;
    state.run.int_Paper_Size_Code = 1;
    // Dep2's calls cost nothing; Dep5 holds a missed call.
    std::vector<std::string> calls;
    for (int d = 1; d <= 5; ++d) {
      const std::string path = Print_Department(d) + "\\< 20" + std::to_string(d) + " >";
      for (int i = 0; i < 2; ++i)
        calls.push_back(Entry({{test::fUser, "u" + std::to_string(d) + std::to_string(i)},
                               {test::fExtension, "20" + std::to_string(d)},
                               {test::fTotal, d == 2 ? "0.00" : "3.00"},
                               {test::fShow, d == 5 && i == 1 ? "0" : "1"},
                               {test::fDialNumber, d == 5 && i == 1 ? "0899999999" : "021234567"},
                               {fDepEnglish, path},
                               {fDepThai, path}}));
    }
    SummaryBuildSwitches switches;
    switches.bMaster = false;
    ASSERT_TRUE(Store_Call_Entries(calls, CallStoreInputs{switches}).ok);
  }

  // The window over the first `departments` departments.
  FrmReportBilling* Open(int departments = 5) {
    ReportWindowContext c = Context();
    c.timings.print_all_ms = 1;
    std::vector<std::string> list{"[ All Department ]"};
    for (int d = 1; d <= departments; ++d) list.push_back(Print_Department(d));
    auto* w = new FrmReportBilling(
        c, report_window_test::Department_Run("Billing", "[ All Department ]", list, "01/01/2024", "31/01/2024"));
    Open_Report_Window(w, {});
    EXPECT_TRUE(Wait_Build(w, 1));
    return w;
  }

  bool Wait_Build(FrmReportBilling* w, int builds) {
    return test::Pump_Until([&] { return w->builds() >= builds && !w->Busy(); });
  }

  // Print with "All Report": OK to the question, then the choice.
  void Print_All(FrmReportBilling* w, bool fill) {
    if (!w->CheckPrintAll()->isChecked()) QTest::mouseClick(w->CheckPrintAll(), Qt::LeftButton);
    ASSERT_TRUE(w->CheckPrintAll()->isChecked());
    w->CmdPrint_Click();
    ASSERT_EQ(host.open().size(), 1u);
    host.open()[0].model->Ok();
    host.Settle();
    FrmBillingTypePrint* choice = nullptr;
    ASSERT_TRUE(test::Pump_Until([&] { return (choice = Shown_Window<FrmBillingTypePrint>()) != nullptr; }));
    choice->CheckTypePrint()->setChecked(fill);
    QTest::mouseClick(choice->Command1(), Qt::LeftButton);
  }

  std::vector<std::filesystem::path> Pdfs() const { return Files_In("Print"); }
};

TEST_F(FrmReportBillingPrintTest, AllReportFromTheThirdItemPrintsEveryItemInOrderIntoOnePdf) {
  FrmReportBilling* w = Open();
  for (int step = 2; step <= 3; ++step) {
    QTest::mouseClick(w->CmdReportRight(), Qt::LeftButton);
    ASSERT_TRUE(Wait_Build(w, step));
  }
  EXPECT_EQ(w->criteria().str_Report_Title, Print_Department(3));
  ASSERT_TRUE(w->CheckPrintAll()->isEnabled());
  ASSERT_EQ(w->CmdWaitPrinting(), nullptr);

  Print_All(w, false);
  ASSERT_TRUE(w->Printing_All());
  ASSERT_NE(w->CmdWaitPrinting(), nullptr);
  EXPECT_TRUE(w->CmdWaitPrinting()->isVisible());
  EXPECT_EQ(w->CmdWaitPrinting()->text(), "Please wait printing now !");
  EXPECT_FALSE(w->CheckPrintAll()->isEnabled());
  // While it runs, Print asks nothing and the user cannot close the window.
  w->CmdPrint_Click();
  EXPECT_TRUE(host.open().empty());
  EXPECT_FALSE(w->close());
  // A change of the printer's settings during the run is put back after it.
  state.run.int_Orientation_Code = 1;
  state.run.int_Paper_Size_Code = 9;

  ASSERT_TRUE(test::Pump_Until([&] { return !w->Printing_All() && !w->Busy(); }));
  EXPECT_FALSE(w->CmdWaitPrinting()->isVisible());
  EXPECT_EQ(state.run.int_Orientation_Code, 2);
  EXPECT_EQ(state.run.int_Paper_Size_Code, 1);
  // Every item printed; the one message names the PDF written in the
  // printer's place.
  const std::vector<std::filesystem::path> written = Pdfs();
  ASSERT_EQ(written.size(), 1u);
  ASSERT_EQ(host.open().size(), 1u);
  EXPECT_NE(host.open()[0].model->message().find(written[0].string()), std::string::npos)
      << host.open()[0].model->message();
  host.open()[0].model->Ok();
  host.Settle();

  ASSERT_EQ(device->documents, 1);
  EXPECT_EQ(device->last_job.orientation, 2);
  EXPECT_EQ(device->last_job.paper, 1);
  const std::vector<ListPage>& pages = device->printed;
  const std::vector<std::string> titles = Item_Titles(pages);
  ASSERT_EQ(titles.size(), 5u);
  EXPECT_EQ(titles[0], "Report :  [ Dep1 ]");
  for (int d = 2; d <= 5; ++d)
    EXPECT_EQ(titles[static_cast<std::size_t>(d - 1)], "Report :  [ Dep" + std::to_string(d) + " ]  -->> Dial : ALL");
  for (std::size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i].texts.back().text, "- " + std::to_string(i + 1) + " -");
  const std::vector<std::filesystem::path> pdfs = Pdfs();
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_EQ(Pdf_Pages(pdfs[0]), static_cast<int>(pages.size()));

  // The window goes on with the last item.
  ASSERT_TRUE(Wait_Build(w, 4));
  EXPECT_EQ(w->criteria().str_Report_Title, Print_Department(5));
  EXPECT_FALSE(w->CmdReportRight()->isEnabled());
  EXPECT_TRUE(w->CheckPrintAll()->isEnabled());
  Close_And_Wait(w);
}

TEST_F(FrmReportBillingPrintTest, FillLeavesOutTheItemWithoutCostAndAFailedItemIsNamed) {
  FrmReportBilling* w = Open();
  w->build_run_item =
      report_window_test::Billing_Build_Failing_On(state, clock, Print_Department(4), "the month file is locked");
  Print_All(w, true);
  ASSERT_TRUE(test::Pump_Until([&] { return !w->Printing_All() && !w->Busy(); }));
  // Dep2 costs nothing; Dep4 could not be built.
  EXPECT_EQ(Item_Titles(device->printed),
            (std::vector<std::string>{"Report :  [ Dep1 ]", "Report :  [ Dep3 ]  -->> Dial : ALL",
                                      "Report :  [ Dep5 ]  -->> Dial : ALL"}));
  ASSERT_EQ(Pdfs().size(), 1u);
  EXPECT_EQ(Pdf_Pages(Pdfs()[0]), static_cast<int>(device->printed.size()));
  // The PDF is named, then the item left out.
  ASSERT_EQ(host.open().size(), 2u);
  EXPECT_NE(host.open()[0].model->message().find(Pdfs()[0].string()), std::string::npos);
  const std::string message = host.open()[1].model->message();
  EXPECT_NE(message.find("These items were not printed :"), std::string::npos) << message;
  EXPECT_NE(message.find("[ Dep4 ] (the month file is locked)"), std::string::npos) << message;
  EXPECT_EQ(message.find("Dep2"), std::string::npos) << message;
  for (auto& open : host.open()) open.model->Ok();
  host.Settle();
  // The missed call of Dep5 is printed red.
  bool red = false;
  for (const PageText& t : device->printed.back().texts)
    if (t.text.find("0899999999") != std::string::npos) red = t.fore == 0x0000FF;
  EXPECT_TRUE(red);
  Close_And_Wait(w);
}

// Three items, the middle one cannot be built: the other two print into
// the PDF, which is named, and the middle one is named as not printed.
TEST_F(FrmReportBillingPrintTest, AllReportOfThreeNamesTheMiddleItemThatCannotBeBuilt) {
  FrmReportBilling* w = Open(3);
  w->build_run_item =
      report_window_test::Billing_Build_Failing_On(state, clock, Print_Department(2), "the month file is locked");
  Print_All(w, false);
  ASSERT_TRUE(test::Pump_Until([&] { return !w->Printing_All() && !w->Busy(); }));
  EXPECT_EQ(Item_Titles(device->printed),
            (std::vector<std::string>{"Report :  [ Dep1 ]", "Report :  [ Dep3 ]  -->> Dial : ALL"}));
  ASSERT_EQ(Pdfs().size(), 1u);
  ASSERT_EQ(host.open().size(), 2u);
  EXPECT_NE(host.open()[0].model->message().find(Pdfs()[0].string()), std::string::npos);
  EXPECT_NE(host.open()[1].model->message().find("[ Dep2 ] (the month file is locked)"), std::string::npos)
      << host.open()[1].model->message();
  for (auto& open : host.open()) open.model->Ok();
  host.Settle();
  Close_And_Wait(w);
}

TEST_F(FrmReportBillingPrintTest, TheChoiceClosedWithoutOkPrintsNothing) {
  FrmReportBilling* w = Open();
  QTest::mouseClick(w->CheckPrintAll(), Qt::LeftButton);
  w->CmdPrint_Click();
  host.open()[0].model->Ok();
  host.Settle();
  FrmBillingTypePrint* choice = nullptr;
  ASSERT_TRUE(test::Pump_Until([&] { return (choice = Shown_Window<FrmBillingTypePrint>()) != nullptr; }));
  QPointer<FrmBillingTypePrint> alive(choice);
  choice->close();
  ASSERT_TRUE(test::Pump_Until([&] { return alive == nullptr; }));
  QTest::qWait(20);
  EXPECT_FALSE(w->Printing_All());
  EXPECT_FALSE(w->Busy());
  EXPECT_EQ(device->documents, 0);
  EXPECT_TRUE(Pdfs().empty());
  Close_And_Wait(w);
}

// On the screen, the report window's messages are its own windows: the
// print question over a maximised report stays in front of it instead of
// sending it behind the windows under it, and without any printer it names
// the PDF file the pages go to. A picture of each language is kept.
TEST_F(FrmReportBillingPrintTest, MessagesBelongToTheReportWindowAndTheQuestionNamesThePdf) {
  const int back_colour = 0xFFFFFF;
  QtAnnounceHost screen_host(nullptr, back_colour);
  state.run.str_Current_Printer.clear();
  state.run.CmdPrintMain_ToolTip.clear();
  for (const char* language : {"English", "Thai"}) {
    SCOPED_TRACE(language);
    state.system_keys.str_Language = language;
    ReportWindowContext c = Context();
    ReportWindowContext on_screen{state, screen_host, clock, c.print_device, c.timings, {}};
    std::vector<std::string> list{"[ All Department ]"};
    for (int d = 1; d <= 3; ++d) list.push_back(Print_Department(d));
    auto* w = new FrmReportBilling(
        on_screen,
        report_window_test::Department_Run("Billing", "[ All Department ]", list, "01/01/2024", "31/01/2024"));
    Open_Report_Window(w, {});
    ASSERT_TRUE(Wait_Build(w, 1));
    w->CmdPrint_Click();
    FrmAnnounceMsg* question = nullptr;
    ASSERT_TRUE(test::Pump_Until([&] { return (question = Shown_Window<FrmAnnounceMsg>()) != nullptr; }));
    EXPECT_EQ(question->parentWidget(), w);
    EXPECT_NE(question->model().message().find("Printer : PDF file in Print/"), std::string::npos)
        << question->model().message();
    // The report with its question, as the user sees them.
    test::Pump_Until([&] { return question->isVisible(); });
    QPixmap picture = w->grab();
    {
      QPainter painter(&picture);
      painter.drawPixmap(question->mapToGlobal(QPoint(0, 0)) - w->mapToGlobal(QPoint(0, 0)), question->grab());
    }
    const auto file = test::Test_Artefacts_Folder() / (std::string("billing_print_question_") + language + ".png");
    EXPECT_TRUE(picture.save(QString::fromStdString(file.string()), "PNG"));
    QPointer<FrmAnnounceMsg> gone(question);
    question->Command2()->click();
    ASSERT_TRUE(test::Pump_Until([&] { return gone == nullptr; }));
    EXPECT_EQ(device->documents, 0) << "Cancel prints nothing";
    Close_And_Wait(w);
  }
}

// The preview's first page, in each language, kept as pictures to look at:
// the preview window and the page drawn at print resolution.
TEST_F(FrmReportBillingPrintTest, ThePreviewPageInEachLanguage) {
  state.run.int_Orientation_Code = 2;
  state.run.int_Paper_Size_Code = 9;
  for (const char* language : {"English", "Thai"}) {
    state.system_keys.str_Language = language;
    device->previewed.clear();
    FrmReportBilling* w = Open();
    for (int step = 2; step <= 5; ++step) {
      QTest::mouseClick(w->CmdReportRight(), Qt::LeftButton);
      ASSERT_TRUE(Wait_Build(w, step));
    }
    w->CmdPreview_Click();
    ASSERT_EQ(device->previewed.size(), 1u);
    const ListPage& page = device->previewed[0];
    EXPECT_EQ(page.number, 1);
    // The Thai edition leaves the three trailing blank rows out.
    const int rows = static_cast<int>(w->run().table.rows.size());
    EXPECT_EQ(page.row_count, std::string(language) == "Thai" ? rows - 3 : rows);
    FrmPreview* preview = nullptr;
    ASSERT_TRUE(test::Pump_Until([&] { return (preview = Shown_Window<FrmPreview>()) != nullptr; }));
    EXPECT_FALSE(test::Save_Screenshot(preview, std::string("billing_preview_window_") + language).empty());
    const QImage sheet = Render_List_Page(page, device->last_job, 150);
    const auto file = test::Test_Artefacts_Folder() / (std::string("billing_preview_page_") + language + ".png");
    EXPECT_TRUE(sheet.save(QString::fromStdString(file.string()), "PNG"));
    QPointer<FrmPreview> gone(preview);
    preview->close();
    ASSERT_TRUE(test::Pump_Until([&] { return gone == nullptr; }));
    Close_And_Wait(w);
  }
}

}  // namespace
}  // namespace ovira
