// The export file chooser driven offscreen with QTest.
#include "main/reports/export/frm_browse.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

#include "support/event_pump.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// Opens the chooser as a caller would, through the function Browse_Export_Chooser returns, and
// then drives the widgets of the window. The result arrives through a callback, so tests pump
// events until `answer` holds a value before they look at it.
class BrowseWindow : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    // This state belongs to the whole program and outlives a window; without the reset, a folder
    // remembered in one test would become the start folder of the next.
    Program_Export_Chooser_State() = {};
    context.app_folder = app.path();
    context.back_colour = "12632256";
    context.tell = [this](const std::string& text) { told.push_back(text); };
    chooser = Browse_Export_Chooser(context, nullptr);
  }
  void TearDown() override {
    // Windows still open hold callbacks into this fixture, so they go before its members do.
    // topLevelWidgets() returns its own list, which deleting inside the loop does not change.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = dynamic_cast<FrmBrowse*>(w)) delete b;
  }
  // Opens the chooser and answers the window it showed.
  FrmBrowse* Open(const std::string& base, const std::string& extension) {
    // Cleared first, so that a value seen later can only come from this opening.
    answer.reset();
    chooser(base, extension, [this](const fs::path& file) { answer = file; });
    // The chooser returns no window, so it is looked up among the top-level ones. The visibility
    // check passes over a window that has been answered but not yet deleted.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = dynamic_cast<FrmBrowse*>(w); b && b->isVisible()) return b;
    return nullptr;
  }
  static void Type_Name(FrmBrowse* window, const std::string& name) {
    // The box opens with a proposed name, to which the typed keys would otherwise be added.
    window->Text1()->clear();
    QTest::keyClicks(window->Text1(), QString::fromStdString(name));
  }
  static std::string Box(FrmBrowse* window) { return window->Text1()->text().toStdString(); }
  // Expected paths are resolved the way the window shows them, which matters when the temporary
  // folder is reached through a link. The weak form also accepts parts that do not exist.
  fs::path Real(const std::string& rel) { return fs::weakly_canonical(app / rel); }

  FrmBrowseContext context;
  ExportChooser chooser;
  std::vector<std::string> told;
  // No value means not answered yet; an empty path means closed without a name.
  std::optional<fs::path> answer;
};

