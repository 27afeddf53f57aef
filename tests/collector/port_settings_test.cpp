/*
 * Checks that collector settings keep their meaning on the way into the port dialog and back out
 * to the ini file. Most tests build a CollectorState, turn it into PortDialogValues with
 * Load_Port_Dialog, change some values and pass them to Save_Port_Dialog. The save changes both
 * the state and the file, so tests look at either or both. The password is different: loading
 * takes it from the ini file, where it lies sealed. Other steps drive a Frmport window over the
 * same state and end with a click on Cmdok or a cancel.
 */
#include "collector/port_settings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "collector/frm_port.h"
#include "collector_fixture.h"
#include "shared/secrets.h"

namespace ovira {
namespace {

class PortSettingsTest : public test::CollectorTest {
 protected:
  // Fills the state only and leaves the ini file alone, so any key a test later finds there under
  // this section was put there by a save or by the test itself. The section name must stay the one
  // Get reads.
  CollectorState Site(const std::string& port, const std::string& settings, const std::string& use, int model) {
    CollectorState s;
    s.str_Collector_Section = "Corvex1";
    s.str_Collector_Number = "1";
    s.str_Collector_Port = port;
    s.str_Collector_Settings = settings;
    s.str_Collector_Use = use;
    s.str_Collector_IP = "10.0.0.7";
    s.str_Collector_IPPort = "5100";
    s.int_Pabx_Model = model;
    s.str_Device_Parity = "E";
    return s;
  }
  static std::string Get(std::string_view key) { return Read_Ini_String(Configuration_Ini(), "Corvex1", key, "<none>"); }
  // A folder these tests never create, which keeps the port list independent of the serial devices
  // on the machine running them.
  std::string No_Devices() const { return (app_ / "nodev").string(); }
};

// What the lists show for the stored values, and what Save with TCP/IP
// unticked writes back.
TEST_F(PortSettingsTest, SerialValuesShownAndSaved) {
  // Values outside the lists fall to a fixed entry, and the save writes that entry: speed 38400
  // shows as index 4 and comes back as 19200, length 5 as index 2 and comes back as 8, stop 3 as
  // index 0 and comes back as 1.
  struct {
    const char* port;
    const char* settings;
    // Zero-based positions in the dialog's lists, so port "3" is index 2. A port of -1 means
    // nothing is selected, and it is saved as "0".
    int port_index, speed, parity, length, stop;
    const char* saved_port;
    const char* saved;  // speed,parity,len,stop
  } cases[] = {
      {"3", "19200,e,7,2", 2, 4, 1, 1, 1, "3", "19200,e,7,2"},
      {"1", "38400,n,8,1", 0, 4, 0, 2, 0, "1", "19200,n,8,1"},
      {"15", "9600,N,8,1", 14, 3, 2, 2, 0, "15", "9600,o,8,1"},
      {"", "2400,o,6,3", -1, 1, 2, 0, 0, "0", "2400,o,6,1"},
      {"16", "1200,n,5,1", -1, 0, 0, 2, 0, "0", "1200,n,8,1"},
  };
  for (const auto& c : cases) {
    CollectorState s = Site(c.port, c.settings, "Serial", 21);
    PortDialogValues v = Load_Port_Dialog(s, "E", No_Devices());
    EXPECT_EQ(v.port, c.port_index) << c.settings;
    EXPECT_EQ(v.speed, c.speed) << c.settings;
    EXPECT_EQ(v.parity, c.parity) << c.settings;
    EXPECT_EQ(v.length, c.length) << c.settings;
    EXPECT_EQ(v.stop, c.stop) << c.settings;
    // No password is passed (nullopt), which stands for a box nobody typed in.
    Save_Port_Dialog(v, std::nullopt, s);
    EXPECT_EQ(Get("Port"), c.saved_port) << c.settings;
    EXPECT_EQ(s.str_Collector_Settings, c.saved) << c.settings;
    // The file holds four separate keys where the state holds one joined string; both must tell
    // the same settings.
    EXPECT_EQ(Get("Speed") + "," + Get("Parity") + "," + Get("Len") + "," + Get("Stop"), c.saved);
    EXPECT_EQ(Get("Use"), "Serial");
    // The address and port are written as they stand.
    EXPECT_EQ(Get("IP"), "10.0.0.7");
    EXPECT_EQ(Get("IPPort"), "5100");
  }
}

TEST_F(PortSettingsTest, TcpSaveLeavesTheSerialKeys) {
  CollectorState s = Site("4", "9600,n,8,1", "IP", 21);
  PortDialogValues v = Load_Port_Dialog(s, "E", No_Devices());
  EXPECT_TRUE(v.ip);
  v.ip_address = "192.168.1.20";
  v.ip_port = "abc";  // stored as typed
  // The blanks around the user name are cut off by the save, unlike the port text above.
  v.user = " admin ";
  Save_Port_Dialog(v, std::string("new-word"), s);
  EXPECT_EQ(Get("Port"), "<none>");
  EXPECT_EQ(Get("Speed"), "<none>");
  EXPECT_EQ(Get("Use"), "IP");
  EXPECT_EQ(Get("IP"), "192.168.1.20");
  EXPECT_EQ(Get("IPPort"), "abc");
  EXPECT_EQ(s.str_Collector_IPPort, "abc");
  EXPECT_EQ(Get("IP_Login_User"), "admin");
  EXPECT_EQ(Open_Secret(Get("IP_Login_Pwd")).value_or(""), "new-word");
  // Not a model that polls: no device parity written.
  EXPECT_EQ(Get("PABXDeviceParity"), "<none>");
}

// The password is stored sealed, shown as a fixed mask, and an untouched
// box keeps what is stored.
TEST_F(PortSettingsTest, PasswordIsSealedAndNeverShown) {
  CollectorState s = Site("1", "9600,n,8,1", "IP", 70);
  PortDialogValues v = Load_Port_Dialog(s, "E", No_Devices());
  EXPECT_FALSE(v.password_stored);
  Save_Port_Dialog(v, std::string("first"), s);
  // Kept for comparison: a save without a new password must leave exactly this text in the file.
  const std::string sealed = Get("IP_Login_Pwd");
  ASSERT_TRUE(Is_Sealed(sealed));
  v = Load_Port_Dialog(s, "E", No_Devices());
  EXPECT_TRUE(v.password_stored);
  Save_Port_Dialog(v, std::nullopt, s);
  EXPECT_EQ(Get("IP_Login_Pwd"), sealed);

  Set("Password", "Status", "ON");
  Frmport window(s, Qt::gray);
  // The mask is placeholder text, so the box itself is empty and a click on Cmdok without typing
  // counts as no new password.
  EXPECT_EQ(window.TxtPwd->placeholderText(), MaskedBox::kMask);
  EXPECT_TRUE(window.TxtPwd->text().isEmpty());
  EXPECT_EQ(window.TxtPwd->echoMode(), QLineEdit::Password);
  QTest::mouseClick(window.Cmdok, Qt::LeftButton);
  EXPECT_EQ(Get("IP_Login_Pwd"), sealed);

  // Typed on at the end of the mask: the new password is what was typed,
  // never the mask with it.
  Frmport again(s, Qt::gray);
  QTest::keyClicks(again.TxtPwd, "n3w");
  QTest::mouseClick(again.Cmdok, Qt::LeftButton);
  const std::string resealed = Get("IP_Login_Pwd");
  ASSERT_TRUE(Is_Sealed(resealed));
  EXPECT_EQ(Open_Stored_Secret(resealed).clear, "n3w");
}

// A password sealed under another installation key (a restored backup, a
// replaced key) cannot be opened: the box shows none, so it is typed again.
TEST_F(PortSettingsTest, APasswordThatNoLongerOpensIsAskedForAgain) {
  std::string foreign;
  {
    // The password is sealed while this second application folder is in place, hence under its
    // key. The block ends before anything is written to the fixture's own ini file.
    test::TempApp other;
    other.Make_Folder("Setting");
    foreign = *Seal_Secret("old-word");
  }
  // Written directly, because Save_Port_Dialog would seal the password under this installation's
  // key.
  ASSERT_TRUE(Write_Ini_String("Corvex1", "IP_Login_Pwd", foreign, Configuration_Ini()));
  CollectorState s = Site("1", "9600,n,8,1", "IP", 70);
  const PortDialogValues v = Load_Port_Dialog(s, "E", No_Devices());
  // Both flags matter: nothing usable is stored, yet something is there that cannot be opened.
  EXPECT_FALSE(v.password_stored);
  EXPECT_TRUE(v.password_unreadable);
  Frmport window(s, Qt::gray);
  EXPECT_TRUE(window.TxtPwd->text().isEmpty());
  Save_Port_Dialog(v, std::string("typed-again"), s);
  EXPECT_EQ(Open_Secret(Get("IP_Login_Pwd")).value_or(""), "typed-again");
}

TEST_F(PortSettingsTest, DeviceParityOnlyForPollingModels) {
  CollectorState s = Site("1", "9600,n,8,1", "IP", 11);
  // The parity shown comes from the second argument, not from the state: the state holds "E", but
  // "N" is passed and gives index 0. Index 2 set below is then saved as "O".
  PortDialogValues v = Load_Port_Dialog(s, "N", No_Devices());
  EXPECT_TRUE(v.device_parity_shown);
  EXPECT_EQ(v.device_parity, 0);
  v.device_parity = 2;
  Save_Port_Dialog(v, std::nullopt, s);
  EXPECT_EQ(s.str_Device_Parity, "O");
  EXPECT_EQ(Get("PABXDeviceParity"), "O");
}

// The Com entries, then the serial device files present; a stored device
// that is not present stays selectable.
TEST_F(PortSettingsTest, PortListHasComEntriesAndDeviceFiles) {
  const auto dev = app_.Make_Folder("dev");
  // The files are created out of order on purpose, and tty0, console and the numberless ttyUSB
  // must not be listed.
  for (const char* name : {"ttyS10", "ttyS2", "ttyUSB0", "ttyACM1", "tty0", "console", "ttyUSB"})
    app_.Write("dev/" + std::string(name), "");
  const auto list = Port_List_Entries(dev.string());
  // 15 Com entries and the 4 device files that qualify.
  ASSERT_EQ(list.size(), 19u);
  EXPECT_EQ(list[0], "Com1");
  EXPECT_EQ(list[14], "Com15");
  // Device numbers are ordered as numbers: ttyS2 comes before ttyS10, which plain text order would
  // reverse.
  EXPECT_EQ((std::vector<std::string>(list.begin() + 15, list.end())),
            (std::vector<std::string>{(dev / "ttyACM1").string(), (dev / "ttyS2").string(), (dev / "ttyS10").string(),
                                      (dev / "ttyUSB0").string()}));

  CollectorState s = Site((dev / "ttyUSB0").string(), "9600,n,8,1", "Serial", 21);
  PortDialogValues v = Load_Port_Dialog(s, "E", dev.string());
  EXPECT_EQ(v.ports[static_cast<size_t>(v.port)], (dev / "ttyUSB0").string());
  s.str_Collector_Port = "/dev/ttyUSB7";
  v = Load_Port_Dialog(s, "E", dev.string());
  // The missing device must have an index of its own in the list; with -1 the save would write "0"
  // and lose the stored name.
  ASSERT_GE(v.port, 0);
  Save_Port_Dialog(v, std::nullopt, s);
  EXPECT_EQ(Get("Port"), "/dev/ttyUSB7");
}

TEST_F(PortSettingsTest, WindowArrangesForTheInputKind) {
  CollectorState s = Site("2", "9600,n,8,1", "Serial", 11);
  Frmport window(s, Qt::gray);
  EXPECT_EQ(window.windowTitle(), "  Communication Setting ...");
  EXPECT_EQ(window.Cmbport->currentText(), "Com2");
  EXPECT_FALSE(window.ChkIP->isChecked());
  EXPECT_FALSE(window.TxtTcpIp->isEnabled());
  EXPECT_TRUE(window.Cmbspeed->isEnabled());
  window.ChkIP->setChecked(true);
  // Called by hand because setChecked emits no clicked signal.
  window.ChkIP_Click();
  EXPECT_TRUE(window.TxtTcpIp->isEnabled());
  EXPECT_FALSE(window.Cmbspeed->isEnabled());
  window.ChkUserPwd->setChecked(true);
  window.ChkUserPwd_Click();
  EXPECT_EQ(window.height_twips(), 5640);
  // Re-ticking TCP/IP hides the log-on part again.
  window.ChkIP_Click();
  EXPECT_EQ(window.height_twips(), 4830);
  EXPECT_FALSE(window.ChkUserPwd->isChecked());

  // Cancel writes nothing.
  window.reject();
  EXPECT_EQ(Get("Use"), "<none>");

  // The cancelled window left the state at "Serial", so TCP/IP has to be ticked anew. Model 11 is
  // one that polls, which is why the device parity is written as well.
  Frmport again(s, Qt::gray);
  again.ChkIP->setChecked(true);
  again.TxtTcpPort->setText("6000");
  again.CmbIPParity->setCurrentIndex(2);
  QTest::mouseClick(again.Cmdok, Qt::LeftButton);
  EXPECT_EQ(Get("Use"), "IP");
  EXPECT_EQ(Get("IPPort"), "6000");
  EXPECT_EQ(Get("PABXDeviceParity"), "O");
  EXPECT_EQ(s.str_Collector_Use, "IP");
}

}  // namespace
}  // namespace ovira
