/*
 * Feeds hand-built 108-character records to Parse_Astra_TSE4 and checks the call that comes out,
 * or the refusal. Tse4 lays the fields out by column; a test then takes a ParserRun from a
 * ParserHarness, parses, and reads the queued calls and the error count back from that harness.
 * The memory of recent records lives in the harness and not in the run, so a test about repeats
 * keeps one harness over many runs, while a test that needs empty rings makes a new one. The log
 * file name is set before parsing because the record prints no year.
 */
#include "main/parsers/astra_tse4.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame_call_cases.h"
#include "parser_harness.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::Ending_At;
using test::ParserHarness;
using test::Record_Line;
using test::Run_Frame_Cases;

// 108 characters: end 12151430, duration "00125", the trunk right-aligned to
// 108, the dial code from 26 (the code field's last character, 24, is also
// the dial code's first).
std::string Tse4(std::string_view code, std::string_view number, std::string_view extension, std::string_view trunk,
                 std::string_view dial = "", std::string_view duration = "00125") {
  // Columns count from 1. An empty argument leaves its field blank, which is how the tables below
  // ask for an uncoded record or one without a number or extension.
  std::string line = Record_Line(108, {{1, "12151430"},
                                       {10, duration},
                                       {21, code},
                                       {26, dial},
                                       {37, number},
                                       {56, extension},
                                       {80, "555"},
                                       {97, "XX"}});
  // Ending_At gives a start column counted from 1, hence the minus one for the string index. A
  // 9-character trunk starts at column 100, index 99, and a 4-character one at column 105, index
  // 104; both end on 108. The text replaces exactly as many characters as it has, so the line
  // keeps its length.
  const auto [at, text] = Ending_At(108, trunk);
  line.replace(at - 1, text.size(), text);
  return line;
}

TEST(AstraTse4Parser, RecordTable) {
  // The row with the code QZ makes the parser write to Newcode.txt, so the table needs a temporary
  // application folder to run in.
  test::TempApp app;
  const std::string plain = Tse4("", "022345678", "201", "123456789");
  std::string blank_first = plain;
  // Still 108 characters long. With ZZZZ in front, the blank becomes the first of the last 108
  // characters, so the row shows that the check looks there and not at the start of the whole
  // line.
  blank_first[0] = ' ';
  Run_Frame_Cases(
      &Parse_Astra_TSE4,
      {
          {"uncoded on a 9-character trunk stays at 3", plain, true,
           {"201", "201", "022345678", "123456789", "3", ""}},
          {"uncoded, short trunk, short extension: internal", Tse4("", "202", "201", "1234"), true,
           {"201", "201", "202", "1234", "1", ""}},
          {"uncoded, short trunk, 8-character extension: incoming, the caller gets its 0",
           Tse4("", "201", "21234567", "1234"), true, {"201", "201", "021234567", "1234", "2", ""}},
          {"T with a long extension: incoming with an exchange", Tse4("FT", "201", "2123456", "123456789"), true,
           {"201", "201", "02123456", "123456789", "2", ""}},
          {"T with a short extension and trunk: internal", Tse4("T", "202", "201", "1234"), true,
           {"201", "201", "202", "1234", "1", ""}},
          {"T with a short extension on a 9-character trunk stays at 3", Tse4("T", "022345678", "201", "123456789"),
           true, {"201", "201", "022345678", "123456789", "3", ""}},
          {"I on a 9-character trunk: incoming without exchange", Tse4("I", "201", "0812345678", "123456789"), true,
           {"0812345678", "0812345678", "201", "123456789", "2", ""}},
          {"I, 4-character trunk, 8-character extension: incoming with exchange",
           Tse4("I", "201", "21234567", "1234"), true, {"201", "201", "021234567", "1234", "2", ""}},
          {"I, short trunk, short extension: the trunk rule makes it internal", Tse4("CI", "202", "201", "1234"),
           true, {"201", "201", "202", "1234", "1", ""}},
          {"NJ, short trunk: internal", Tse4("NJ", "202", "201", "1234"), true,
           {"201", "201", "202", "1234", "1", ""}},
          {"NJ on a 9-character trunk stays at 3", Tse4("NJ", "202", "201", "123456789"), true,
           {"201", "201", "202", "123456789", "3", ""}},
          {"A, 9-character trunk, longer extension: stays at 3, transfer",
           Tse4("A", "201", "2123456", "123456789"), true, {"2123456", "2123456", "201", "123456789", "3", "Transfer"}},
          {"A, 9-character trunk, shorter extension: internal, transfer", Tse4("A", "022345678", "201", "123456789"),
           true, {"201", "201", "022345678", "123456789", "1", "Transfer"}},
          {"A, short trunk: internal, no status", Tse4("A", "022345678", "201", "1234"), true,
           {"201", "201", "022345678", "1234", "1", ""}},
          {"M stays at 3", Tse4("M", "202", "201", "1234"), true, {"201", "201", "202", "1234", "3", ""}},
          {"a new code stays at 3", Tse4("QZ", "202", "201", "1234"), true, {"201", "201", "202", "1234", "3", ""}},
          {"a one-digit dial code leaves the code unread", Tse4("I", "202", "201", "1234", "5"), true,
           {"201", "201", "202", "1234", "3", ""}},
          {"dial code 0 leaves the code unread", Tse4("I", "202", "201", "1234", "0"), true,
           {"201", "201", "202", "1234", "3", ""}},
          {"a dial code of 10 and more lets the code decide", Tse4("I", "202", "201", "123456789", "12"), true,
           {"201", "201", "202", "123456789", "2", ""}},
          {"only the last 108 characters count", "0123456789AB" + plain, true,
           {"201", "201", "022345678", "123456789", "3", ""}},
          {"the last 108 characters begin with a blank", "ZZZZ" + blank_first, false, {}},
          {"49 characters", plain.substr(0, 49), false, {}},
          {"100 characters", plain.substr(0, 100), false, {}},
          {"duration of 4 characters", Tse4("", "0223", "201", "123456789", "", "0125"), false, {}},
          {"no number", Tse4("", "", "201", "123456789"), false, {}},
          {"no extension", Tse4("", "0223", "", "123456789"), false, {}},
      });
}

