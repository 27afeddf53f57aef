/*
 * Feeds made-up call lines to the two Panasonic parsers and checks the call each line leaves, or
 * that the line is refused. Tda and Teb lay texts at fixed columns on a blank line, and the tables
 * pair such lines with the expected call for Run_Line_Cases to put through the parser. A callback
 * given to Run_Line_Cases changes the harness settings, which is how the Thai status and the
 * month-first dates are reached. The setting behind the date order is tested apart, through an ini
 * file in a temporary application. The last test hands whole records, by format name, to the
 * feeder of damaged lines.
 */
#include "main/parsers/panasonic.h"

#include <gtest/gtest.h>

#include <string>

#include "line_cases.h"
#include "shared/settings_file.h"
#include "shared/system_settings.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::LineCase;
using test::Record_Line;
using test::Run_Line_Cases;

// KX-TDA call line: 65 characters, or longer with the account code (67-70)
// and the transfer mark (77-79).
std::string Tda(std::string_view time, std::string_view extension, std::string_view trunk, std::string_view number,
                size_t length = 65, std::string_view account = "", std::string_view tail = "") {
  // Fields are written in this order, so a number of more than 31 characters would lose its end to
  // the duration at 58. An empty account or tail writes nothing. The tail is placed to end on the
  // last column: with length 79 and "TR" it starts at 79 - 2 + 1 = 78, so a padded line still ends
  // in a character that is not blank.
  return Record_Line(length, {{1, "15/12/26"},
                              {10, time},
                              {18, extension},
                              {24, trunk},
                              {27, number},
                              {58, "00:01:05"},
                              {67, account},
                              {length - tail.size() + 1, tail}});
}

