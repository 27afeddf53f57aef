// The site windows driven as a user would, offscreen: the keys they write,
// what they refuse, and a picture of each.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "main/sites/frm_eng_format_pabx.h"
#include "main/sites/frm_menu_site_code.h"
#include "main/sites/frm_parameter_multi_channel.h"
#include "main/sites/frm_thai_zone_set.h"
#include "main/sites/frm_time_set.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "shared/text_rows_model.h"
#include "shared/ui/modal_window.h"
#include "support/event_pump.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

// The windows get references into settings and write through them, so the tests compare three
// places: the window's boxes, settings in memory and the file read back by Get and Section.
class SiteWindows : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    settings.appearance.int_Back_Color = "16761024";
    // The [Systems] and [NamePABX] values differ from those of the sites the tests open, so a
    // window that reads or writes the wrong section is noticed.
    std::string file = "[Systems]\nPabx=Panasonic KX-TDA\nZone=3009\n[NamePABX]\nName=Head office\n";
    // Sites 1 to 3 are active and the rest are not. Site n has the zone 300n, so site 3 has 3003.
    for (int n = 1; n <= kSiteCount; ++n) {
      const std::string d = std::to_string(n);
      file += "[Corvex" + d + "]\nMultiAction=" + (n <= 3 ? "1" : "0") + "\nZone=300" + d +
              "\nPabx=NEC SMDS\nName=COM-" + d + "\nPABXDeviceNumber=1\nStatus=Communication - OFF\n";
      // The file's values are repeated in memory by hand, since no load of the site settings runs
      // here. The arrays are indexed by site number, from 1.
      settings.sites.str_Site_MultiAction[n] = n <= 3 ? "1" : "0";
      settings.sites.str_Site_Zone[n] = "300" + d;
      settings.sites.str_Site_Pabx[n] = "NEC SMDS";
      settings.sites.str_Site_Name[n] = "COM-" + d;
      settings.sites.str_Site_Grandstream_Fields[n] = "48";
      settings.sites.str_Site_Grandstream_Prefix[n] = "-";
      settings.sites.str_Site_Grandstream_Digits[n] = "-";
    }
    app.Write("Setting/Configuration.ini", file);
    // This has to follow the write of the file, because the timer tables are read from the stored
    // settings.
    Load_Timer_Set(settings.timers);
  }
  // The order matters: closing a window runs its completion, which writes to this fixture, and the
  // windows refer to settings. Both must still exist, so the windows are closed and their deferred
  // deletes delivered by hand before the base class tears down.
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WindowTest::TearDown();
  }
  // Opens the window as the main window does and keeps its result.
  template <class W>
  W* Open(W* window) {
    result.clear();
    closed = false;
    // A separate flag is needed because a cancelled window also ends with an empty result, so
    // result alone cannot tell whether the window has closed.
    Open_Modal(window, [this](const std::string& r) {
      result = r;
      closed = true;
    });
    EXPECT_TRUE(test::Pump_Until([&] { return window->isVisible(); }));
    return window;
  }
  // Returns null while no such box is up, which lets the tests poll it with Pump_Until. Hidden
  // boxes are passed over, so one that was accepted but not yet deleted is not taken for a new
  // warning.
  static QMessageBox* Box(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = dynamic_cast<QMessageBox*>(w); box && box->isVisible() && box->objectName() == name) return box;
    return nullptr;
  }
  static void Choose(QComboBox* combo, int entry) {
    // Setting the index from code does not emit activated, which Qt keeps for a user's choice, so
    // it is emitted by hand. The index goes first so that the handler finds the new entry current.
    combo->setCurrentIndex(entry);
    emit combo->activated(entry);
  }
  // Real key presses are used rather than setText, so a read-only box stays unchanged, as it would
  // for a user. An empty text just clears the box.
  static void Type_Into(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
  }
  // A click on a check box's mark.
  static void Tick(QCheckBox* box) {
    // By default QTest clicks the centre of the widget, which in a wide check box can lie beyond
    // its label, where a click does nothing.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
  }
  void Shot(QWidget* w, const std::string& name) { EXPECT_FALSE(test::Save_Screenshot(w, name).empty()); }

  MainSettings settings;
  std::string result;
  bool closed = false;
};

