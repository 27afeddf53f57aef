/*
 * Checks how the reload settings are loaded from Configuration.ini, how find criteria are cleared
 * and normalised, and how Calculation.ini is read or replaced by a default. The settings tests
 * compare both the struct and the file, since a loader may correct a value in memory, complete a
 * key on disk or leave a gap as it is. The calculation tests hand the loader a reader and a writer
 * from a fake that counts its reads. The find pattern tests work in memory only.
 */
#include "shared/reload_find_settings.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/app_path.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "shared/settings_file.h"
#include "shared/text.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

class ReloadSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { app.Make_Folder("Setting"); }
  // Reads from disk and not from the struct. The "?" stands for a key that is absent, which no
  // case stores as a value.
  std::string Key(const char* key) const { return Read_Ini_String(Configuration_Ini(), "SpeedReload", key, "?"); }
  test::TempApp app;
  ReloadSettings reload;
};

TEST_F(ReloadSettingsTest, FirstRunWritesEveryKeyWithItsDefault) {
  std::string dial_call;
  Load_Speed_Reload(reload);
  Load_Norther_Dial_Call(dial_call);
  // Compared as a list, so the order in which the keys are written counts as well as their values.
  const Pairs speed = {{"Speed", "500"},
                       {"Max_Papx_View", "300"},
                       {"ReloadShow", "1"},
                       {"IncomingGroupShow", "1"},
                       {"Max_ReloadShow_Display", "300000"},
                       {"Status_Do_Tieline_CodeAddCall", "0"},
                       {"Status_Do_Show_Mobile_Only", "0"},
                       {"Status_Do_TielineGroupShow", "1"},
                       {"str_SignAddCodeDial", "+"},
                       {"Status_Do_LogTxtNewReload", "0"}};
  EXPECT_EQ(Ini_Section(Configuration_Ini(), "SpeedReload"), speed);
  EXPECT_EQ(Ini_Section(Configuration_Ini(), "Norther"), (Pairs{{"DialCall", "3"}}));
  EXPECT_EQ(reload.str_Reload_Speed, "500");
  EXPECT_EQ(reload.Max_Papx_View, 300);
  EXPECT_EQ(reload.str_SignAddCodeDial, "+");
  EXPECT_EQ(reload.Status_Do_TielineGroupShow, "1");
  EXPECT_EQ(dial_call, "3");
}

// A hand-edited speed below 1 would stall every reload; it is held inside
// the range the options window accepts, and the file is left as it stands.
TEST_F(ReloadSettingsTest, SpeedIsHeldInsideTheUsableRange) {
  struct Case {
    const char* stored;
    const char* in_memory;
  };
  // Text that is no number ends at the lower bound, as zero and negative values do. Both bounds
  // belong to the range: 20 and 1500 pass unchanged, and 1501 comes down to 1500.
  const Case cases[] = {{"0", "20"},       {"-5", "20"},      {"abc", "20"},     {"19.9", "20"},
                        {"20", "20"},      {"750", "750"},    {"1500", "1500"},  {"1500.4", "1500"},
                        {"1501", "1500"},  {"99999", "1500"}, {" 640 ", "640"}};
  for (const auto& c : cases) {
    app.Write("Setting/Configuration.ini", std::string("[SpeedReload]\nSpeed=") + c.stored + "\n");
    Load_Speed_Reload(reload);
    EXPECT_EQ(reload.str_Reload_Speed, c.in_memory) << c.stored;
    // The correction stays in memory. The stored text is compared without its outer blanks because
    // reading a key from the file drops them, as with " 640 ".
    EXPECT_EQ(Key("Speed"), Trim_Blanks(c.stored)) << c.stored;
  }
}

// Defaults are filled in by group and not by key. Speed is present, so its neighbours
// Max_Papx_View and ReloadShow stay missing and load as 0 and as empty text.
// Max_ReloadShow_Display is there but empty, which counts as missing, and it stands alone, so it
// gets its default in memory and on disk.
TEST_F(ReloadSettingsTest, KeysMissingOnTheirOwnInsideAGroupStayMissing) {
  app.Write("Setting/Configuration.ini",
            "[SpeedReload]\nSpeed=500\nStatus_Do_Tieline_CodeAddCall=1\nMax_ReloadShow_Display=\n");
  Load_Speed_Reload(reload);
  EXPECT_EQ(reload.Max_Papx_View, 0);
  EXPECT_EQ(Key("Max_Papx_View"), "?");
  EXPECT_EQ(reload.ReloadShow, "");
  EXPECT_EQ(reload.Status_Do_Tieline_CodeAddCall, "1");
  EXPECT_EQ(reload.Status_Do_Show_Mobile_Only, "");
  EXPECT_EQ(Key("Status_Do_Show_Mobile_Only"), "?");
  // Keys that are groups of their own are completed.
  EXPECT_EQ(reload.Max_ReloadShow_Display, "300000");
  EXPECT_EQ(Key("Max_ReloadShow_Display"), "300000");
  EXPECT_EQ(Key("str_SignAddCodeDial"), "+");
}

