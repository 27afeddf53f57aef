// The Billing window's Text and Excel buttons pressed offscreen over five
// departments whose calls lie in two month files written through the
// store: the item shown alone, and "All Report" started on the third item,
// which writes items 1 to 5 in order into one file by every route and
// leaves the window on the last item; a failing desktop opener asks for one
// file; an Export folder that cannot be made tells the failure and leaves
// no file; a cancelled chooser writes nothing.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "main/report_windows/frm_report_billing.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "report_windows/report_window_fixture.h"
#include "reports/billing_fixture.h"
#include "reports/export/xlsx_read_back.h"
#include "shared/settings_file.h"
#include "shared/list_column_layout.h"
#include "support/event_pump.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;
using billing_test::fDepEnglish;
using billing_test::fDepThai;
using test::Entry;
using report_window_test::Read_File;

std::string Export_Department(int n) { return "[ PABX ]\\[ D" + std::to_string(n) + " ]"; }
std::string Dialled(int n) { return "555000" + std::to_string(n); }
const std::vector<std::string> kAllFive{Dialled(1), Dialled(2), Dialled(3), Dialled(4), Dialled(5)};

// The dialled numbers of the fixture in the order a file holds them (an
// apostrophe before one is no matter here).
std::vector<std::string> Dialled_In(const std::string& text) {
  std::vector<std::pair<std::size_t, std::string>> found;
  for (int n = 1; n <= 5; ++n)
    for (std::size_t at = text.find(Dialled(n)); at != std::string::npos; at = text.find(Dialled(n), at + 1))
      found.emplace_back(at, Dialled(n));
  std::sort(found.begin(), found.end());
  std::vector<std::string> out;
  for (auto& f : found) out.push_back(f.second);
  return out;
}

// The same, read from a sheet in row order.
std::vector<std::string> Dialled_In_Sheet(const fs::path& file) {
  std::string text;
  std::vector<std::pair<int, std::string>> rows;
  for (const auto& [ref, value] : test::Xlsx_Cells(file)) {
    const auto digits = ref.find_first_of("0123456789");
    rows.emplace_back(std::stoi(ref.substr(digits)) * 100 + static_cast<int>(digits), value);
  }
  std::sort(rows.begin(), rows.end());
  for (auto& r : rows) text += r.second + "\n";
  return Dialled_In(text);
}

class FrmReportBillingExportTest : public report_window_test::ReportWindowTest {
 protected:
  void SetUp() override {
    report_window_test::ReportWindowTest::SetUp();
    app.Make_Folder("Record");
    app.Write("Setting/Form.ini", Default_Form_Ini());
    Load_Form_Layout(state.list_layout);
    Write_Ini_String("Systems", "OviraWSEnglish", " Ovira Co ", Configuration_Ini());
    state.system_keys.str_Language = "English";
    state.system_keys.str_Current_Zone = "3010";
    state.run.str_Work_State = "Make_Ready";
    state.run.str_Admin_Log_On = "YES";
    state.user_levels.str_Level_Login_Action_Status = "0";
    state.report_views.Thai_Billing_View_Space = "10";
    state.report_show.int_Billing_Report_Show.fill(1);
    state.report_show.int_Billing_Report_Show[0] = 0;
    state.system.str_Export_Data_To_XLS_Only = "0";
    Clear_Find_Criteria(state.find);
    const auto file = app.Make_Folder("Data") / "DataPhone.db";
    ASSERT_TRUE(Create_Database_File(file, Directory_Schema()));
    state.directory_database.DataPhone_Connection = Open_Database(file, DbAccess::ReadWrite);
    // One call per department, the odd ones in January, the even ones in
    // February.
    SummaryBuildSwitches switches;
    switches.bMaster = false;
    std::vector<std::string> january, february;
    for (int n = 1; n <= 5; ++n) {
      const std::string month = n % 2 ? "Report-012024.db" : "Report-022024.db";
      const std::string date = n % 2 ? "10/01/2024" : "10/02/2024";
      (n % 2 ? january : february)
          .push_back(Entry({{test::fDialNumber, Dialled(n)}, {test::fDate, date}, {test::fDestype, "3"},
                            {fDepEnglish, Export_Department(n) + "\\< 20" + std::to_string(n) + " >"},
                            {fDepThai, Export_Department(n) + "\\< 20" + std::to_string(n) + " >"}},
                           month));
    }
    ASSERT_TRUE(Store_Call_Entries(january, CallStoreInputs{switches}).ok);
    ASSERT_TRUE(Store_Call_Entries(february, CallStoreInputs{switches}).ok);
  }

