// The English edition names departments by their English paths: the
// criteria window's department list and its label show them, while the
// report it starts is handed the Thai path the calls are matched by; the
// report windows' title line shows them too.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "main/report_windows/frm_billing.h"
#include "main/report_windows/report_window_steps.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "main/window/frm_main.h"
#include "shared/list_column_layout.h"
#include "shared/text.h"
#include "shared/ui/modal_window.h"
#include "support/event_pump.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

const std::string kSalesThai = "[ PABX ]\\[ ฝ่ายขาย ]";
const std::string kSalesEnglish = "[ PABX ]\\[ Selling ]";
const std::string kStock = "[ PABX ]\\[ Stock ]";  // no English path: shown as it is

// Looks through all widgets because the criteria window is opened by the main window and the test
// holds no pointer to it. Hidden ones are passed over, so null means that none is open; the test
// waits on this for both opening and closing.
FrmBilling* Open_Criteria_Window() {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* d = dynamic_cast<FrmBilling*>(w); d && d->isVisible()) return d;
  return nullptr;
}

std::vector<std::string> List_Lines(const QListWidget* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
  return out;
}

// Runs the real main and criteria windows on a small directory database; only the report windows
// are fakes. The test calls Open for each language and must close and release everything before
// the next call, since the state is shared.
class EnglishDepartmentNamesTest : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    // The ini file must be written before the layout is loaded from it.
    app.Write("Setting/Form.ini", Default_Form_Ini());
    Load_Form_Layout(state.list_layout);
    state.run.str_Work_State = "Make_Ready";
    state.user_levels.str_Level_Login_Action_Status = "0";
    const auto file = app.Make_Folder("Data") / "DataPhone.db";
    ASSERT_TRUE(Create_Database_File(file, Directory_Schema()));
    state.directory_database.DataPhone_Connection = Open_Database(file, DbAccess::ReadWrite);
    SQLite::Statement ins(*state.directory_database.DataPhone_Connection,
                          "INSERT INTO DataExtension (Type, ExtNumber, NameThai, NameEng, InnerFullPathThai, "
                          "InnerFullPathEng) VALUES (?, ?, ?, ?, ?, ?)");
    // Column order follows the INSERT: type, number, both names, then the Thai and the English
    // path. Stock has an empty English path, which gives the case of a department shown by its
    // stored path in both languages.
    for (const std::vector<std::string>& row :
         {std::vector<std::string>{"Dep", "", "", "", kSalesThai, kSalesEnglish},
          std::vector<std::string>{"Dep", "", "", "", kStock, ""},
          std::vector<std::string>{"Ext", "< 101 >", "โต๊ะ", "Desk", kSalesThai + "\\< 101 >",
                                   kSalesEnglish + "\\< 101 >"}}) {
      // SQLite refuses new bindings on a statement that has been run and not reset. On the first
      // row the reset does nothing.
      ins.reset();
      // Parameters count from 1. All six are bound for each row, so no value is carried over from
      // the row before.
      for (int i = 0; i < 6; ++i) ins.bind(i + 1, row[static_cast<std::size_t>(i)]);
      ins.exec();
    }
  }

  // The Summary button's criteria window in `language`, with a fake report
  // window that keeps the criteria it is handed.
  FrmBilling* Open(const char* language) {
    // Set before the program and the window are built, so that both start in this language.
    state.system_keys.str_Language = language;
    timings.TimerPoolingSource = 0;
    program = std::make_unique<MainProgram>(state, clock, timings);
    window = std::make_unique<FrmMain>(*program);
    // Stands in for a report window: it keeps the criteria for the test and opens an empty dialog
    // that passes on `closed` when it ends.
    auto fake = [this](ReportCriteria criteria, QWidget* owner, std::function<void()> closed) {
      handed.push_back(std::move(criteria));
      report = new QDialog(owner);
      Open_Modal(report, [closed = std::move(closed)](const std::string&) { closed(); });
    };
    // All four slots get the same fake, so whichever report the criteria window starts ends up in
    // `handed`.
    window->report_windows = {fake, fake, fake, fake};
    window->show();
    QTest::mouseClick(window->Command_Button("CmdSummary"), Qt::LeftButton);
    FrmBilling* criteria = nullptr;
    // An EXPECT, because gtest's ASSERT cannot be used in a function that returns a value. On a
    // timeout the result is null, and the caller must check it.
    EXPECT_TRUE(test::Pump_Until([&] { return (criteria = Open_Criteria_Window()) != nullptr; }));
    return criteria;
  }

  FixedClock clock{LocalDateTime{2026, 12, 15, 10, 20, 0}};
  MainState state;
  MainTimings timings;
  // Declared after the clock, state and timings it is built on and before the window that uses it.
  // Members are destroyed in reverse order, so the window goes first.
  std::unique_ptr<MainProgram> program;
  std::unique_ptr<FrmMain> window;
  std::vector<ReportCriteria> handed;
  // A QPointer turns null when the dialog is deleted, which is how the test sees that it is gone.
  QPointer<QDialog> report;
};

