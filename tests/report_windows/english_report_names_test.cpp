// The English report windows name each department by the directory's
// English path, and a department only calls still hold by the name its
// calls carry: the Summary of every department in its list, in the CSV and
// spreadsheet it exports and in the PDF it prints, with no Thai path
// anywhere; the Billing window's "All Report" in each item's printed title
// and exported heading. The Thai windows show the Thai paths. The calls are
// stored under their Thai paths and matched by them.
#include <QCheckBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "main/report_windows/frm_billing.h"
#include "main/report_windows/frm_billing_type_print.h"
#include "main/report_windows/frm_report_billing.h"
#include "main/report_windows/frm_report_summary.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "report_windows/report_window_fixture.h"
#include "reports/billing_fixture.h"
#include "reports/directory_file.h"
#include "reports/export/xlsx_read_back.h"
#include "support/event_pump.h"
#include "shared/list_column_layout.h"
#include "support/report_month.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;
using report_window_test::Model_Rows;
using report_window_test::Read_File;
using report_window_test::Shown_Window;

struct NamedDepartment {
  std::string thai, english;  // English blank: the directory has none
  std::string extension;
};

const NamedDepartment kNamedSales{"[ PABX ]\\[ ฝ่ายขาย ]", "[ PABX ]\\[ Sales ]", "201"};
const NamedDepartment kNamedSupport{"[ PABX ]\\[ ฝ่ายบริการ ]", "[ PABX ]\\[ Support ]", "301"};
const NamedDepartment kNamedStock{"[ PABX ]\\[ คลัง ]", "", "401"};
// Deleted from the directory after its calls were stored.
const NamedDepartment kNamedGone{"[ PABX ]\\[ คลังเก่า ]", "[ PABX ]\\[ Old Store ]", "501"};

// What each edition must show of each department, and must not.
struct ShownNames {
  std::vector<std::string> shown, hidden;
};

ShownNames Shown_Names_Of(bool thai) {
  if (thai) return {{"[ ฝ่ายขาย ]", "[ ฝ่ายบริการ ]", "[ คลัง ]", "[ คลังเก่า ]"}, {"[ Sales ]", "[ Support ]"}};
  return {{"[ Sales ]", "[ Support ]", "[ คลัง ]", "[ Old Store ]"}, {"[ ฝ่ายขาย ]", "[ ฝ่ายบริการ ]", "[ คลังเก่า ]"}};
}

bool Text_Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class EnglishReportNamesTest : public report_window_test::ReportWindowTest {
 protected:
  void SetUp() override {
    report_window_test::ReportWindowTest::SetUp();
    device->show_previews = false;
    app.Make_Folder("Record");
    report_window_test::Set_Up_Summary_Window(state);
    app.Write("Setting/Form.ini", Default_Form_Ini());
    Load_Form_Layout(state.list_layout);
    state.report_show.int_Billing_Report_Show.fill(1);
    std::vector<test::DirectoryFileRow> directory;
    std::vector<std::string> calls;
    for (const NamedDepartment& d : {kNamedSales, kNamedSupport, kNamedStock, kNamedGone}) {
      const std::string node = "< " + d.extension + " >";
      if (d.thai != kNamedGone.thai) {
        directory.push_back({"Dep", "", "", "", d.thai, d.english});
        directory.push_back(
            {"Ext", node, "", "", d.thai + "\\" + node, (d.english.empty() ? d.thai : d.english) + "\\" + node});
      }
      calls.push_back(test::Entry({{test::fUser, d.extension}, {test::fExtension, d.extension}, {test::fDestype, "3"},
                             {test::fShow, "1"}, {test::fDate, "31/01/2024"}, {test::fDepartment, d.thai},
                             {billing_test::fDepThai, d.thai + "\\" + node},
                             {billing_test::fDepEnglish, (d.english.empty() ? d.thai : d.english) + "\\" + node}},
                            "Report-012024.db"));
    }
    const fs::path file = app.Make_Folder("Data") / "DataPhone.db";
    ASSERT_NO_FATAL_FAILURE(test::Write_Directory_File(file, directory));
    state.directory_database.DataPhone_Connection = Open_Database(file, DbAccess::ReadWrite);
    SummaryBuildSwitches switches;
    switches.bMaster = false;
    ASSERT_TRUE(Store_Call_Entries(calls, CallStoreInputs{switches}).ok);
  }

  // The Summary of every department over January, in `language`.
  FrmReportSummary* Open(const char* language) {
    state.system_keys.str_Language = language;
    ReportWindowHooks hooks;
    hooks.summary = [this](ReportCriteria c, QWidget* owner, std::function<void()> closed) {
      auto* w = new FrmReportSummary(Context(), std::move(c), timings, owner);
      w->executor = &reads;
      exports.Attach(*w);
      Open_Report_Window(w, std::move(closed));
    };
    criteria = Open_Criteria_Window("Summary", hooks, "01/01/2024", "31/01/2024");
    criteria->CommandGo_Click();
    FrmReportSummary* w = nullptr;
    EXPECT_TRUE(test::Pump_Until(
        [&] { return (w = Shown_Window<FrmReportSummary>()) && w->builds() >= 1 && w->Settled(); }));
    return w;
  }

  // The text of a PDF file, through pdftotext.
  static std::string Pdf_Text(const fs::path& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QString::fromStdString(pdf.string()), QStringLiteral("-")});
    if (!p.waitForFinished(30000)) return {};
    return p.readAllStandardOutput().toStdString();
  }

  SummaryWindowTimings timings{1, 1, 1, 5, 1, 1};
  test::RecordingSummaryExecutor reads;
  report_window_test::ExportSpy exports;
  FrmBilling* criteria = nullptr;
};

