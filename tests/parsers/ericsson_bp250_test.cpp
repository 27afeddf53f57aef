/*
 * Checks that the two BP 250 parsers read the right columns and settle the call kind, and that
 * admission files a record under the right month. Short and Long build records by column, and each
 * table row pairs a line with its acceptance and the extension, number, trunk, date, start,
 * duration, kind, status and account expected from it. The short table runs through both parsers,
 * the long layout through X1 alone. In the kind field, blank stands for outgoing, 1 for internal
 * and 2 for incoming.
 */
#include "main/parsers/ericsson_bp250.h"

#include <gtest/gtest.h>

#include <string>

#include "line_cases.h"
#include "main/parsers/record_format_table.h"

namespace ovira {
namespace {

using test::LineCase;
using test::ParserHarness;
using test::Record_Line;
using test::Run_Line_Cases;

// 82 characters: the end of the call, a duration in tenths of a minute.
std::string Short(std::string_view code, std::string_view number = "022345678", std::string_view extension = "201",
                  std::string_view tail = "XY", std::string_view account = "") {
  // Columns count from 1. 12151430 is month, day, hour and minute without a year, and 0125 is 12
  // minutes and 5 tenths, so a call ending at 14:30:00 starts at 14:17:30.
  return Record_Line(82, {{1, "12151430"},
                          {10, "0125"},
                          {15, "ABCD"},
                          {20, code},
                          {22, "T05"},
                          {33, number},
                          {54, extension},
                          {65, account},
                          {81, tail}});
}

// The long X1 layout; its length tells the call kind.
std::string Long(size_t length, std::string_view caller = "", std::string_view zeros = "0000",
                 std::string_view lead = "00") {
  // Here the date has its year in front, 261215, and 00125 is 1 minute 25 seconds, which puts the
  // start at 14:28:35. A length of 108 ends before the trunk at 110, and 120 ends before the
  // caller at 144.
  std::string line = Record_Line(length, {{1, lead},
                                          {4, "ABC"},
                                          {8, "261215"},
                                          {15, "1430"},
                                          {20, "201"},
                                          {25, "00125"},
                                          {31, zeros},
                                          {40, "022345678"},
                                          {89, "WXYZ"},
                                          {96, "5566"},
                                          {110, "T07"},
                                          {115, "9 1"},
                                          {144, caller}});
  // At length 151 this is also the eighth character of a caller placed at 144, so the callers
  // below are written with Z at their end.
  line.back() = 'Z';  // the record ends in a printed character
  return line;
}

const std::vector<LineCase> kShortCases = {
    {"outgoing; the printed time is the end", Short("O", "022345678", "201", "XY", "7788"), true,
     {"201", "022345678", "T05", "15/12/2026", "14:17:30", "12:30", "", "", "< 7788 >"}},
    {"I: incoming, the user is the called extension", Short("I", "201", "021234567"), true,
     {"201", "021234567", "T05", "15/12/2026", "14:17:30", "12:30", "2", "", ""}},
    {"J: internal", Short("J", "202"), true, {"201", "202", "T05", "15/12/2026", "14:17:30", "12:30", "1", "", ""}},
    {"R: internal", Short("R", "202"), true, {"201", "202", "T05", "15/12/2026", "14:17:30", "12:30", "1", "", ""}},
    {"A: transferred", Short("A"), true,
     {"201", "022345678", "T05", "15/12/2026", "14:17:30", "12:30", "", "Transfer", ""}},
    {"81 characters", Short("O").substr(0, 81) .replace(80, 1, "Z"), false, {}},
    {"83 characters", Short("O") + "Z", false, {}},
    {"character 81 blank", Short("O", "022345678", "201", " Y"), false, {}},
    {"no number", Short("O", ""), false, {}},
    {"no extension", Short("O", "022345678", ""), false, {}},
};

TEST(EricssonBp250Parser, RecordTable) {
  Run_Line_Cases(&Parse_Ericsson_BP250, kShortCases);
  // The incoming call's user is the extension that took it.
  ParserHarness h;
  ParserRun run = h.Run();
  Parse_Ericsson_BP250(run, Short("I", "201", "021234567"), {});
  ASSERT_EQ(h.queued.size(), 1u);
  EXPECT_EQ(h.queued.front().str_Call_User, "201");
}

TEST(EricssonBp250X1Parser, RecordTable) {
  Run_Line_Cases(&Parse_Ericsson_BP250_X1, kShortCases);
  const std::string day = "15/12/2026";
  // At 151 the fields change roles: the number at 40 becomes the extension, the extension at 20
  // the trunk, and the caller at 144 the number. A 0 goes in front unless the caller has one, so
  // 2123456Z becomes 02123456Z.
  Run_Line_Cases(&Parse_Ericsson_BP250_X1,
                 {
                     {"108: internal, the trunk is the extension", Long(108), true,
                      {"201", "022345678", "201", day, "14:28:35", "1:25", "1", "", "< 5566 >"}},
                     {"120: outgoing on the trunk at 110", Long(120), true,
                      {"201", "022345678", "T07", day, "14:28:35", "1:25", "", "", "< 5566 >"}},
                     {"140: outgoing", Long(140), true,
                      {"201", "022345678", "T07", day, "14:28:35", "1:25", "", "", "< 5566 >"}},
                     {"145: incoming, a 0 before the caller", Long(151, "2123456Z"), true,
                      {"022345678", "02123456Z", "201", day, "14:28:35", "1:25", "2", "", "< 5566 >"}},
                     {"incoming caller with its 0", Long(151, "0812345Z"), true,
                      {"022345678", "0812345Z", "201", day, "14:28:35", "1:25", "2", "", "< 5566 >"}},
                     {"107 characters", Long(107), false, {}},
                     {"83 characters", Long(83), false, {}},
                     {"141 characters", Long(141), false, {}},
                     {"144 characters", Long(144), false, {}},
                     {"31-34 not 0000", Long(120, "", "0010"), false, {}},
                     {"1-2 not 00", Long(120, "", "0000", "01"), false, {}},
                 });
}

TEST(EricssonBp250X1Parser, DialCodeWithoutBlanksOnOutgoingCallsOnly) {
  for (size_t length : {108u, 120u, 151u}) {
    SCOPED_TRACE(length);
    ParserHarness h;
    ParserRun run = h.Run();
    Parse_Ericsson_BP250_X1(run, Long(length, "2123456Z"), {});
    ASSERT_EQ(h.queued.size(), 1u);
    // The field at 115 holds "9 1", expected as 91. The 108 line ends before it, and the 151 line
    // has it but is incoming.
    const std::string want = length == 120 ? "91" : "";
    EXPECT_EQ(h.call.str_Call_DialCode, want);
    EXPECT_EQ(h.call.str_Out_DialCode, want);
  }
}

TEST(EricssonBp250X1Parser, ReloadDropsALeadingChannelMark) {
  // The mark and its blank make 122 characters, which the live edition refuses; taking both off
  // restores the 120 of an outgoing record.
  const std::string marked = "7 " + Long(120);
  for (ParserEdition edition : {ParserEdition::Live, ParserEdition::Reload}) {
    ParserHarness h;
    h.call.str_Call_Log_File = "DATA-122026.TXT";
    ParserRun run = h.Run(edition);
    Parse_Ericsson_BP250_X1(run, marked, {});
    EXPECT_EQ(h.queued.size(), edition == ParserEdition::Reload ? 1u : 0u);
  }
}

TEST(EricssonBp250X1Admission, MonthFromEitherLayout) {
  // With the clock in March 2026, December must belong to 2025 and February to 2026. The long
  // record prints year 26 and is still filed under 2025, so the month decides and not the printed
  // year.
  const LocalDateTime now{2026, 3, 20, 10, 0, 0, 1};
  test::Expect_Admissions(now, {
      {"Ericsson BP 250 X1", "82: month first, a later month is last year", Short("O"), Admission::Accepted, "DATA-122025.TXT"},
      {"Ericsson BP 250 X1", "long: month at 10", Long(120), Admission::Accepted, "DATA-122025.TXT"},
      {"Ericsson BP 250 X1", "long: an earlier month is this year",
       Long(120).replace(9, 2, "02"), Admission::Accepted, "DATA-022026.TXT"},
      {"Ericsson BP 250 X1", "between the layouts", Long(100), Admission::Failed, ""},
  });
}

TEST(EricssonBp250Parsers, DamagedRecords) {
  test::Feed_Damaged_Records("Ericsson BP 250", Short("I", "201", "021234567"));
  // One length for each long kind (internal, outgoing, incoming), so that damage reaches every way
  // of assigning the fields.
  for (size_t length : {108u, 120u, 151u}) test::Feed_Damaged_Records("Ericsson BP 250 X1", Long(length, "2123456Z"));
}

}  // namespace
}  // namespace ovira
