// The configuration, backup and web-service windows driven offscreen with
// QTest: what the boxes show, what their buttons write, and a picture of each.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "main/config/backup_window_model.h"
#include "main/config/frm_menu_save_backup.h"
#include "main/config/frm_menu_speed_reload.h"
#include "main/config/frm_web_service.h"
#include "shared/reload_find_settings.h"
#include "shared/secrets.h"
#include "shared/system_settings.h"
#include "shared/ui/modal_window.h"
#include "platform/ini_file.h"
#include "support/event_pump.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class ConfigWindowsTest : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    Load_Speed_Reload(settings.reload);
    Load_System_Settings(settings.system);
  }
  static void Type(QWidget* w, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(w);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }
  MainSettings settings;
};

TEST_F(ConfigWindowsTest, TheConfigWindowRefusesASpeedOutOfRangeThenSavesTheBoxes) {
  AnnounceState announce;
  HeadlessAnnounceHost host;
  FrmMenuSpeedReload window(settings, &announce, &host);
  window.show();
  Type(window.Control("TxtSpeed"), "1501");
  QTest::mouseClick(window.CmdExit(), Qt::LeftButton);
  EXPECT_TRUE(window.isVisible());
  ASSERT_EQ(host.open().size(), 1u) << "the refusal goes through the message window";
  EXPECT_NE(host.open()[0].model->message().find("Speed - More than 1500 or Less than 20"), std::string::npos)
      << host.open()[0].model->message();
  host.open()[0].model->Ok();
  host.Settle();
  EXPECT_EQ(qobject_cast<QLineEdit*>(window.Control("TxtSpeed"))->text(), QStringLiteral("500"));
  EXPECT_EQ(Get("SpeedReload", "Speed"), "500");
  test::Save_Screenshot(&window, "config-window-refused");

  Type(window.Control("TxtSpeed"), "750");
  Type(window.Control("TxtGetData"), "75");
  qobject_cast<QCheckBox*>(window.Control("Check17"))->click();
  EXPECT_TRUE(window.Command1()->isVisible());
  QTest::mouseClick(window.CmdExit(), Qt::LeftButton);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(Dialog_Result(&window), "Save");
  EXPECT_EQ(Get("SpeedReload", "Speed"), "750");
  EXPECT_EQ(settings.reload.str_Reload_Speed, "750");
  EXPECT_EQ(Get("Systems", "intStepToGetData"), "60");
  EXPECT_EQ(settings.system.intStepToGetData, 60);
  EXPECT_EQ(Get("Systems", "str_Backup_Ovira_Status"), "1");
}

// The window fits a 1280 x 800 screen with its Save button in sight, and
// Return in any box saves.
TEST_F(ConfigWindowsTest, TheConfigWindowFitsTheScreenAndReturnSaves) {
  FrmMenuSpeedReload window(settings);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
  EXPECT_LE(window.frameGeometry().height(), 800);
  EXPECT_LE(window.frameGeometry().width(), 1280);
  EXPECT_TRUE(window.CmdExit()->isVisible());
  EXPECT_TRUE(window.rect().contains(window.CmdExit()->geometry()));
  EXPECT_TRUE(window.CmdExit()->isDefault());
  Type(window.Control("TxtSpeed"), "640");
  QTest::keyClick(window.Control("TxtSpeed"), Qt::Key_Return);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(Dialog_Result(&window), "Save");
  EXPECT_EQ(Get("SpeedReload", "Speed"), "640");
}

// No timer is given to the config window: what the user typed stays for as
// long as the window is open.
TEST_F(ConfigWindowsTest, TheConfigWindowNeverClosesByItself) {
  FrmMenuSpeedReload window(settings);
  window.show();
  Type(window.Control("TxtSpeed"), "750");
  for (QTimer* timer : window.findChildren<QTimer*>())
    EXPECT_FALSE(timer->isActive() && timer->isSingleShot()) << timer->objectName().toStdString();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(qobject_cast<QLineEdit*>(window.Control("TxtSpeed"))->text(), QStringLiteral("750"));
}