  static ReportCriteria Five_Departments() { return Departments(5); }

  // The window over the five departments, standing on the third.
  FrmReportBilling* Open_On_Third() {
    FrmReportBilling* w = Open_Over(Five_Departments());
    Step_To(w, 3);
    return w;
  }

  // The window over the first `n` departments of a selection.
  static ReportCriteria Departments(int n) {
    std::vector<std::string> list{"[ Some Department ]"};
    for (int d = 1; d <= n; ++d) list.push_back(Export_Department(d));
    return report_window_test::Department_Run("Billing", "[ Some Department ]", list, "01/01/2024", "29/02/2024");
  }

  // The window over a selection, standing on its first item.
  FrmReportBilling* Open_Over(ReportCriteria criteria) {
    // Nothing here prints.
    ReportWindowContext c = Context();
    c.print_device = nullptr;
    auto* w = new FrmReportBilling(c, std::move(criteria));
    Open_Report_Window(w, {});
    EXPECT_TRUE(Wait_Build(w, 1));
    w->export_chooser = [this](const std::string& base, const std::string& extension,
                               std::function<void(const fs::path&)> done) {
      asked.push_back(base + "." + extension);
      done(answer.empty() ? fs::path() : app / (answer + "." + extension));
    };
    w->desktop_opener = [this](const fs::path& file, OpenAnswer answer) {
      ++opened;
      shown_sheet = file;
      answer(opener);
    };
    return w;
  }

  bool Wait_Build(FrmReportBilling* w, int builds) {
    return test::Pump_Until([&] { return w->builds() >= builds && !w->Busy(); });
  }

  void Step_To(FrmReportBilling* w, int item) {
    while (w->stepping().index() - 1 != item) {
      const int builds = w->builds();
      QPushButton* b = w->stepping().index() - 1 < item ? w->CmdReportRight() : w->CmdReportLeft();
      ASSERT_TRUE(b->isEnabled());
      QTest::mouseClick(b, Qt::LeftButton);
      ASSERT_TRUE(Wait_Build(w, builds + 1));
    }
  }

  // Presses a button; with "All Report", the run is under way at once with
  // its notice, and ends with the window on the last item.
  void Press(FrmReportBilling* w, QPushButton* button, bool all) {
    w->CheckPrintAll()->setChecked(all);
    QTest::mouseClick(button, Qt::LeftButton);
    if (all && w->Busy()) {
      EXPECT_FALSE(w->CmdWaitExcel()->isHidden());
      if (picture.empty())
        picture = test::Save_Screenshot(w, "frm_report_billing_export_run_" + state.system_keys.str_Language);
    }
    ASSERT_TRUE(test::Pump_Until([&] { return !w->Busy(); }));
    EXPECT_TRUE(w->CmdWaitExcel()->isHidden());
  }

  // The messages shown since the last call, answered (in place of the
  // fixture's, which leaves them open).
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (auto& o : host.open()) {
      out.push_back(o.model->message());
      o.model->Ok();
    }
    host.Settle();
    return out;
  }

  std::vector<std::string> Csv_Files() const {
    std::vector<std::string> out;
    for (const std::string& n : test::Folder_Names(app / "Export"))
      if (n.ends_with(".CSV")) out.push_back(n);
    return out;
  }

  std::vector<std::string> asked;  // what the chooser was asked for
  std::string answer = "Billing";  // the name the chooser gives; empty: cancelled
  OpenOutcome opener = OpenOutcome::Opened;  // what the desktop's opener answers
  int opened = 0;
  fs::path shown_sheet;
  fs::path picture;  // the window during a run, for a person to look at
};