// ---- Timing table ----------------------------------------------------------------------

TEST_F(SiteWindows, TimeSetStoresTheSitesRowOnlyAndRefusesWhatIsNoNumber) {
  // A copy is needed because the save changes settings.timers in place.
  const TimerSettings before = settings.timers;
  std::map<std::string, Keys> other_sections;
  for (int n = 1; n <= kSiteCount; ++n)
    if (n != 3) other_sections[Timer_Set_Section(n)] = Section(Timer_Set_Section(n));
  auto* w = Open(new FrmTimeSet(settings.timers, 3, settings.appearance.int_Back_Color, "English"));
  EXPECT_EQ(w->windowTitle(), " Timer Setting ... - [ 3 ]");
  EXPECT_EQ(w->Text(3)->text(), "1");  // Local Call, no line reverse
  Shot(w, "frm_time_set");

  // Box numbers are not key numbers: box 33 is stored as TypeAdd-1 and box 36 as TypeAdd-4. The
  // spaces around 5 are dropped on saving.
  Type_Into(w->Text(1), " 5 ");
  Type_Into(w->Text(33), "30");
  Type_Into(w->Text(20), "");
  // This is the one entry that blocks the save. The other three are acceptable, so finding Type-1
  // still at 0 afterwards proves that the boxes are checked before the first one is written.
  Type_Into(w->Text(36), "1.5");
  QTest::mouseClick(w->CmdSave(), Qt::LeftButton);
  ASSERT_TRUE(test::Pump_Until([] { return Box("SiteWarning") != nullptr; }));
  EXPECT_FALSE(closed);
  EXPECT_EQ(Get("TimerSet-3", "Type-1"), "0");  // nothing written
  Box("SiteWarning")->accept();

  // Just the refused box is typed again. The 5 and the 30 are stored below, so the refusal must
  // have left the other entries in place.
  Type_Into(w->Text(36), "7");
  QTest::mouseClick(w->CmdSave(), Qt::LeftButton);
  ASSERT_TRUE(test::Pump_Until([&] { return closed; }));
  EXPECT_EQ(result, "Save");
  EXPECT_EQ(Get("TimerSet-3", "Type-1"), "5");
  EXPECT_EQ(Get("TimerSet-3", "TypeAdd-1"), "30");
  EXPECT_EQ(Get("TimerSet-3", "Type-24"), "0");  // an empty box is stored as 0
  EXPECT_EQ(Get("TimerSet-3", "TypeAdd-4"), "7");
  // The table in memory is indexed from 0, so site 3 is row 2, and Type-1 is column 0.
  EXPECT_EQ(settings.timers.TimerSetTable[2][0], "5");
  for (int n = 1; n <= kSiteCount; ++n) {
    if (n == 3) continue;
    EXPECT_EQ(Section(Timer_Set_Section(n)), other_sections[Timer_Set_Section(n)]) << n;
    EXPECT_EQ(settings.timers.TimerSetTable[static_cast<size_t>(n - 1)], before.TimerSetTable[static_cast<size_t>(n - 1)]);
  }
  // The next start finds every other site's table as it was.
  TimerSettings next;
  // Loading into a fresh object compares what is stored, not what the window left in memory.
  Load_Timer_Set(next);
  for (int n = 1; n <= kSiteCount; ++n) {
    if (n == 3) continue;
    EXPECT_EQ(next.TimerSetTable[static_cast<size_t>(n - 1)], before.TimerSetTable[static_cast<size_t>(n - 1)]);
  }
  EXPECT_EQ(next.TimerSetTable[2][0], "5");
}

TEST_F(SiteWindows, TimeSetInThaiLabelsItsRowsInThai) {
  auto* w = Open(new FrmTimeSet(settings.timers, 1, settings.appearance.int_Back_Color, "Thai"));
  // The same class serves both languages, and the object name tells which one it was built for.
  EXPECT_EQ(w->objectName(), "FrmThaiTimeSet");
  bool found = false;
  for (QLabel* l : w->findChildren<QLabel*>()) found = found || l->text() == "โทรในพื้นที่";
  EXPECT_TRUE(found);
  Shot(w, "frm_thai_time_set");
}

// ---- Exchange zone ---------------------------------------------------------------------