TEST_F(BrowseWindow, ATypedNameIsSavedAndItsFolderOpensNextTime) {
  app.Make_Folder("Export");
  app.Make_Folder("Reports");
  FrmBrowse* window = Open("Summary-20261201-080409", "txt");
  ASSERT_TRUE(window);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Browse ..."));
  EXPECT_EQ(Box(window), Real("Export").string() + "/Summary-20261201-080409.txt");
  EXPECT_TRUE(window->isModal());
  // Focus can be expected only in an active window, so the wait also ends where the platform does
  // not activate it.
  ASSERT_TRUE(test::Pump_Until([&] { return window->Text1()->hasFocus() || !window->isActiveWindow(); }));
  test::Save_Screenshot(window, "export-file-chooser");

  // The upper-case extension must be accepted for "txt" and come back exactly as typed.
  const std::string typed = Real("Reports").string() + "/march.TXT";
  Type_Name(window, typed);
  QTest::mouseClick(window->Command3(), Qt::LeftButton);
  ASSERT_TRUE(test::Pump_Until([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, typed);
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(Program_Export_Chooser_State().str_Export_File_Name, typed);

  window = Open("Traffic-20261201-090000", "xlsx");
  ASSERT_TRUE(window);
  // Export exists too, so this shows that the remembered folder wins over it.
  EXPECT_EQ(window->folder(), Real("Reports"));
  EXPECT_EQ(Box(window), Real("Reports").string() + "/Traffic-20261201-090000.xlsx");
  // The close box answers nothing.
  window->close();
  ASSERT_TRUE(test::Pump_Until([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, fs::path());
  EXPECT_TRUE(Program_Export_Chooser_State().str_Export_File_Name.empty());
}

TEST_F(BrowseWindow, ARefusedNameKeepsTheWindowOpenAndABareNameLiesInTheFolderShown) {
  app.Make_Folder("Export");
  // Empty arguments fall back to "*" and "txt", which gives a pattern that Save refuses as a file
  // name.
  FrmBrowse* window = Open("", "");
  ASSERT_TRUE(window);
  EXPECT_EQ(Box(window), Real("Export").string() + "/*.txt");
  QTest::mouseClick(window->Command3(), Qt::LeftButton);
  EXPECT_EQ(told, std::vector<std::string>{"Please check file name for save again !"});
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(Box(window), Real("Export").string() + "/*.txt");

  Type_Name(window, "march.txt");
  QTest::mouseClick(window->Command3(), Qt::LeftButton);
  ASSERT_TRUE(test::Pump_Until([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, Real("Export") / "march.txt");
  // No folder was typed: the next opening starts in the Export folder again.
  EXPECT_TRUE(Program_Export_Chooser_State().str_Export_Folder.empty());
}

TEST_F(BrowseWindow, AnotherFolderReplacesTheTypedNameKeepingItsCase) {
  app.Make_Folder("Export/MixedCase");
  FrmBrowse* window = Open("Anarize-20261201-080409", "txt");
  ASSERT_TRUE(window);
  Type_Name(window, "typed.txt");
  const auto found = window->Dir1()->findItems(QStringLiteral("MixedCase"), Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  window->Dir1()->setCurrentItem(found[0]);
  // Item rectangles are in viewport coordinates, so the clicks below go to the viewport and not to
  // the list itself.
  const QPoint at = window->Dir1()->visualItemRect(found[0]).center();
  QTest::mouseClick(window->Dir1()->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(window->Dir1()->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(window->folder(), Real("Export/MixedCase"));
  // The typed name is gone: the box is rebuilt from the new folder and the name given at opening.
  EXPECT_EQ(Box(window), Real("Export/MixedCase").string() + "/Anarize-20261201-080409.txt");
  EXPECT_EQ(window->Dir1_Path()->text().toStdString(), Real("Export/MixedCase").string());
}

TEST_F(BrowseWindow, AChangeOfDriveLeavesOnlyTheDriveWhichSaveRefuses) {
  app.Make_Folder("Export");
  FrmBrowse* window = Open("Summary-20261201-080409", "txt");
  ASSERT_TRUE(window);
  const int root = window->Drive1()->findText(QStringLiteral("/"));
  ASSERT_GE(root, 0);
  window->Drive1()->setCurrentIndex(root);
  // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user, so
  // the test emits it.
  emit window->Drive1()->activated(root);
  EXPECT_EQ(window->folder(), fs::path("/"));
  EXPECT_EQ(Box(window), "/");
  QTest::mouseClick(window->Command3(), Qt::LeftButton);
  EXPECT_EQ(told, std::vector<std::string>{"Please check file name for save again !"});
  EXPECT_TRUE(window->isVisible());
}

// Export is left out on purpose here, so there is no folder to show. Save then reports once and
// gives no answer.
TEST_F(BrowseWindow, AMissingStartFolderLeavesTheNameBoxEmpty) {
  FrmBrowse* window = Open("Summary-20261201-080409", "txt");
  ASSERT_TRUE(window);
  EXPECT_TRUE(Box(window).empty());
  QTest::mouseClick(window->Command3(), Qt::LeftButton);
  EXPECT_EQ(told.size(), 1u);
  EXPECT_FALSE(answer.has_value());
}

TEST_F(BrowseWindow, TypingRestartsTheIdleClose) {
  app.Make_Folder("Export");
  FrmBrowse* window = Open("Summary-20261201-080409", "txt");
  ASSERT_TRUE(window);
  QTimer* idle = nullptr;
  // The idle timer is recognised by its interval of 60000 ms alone, so a change to that time has
  // to be made here too.
  for (QTimer* t : window->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
    if (t->interval() == 60000) idle = t;
  ASSERT_TRUE(idle);
  ASSERT_TRUE(idle->isActive());
  // A coarse timer's remaining time may be rounded by seconds.
  idle->setTimerType(Qt::PreciseTimer);
  idle->start();
  QTest::qWait(1000);
  // After one second at most 59000 ms remain, so a value above that after the key press proves a
  // restart.
  EXPECT_LE(idle->remainingTime(), 59000);
  QTest::keyClick(window->Text1(), Qt::Key_A);
  EXPECT_GT(idle->remainingTime(), 59000);
  // Lets the time run below 59000 again, so that the click is tested apart from the key.
  QTest::qWait(1000);
  QTest::mouseClick(window->Text1(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_GT(idle->remainingTime(), 59000);
  // Its end closes the window without an answer.
  idle->setInterval(1);
  // With the interval cut to 1 ms, the idle end comes at once instead of after a minute.
  idle->start();
  ASSERT_TRUE(test::Pump_Until([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, fs::path());
}

}  // namespace
}  // namespace ovira
