/*
 * Checks how a collector turns its site's section of the configuration file into its state. The
 * first tests run the pure conversions (model, input path, device, colour) over tables of cases.
 * The later ones use a fixture with a settings file of its own: they store some keys, load a site
 * and compare both the state and what the load wrote back, since loading also fills in and repairs
 * keys.
 */
#include "collector/collector_settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "shared/secrets.h"
#include "support/settings_fixture.h"

namespace ovira {
namespace {

TEST(CollectorModelTable, NamesGiveModelsAndFrameCharacters) {
  struct {
    const char* pabx;
    int model, start, end;
  } cases[] = {
      {"NEC SMDS", 10, 2, 3},
      {"  NEC SMDS  ", 10, 2, 3},
      {"nec smds", 99, 10, 13},
      {"NEC SMDR sv9500", 11, 2, 3},
      {"NEC SMDR sv8100", 15, 10, 13},
      {"LG-Ericsson iPECS-UCP/EMG dd/mm", 51, 10, 13},
      {"Ericsson MD 110 BC 6 STD", 25, 10, 13},
      {"Ericsson BP 250", 21, 10, 13},
      {"Ericsson BP 250 X1", 26, 10, 13},
      {"Grandstream IP-PABX UCM-6xxx", 96, 10, 13},
      {"ALCATEL 4400-3", 99, 10, 13},
      {"", 99, 10, 13},
  };
  // Blanks around a name are dropped but case counts: "nec smds" ends at 99 with LF and CR, just
  // as an unknown or empty name does. The name has to match as a whole, since "Ericsson BP 250"
  // gives 21 and "Ericsson BP 250 X1" gives 26.
  for (const auto& c : cases) {
    const CollectorModel m = CollectorModelTable(c.pabx);
    EXPECT_EQ(m.model, c.model) << c.pabx;
    EXPECT_EQ(m.frame_start, c.start) << c.pabx;
    EXPECT_EQ(m.frame_end, c.end) << c.pabx;
  }
}

TEST(CollectorModelTable, InputPathByUseAndModel) {
  struct {
    const char* use;
    int model;
    InputPath path;
  } cases[] = {{"Serial", 10, InputPath::Serial}, {"ip", 90, InputPath::Serial},   {"", 95, InputPath::Serial},
               {"IP", 90, InputPath::TcpServer},  {"IP", 96, InputPath::TcpServer}, {"IP", 11, InputPath::TcpClient},
               {"IP", 99, InputPath::TcpClient}};
  // "IP" is matched with its case, so "ip" stays on the serial path even with model 90. Only with
  // "IP" does the model decide who listens: the collector for 90 and 96, the exchange for 11 and
  // 99.
  for (const auto& c : cases) EXPECT_EQ(Choose_Input_Path(c.use, c.model), c.path) << c.use << c.model;
}

TEST(SerialDevicePath, PortNumbersAndDevicePaths) {
  struct {
    const char* port;
    const char* device;
  } cases[] = {{"1", "/dev/ttyS0"},  {"15", "/dev/ttyS14"},       {" 3 ", "/dev/ttyS2"}, {"0", ""},
               {"16", ""},           {"COM1", ""},                {"", ""},              {"-1", ""},
               {"/dev/pts/7", "/dev/pts/7"}, {"/dev/ttyUSB0", "/dev/ttyUSB0"}};
  // Port numbers count from 1 and devices from 0, so "15" gives /dev/ttyS14. Numbers outside 1 to
  // 15 and other words give an empty path, while a device path passes through unchanged.
  for (const auto& c : cases) EXPECT_EQ(Serial_Device_Path(c.port), c.device) << c.port;
}

TEST(ColourValue, DecimalHexAndSystemColours) {
  struct {
    const char* text;
    int32_t value;
  } cases[] = {{"&H8000000F", static_cast<int32_t>(0x8000000Fu)},
               {"16761024", 16761024},
               {"&HFF00", 0xFF00},
               {"&hff", 0xFF},
               {"255abc", 255},
               {"abc", 0},
               {"", 0},
               {"99999999999", static_cast<int32_t>(0x8000000Fu)}};
  // Leading digits are enough, so "255abc" gives 255, and text without any gives 0. A number too
  // large for 32 bits falls back to 0x8000000F, which as a signed value is -2147483633.
  for (const auto& c : cases) EXPECT_EQ(Colour_Value(c.text), c.value) << c.text;
}

class CollectorSettingsTest : public test::SettingsTest {};

TEST_F(CollectorSettingsTest, EmptySectionGetsItsDefaults) {
  CollectorState s;
  Load_Collector_Settings(s, 2);
  EXPECT_EQ(s.str_Collector_Section, "Corvex2");
  EXPECT_EQ(s.str_Collector_Number, "2");
  EXPECT_EQ(s.str_Collector_Settings, "9600,n,8,1");
  EXPECT_EQ(s.str_Collector_Port, "1");
  EXPECT_EQ(s.str_Collector_Use, "Serial");
  EXPECT_EQ(s.int_Pabx_Model, 99);
  EXPECT_EQ(s.int_Window_Width_Twips, 14000);
  EXPECT_EQ(s.int_Window_Height_Twips, 7125);
  EXPECT_EQ(s.str_Device_Parity, "E");
  EXPECT_EQ(s.str_Reconnect_Ticks, "60");
  EXPECT_EQ(Get("Corvex2", "PABXDeviceParity"), "E");
  EXPECT_EQ(Get("Corvex2", "IP_Login_User"), "SMDR");
  EXPECT_EQ(Get("Corvex2", "IPPort"), "60020");
  EXPECT_EQ(Get("Corvex2", "IP"), "127.0.0.1");
  // Loading site 2 must leave the other sites' sections alone. "<absent>" stands for a key the
  // file does not have, as opposed to one stored empty.
  EXPECT_EQ(Get("Corvex1", "Port"), "<absent>");
}

TEST_F(CollectorSettingsTest, InputKeysAreRewrittenWhenPortIsEmpty) {
  // Port is left out on purpose: that alone makes the load put the defaults over the Use, IP and
  // IPPort stored here.
  const IniKeyDefault keys[] = {{"Corvex4", "Use", "IP"}, {"Corvex4", "IP", "10.0.0.9"}, {"Corvex4", "IPPort", "5000"}};
  Write_Ini_Strings(Configuration_Ini(), keys);
  CollectorState s;
  Load_Collector_Settings(s, 4);
  EXPECT_EQ(s.str_Collector_Use, "Serial");
  EXPECT_EQ(s.str_Collector_IP, "127.0.0.1");
  EXPECT_EQ(s.str_Collector_IPPort, "60020");
  EXPECT_EQ(s.str_Collector_Port, "1");
}

TEST_F(CollectorSettingsTest, DeviceParityIsRepairedOrKept) {
  struct {
    const char* stored;
    const char* after;
    const char* shown;
  } cases[] = {{"o", "o", "O"}, {"N", "N", "N"}, {"x", "E", "E"}, {"", "E", "E"}, {"EE", "E", "E"}};
  // A valid letter stays in the file as it was typed and is only raised to upper case in the
  // state, so "o" is stored and "O" is used. Anything else, "EE" included, is replaced by "E" in
  // both places.
  for (const auto& c : cases) {
    Write_Ini_String("Corvex1", "PABXDeviceParity", c.stored, Configuration_Ini());
    CollectorState s;
    Load_Collector_Settings(s, 1);
    EXPECT_EQ(Get("Corvex1", "PABXDeviceParity"), c.after) << c.stored;
    EXPECT_EQ(s.str_Device_Parity, c.shown) << c.stored;
  }
}

TEST_F(CollectorSettingsTest, WidthWithoutHeightGivesHeightZeroAndWritesNothing) {
  Write_Ini_String("Corvex1", "ShowWide", "9000", Configuration_Ini());
  CollectorState s;
  Load_Collector_Settings(s, 1);
  EXPECT_EQ(s.int_Window_Width_Twips, 9000);
  // The default height of 7125 belongs to a section that has no width either; once a width is
  // stored, a missing height reads as 0.
  EXPECT_EQ(s.int_Window_Height_Twips, 0);
  EXPECT_EQ(Get("Corvex1", "ShowHigh"), "<absent>");
}

TEST_F(CollectorSettingsTest, FirstExchangePasswordComesSealedFromTheInstallation) {
  app.Write("Setting/Defaults.ini", "[Defaults]\nIP_Login_Pwd=first-secret\n");
  CollectorState s;
  Load_Collector_Settings(s, 1);
  const std::string stored = Get("Corvex1", "IP_Login_Pwd");
  EXPECT_TRUE(Is_Sealed(stored)) << stored;
  // The installation's password is plain text, but the site's section gets it sealed. If it cannot
  // be opened, value_or gives an empty text and the comparison fails instead of reading an empty
  // optional.
  EXPECT_EQ(Open_Secret(stored).value_or(""), "first-secret");
  // A value already there is left alone.
  Write_Ini_String("Corvex1", "IP_Login_Pwd", "kept", Configuration_Ini());
  Load_Collector_Settings(s, 1);
  EXPECT_EQ(Get("Corvex1", "IP_Login_Pwd"), "kept");
}

TEST_F(CollectorSettingsTest, ASecondStartRewritesNothing) {
  // No installation password: the key stays empty, and finding it empty
  // again costs no rewrite of a file eleven processes share.
  CollectorState s;
  Load_Collector_Settings(s, 3);
  EXPECT_EQ(Get("Corvex3", "IP_Login_Pwd"), "");
  const auto cfg = Configuration_Ini();
  // Set back by an hour, so that a rewrite shows even if it falls within the same step of the file
  // system's clock as the first load.
  const auto old_time = std::filesystem::last_write_time(cfg) - std::chrono::hours(1);
  std::filesystem::last_write_time(cfg, old_time);
  Load_Collector_Settings(s, 3);
  EXPECT_EQ(std::filesystem::last_write_time(cfg), old_time);
  EXPECT_EQ(s.str_Collector_Settings, "9600,n,8,1");
}

TEST_F(CollectorSettingsTest, CaptionFromNamePabxAndZone) {
  CollectorState s;
  Load_Collector_Settings(s, 2);
  EXPECT_EQ(Set_Window_Caption(s), "Corvex2 - Communication  [   -   ]");
  EXPECT_EQ(Get("Corvex2", "Name"), "");
  const IniKeyDefault keys[] = {{"Corvex2", "Name", "Head office"}, {"Corvex2", "Pabx", "NEC SMDS"},
                                {"Corvex2", "Zone", "02"}};
  Write_Ini_Strings(Configuration_Ini(), keys);
  // The keys were written after the load and there is no second one, so the caption has to read
  // them from the file itself. The "::::" part appears only when there is a name.
  EXPECT_EQ(Set_Window_Caption(s), "Corvex2 - Communication  ::::  Head office  [ NEC SMDS  -  02 ]");
}

TEST_F(CollectorSettingsTest, OnlyPasswordStatusOnAllowsAClose) {
  struct {
    const char* stored;
    bool allowed;
  } cases[] = {{"ON", true}, {" ON ", true}, {"on", false}, {"OFF", false}, {"", false}, {"ONE", false}};
  // Blanks around the word are ignored, but "on" and "ONE" are refused: the word must be ON, whole
  // and in capitals.
  for (const auto& c : cases) {
    Write_Ini_String("Password", "Status", c.stored, Configuration_Ini());
    CollectorState s;
    EXPECT_EQ(Read_Password_Status(s), c.allowed) << c.stored;
  }
}

}  // namespace
}  // namespace ovira