TEST_F(FrmReportBillingExportTest, TheButtonsExportTheItemShown) {
  FrmReportBilling* w = Open_On_Third();
  ASSERT_TRUE(w->CmdText()->isEnabled());
  ASSERT_TRUE(w->CheckPrintAll()->isEnabled());

  Press(w, w->CmdText(), false);
  EXPECT_EQ(asked, std::vector<std::string>{"Report-20240402-102000.txt"});
  const std::string text = Read_File(app / "Billing.txt");
  EXPECT_EQ(Dialled_In(text), std::vector<std::string>{Dialled(3)});
  EXPECT_EQ(text.rfind("\xEF\xBB\xBF\tOvira Co\n\t\n\tReport :  [ D3 ]  -->> Dial : ALL\n\tFrom", 0), 0u) << text;
  std::vector<std::string> shown = Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find((app / "Billing.txt").string()), std::string::npos) << shown[0];

  // "CSV File": the CSV file of the item, named by the time of day.
  w->CheckCSVFiles()->setChecked(true);
  Press(w, w->CmdExcel(), false);
  ASSERT_EQ(Csv_Files(), std::vector<std::string>{"Summary-102000.CSV"});
  EXPECT_EQ(Dialled_In(Read_File(app / "Export" / "Summary-102000.CSV")), std::vector<std::string>{Dialled(3)});
  shown = Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Summary-102000.CSV"), std::string::npos);

  // The desktop route: the sheet in Export/ under the chooser's default
  // name, shown, nothing said.
  const fs::path kept = app / "Export" / "Report-20240402-102000.xlsx";
  w->CheckCSVFiles()->setChecked(false);
  Press(w, w->CmdExcel(), false);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(shown_sheet, kept);
  EXPECT_EQ(Dialled_In_Sheet(kept), std::vector<std::string>{Dialled(3)});
  EXPECT_EQ(test::Xlsx_Cells(kept).at("B2"), "Ovira Co");
  EXPECT_TRUE(Messages().empty());

  // An opener that fails: the sheet stays in Export/ (a new name beside the
  // first) and the user is told where; the setting stays as it was.
  opener = OpenOutcome::Failed;
  asked.clear();
  Press(w, w->CmdExcel(), false);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(shown_sheet, app / "Export" / "Report-20240402-102000-2.xlsx");
  EXPECT_EQ(Dialled_In_Sheet(shown_sheet), std::vector<std::string>{Dialled(3)});
  EXPECT_EQ(state.system.str_Export_Data_To_XLS_Only, "0");
  shown = Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("< " + shown_sheet.string() + " >"), std::string::npos) << shown[0];

  // No opener at all: the chooser, then the sheet file.
  opener = OpenOutcome::Missing;
  Press(w, w->CmdExcel(), false);
  EXPECT_EQ(asked, std::vector<std::string>{"Report-20240402-102000.xlsx"});
  EXPECT_EQ(Dialled_In_Sheet(app / "Billing.xlsx"), std::vector<std::string>{Dialled(3)});
  EXPECT_EQ(test::Xlsx_Cells(app / "Billing.xlsx").at("B4"), "Ovira Co");
  EXPECT_EQ(state.system.str_Export_Data_To_XLS_Only, "0");
  shown = Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Billing.xlsx"), std::string::npos);

  // A cancelled chooser writes nothing and says nothing.
  answer.clear();
  fs::remove(app / "Billing.txt");
  Press(w, w->CmdText(), false);
  EXPECT_FALSE(fs::exists(app / "Billing.txt"));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(w->stepping().index(), 4) << "the window stays on its item";
  Close_And_Wait(w);
}

