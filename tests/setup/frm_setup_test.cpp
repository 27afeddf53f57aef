// The setup wizard driven offscreen through its pages: welcome, copying,
// success, and the failure page for each bad input, with a picture of each
// page for a person to look at.
#include "setup/frm_setup.h"

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <string>

#include "setup/setup_fixture.h"
#include "support/event_pump.h"
#include "support/widget_app.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;
using Page = FrmSetup::Page;

// HOME and the media both lie under a temporary root, so the folder the wizard offers by default
// is home_/Ovira. A test that needs several runs puts a new wizard in window_ for each; media_ and
// home_ stay as the run before left them.
class FrmSetupTest : public test::SetupHomeTest {
 protected:
  // The order matters: the base class sets HOME and the paths, Qt needs its application object
  // before the first widget, and the media files must be there before the window is given their
  // folder.
  void SetUp() override {
    SetupHomeTest::SetUp();
    test::Widget_App();
    Make_Media();
    window_ = std::make_unique<FrmSetup>(media_, SetupTimings{5, 5, 40, 20});
    window_->show();
  }
  void TearDown() override {
    // The window goes while its media and HOME still exist; the base class then puts the
    // environment back and deletes the whole tree.
    window_.reset();
    SetupHomeTest::TearDown();
  }
  // Typed where the keys are plain ASCII, pasted otherwise (the test's key
  // helper types ASCII only).
  void Choose_Folder(const std::string& folder) {
    const QString text = QString::fromStdString(folder);
    // The field already holds the default folder; with all of it selected, both typing and
    // insert() replace that text instead of adding to it.
    window_->TxtFolder()->selectAll();
    bool ascii = true;
    // A QChar is one UTF-16 unit. Thai letters start at 0x0E00, so a single one makes the whole
    // path go in by insert().
    for (QChar c : text) ascii = ascii && c.unicode() < 0x80;
    if (ascii)
      QTest::keyClicks(window_->TxtFolder(), text);
    else
      window_->TxtFolder()->insert(text);
  }
  void Click_Next() { QTest::mouseClick(window_->CmdNext(), Qt::LeftButton); }
  // Waits for either end page and only then compares, so a run that ends on the wrong page fails
  // at once instead of using up the waiting time. It is also false when no end page comes at all.
  bool Ends_On(Page page) {
    return test::Pump_Until([&] { return window_->page() == Page::Success || window_->page() == Page::Failure; }) &&
           window_->page() == page;
  }
  std::string Report() const { return window_->TxtReport()->toPlainText().toStdString(); }

  std::unique_ptr<FrmSetup> window_;
};

TEST_F(FrmSetupTest, InstallsIntoTheChosenFolderPageByPage) {
  EXPECT_EQ(window_->windowTitle(), "Ovira System Setup  D.8.2.5");
  EXPECT_EQ(window_->Label1(0)->text(), "Welcome to Ovira Systems setup. ");
  EXPECT_EQ(window_->Label1(4)->text(), "Click Next to Continue.");
  EXPECT_EQ(window_->TxtFolder()->text().toStdString(), (home_ / "Ovira").string());
  EXPECT_TRUE(window_->CmdNext()->isVisible());
  EXPECT_FALSE(window_->CmdFinish()->isVisible());
  EXPECT_FALSE(test::Save_Screenshot(window_.get(), "setup_welcome").empty());

  // The blank and the Thai letters take the path through the paste branch of Choose_Folder and
  // then through the whole copy.
  const fs::path target = home_ / "ที่ติดตั้ง โอวิร่า";
  Choose_Folder(target.string());
  EXPECT_TRUE(window_->Label3()->text().contains("ที่ติดตั้ง โอวิร่า"));
  Click_Next();
  // Read straight after the click with no pumping between, so the page must already have changed,
  // and the buttons be locked, when the click returns.
  ASSERT_EQ(window_->page(), Page::Copying);
  EXPECT_EQ(window_->Label1(4)->text(), "Please wait setup is in progessing... ");
  EXPECT_FALSE(window_->CmdNext()->isEnabled());
  EXPECT_FALSE(window_->CmdCancel()->isEnabled());
  EXPECT_FALSE(window_->TxtFolder()->isVisible());
  // Half way through the list: the line names the file being copied.
  ASSERT_TRUE(test::Pump_Until([&] { return window_->Text2()->width() > window_->Text1()->width() / 4; }));
  // Which file is showing depends on the moment the pump looked, so only the start of the line is
  // compared, up to the slash after the target.
  EXPECT_TRUE(window_->Label1(5)->text().startsWith("Installing " + QString::fromStdString(target.string()) + "/"));
  EXPECT_FALSE(test::Save_Screenshot(window_.get(), "setup_copying").empty());

  ASSERT_TRUE(Ends_On(Page::Success)) << Report();
  EXPECT_EQ(window_->Label1(4)->text(), "Installation is Completed ... ");
  EXPECT_EQ(window_->Label2()->text(), "Successfully Setup ...");
  EXPECT_TRUE(window_->CmdFinish()->isVisible());
  EXPECT_FALSE(window_->CmdNext()->isVisible());
  EXPECT_FALSE(window_->CmdCancel()->isVisible());
  EXPECT_TRUE(fs::exists(target / "Ovira"));
  // Each file is named, and the new folder's first-run passwords shown once.
  for (const SetupEntry& e : Setup_Copy_List()) {
    // The two blanks belong to the match: the bare name "Ovira" would also be found in "Ovira
    // Systems.desktop".
    EXPECT_NE(Report().find("  " + std::string(e.path)), std::string::npos) << e.path;
  }
  // The passwords are new for each installation, so the expected text is taken from the file just
  // written. "User1_Password=" is 15 characters, which leaves up to 25 of what follows to compare.
  // Were the key absent, substr would throw and the test would fail.
  const std::string defaults = test::Read_All(target / "Setting/Defaults.ini");
  EXPECT_NE(Report().find(defaults.substr(defaults.find("User1_Password="), 40)), std::string::npos);
  EXPECT_NE(Report().find("Ovira Systems.desktop"), std::string::npos);
  EXPECT_FALSE(test::Save_Screenshot(window_.get(), "setup_success").empty());

  QTest::mouseClick(window_->CmdFinish(), Qt::LeftButton);
  EXPECT_FALSE(window_->isVisible());
}

