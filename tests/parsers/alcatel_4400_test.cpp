/*
 * Checks a parser whose record comes as two lines of 80 characters. The live parser is handed both
 * lines together, while the reload meets them one by one in an archive and has to pair them
 * itself, so the table sends each pair down both paths. Further tests cover damaged pairs,
 * archives with stray or interleaved lines, and the full record loop. That last test collects an
 * archive from the live calls and rebuilds it, and the two sets of calls must agree.
 */
#include "main/parsers/alcatel_4400.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_rebuild.h"
#include "intake/intake_fixture.h"
#include "line_cases.h"

namespace ovira {
namespace {

using test::CallWant;
using test::ParserHarness;
using test::Record_Line;

// First line: extension 2-9, year 39-40, MMDD 41-44, hhmm 45-48, duration
// h at 52, mm 54-55, ss 57-58, "|0|" at 78-80.
std::string First(std::string_view extension, std::string_view month_day = "1215") {
  // The bar in column 80 matters: together with the bar that opens the second line it makes the
  // "||" at 80-81 of the joined text.
  return Record_Line(80, {{1, "|"}, {2, extension}, {39, "26"}, {41, month_day}, {45, "1030"}, {52, "0"},
                          {54, "01"}, {57, "23"}, {78, "|0|"}});
}
// Second line: start 2-9, number 11-30, trunk parts 66-69 and 71-75, "|B|"
// at 76-78, "E|" at 79-80 for an incoming call.
std::string Second(std::string_view number, std::string_view tail = "|B|E|", std::string_view group = "7",
                   std::string_view line = "12") {
  // The tail has five characters and fills columns 76 to 80, so a replacement must be as long to
  // keep the closing bar in place.
  return Record_Line(80, {{1, "|"}, {2, "2002"}, {11, number}, {66, group}, {71, line}, {76, tail}});
}

// The printed time 1030 is the end of the call: less 1:23 it gives the start 10:28:37. The trunk
// joins both parts at three digits each, so 7 and 12 become 007012.
const CallWant kIncoming{"2001", "0812345678", "007012", "15/12/2026", "10:28:37", "1:23", "2", "", ""};

TEST(Alcatel4400Parser, PairTable) {
  struct Case {
    const char* what;
    std::string first, second;
    bool live, reload;  // accepted on each path
    CallWant want;
  };
  // An outgoing call differs from the incoming one in its empty type alone.
  CallWant outgoing = kIncoming;
  outgoing.destype = "";
  CallWant hash = outgoing;
  hash.dial_number = "0";
  // The row with live and reload apart has a second line ending in SS. The live parser already
  // holds the pair and takes it; the reload does not accept it as a pair and counts one error.
  const Case cases[] = {
      {"incoming: |B|E| ends the pair; trunk parts 7 and 12", First("2001"), Second("0812345678"), true, true,
       kIncoming},
      {"outgoing", First("2001"), Second("0812345678", "|B|S|"), true, true, outgoing},
      {"trunk parts printed with extra zeros are read as numbers", First("2001"),
       Second("0812345678", "|B|S|", "0007", "00012"), true, true, outgoing},
      {"a number beginning # is kept as 0", First("2001"), Second("#123", "|B|S|"), true, true, hash},
      {"a blank number is kept as 0", First("2001"), Second("", "|B|S|"), true, true, hash},
      {"second line not ending in a bar: live only", First("2001"), Second("0812345678", "|B|SS"), true, false,
       outgoing},
      {"empty extension", First(""), Second("0812345678"), false, false, {}},
      {"empty trunk", First("2001"), Second("0812345678", "|B|E|", "", ""), false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParserHarness live;
    live.call.str_Call_Log_File = "DATA-122026.TXT";
    ParserRun run = live.Run();
    Parse_Alcatel_4400_3(run, c.first, c.second);
    EXPECT_EQ(live.counters.LblErrShow, c.live ? 0 : 1);
    ASSERT_EQ(live.queued.size(), c.live ? 1u : 0u);
    if (c.live) {
      test::Expect_Call(live.call, c.want);
      EXPECT_EQ(live.call.str_Call_Start, "2002");
      EXPECT_EQ(live.call.str_Call_Record, c.first + c.second);
    }
    // A harness of its own, so the queue and error count of the live run do not leak into the
    // reload.
    ParserHarness reload;
    reload.call.str_Call_Log_File = "DATA-122026.TXT";
    test::Rebuild_From_Archive(reload, "ALCATEL 4400-3", {c.first, c.second});
    EXPECT_EQ(reload.counters.LblErrShow, c.reload ? 0 : 1);
    ASSERT_EQ(reload.queued.size(), c.reload ? 1u : 0u);
    if (c.reload) test::Expect_Call(reload.call, c.want);
  }
}

TEST(Alcatel4400Parser, JoinedTextOfAnotherShape) {
  ParserHarness h;
  ParserRun run = h.Run();
  Parse_Alcatel_4400_3(run, First("2001").substr(0, 79) + "x", Second("0812345678"));  // no "||" at 80-81
  // Without its last character the second line makes a joined text of 159 characters instead of
  // 160.
  Parse_Alcatel_4400_3(run, First("2001"), Second("0812345678").substr(0, 79));
  EXPECT_EQ(h.counters.LblErrShow, 2);
  EXPECT_TRUE(h.queued.empty());
}

// The reload pairs the archived lines itself, per site.
TEST(Alcatel4400Reload, PairsArchivedLines) {
  struct Case {
    const char* what;
    std::vector<std::string> archive;
    std::vector<std::string> extensions;
    long errors;
  };
  // This heading ends like a first line, with |0| in columns 78 to 80, but does not open with a
  // bar; it must neither replace the waiting first line nor count as an error.
  const std::string page = Record_Line(80, {{1, "Page 2"}, {78, "|0|"}});
  // Length is what separates an ignored line from an error: First with an x added has 81
  // characters and is passed over, while an unknown line of exactly 80 counts as one.
  const Case cases[] = {
      {"a heading line between the two lines is passed over", {First("2001"), page, Second("0812345678")},
       {"2001"}, 0},
      {"two first lines: the later one is paired, the earlier one is an error",
       {First("2009"), First("2001"), Second("0812345678")}, {"2001"}, 1},
      {"a second line without a first line is an error", {Second("0812345678")}, {}, 1},
      {"lines of another length are passed over", {"short", First("2001") + "x"}, {}, 0},
      {"an 80-character line of neither kind is an error", {Record_Line(80, {{1, "|"}, {2, "x"}, {80, "|"}})},
       {}, 1},
      {"first lines held per site",
       {test::Marker(3), First("2001"), test::Marker(4), First("3001"), test::Marker(3), Second("0812345678"),
        test::Marker(4), Second("0812345678")},
       {"2001", "3001"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParserHarness h;
    h.call.str_Call_Log_File = "DATA-122026.TXT";
    test::Rebuild_From_Archive(h, "ALCATEL 4400-3", c.archive);
    std::vector<std::string> got;
    // Calls are queued as their second lines arrive, so the order of extensions is part of the
    // expectation.
    for (const CurrentCall& call : h.queued) got.push_back(call.str_Call_Extension);
    EXPECT_EQ(got, c.extensions);
    EXPECT_EQ(h.counters.LblErrShow, c.errors);
  }
}

// Through the record loop: two ALCATEL sites whose first lines come in one
// batch and second lines in the next, interleaved, parsed by the real
// parser; the rebuilt month gives the same calls.
TEST(Alcatel4400RecordLoop, SplitAndInterleavedPairsAndTheirRebuild) {
  test::IntakeWorld w;
  w.parser.clock.Set({2026, 12, 20, 10, 0, 0, 1});
  w.sites.str_Site_Pabx[3] = "ALCATEL 4400-3";
  w.sites.str_Site_Pabx[4] = "ALCATEL 4400-3";
  std::vector<std::string> archive;
  // This has to be in place before the first batch, since it replaces the queue service and notes
  // each call's marker and lines as the call is queued. No empty closing line is wanted for this
  // format.
  test::Keep_Archive_Of_Queued(w.parser, archive, false);
  // The first lines must stay held, each under its site, until the next batch. The differing day
  // 1214 shows whether site 4 got its own first line back.
  w.Batch({test::Marker(3), First("2001"), test::Marker(4), First("3001", "1214")});
  w.Run_Batch();
  w.Batch({test::Marker(3), Second("0812345678"), test::Marker(4), Second("021234567", "|B|S|")});
  w.Run_Batch();
  ASSERT_EQ(w.parser.queued.size(), 2u);
  EXPECT_EQ(w.parser.queued[0].str_Call_Extension, "2001");
  EXPECT_EQ(w.parser.queued[0].str_Call_Destype, "2");
  EXPECT_EQ(w.parser.queued[1].str_Call_Extension, "3001");
  EXPECT_EQ(w.parser.queued[1].str_Call_DialNumber, "021234567");
  EXPECT_EQ(w.parser.queued[1].str_Call_Date, "14/12/2026");
  EXPECT_EQ(w.parser.queued[1].str_Call_Report_File, "Report-122026.db");
  EXPECT_EQ(w.parser.counters.LblErrShow, 0);

  ParserHarness rebuilt;
  rebuilt.call.str_Call_Log_File = "DATA-122026.TXT";
  // The writer puts both lines of a call side by side, so this archive is no longer interleaved,
  // and the calls come back in the order they were queued.
  test::Rebuild_From_Archive(rebuilt, "ALCATEL 4400-3", archive);
  test::Expect_Same_Calls(w.parser.queued, rebuilt.queued);
}

}  // namespace
}  // namespace ovira
