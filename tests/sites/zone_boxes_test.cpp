// The two boxes where a zone is typed and saved, driven offscreen as a user
// would: the zone of a site in its parameter window, and the zone of a trunk
// in the trunk window's panel. A text that is no zone is refused with a
// notice, and nothing is saved.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/intake/trunk_lookup.h"
#include "main/sites/frm_parameter_multi_channel.h"
#include "main/trunks/frm_trunk_set.h"
#include "main/trunks/zone_codes.h"
#include "shared/frm_announce.h"
#include "platform/ini_file.h"
#include "shared/text.h"
#include "shared/ui/modal_window.h"
#include "support/announce_notices.h"
#include "support/event_pump.h"
#include "support/widget_app.h"
#include "support/window_fixture.h"
#include "trunks/trunk_fixture.h"

namespace ovira {
namespace {

// One typed text and what each box keeps of it; nullptr: refused.
struct ZoneCase {
  const char* typed;
  const char* site;
  const char* trunk;
};
// The rows stand on both sides of each limit: 3000 and 3073 are taken, 2999 and 3074 are not. The
// whole text must fit, so one extra character in front or behind refuses it, while outer blanks
// are dropped.
const ZoneCase kZoneCases[] = {
    {"3000", "3000", "3000"},
    {"3001", "3001", "3001"},
    {"3073", "3073", "3073"},
    {" 3005 ", "3005", "3005"},
    {"3001x", nullptr, nullptr},
    {"300", nullptr, nullptr},
    {"30010", nullptr, nullptr},
    {"2999", nullptr, nullptr},
    {"3074", nullptr, nullptr},
    {"x3001", nullptr, nullptr},
    // A site always stands in a zone; a trunk may have none of its own
    // (its calls take the site's), or a trunk rate code in its place.
    {"", nullptr, ""},
    {"0350", nullptr, "0350"},
    {"1150", nullptr, "1150"},
    {"4150", nullptr, "4150"},
    {"5150", nullptr, nullptr},
};

// Shared base of both window tests: it types into a box by key events and finds the warning on the
// screen.
class ZoneBoxes : public test::TrunkDirectoryTest {
 protected:
  void SetUp() override {
    TrunkDirectoryTest::SetUp();
    // Qt needs its application object before the first widget is built, so this comes before a
    // test or a derived fixture opens a window.
    test::Widget_App();
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    // Deletions put off by deleteLater normally wait for an event loop. Sending them here removes
    // the closed windows before the next test looks through the top-level widgets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static void Type_Into(QLineEdit* box, const char* text) {
    // Selecting all and pressing Backspace empties the box first. For the "" case no keys follow,
    // so the box is left empty instead of keeping its old zone.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, QString::fromUtf8(text));
  }
  // The warning is found by its object name among the visible top-level widgets. A hidden one left
  // from an earlier case is passed over, and nullptr means that none is showing.
  static QMessageBox* Warning() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = dynamic_cast<QMessageBox*>(w); box && box->isVisible() && box->objectName() == "SiteWarning")
        return box;
    return nullptr;
  }
};