TEST_F(FrmSetupTest, EveryBadInputEndsOnTheFailurePageNamingIt) {
  test::Write_All(home_ / "a-file", "x");
  struct Case {
    std::string typed;
    std::string named;
  };
  // In order: a relative path, a file where the folder should be, and a folder inside the media.
  // The second text must appear in the report, so a refusal for some other reason does not pass.
  const Case cases[] = {
      {"Ovira", "\"Ovira\" is not a full path"},
      {(home_ / "a-file").string(), (home_ / "a-file").string()},
      {(media_ / "Rate").string(), "installation media"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // A fresh wizard for each case, since the last one stands on its failure page. The new window
    // is built before the assignment destroys the old one.
    window_ = std::make_unique<FrmSetup>(media_, SetupTimings{5, 5, 40, 20});
    window_->show();
    Choose_Folder(c.typed);
    Click_Next();
    ASSERT_TRUE(Ends_On(Page::Failure));
    EXPECT_NE(Report().find("Please check drive path for installation ..."), std::string::npos);
    EXPECT_NE(Report().find(c.named), std::string::npos) << Report();
    EXPECT_EQ(window_->Label1(4)->text(), "Installation is not complete ... ");
    EXPECT_EQ(window_->CmdCancel()->text(), "Exit");
    EXPECT_TRUE(window_->CmdCancel()->isVisible() && window_->CmdCancel()->isEnabled());
    EXPECT_FALSE(window_->CmdFinish()->isVisible());
  }
  // window_ is still the wizard of the last case, so the picture and the blinking below belong to
  // the refusal of the media folder.
  EXPECT_FALSE(test::Save_Screenshot(window_.get(), "setup_failure_refused").empty());
  // The banner blinks: hidden a moment, then shown again.
  ASSERT_TRUE(test::Pump_Until([&] { return !window_->Label2()->isVisible(); }));
  // Waiting for hidden first and visible second proves that the banner comes back; its text is
  // then read while it shows.
  ASSERT_TRUE(test::Pump_Until([&] { return window_->Label2()->isVisible(); }));
  EXPECT_EQ(window_->Label2()->text(), "Unsuccessfully ... !!!");

  // A file missing from the media: the copy runs, and the failure names it.
  fs::remove(media_ / "Rate/Code-Mobile.txt");
  // Unlike the cases above, the folder itself is acceptable here, so the failure can only come
  // from the copy. The media is made anew for each test, so removing a file from it affects no
  // other.
  window_ = std::make_unique<FrmSetup>(media_, SetupTimings{5, 5, 40, 20});
  window_->show();
  Choose_Folder((home_ / "Ovira").string());
  Click_Next();
  ASSERT_TRUE(Ends_On(Page::Failure));
  EXPECT_NE(Report().find("Missing on the installation media: Rate/Code-Mobile.txt"), std::string::npos) << Report();
  EXPECT_FALSE(fs::exists(home_ / "Desktop/Ovira Systems.desktop"));
  EXPECT_FALSE(test::Save_Screenshot(window_.get(), "setup_failure_missing").empty());
}

TEST_F(FrmSetupTest, ASecondInstallInTheSameMinuteFails) {
  // Read once and handed to all three runs, so that they share one hour and minute even if the
  // real clock passes into the next minute meanwhile.
  const auto noon = std::chrono::system_clock::now();
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    window_ = std::make_unique<FrmSetup>(media_, SetupTimings{1, 1, 40, 20});
    window_->Set_Clock([&] { return noon; });
    window_->show();
    Click_Next();
    // No folder is typed, so each run goes to home_/Ovira. Run 0 finds nothing there, run 1 moves
    // that installation aside under a name ending in the hour and minute, and run 2 needs the same
    // name, finds it taken and fails.
    ASSERT_TRUE(Ends_On(run < 2 ? Page::Success : Page::Failure)) << Report();
    if (run == 1) {
      // Matched only as far as the underscore, because the four digits after it depend on when the
      // test runs.
      EXPECT_NE(Report().find("The older installation was moved to " + (home_ / "Ovira_").string()), std::string::npos);
    }
  }
  EXPECT_NE(Report().find("could not be moved"), std::string::npos) << Report();
}

}  // namespace
}  // namespace ovira