TEST(AstraTse4Parser, NewCodesAreNotedOnBothEditions) {
  for (ParserEdition edition : {ParserEdition::Live, ParserEdition::Reload}) {
    // Made anew for each edition, so that Newcode.txt holds the notes of one edition only and the
    // same expected text fits both rounds.
    test::TempApp app;
    ParserHarness h;
    h.call.str_Call_Log_File = "DATA-122026.TXT";
    // The lines must differ from each other, or the repeat check would refuse one before its code
    // counts. The two QZ lines differ in the dial code, the others in code and trunk.
    for (const std::string& line : {Tse4("QZ", "202", "201", "1234"), Tse4("NJ", "202", "201", "1235"),
                                    Tse4("QZ", "202", "201", "1234", "5"), Tse4("W", "202", "201", "1236")}) {
      ParserRun run = h.Run(edition);
      Parse_Astra_TSE4(run, line, {});
    }
    // An unknown code is noted but does not cost the call: all four lines are queued. NJ is a
    // known code and leaves no note.
    EXPECT_EQ(h.queued.size(), 4u);
    // A dial code of one digit leaves the code unread, so it is not noted.
    EXPECT_EQ(app.Read("Newcode.txt"), "QZ\r\nW\r\n");
  }
}

// Each site keeps its own memory of recent records: the same record
// from two exchanges is two calls.
TEST(AstraTse4Parser, RepeatsAreDroppedPerSite) {
  // One record sent from one site. The site goes into str_Current_Site before the parse; taken
  // says whether the record is to be queued or refused as a repeat.
  struct Step {
    const char* site;
    int line;  // 0: the record, n: the n-th other record
    bool taken;
  };
  struct Case {
    const char* what;
    ParserEdition edition;
    std::vector<Step> steps;
  };
  // Records 0 to 99 fill the live ring of 100, so record 0 is still remembered and refused. Record
  // 100 then pushes it out, and record 0 is taken again. This works only because a refused repeat
  // does not renew its place: if it did, one further record would not be enough to push it out.
  std::vector<Step> after_100 = {{"1", 0, true}};
  for (int n = 1; n <= 99; ++n) after_100.push_back({"1", n, true});
  after_100.push_back({"1", 0, false});
  after_100.push_back({"1", 100, true});
  after_100.push_back({"1", 0, true});
  // The same course for the reload ring of 10: records 0 to 9 fill it, 0 is refused, 10 pushes 0
  // out, and 0 is taken once more.
  std::vector<Step> after_10 = {{"1", 0, true}};
  for (int n = 1; n <= 9; ++n) after_10.push_back({"1", n, true});
  after_10.push_back({"1", 0, false});
  after_10.push_back({"1", 10, true});
  after_10.push_back({"1", 0, true});
  const Case cases[] = {
      {"the same record twice from one site", ParserEdition::Live, {{"1", 0, true}, {"1", 0, false}}},
      {"the same record from two sites", ParserEdition::Live, {{"1", 0, true}, {"2", 0, true}, {"2", 0, false}}},
      {"a site outside 1-9 shares site 1's ring", ParserEdition::Live, {{"1", 0, true}, {"", 0, false}}},
      {"live: taken again once 100 others have passed", ParserEdition::Live, after_100},
      {"reload: taken again once 10 others have passed", ParserEdition::Reload, after_10},
      {"reload: two sites", ParserEdition::Reload, {{"3", 0, true}, {"4", 0, true}, {"3", 0, false}}},
  };
  // Only the trunk varies. Record 1 has trunk 100000001 and record 100 has 100000100, always 9
  // characters as in record 0, so that the records are distinct yet are read by the same trunk
  // rules.
  const auto line_of = [](int n) {
    return Tse4("", "022345678", "201", n == 0 ? "123456789" : std::to_string(100000000 + n));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new harness for each case starts with empty rings; within a case it is kept, so the steps
    // see each other's records.
    ParserHarness h;
    h.call.str_Call_Log_File = "DATA-122026.TXT";
    for (const Step& step : c.steps) {
      SCOPED_TRACE(std::string("site ") + step.site + ", line " + std::to_string(step.line));
      h.site.str_Current_Site = step.site;
      // Queue and error count grow over the steps of a case, so each step is judged by the
      // difference it makes. A repeat adds one error and no call.
      const size_t queued = h.queued.size();
      const long errors = h.counters.LblErrShow;
      ParserRun run = h.Run(c.edition);
      Parse_Astra_TSE4(run, line_of(step.line), {});
      EXPECT_EQ(h.queued.size() - queued, step.taken ? 1u : 0u);
      EXPECT_EQ(h.counters.LblErrShow - errors, step.taken ? 0 : 1);
    }
  }
}