class ZoneWindow : public SiteWindows {
 protected:
  void SetUp() override {
    SiteWindows::SetUp();
    const auto file = app.Make_Folder("Data") / "DataPhone.db";
    ASSERT_TRUE(Create_Database_File(file, Directory_Schema()));
    db = Open_Database(file, DbAccess::ReadWrite);
    // Two inserts, yet the save test below counts three rows: the newly created file already holds
    // one. The zones differ from each other and from the one saved later, so a row that was missed
    // would show.
    db->exec("INSERT INTO DataTrunk (Type, PortName, ZoneCode) VALUES ('HOT', '[ PABX ]', '3001')");
    db->exec("INSERT INTO DataTrunk (Type, PortNumber, ZoneCode) VALUES ('Trk', '701', '3002')");
    // This differs from the 3009 in the file, so the test can tell that the window shows the
    // current key and not the stored setting.
    keys.str_Current_Zone = "3001";
  }
  // Ordering by rowid keeps the result the same from run to run.
  std::vector<std::string> Zones() {
    std::vector<std::string> out;
    SQLite::Statement q(*db, "SELECT ZoneCode FROM DataTrunk ORDER BY rowid");
    while (q.executeStep()) out.push_back(q.getColumn(0).getString());
    return out;
  }
  // The windows are handed the bare pointer, so the database must outlive them. It does, because
  // TearDown destroys the windows before the members go.
  std::unique_ptr<SQLite::Database> db;
  SystemKeysInMemory keys;
};

TEST_F(ZoneWindow, RefusesWhatIsNoZoneThenSavesIntoEveryTrunk) {
  auto* w = Open(new FrmThaiZoneSet(keys, db.get(), settings.appearance.int_Back_Color));
  EXPECT_EQ(w->windowTitle(), " Zone Setting ...");
  EXPECT_EQ(w->TxtZone()->text(), "3001");
  EXPECT_TRUE(w->TxtZone()->isReadOnly());
  // The refusal empties the box and leaves the window open with the file untouched. The next entry
  // relies on this, because keyClicks adds to whatever the box still holds.
  QTest::keyClicks(w->TxtNewZone(), "3001x");
  QTest::keyClick(w->TxtNewZone(), Qt::Key_Return);  // Enter presses Save
  EXPECT_EQ(w->TxtNewZone()->text(), "");
  EXPECT_FALSE(closed);
  EXPECT_EQ(Get("Systems", "Zone"), "3009");

  QTest::keyClicks(w->TxtNewZone(), " 3073 ");
  // The tick asks for the trunk rows as well; without it the zone would go to the key and the file
  // alone.
  Tick(w->Check1());
  Shot(w, "frm_thai_zone_set");
  QTest::mouseClick(w->CmdSave(), Qt::LeftButton);
  ASSERT_TRUE(test::Pump_Until([&] { return closed; }));
  EXPECT_EQ(keys.str_Current_Zone, "3073");
  EXPECT_EQ(Get("Systems", "Zone"), "3073");
  EXPECT_EQ(Zones(), (std::vector<std::string>(3, "3073")));  // every row, the root too
}

TEST_F(ZoneWindow, HelpShowsThePictureAndHoldsTheIdleClose) {
  auto* w = Open(new FrmThaiZoneSet(keys, db.get(), settings.appearance.int_Back_Color));
  QTest::mouseDClick(w->Label3(), Qt::LeftButton);
  ASSERT_TRUE(test::Pump_Until([&] { return w->Picture() && w->Picture()->isVisible(); }));
  // The idle timer must rest while the picture is up, or the window could close underneath someone
  // who is reading it.
  EXPECT_FALSE(w->Timer1().isActive());
  w->Picture()->close();
  // The picture is deleted by the event loop after its close, so the pointer turns null only once
  // events have been pumped.
  ASSERT_TRUE(test::Pump_Until([&] { return w->Picture() == nullptr; }));
  EXPECT_TRUE(w->Timer1().isActive());
  EXPECT_EQ(w->Timer1().interval(), kZoneSetCloseMs);
  EXPECT_FALSE(closed);
}

// ---- First site's format ---------------------------------------------------------------