TEST_F(ReloadSettingsTest, ListSizeIsAWholeNumberOfSixteenBits) {
  struct Case {
    const char* stored;
    int16_t rows;
  };
  // A half goes to the even neighbour, so 100.5 gives 100 while 101.5 gives 102. 70000 is held at
  // the largest 16-bit value, where plain truncation to 16 bits would give 4464.
  const Case cases[] = {{"300", 300}, {"100.5", 100}, {"101.5", 102}, {"x", 0}, {"70000", 32767}};
  for (const auto& c : cases) {
    app.Write("Setting/Configuration.ini", std::string("[SpeedReload]\nSpeed=500\nMax_Papx_View=") + c.stored + "\n");
    Load_Speed_Reload(reload);
    EXPECT_EQ(reload.Max_Papx_View, c.rows) << c.stored;
  }
}

// The two kinds of field have different neutral values: a pattern is cleared to empty text, a
// field flag to "0". Fields that were not set beforehand must end up with them too.
TEST(FindCriteria, ClearedToNoFilter) {
  FindCriteria f;
  f.str_Find_Pattern_1 = "02*";
  f.str_Find_Pattern_8 = "x";
  f.str_Find_In_Trunk = "1";
  Clear_Find_Criteria(f);
  for (const auto* p : {&f.str_Find_Pattern_1, &f.str_Find_Pattern_2, &f.str_Find_Pattern_3, &f.str_Find_Pattern_4,
                        &f.str_Find_Pattern_5, &f.str_Find_Pattern_6, &f.str_Find_Pattern_7, &f.str_Find_Pattern_8})
    EXPECT_EQ(*p, "");
  for (const auto* s : {&f.str_Find_In_DialNumber, &f.str_Find_In_Extension, &f.str_Find_In_Trunk,
                        &f.str_Find_In_DestinationGroup})
    EXPECT_EQ(*s, "0");
}

// Stand-in for the calculation file's own reader: passes over a byte-order
// mark and blank lines and wants a class header before any value line.
const char kDefaultCalculation[] = "[Local]\n3|1\n";

struct FakeCalculation {
  int reads = 0;
  bool writer_works = true;
  // Both callbacks capture this, so the fake has to outlive the access object made here.
  CalculationFileAccess Access() {
    return {[this] {
              if (!writer_works) return false;
              return Replace_File_Locked(App_File("Setting/Calculation.ini"), kDefaultCalculation);
            },
            [this] {
              // Counted before anything can throw, so a failed read is included in the number.
              ++reads;
              const auto content = Read_File(App_File("Setting/Calculation.ini"));
              if (!content) throw std::runtime_error("cannot open");
              for (const auto& line : Split_Text(Skip_Bom(*content), "\n")) {
                // A line holding blanks is not passed over: "  \r" is neither empty nor a lone
                // carriage return, so it goes on to the header check and throws there.
                if (line.empty() || line == "\r") continue;
                if (line[0] != '[') throw std::runtime_error("value before header");
                return;
              }
              throw std::runtime_error("no header");
            }};
  }
};

