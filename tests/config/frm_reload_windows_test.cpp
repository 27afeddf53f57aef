// The reload window and the deletion window behind its hidden button,
// driven offscreen with QTest.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main/config/frm_reload.h"
#include "main/store/call_store.h"
#include "shared/ui/modal_window.h"
#include "store/store_entries.h"
#include "store/store_fixture.h"
#include "support/event_pump.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Items(const QListWidget* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
  return out;
}

void Double_Click(QListWidget* list, const std::string& text) {
  const auto found = list->findItems(QString::fromStdString(text), Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << text;
  list->setCurrentItem(found[0]);
  const QPoint at = list->visualItemRect(found[0]).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

class ReloadWindow : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    for (const char* name : {"DATA-012024.TXT", "DATA-12024.TXT", "data-022024.txt", "DATA-AB2024.TXT", "Notes.txt"})
      app.Write(std::string("Record/") + name, "x\n");
    app.Make_Folder("Record/Old");
    app.Write("Record/Old/DATA-122023.TXT", "x\n");
    context.folder = app / "Record";
    context.back_colour = "12632256";
    context.reset_recent_ring = [this] { ++ring_resets; };
    context.tell = [this](const std::string& text) { told.push_back(text); };
    context.open_deletion = [this](QWidget*) { ++deletions_opened; };
  }
  ReloadWindowContext context;
  int ring_resets = 0;
  int deletions_opened = 0;
  std::vector<std::string> told;
};

TEST_F(ReloadWindow, ADoubleClickedMonthArchiveIsHandedOver) {
  FrmReLoad window(context);
  window.show();
  EXPECT_EQ(window.windowTitle(), QStringLiteral(" Reload data ..."));
  EXPECT_EQ(Items(window.File1()),
            (std::vector<std::string>{"DATA-012024.TXT", "DATA-12024.TXT", "DATA-AB2024.TXT", "data-022024.txt"}));
  EXPECT_EQ(Items(window.Dir1()), (std::vector<std::string>{"..", "Old"}));
  EXPECT_FALSE(window.CmdReload()->isEnabled()) << "nothing clicked yet";
  EXPECT_FALSE(window.CmdDeleteData()->isVisible());
  test::Save_Screenshot(&window, "reload-window");

  Double_Click(window.File1(), "DATA-012024.TXT");
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(Dialog_Result(&window), (fs::weakly_canonical(app / "Record") / "DATA-012024.TXT").string());
  EXPECT_EQ(ring_resets, 1);
}

TEST_F(ReloadWindow, OnlyARealMonthArchiveIsAccepted) {
  struct Case {
    const char* name;
    bool accepted;
  };
  // The name must hold a month 01-12 and a year 2000-2099, not merely the
  // shape DATA-??????.TXT; letters may be of either case.
  const Case cases[] = {{"data-022024.txt", true}, {"DATA-12024.TXT", false}, {"DATA-AB2024.TXT", false}};
  for (const auto& c : cases) {
    FrmReLoad window(context);
    window.show();
    const auto found = window.File1()->findItems(c.name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << c.name;
    QTest::mouseClick(window.File1()->viewport(), Qt::LeftButton, {},
                      window.File1()->visualItemRect(found[0]).center());
    ASSERT_TRUE(window.CmdReload()->isEnabled()) << c.name;
    QTest::mouseClick(window.CmdReload(), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible()) << c.name;
    EXPECT_EQ(!Dialog_Result(&window).empty(), c.accepted) << c.name;
  }
  EXPECT_EQ(ring_resets, 3) << "a refusal resets the repeat check too";
}

TEST_F(ReloadWindow, FoldersAndTheHiddenDeletionButton) {
  FrmReLoad window(context);
  window.show();
  Double_Click(window.Dir1(), "Old");
  EXPECT_EQ(Items(window.File1()), (std::vector<std::string>{"DATA-122023.TXT"}));
  EXPECT_EQ(window.Dir1_Path()->text().toStdString(), fs::weakly_canonical(app / "Record" / "Old").string());
  Double_Click(window.Dir1(), "..");
  EXPECT_EQ(window.File1()->count(), 4);
  EXPECT_FALSE(window.Set_Folder(app / "Record" / "missing"));
  EXPECT_EQ(window.File1()->count(), 4) << "the lists stay where they were";
  EXPECT_GT(window.Drive1()->count(), 0) << "the mounted file systems";

  for (int round = 0; round < 2; ++round) {
    QTest::mouseClick(window.Label1(), Qt::LeftButton);
    EXPECT_EQ(window.Label1()->text(), QStringLiteral("<<"));
    EXPECT_TRUE(window.CmdDeleteData()->isVisible());
    QTest::mouseClick(window.CmdDeleteData(), Qt::LeftButton);
    EXPECT_EQ(deletions_opened, round + 1);
    if (round == 0) test::Save_Screenshot(&window, "reload-window-delete-button");
    QTest::mouseClick(window.Label1(), Qt::LeftButton);
    EXPECT_EQ(window.Label1()->text(), QStringLiteral(">>"));
    EXPECT_FALSE(window.CmdDeleteData()->isVisible());
  }
  EXPECT_TRUE(window.isVisible());
}

class DeletionWindow : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    app.Make_Folder("Record");
    std::vector<std::string> calls;
    for (const char* ext : {"0100", "0101", "101", "2010"})
      calls.push_back(test::Entry({{test::fExtension, ext}, {test::fUser, ext}, {test::fDate, "15/01/2024"}}));
    ASSERT_TRUE(Store_Call_Entries(calls, CallStoreInputs{context.switches, nullptr}).ok);
    context.today = "20/01/2024";
    context.back_colour = "12632256";
    context.tell = [this](const std::string& text) { told.push_back(text); };
    context.ask = [this](const std::string& text, std::function<void(bool)> answered) {
      asked.push_back(text);
      answered(answer);
    };
  }
  std::vector<std::string> Extensions() {
    std::vector<std::string> out;
    for (const auto& row : test::Rows_Of_File(app / "Record" / "Report-012024.db",
                                              "SELECT Extension FROM Data ORDER BY rowid"))
      out.push_back(row[0].value_or(""));
    return out;
  }
  static void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }
  DeletionWindowContext context;
  std::vector<std::string> told, asked;
  bool answer = true;
};

