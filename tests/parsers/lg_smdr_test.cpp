/*
 * Builds fixed-column call records and checks what two LG parsers, and the admission step in front
 * of them, make of each line. Smdr and Gdk lay out a good line of their format, and the cases vary
 * an argument or cut the result to reach one rule at a time. The table tests call a parser
 * directly and so bypass admission, the admission test looks only at acceptance and the month
 * file, and the last test goes through the dispatch by format name.
 */
#include "main/parsers/lg_smdr.h"

#include <gtest/gtest.h>

#include <string>

#include "line_cases.h"
#include "main/parsers/record_format_table.h"

namespace ovira {
namespace {

using test::LineCase;
using test::Record_Line;
using test::Run_Line_Cases;

// SMDR_LG: mark at 46, number from 47, account code from 90.
std::string Smdr(std::string_view mark_number, size_t length = 0, std::string_view account = "",
                 std::string_view extension = "201", std::string_view date = "12/15/26 14:30:05",
                 std::string_view lead = "0001") {
  // Length 0 ends the line at the last character of mark_number: O022345678 has 10, so 45 + 10 =
  // 55. An account code needs an explicit length that reaches column 90, such as 93 for the four
  // characters of 4455.
  const size_t len = length ? length : 45 + mark_number.size();
  return Record_Line(len, {{1, lead}, {6, extension}, {15, "007"}, {19, "01:02:03"}, {28, date}, {46, mark_number},
                           {90, account}});
}

// GDK/LDK: mark at 40, number from 41, account code from 82.
std::string Gdk(std::string_view mark_number, size_t length = 0, std::string_view account = "",
                std::string_view date = "15/12/26 14:30") {
  // With the mark at 40, O022345678 gives 39 + 10 = 49 characters, so an account code shows up
  // only when the caller asks for 82 or more.
  const size_t len = length ? length : 39 + mark_number.size();
  return Record_Line(len, {{1, "0001"}, {6, "201"}, {12, "007"}, {16, "01:02:03"}, {25, date}, {40, mark_number},
                           {82, account}});
}

TEST(SmdrLgParser, RecordTable) {
  // The record prints the month first, 12/15/26, but the call must hold the day first with a
  // four-digit year.
  const std::string day = "15/12/2026";
  // The expected duration folds hours into minutes: 01:02:03 is 1 * 60 + 2 = 62, hence 62:03. The
  // seventh field is empty for outgoing, 1 for internal and 2 for incoming. The mark is
  // case-sensitive: T sets Transfer, t does not. An incoming number is what stands before RING, so
  // a line without that word is refused, while IRING passes with an empty number.
  Run_Line_Cases(
      &Parse_SMDR_LG_MMDDYY,
      {
          {"outgoing", Smdr("O022345678"), true, {"201", "022345678", "007", day, "14:30:05", "62:03", "", "", ""}},
          // The number column is cut as printed, blanks and all.
          {"outgoing with an account code on a long line", Smdr("O022345678", 93, "4455"), true,
           {"201", "022345678               ", "007", day, "14:30:05", "62:03", "", "", "< 4455 >"}},
          {"internal: the trunk is the extension", Smdr("E202"), true,
           {"201", "202", "201", day, "14:30:05", "62:03", "1", "", ""}},
          {"incoming: number before RING gets a 0", Smdr("I21234567RING"), true,
           {"201", "021234567", "007", day, "14:30:05", "62:03", "2", "", ""}},
          {"incoming: a 0 already there", Smdr("I021234567RING"), true,
           {"201", "021234567", "007", day, "14:30:05", "62:03", "2", "", ""}},
          {"incoming: no number stays empty", Smdr("IRING 5"), true,
           {"201", "", "007", day, "14:30:05", "62:03", "2", "", ""}},
          {"T: transferred", Smdr("T022345678"), true,
           {"201", "022345678", "007", day, "14:30:05", "62:03", "", "Transfer", ""}},
          {"t: plain outgoing", Smdr("t022345678"), true,
           {"201", "022345678", "007", day, "14:30:05", "62:03", "", "", ""}},
          {"incoming without RING", Smdr("I021234567"), false, {}},
          {"46 characters", Smdr("O0223").substr(0, 46), false, {}},
          {"leading field of zeros", Smdr("O0223", 0, "", "201", "12/15/26 14:30:05", "0000"), false, {}},
          {"leading field not a number", Smdr("O0223", 0, "", "201", "12/15/26 14:30:05", "AB12"), false, {}},
          {"blank extension", Smdr("O0223", 0, "", ""), false, {}},
          {"month 13", Smdr("O0223", 0, "", "201", "13/15/26 14:30:05"), false, {}},
          {"month 00", Smdr("O0223", 0, "", "201", "00/15/26 14:30:05"), false, {}},
          {"mark followed by a blank", Smdr("I 021234567RING"), false, {}},
          {"colon missing", Smdr("O0223", 0, "", "201", "12/15/26 14.30:05"), false, {}},
      });
}

TEST(LgGdkLdkParser, RecordTable) {
  const std::string day = "15/12/2026";
  // Incoming calls differ from the SMDR_LG table: the 0 goes in front whatever the first digit is,
  // so 021234567 becomes 0021234567 and an absent number becomes 0. In the 81-character case,
  // index 80 is column 81, so the 9 written there must not be taken for an account code.
  Run_Line_Cases(
      &Parse_LG_GDK_LDK_DDMMYY,
      {
          {"outgoing, no seconds printed", Gdk("O022345678"), true,
           {"201", "022345678", "007", day, "14:30:00", "62:03", "", "", ""}},
          {"outgoing with an account code", Gdk("O022345678", 85, "4455"), true,
           {"201", "022345678         ", "007", day, "14:30:00", "62:03", "", "", "< 4455 >"}},
          {"a line of 82 has a one-character code", Gdk("O022345678", 82, "9"), true,
           {"201", "022345678         ", "007", day, "14:30:00", "62:03", "", "", "< 9 >"}},
          {"a line of 81 has none", Gdk("O022345678", 81) .replace(80, 1, "9"), true,
           {"201", "022345678         ", "007", day, "14:30:00", "62:03", "", "", ""}},
          {"internal", Gdk("E202"), true, {"201", "202", "201", day, "14:30:00", "62:03", "1", "", ""}},
          {"incoming: a 0 in front every time", Gdk("I021234567RING"), true,
           {"201", "0021234567", "007", day, "14:30:00", "62:03", "2", "", ""}},
          {"incoming without a number: 0", Gdk("IRING 5"), true,
           {"201", "0", "007", day, "14:30:00", "62:03", "2", "", ""}},
          {"40 characters", Gdk("O0223").substr(0, 40), false, {}},
          {"month 13", Gdk("O0223", 0, "", "15/13/26 14:30"), false, {}},
          {"mark alone", Gdk("T 0223"), false, {}},
      });
}

TEST(LgSmdrAdmission, MonthFilesFromTheRecordDateOrToday) {
  // With the clock in December 2026, a record of 11/30/25 proves that the month file follows the
  // record, while 11-30-25 is still accepted but falls back to the clock's month.
  const LocalDateTime now{2026, 12, 20, 10, 0, 0, 1};
  test::Expect_Admissions(now, {
      {"SMDR_LG [mmddyy]", "the record's month and year", Smdr("O022345678"), Admission::Accepted, "DATA-122026.TXT"},
      {"SMDR_LG [mmddyy]", "last year's record", Smdr("O022345678", 0, "", "201", "11/30/25 14:30:05"), Admission::Accepted,
       "DATA-112025.TXT"},
      {"SMDR_LG [mmddyy]", "no slashes: today", Smdr("O022345678", 0, "", "201", "11-30-25 14:30:05"), Admission::Accepted,
       "DATA-122026.TXT"},
      {"SMDR_LG [mmddyy]", "47 characters", Smdr("O0").substr(0, 47), Admission::Failed, ""},
      {"LG GDK/LDK [ ddmmyy ]", "the record's month and year", Gdk("O022345678", 0, "", "30/11/25 14:30"), Admission::Accepted, "DATA-112025.TXT"},
      {"LG GDK/LDK [ ddmmyy ]", "no slashes: today", Gdk("O022345678", 0, "", "30-11-25 14:30"), Admission::Accepted, "DATA-122026.TXT"},
      {"LG GDK/LDK [ ddmmyy ]", "41 characters", Gdk("O0").substr(0, 41), Admission::Failed, ""},
  });
}

TEST(LgSmdrParsers, DamagedRecords) {
  // A record of 93 characters gives 94 cuts, the empty line included, plus 300 random variants,
  // each fed to both editions.
  test::Feed_Damaged_Records("SMDR_LG [mmddyy]", Smdr("O022345678", 93, "4455"));
  test::Feed_Damaged_Records("SMDR_LG [mmddyy]", Smdr("I21234567RING 1"));
  test::Feed_Damaged_Records("LG GDK/LDK [ ddmmyy ]", Gdk("I021234567RING"));
  test::Feed_Damaged_Records("LG GDK/LDK [ ddmmyy ]", Gdk("O022345678", 85, "4455"));
}

}  // namespace
}  // namespace ovira