TEST_F(FrmReportBillingExportTest, AllReportWritesItemsOneToFiveByEveryRoute) {
  FrmReportBilling* w = Open_On_Third();
  const struct {
    const char* route;
    bool text, csv;
    OpenOutcome opener;
    const char* xls_only;
    std::vector<std::string> asked;
  } cases[] = {
      {"text", true, false, OpenOutcome::Opened, "0", {"Report-20240402-102000.txt"}},
      {"csv", false, true, OpenOutcome::Opened, "1", {}},
      {"sheet file", false, false, OpenOutcome::Opened, "1", {"Report-20240402-102000.xlsx"}},
      {"desktop", false, false, OpenOutcome::Opened, "0", {}},
      {"desktop failing", false, false, OpenOutcome::Failed, "0", {}},
      {"no desktop opener", false, false, OpenOutcome::Missing, "0", {"Report-20240402-102000.xlsx"}},
  };
  std::string run_text;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    for (const auto& e : fs::directory_iterator(app.path()))
      if (e.path().filename().string().rfind("Billing.", 0) == 0) fs::remove(e.path());
    asked.clear();
    opened = 0;
    opener = c.opener;
    fs::remove_all(app / "Export");
    state.system.str_Export_Data_To_XLS_Only = c.xls_only;
    w->CheckCSVFiles()->setChecked(c.csv);
    Step_To(w, 3);
    const int builds = w->builds();
    Press(w, c.text ? w->CmdText() : w->CmdExcel(), true);
    EXPECT_EQ(asked, c.asked);
    std::vector<std::string> in_file;
    if (c.text) in_file = Dialled_In(run_text = Read_File(app / "Billing.txt"));
    else if (c.csv) in_file = Dialled_In(Read_File(app / "Export" / Csv_Files().back()));
    else if (c.opener != OpenOutcome::Missing && std::string(c.xls_only) == "0") in_file = Dialled_In_Sheet(shown_sheet);
    else in_file = Dialled_In_Sheet(app / "Billing.xlsx");
    EXPECT_EQ(in_file, kAllFive);
    // The window goes on to the last item.
    ASSERT_TRUE(Wait_Build(w, builds + 1));
    EXPECT_EQ(w->stepping().index(), 6);
    EXPECT_EQ(w->criteria().str_Report_Title, Export_Department(5));
    EXPECT_FALSE(w->CmdReportRight()->isEnabled());
    const std::vector<std::string> shown = Messages();
    if (std::string(c.route) == "desktop") {
      EXPECT_TRUE(shown.empty());
      EXPECT_EQ(opened, 1) << "one sheet for the whole run";
    } else {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_NE(shown[0].find("Create and save file Completed"), std::string::npos) << shown[0];
    }
    if (c.opener != OpenOutcome::Missing && std::string(c.xls_only) == "0" && !c.text && !c.csv) {
      EXPECT_EQ(shown_sheet, app / "Export" / "Report-20240402-102000.xlsx");
    }
  }
  EXPECT_FALSE(picture.empty());
  // A run without an opener leaves the file route in force for the rest of
  // the program's run (not written to the settings file).
  EXPECT_EQ(state.system.str_Export_Data_To_XLS_Only, "1");
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Systems", "str_Export_Data_To_XLS_Only", "unset"), "unset");
  opened = 0;
  asked.clear();
  Press(w, w->CmdExcel(), false);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(asked, std::vector<std::string>{"Report-20240402-102000.xlsx"});
  Messages();

  // The text file of the run: the company heads the first item, two lines
  // of a TAB alone head each later one.
  const std::string& text = run_text;
  EXPECT_EQ(text.rfind("\xEF\xBB\xBF\tOvira Co\n\t\n\tReport :  [ D1 ]  -->> Dial : ALL\n", 0), 0u) << text;
  for (int n = 2; n <= 5; ++n)
    EXPECT_NE(text.find("\n\t\n\t\n\tReport :  [ D" + std::to_string(n) + " ]  -->> Dial : ALL\n"), std::string::npos)
        << n;
  Close_And_Wait(w);
}

