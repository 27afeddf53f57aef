/*
 * Drives the special-rate window of one trunk with real clicks and keys, from opening it out of
 * the trunk window to the bytes left in TrunkSetting.ini. A rule goes from the entry area into the
 * list, from the list into the trunk's INI section on saving, and into the shared rate lists when
 * the trunk window closes. The first test follows that whole path for trunk 701. The second opens
 * the window by itself and covers unsaved edits, a failed save and the saving of an empty list.
 */
#include "main/trunks/frm_special_setting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "main/trunks/frm_trunk_set.h"
#include "shared/text_rows_model.h"
#include "shared/ui/modal_window.h"
#include "support/event_pump.h"
#include "support/widget_app.h"
#include "support/window_fixture.h"
#include "trunks/trunk_fixture.h"

namespace ovira {
namespace {

using Strings = std::vector<std::string>;

class FrmSpecialSettingTest : public test::TrunkDirectoryTest {
 protected:
  // Handed to the trunk window, which refills it on closing; the first test looks rules up here
  // before and after that moment.
  SpecialRateLists special_rates;

  void SetUp() override {
    TrunkDirectoryTest::SetUp();
    test::Widget_App();
  }
  // A failed ASSERT leaves a test early with windows still open, so they are closed here and the
  // modal state is waited out before the next test starts.
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    test::Pump_Until([] { return QApplication::activeModalWidget() == nullptr; });
  }

  // Finds a message box by object name among the top-level windows. Hidden boxes are skipped,
  // since one already answered may still exist; the result is null while none is showing.
  static QMessageBox* Box(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = dynamic_cast<QMessageBox*>(w); box && box->isVisible() && box->objectName() == name) return box;
    return nullptr;
  }
  // Waits for the message box, checks its text and answers it.
  static void Answer(const char* name, const std::string& text, QMessageBox::StandardButton button) {
    // The box appears some time after the click that causes it, so the event loop is pumped until
    // it is there.
    QMessageBox* box = nullptr;
    ASSERT_TRUE(test::Pump_Until([&] { return (box = Box(name)) != nullptr; })) << text;
    EXPECT_NE(box->text().toStdString().find(text), std::string::npos) << box->text().toStdString();
    // The box may be deleted or merely hidden once answered. The guarded pointer lets the wait
    // below accept either without touching a dead object.
    QPointer<QMessageBox> gone(box);
    QTest::mouseClick(box->button(button), Qt::LeftButton);
    ASSERT_TRUE(test::Pump_Until([&] { return gone.isNull() || !gone->isVisible(); }));
  }

  // Each list line as its first three cells joined by bars, such as
  // "9|5|00300,10500,10300@22:00-06:00": dialled prefix, type index and rate code. The cast to a
  // reference throws if the list has another model.
  static Strings Rows(const FrmSpecialSetting& w) {
    Strings out;
    const auto& model = dynamic_cast<const TextRowsModel&>(*w.List1()->model());
    for (const TextRow& row : model.rows()) out.push_back(row.cells[0] + "|" + row.cells[1] + "|" + row.cells[2]);
    return out;
  }

  // Replaces the text by key events rather than setText, so the window sees the edits as a user's
  // typing.
  static void Type(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
  }

  std::string File() { return app.Read("Setting/TrunkSetting.ini"); }
};

