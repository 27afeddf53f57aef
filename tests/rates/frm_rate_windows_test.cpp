// The rate windows driven as an administrator would: a class's calculation
// sets edited through the service rate window, the owner switches and one
// owner list, the idle close; the table, Calculation.ini, the owner file and
// the switches read back.
#include "main/rates/frm_rate_windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "main/rates/owner_lists.h"
#include "main/rating/calculation_file.h"
#include "shared/text_rows_model.h"
#include "support/event_pump.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

class FrmRateWindows : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    app.Make_Folder("Rate");
    Read_Calculation_Text(Default_Calculation_Text(), table);
    lists.MapCall = "0";
    lists.MapCode = "1";
  }
  // Types into a box as a user would, replacing what it held.
  static void Type(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
  }

  // The warning of that name once it is shown; null when none comes.
  static QMessageBox* Warning(const QString& name) {
    QMessageBox* found = nullptr;
    test::Pump_Until([&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = dynamic_cast<QMessageBox*>(w); box && box->isVisible() && box->objectName() == name)
          found = box;
      return found != nullptr;
    });
    return found;
  }

  CalculationTable table;
  NumberLists lists;
};

TEST_F(FrmRateWindows, AClassEditedThroughTheServiceRateWindowIsInTheTableAndTheFile) {
  FrmChangeRate window(table, lists, "12632256", "English");
  window.show();
  EXPECT_EQ(window.windowTitle(), " Service Rate ...");
  EXPECT_FALSE(window.Lower_Part()->isVisible());
  EXPECT_EQ(window.Label1()->text(), ">>");
  QTest::mouseClick(window.Label1(), Qt::LeftButton);
  EXPECT_TRUE(window.Lower_Part()->isVisible());
  EXPECT_EQ(window.Label1()->text(), "<<");
  // The switches as held in memory: MapCall off, MapCode on.
  EXPECT_FALSE(window.CheckMapCall()->isChecked());
  EXPECT_FALSE(window.CmdMapCall()->isEnabled());
  EXPECT_TRUE(window.CheckMapCode()->isChecked());
  EXPECT_TRUE(window.CmdMapCode()->isEnabled());
  EXPECT_FALSE(test::Save_Screenshot(&window, "frm_change_rate").empty());

  // Local, set 2: 7 baht a call typed with blanks, a time step left empty.
  table.Set_Cell(3, 1, 1, "1");  // Sunday ticked
  table.Set_Cell(3, 1, 3, "2");  // Tuesday greyed
  table.Set_Cell(3, 1, 4, "0");
  QTest::mouseClick(window.Command(3), Qt::LeftButton);
  auto* rates = dynamic_cast<FrmChangeRateInternal*>(window.Child());
  ASSERT_NE(rates, nullptr);
  EXPECT_FALSE(window.Timer1().isActive()) << "no idle close while a child window is open";
  EXPECT_EQ(rates->windowTitle(), " Local  Rate");
  EXPECT_EQ(rates->Label23()->text(), "Data set :  1");
  EXPECT_EQ(rates->Text(3)->text(), "3") << "the Local default per-call amount";
  EXPECT_EQ(rates->Check(1)->checkState(), Qt::Checked);
  EXPECT_EQ(rates->Check(3)->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(rates->Check(4)->checkState(), Qt::Unchecked);
  QTest::mouseClick(rates->Check(4), Qt::LeftButton);
  QTest::mouseClick(rates->CmdSet(2), Qt::LeftButton);
  EXPECT_EQ(rates->Label23()->text(), "Data set :  2");
  Type(rates->Text(3), " 7 ");
  EXPECT_EQ(rates->Text(3)->text(), "7") << "blanks go while typing";
  Type(rates->Text(5), ".25");
  emit rates->Text(5)->editingFinished();
  EXPECT_EQ(rates->Text(5)->text(), "0.25") << "an amount box gets its leading 0 when left";
  Type(rates->Text(2), "");
  emit rates->Text(2)->editingFinished();
  EXPECT_EQ(rates->Text(2)->text(), "0");
  rates->Check(7)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(test::Save_Screenshot(rates, "frm_change_rate_internal").empty());

  // The options: minute up.
  QTest::mouseClick(rates->CmdCalculate(), Qt::LeftButton);
  EXPECT_TRUE(rates->Options_Shown());
  EXPECT_EQ(rates->Label23()->text(), "Data set for calculation");
  QTest::mouseClick(rates->Option(6), Qt::LeftButton);
  EXPECT_FALSE(test::Save_Screenshot(rates, "frm_change_rate_options").empty());
  rates->reject();
  ASSERT_TRUE(test::Pump_Until([&] { return window.Child() == nullptr; }));
  EXPECT_TRUE(window.Timer1().isActive());

  EXPECT_EQ(table.Cell(3, 2, 10), "7");
  EXPECT_EQ(table.Cell(3, 2, 12), "0.25");
  EXPECT_EQ(table.Cell(3, 2, 9), "0");
  EXPECT_EQ(table.Cell(3, 2, 7), "0");
  EXPECT_EQ(table.Cell(3, kOptionsSet, 3), "2");
  EXPECT_EQ(table.Cell(3, 1, 10), "3") << "set 1 kept its amount";
  EXPECT_EQ(table.Cell(3, 1, 1), "1");
  EXPECT_EQ(table.Cell(3, 1, 3), "2");
  EXPECT_EQ(table.Cell(3, 1, 4), "1") << "the box ticked in set 1";
  const std::string written = app.Read("Setting/Calculation.ini");
  EXPECT_EQ(written, Calculation_Text(table));
  CalculationTable read_back;
  Read_Calculation_Text(written, read_back);
  EXPECT_EQ(read_back.Cell(3, 2, 10), "7");
  EXPECT_EQ(read_back.Cell(3, kOptionsSet, 3), "2");

  // The call-owner switch on, one owner added through its list window.
  QTest::mouseClick(window.CheckMapCall(), Qt::LeftButton);
  EXPECT_TRUE(window.CmdMapCall()->isEnabled());
  QTest::mouseClick(window.CmdMapCall(), Qt::LeftButton);
  auto* owners = dynamic_cast<FrmChangeMapOwner*>(window.Child());
  ASSERT_NE(owners, nullptr);
  EXPECT_EQ(owners->objectName(), "FrmChangeMapCall");
  QTest::mouseClick(owners->Command1(), Qt::LeftButton);
  QTest::keyClicks(owners->Text1(), "021234567");
  QTest::keyClicks(owners->Text2(), "Head office");
  QTest::mouseClick(owners->Command1(), Qt::LeftButton);
  EXPECT_EQ(owners->Text2()->text(), "") << "the name box is emptied with the entry";
  EXPECT_FALSE(test::Save_Screenshot(owners, "frm_change_map_call").empty());
  owners->reject();
  ASSERT_TRUE(test::Pump_Until([&] { return window.Child() == nullptr; }));
  EXPECT_EQ(app.Read("Rate/OwnerCall.ini"), "\r\n[Data]\r\n021234567=Head office\r\n");

  // The close stores both switches and reads the owner files again.
  lists.OwnerNameTables.call.clear();
  window.reject();
  EXPECT_EQ(Get("OwnerCall", "MapCall"), "1");
  EXPECT_EQ(Get("OwnerCall", "MapCode"), "1");
  EXPECT_EQ(lists.MapCall, "1");
  EXPECT_EQ(lists.OwnerNameTables.call, (std::vector<OwnerPair>{{"021234567", "Head office"}}));
}

// A switch that was off at start left its table empty; the list still opens
// with what the file holds, and its close writes all of it back. A file that
// cannot be read is left as it is, and the window says so.
TEST_F(FrmRateWindows, AnOwnerListOpenedWithItsSwitchOffAtStartKeepsItsFile) {
  const std::string held = "\r\n[Data]\r\n021234567=Head office\r\n0899=Depot\r\n";
  app.Write("Rate/OwnerCall.ini", held);
  app.Write("Rate/OwnerCode.ini", "\r\n[Data]\r\n4711=Somchai\r\n");
  lists.MapCode = "0";
  ASSERT_TRUE(lists.OwnerNameTables.call.empty());
  FrmChangeRate window(table, lists, "", "English");
  window.show();
  QTest::mouseClick(window.Label1(), Qt::LeftButton);
  QTest::mouseClick(window.CheckMapCall(), Qt::LeftButton);
  QTest::mouseClick(window.CmdMapCall(), Qt::LeftButton);
  auto* owners = dynamic_cast<FrmChangeMapOwner*>(window.Child());
  ASSERT_NE(owners, nullptr);
  EXPECT_EQ(test::Model_Column(owners->Rows(), 0), (std::vector<std::string>{"021234567", "0899"}));
  owners->reject();
  ASSERT_TRUE(test::Pump_Until([&] { return window.Child() == nullptr; }));
  EXPECT_EQ(app.Read("Rate/OwnerCall.ini"), held);

  std::filesystem::permissions(app / "Rate/OwnerCode.ini", std::filesystem::perms::none);
  if (!std::ifstream(app / "Rate/OwnerCode.ini")) {
    QTest::mouseClick(window.CheckMapCode(), Qt::LeftButton);
    QTest::mouseClick(window.CmdMapCode(), Qt::LeftButton);
    owners = dynamic_cast<FrmChangeMapOwner*>(window.Child());
    ASSERT_NE(owners, nullptr);
    owners->reject();
    ASSERT_TRUE(test::Pump_Until([&] { return window.Child() == nullptr; }));
    QMessageBox* warning = Warning("ListWarning");
    ASSERT_NE(warning, nullptr) << "a list that could not be read is not stored, and the user is told";
    warning->accept();
    std::filesystem::permissions(app / "Rate/OwnerCode.ini", std::filesystem::perms::owner_all);
    EXPECT_EQ(app.Read("Rate/OwnerCode.ini"), "\r\n[Data]\r\n4711=Somchai\r\n");
  }
  window.reject();
}

// A band box refuses a leading "[" (the file would read the line as a
// heading), and a close that cannot write Calculation.ini says so.
TEST_F(FrmRateWindows, TheRateWindowRefusesAHeadingMarkAndTellsAFailedWrite) {
  FrmChangeRateInternal window(table, 3, "", "English");
  window.show();
  Type(window.Text(11), "[2");
  EXPECT_EQ(window.Text(11)->text(), "2");
  Type(window.Text(12), " [[08:00:00");
  EXPECT_EQ(window.Text(12)->text(), "08:00:00");
  std::filesystem::remove_all(app / "Setting");
  window.reject();
  QMessageBox* warning = Warning("CloseWarning");
  ASSERT_NE(warning, nullptr);
  EXPECT_NE(warning->text().toStdString().find("Calculation.ini"), std::string::npos);
  warning->accept();
  EXPECT_EQ(table.Cell(3, 1, 18), "2") << "the table keeps the edits";
  EXPECT_EQ(table.Cell(3, 1, 19), "08:00:00");
}

TEST_F(FrmRateWindows, TheServiceRateWindowClosesItselfOnlyAfterAChildWindowClosed) {
  FrmChangeRate window(table, lists, "", "English");
  window.show();
  EXPECT_FALSE(window.Timer1().isActive()) << "before the first child window it does not close by itself";
  window.Timer1().setInterval(20);
  QTest::mouseClick(window.Command(8), Qt::LeftButton);
  ASSERT_NE(window.Child(), nullptr);
  EXPECT_EQ(window.Child()->windowTitle(), " Telnet  Rate");
  window.Child()->reject();
  ASSERT_TRUE(test::Pump_Until([&] { return !window.isVisible(); }));
  EXPECT_EQ(Get("OwnerCall", "MapCall"), "0");
  EXPECT_EQ(Get("OwnerCall", "MapCode"), "1");
}

// The Thai edition: Thai captions but for Tie Line and Telnet, and Thai
// child windows.
TEST_F(FrmRateWindows, TheThaiEditionOpensThaiChildWindows) {
  FrmChangeRate window(table, lists, "", "Thai");
  window.show();
  EXPECT_EQ(window.Command(1)->text(), QString::fromUtf8("ภายใน"));
  EXPECT_EQ(window.Command(7)->text(), "Tie Line");
  EXPECT_EQ(window.Command(8)->text(), "Telnet");
  QTest::mouseClick(window.Label1(), Qt::LeftButton);
  EXPECT_FALSE(test::Save_Screenshot(&window, "frm_change_rate_thai").empty());
  QTest::mouseClick(window.Command(6), Qt::LeftButton);
  auto* rates = dynamic_cast<FrmChangeRateInternal*>(window.Child());
  ASSERT_NE(rates, nullptr);
  EXPECT_EQ(rates->windowTitle(), QString::fromUtf8(" อัตราค่าบริการ ต่างประเทศ"));
  EXPECT_EQ(rates->Label23()->text(), QString::fromUtf8("ชุดข้อมูล :  1"));
  EXPECT_FALSE(test::Save_Screenshot(rates, "frm_change_rate_internal_thai").empty());
  rates->reject();
  ASSERT_TRUE(test::Pump_Until([&] { return window.Child() == nullptr; }));
  QTest::mouseClick(window.CmdMapCode(), Qt::LeftButton);
  auto* owners = dynamic_cast<FrmChangeMapOwner*>(window.Child());
  ASSERT_NE(owners, nullptr);
  EXPECT_EQ(owners->Command1()->text(), QString::fromUtf8("เพิ่ม"));
  EXPECT_FALSE(test::Save_Screenshot(owners, "frm_change_map_code_thai").empty());
  owners->reject();
  ASSERT_TRUE(test::Pump_Until([&] { return window.Child() == nullptr; }));
}

}  // namespace
}  // namespace ovira