// Three items, the middle one cannot be built: every route of the run
// names it and writes the other two.
TEST_F(FrmReportBillingExportTest, AllReportNamesAnItemThatCannotBeBuiltAndWritesTheOthers) {
  FrmReportBilling* w = Open_Over(Departments(3));
  w->build_run_item =
      report_window_test::Billing_Build_Failing_On(state, clock, Export_Department(2), "the month file is locked");
  const struct {
    const char* route;
    bool text, csv;
  } cases[] = {{"text", true, false}, {"csv", false, true}, {"desktop", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    fs::remove_all(app / "Export");
    w->CheckCSVFiles()->setChecked(c.csv);
    Step_To(w, 1);
    Press(w, c.text ? w->CmdText() : w->CmdExcel(), true);
    std::vector<std::string> in_file;
    if (c.text) in_file = Dialled_In(Read_File(app / "Billing.txt"));
    else if (c.csv) in_file = Dialled_In(Read_File(app / "Export" / Csv_Files().back()));
    else in_file = Dialled_In_Sheet(shown_sheet);
    EXPECT_EQ(in_file, (std::vector<std::string>{Dialled(1), Dialled(3)}));
    const std::vector<std::string> shown = Messages();
    ASSERT_EQ(shown.size(), c.csv || c.text ? 2u : 1u);
    EXPECT_NE(shown[0].find("These items were not exported :"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("[ D2 ] (the month file is locked)"), std::string::npos) << shown[0];
    EXPECT_EQ(shown[0].find("D1"), std::string::npos) << shown[0];
    if (shown.size() > 1) {
      EXPECT_NE(shown[1].find("Create and save file Completed"), std::string::npos) << shown[1];
    }
  }
  Close_And_Wait(w);
}

TEST_F(FrmReportBillingExportTest, AFailedOrCancelledRunWritesNothing) {
  FrmReportBilling* w = Open_On_Third();
  // The Export folder cannot be made: the failure text, no file.
  app.Write("Export", "not a folder");
  w->CheckCSVFiles()->setChecked(true);
  Press(w, w->CmdExcel(), true);
  std::vector<std::string> shown = Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Sorry can not Export to CSV file ..."), std::string::npos) << shown[0];
  EXPECT_TRUE(fs::is_regular_file(app / "Export"));
  for (const auto& e : fs::recursive_directory_iterator(app.path()))
    EXPECT_FALSE(e.path().extension() == ".CSV") << e.path();

  // A text file that cannot be written: the text failure, no completion.
  answer = "missing/Billing";
  Step_To(w, 3);
  Press(w, w->CmdText(), true);
  shown = Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Sorry can not Export to Text file ..."), std::string::npos) << shown[0];
  EXPECT_FALSE(fs::exists(app / "missing"));

  // The chooser cancelled: no run starts, the window stays where it is.
  answer.clear();
  Step_To(w, 3);
  const int builds = w->builds();
  Press(w, w->CmdText(), true);
  EXPECT_EQ(w->stepping().index(), 4);
  EXPECT_EQ(w->builds(), builds);
  EXPECT_TRUE(Messages().empty());
  Close_And_Wait(w);
}

TEST_F(FrmReportBillingExportTest, TheThaiWindowHeadsWithTheThaiNameAndEndsItsFailureTexts) {
  state.system_keys.str_Language = "Thai";
  Write_Ini_String("Systems", "OviraWSThai", " บริษัท โอวิรา ", Configuration_Ini());
  FrmReportBilling* w = Open_On_Third();
  Press(w, w->CmdText(), true);
  const std::string text = Read_File(app / "Billing.txt");
  EXPECT_EQ(text.rfind("\xEF\xBB\xBF\tบริษัท โอวิรา\n\t\n\tรายงาน :  [ D1 ]", 0), 0u) << text;
  EXPECT_EQ(Dialled_In(text), kAllFive);
  Messages();
  app.Write("Export", "not a folder");
  w->CheckCSVFiles()->setChecked(true);
  Press(w, w->CmdExcel(), false);
  const std::vector<std::string> shown = Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Sorry can not Export to CSV file ... !!!"), std::string::npos) << shown[0];
  Close_And_Wait(w);
}

}  // namespace
}  // namespace ovira
