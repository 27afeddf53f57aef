/*
 * Runs the listen-port and site loaders against a configuration file in a temporary application
 * folder and checks both the values held in memory and the file left behind. Load_Listen_Port
 * comes first, because the link it fills is handed on to Load_Site_Settings. The selection tests
 * need no file: Distinct_Sites or a hand-set list fills SiteSettings, and Select_Site copies one
 * site's row into CurrentSite and SystemKeysInMemory. Site arrays are indexed by the site number,
 * 1 to 9, while the code and timing tables start at 0. The remaining tests cover the copy of old
 * port settings into site one and the PABX format file.
 */
#include "shared/sites.h"

#include <gtest/gtest.h>

#include "support/settings_fixture.h"

namespace ovira {
namespace {

class Sites : public test::SettingsTest {};

TEST_F(Sites, FirstRunWritesListenPortAndNineSites) {
  // Only the Zone and Pabx that new sites take over are stored. With no [FixSerial] or [Corvex]
  // sections, both loaders have to write their defaults.
  app.Write("Setting/Configuration.ini", "[Systems]\nZone=3000\nPabx=NEC SMDS\n");
  CollectorStatusLink link;
  Load_Listen_Port(link);
  SiteSettings sites;
  CurrentSite current;
  Load_Site_Settings(sites, current, link);

  // Whole sections are compared, so an extra key fails the test just as a missing one does.
  EXPECT_EQ(Section("FixSerial"), (Keys{{"Status", "Serial"}, {"IPServerPort", "19009"}}));
  for (int n = 1; n <= 9; ++n) {
    const std::string d = std::to_string(n);
    SCOPED_TRACE("site " + d);
    // Zone and Pabx repeat the [Systems] values, and IPServerPort matches the port in the link.
    // MultiAction is the one default that depends on the site: 1 for site 1, 0 for the rest.
    EXPECT_EQ(Section("Corvex" + d), (Keys{{"PABXDeviceNumber", "0"},
                                           {"Grandstream_IP_PABX_UCM_6xxx", "48"},
                                           {"Grandstream_IP_PABX_UCM_6xxx_Prefix", "-"},
                                           {"Grandstream_IP_PABX_UCM_6xxx_Digits", "-"},
                                           {"MultiAction", n == 1 ? "1" : "0"},
                                           {"Zone", "3000"},
                                           {"Pabx", "NEC SMDS"},
                                           {"Name", "COM-" + d},
                                           {"IPServerPort", "19009"},
                                           {"PortShow", "0"},
                                           {"Status", "Communication - OFF"},
                                           {"ExtAdd", ""},
                                           {"TrkAdd", ""},
                                           {"Add_CodeSite_Number", "1"},
                                           {"Add_MultiCodeSite_Number", ""}}));
    // On the first run memory holds one blank although the file gets an empty value. The second
    // start below reads that empty value and holds it as "", so code using these fields meets both
    // forms.
    EXPECT_EQ(sites.str_Site_ExtAdd[n], " ");
    EXPECT_EQ(sites.str_Site_Add_MultiCodeSite_Number[n], " ");
    EXPECT_EQ(sites.str_Site_Temp_Name[n], "Temp" + d);
    EXPECT_EQ(sites.str_Site_Data_Prefix[n], "DATA-");
  }
  EXPECT_EQ(link.int_Collector_Link_Port, 19009);
  // No site has been selected yet, so these current values come from Load_Site_Settings itself,
  // with the stored text 48 already turned into a number.
  EXPECT_EQ(current.int_Current_Grandstream_Fields, 48);
  EXPECT_EQ(current.str_Current_Grandstream_Prefix, "-");

  // The second start finds every site configured and writes nothing new.
  const std::string after_first = app.Read("Setting/Configuration.ini");
  // A fresh link and fresh site settings make sure that nothing from the first start survives
  // except the file.
  CollectorStatusLink again;
  Load_Listen_Port(again);
  SiteSettings sites2;
  Load_Site_Settings(sites2, current, again);
  EXPECT_EQ(app.Read("Setting/Configuration.ini"), after_first);
  EXPECT_EQ(sites2.str_Site_ExtAdd[1], "");  // taken as stored from now on
}

// Once a site has stored keys, gaps in its section are no longer filled: missing keys stay absent
// and an empty Zone stays empty, although [Systems] has one to offer.
TEST_F(Sites, ConfiguredSiteIsTakenAsStored) {
  app.Write("Setting/Configuration.ini",
            "[Systems]\nZone=3000\nPabx=NEC SMDS\n"
            "[Corvex3]\nMultiAction=1\nZone=\nPabx=Panasonic KX-TDA\nName=Branch\nExtAdd= 7\n"
            "Status=Communication - ON\nGrandstream_IP_PABX_UCM_6xxx=52.5\n");
  CollectorStatusLink link;
  // Load_Listen_Port is not called here, so the port it would have resolved is set by hand.
  link.int_Collector_Link_Port = 19009;
  SiteSettings sites;
  CurrentSite current;
  SystemKeysInMemory keys;
  Load_Site_Settings(sites, current, link);
  EXPECT_EQ(sites.str_Site_MultiAction[3], "1");
  EXPECT_EQ(sites.str_Site_Zone[3], "");  // no default for a configured site
  EXPECT_EQ(Get("Corvex3", "Zone"), "");
  EXPECT_EQ(sites.str_Site_Pabx[3], "Panasonic KX-TDA");
  EXPECT_EQ(sites.str_Site_ExtAdd[3], "7");
  EXPECT_EQ(sites.str_Site_TrkAdd[3], "");
  EXPECT_EQ(Get("Corvex3", "TrkAdd"), "<absent>");
  EXPECT_EQ(Get("Corvex3", "PortShow"), "<absent>");
  // Status is the exception to taking a site as stored: the ON left in the file is rewritten to
  // OFF by the load.
  EXPECT_EQ(Get("Corvex3", "Status"), "Communication - OFF");
  // The site array keeps the text with its fraction. Selecting the site turns it into a whole
  // number, and 52.5 becomes 52, where rounding half up would give 53.
  EXPECT_EQ(sites.str_Site_Grandstream_Fields[3], "52.5");
  ASSERT_TRUE(Select_Site(sites, current, keys, "3"));
  EXPECT_EQ(current.int_Current_Grandstream_Fields, 52);  // half to even
}

// One row gives a stored [FixSerial] section and what one load must leave in memory and in the
// file.
struct ListenCase {
  // Becomes part of the generated test name, so it must be unique in the table and made of letters
  // and digits.
  const char* name;
  const char* stored;  // [FixSerial] section as stored
  // Expected both in memory and in the file, because the status is written back in its normal
  // spelling: corvex_2 becomes Corvex2.
  const char* status;
  int port;
  const char* written_port;
  const char* written_base;  // "<absent>": no base key
  bool logged = false;       // a port out of range is logged
};

// Adds the parameter to the Sites fixture under a suite name of its own, which keeps the plain
// TEST_F tests of Sites free of parameters.
class ListenPort : public Sites, public ::testing::WithParamInterface<ListenCase> {};

TEST_P(ListenPort, StatusAndPortAreResolvedAndWrittenBack) {
  const ListenCase& c = GetParam();
  app.Write("Setting/Configuration.ini", std::string("[FixSerial]\n") + c.stored);
  CollectorStatusLink link;
  Load_Listen_Port(link);
  EXPECT_EQ(link.str_FixSerial_Status, c.status);
  EXPECT_EQ(link.int_Collector_Link_Port, c.port);
  EXPECT_EQ(Get("FixSerial", "Status"), c.status);
  EXPECT_EQ(Get("FixSerial", "IPServerPort"), c.written_port);
  EXPECT_EQ(Get("FixSerial", "IPServerPortBase"), c.written_base);
  // The Temp folder stands for the log here: it may exist only in the cases that log a port out of
  // range.
  EXPECT_EQ(std::filesystem::exists(app / "Temp"), c.logged);

  // The next start listens on the same port.
  CollectorStatusLink next;
  // A second load would show an offset added twice. Corvex2 leaves 19029 with base 19009; adding
  // 20 to the written port instead of the base would give 19049.
  Load_Listen_Port(next);
  EXPECT_EQ(next.int_Collector_Link_Port, c.port);
  EXPECT_EQ(next.str_FixSerial_Status, c.status);
}

// A site status listens at the base port plus ten times the site number: Corvex2 gives 19009 + 20
// = 19029, and CORVEX09 on 20000 gives 20090. The base is then kept in its own key. 65500 + 90 =
// 65590 exceeds the highest port, 65535, so the port falls back to 19009 while the base stays
// 65500. A dash, an underscore or a leading zero before the digit is accepted, but a blank is not,
// and an unknown status becomes Serial.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListenPort,
    ::testing::Values(
        ListenCase{"Empty", "", "Serial", 19009, "19009", "<absent>"},
        ListenCase{"PortKept", "Status=Serial\nIPServerPort=20000\n", "Serial", 20000, "20000", "<absent>"},
        ListenCase{"Underscore", "Status=corvex_2\n", "Corvex2", 19029, "19029", "19009"},
        ListenCase{"LeadingZero", "Status=CORVEX09\nIPServerPort=20000\n", "Corvex9", 20090, "20090", "20000"},
        ListenCase{"Dash", "Status=Corvex-1\n", "Corvex1", 19019, "19019", "19009"},
        ListenCase{"BlankInside", "Status=CORVEX 2\n", "Serial", 19009, "19009", "<absent>"},
        ListenCase{"Unknown", "Status=COM1\nIPServerPort=19100\n", "Serial", 19100, "19100", "<absent>"},
        ListenCase{"BaseKept", "Status=Corvex1\nIPServerPort=19019\nIPServerPortBase=19009\n", "Corvex1", 19019,
                   "19019", "19009"},
        ListenCase{"TooHigh", "IPServerPort=70000\n", "Serial", 19009, "19009", "<absent>", true},
        ListenCase{"NotANumber", "IPServerPort=port\n", "Serial", 19009, "19009", "<absent>", true},
        ListenCase{"SumTooHigh", "Status=CORVEX9\nIPServerPort=65500\n", "Corvex9", 19009, "19009", "65500", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Three file states in turn: no site one, a site one with keys of its own, and old settings whose
// Use is empty. Each Write replaces the whole file, so no state leaks into the next.
TEST_F(Sites, OldPortSettingsMoveOnlyIntoAnEmptySiteOne) {
  const std::string old =
      "[Communication]\nUse=1\nPort=2\nSpeed=9600\nParity=N\nLen=8\nStop=1\nIP=10.0.0.5\nIPPort=4000\n"
      "[PABX_IP_LOGIN]\nIP_Login_User=smdr\nIP_Login_Pwd=SB1:abc\n";
  app.Write("Setting/Configuration.ini", old);
  Move_Old_Port_Settings();
  // Both old sections end up in the one site section. The login password is copied as the stored
  // text, prefix included.
  EXPECT_EQ(Section("Corvex1"), (Keys{{"IP_Login_User", "smdr"},
                                      {"IP_Login_Pwd", "SB1:abc"},
                                      {"Use", "1"},
                                      {"Port", "2"},
                                      {"Speed", "9600"},
                                      {"Parity", "N"},
                                      {"Len", "8"},
                                      {"Stop", "1"},
                                      {"IP", "10.0.0.5"},
                                      {"IPPort", "4000"}}));
  EXPECT_EQ(Get("Communication", "Use"), "1");  // the old sections stay

  // This site one has no Use or Speed, yet neither is filled in. Its own keys block the whole
  // copy, not just the keys it already has.
  app.Write("Setting/Configuration.ini", old + "[Corvex1]\nPort=5\nIP_Login_User=own\n");
  Move_Old_Port_Settings();
  EXPECT_EQ(Section("Corvex1"), (Keys{{"Port", "5"}, {"IP_Login_User", "own"}}));

  // An empty Use stops the copy altogether, even though Port has a value.
  app.Write("Setting/Configuration.ini", "[Communication]\nUse=\nPort=2\n");
  Move_Old_Port_Settings();
  EXPECT_EQ(Section("Corvex1"), Keys{});
}

// Gives each field its own mark and the site number, so a value taken from the wrong field or the
// wrong site shows up. Site 7 has zone 307, pabx7, e7 and 47 Grandstream fields.
SiteSettings Distinct_Sites() {
  SiteSettings s;
  for (int n = 1; n <= 9; ++n) {
    const std::string d = std::to_string(n);
    s.str_Site_Zone[n] = "30" + d;
    s.str_Site_Pabx[n] = "pabx" + d;
    s.str_Site_ExtAdd[n] = "e" + d;
    s.str_Site_TrkAdd[n] = "t" + d;
    s.str_Site_Add_CodeSite_Number[n] = "c" + d;
    // Site 7 gets the list 7=7/7, which parses into a single table entry with account code 7.
    s.str_Site_Add_MultiCodeSite_Number[n] = d + "=" + d + "/" + d;
    s.str_Site_Grandstream_Fields[n] = std::to_string(40 + n);
    s.str_Site_Grandstream_Prefix[n] = "p" + d;
    s.str_Site_Grandstream_Digits[n] = "g" + d;
    s.str_Site_Temp_Name[n] = "Temp" + d;
    s.str_Site_Carry_Date[n] = "date" + d;
    s.str_Site_Reload_Carry_Date[n] = "reload" + d;
  }
  return s;
}

TEST(SelectSite, SwitchesEveryCurrentValue) {
  const SiteSettings s = Distinct_Sites();
  struct Case {
    const char* text;
    int site;
  };
  // The site is the last character once outer blanks are gone, so a longer text ending in =3
  // selects site 3. Empty or blank text selects site 1.
  for (const Case& c : {Case{"7", 7}, Case{"str_ACTION_IN_CHANNEL_MULTI_FOCUS=3", 3}, Case{"", 1},
                        Case{"   ", 1}, Case{" 9 ", 9}}) {
    SCOPED_TRACE(c.text);
    // New targets for each text, so that a value left by the previous selection cannot pass for a
    // copied one.
    CurrentSite cur;
    SystemKeysInMemory keys;
    ASSERT_TRUE(Select_Site(s, cur, keys, c.text));
    const std::string d = std::to_string(c.site);
    EXPECT_EQ(cur.str_Current_Site, d);
    EXPECT_EQ(cur.str_Current_Data_Prefix, "DATA-");
    EXPECT_EQ(cur.str_Current_Temp_Name, "Temp" + d);
    // Zone and Pabx go to the system keys in memory, not to CurrentSite, so a caller has to pass
    // both objects.
    EXPECT_EQ(keys.str_Current_Zone, "30" + d);
    EXPECT_EQ(keys.str_Current_Pabx, "pabx" + d);
    EXPECT_EQ(cur.str_Current_ExtAdd, "e" + d);
    EXPECT_EQ(cur.str_Current_TrkAdd, "t" + d);
    EXPECT_EQ(cur.str_NEC_Add_CodeSite_And_Extension_Number, "c" + d);
    EXPECT_EQ(cur.str_NEC_Add_MultiCodeSite_And_Extension_Number, d + "=" + d + "/" + d);
    EXPECT_EQ(cur.int_Current_Grandstream_Fields, 40 + c.site);
    EXPECT_EQ(cur.str_Current_Grandstream_Prefix, "p" + d);
    EXPECT_EQ(cur.str_Current_Grandstream_Digits, "g" + d);
    EXPECT_EQ(cur.str_Current_Carry_Date, "date" + d);
    EXPECT_EQ(cur.str_Reload_Carry_Date, "reload" + d);
    EXPECT_EQ(cur.SiteCodeTable[0].account_code, d);
    // The index is text and counts from 1: the entry in SiteCodeTable[0] is found as "1".
    EXPECT_EQ(Find_Site_Code_Index(cur, d), "1");
  }
}

TEST(SelectSite, MakesTheSitesCallTimingRowCurrent) {
  const SiteSettings s = Distinct_Sites();
  TimerSettings timers;
  // Row n of the table belongs to site n + 1, so selecting site 6 must pick the row at index 5.
  for (size_t n = 0; n < timers.TimerSetTable.size(); ++n) timers.TimerSetTable[n][0] = "row" + std::to_string(n + 1);
  CurrentSite cur;
  SystemKeysInMemory keys;
  ASSERT_TRUE(Select_Site(s, cur, keys, timers, "6"));
  EXPECT_EQ(timers.TimerSetCurrent[0], "row6");
  // A refused text leaves the timing row alone too, not only the site values.
  EXPECT_FALSE(Select_Site(s, cur, keys, timers, "0"));
  EXPECT_EQ(timers.TimerSetCurrent[0], "row6");
  // Empty text goes back to site 1 and does not keep site 6.
  ASSERT_TRUE(Select_Site(s, cur, keys, timers, ""));
  EXPECT_EQ(timers.TimerSetCurrent[0], "row1");
}

TEST(SelectSite, TextNotEndingInASiteDigitChangesNothing) {
  const SiteSettings s = Distinct_Sites();
  CurrentSite cur;
  SystemKeysInMemory keys;
  // Site 4 is selected first so that a partly applied selection would be visible afterwards. "site
  // 4a" contains the right digit but does not end in it.
  ASSERT_TRUE(Select_Site(s, cur, keys, "4"));
  for (const char* bad : {"0", "x", "site 4a"}) {
    EXPECT_FALSE(Select_Site(s, cur, keys, bad)) << bad;
    EXPECT_EQ(cur.str_Current_Site, "4");
    EXPECT_EQ(keys.str_Current_Zone, "304");
  }
}

TEST(SelectSite, AccountCodeListFillsTheTable) {
  struct Case {
    const char* list;
    std::vector<SiteCodeEntry> entries;  // the leading entries
    const char* code;
    const char* index;
  };
  // Bars separate entries, and = and / separate the three parts; a missing part stays empty.
  // Blanks are removed only around the whole list, so the first code of " 21 = 3 / 4 " keeps its
  // trailing blank and must be looked up with it. The lookup ends at the first empty code: in
  // "11=5/6||13=9" the third entry is filled, but 13 is not found.
  const Case cases[] = {
      {"11=5/6|12=7/8", {{"11", "5", "6"}, {"12", "7", "8"}}, "12", "2"},
      {"11=5/6|12=7", {{"11", "5", "6"}, {"12", "7", ""}}, "11", "1"},
      {"11=5/6||13=9", {{"11", "5", "6"}, {"", "", ""}, {"13", "9", ""}}, "13", "NO"},
      {"11=5/6", {{"11", "5", "6"}}, " 11", "NO"},       // exact comparison
      {"Ab=1/2", {{"Ab", "1", "2"}}, "ab", "NO"},        // case counts
      {" 21 = 3 / 4 ", {{"21 ", " 3 ", " 4"}}, "21 ", "1"},  // inner blanks belong to the parts
      {" ", {{"", "", ""}}, "", "NO"},
      {"11=5/6|", {{"11", "5", "6"}, {"", "", ""}}, "x", "NO"},
  };
  SiteSettings s;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    s.str_Site_Add_MultiCodeSite_Number[2] = c.list;
    CurrentSite cur;
    SystemKeysInMemory keys;
    // Planted beyond the longest list in the table above, so it disappears only if the selection
    // also clears the entries after the last parsed one.
    cur.SiteCodeTable[5] = {"stale", "x", "y"};
    ASSERT_TRUE(Select_Site(s, cur, keys, "2"));
    for (size_t i = 0; i < c.entries.size(); ++i) {
      EXPECT_EQ(cur.SiteCodeTable[i].account_code, c.entries[i].account_code) << i;
      EXPECT_EQ(cur.SiteCodeTable[i].extension_add, c.entries[i].extension_add) << i;
      EXPECT_EQ(cur.SiteCodeTable[i].trunk_add, c.entries[i].trunk_add) << i;
    }
    EXPECT_EQ(cur.SiteCodeTable[5].account_code, "");
    EXPECT_EQ(Find_Site_Code_Index(cur, c.code), c.index);
  }
}

TEST(SelectSite, ListLongerThanTheTableKeepsTheFirstFifty) {
  std::string list;
  // Builds the codes 101 to 160. Code 150 is the fiftieth and the last one kept; 151 is already
  // dropped.
  for (int i = 1; i <= 60; ++i) list += (i > 1 ? "|" : "") + std::to_string(100 + i) + "=1/2";
  SiteSettings s;
  s.str_Site_Add_MultiCodeSite_Number[1] = list;
  CurrentSite cur;
  SystemKeysInMemory keys;
  ASSERT_TRUE(Select_Site(s, cur, keys, "1"));
  EXPECT_EQ(Find_Site_Code_Index(cur, "150"), "50");
  EXPECT_EQ(Find_Site_Code_Index(cur, "151"), "NO");
}

TEST_F(Sites, FormatFileIsWrittenByteForByteAtEveryStart) {
  // Written out in full with CRLF line ends, so a changed name, number or line end in the written
  // file breaks the comparison.
  const std::string golden =
      "[PABX]\r\n"
      "1=NEC SMDS\r\n"
      "2=NEC SMDR sv8100\r\n"
      "3=NEC SMDR sv8300\r\n"
      "4=NEC SMDR sv8500\r\n"
      "5=NEC SMDR sv9100 dd/mm/yy\r\n"
      "6=NEC SMDR sv9100 mm/dd/yy\r\n"
      "7=NEC SMDR sv9500\r\n"
      "8=MITEL SX-2000\r\n"
      "9=MITEL SX-2000 X1\r\n"
      "10=MITEL SX-2000 MV1\r\n"
      "11=NORTHER-1\r\n"
      "12=NORTHER-2\r\n"
      "13=Ericsson BP 250\r\n"
      "14=Ericsson BP 250 X1\r\n"
      "15=Ericsson MD 110 BC 6\r\n"
      "16=Ericsson MD 110 BC 6 STD\r\n"
      "17=Ericsson MD 110 BC 8 Form 2\r\n"
      "18=Ericsson MD 110 BC 9 Form 2\r\n"
      "19=Ericsson MD 110 BC 12\r\n"
      "20=Ericsson MX 1 FORM 1\r\n"
      "21=ASTRA TSE-4\r\n"
      "22=Aastra TSW Form2\r\n"
      "23=Aastra TSW Form4\r\n"
      "24=LG GDK/LDK [ ddmmyy ]\r\n"
      "25=SMDR_LG [mmddyy]\r\n"
      "26=LG-Ericsson iPECS-CM-INF-001\r\n"
      "27=LG-Ericsson iPECS-CM-INF-002\r\n"
      "28=LG-Ericsson iPECS-UCP/EMG dd/mm\r\n"
      "29=LG-Ericsson iPECS-UCP/EMG mm/dd\r\n"
      "30=Ericsson-LG EMG-800 mm/dd/yy\r\n"
      "31=Ericsson-LG EMG-800 dd/mm/yy\r\n"
      "32=Panasonic KX-TDA\r\n"
      "33=Panasonic KX-TEB\r\n"
      "34=SIEMENS HICOM 150\r\n"
      "35=NCH Form-I\r\n"
      "36=Avaya Format-hmmss\r\n"
      "37=Avaya Format-sssss\r\n"
      "38=ALCATEL 4400-3\r\n"
      "39=Grandstream IP-PABX UCM-6xxx\r\n";

  // Has to come before the Write below, which brings the Rate folder into being.
  EXPECT_FALSE(Write_Format_File());  // no Rate folder: the caller decides
  // Content from an earlier start or edited by hand is replaced, not merged.
  app.Write("Rate/Format.txt", "[PABX]\n1=edited by hand\n");
  ASSERT_TRUE(Write_Format_File());
  EXPECT_EQ(app.Read("Rate/Format.txt"), golden);
}

}  // namespace
}  // namespace ovira
