// The record format and options that the per-site parameter window and the
// first site's format window share, and what saving a site writes.
#include "main/sites/site_parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "shared/record_formats.h"
#include "support/settings_fixture.h"

namespace ovira {
namespace {

// A format's place in this list is its entry number in the windows, so the order is part of what
// is tested: a name put in the middle would shift the entries after it. Entry 0 is a single blank,
// meaning no format; from there NEC SMDS is 1, NORTHER-1 is 19 and the Grandstream name is 39.
TEST(WindowFormatList, HoldsEveryFormatOnceInTheWindowsOrder) {
  const std::vector<std::string> expected = {
      " ",
      "NEC SMDS",
      "NEC SMDR sv8100",
      "NEC SMDR sv8300",
      "NEC SMDR sv8500",
      "NEC SMDR sv9100 dd/mm/yy",
      "NEC SMDR sv9100 mm/dd/yy",
      "NEC SMDR sv9500",
      "MITEL SX-2000",
      "MITEL SX-2000 X1",
      "MITEL SX-2000 MV1",
      "Ericsson BP 250",
      "Ericsson BP 250 X1",
      "Ericsson MD 110 BC 6",
      "Ericsson MD 110 BC 6 STD",
      "Ericsson MD 110 BC 8 Form 2",
      "Ericsson MD 110 BC 9 Form 2",
      "Ericsson MD 110 BC 12",
      "Ericsson MX 1 FORM 1",
      "NORTHER-1",
      "NORTHER-2",
      "LG GDK/LDK [ ddmmyy ]",
      "SMDR_LG [mmddyy]",
      "ASTRA TSE-4",
      "Aastra TSW Form2",
      "Aastra TSW Form4",
      "LG-Ericsson iPECS-CM-INF-001",
      "LG-Ericsson iPECS-CM-INF-002",
      "LG-Ericsson iPECS-UCP/EMG dd/mm",
      "LG-Ericsson iPECS-UCP/EMG mm/dd",
      "Ericsson-LG EMG-800 mm/dd/yy",
      "Ericsson-LG EMG-800 dd/mm/yy",
      "Panasonic KX-TDA",
      "Panasonic KX-TEB",
      "SIEMENS HICOM 150",
      "NCH Form-I",
      "Avaya Format-hmmss",
      "Avaya Format-sssss",
      "ALCATEL 4400-3",
      "Grandstream IP-PABX UCM-6xxx",
  };
  EXPECT_EQ(Window_Format_List(), expected);
  // The names are those the parsers know, each once.
  std::vector<std::string> names(Window_Format_List().begin() + 1, Window_Format_List().end());
  std::vector<std::string> known(kRecordFormatNames.begin(), kRecordFormatNames.end());
  // Sorting both copies takes the order out of the comparison but keeps duplicates in it: a name
  // listed twice on one side only makes the vectors differ.
  std::sort(names.begin(), names.end());
  std::sort(known.begin(), known.end());
  EXPECT_EQ(names, known);
  EXPECT_EQ(Window_Format_List()[kGrandstreamEntry], "Grandstream IP-PABX UCM-6xxx");
}

// The two lookups are inverses for current names. The older iPECS-UCP/EMG name is the exception:
// it gives entry 28, whose name is the longer one with dd/mm. Unknown text falls back to entry 0.
TEST(WindowFormatList, EntryOfAStoredName) {
  const struct {
    const char* stored;
    int entry;
  } cases[] = {
      {"NEC SMDS", 1},
      {"NORTHER-1", 19},
      {"LG-Ericsson iPECS-UCP/EMG dd/mm", 28},
      {"LG-Ericsson iPECS-UCP/EMG", 28},  // the older name without its date order
      {"LG-Ericsson iPECS-UCP/EMG mm/dd", 29},
      {"Grandstream IP-PABX UCM-6xxx", 39},
      {"", 0},
      {" ", 0},
      {"nec smds", 0},  // case counts
      {"Some Exchange", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Window_Format_Entry(c.stored), c.entry) << c.stored;
    // Entry 0 is shown as " " but its name is the empty string, so the blank of the list is not
    // what gets stored.
    EXPECT_EQ(Window_Format_Name(c.entry), c.entry == 0 ? "" : Window_Format_List()[c.entry]) << c.stored;
  }
}

// In these cases the set button needs both a NEC format and the tick: sv9500 ticked has it, while
// SMDS unticked and Panasonic ticked do not. The lower-case "nec" row shows that the match depends
// on case.
TEST(FormatOptions, WhichControlsAFormatShows) {
  const struct {
    const char* format;
    bool ticked;
    bool nec, set_button, grandstream;
  } cases[] = {
      {"NEC SMDS", false, true, false, false},
      {"NEC SMDR sv9500", true, true, true, false},
      {"Panasonic KX-TDA", true, false, false, false},
      {"Grandstream IP-PABX UCM-6xxx", true, false, false, true},
      {" ", true, false, false, false},
      {"nec lower case", true, false, false, false},
  };
  for (const auto& c : cases) {
    const FormatOptions o = Format_Options_Of(c.format, c.ticked);
    EXPECT_EQ(o.nec, c.nec) << c.format;
    EXPECT_EQ(o.set_button, c.set_button) << c.format;
    EXPECT_EQ(o.grandstream, c.grandstream) << c.format;
  }
}

// The device number is stored only as a whole number from 0 to 3; any other
// text is refused and the box stays open for another.
TEST(LockableBox, DeviceNumberTakesAWholeNumberFromZeroToThree) {
  // Outer blanks are dropped and the number is written back in its short form, so "03" is stored
  // as "3". A blank inside, as in "1 2", is refused here, although a code box would join the
  // digits.
  const struct {
    const char* typed;
    const char* stored;  // nullptr: refused
  } cases[] = {
      {"0", "0"}, {"3", "3"}, {" 2 ", "2"}, {"03", "3"}, {"1.5", nullptr}, {"2.5", nullptr}, {"4", nullptr},
      {"7", nullptr}, {"-2", nullptr}, {"x", nullptr}, {"", nullptr},   {"1 2", nullptr},
  };
  for (const auto& c : cases) {
    // Each case gets a new box holding "1", so a refused text cannot carry over to the next case.
    // A box starts closed, and for this kind Enter opens it.
    LockableBox box(LockableKind::DeviceNumber, "1");
    EXPECT_FALSE(box.open());
    ASSERT_EQ(box.Enter(), LockableBox::Outcome::Opened) << c.typed;
    box.Set_Text(c.typed);
    // On an open box the double click is an attempt to store: it gives Committed or Refused, where
    // the other two kinds report Locked.
    const LockableBox::Outcome outcome = box.Double_Click();
    if (c.stored) {
      EXPECT_EQ(outcome, LockableBox::Outcome::Committed) << c.typed;
      EXPECT_EQ(box.text(), c.stored) << c.typed;
      EXPECT_FALSE(box.open());
    } else {
      EXPECT_EQ(outcome, LockableBox::Outcome::Refused) << c.typed;
      EXPECT_TRUE(box.open()) << c.typed;
      EXPECT_EQ(box.refusal(), "Type a whole number from 0 to 3.");
    }
  }
}

// A code box opens by double click only, but once open either Enter or a second double click locks
// it. Locking removes the blanks, inner ones too, and a text with nothing left becomes "-", the
// sign for no code.
TEST(LockableBox, CodeAndFieldCountBoxes) {
  LockableBox prefix(LockableKind::Code, "-");
  EXPECT_EQ(prefix.Enter(), LockableBox::Outcome::Nothing);  // Enter does not open it
  EXPECT_EQ(prefix.Double_Click(), LockableBox::Outcome::Opened);
  prefix.Set_Text(" 1 2 ");
  EXPECT_EQ(prefix.Enter(), LockableBox::Outcome::Locked);
  EXPECT_EQ(prefix.text(), "12");
  prefix.Double_Click();
  prefix.Set_Text("  ");
  EXPECT_EQ(prefix.Double_Click(), LockableBox::Outcome::Locked);
  EXPECT_EQ(prefix.text(), "-");

  LockableBox fields(LockableKind::FieldCount, "48");
  EXPECT_EQ(fields.Double_Click(), LockableBox::Outcome::Opened);
  fields.Set_Text(" 5 0");
  EXPECT_EQ(fields.Double_Click(), LockableBox::Outcome::Locked);
  EXPECT_EQ(fields.text(), " 5 0");  // taken as typed; the save removes the blanks
}

TEST(FieldCountShown, NoCountShowsFortyEight) {
  // The loop keeps the temporary map alive until it ends, so the references to its pairs stay
  // valid. A stored text that is empty, zero or not a number shows 48; a usable one is shown
  // without its outer blanks.
  for (const auto& [stored, shown] : std::map<std::string, std::string>{
           {"0", "48"}, {"", "48"}, {"abc", "48"}, {"52", "52"}, {" 60 ", "60"}})
    EXPECT_EQ(Field_Count_Shown(stored), shown) << stored;
}

// Fixture that sets up the configuration file and the settings in memory with matching zones,
// formats and active flags, so that a test can check both after a save. Sites count from 1, and so
// do the indexes of the arrays.
class SiteSaveTest : public test::SettingsTest {
 protected:
  void SetUp() override {
    test::SettingsTest::SetUp();
    // The zone 3009 in [Systems] differs from site 1's 3001, which lets a test notice if saving
    // the first site's format copied the zone there.
    std::string file = "[Systems]\nPabx=Panasonic KX-TDA\nZone=3009\n[NamePABX]\nName=Head office\n";
    for (int n = 1; n <= kSiteCount; ++n) {
      const std::string d = std::to_string(n);
      file += "[Corvex" + d + "]\nMultiAction=" + (n <= 3 ? "1" : "0") + "\nZone=300" + d + "\nPabx=NEC SMDS\nName=COM-" +
              d + "\nPABXDeviceNumber=1\nExtAdd=\nTrkAdd=\n";
      sites.str_Site_MultiAction[n] = n <= 3 ? "1" : "0";
      sites.str_Site_Zone[n] = "300" + d;
      sites.str_Site_Pabx[n] = "NEC SMDS";
      sites.str_Site_Grandstream_Fields[n] = "48";
    }
    app.Write("Setting/Configuration.ini", file);
  }
  // Every section but the one named, in file order.
  std::map<std::string, Keys> Other_Sections(const std::string& except) {
    // Being keyed by section name, two of these snapshots compare with one ==. [Systems] and
    // [NamePABX] are included, so a stray write to the shared sections shows up as well as one to
    // another site.
    std::map<std::string, Keys> out;
    for (const char* sec : {"Systems", "NamePABX", "Corvex1", "Corvex2", "Corvex3", "Corvex4", "Corvex5", "Corvex6",
                            "Corvex7", "Corvex8", "Corvex9"})
      if (sec != except) out[sec] = Section(sec);
    return out;
  }
  SiteSettings sites;
};

TEST_F(SiteSaveTest, SavingASiteWritesItsOwnSectionOnly) {
  const auto others_before = Other_Sections("Corvex3");
  // The values are a copy to edit, as a window would; the settings and the file change only
  // through the save below.
  SiteParameters v = Site_Parameters_Of(sites, 3);
  EXPECT_TRUE(v.active);
  EXPECT_EQ(v.format_entry, 1);
  v.active = false;
  // Blanks go wherever they stand, so this text is the zone 3012 by the time it is stored.
  v.zone = " 30 12 ";
  v.format_entry = kGrandstreamEntry;
  v.name = "  Branch  ";
  v.ext_add = "7 7";
  v.trk_add = " 8";
  v.account_switch = true;
  v.fields = " 5 2";
  v.prefix = " ";
  v.digits = "1 2";
  ASSERT_EQ(Save_Site_Parameters(sites, 3, v), SiteParametersSave::Saved);
  EXPECT_EQ(Other_Sections("Corvex3"), others_before);
  // These are the cleaned values: the ticked switch becomes "1", the blank prefix "-", and " 5 2"
  // becomes "52". PABXDeviceNumber was not edited and must keep the "1" of the fixture.
  const std::map<std::string, std::string> expected = {
      {"MultiAction", "0"},
      {"Zone", "3012"},
      {"Pabx", "Grandstream IP-PABX UCM-6xxx"},
      {"Name", "Branch"},
      {"Add_CodeSite_Number", "1"},
      {"ExtAdd", "77"},
      {"TrkAdd", "8"},
      {"Grandstream_IP_PABX_UCM_6xxx", "52"},
      {"Grandstream_IP_PABX_UCM_6xxx_Prefix", "-"},
      {"Grandstream_IP_PABX_UCM_6xxx_Digits", "12"},
      {"PABXDeviceNumber", "1"},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ(Get("Corvex3", key), value) << key;
  // The settings in memory take the cleaned text too, not the text as typed, so they agree with
  // the file without reading it again.
  EXPECT_EQ(sites.str_Site_Zone[3], "3012");
  EXPECT_EQ(sites.str_Site_MultiAction[3], "0");
  EXPECT_EQ(sites.str_Site_Grandstream_Digits[3], "12");
  EXPECT_EQ(sites.str_Site_Pabx[2], "NEC SMDS");
}

// Saving site 1 reaches beyond its own section: the name in [NamePABX] starts as "Head office" and
// must be empty afterwards.
TEST_F(SiteSaveTest, SavingTheFirstSiteEmptiesTheExchangeName) {
  SiteParameters v = Site_Parameters_Of(sites, 1);
  v.format_entry = 0;
  ASSERT_EQ(Save_Site_Parameters(sites, 1, v), SiteParametersSave::Saved);
  EXPECT_EQ(Get("NamePABX", "Name"), "");
  EXPECT_EQ(Get("Corvex1", "Pabx"), "");  // the blank entry stores no format
}

// The format window shows and stores the first site's own values, whichever
// site the intake has made current meanwhile.
TEST_F(SiteSaveTest, FirstSiteFormatIsTheFirstSitesOwn) {
  // An older name without its date order is accepted on reading as entry 28, and the save further
  // down replaces it with the full dd/mm name.
  sites.str_Site_Pabx[1] = "LG-Ericsson iPECS-UCP/EMG";
  sites.str_Site_ExtAdd[1] = " 5 ";
  sites.str_Site_Add_CodeSite_Number[1] = "0";
  sites.str_Site_Grandstream_Fields[1] = "0";
  sites.str_Site_Grandstream_Prefix[1] = "";
  sites.str_Site_Grandstream_Digits[1] = "4";
  FirstSiteFormat f = First_Site_Format_Of(sites);
  EXPECT_EQ(f.format_entry, 28);
  EXPECT_EQ(f.ext_add, "5");
  EXPECT_FALSE(f.account_switch);
  EXPECT_EQ(f.fields, "48");
  EXPECT_EQ(f.prefix, "-");
  EXPECT_EQ(f.digits, "4");

  const auto corvex2 = Section("Corvex2");
  f.ext_add = "1 2";
  f.account_switch = true;
  // The last argument tells whether the Grandstream values are shown. With false they are not
  // written, although f holds "48", "-" and "4", so their key stays absent from the section.
  ASSERT_TRUE(Save_First_Site_Format(sites, f, false));
  EXPECT_EQ(Get("Corvex1", "Pabx"), "LG-Ericsson iPECS-UCP/EMG dd/mm");
  EXPECT_EQ(Get("Systems", "Pabx"), "LG-Ericsson iPECS-UCP/EMG dd/mm");
  EXPECT_EQ(Get("Corvex1", "ExtAdd"), "12");
  EXPECT_EQ(Get("Corvex1", "Add_CodeSite_Number"), "1");
  // The mirror in [Systems] has its own key name for the account switch, unlike Pabx, which is
  // called the same in both places.
  EXPECT_EQ(Get("Systems", "str_NEC_Add_CodeSite_And_Extension_Number"), "1");
  EXPECT_EQ(Get("Corvex1", "Grandstream_IP_PABX_UCM_6xxx"), "<absent>");
  EXPECT_EQ(Get("Systems", "Zone"), "3009");
  EXPECT_EQ(Section("Corvex2"), corvex2);
  EXPECT_EQ(sites.str_Site_Pabx[1], "LG-Ericsson iPECS-UCP/EMG dd/mm");

  // Chosen and shown, the three Grandstream values go to site 1 and their
  // mirrors.
  f.format_entry = kGrandstreamEntry;
  f.fields = " 5 0 ";
  f.prefix = " ";
  f.digits = "7 7";
  ASSERT_TRUE(Save_First_Site_Format(sites, f, true));
  for (const char* sec : {"Corvex1", "Systems"}) {
    EXPECT_EQ(Get(sec, "Grandstream_IP_PABX_UCM_6xxx"), "50") << sec;
    EXPECT_EQ(Get(sec, "Grandstream_IP_PABX_UCM_6xxx_Prefix"), "-") << sec;
    EXPECT_EQ(Get(sec, "Grandstream_IP_PABX_UCM_6xxx_Digits"), "77") << sec;
  }
}

// These two calls take a site number and no settings object, so the check goes through the file:
// site 4 changes from 1 to 3 and its neighbour stays at 1.
TEST_F(SiteSaveTest, DeviceNumberIsReadAndWrittenInTheSitesSection) {
  EXPECT_EQ(Stored_Device_Number(4), "1");
  ASSERT_TRUE(Store_Device_Number(4, "3"));
  EXPECT_EQ(Get("Corvex4", "PABXDeviceNumber"), "3");
  EXPECT_EQ(Get("Corvex5", "PABXDeviceNumber"), "1");
}

}  // namespace
}  // namespace ovira