TEST_F(ConfigWindowsTest, TheConfigWindowShowsCompanionBoxesWithTheirSwitch) {
  FrmMenuSpeedReload window(settings);
  window.show();
  auto* check10 = qobject_cast<QCheckBox*>(window.Control("Check10"));
  ASSERT_TRUE(check10->isChecked());
  EXPECT_FALSE(window.Control("TxtMaxDataDbase")->isVisible());
  check10->click();
  EXPECT_TRUE(window.Control("TxtMaxDataDbase")->isVisible());
  EXPECT_FALSE(window.Command1()->isVisible());
  test::Save_Screenshot(&window, "config-window");
}

TEST_F(ConfigWindowsTest, TheBackupWindowMasksThePasswordAndKeepsItWhenUntouched) {
  settings.system.backup.str_Backup_Server_Password = *Seal_Secret("s3cret");
  const std::string sealed = settings.system.backup.str_Backup_Server_Password;
  {
    FrmMenuSaveBackup window(settings.system.backup);
    window.show();
    EXPECT_EQ(window.Text5()->placeholderText().toStdString(), MaskedBox::kMask);
    EXPECT_TRUE(window.Text5()->text().isEmpty());
    EXPECT_EQ(window.Text5()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(window.Text4()->text(), QStringLiteral("User"));
    Type(window.Text2(), "hz");
    EXPECT_EQ(window.Text2()->text(), QStringLiteral("H"));
    test::Save_Screenshot(&window, "backup-window");
    window.close();
  }
  EXPECT_EQ(settings.system.backup.str_Backup_Server_Password, sealed);
  EXPECT_EQ(Get("Systems", "str_Backup_Map_Drive"), "H");
  const std::string file = app.Read("Setting/Configuration.ini");
  EXPECT_EQ(file.find("s3cret"), std::string::npos);
  EXPECT_EQ(app.Read_Diag_Log().find("s3cret"), std::string::npos);

  // A new password typed over the mask is stored sealed, never in clear,
  // with every character typed, however the mask was edited.
  struct Edit {
    const char* name;
    bool select_all;
    const char* typed;
  } edits[] = {{"typed on", false, "n3w"}, {"select all, then typed", true, "m4x"}};
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    {
      FrmMenuSaveBackup window(settings.system.backup);
      window.show();
      if (e.select_all) QTest::keyClick(window.Text5(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(window.Text5(), e.typed);
      window.close();
    }
    EXPECT_TRUE(Is_Sealed(settings.system.backup.str_Backup_Server_Password));
    const StoredSecret open = Open_Stored_Secret(Get("Systems", "str_Backup_Server_Password"));
    EXPECT_EQ(open.clear, e.typed);
    EXPECT_EQ(app.Read("Setting/Configuration.ini").find(e.typed), std::string::npos);
  }
}

// A share password sealed under another installation key (a restored
// backup) shows as none, so that it is typed again, and is then stored anew.
TEST_F(ConfigWindowsTest, ABackupPasswordThatNoLongerOpensIsAskedForAgain) {
  {
    test::TempApp other;
    other.Make_Folder("Setting");
    settings.system.backup.str_Backup_Server_Password = *Seal_Secret("old-share-pass");
  }
  BackupWindowModel model(settings.system.backup);
  EXPECT_TRUE(model.password_unreadable);
  EXPECT_FALSE(model.password_stored);
  model.new_password = "typed-again";
  model.Save();
  EXPECT_EQ(Open_Secret(Get("Systems", "str_Backup_Server_Password")).value_or(""), "typed-again");
  EXPECT_FALSE(BackupWindowModel(settings.system.backup).password_unreadable);
}

TEST_F(ConfigWindowsTest, TestBackupCopiesIntoAFolderAndRefusesUnsafeTargets) {
  app.Write("Data/calls.db", "calls");
  app.Write("Setting/Extra.ini", "x");
  const fs::path target = app / "target";
  fs::create_directories(target);
  struct Case {
    const char* name;
    std::string path;
    const char* shown;
  };
  const Case cases[] = {{"a quote", target.string() + "\"x", "refused"},
                        {"a semicolon", target.string() + ";rm", "refused"},
                        {"missing", (app / "nowhere").string(), "Please check : Path of Backup file"},
                        {"a folder", target.string(), "has started"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrmMenuSaveBackup window(settings.system.backup);
    window.show();
    if (!window.Check1()->isChecked()) window.Check1()->click();
    EXPECT_FALSE(window.Text3()->isEnabled());
    Type(window.Text1(), QString::fromStdString(c.path));
    QTest::mouseClick(window.Command2(), Qt::LeftButton);
    EXPECT_NE(window.LblResult()->text().toStdString().find(c.shown), std::string::npos)
        << window.LblResult()->text().toStdString();
    window.close();
  }
  ASSERT_TRUE(test::Pump_Until([&] { return fs::exists(target / "Ovira/Data/calls.db"); }));
  EXPECT_TRUE(test::Pump_Until([&] { return fs::exists(target / "Ovira/Setting/Extra.ini"); }));
  EXPECT_EQ(Get("Systems", "str_Backup_ThisPC_Status"), "1");
}

TEST_F(ConfigWindowsTest, TheWebServiceWindowShowsAddressesAndStoresACheckedPort) {
  FrmWebService window(settings, false, "Host-A", {"10.0.0.5", "", "192.168.1.9"});
  window.show();
  EXPECT_EQ(window.Command1()->text(), QStringLiteral("On Service"));
  EXPECT_EQ(window.Label1()->text().toStdString(),
            "Welcome to Ovira Web Service\n\nSystem is Stopped\n\nhttp://host-a/\nhttp://10.0.0.5/\n"
            "http://192.168.1.9/");
  EXPECT_EQ(Ini_Get(app / "OviraBrows.ini", "Systems", "OviraURL", ""), "http://host-a/");
  Type(window.Text1(), "80 80");
  EXPECT_NE(window.Label1()->text().toStdString().find("http://host-a:8080/"), std::string::npos);
  EXPECT_EQ(Ini_Get(app / "OviraBrows.ini", "Systems", "OviraURL", ""), "http://host-a/");  // kept
  window.Combo1()->setCurrentIndex(1);
  emit window.Combo1()->activated(1);
  EXPECT_EQ(Get("Systems", "OviraWSSystemLanguage"), "2");
  Type(window.TextEnglish(), "Acme Hotel");
  test::Save_Screenshot(&window, "web-service-window");
  QTest::mouseClick(window.Command1(), Qt::LeftButton);
  EXPECT_EQ(Dialog_Result(&window), "OK");
  EXPECT_EQ(Get("Systems", "str_OviraWS_Port_Number"), "8080");
  EXPECT_EQ(settings.system.str_OviraWS_Port_Number, "8080");
  EXPECT_EQ(Get("Systems", "OviraWSEnglish"), "Acme Hotel");
}

TEST_F(ConfigWindowsTest, TheWebServiceWindowRefusesAPortOutOfRange) {
  for (const char* typed : {"0", "65536", "http", ""}) {
    SCOPED_TRACE(typed);
    FrmWebService window(settings, false, "host", {});
    window.show();
    Type(window.Text1(), QString::fromLatin1(typed));
    QTest::mouseClick(window.Command1(), Qt::LeftButton);
    EXPECT_EQ(Dialog_Result(&window), "");
    EXPECT_FALSE(window.LblRefusal()->text().isEmpty());
    EXPECT_EQ(Get("Systems", "str_OviraWS_Port_Number"), "80");
  }
}

TEST_F(ConfigWindowsTest, ARunningServerLocksTheSettings) {
  FrmWebService window(settings, true, "host", {});
  window.show();
  EXPECT_EQ(window.Command1()->text(), QStringLiteral("< Stop >"));
  for (QWidget* w : std::initializer_list<QWidget*>{window.Text1(), window.Combo1(), window.TextThai(),
                                                    window.TextEnglish()})
    EXPECT_FALSE(w->isEnabled());
  EXPECT_NE(window.Label1()->text().toStdString().find("System is Running"), std::string::npos);
}

}  // namespace
}  // namespace ovira