TEST_F(DeletionWindow, ChecksAsksThenDeletesTheListedExtensions) {
  FrmDeleteDataSpecial window(context);
  window.show();
  EXPECT_EQ(window.Text(1)->text(), QStringLiteral("1000-1009,2010,2020"));
  EXPECT_EQ(window.Text(2)->text(), QStringLiteral("20/01/2024"));
  EXPECT_FALSE(window.Text(3)->isEnabled());
  EXPECT_FALSE(window.Text(5)->isEnabled());
  QTest::mouseDClick(window.Label1(2), Qt::LeftButton);
  EXPECT_TRUE(window.Text(3)->isEnabled());
  QTest::mouseDClick(window.Label1(2), Qt::LeftButton);
  EXPECT_FALSE(window.Text(3)->isEnabled());
  QTest::mouseDClick(window.Label1(1), Qt::LeftButton);
  EXPECT_TRUE(window.Text(2)->isEnabled()) << "other labels do nothing";

  // A refused start date: told, the boxes cleaned so far written back.
  Type(window.Text(1), "0100 _ 0101");
  Type(window.Text(2), "15/01/2567x");
  QTest::mouseClick(window.CmdAction(), Qt::LeftButton);
  EXPECT_EQ(told, (std::vector<std::string>{"Please check parameter again ... !!!"}));
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(window.Text(1)->text(), QStringLiteral("0100-0101"));

  // Cancelled: nothing deleted.
  Type(window.Text(2), "15/01/2567");
  answer = false;
  QTest::mouseClick(window.CmdAction(), Qt::LeftButton);
  EXPECT_EQ(asked, (std::vector<std::string>{"Sure to delete data ..."}));
  EXPECT_EQ(window.Text(2)->text(), QStringLiteral("15/01/2024"));
  EXPECT_FALSE(window.deleting());

  answer = true;
  QTest::mouseClick(window.CmdAction(), Qt::LeftButton);
  EXPECT_TRUE(window.deleting()) << "the deletion starts a second later";
  test::Save_Screenshot(&window, "delete-data-special");
  ASSERT_TRUE(test::Pump_Until([&] { return !window.deleting(); }));
  EXPECT_EQ(Extensions(), (std::vector<std::string>{"101", "2010"})) << "0101 and 0100, not 101";
  EXPECT_EQ(told.back(), "Data is deleted Ready ...");
  EXPECT_EQ(window.last_result().rows, 2u);
  EXPECT_TRUE(window.isVisible()) << "it stays open for a further deletion";
}


// A month file that another connection holds: the user is told the month is
// in use, and every call stays.
TEST_F(DeletionWindow, AMonthInUseIsToldAndKeepsItsCalls) {
  FrmDeleteDataSpecial window(context);
  window.show();
  Type(window.Text(1), "0100-0101");
  Type(window.Text(2), "15/01/2024");
  SQLite::Database holder((app / "Record" / "MExt-012024.db").string(), SQLite::OPEN_READWRITE);
  holder.execAndGet("SELECT count(*) FROM Data");
  QTest::mouseClick(window.CmdAction(), Qt::LeftButton);
  ASSERT_TRUE(test::Pump_Until([&] { return !window.deleting(); }));
  EXPECT_EQ(told.back(), "Data is not deleted: Report-012024.db is in use, try again later");
  EXPECT_EQ(Extensions(), (std::vector<std::string>{"0100", "0101", "101", "2010"}));
}

}  // namespace
}  // namespace ovira