TEST_F(SiteWindows, FormatWindowWorksOnTheFirstSitesOwnValues) {
  // The intake has another site current; the window still shows site 1's.
  settings.system_keys.str_Current_Pabx = "Panasonic KX-TDA";
  settings.sites.str_Site_Add_CodeSite_Number[1] = "1";
  auto* w = Open(new FrmEngFormatPabx(settings.sites, settings.appearance.int_Back_Color));
  // The device number box belongs to the NEC format and TxtField to the Grandstream one. Choosing
  // a format swaps them, as the second half of this test checks.
  EXPECT_EQ(w->CmbFormat()->currentText(), "NEC SMDS");
  EXPECT_EQ(w->CmbFormat()->count(), 40);
  EXPECT_TRUE(w->TxtDeviceNumber()->isVisible());
  EXPECT_TRUE(w->Command2()->isVisible());
  EXPECT_FALSE(w->TxtField()->isVisible());
  EXPECT_EQ(w->TxtDeviceNumber()->text(), "1");
  EXPECT_TRUE(w->TxtDeviceNumber()->isReadOnly());

  // A fractional device number is refused; a whole one is stored at once.
  QTest::mouseDClick(w->TxtDeviceNumber(), Qt::LeftButton);
  // A double click unlocks the box, and an accepted Return stores the number and locks it again.
  // After a refusal it stays unlocked, which is why "2" can be typed below without another double
  // click.
  EXPECT_FALSE(w->TxtDeviceNumber()->isReadOnly());
  Type_Into(w->TxtDeviceNumber(), "1.5");
  QTest::keyClick(w->TxtDeviceNumber(), Qt::Key_Return);
  ASSERT_TRUE(test::Pump_Until([] { return Box("SiteWarning") != nullptr; }));
  EXPECT_EQ(Box("SiteWarning")->text(), "Type a whole number from 0 to 3.");
  Box("SiteWarning")->accept();
  EXPECT_EQ(Get("Corvex1", "PABXDeviceNumber"), "1");
  Type_Into(w->TxtDeviceNumber(), "2");
  QTest::keyClick(w->TxtDeviceNumber(), Qt::Key_Return);
  EXPECT_EQ(Get("Corvex1", "PABXDeviceNumber"), "2");
  EXPECT_TRUE(w->TxtDeviceNumber()->isReadOnly());

  Choose(w->CmbFormat(), kGrandstreamEntry);
  EXPECT_TRUE(w->TxtField()->isVisible());
  EXPECT_FALSE(w->TxtDeviceNumber()->isVisible());
  EXPECT_EQ(w->TxtField()->text(), "48");
  QTest::mouseDClick(w->Text1(), Qt::LeftButton);
  // Inner spaces are removed on Return, so "9 9" becomes "99".
  Type_Into(w->Text1(), "9 9");
  QTest::keyClick(w->Text1(), Qt::Key_Return);
  EXPECT_EQ(w->Text1()->text(), "99");
  QTest::mouseClick(w->Label2(), Qt::LeftButton);
  EXPECT_TRUE(w->Text4()->isVisible());
  // No Return follows, so this entry is still uncommitted when the window closes. The close has to
  // store it, as "12".
  Type_Into(w->Text4(), "1 2");
  Shot(w, "frm_eng_format_pabx");
  w->close();
  ASSERT_TRUE(test::Pump_Until([&] { return closed; }));
  EXPECT_EQ(result, "DeviceChanged");
  EXPECT_EQ(Get("Corvex1", "Pabx"), "Grandstream IP-PABX UCM-6xxx");
  // The first site's format is also written to [Systems], while the current format in memory,
  // which belongs to another site, is left alone.
  EXPECT_EQ(Get("Systems", "Pabx"), "Grandstream IP-PABX UCM-6xxx");
  EXPECT_EQ(Get("Corvex1", "ExtAdd"), "12");
  // The key is the format's name with its spaces and hyphens turned into underscores, followed by
  // a suffix for the prefix. The plain name holds the 48.
  EXPECT_EQ(Get("Corvex1", "Grandstream_IP_PABX_UCM_6xxx_Prefix"), "99");
  EXPECT_EQ(Get("Corvex1", "Grandstream_IP_PABX_UCM_6xxx"), "48");
  EXPECT_EQ(settings.sites.str_Site_Pabx[1], "Grandstream IP-PABX UCM-6xxx");
  EXPECT_EQ(settings.system_keys.str_Current_Pabx, "Panasonic KX-TDA");  // the current site's stays
  EXPECT_EQ(Get("Corvex2", "Pabx"), "NEC SMDS");
}