TEST(PanasonicKxTdaParser, RecordTable) {
  // At 32 characters this is far below the 65 of an outside call, and it is the EXT at 27 that
  // gets it taken; the case of 64 characters without EXT is refused. The star before 201 must not
  // reach the extension.
  const std::string internal = Record_Line(32, {{1, "15/12/26"}, {10, "02:30PM"}, {18, "*201"}, {27, "EXT202"}});
  // The mark counts only on a line of 79 characters: here TR lies at 78-79, while the case of 78
  // characters has it at 77-78 and gets no status. The Thai run below uses the same line.
  const std::string transfer = Tda("02:30PM", "201", "001", "022345678", 79, "", "TR");
  // The nine expected texts follow CallExpected: extension, number, trunk, date, start time,
  // duration, destype, status and authorize. 02:30PM becomes 2 + 12 = 14:30:00, and 00:01:05
  // becomes 1:05. The destype is 1 for an internal call, 2 for an incoming one and empty for an
  // outgoing one.
  Run_Line_Cases(&Parse_Panasonic_KX_TDA,
                 {
                     {"outgoing, afternoon", Tda("02:30PM", "201", "001", "022345678"), true,
                      {"201", "022345678", "001", "15/12/2026", "14:30:00", "1:05", "", "", ""}},
                     {"internal: one minute whatever is printed; no trunk gives the called extension", internal,
                      true, {"201", "202", "202", "15/12/2026", "14:30:00", "1:00", "1", "", ""}},
                     {"internal with a trunk keeps it",
                      Record_Line(40, {{1, "15/12/26"}, {10, "09:00AM"}, {18, "201"}, {24, "007"}, {27, "EXT 202"},
                                       {58, "00:09:09"}}),
                      true, {"201", "202", "007", "15/12/2026", "09:00:00", "1:00", "1", "", ""}},
                     {"incoming <I>: marks removed", Tda("02:30PM", "201", "001", "<I>0812345678"), true,
                      {"201", "0812345678", "001", "15/12/2026", "14:30:00", "1:05", "2", "", ""}},
                     {"incoming <D><I>", Tda("02:30PM", "201", "001", "<D><I>021234567"), true,
                      {"201", "021234567", "001", "15/12/2026", "14:30:00", "1:05", "2", "", ""}},
                     {"direct-in: only the number after <I>", Tda("02:30PM", "201", "001", "<D>301<I>021234567"),
                      true, {"201", "021234567", "001", "15/12/2026", "14:30:00", "1:05", "2", "", ""}},
                     {"service number beginning 1 cut to four", Tda("02:30PM", "201", "001", "11331"), true,
                      {"201", "1133", "001", "15/12/2026", "14:30:00", "1:05", "", "", ""}},
                     {"1234... stays whole", Tda("02:30PM", "201", "001", "123456"), true,
                      {"201", "123456", "001", "15/12/2026", "14:30:00", "1:05", "", "", ""}},
                     {"three characters beginning 1 stay", Tda("02:30PM", "201", "001", "191"), true,
                      {"201", "191", "001", "15/12/2026", "14:30:00", "1:05", "", "", ""}},
                     {"# and behind it dropped", Tda("02:30PM", "201", "001", "0223#45"), true,
                      {"201", "0223", "001", "15/12/2026", "14:30:00", "1:05", "", "", ""}},
                     {"number beginning # is empty", Tda("02:30PM", "201", "001", "#123"), true,
                      {"201", "", "001", "15/12/2026", "14:30:00", "1:05", "", "", ""}},
                     {"account code to the end of a line of 70", Tda("02:30PM", "201", "001", "0223", 70, "7788"),
                      true, {"201", "0223", "001", "15/12/2026", "14:30:00", "1:05", "", "", "< 7788 >"}},
                     {"account code 67-70 of a longer line", Tda("02:30PM", "201", "001", "0223", 75, "7788", "X"),
                      true, {"201", "0223", "001", "15/12/2026", "14:30:00", "1:05", "", "", "< 7788 >"}},
                     {"79 characters with TR: transfer", transfer, true,
                      {"201", "022345678", "001", "15/12/2026", "14:30:00", "1:05", "", "Transfer", ""}},
                     {"78 characters with TR: no transfer", Tda("02:30PM", "201", "001", "0223", 78, "", "TR"), true,
                      {"201", "0223", "001", "15/12/2026", "14:30:00", "1:05", "", "", ""}},
                     {"hour 12 PM stays 12", Tda("12:05PM", "201", "001", "0223"), true,
                      {"201", "0223", "001", "15/12/2026", "12:05:00", "1:05", "", "", ""}},
                     {"hour 12 AM becomes 00", Tda("12:05AM", "201", "001", "0223"), true,
                      {"201", "0223", "001", "15/12/2026", "00:05:00", "1:05", "", "", ""}},
                     {"morning unchanged", Tda("09:05AM", "201", "001", "0223"), true,
                      {"201", "0223", "001", "15/12/2026", "09:05:00", "1:05", "", "", ""}},
                     {"one-digit hour keeps the key in place", Tda(" 9:05PM", "201", "001", "0223"), true,
                      {"201", "0223", "001", "15/12/2026", "21:05:00", "1:05", "", "", ""}},
                     {"64 characters and not internal", Tda("02:30PM", "201", "001", "0223").substr(0, 64), false,
                      {}},
                     {"80 characters", Tda("02:30PM", "201", "001", "0223", 80, "", "X"), false, {}},
                     {"ring line", Tda("02:30PM", "201", "001", "Ring 0223"), false, {}},
                     {"alarm line", Tda("02:30PM", "201", "001", "ALM 12"), false, {}},
                     {"rule line", Tda("02:30PM", "201", "001", "-----"), false, {}},
                     {"no slash at 6", Record_Line(65, {{1, "15/12-26"}, {10, "02:30PM"}, {65, "5"}}), false, {}},
                     {"no colon at 12", Record_Line(65, {{1, "15/12/26"}, {10, "02.30PM"}, {65, "5"}}), false, {}},
                 });
  // Only the language differs from the transfer case above, so the status is the one text allowed
  // to change.
  Run_Line_Cases(&Parse_Panasonic_KX_TDA,
                 {{"transfer in Thai", transfer, true,
                   {"201", "022345678", "001", "15/12/2026", "14:30:00", "1:05", "", "โอนมา", ""}}},
                 [](test::ParserHarness& h) { h.keys.str_Language = "Thai"; });
}

// KX-TEB call line: 71 characters.
std::string Teb(std::string_view date, std::string_view time, std::string_view number, size_t length = 71) {
  // A date shorter than eight characters leaves column 8 blank and moves the slashes: 5/12/26 has
  // its first at 2, 15/12/26 at 3. The other fields stay in place, so the date cases vary nothing
  // else. The fixed duration 01:02:03 is 60 + 2 minutes, hence 62:03 in the calls.
  return Record_Line(length, {{1, date},
                              {10, time},
                              {17, "201"},
                              {22, "005"},
                              {26, number},
                              {64, "01:02:03"}});
}