TEST_F(FrmSpecialSettingTest, PortLabelOpensTheWindowWhoseRulesAreSavedAndReloadedAtTheTrunkWindowClose) {
  bool trunk_closed = false;
  QPointer<FrmTrunkSet> trunks = new FrmTrunkSet({db.get(), maps, special_rates, "English", nullptr, nullptr, nullptr, "", {}});
  Open_Modal(trunks, [&](const std::string&) { trunk_closed = true; });
  ASSERT_TRUE(test::Pump_Until([&] { return trunks->isVisible(); }));
  auto* label = trunks->findChild<QLabel*>(QStringLiteral("Label2"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->toolTip().toStdString(), "Double click for special setting");

  // The root shows no port: the double click does nothing.
  QTest::mouseDClick(label, Qt::LeftButton);
  // No window is expected, so there is no condition to wait for; one round of events gives a
  // wrongly opened one the chance to appear.
  QCoreApplication::processEvents();
  EXPECT_EQ(trunks->findChild<FrmSpecialSetting*>(), nullptr);

  QTreeWidgetItem* item = trunks->Node_At("[ PABX ]\\< 701 >");
  ASSERT_NE(item, nullptr);
  trunks->Show_Node(item);
  ASSERT_EQ(trunks->TxtPort()->text().toStdString(), "701");
  QTest::mouseDClick(label, Qt::LeftButton);
  QPointer<FrmSpecialSetting> w;
  ASSERT_TRUE(test::Pump_Until([&] { return (w = trunks->findChild<FrmSpecialSetting*>()) && w->isVisible(); }));
  EXPECT_EQ(w->windowTitle().toStdString(), " Special configuration");
  EXPECT_EQ(w->Label1()->text().toStdString(), "Trunk No. > 701");
  EXPECT_EQ(w->Command1()->text().toStdString(), "Save && Exit");
  EXPECT_TRUE(Rows(*w).empty());
  EXPECT_FALSE(w->Entry_Shown());
  // Height with the entry area closed; the window must grow when the area opens and come back to
  // exactly this height.
  const int list_height = w->height();

  // Add opens the entry area with type 0 and its rate code; a chosen type
  // proposes its own.
  QTest::mouseClick(w->Command2(), Qt::LeftButton);
  EXPECT_TRUE(w->Entry_Shown());
  EXPECT_GT(w->height(), list_height);
  EXPECT_EQ(w->Combo1()->currentIndex(), 0);
  EXPECT_EQ(w->Text2()->text().toStdString(), "4100");
  Type(w->Text1(), QStringLiteral(" 9 "));
  // End jumps to the last type, whose index 5 becomes the middle cell of the stored line. The
  // prefix typed before must survive the change of type.
  QTest::keyClick(w->Combo1(), Qt::Key_End);
  EXPECT_EQ(w->Combo1()->currentText().toStdString(), "Special Per Calls / Minutes Price (Period)");
  EXPECT_EQ(w->Text2()->text().toStdString(), "00300,10500,10300@00:00-23:59");
  EXPECT_EQ(w->Text1()->text().toStdString(), " 9 ");
  // This period runs over midnight, which the two lookups at the end of the test depend on.
  Type(w->Text2(), QStringLiteral("00300,10500,10300@22:00-06:00"));
  QTest::mouseClick(w->Command4(), Qt::LeftButton);
  EXPECT_FALSE(w->Entry_Shown());
  EXPECT_EQ(w->height(), list_height);
  // The prefix was typed as " 9 " and is listed as "9": the spaces around it are dropped when the
  // entry is taken.
  EXPECT_EQ(Rows(*w), (Strings{"9|5|00300,10500,10300@22:00-06:00"}));

  // A price that is not a number is refused and the entry stays as typed.
  QTest::mouseClick(w->Command2(), Qt::LeftButton);
  Type(w->Text1(), QStringLiteral("8"));
  QTest::keyClick(w->Combo1(), Qt::Key_Down);
  // The second character is the letter O, not a zero.
  Type(w->Text2(), QStringLiteral("5O100"));
  QTest::mouseClick(w->Command4(), Qt::LeftButton);
  QMessageBox* refused = nullptr;
  ASSERT_TRUE(test::Pump_Until([&] { return (refused = Box("SpecialSettingNotice")) != nullptr; }));
  // Both pictures are taken while the notice is open, because Answer closes it.
  test::Save_Screenshot(w, "frm_special_setting_entry");
  test::Save_Screenshot(refused, "frm_special_setting_refused");
  Answer("SpecialSettingNotice", "Please check data again ... !", QMessageBox::Ok);
  EXPECT_TRUE(w->Entry_Shown());
  EXPECT_EQ(w->Text2()->text().toStdString(), "5O100");
  Type(w->Text2(), QStringLiteral("50100"));
  QTest::mouseClick(w->Command4(), Qt::LeftButton);
  // The line for 8 was added last but stands first: the list is ordered by prefix, not by time of
  // entry.
  ASSERT_EQ(Rows(*w), (Strings{"8|1|50100", "9|5|00300,10500,10300@22:00-06:00"}));

  // Delete asks first; Cancel keeps the line, OK removes it.
  w->List1()->selectRow(0);
  QTest::mouseClick(w->Command3(), Qt::LeftButton);
  Answer("SpecialSettingQuestion", "Are you sure to delete this parameter ... ?", QMessageBox::Cancel);
  EXPECT_EQ(Rows(*w).size(), 2u);
  test::Save_Screenshot(w, "frm_special_setting");
  w->List1()->selectRow(0);
  QTest::mouseClick(w->Command3(), Qt::LeftButton);
  Answer("SpecialSettingQuestion", "Are you sure to delete this parameter ... ?", QMessageBox::Ok);
  EXPECT_EQ(Rows(*w), (Strings{"9|5|00300,10500,10300@22:00-06:00"}));

  // Save && Exit writes the section, says so and closes; the rating sees the
  // rule once the trunk window has closed.
  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  Answer("SpecialSettingNotice", "Save data ready ... OK", QMessageBox::Ok);
  ASSERT_TRUE(test::Pump_Until([&] { return w.isNull(); }));
  // The section is written with 100 numbered keys, the unused ones empty: one rule gives
  // "1=9|5|..." followed by "2=" up to "100=". The section of trunk 702 must follow unchanged.
  std::string section = "[701]\n1=9|5|00300,10500,10300@22:00-06:00\n";
  for (int k = 2; k <= 100; ++k) section += std::to_string(k) + "=\n";
  EXPECT_EQ(File(), section + "[702]\nRate=2\n");
  // The file already holds the rule, but the lists in memory are not reloaded until the trunk
  // window closes.
  EXPECT_EQ(special_rates.Find_Trunk_Rule("701", "9", 2300), nullptr);
  trunks->reject();
  ASSERT_TRUE(test::Pump_Until([&] { return trunk_closed; }));
  // The time is given as hour and minute in one number: 2300 lies within 22:00-06:00 and finds the
  // rule, while 1200 lies outside and finds none.
  const SpecialRateEntry* rule = special_rates.Find_Trunk_Rule("701", "9", 2300);
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(rule->rate_code, "00300,10500,10300@22:00-06:00");
  EXPECT_EQ(special_rates.Find_Trunk_Rule("701", "9", 1200), nullptr);
}

TEST_F(FrmSpecialSettingTest, UnsavedEditsAreDroppedAFailedSaveStaysOpenAndAnEmptyListRemovesTheSection) {
  // Trunk 701 stands after another trunk's section and its rules are out of order, so the test
  // shows both the sorting on load and what happens to the neighbour on saving.
  app.Write("Setting/TrunkSetting.ini", "[702]\r\n1=8|1|50100\r\n[701]\r\n1=9|2|50600\r\n2=-|0|3010\r\n");
  const std::string before = File();
  {
    QPointer<FrmSpecialSetting> w = new FrmSpecialSetting("701");
    Open_Modal(w);
    ASSERT_TRUE(test::Pump_Until([&] { return w->isVisible(); }));
    EXPECT_EQ(Rows(*w), (Strings{"-|0|3010", "9|2|50600"}));
    QTest::mouseClick(w->Command2(), Qt::LeftButton);
    // Command5 leaves the entry area without adding a line.
    QTest::mouseClick(w->Command5(), Qt::LeftButton);
    EXPECT_FALSE(w->Entry_Shown());
    w->List1()->selectRow(0);
    QTest::mouseClick(w->Command3(), Qt::LeftButton);
    Answer("SpecialSettingQuestion", "Are you sure", QMessageBox::Ok);
    EXPECT_EQ(Rows(*w).size(), 1u);
    // Closed without Save && Exit: the line deleted above must still be in the file, byte for
    // byte.
    w->close();
    ASSERT_TRUE(test::Pump_Until([&] { return w.isNull(); }));
    EXPECT_EQ(File(), before);
  }
  // A new window reads the file again, so both rules are back and two deletions are needed to
  // empty the list.
  QPointer<FrmSpecialSetting> w = new FrmSpecialSetting("701");
  Open_Modal(w);
  ASSERT_TRUE(test::Pump_Until([&] { return w->isVisible(); }));
  for (int i = 0; i < 2; ++i) {
    // The remaining line moves up after a deletion, so row 0 is right in both rounds.
    w->List1()->selectRow(0);
    QTest::mouseClick(w->Command3(), Qt::LeftButton);
    Answer("SpecialSettingQuestion", "Are you sure", QMessageBox::Ok);
  }
  // A save that fails says so, and the window stays open with its list for
  // another try.
  const auto file = app / "Setting/TrunkSetting.ini";
  std::filesystem::remove(file);
  // A folder in the place of the file makes writing fail whatever rights the test runs with.
  std::filesystem::create_directory(file);
  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  Answer("SpecialSettingNotice", "could not be written", QMessageBox::Ok);
  ASSERT_FALSE(w.isNull());
  EXPECT_TRUE(w->isVisible());
  std::filesystem::remove(file);
  // The file is put back as it was, while the window still holds its emptied list. The second try
  // therefore removes section 701 whole and leaves the bytes of 702, line ends included, as they
  // were.
  app.Write("Setting/TrunkSetting.ini", before);
  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  Answer("SpecialSettingNotice", "Save data ready ... OK", QMessageBox::Ok);
  ASSERT_TRUE(test::Pump_Until([&] { return w.isNull(); }));
  EXPECT_EQ(File(), "[702]\r\n1=8|1|50100\r\n");
}

}  // namespace
}  // namespace ovira
