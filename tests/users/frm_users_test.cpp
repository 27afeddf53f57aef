/*
 * Drives the log-on, change-password and user-account dialogs with simulated keys and clicks, then
 * looks at what they show, return and store. A test opens a dialog through Open(), works its
 * controls and delivers the pending deferred deletes; closed and result then tell how the dialog
 * ended. Stored effects are read from Configuration.ini and from the shared log-on state and user
 * table. Several checks make sure that a typed word appears in neither the settings file nor the
 * table on screen.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "main/users/frm_change_password.h"
#include "main/users/frm_log_on.h"
#include "main/users/frm_menu_user_account.h"
#include "shared/secrets.h"
#include "shared/text_rows_model.h"
#include "shared/ui/modal_window.h"
#include "support/widget_app.h"
#include "support/window_fixture.h"
#include "users_fixture.h"

namespace ovira {
namespace {

class UserWindows : public test::UsersTest {
 protected:
  // The base fixture prepares its data first. Widget_App() comes before any dialog is made, since
  // Qt needs an application object before the first widget.
  void SetUp() override {
    UsersTest::SetUp();
    test::Widget_App();
  }
  // Opens the dialog through the modal pattern; the result lands in `result`
  // once it has closed.
  template <class D>
  D* Open(D* dialog) {
    // The callback runs after Open() has returned, which is why it writes to members and not to
    // locals. The returned pointer is good only while the dialog lives: do not use it once a
    // closed dialog's deferred delete has been delivered.
    Open_Modal(dialog, [this](const std::string& r) {
      closed = true;
      result = r;
    });
    return dialog;
  }
  bool closed = false;
  std::string result;
};

TEST_F(UserWindows, LogOnBoxLogsOnTheAdministratorAndCarriesOutAWord) {
  std::vector<std::string> notices;
  // The notice callback holds a reference to the local list, so that list is declared first and
  // outlives the dialog.
  auto* box = Open(new FrmLogOn(Context(), QStringLiteral("Log on"), "English",
                                [&](const std::string& n) { notices.push_back(n); }));
  EXPECT_EQ(box->TextPassword()->echoMode(), QLineEdit::Password);
  test::Save_Screenshot(box, "frm_log_on");

  QTest::keyClicks(box->TextPassword(), "wrong");
  QTest::mouseClick(box->CmdOk(), Qt::LeftButton);
  EXPECT_FALSE(closed);
  EXPECT_TRUE(box->TextPassword()->text().isEmpty());  // emptied, still open

  QTest::keyClicks(box->TextPassword(), "pw-2");
  QTest::mouseClick(box->CmdOk(), Qt::LeftButton);
  // Deferred deletes wait for an event loop, which the test does not run, so they are delivered by
  // hand before the outcome is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed);
  EXPECT_EQ(result, "LogOn");
  EXPECT_EQ(admin, "YES");
  EXPECT_EQ(log_on.str_Log_On_User, "User2");

  // closed still holds the first dialog's value and would hide a second one that never closes.
  // result is left at "LogOn" on purpose of the check below: the empty text there must come from
  // the second dialog.
  closed = false;
  auto* second = Open(new FrmLogOn(Context(), QStringLiteral("Log on"), "English",
                                   [&](const std::string& n) { notices.push_back(n); }));
  QTest::keyClicks(second->TextPassword(), "errlog");
  QTest::mouseClick(second->CmdOk(), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed);
  EXPECT_EQ(result, "");  // a maintenance word sets no dialog result
  // The word was typed in lower case and is kept in upper case.
  EXPECT_EQ(log_on.str_Maintenance_Word, "ERRLOG");
  EXPECT_EQ(notices, (std::vector<std::string>{"Now, Reload save Error records in File = True"}));
}

TEST_F(UserWindows, LogOnBoxCancelHandsBackNothing) {
  auto* box = Open(new FrmLogOn(Context(), QStringLiteral("Log on"), "Thai"));
  QTest::keyClicks(box->TextPassword(), "pw-1");
  // A password has been typed but not confirmed, so Cancel must not log anyone on. As result
  // starts out empty, it is closed that shows the callback ran.
  QTest::mouseClick(box->CmdCancel(), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed);
  EXPECT_EQ(result, "");
  EXPECT_EQ(admin, "NO");
}

TEST_F(UserWindows, ChangePasswordRefusesAnEmptyLineAndStoresAHash) {
  const std::string before = app.Read("Setting/Configuration.ini");
  auto* box = Open(new FrmChangePassword("English"));
  EXPECT_FALSE(box->CmdOk()->isEnabled());
  // Blanks count as an empty line: the OK button stays disabled, and the settings file is compared
  // whole to show that nothing was written.
  QTest::keyClicks(box->TextPassword(), "   ");
  EXPECT_FALSE(box->CmdOk()->isEnabled());
  EXPECT_EQ(app.Read("Setting/Configuration.ini"), before);

  // The blanks are cleared first, or they would become the start of the new password.
  box->TextPassword()->clear();
  box->ComboUser()->setCurrentIndex(5);  // User6
  QTest::keyClicks(box->TextPassword(), "changed-6");
  test::Save_Screenshot(box, "frm_change_password");
  ASSERT_TRUE(box->CmdOk()->isEnabled());
  QTest::mouseClick(box->CmdOk(), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed);
  EXPECT_EQ(result, "Save");
  EXPECT_TRUE(Is_Hashed(Get("Systems", "User6_Password")));
  // The typed text still finds its user although the file holds just a hash. Combo index 5 is the
  // sixth user, hence User6_Password and the number 6.
  EXPECT_EQ(Find_User_Password("changed-6"), 6);
  EXPECT_EQ(app.Read("Setting/Configuration.ini").find("changed-6"), std::string::npos);
}

TEST_F(UserWindows, UserAccountShowsOnlyWhetherAWordIsSetAndSavesTheTable) {
  auto* box = Open(new FrmMenuUserAccount(user_levels.UserLevelTable, {"[ PABX ]\\[ Sales ]"}, "English"));
  ASSERT_EQ(box->Rows().rowCount(), 99);
  // Column 1 says whether a word is set and column 2 gives its scope. Level 1 starts with one
  // word, in entry 1, whose scope is the root.
  EXPECT_EQ(box->Rows().Cell(0, 1), "set");
  EXPECT_EQ(box->Rows().Cell(0, 2), "[ PABX ]");
  EXPECT_EQ(box->Rows().Cell(1, 1), "not set");
  for (int r = 0; r < box->Rows().rowCount(); ++r)
    for (int c = 0; c < 3; ++c) EXPECT_FALSE(Is_Hashed(box->Rows().Cell(r, c)));

  box->ComboLevel()->setCurrentIndex(2);  // level 3
  box->ListEntries()->selectRow(3);       // entry 4
  QTest::keyClicks(box->TextWord(), "level-three");
  // Index 0 of the scope list is the root, so 1 is the first department handed to the window.
  box->ComboScope()->setCurrentIndex(1);
  QTest::mouseClick(box->CmdSetWord(), Qt::LeftButton);
  EXPECT_EQ(box->Rows().Cell(3, 1), "set");
  EXPECT_EQ(box->Rows().Cell(3, 2), "[ PABX ]\\[ Sales ]");
  EXPECT_TRUE(box->TextWord()->text().isEmpty());
  test::Save_Screenshot(box, "frm_menu_user_account");

  // Going back to level 1 must not lose the edit made in level 3: both are written by the one save
  // below.
  box->ComboLevel()->setCurrentIndex(0);
  box->ListEntries()->selectRow(0);
  QTest::mouseClick(box->CmdClearWord(), Qt::LeftButton);
  EXPECT_EQ(box->Rows().Cell(0, 1), "not set");

  QTest::mouseClick(box->CmdSave(), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed);
  EXPECT_EQ(result, "Save");
  EXPECT_TRUE(Section("Level1").empty());
  // The word was set in entry 4 but is stored under key "1": the file holds the used entries
  // numbered from 1, without the gaps. Its line ends in "|" and the scope.
  ASSERT_EQ(Section("Level3").size(), 1u);
  EXPECT_TRUE(Get("Level3", "1").ends_with("|[ PABX ]\\[ Sales ]"));
  LogOnState state;
  // The table given to the window finds the new word and no longer the cleared one, without being
  // loaded again, so a save updates the table as well as the file.
  EXPECT_TRUE(Find_Log_On_User(user_levels.UserLevelTable, "level-three", state));
  EXPECT_EQ(state.str_Log_On_Level, "3");
  EXPECT_FALSE(Find_Log_On_User(user_levels.UserLevelTable, "first-word", state));
  EXPECT_EQ(app.Read("Setting/Configuration.ini").find("level-three"), std::string::npos);
  EXPECT_EQ(app.Read_Diag_Log().find("level-three"), std::string::npos);
}

// The scope list and the entries show the departments in the window's
// language; what is stored, and matched on the web, is the Thai path.
TEST_F(UserWindows, UserAccountShowsDepartmentsInTheWindowsLanguage) {
  const std::vector<std::string> thai = {"[ PABX ]\\[ ฝ่ายขาย ]", "[ PABX ]\\[ คลัง ]"};
  // The English names go with the Thai paths by position. An empty one means there is no
  // translation, and the Thai path is shown instead.
  const std::vector<std::string> english = {"[ PABX ]\\[ Sales ]", ""};
  struct {
    const char* language;
    std::vector<std::string> combo;  // the scope list as shown
    std::string entry;               // the entry after choosing the first department
  } cases[] = {
      {"English", {"[ PABX ]", "[ PABX ]\\[ Sales ]", "[ PABX ]\\[ คลัง ]"}, "[ PABX ]\\[ Sales ]"},
      {"Thai", {"[ PABX ]", thai[0], thai[1]}, thai[0]},
  };
  for (const auto& c : cases) {
    auto* box = Open(new FrmMenuUserAccount(user_levels.UserLevelTable, thai, c.language, english));
    std::vector<std::string> combo;
    for (int i = 0; i < box->ComboScope()->count(); ++i) combo.push_back(box->ComboScope()->itemText(i).toStdString());
    EXPECT_EQ(combo, c.combo) << c.language;
    box->ComboLevel()->setCurrentIndex(1);
    box->ListEntries()->selectRow(0);
    QTest::keyClicks(box->TextWord(), "sales-word");
    // The choice is made by position, which is the same in both languages: 0 is the root and 1 the
    // first department.
    box->ComboScope()->setCurrentIndex(1);
    QTest::mouseClick(box->CmdSetWord(), Qt::LeftButton);
    EXPECT_EQ(box->Rows().Cell(0, 2), c.entry) << c.language;
    if (std::string_view(c.language) == "English") test::Save_Screenshot(box, "frm_menu_user_account_scopes");
    QTest::mouseClick(box->CmdSave(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The stored scope is the Thai path even when the English one was picked, so changing the
    // window's language does not change what is matched later.
    EXPECT_TRUE(Get("Level2", "1").ends_with("|" + thai[0])) << c.language << ": " << Get("Level2", "1");
  }
}

// The Thai edition says in Thai whether a word is set.
TEST_F(UserWindows, TheThaiUserAccountSaysInThaiWhetherAWordIsSet) {
  auto* box = Open(new FrmMenuUserAccount(user_levels.UserLevelTable, {}, "Thai"));
  EXPECT_EQ(box->Rows().Cell(0, 1), "ตั้งแล้ว");
  EXPECT_EQ(box->Rows().Cell(1, 1), "ยังไม่ได้ตั้ง");
  test::Save_Screenshot(box, "frm_menu_user_account_thai");
  // Cancel closes the window, so it is not left open when the test ends.
  box->CmdCancel()->click();
}

// A word refused by the account window, and a save that cannot reach the
// file, are told in the window, which stays open with the edits.
TEST_F(UserWindows, UserAccountTellsARefusedWordAndAFailedSave) {
  auto* box = Open(new FrmMenuUserAccount(user_levels.UserLevelTable, {}, "English"));
  // isVisibleTo() asks whether the label would show if the window did, so the check does not
  // depend on the window really being on screen.
  EXPECT_FALSE(box->LblFailed()->isVisibleTo(box));
  box->ListEntries()->selectRow(1);
  QTest::keyClicks(box->TextWord(), "   ");
  QTest::mouseClick(box->CmdSetWord(), Qt::LeftButton);
  EXPECT_EQ(box->Rows().Cell(1, 1), "not set");
  EXPECT_TRUE(box->LblFailed()->isVisibleTo(box));
  EXPECT_EQ(box->LblFailed()->text(), "The word must not be empty or hold \"|\".");

  // The outer blanks are not part of the word, as the later search for "second" shows. Accepting
  // it also takes away the message about the refused one.
  QTest::keyClicks(box->TextWord(), " second ");
  QTest::mouseClick(box->CmdSetWord(), Qt::LeftButton);
  EXPECT_EQ(box->Rows().Cell(1, 1), "set");
  EXPECT_FALSE(box->LblFailed()->isVisibleTo(box));

  // The settings lock cannot be taken: nothing is written.
  const std::string before = app.Read("Setting/Configuration.ini");
  // A folder takes the place of the lock file. It cannot be opened as a file, which makes the save
  // fail without touching the settings themselves.
  std::filesystem::remove(app / "Setting/Configuration.ini.lock");
  app.Make_Folder("Setting/Configuration.ini.lock");
  QTest::mouseClick(box->CmdSave(), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(closed);
  EXPECT_TRUE(box->LblFailed()->isVisibleTo(box));
  EXPECT_EQ(box->LblFailed()->text(), "The user accounts could not be saved.");
  EXPECT_EQ(app.Read("Setting/Configuration.ini"), before);
  LogOnState state;
  // The failed save must leave the shared table alone too: the new word lives in the window alone
  // until it has been written, or it would work until the next start and then be gone.
  EXPECT_FALSE(Find_Log_On_User(user_levels.UserLevelTable, "second", state));

  // The folder is empty, so a plain remove is enough. The same click now succeeds without typing
  // anything again, which shows that the window kept its edits.
  std::filesystem::remove(app / "Setting/Configuration.ini.lock");
  QTest::mouseClick(box->CmdSave(), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(Find_Log_On_User(user_levels.UserLevelTable, "second", state));
}

}  // namespace
}  // namespace ovira