// ---- Account codes ---------------------------------------------------------------------

TEST_F(SiteWindows, SiteCodeListAddsRefusesAndSaves) {
  // The stored form is code=extension add/trunk add, with "|" between codes.
  settings.sites.str_Site_Add_MultiCodeSite_Number[2] = "7=1/2";
  auto* w = Open(new FrmMenuSiteCode(settings.sites, 2, settings.appearance.int_Back_Color));
  EXPECT_EQ(w->windowTitle(), " Multi Account Code ... - [ 2 ]");
  EXPECT_EQ(w->Rows().rowCount(), 1);
  // One button does both steps: the first press opens the entry and turns its label to OK, and the
  // next press takes what was typed.
  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  EXPECT_EQ(w->Command1()->text(), "OK");
  QTest::keyClicks(w->Text1(), "55");
  EXPECT_EQ(w->Text2()->text(), "55");  // the code is offered as both add codes
  EXPECT_EQ(w->Text3()->text(), "55");
  Type_Into(w->Text3(), "9");
  Shot(w, "frm_menu_site_code");
  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  EXPECT_EQ(w->Rows().rowCount(), 2);

  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  QTest::keyClicks(w->Text1(), "8");
  // The "|" would split this entry in two when the text is read back, so it is refused and the
  // list keeps its two rows.
  Type_Into(w->Text2(), "1|2");
  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  ASSERT_TRUE(test::Pump_Until([] { return Box("ListWarning") != nullptr; }));
  Box("ListWarning")->accept();
  EXPECT_EQ(w->Rows().rowCount(), 2);

  QTest::mouseClick(w->CmdSave(), Qt::LeftButton);
  // The list is sorted as text, not by value, so 55 comes before 7.
  EXPECT_EQ(Get("Corvex2", "Add_MultiCodeSite_Number"), "55=55/9|7=1/2");
  EXPECT_FALSE(closed);  // Save leaves the window open
  CurrentSite current;
  SystemKeysInMemory keys;
  // Reading the saved text back through Select_Site shows that the intake sees the new list, in
  // the stored order, without a restart.
  ASSERT_TRUE(Select_Site(settings.sites, current, keys, "2"));
  EXPECT_EQ(current.SiteCodeTable[0].account_code, "55");
  EXPECT_EQ(current.SiteCodeTable[0].trunk_add, "9");
  EXPECT_EQ(current.SiteCodeTable[1].account_code, "7");
}

// ---- Per-site parameters ---------------------------------------------------------------

class ParameterWindow : public SiteWindows {
 protected:
  // The callbacks record their calls instead of running a collector. The "4" returned for site 3
  // is the text that the window must show in Label6.
  SiteWindowContext Context() {
    SiteWindowContext c{settings, {}, {}, &ticks, &device_changed};
    c.show_collector = [this](int site, bool show) {
      shown.emplace_back(site, show);
      return std::string(site == 3 ? "4" : "");
    };
    c.restart_collector = [this](int site, bool start) { restarts.emplace_back(site, start); };
    return c;
  }
  // Indexed by site number, hence the extra slot; slot 0 stays false.
  std::array<bool, kSiteCount + 1> ticks{};
  bool device_changed = false;
  std::vector<std::pair<int, bool>> shown;
  std::vector<std::pair<int, bool>> restarts;
};