TEST_F(ZoneBoxes, TheSitesZoneIsAZoneOrNothingIsSaved) {
  const std::string file = "[Corvex3]\nMultiAction=1\nZone=3009\nPabx=NEC SMDS\nName=COM-3\n";
  bool shot = false;
  for (const ZoneCase& c : kZoneCases) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
    // File and settings are made anew for every case, so a zone saved by one row cannot make a
    // later refusal look right or wrong.
    app.Write("Setting/Configuration.ini", file);
    MainSettings settings;
    settings.sites.str_Site_MultiAction[3] = "1";
    settings.sites.str_Site_Zone[3] = "3009";
    settings.sites.str_Site_Pabx[3] = "NEC SMDS";
    settings.sites.str_Site_Name[3] = "COM-3";
    std::vector<int> restarts;
    SiteWindowContext context{settings, {}, [&](int site, bool) { restarts.push_back(site); }, nullptr, nullptr};
    bool closed = false;
    // The QPointer turns null if the window is deleted, so it does not dangle once the window has
    // closed.
    QPointer<FrmParameterMultiChannel> w = new FrmParameterMultiChannel(context, 3);
    Open_Modal(w.data(), [&](const std::string&) { closed = true; });
    ASSERT_TRUE(test::Pump_Until([&] { return w->isVisible(); }));
    Type_Into(w->Text1(), c.typed);
    // The name is changed along with the zone to show that a refusal holds back the whole save:
    // "Branch" is stored only when the zone is taken.
    Type_Into(w->Text3(), "Branch");
    QTest::mouseClick(w->Command1(), Qt::LeftButton);
    if (c.site) {
      ASSERT_TRUE(test::Pump_Until([&] { return closed; }));
      EXPECT_EQ(Warning(), nullptr);
      EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Corvex3", "Zone", ""), c.site);
      EXPECT_EQ(settings.sites.str_Site_Zone[3], c.site);
      EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Corvex3", "Name", ""), "Branch");
      // A successful save asks for one restart, of the edited site alone; a refused one asks for
      // none.
      EXPECT_EQ(restarts, std::vector<int>{3});
      continue;
    }
    ASSERT_TRUE(test::Pump_Until([] { return Warning() != nullptr; }));
    EXPECT_EQ(Warning()->text().toStdString(), kZoneRefusedText);
    if (!shot) {
      shot = true;
      EXPECT_FALSE(test::Save_Screenshot(w, "frm_parameter_multi_channel_zone_refused").empty());
      EXPECT_FALSE(test::Save_Screenshot(Warning(), "frm_parameter_multi_channel_zone_refused_notice").empty());
    }
    Warning()->accept();
    EXPECT_FALSE(closed);  // the window stays for the zone to be mended
    // The whole text of the file is compared, so even a rewrite that kept the values but changed
    // the layout would fail.
    EXPECT_EQ(app.Read("Setting/Configuration.ini"), file);
    EXPECT_EQ(settings.sites.str_Site_Zone[3], "3009");
    EXPECT_EQ(settings.sites.str_Site_Name[3], "COM-3");
    EXPECT_TRUE(restarts.empty());
    // The closing callback writes to this pass's closed flag, so the window must be finished
    // before the locals go out of scope.
    w->reject();
    ASSERT_TRUE(test::Pump_Until([&] { return closed; }));
  }
}

class TrunkZoneBox : public ZoneBoxes {
 protected:
  void SetUp() override {
    ZoneBoxes::SetUp();
    // The window is given pointers to the announce state and the host, which are members of the
    // fixture and so outlive the test body.
    window = new FrmTrunkSet({db.get(), maps, special_rates, "English", &announce, &host, nullptr, "3001", {}});
    Open_Modal(window, [this](const std::string&) { closed = true; });
    ASSERT_TRUE(test::Pump_Until([&] { return window->isVisible(); }));
  }
  void TearDown() override {
    if (window) window->reject();
    // Waiting for the callback lets the window finish closing before the base class closes what is
    // left.
    test::Pump_Until([&] { return closed; });
    ZoneBoxes::TearDown();
  }
  void Click_Node(const std::string& path) {
    QTreeWidgetItem* item = window->Node_At(path);
    ASSERT_NE(item, nullptr) << path;
    // The click goes to the viewport because that is where a Qt item view receives the mouse, and
    // visualItemRect is measured in its coordinates.
    QTest::mouseClick(window->TreeView1()->viewport(), Qt::LeftButton, {},
                      window->TreeView1()->visualItemRect(item).center());
  }
  std::vector<std::string> Notices() { return test::Close_Notices(host); }
  std::string Field(const std::string& port, int column) {
    const auto row = Find_Trunk_By_Number(*db, port);
    // Column constants count from 1 and the row from 0, hence the minus one. A missing trunk gives
    // "<gone>", which cannot be confused with an empty field.
    return row ? (*row)[static_cast<size_t>(column - 1)] : "<gone>";
  }