TEST_F(EnglishReportNamesTest, TheListExportsAndPrintNameDepartmentsInTheWindowsLanguage) {
  for (const char* language : {"English", "Thai"}) {
    SCOPED_TRACE(language);
    const bool thai = language == std::string("Thai");
    const ShownNames names = Shown_Names_Of(thai);
    for (const fs::path& f : Files_In("Export")) fs::remove(f);
    FrmReportSummary* w = Open(language);
    ASSERT_NE(w, nullptr);

    // The list: a row per department, named as the edition names it.
    std::vector<std::string> cells;
    for (const auto& row : Model_Rows(w->model())) cells.insert(cells.end(), row.begin(), row.end());
    std::string list;
    for (const std::string& c : cells) list += c + "\n";
    for (const std::string& name : names.shown)
      EXPECT_NE(std::find(cells.begin(), cells.end(), name), cells.end()) << name << " in the list:\n" << list;
    for (const std::string& name : names.hidden) EXPECT_FALSE(Text_Holds(list, name)) << name << " in the list";
    if (!thai) {
      EXPECT_FALSE(test::Save_Screenshot(w, "summary_window_english_departments").empty());
    }

    // The CSV file the Excel button writes with "CSV File" ticked.
    w->CheckCSVFiles()->setChecked(true);
    w->CmdExcel_Click();
    ASSERT_TRUE(test::Pump_Until([&] { return w->Settled(); }));
    const std::vector<fs::path> csv = Files_In("Export");
    ASSERT_EQ(csv.size(), 1u);
    const std::string csv_text = Read_File(csv[0]);
    for (const std::string& name : names.shown) EXPECT_TRUE(Text_Holds(csv_text, name)) << name << " in the CSV";
    for (const std::string& name : names.hidden) EXPECT_FALSE(Text_Holds(csv_text, name)) << name << " in the CSV";
    Answer_All();

    // The spreadsheet, read back.
    w->CheckCSVFiles()->setChecked(false);
    state.system.str_Export_Data_To_XLS_Only = "1";
    exports.chosen = app / (std::string("summary-") + language + ".xlsx");
    w->CmdExcel_Click();
    ASSERT_TRUE(test::Pump_Until([&] { return w->Settled(); }));
    ASSERT_TRUE(fs::exists(exports.chosen));
    std::string sheet;
    for (const auto& [cell, text] : test::Xlsx_Cells(exports.chosen)) sheet += text + "\n";
    for (const std::string& name : names.shown) EXPECT_TRUE(Text_Holds(sheet, name)) << name << " in the sheet";
    for (const std::string& name : names.hidden) EXPECT_FALSE(Text_Holds(sheet, name)) << name << " in the sheet";
    Answer_All();
    state.system.str_Export_Data_To_XLS_Only = "0";

    // The printed PDF, as text.
    const int before = device->documents;
    w->CmdPrint()->click();
    Answer_All();
    ASSERT_TRUE(test::Pump_Until([&] { return device->documents > before && !w->Busy(); }));
    Answer_All();
    ASSERT_TRUE(device->last.ok) << device->last.error;
    const std::string pdf = Pdf_Text(device->last.pdf);
    ASSERT_FALSE(pdf.empty()) << "pdftotext read nothing from " << device->last.pdf;
    // pdftotext gives Thai words with their marks out of order, so the PDF
    // is checked by the Latin names: each where the edition shows it, none
    // where it does not.
    for (const char* name : {"[ Sales ]", "[ Support ]", "[ Old Store ]"})
      EXPECT_EQ(Text_Holds(pdf, name), !thai) << name << " in the PDF:\n" << pdf;

    Close_And_Wait(w);
    Close_And_Wait(criteria);
  }
}