TEST_F(ParameterWindow, SaveWritesTheSiteRestartsItsCollectorAndTicksTheActiveSites) {
  std::map<std::string, Keys> others;
  for (int n = 1; n <= kSiteCount; ++n)
    if (n != 3) others["Corvex" + std::to_string(n)] = Section("Corvex" + std::to_string(n));
  auto* w = Open(new FrmParameterMultiChannel(Context(), 3));
  EXPECT_EQ(w->windowTitle(), " Parameter Serial - [ 3 ]");
  EXPECT_EQ(w->Check1()->text(), "Enable to Active Communication Serial - [ 3 ]");
  EXPECT_EQ(w->Command2()->text(), "Show");
  EXPECT_EQ(w->Text1()->text(), "3003");
  EXPECT_EQ(w->CmbFormat()->currentText(), "NEC SMDS");
  EXPECT_TRUE(w->TxtDeviceNumber()->isVisible());
  EXPECT_FALSE(w->Command4()->isVisible());

  QTest::mouseClick(w->Command2(), Qt::LeftButton);
  EXPECT_EQ(w->Command2()->text(), "Hide");
  EXPECT_EQ(w->Label6()->text(), "4");
  EXPECT_EQ(shown, (std::vector<std::pair<int, bool>>{{3, true}}));

  Choose(w->CmbFormat(), 32);  // Panasonic KX-TDA: no NEC options
  EXPECT_FALSE(w->TxtDeviceNumber()->isVisible());
  EXPECT_FALSE(w->Check2()->isVisible());
  // Spaces are cleaned by kind of box: the zone and the add code lose the inner ones, so "30 12"
  // becomes 3012, while the name is trimmed at its ends.
  Type_Into(w->Text1(), "30 12");
  Type_Into(w->Text3(), "  Branch  ");
  Type_Into(w->Text4(), "7 7");
  Shot(w, "frm_parameter_multi_channel");
  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  ASSERT_TRUE(test::Pump_Until([&] { return closed; }));

  EXPECT_EQ(Get("Corvex3", "Zone"), "3012");
  EXPECT_EQ(Get("Corvex3", "Pabx"), "Panasonic KX-TDA");
  EXPECT_EQ(Get("Corvex3", "Name"), "Branch");
  EXPECT_EQ(Get("Corvex3", "ExtAdd"), "77");
  EXPECT_EQ(Get("Corvex3", "Status"), "Communication - OFF");  // every close leaves it off
  // Site 3's save must leave the name of the whole exchange alone.
  EXPECT_EQ(Get("NamePABX", "Name"), "Head office");
  EXPECT_EQ(settings.sites.str_Site_Pabx[3], "Panasonic KX-TDA");
  for (const auto& [sec, keys] : others) EXPECT_EQ(Section(sec), keys) << sec;
  EXPECT_EQ(restarts, (std::vector<std::pair<int, bool>>{{3, true}}));
  // The array began all false, so the save marks each active site, 1 to 3, and not just the one
  // being edited.
  EXPECT_EQ(ticks, (std::array<bool, kSiteCount + 1>{false, true, true, true, false, false, false, false, false, false}));
  // A new format alone does not raise this flag; in the tests below a committed device number
  // does.
  EXPECT_FALSE(device_changed);
}

TEST_F(ParameterWindow, AnInactiveSiteIsClosedAndNotStarted) {
  auto* w = Open(new FrmParameterMultiChannel(Context(), 2));
  // Site 2 starts out active, so this click switches it off.
  Tick(w->Check1());
  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  ASSERT_TRUE(test::Pump_Until([&] { return closed; }));
  EXPECT_EQ(Get("Corvex2", "MultiAction"), "0");
  // The restart callback is still called, with false: the running collector has to be closed even
  // though none may follow it.
  EXPECT_EQ(restarts, (std::vector<std::pair<int, bool>>{{2, false}}));
  EXPECT_FALSE(ticks[2]);
  EXPECT_TRUE(ticks[1]);
}

// A device number committed and then the close box: the number is in the
// file at once, and the close saves and restarts the collector once.
TEST_F(ParameterWindow, ACommittedDeviceNumberRestartsTheCollectorAtTheClose) {
  auto* w = Open(new FrmParameterMultiChannel(Context(), 1));
  QTest::mouseDClick(w->TxtDeviceNumber(), Qt::LeftButton);
  Type_Into(w->TxtDeviceNumber(), "3");
  QTest::keyClick(w->TxtDeviceNumber(), Qt::Key_Return);
  EXPECT_EQ(Get("Corvex1", "PABXDeviceNumber"), "3");
  // The number is already in the file, but the restart waits for the close, so that further
  // changes in the same window need just one.
  EXPECT_TRUE(restarts.empty());
  w->close();
  ASSERT_TRUE(test::Pump_Until([&] { return closed; }));
  EXPECT_TRUE(device_changed);
  EXPECT_EQ(restarts, (std::vector<std::pair<int, bool>>{{1, true}}));
  // Saving site 1 also writes the exchange's name, which was "Head office" before; the save of
  // site 3 above leaves it.
  EXPECT_EQ(Get("NamePABX", "Name"), "");
}

