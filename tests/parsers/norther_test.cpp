/*
 * Builds NORTHER-1 and NORTHER-2 call records in fixed columns and checks the calls that the
 * parsers make of them. N1, N2 and Amp lay out the lines, and the tables compare the queued call,
 * or the error count, with what each row expects. A NORTHER-2 record may be followed by a
 * continuation line with the caller's number, so its table runs twice, once straight through the
 * parser and once rebuilt from an archive. Later tests cover how a reload gathers lines, which
 * lines are admitted, and records of two sites that arrive interleaved.
 */
#include "main/parsers/norther.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_rebuild.h"
#include "intake/intake_fixture.h"
#include "line_cases.h"

namespace ovira {
namespace {

using test::CallWant;
using test::LineCase;
using test::ParserHarness;
using test::Record_Line;
using test::Run_Line_Cases;

// NORTHER-1: date word at 27-31 ("/" at 29), time 33-37, duration 39-46.
std::string N1(std::string_view first, std::initializer_list<std::pair<size_t, std::string_view>> words,
               std::string_view tail = "", size_t length = 46) {
  // Only the first character of first is used, and it must not be empty. A second character can be
  // added through a word at position 2, as the row with "NX" does.
  std::string line = Record_Line(length, words);
  line[0] = first[0];
  const std::string frame = Record_Line(46, {{27, "12/15"}, {33, "10:30"}, {39, "00:01:23"}});
  // Index 26 is position 27, and 20 characters reach to 46. Copying the frame last keeps date,
  // time and duration intact whatever the words wrote there.
  line.replace(26, 20, frame.substr(26, 20));
  return line + std::string(tail);
}

// The line has just 12/15, so the year 2026 comes from outside it. 10:30 gains its seconds,
// 00:01:23 is shortened to 1:23, and the number is empty because this incoming record has no
// caller.
const CallWant kIn1{"201", "", "012345", "15/12/2026", "10:30:00", "1:23", "2", "", ""};

// The parser goes by word number. In the first row word 4 is T012345, giving trunk 012345, and
// word 5 is the extension. With "T01" and "22" the two join to 0122 and the extension moves to
// word 6. An outgoing number is word 9, or word 10 when word 9 begins with A. 99021234567 loses
// three characters and becomes 21234567.
TEST(Norther1Parser, RecordTable) {
  Run_Line_Cases(
      &Parse_Norther_1,
      {
          {"incoming: long trunk word 4", N1("N", {{3, "001"}, {7, "00"}, {10, "T012345"}, {20, "201"}}), true,
           kIn1},
          {"incoming: short trunk word 4 joined with word 5",
           N1("N", {{3, "1"}, {5, "0"}, {7, "T01"}, {11, "22"}, {20, "201"}}), true,
           {"201", "", "0122", "15/12/2026", "10:30:00", "1:23", "2", "", ""}},
          {"outgoing: 11-character number loses the dial prefix",
           N1("S", {{3, "1"}, {5, "0"}, {10, "201"}, {18, "C01234"}}, "  99021234567"), true,
           {"201", "21234567", "01234", "15/12/2026", "10:30:00", "1:23", "", "", ""}},
          {"outgoing: a number of three characters stays whole",
           N1("S", {{3, "1"}, {5, "0"}, {10, "201"}, {18, "C01234"}}, "  123"), true,
           {"201", "123", "01234", "15/12/2026", "10:30:00", "1:23", "", "", ""}},
          {"outgoing: a word beginning A gives way to the next",
           N1("E", {{3, "1"}, {5, "0"}, {10, "201"}, {18, "C01234"}}, "  A12 99021234567"), true,
           {"201", "21234567", "01234", "15/12/2026", "10:30:00", "1:23", "", "", ""}},
          {"outgoing: short trunk word 5 joined with word 6",
           N1("E", {{3, "1"}, {5, "0"}, {10, "201"}, {14, "C01"}, {18, "22"}}, "  99021234567"), true,
           {"201", "21234567", "0122", "15/12/2026", "10:30:00", "1:23", "", "", ""}},
          {"words from the 16th on are not read",
           N1("S", {{3, "1"}, {5, "0"}, {10, "201"}, {18, "C01234"}},
              "  99021234567 a b c d e f 16th 17th"),
           true, {"201", "21234567", "01234", "15/12/2026", "10:30:00", "1:23", "", "", ""}},
          {"first word L is NORTHER-2 only", N1("L", {{3, "001"}, {7, "00"}, {10, "T012345"}, {20, "201"}}), false,
           {}},
          {"first word of two characters", N1("N", {{2, "X"}, {7, "00"}, {10, "T012345"}, {20, "201"}}), false, {}},
          {"45 characters", N1("N", {{3, "001"}, {7, "00"}, {10, "T012345"}, {20, "201"}}).substr(0, 45), false,
           {}},
          {"no slash at 29", "N 001 00 T012345 201   12-15 10:30 00:01:23", false, {}},
      });
}

// The setting says how many leading characters an outgoing number loses. It counts only as a
// number smaller than the length: of the 11 characters here, 10 leaves "7", while 11, a negative
// value or a text leaves the number whole.
TEST(Norther1Parser, DialCallSetting) {
  struct Case {
    const char* dial_call;
    const char* want;
  };
  const std::string line = N1("S", {{3, "1"}, {5, "0"}, {10, "201"}, {18, "C01234"}}, "  99021234567");
  for (const Case& c : {Case{"3", "21234567"}, Case{"0", "99021234567"}, Case{"abc", "99021234567"},
                        Case{"-2", "99021234567"}, Case{"11", "99021234567"}, Case{"10", "7"}}) {
    SCOPED_TRACE(c.dial_call);
    ParserHarness h;
    // The settings hold a pointer to this string, so it has to live until the parser has returned.
    const std::string dial_call = c.dial_call;
    // The record has no year; this name provides 2026.
    h.call.str_Call_Log_File = "DATA-122026.TXT";
    ParserRun run = h.Run();
    run.settings.str_Norther_Dial_Call = &dial_call;
    Parse_Norther_1(run, line, {});
    ASSERT_EQ(h.queued.size(), 1u);
    EXPECT_EQ(h.queued[0].str_Call_DialNumber, c.want);
  }
}

// NORTHER-2 shape N: date word at 26-30 ("/" at 28), time 32-36, duration
// 38-45. Shape L: date at 50-54, time 56-60, duration 62-69.
std::string N2(std::string_view first, std::initializer_list<std::pair<size_t, std::string_view>> words,
               std::string_view tail = "") {
  // The same scheme as N1 with the frame one place further left: index 25 is position 26, and 20
  // characters reach to 45.
  std::string line = Record_Line(45, words);
  line[0] = first[0];
  const std::string frame = Record_Line(45, {{26, "12/15"}, {32, "10:30"}, {38, "00:01:23"}});
  line.replace(25, 20, frame.substr(25, 20));
  return line + std::string(tail);
}
const std::string kIn2 = N2("N", {{3, "1"}, {5, "0"}, {8, "T012345"}, {17, "201"}});
const std::string kOut2 = N2("S", {{3, "1"}, {5, "0"}, {8, "201"}, {12, "C01234"}}, "  99021234567");
// Shape L is laid out by hand, because its date, time and duration stand 24 places further right
// than the ones N2 writes.
const std::string kL2 =
    Record_Line(69, {{1, "L"}, {3, "1"}, {5, "0"}, {10, "201"}, {20, "202"}, {50, "12/15"}, {56, "10:30"},
                     {62, "00:01:23"}});
// The caller's number at 24-38, padded with X.
std::string Amp(std::string_view number, size_t length = 42) {
  // The 9 at the last position fixes the length of the line. The number field is 15 wide, so
  // 812345678 is followed by six X and 2345678 by eight.
  return Record_Line(length, {{1, "&"}, {5, "CLI"}, {24, number}, {length, "9"}});
}

TEST(Norther2Parser, RecordTable) {
  struct Case {
    const char* what;
    std::string line, continuation;
    bool accepted;
    CallWant want;
  };
  // A caller of nine digits becomes 0812345678, one of seven stays as it is. If word 5 is already
  // the date, no extension was given and trunk 012345 serves as both. An A in word 4 turns an N
  // record into an outgoing one, with A2010 as the extension.
  const Case cases[] = {
      {"incoming: caller of nine digits gets its 0", kIn2, Amp("812345678XXXXXX"), true,
       {"201", "0812345678", "012345", "15/12/2026", "10:30:00", "1:23", "2", "", ""}},
      {"incoming: caller of seven digits stays", kIn2, Amp("2345678XXXXXXXX"), true,
       {"201", "2345678", "012345", "15/12/2026", "10:30:00", "1:23", "2", "", ""}},
      {"incoming: continuation of 38 characters gives no number", kIn2, Amp("812345678XXXXXX", 38), true,
       {"201", "", "012345", "15/12/2026", "10:30:00", "1:23", "2", "", ""}},
      {"incoming without a continuation line", kIn2, "", true,
       {"201", "", "012345", "15/12/2026", "10:30:00", "1:23", "2", "", ""}},
      {"incoming: date in word 5 makes the trunk the extension",
       N2("N", {{3, "1"}, {5, "0"}, {8, "T012345"}}), Amp("812345678XXXXXX"), true,
       {"012345", "0812345678", "012345", "15/12/2026", "10:30:00", "1:23", "2", "", ""}},
      {"A in word 4 with a long word 5: outgoing from word 4",
       N2("N", {{3, "1"}, {5, "0"}, {8, "A2010"}, {14, "C01234"}}, "  99021234567"), "", true,
       {"A2010", "21234567", "01234", "15/12/2026", "10:30:00", "1:23", "", "", ""}},
      {"outgoing", kOut2, "", true, {"201", "21234567", "01234", "15/12/2026", "10:30:00", "1:23", "", "", ""}},
      {"internal: the trunk is the dialled extension", kL2, "", true,
       {"201", "202", "202", "15/12/2026", "10:30:00", "1:23", "1", "", ""}},
      {"first word X", N2("X", {{3, "1"}, {5, "0"}, {8, "T012345"}, {17, "201"}}), "", false, {}},
      {"no colon at 34", "N 1 0  T012345 201     12/15 10.30 00:01:23", "", false, {}},
  };
  // Both paths must give the same call for the same lines, so one table serves both. Live hands
  // over the two lines as arguments; reload has to find the second one itself.
  for (ParserEdition edition : {ParserEdition::Live, ParserEdition::Reload}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (edition == ParserEdition::Live ? " (live)" : " (reload)"));
      ParserHarness h;
      h.call.str_Call_Log_File = "DATA-122026.TXT";
      ParserRun run = h.Run(edition);
      if (edition == ParserEdition::Live) {
        Parse_Norther_2(run, c.line, c.continuation);
      } else {
        // The archive holds the record line, its continuation line or an
        // empty line, and an empty line.
        test::Rebuild_From_Archive(h, "NORTHER-2", {c.line, c.continuation, ""});
      }
      // On reload a line of no record kind starts no record: nothing to count.
      const bool no_record = edition == ParserEdition::Reload && c.line[0] == 'X';
      // The row without a colon still begins with N and counts as an error on both paths; the X
      // row counts only on the live one.
      EXPECT_EQ(h.counters.LblErrShow, c.accepted || no_record ? 0 : 1);
      ASSERT_EQ(h.queued.size(), c.accepted ? 1u : 0u);
      if (c.accepted) test::Expect_Call(h.call, c.want);
    }
  }
}

