// The schedule editor driven offscreen: a wizard walked to its save, two
// recipients deleted, and a manual run of one schedule.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/email/frm_email_log.h"
#include "main/email/frm_email_report.h"
#include "main/startup/work_modes.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "platform/ini_file.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

// Walks the schedule editor through mouse clicks over an application folder that SetUp fills with
// a small directory database and three mail recipients. The window reads and writes the two ini
// files it is given and puts a manual run into the shared run state, so the tests check those
// rather than any mail. Questions open as models in the headless host instead of on the screen,
// and Answer presses Ok or Cancel on the one that waits. The base SetUp and the database file have
// to come before the database is opened.
class EmailReportWindow : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    const auto file = app.Make_Folder("Data") / "DataPhone.db";
    ASSERT_TRUE(Create_Database_File(file, Directory_Schema()));
    db = std::make_unique<SQLite::Database>(file.string(), SQLite::OPEN_READWRITE);
    // The extension's path is its department's path plus its own number. From these two rows the
    // wizard builds three lines: the root, Sales and the Desk extension.
    db->exec("INSERT INTO DataExtension (Type, ExtNumber, NameEng, InnerFullPathThai) VALUES "
             "('Dep', '', '', '[ PABX ]\\[ Sales ]'), ('Ext', '< 101 >', 'Desk', '[ PABX ]\\[ Sales ]\\< 101 >')");
    // The file order is Boss, Ann, Carl, but the tests count on a list ordered by name: row 0 is
    // Ann, row 1 Boss and row 2 Carl.
    app.Write("Setting/Configuration.ini",
              "[EmailUser]\nBoss=boss@example.com\nAnn=ann@example.com\nCarl=carl@example.com\n");
    settings.email_send_time.str_Email_Send_Day = "5";
    settings.email_send_time.str_Email_Send_Hour = "9";
  }
  void Answer(bool ok) {
    // With exactly one question open, index 0 is surely the one just asked. A failed assertion
    // returns from this helper only, and the calling test goes on.
    ASSERT_EQ(host.open().size(), 1u);
    ok ? host.open()[0].model->Ok() : host.open()[0].model->Cancel();
    // The effects of the answer are checked right after this call, so the host has to finish
    // handling it first.
    host.Settle();
  }
  std::unique_ptr<SQLite::Database> db;
  MainSettings settings;
  MainRunState run;
  AnnounceState announce;
  HeadlessAnnounceHost host;
};

TEST_F(EmailReportWindow, TheWizardSavesAnExtensionScheduleAndListsIt) {
  FrmEmailReport window(settings, run, db.get(), &announce, &host, app / "Setting/Schedule.ini",
                        app / "Setting/Configuration.ini");
  window.show();
  // One button carries the whole wizard, and its caption tells the step: NEW >>, NEXT >>, Save,
  // then New >> once the schedule is stored.
  EXPECT_EQ(window.CmdNext()->text(), "NEW >>");
  QTest::mouseClick(window.CmdNext(), Qt::LeftButton);
  EXPECT_EQ(window.CmdNext()->text(), "NEXT >>");
  // Emitting the signals directly stands in for clicks on the two labels. One emission each
  // changes the choice, which the saved schedule shows as Lang=THA and AFile=TXT.
  window.LabelLang()->clicked();
  window.LabelFileAttach()->clicked();
  EXPECT_EQ(window.LabelLang()->text().toStdString(), "Thai (ภาษาไทย)");
  test::Save_Screenshot(&window, "frm_email_report_type");
  QTest::mouseClick(window.CmdNext(), Qt::LeftButton);
  // This option selects the report by extension, stored as Report=Ext.
  window.Option(4)->setChecked(true);
  QTest::mouseClick(window.CmdNext(), Qt::LeftButton);
  ASSERT_EQ(window.List2()->count(), 3);  // the root, Sales, its extension
  EXPECT_EQ(window.List2()->item(2)->text(), "\t< 101 > : Desk");
  // Both the department and its extension are ticked, yet the save lists one item, the extension
  // without its leading tab. The department's path goes into GroupName.
  window.List2()->item(1)->setCheckState(Qt::Checked);
  window.List2()->item(2)->setCheckState(Qt::Checked);
  QTest::mouseClick(window.CmdNext(), Qt::LeftButton);
  EXPECT_EQ(window.Label1()->text(), "Select ... Period of Date and Time...");
  QTest::mouseClick(window.CmdNext(), Qt::LeftButton);
  // A recipient's row fills the address.
  QTest::mouseClick(window.List1()->viewport(), Qt::LeftButton, {},
                    window.List1()->visualItemRect(window.List1()->item(0)).center());
  EXPECT_EQ(window.Text(5)->text(), "ann@example.com");
  QTest::mouseClick(window.CmdNext(), Qt::LeftButton);
  QTest::mouseClick(window.CmdNext(), Qt::LeftButton);
  EXPECT_EQ(window.CmdNext()->text(), "Save");
  test::Save_Screenshot(&window, "frm_email_report");
  QTest::mouseClick(window.CmdNext(), Qt::LeftButton);
  Answer(true);
  EXPECT_EQ(window.CmdNext()->text(), "New >>");
  std::vector<std::string> keys;
  // Joining the pairs in file order makes the comparison cover the order of the keys as well as
  // their values, and an extra key fails it too.
  for (const auto& [k, v] : Ini_Section(app / "Setting/Schedule.ini", "Schedule-1")) keys.push_back(k + "=" + v);
  EXPECT_EQ(keys, (std::vector<std::string>{"Type=Summary", "Report=Ext", "Lang=THA", "AFile=TXT",
                                            "Item-1=< 101 > : Desk", "GroupName=[ PABX ]\\[ Sales ]",
                                            "DateTime=Auto", "SendEmailTo=ann@example.com", "Call-1=0", "Call-2=0",
                                            "Call-3=1", "Call-4=1", "Call-5=1", "Call-6=1", "Call-7=0", "Call-8=0"}));
  // The new schedule has to appear in the list of the window that saved it, without opening the
  // editor again.
  ASSERT_EQ(window.List3()->count(), 1);
}