TEST(CalculationProbe, FileIsReadOrReplaced) {
  const FixedClock clock(LocalDateTime{2026, 12, 16, 22, 15, 7});
  struct Case {
    const char* name;
    std::optional<std::string> file;
    bool default_written;
    const char* kept_as;  // and the message and log that go with it
    int reads;
  };
  // The missing, empty and blank files would each make the fake reader throw, yet they expect a
  // single read: the default is written before the reader is called. In the last case the first
  // read throws, the file is kept under a name made from the clock, 22:15:07 giving 221507, and
  // the second read takes the default.
  const Case cases[] = {
      {"missing", std::nullopt, true, "", 1},
      {"empty", std::string(""), true, "", 1},
      {"blank lines only", std::string("\n  \r\n"), true, "", 1},
      {"good", std::string("[Mobile]\n1|2\n"), false, "", 1},
      {"byte-order mark and blank lines before the header", std::string("\xEF\xBB\xBF\n\n[Mobile]\n1|2\n"), false,
       "", 1},
      {"value line before any header", std::string("1|2\n[Mobile]\n"), true,
       "Calculation.ini.bad-20261216-221507", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempApp app;
    app.Make_Folder("Setting");
    // A missing file and an empty one are separate cases, so nothing is written when there is no
    // content at all.
    if (c.file) app.Write("Setting/Calculation.ini", *c.file);
    FakeCalculation fake;
    const CalculationProbe probe = Load_Calculation_File(fake.Access(), clock);
    EXPECT_EQ(probe.default_written, c.default_written);
    EXPECT_EQ(probe.kept_as, c.kept_as);
    EXPECT_EQ(fake.reads, c.reads);
    EXPECT_EQ(app.Read("Setting/Calculation.ini"), c.default_written ? kDefaultCalculation : *c.file);
    // A kept copy, a message and a log entry go together: either all three are there or none is. A
    // file that was merely missing or blank is replaced without a word.
    const bool kept = *c.kept_as != '\0';
    EXPECT_EQ(!probe.message.empty(), kept);
    EXPECT_EQ(app.Diag_Has("settings", "Calculation.ini could not be read"), kept);
    if (kept) {
      EXPECT_EQ(app.Read(std::string("Setting/") + c.kept_as), *c.file);
      // The message has to name the copy, so that a user can find the old content again.
      EXPECT_NE(probe.message.find(c.kept_as), std::string::npos);
    }
  }
}

TEST(CalculationProbe, ErrorReadingTheDefaultPassesToTheCaller) {
  test::TempApp app;  // no Setting folder: the default cannot be written
  FakeCalculation fake;
  // The writer reports failure and leaves no file, so the reader throws "cannot open". With no
  // default to fall back on, that error must reach the caller and not be swallowed.
  fake.writer_works = false;
  EXPECT_THROW(Load_Calculation_File(fake.Access(), FixedClock(LocalDateTime{})), std::runtime_error);
}

}  // namespace
}  // namespace ovira

namespace ovira {
namespace {

TEST(FindPattern, NormalisedAsTheFindWindowStoresIt) {
  struct Case {
    const char* typed;
    bool dial_number;
    const char* stored;
  };
  // A dialled number is upper-cased first, loses its inner blanks and has each mark turned into
  // one "+": "02-123 45" becomes "02+12345". In the other fields a small x is an ordinary letter
  // and only the capital X is a mark, so "x12" stays and "X12" becomes "+12".
  const Case cases[] = {
      {"02-123 45", true, "02+12345"},     // inner blank goes with the dialled number
      {"XXX1234", true, "+++1234"},        // ends with
      {"X555X", true, "+555+"},            // contains
      {"x555x", true, "+555+"},            // upper-cased first, so x is a wild mark too
      {"a/b\\c?d", true, "A+B+C+D"},
      {"x12", false, "x12"},               // other fields: no upper-casing
      {"X12", false, "+12"},
      {"  20 1  ", false, "20 1"},         // only the outer blanks go
      {"   ", false, ""},
      {"   ", true, ""},
      {"02XXX", false, "02+++"},
      {"", true, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Normalise_Find_Pattern(c.typed, c.dial_number), c.stored) << c.typed << " dial=" << c.dial_number;
}

TEST(FindPattern, LabelReadsFindOnlyWithAFieldAndAPattern) {
  struct Case {
    const char* flag;      // value of the trunk flag
    const char* pattern;   // pattern 8
    const char* caption;
  };
  // The flag is compared as a number, so "1.0" switches the field on just as "1" does, while "2"
  // does not. A flag without a pattern, or a pattern without its flag, leaves the label empty.
  const Case cases[] = {
      {"1", "12", "Find"}, {"1", "", ""}, {"0", "12", ""}, {"2", "12", ""}, {"1.0", "12", "Find"},
  };
  for (const Case& c : cases) {
    FindCriteria f;
    // Sets the other flags to "0" and their patterns to empty text, so that only the trunk field
    // can bring up the label.
    Clear_Find_Criteria(f);
    f.str_Find_In_Trunk = c.flag;
    f.str_Find_Pattern_8 = c.pattern;
    EXPECT_EQ(Find_Label_Caption(f), c.caption) << c.flag << "/" << c.pattern;
  }
}

}  // namespace
}  // namespace ovira