// A zone that is refused at the close saves nothing else, but the
// committed device number still reaches the collector through a restart.
TEST_F(ParameterWindow, ARefusedZoneAtTheCloseStillRestartsForTheDeviceNumber) {
  auto* w = Open(new FrmParameterMultiChannel(Context(), 1));
  QTest::mouseDClick(w->TxtDeviceNumber(), Qt::LeftButton);
  Type_Into(w->TxtDeviceNumber(), "2");
  QTest::keyClick(w->TxtDeviceNumber(), Qt::Key_Return);
  Type_Into(w->Text1(), "3001x");
  // An acceptable name next to the refused zone shows that the close stores either all of the
  // boxes or none.
  Type_Into(w->Text3(), "Elsewhere");
  w->close();
  ASSERT_TRUE(test::Pump_Until([&] { return closed; }));
  EXPECT_EQ(Get("Corvex1", "PABXDeviceNumber"), "2");
  EXPECT_EQ(Get("Corvex1", "Zone"), "3001");
  EXPECT_EQ(Get("Corvex1", "Name"), "COM-1");
  EXPECT_EQ(Get("NamePABX", "Name"), "Head office");
  EXPECT_EQ(restarts, (std::vector<std::pair<int, bool>>{{1, true}}));
  // The warning does not keep the window open; it is its own box and is still there to be answered
  // after the window has closed.
  ASSERT_TRUE(test::Pump_Until([] { return Box("SiteWarning") != nullptr; }));
  Box("SiteWarning")->accept();
}

// Save after a committed device number restarts the collector once: a
// second restart at the close would start two copies at the same moment.
TEST_F(ParameterWindow, SaveAfterACommittedDeviceNumberRestartsOnce) {
  auto* w = Open(new FrmParameterMultiChannel(Context(), 2));
  QTest::mouseDClick(w->TxtDeviceNumber(), Qt::LeftButton);
  // Zero is the lowest device number accepted, and it must not be taken for an empty box.
  Type_Into(w->TxtDeviceNumber(), "0");
  QTest::keyClick(w->TxtDeviceNumber(), Qt::Key_Return);
  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  ASSERT_TRUE(test::Pump_Until([&] { return closed; }));
  EXPECT_TRUE(device_changed);
  EXPECT_EQ(restarts, (std::vector<std::pair<int, bool>>{{2, true}}));
  EXPECT_EQ(Get("Corvex2", "PABXDeviceNumber"), "0");
}

TEST_F(ParameterWindow, GrandstreamBoxesShowTheStoredValues) {
  settings.sites.str_Site_Grandstream_Fields[4] = "0";
  settings.sites.str_Site_Grandstream_Prefix[4] = "12";
  auto* w = Open(new FrmParameterMultiChannel(Context(), 4));
  EXPECT_FALSE(w->Command2()->isVisible());  // an inactive site has nothing to show
  EXPECT_FALSE(w->TxtField()->isVisible());
  Choose(w->CmbFormat(), kGrandstreamEntry);
  EXPECT_TRUE(w->TxtField()->isVisible());
  // The stored "0" is shown as the usual 48, while the prefix below appears just as stored.
  EXPECT_EQ(w->TxtField()->text(), "48");
  EXPECT_EQ(w->Text6()->text(), "12");
  QTest::mouseDClick(w->Text6(), Qt::LeftButton);
  // An emptied prefix is shown as "-", the same mark that the fixture stores for a site without
  // one.
  Type_Into(w->Text6(), "");
  QTest::mouseDClick(w->Text6(), Qt::LeftButton);
  EXPECT_EQ(w->Text6()->text(), "-");
  // Leaving the format and returning to it fills the boxes from settings again, so an edit that
  // was never saved is dropped.
  Choose(w->CmbFormat(), 1);
  Choose(w->CmbFormat(), kGrandstreamEntry);
  EXPECT_EQ(w->Text6()->text(), "12");  // not the edit made before
}

}  // namespace
}  // namespace ovira