  SpecialRateLists special_rates;
  AnnounceState announce;
  HeadlessAnnounceHost host;
  QPointer<FrmTrunkSet> window;
  bool closed = false;
};

// Saving trunk 701 with the zone typed, and copying the panel onto trunk
// 702 with the C key: both keep a zone or refuse it whole.
TEST_F(TrunkZoneBox, TheTrunksZoneIsAZoneNoneOrARateCodeOrNothingIsSaved) {
  const std::vector<std::string> refused{std::string(kTrunkZoneRefusedText)};
  bool shot = false;
  for (const ZoneCase& c : kZoneCases) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
    Reset();
    // The tree is built again after the reset, so the click below loads trunk 701 with its
    // starting values: zone 3001, name "City 1" and dial code 02.
    window->Rebuild();
    Click_Node("[ PABX ]\\< 701 >");
    Type_Into(window->TxtZoneCode(), c.typed);
    Type_Into(window->TxtName(), "CO 701");
    window->TxtDialAdd()->setText("77");  // a box the user opens first
    QTest::mouseClick(window->CmdSave(), Qt::LeftButton);
    if (c.trunk) {
      EXPECT_TRUE(Notices().empty());
      EXPECT_EQ(Field("701", kTrunkColZoneCode), c.trunk);
      EXPECT_EQ(Field("701", kTrunkColPortName), "CO 701");
      EXPECT_EQ(Get_Add_Dial_Code(maps, "701"), "77");
    } else {
      if (!shot) {
        shot = true;
        EXPECT_FALSE(test::Save_Screenshot(window, "frm_trunk_set_zone_refused").empty());
        ASSERT_FALSE(host.open().empty());
        // The host only keeps the notice as a model, so a real window is built from it just for
        // the picture. The notice itself stays open for the check that follows.
        auto notice = std::make_unique<FrmAnnounceMsg>(host.open().front().model, [] {}, 16761024, QIcon());
        notice->show();
        EXPECT_FALSE(test::Save_Screenshot(notice.get(), "frm_trunk_set_zone_refused_notice").empty());
      }
      EXPECT_EQ(Notices(), refused);
      // Zone, name and dial code all keep their old values, so the refusal covers the other boxes
      // of the panel too.
      EXPECT_EQ(Field("701", kTrunkColZoneCode), "3001");
      EXPECT_EQ(Field("701", kTrunkColPortName), "City 1");
      EXPECT_EQ(Get_Add_Dial_Code(maps, "701"), "02");
    }

    // The clone writes the panel's zone into every ticked trunk.
    window->Node_At("[ PABX ]\\[ Sales ]\\< 702 >")->setCheckState(0, Qt::Checked);
    // Clicking 701 loads the panel again; the zone typed next is not saved first, so the clone has
    // to take it from the box.
    Click_Node("[ PABX ]\\< 701 >");
    Type_Into(window->TxtZoneCode(), c.typed);
    QTest::keyClick(window->TreeView1(), Qt::Key_C);
    if (c.trunk) {
      // The zone is checked before the question is asked: a good one leaves the question open, a
      // bad one gives only the refusal.
      ASSERT_EQ(host.open().size(), 1u);  // the question
      host.open().front().model->Ok();
      host.Settle();
      EXPECT_EQ(Notices(), (std::vector<std::string>{"Already to clone data Trunk / Route  ....  OK"}));
      EXPECT_EQ(Field("702", kTrunkColZoneCode), c.trunk);
    } else {
      EXPECT_EQ(Notices(), refused);
      EXPECT_EQ(Field("702", kTrunkColZoneCode), "");
      EXPECT_EQ(Get_Add_Dial_Code(maps, "702"), "03");
    }
    // A rebuild still waiting from this pass could otherwise replace the tree while the next case
    // is using it.
    ASSERT_TRUE(test::Pump_Until([&] { return !window->rebuild_pending(); }));
  }
}

}  // namespace
}  // namespace ovira