TEST(AstraTse4Parser, LiveAndReloadRingsAreApart) {
  ParserHarness h;
  h.call.str_Call_Log_File = "DATA-122026.TXT";
  const std::string line = Tse4("", "022345678", "201", "123456789");
  for (ParserEdition edition : {ParserEdition::Live, ParserEdition::Reload}) {
    ParserRun run = h.Run(edition);
    Parse_Astra_TSE4(run, line, {});
  }
  EXPECT_EQ(h.queued.size(), 2u);
  // Empties the reload ring alone. The reload run then takes the record for the third queued call,
  // while the live ring still remembers it and gives the single error.
  Reset_Recent_Ring_10(h.recent_records);
  ParserRun reload = h.Run(ParserEdition::Reload);
  Parse_Astra_TSE4(reload, line, {});
  ParserRun live = h.Run(ParserEdition::Live);
  Parse_Astra_TSE4(live, line, {});
  EXPECT_EQ(h.queued.size(), 3u);
  EXPECT_EQ(h.counters.LblErrShow, 1);
}

// The start-up empties every site's live ring.
TEST(AstraTse4Parser, StartUpEmptiesEverySitesRing) {
  ParserHarness h;
  h.call.str_Call_Log_File = "DATA-122026.TXT";
  const std::string line = Tse4("", "022345678", "201", "123456789");
  // Sites 1 and 9 are the two ends of the range that has rings of its own. Without the reset
  // between the rounds, the second round would be refused at both sites, giving 2 calls and 2
  // errors in place of 4 and 0.
  for (int round = 0; round < 2; ++round) {
    for (const char* site : {"1", "9"}) {
      h.site.str_Current_Site = site;
      ParserRun run = h.Run();
      Parse_Astra_TSE4(run, line, {});
    }
    Reset_Recent_Ring_100(h.recent_records);
  }
  EXPECT_EQ(h.queued.size(), 4u);
  EXPECT_EQ(h.counters.LblErrShow, 0);
}

