/*
 * Checks the settings rows of the collector's channels: the section and default a key resolves to,
 * the typed values an entry box accepts, and what a first load writes to the settings file. The
 * rows found by key are the same ones handed to Check_Setting_Entry, so lookup and validation rest
 * on one description. Only the group test touches files, through the SettingsTest fixture.
 */
#include "shared/collector_channel_settings.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "shared/secrets.h"
#include "shared/sites.h"
#include "support/settings_fixture.h"

namespace ovira {
namespace {

TEST(CollectorChannelRow, FindsTheCollectorsOwnKeysAndTheSharedSiteKeys) {
  // A shared key is the main program's row itself, not a second declaration.
  EXPECT_EQ(&Collector_Channel_Row(3, "StatusPort"), &Site_Row(3, "StatusPort"));
  EXPECT_EQ(&Collector_Channel_Row(9, "Name"), &Site_Row(9, "Name"));
  const SettingKey& port = Collector_Channel_Row(3, "IPPort");
  // The channel number becomes part of the section name: channel 3 reads from Corvex3.
  EXPECT_EQ(port.section, "Corvex3");
  EXPECT_EQ(port.default_value, "60020");
  EXPECT_EQ(Collector_Channel_Row(1, "IP_Login_Pwd").rule.kind, SettingKind::Sealed);
  EXPECT_THROW(Collector_Channel_Row(3, "NoSuchKey"), std::out_of_range);
  // Channels 1 and 9 are found above while 0 and 10 throw, so the lookup checks both ends of its
  // range.
  EXPECT_THROW(Collector_Channel_Row(0, "IPPort"), std::out_of_range);
  EXPECT_THROW(Collector_Channel_Row(10, "IPPort"), std::out_of_range);
  EXPECT_EQ(Ip_Server_Row(2, "strIP_Server_AutoClose_Time").section, "Corvex2");
  // The IP server rows share the CorvexN section but not its keys: StatusPort, found for a channel
  // above, throws here.
  EXPECT_THROW(Ip_Server_Row(2, "StatusPort"), std::out_of_range);
}

TEST(CollectorChannelRow, EntryBoxesTakeTheCollectorsRanges) {
  struct Case {
    const SettingKey* row;
    const char* typed;
    const char* stored;  // nullptr: refused
  };
  // Limits are tested in pairs on either side: 65535 is stored and 65536 refused, 60 is stored and
  // 61 refused.
  const Case cases[] = {
      {&Collector_Channel_Row(1, "str_Do_ReConnect_To_Server_Time"), "0", nullptr},
      {&Collector_Channel_Row(1, "str_Do_ReConnect_To_Server_Time"), "999999999", "999999999"},
      {&Collector_Channel_Row(1, "str_Do_ReConnect_To_Server_Time"), "1000000000", nullptr},
      {&Collector_Channel_Row(1, "IPPort"), "65535", "65535"},
      {&Collector_Channel_Row(1, "IPPort"), "65536", nullptr},
      {&Collector_Channel_Row(1, "PABXDeviceParity"), "o", "o"},
      {&Collector_Channel_Row(1, "PABXDeviceParity"), "x", nullptr},
      {&Collector_Channel_Row(1, "Speed"), "19200", "19200"},
      {&Collector_Channel_Row(1, "Speed"), "38400", nullptr},
      {&Ip_Server_Row(1, "strIP_Server_AutoClose_Time"), "60", "60"},
      {&Ip_Server_Row(1, "strIP_Server_AutoClose_Time"), "61", nullptr},
      {&Ip_Server_Row(1, "strIP_Server_AutoClose_All_Socket"), "10", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row->key + " " + c.typed);
    const SettingEntryCheck check = Check_Setting_Entry(*c.row, c.typed);
    EXPECT_EQ(check.ok, c.stored != nullptr);
    // A refused entry has only its ok flag compared, never its value.
    if (c.stored) {
      EXPECT_EQ(check.value, c.stored);
    }
  }
}

class CollectorChannelGroup : public test::SettingsTest {};

TEST_F(CollectorChannelGroup, ANewSectionIsWrittenInOneGoInItsOrder) {
  // The default password is given in clear, yet the load must store it sealed, as the last check
  // shows.
  app.Write("Setting/Defaults.ini", "[Defaults]\nIP_Login_Pwd=first\n");
  CollectorChannelKeys k;
  ASSERT_TRUE(Load_Settings_Group(Collector_Channel_Group(5, 6000), k).complete);
  const Keys section = Section("Corvex5");
  // This must stop the test on a mismatch: the loop below indexes order by the section's size, and
  // a fifteenth key would read past the array.
  ASSERT_EQ(section.size(), 14u);
  const char* order[] = {"PABXDeviceParity", "IP_Login_User", "IP_Login_Pwd", "str_Do_ReConnect_To_Server_Time",
                         "ShowWide",         "ShowHigh",      "Use",          "Port",
                         "Speed",            "Parity",        "Len",          "Stop",
                         "IP",               "IPPort"};
  for (size_t i = 0; i < section.size(); ++i) EXPECT_EQ(section[i].first, order[i]);
  EXPECT_EQ(k.ShowHigh, "6000");  // the window's own height
  EXPECT_EQ(Open_Secret(Get("Corvex5", "IP_Login_Pwd")).value_or(""), "first");
}

}  // namespace
}  // namespace ovira