TEST_F(EnglishDepartmentNamesTest, TheCriteriaListShowsTheEnglishPathAndHandsOnTheThaiOne) {
  struct Case {
    const char* language;
    std::string shown;
  };
  for (const Case& c : {Case{"English", kSalesEnglish}, Case{"Thai", kSalesThai}}) {
    SCOPED_TRACE(c.language);
    // Drops the criteria of the language before, or the count of 1 below would fail in the second
    // round.
    handed.clear();
    FrmBilling* criteria = Open(c.language);
    ASSERT_NE(criteria, nullptr);
    const std::vector<std::string> lines = List_Lines(criteria->List(1));
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.shown), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), kStock), lines.end());
    if (c.language == std::string("English")) {
      EXPECT_EQ(std::find(lines.begin(), lines.end(), kSalesThai), lines.end()) << "no Thai path in the English list";
    }
    const auto found = criteria->List(1)->findItems(QString::fromStdString(c.shown), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    // The click goes to the viewport, since a list's items are not widgets and the viewport takes
    // the mouse events.
    QTest::mouseClick(criteria->List(1)->viewport(), Qt::LeftButton, {},
                      criteria->List(1)->visualItemRect(found[0]).center());
    EXPECT_EQ(criteria->LabelJob()->text().toStdString(), c.shown);
    if (c.language == std::string("English")) {
      EXPECT_FALSE(test::Save_Screenshot(criteria, "criteria_window_english_departments").empty());
    }
    QTest::mouseClick(criteria->CommandGo(), Qt::LeftButton);
    ASSERT_TRUE(test::Pump_Until([&] { return report != nullptr && report->isVisible(); }));
    ASSERT_EQ(handed.size(), 1u);
    // The Thai path in both rounds, whatever the list showed: the language changes the display and
    // not the value the calls are matched by.
    EXPECT_EQ(handed[0].str_Report_Title, kSalesThai);
    EXPECT_EQ(handed[0].str_Report_Select_List.Items(), std::vector<std::string>{kSalesThai});
    report->close();
    ASSERT_TRUE(test::Pump_Until([&] { return report == nullptr; }));
    // The criteria window is still open after the report has closed. It has to go before the next
    // round, or Open could find this one instead of the new one.
    EXPECT_TRUE(state.windows.Ask_Close(Upper_Ascii(state.run.str_Open_Criteria_Window)));
    ASSERT_TRUE(test::Pump_Until([&] { return Open_Criteria_Window() == nullptr; }));
    // The window before the program, because it was built on a reference to it.
    window.reset();
    program.reset();
  }
}

// The report windows' title line in English: each department path it shows
// as a whole word in its English form, a sub-department's whole path
// before its department's, anything else as it was.
TEST(ReportTitleInLanguage, DepartmentPathsOfTheTitleLineAreShownInEnglish) {
  // Pairs of Thai and English path. The department stands before its sub-department here, so a
  // replacement that simply followed this order would turn "[ ฝ่ายขาย ]" first and leave "[ กะดึก
  // ]" in Thai.
  const std::vector<std::pair<std::string, std::string>> departments = {
      {"[ PABX ]", "[ PABX ]"},
      {kSalesThai, kSalesEnglish},
      {kSalesThai + "\\[ กะดึก ]", kSalesEnglish + "\\[ Night ]"},
      {kStock, ""}};
  struct Case {
    std::string line, shown;
  };
  // The lines hold paths without the leading "[ PABX ]\", as the report labels do. A path followed
  // directly by "x" is no whole word and stays Thai, while one that fills the line is replaced.
  const Case cases[] = {
      {"Report :  [ ฝ่ายขาย ]  -->> Dial : ALL", "Report :  [ Selling ]  -->> Dial : ALL"},
      {"Report :  [ ฝ่ายขาย ]\\[ กะดึก ]  -->> Dial : 02", "Report :  [ Selling ]\\[ Night ]  -->> Dial : 02"},
      {"Report :  [ Stock ]  -->> Dial : ALL", "Report :  [ Stock ]  -->> Dial : ALL"},
      {"Report :  [ PABX ]  -->> Dial : ALL", "Report :  [ PABX ]  -->> Dial : ALL"},
      {"Report :  [ ฝ่ายขาย ]x", "Report :  [ ฝ่ายขาย ]x"},  // no whole word
      {"[ ฝ่ายขาย ]", "[ Selling ]"},
      {"Report :  < 101 > : โต๊ะ  -->> Dial : ALL", "Report :  < 101 > : โต๊ะ  -->> Dial : ALL"},
  };
  for (const Case& c : cases) EXPECT_EQ(Title_In_Language(c.line, departments), c.shown) << c.line;
}

}  // namespace
}  // namespace ovira