TEST(PanasonicKxTebParser, RecordTable) {
  // These must be refused whichever date order is set, so both tables start from a copy of them.
  // The first line is cut at 65, just before the colon at 66.
  const std::vector<LineCase> common = {
      {"65 characters", Teb("15/12/26", "02:30PM", "0223", 71).substr(0, 65), false, {}},
      {"heading line", Teb("Date    ", "02:30PM", "0223"), false, {}},
      {"rule line", Teb("15/12/26", "02:30PM", "----"), false, {}},
      {"no colon at 66", Record_Line(71, {{1, "15/12/26"}, {10, "02:30PM"}, {64, "01-02-03"}}), false, {}},
  };
  std::vector<LineCase> day_first = common;
  day_first.insert(day_first.end(),
                   {
                       {"incoming: the number is not kept", Teb("15/12/26", "02:30PM", "<I>0812345678"), true,
                        {"201", "", "005", "15/12/2026", "14:30:00", "62:03", "2", "", ""}},
                       {"dd/mm/yy", Teb("15/12/26", "02:30PM", "022345678"), true,
                        {"201", "022345678", "005", "15/12/2026", "14:30:00", "62:03", "", "", ""}},
                       {"d/mm/yy: the day gets its zero", Teb("5/12/26", "10:30AM", "0223"), true,
                        {"201", "0223", "005", "05/12/2026", "10:30:00", "62:03", "", "", ""}},
                       {"dd/m/yy: the month gets its zero", Teb("15/1/26", "12:10AM", "0223"), true,
                        {"201", "0223", "005", "15/01/2026", "00:10:00", "62:03", "", "", ""}},
                       {"one-digit hour", Teb("15/12/26", " 3:30PM", "0223"), true,
                        {"201", "0223", "005", "15/12/2026", "15:30:00", "62:03", "", "", ""}},
                   });
  // No callback is passed, so this run also relies on day first being what the harness has without
  // one.
  Run_Line_Cases(&Parse_Panasonic_KX_TEB, day_first);

  std::vector<LineCase> month_first = common;
  // 12/15/26 can only be read month first, since there is no month 15. The call date still comes
  // out day first.
  month_first.push_back({"mm/dd/yy with the setting off", Teb("12/15/26", "02:30PM", "022345678"), true,
                         {"201", "022345678", "005", "15/12/2026", "14:30:00", "62:03", "", "", ""}});
  Run_Line_Cases(&Parse_Panasonic_KX_TEB, month_first,
                 [](test::ParserHarness& h) { h.system.bPanasonic_TEB_ddmm = false; });
}

TEST(PanasonicKxTebSetting, DayFirstOnlyForOne) {
  // A null pointer stands for a key that is not in the ini file. The 1.0 case shows that the
  // stored text counts by its value and not its spelling; other numbers and words turn day first
  // off.
  const std::pair<const char*, bool> cases[] = {{nullptr, true}, {"1", true}, {"1.0", true},
                                                {"0", false},     {"2", false}, {"yes", false}};
  for (const auto& [stored, on] : cases) {
    SCOPED_TRACE(stored ? stored : "(missing)");
    test::TempApp app;
    app.Make_Folder("Setting");
    if (stored) Write_Ini_String("Systems", "Panasonic_TEB_ddmm", stored, Configuration_Ini());
    SystemSettings s;
    // Starting from the opposite value proves that the loader set the flag, not that it happened
    // to be right already.
    s.bPanasonic_TEB_ddmm = !on;
    Load_Panasonic_TEB_ddmm(s);
    EXPECT_EQ(s.bPanasonic_TEB_ddmm, on);
    if (!stored) {
      // A missing key is more than read as on: loading also writes the 1 to the ini file. The
      // empty default given here would show a key that is still absent.
      EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Systems", "Panasonic_TEB_ddmm", ""), "1");
    }
  }
}

TEST(PanasonicParsers, DamagedRecords) {
  // The seeds gather the optional parts, so that damage can fall on each: star, <D> and <I> marks,
  // account code and transfer mark on a full 79 characters, then the short internal form without a
  // trunk, and for KX-TEB a seven-character date with an hour of 12 PM and an incoming mark.
  test::Feed_Damaged_Records("Panasonic KX-TDA", Tda("02:30PM", "*201", "001", "<D>301<I>021234567", 79, "7788", "TR"));
  test::Feed_Damaged_Records("Panasonic KX-TDA",
                             Record_Line(40, {{1, "15/12/26"}, {10, "09:00AM"}, {18, "201"}, {27, "EXT 202"}}));
  test::Feed_Damaged_Records("Panasonic KX-TEB", Teb("5/12/26", "12:30PM", "<I>0812345678"));
}

}  // namespace
}  // namespace ovira
