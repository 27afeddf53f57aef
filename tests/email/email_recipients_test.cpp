/*
 * Checks how the recipients in the [EmailUser] section are read as tab-separated rows, turned back
 * into "name=address" lines and deleted from the file, including a delete that cannot get its
 * lock.
 */
#include "main/email/email_recipients.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_app.h"

namespace ovira {
namespace {

TEST(EmailRecipients, RowsOfTheSectionAndTwoDeletedInOneRewrite) {
  test::TempApp app;
  app.Make_Folder("Setting");
  app.Write("Setting/Configuration.ini",
            "[EmailConfig]\nSMTP=mail\n  [EmailUser]  \nBoss=boss@example.com\n\n  Ann = ann@example.com  \n"
            "NoAddress\nCarl=carl@example.com\nBoss=boss@example.com\n[Other]\nBoss=boss@example.com\n");
  const auto file = app / "Setting/Configuration.ini";
  const std::vector<std::string> rows = Email_User_Rows(file);
  // The outer blanks of a line go, those around "=" stay, a line without "=" gives no row, and
  // equal lines are kept twice.
  EXPECT_EQ(rows, (std::vector<std::string>{"Boss\tboss@example.com", "Ann \t ann@example.com",
                                            "Carl\tcarl@example.com", "Boss\tboss@example.com"}));
  EXPECT_EQ(ReQueue_Data(rows[0]), "Boss=boss@example.com");
  EXPECT_EQ(ReQueue_Data("no tab"), "");
  EXPECT_EQ(ReQueue_Data(""), "");

  ASSERT_TRUE(Delete_Email_Users({ReQueue_Data(rows[0]), ReQueue_Data(rows[2])}, file));
  // Both equal lines of the section go; the other section keeps its line;
  // every line comes back trimmed.
  EXPECT_EQ(app.Read("Setting/Configuration.ini"),
            "[EmailConfig]\nSMTP=mail\n[EmailUser]\n\nAnn = ann@example.com\nNoAddress\n[Other]\n"
            "Boss=boss@example.com\n");

  // A file whose lock cannot be taken stays as it was.
  const std::string before = app.Read("Setting/Configuration.ini");
  // A folder at the lock's path cannot be opened as a lock file, which makes the delete fail;
  // whatever the first delete left there has to go before the folder can be made.
  std::filesystem::remove(app / "Setting/Configuration.ini.lock");
  std::filesystem::create_directories(app / "Setting/Configuration.ini.lock");
  EXPECT_FALSE(Delete_Email_Users({"Ann = ann@example.com"}, file));
  EXPECT_EQ(app.Read("Setting/Configuration.ini"), before);
}

}  // namespace
}  // namespace ovira