// Refused lines are kept with their reason while the switch reads 1.
TEST(AstraTse4Parser, RefusedLinesAreKeptWithTheirReason) {
  const std::string good = Tse4("", "022345678", "201", "123456789");
  // Well formed, but its extension 209 is on the cut-out list set below, so it is refused by the
  // list and not by its shape.
  const std::string cut_out = Tse4("", "022345678", "209", "123456789");
  std::string blank_first = good;
  blank_first[0] = ' ';
  const std::string misshaped = Tse4("", "", "201", "123456789");
  const std::vector<std::string> lines = {"short line", "ZZZZ" + blank_first, misshaped, good, good, cut_out, cut_out};
  // The reason stands in front of each line, except for a cut-out extension, which is kept bare.
  // The line with the blank is kept as its last 108 characters without that blank, hence
  // good.substr(1) and no ZZZZ. The second cut_out is logged as Double, which shows that a record
  // enters the ring before the cut-out list is asked.
  const std::string kept = "< 108  : short line\r\n"
                           ">< 108 : " + good.substr(1) + "\r\n"
                           "InCom  : " + misshaped + "\r\n"
                           "Double : " + good + "\r\n" +
                           cut_out + "\r\n"
                           "Double : " + cut_out + "\r\n";
  struct Case {
    const char* what;
    ParserEdition edition;
    const char* setting;
    const char* file;  // "" when nothing is kept
  };
  // The switch is compared by value, so 1.0 works like 1, while 0 and 2 keep nothing.
  const Case cases[] = {
      {"live, switch 1", ParserEdition::Live, "1", "sTep-TSE4Err.txt"},
      {"reload, switch 1", ParserEdition::Reload, "1", "sReload-TSE4Err.txt"},
      {"live, switch 1.0", ParserEdition::Live, "1.0", "sTep-TSE4Err.txt"},
      {"live, switch 0", ParserEdition::Live, "0", ""},
      {"reload, switch 2", ParserEdition::Reload, "2", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempApp app;
    ParserHarness h;
    h.reload.Status_Do_LogTxtNewReload = c.setting;
    h.lists.str_Cut_Out_List.Assign({"209"});
    h.call.str_Call_Log_File = "DATA-122026.TXT";
    for (const std::string& line : lines) {
      ParserRun run = h.Run(c.edition);
      Parse_Astra_TSE4(run, line, {});
    }
    // Of the seven lines only the first good one becomes a call. The counts are the same for every
    // setting, as the switch governs the file and not the refusal.
    EXPECT_EQ(h.queued.size(), 1u);
    EXPECT_EQ(h.counters.LblErrShow, 6);
    // Both names are looked at in each case, so that an edition writing to the other's file is
    // noticed as well.
    for (const char* file : {"sTep-TSE4Err.txt", "sReload-TSE4Err.txt"}) {
      if (std::string(c.file) == file)
        EXPECT_EQ(app.Read(file), kept);
      else
        EXPECT_FALSE(std::filesystem::exists(app / file)) << file;
    }
  }
}

TEST(AstraTse4Parser, DurationInSecondsBeforeTheEnd) {
  ParserHarness h;
  h.call.str_Call_Log_File = "DATA-122026.TXT";
  ParserRun run = h.Run();
  // The printed end is 14:30 on 15 December and the duration 00125 is 1 minute 25 seconds, so the
  // call starts at 14:28:35. The year 2026 comes from the log file name.
  Parse_Astra_TSE4(run, Tse4("", "022345678", "201", "123456789"), {});
  ASSERT_EQ(h.queued.size(), 1u);
  EXPECT_EQ(h.call.str_Call_Date, "15/12/2026");
  EXPECT_EQ(h.call.str_Call_LongTime, "14:28:35");
  EXPECT_EQ(h.call.str_Call_LongMin, "1:25");
  EXPECT_EQ(h.call.str_Call_Authorize, "< 555 >");
}

}  // namespace
}  // namespace ovira