TEST_F(EmailReportWindow, TwoRecipientsDeletedAndAManualRunOfOneSchedule) {
  // The only schedule is number 7 while its row is 0, so a caption or a run that took the row
  // instead of the section number would show here.
  app.Write("Setting/Schedule.ini", "[Schedule-7]\nType=Summary\nReport=Dep\nItem-1=[ A ]\nSendEmailTo=x@y\n");
  FrmEmailReport window(settings, run, db.get(), &announce, &host, app / "Setting/Schedule.ini",
                        app / "Setting/Configuration.ini");
  window.show();
  ASSERT_EQ(window.List1()->count(), 3);
  // The first and last rows are chosen with one kept between them. Once row 0 is gone Carl moves
  // from row 2 to row 1, so a delete working from stale row numbers would fail.
  window.List1()->item(0)->setSelected(true);  // Ann
  window.List1()->item(2)->setSelected(true);  // Carl
  // A disabled button ignores mouse clicks. The rows were selected through their items and not by
  // clicking, so the test enables the button itself.
  window.CmdDel()->setEnabled(true);
  QTest::mouseClick(window.CmdDel(), Qt::LeftButton);
  Answer(true);
  // Comparing the whole file shows that the section header and the kept recipient stay exactly as
  // they were.
  EXPECT_EQ(app.Read("Setting/Configuration.ini"), "[EmailUser]\nBoss=boss@example.com\n");
  ASSERT_EQ(window.List1()->count(), 1);

  ASSERT_EQ(window.List3()->count(), 1);
  QTest::mouseClick(window.List3()->viewport(), Qt::LeftButton, {},
                    window.List3()->visualItemRect(window.List3()->item(0)).center());
  EXPECT_EQ(window.Command1()->text(), "Send Schedule Q > 7");
  QTest::mouseClick(window.Command1(), Qt::LeftButton);
  ASSERT_EQ(host.open().size(), 1u);
  EXPECT_NE(host.open()[0].model->message().find("Are you sure to Send Schedule Queue ...  7 !!!"), std::string::npos);
  // Cancel must leave the queue mode at Auto and the window open, so that the same button can ask
  // again below.
  Answer(false);
  EXPECT_EQ(run.str_Email_Queue_Mode, "Auto");
  EXPECT_TRUE(window.isVisible());
  QTest::mouseClick(window.Command1(), Qt::LeftButton);
  Answer(true);
  // After Ok the window leaves its request in run, the mode and the schedule number as text, and
  // hides. The test does not wait for a mail.
  EXPECT_EQ(run.str_Email_Queue_Mode, "Manual");
  EXPECT_EQ(run.str_Email_Manual_Schedule, "7");
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace ovira