// Reload: lines taken past the handed one, a stray continuation line, a
// record line followed at once by another, and the end of the archive.
TEST(Norther2Reload, GathersItsLinesFromTheArchive) {
  struct Case {
    const char* what;
    std::vector<std::string> archive;
    std::vector<std::string> dial_numbers;  // of the calls queued, in order
    long errors;
    // The default lets rows leave the sites out; an empty list is not compared.
    std::vector<std::string> sites = {};  // the site each call was queued at, when given
  };
  const std::string amp = Amp("812345678XXXXXX");
  // The short line beginning "N 205" is one error, and the record after it is still read. A stray
  // "&" line is passed over without an error. After END nothing more is read, so kIn2 gives no
  // call there.
  const Case cases[] = {
      {"three calls of three lines each", {kIn2, amp, "", kOut2, "", "", kL2, "", ""},
       {"0812345678", "21234567", "202"}, 0},
      {"a record line followed at once by another: both are calls", {kOut2, kIn2, amp, ""},
       {"21234567", "0812345678"}, 0},
      {"a rejected line of the live path stays rejected", {"N 205 short line", kIn2, amp, ""}, {"0812345678"}, 1},
      {"a continuation line of 38 characters gives no number, as on the live path",
       {kIn2, Amp("812345678XXXXXX", 38), ""}, {""}, 0},
      {"a record line without its date slash is rejected, as on the live path",
       {"N 1 0  T012345 201     12-15 10:30 00:01:23", ""}, {}, 1},
      {"a stray continuation line before a record", {amp, "", kIn2, amp, ""}, {"0812345678"}, 0},
      {"the archive ends right after a record line", {kOut2}, {"21234567"}, 0},
      {"a channel marker right after a record line still switches the site",
       {test::Marker(1), "N 205 short line", test::Marker(2), kOut2, "", ""}, {"21234567"}, 1, {"2"}},
      {"END right after a record line", {kOut2, "END", kIn2}, {"21234567"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParserHarness h;
    h.call.str_Call_Log_File = "DATA-122026.TXT";
    std::vector<std::string> sites;
    // Notes the site at the moment of queueing, because the current site may have moved on once
    // the rebuild is over. It replaces the harness's own callback, so it must also fill queued,
    // which is read below.
    h.services.queue_call_record = [&](CurrentCall& call) {
      h.queued.push_back(call);
      sites.push_back(h.site.str_Current_Site);
    };
    test::Rebuild_From_Archive(h, "NORTHER-2", c.archive);
    std::vector<std::string> got;
    for (const CurrentCall& call : h.queued) got.push_back(call.str_Call_DialNumber);
    EXPECT_EQ(got, c.dial_numbers);
    EXPECT_EQ(h.counters.LblErrShow, c.errors);
    if (!c.sites.empty()) {
      EXPECT_EQ(sites, c.sites);
    }
  }
}

// The clock stands in January 2027, so the record of 12/15 is filed under December 2026. A line
// that fails admission names no file.
TEST(NortherAdmission, Norther1Lines) {
  test::Expect_Admissions({2027, 1, 5, 9, 0, 0, 2},
                          {
                              {"NORTHER-1", "N record of December read in January", N1("N", {{10, "T012345"}}),
                               Admission::Accepted, "DATA-122026.TXT"},
                              {"NORTHER-1", "first character L", N1("L", {{10, "T012345"}}), Admission::Failed, ""},
                              {"NORTHER-1", "no slash at 29", "N 001 00 T012345 201   12-15 10:30 00:01:23",
                               Admission::Failed, ""},
                              {"NORTHER-1", "32 characters", N1("S", {{10, "T012345"}}).substr(0, 32),
                               Admission::Failed, ""},
                          });
}

// Through the record loop: records of two NORTHER-2 sites split by batch
// ends and interleaved, parsed by the real parser; the rebuilt month
// gives the same calls.
TEST(Norther2RecordLoop, SplitAndInterleavedRecordsAndTheirRebuild) {
  test::IntakeWorld w;
  w.parser.clock.Set({2026, 12, 20, 10, 0, 0, 1});
  w.sites.str_Site_Pabx[1] = "NORTHER-2";
  w.sites.str_Site_Pabx[2] = "NORTHER-2";
  std::vector<std::string> archive;
  // Set up before the first batch, so that the archive holds the calls in the order they were
  // queued.
  test::Keep_Archive_Of_Queued(w.parser, archive, true);
  const std::string amp = Amp("812345678XXXXXX");
  // Site 1's record is still open when the batch ends, as no empty line has closed it. Site 2's
  // outgoing record is closed by its empty line and is therefore queued first.
  w.Batch({test::Marker(1), kIn2, test::Marker(2), kOut2, "", test::Marker(1), "&first"});
  w.Run_Batch();
  // Site 2 opens kL2, then site 1 gets its real "&" line in place of "&first" and is closed, and
  // last site 2 is closed. That gives the order of the three calls checked below.
  w.Batch({test::Marker(2), kL2, test::Marker(1), amp, "", test::Marker(2), ""});
  w.Run_Batch();
  ASSERT_EQ(w.parser.queued.size(), 3u);
  EXPECT_EQ(w.parser.queued[0].str_Call_DialNumber, "21234567");
  EXPECT_EQ(w.parser.queued[1].str_Call_DialNumber, "0812345678");  // the last "&" line of site 1's record
  EXPECT_EQ(w.parser.queued[1].str_Call_Extension, "201");
  EXPECT_EQ(w.parser.queued[2].str_Call_Destype, "1");
  EXPECT_EQ(w.parser.counters.LblErrShow, 0);

  ParserHarness rebuilt;
  rebuilt.call.str_Call_Log_File = "DATA-122026.TXT";
  // The rebuild sees only the archived lines, so equal calls show that the archive kept the
  // caller's line with its record.
  test::Rebuild_From_Archive(rebuilt, "NORTHER-2", archive);
  test::Expect_Same_Calls(w.parser.queued, rebuilt.queued);
}

// Uses the outgoing record whose word 9 begins with A, so the step on to word 10 is exercised too.
TEST(NortherParsers, DamagedRecords) {
  test::TempApp app;
  test::Feed_Damaged_Records("NORTHER-1",
                             N1("E", {{3, "1"}, {5, "0"}, {10, "201"}, {18, "C01234"}}, "  A12 99021234567"));
}

}  // namespace
}  // namespace ovira