// "All Report" of the Billing window from its first department: every
// item's printed title and exported heading names the department as the
// window does.
TEST_F(EnglishReportNamesTest, TheBillingAllReportNamesEachItemInTheWindowsLanguage) {
  for (const char* language : {"English", "Thai"}) {
    SCOPED_TRACE(language);
    const bool thai = language == std::string("Thai");
    state.system_keys.str_Language = language;
    ReportWindowContext context = Context();
    context.timings.print_all_ms = 1;
    const std::vector<std::string> list{"[ All Department ]", kNamedSales.thai, kNamedSupport.thai, kNamedStock.thai};
    auto* w = new FrmReportBilling(
        context, report_window_test::Department_Run("Billing", "[ All Department ]", list, "01/01/2024", "31/01/2024"));
    Open_Report_Window(w, {});
    ASSERT_TRUE(test::Pump_Until([&] { return w->builds() >= 1 && !w->Busy(); }));
    exports.Attach(*w);

    // Printed, one item after another.
    device->printed.clear();
    QTest::mouseClick(w->CheckPrintAll(), Qt::LeftButton);
    ASSERT_TRUE(w->CheckPrintAll()->isChecked());
    w->CmdPrint_Click();
    Answer_All();
    FrmBillingTypePrint* choice = nullptr;
    ASSERT_TRUE(test::Pump_Until([&] { return (choice = Shown_Window<FrmBillingTypePrint>()) != nullptr; }));
    QTest::mouseClick(choice->Command1(), Qt::LeftButton);
    ASSERT_TRUE(test::Pump_Until([&] { return !w->Printing_All() && !w->Busy(); }));
    Answer_All();
    const std::vector<std::string> titles = report_window_test::Item_Titles(device->printed);
    // The department only calls still hold is an item of its own, last.
    const std::vector<std::string> want =
        thai ? std::vector<std::string>{"[ ฝ่ายขาย ]", "[ ฝ่ายบริการ ]", "[ คลัง ]", "[ คลังเก่า ]"}
             : std::vector<std::string>{"[ Sales ]", "[ Support ]", "[ คลัง ]", "[ Old Store ]"};
    ASSERT_EQ(titles.size(), want.size());
    for (std::size_t i = 0; i < titles.size(); ++i)
      EXPECT_TRUE(Text_Holds(titles[i], want[i])) << titles[i] << " names " << want[i];

    // Exported as text, every item in one file.
    exports.chosen = app / (std::string("billing-") + language + ".txt");
    w->CheckPrintAll()->setChecked(true);
    w->CmdText_Click();
    ASSERT_TRUE(test::Pump_Until([&] { return !w->Busy(); }));
    Answer_All();
    const std::string text = Read_File(exports.chosen);
    for (const std::string& name : want) EXPECT_TRUE(Text_Holds(text, name)) << name << " in the export";
    for (const char* hidden : {"[ ฝ่ายขาย ]", "[ ฝ่ายบริการ ]", "[ คลังเก่า ]", "[ Sales ]", "[ Support ]", "[ Old Store ]"})
      if (std::find(want.begin(), want.end(), hidden) == want.end()) {
        EXPECT_FALSE(Text_Holds(text, hidden)) << hidden << " in the export";
      }
    Close_And_Wait(w);
  }
}

}  // namespace
}  // namespace ovira
