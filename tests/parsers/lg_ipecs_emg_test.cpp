/*
 * Checks parsers for printed call reports, in which a field is found by its column. Report prints
 * a line from a ReportCols, so the same call can be moved to another layout by passing other
 * columns. The parsers share the date, time and duration results but differ over the trunk, some
 * mark letters and when a caller gets a 0, and the tables pin those differences. The last two
 * tests use format names: one checks the month file a line is assigned to, the other feeds damaged
 * records.
 */
#include "main/parsers/lg_ipecs_emg.h"

#include <gtest/gtest.h>

#include <string>

#include "line_cases.h"
#include "main/parsers/record_format_table.h"

namespace ovira {
namespace {

using test::LineCase;
using test::Record_Line;
using test::Run_Line_Cases;

// First characters of a layout's columns.
struct ReportCols {
  // Columns are counted from 1. The mark is a letter for the kind of call, and the number, when
  // printed there, follows it directly.
  size_t extension, trunk, duration, date, time, mark, caller;
};
// The layouts are shifts of one another: kB is kA moved 5 to the left. kC keeps the extension at 6
// but has the rest 4 further right, and kD is kC moved 5 to the left. kEmg is kB with the trunk at
// 7 instead of 6.
constexpr ReportCols kA{6, 11, 16, 25, 34, 40, 86};
constexpr ReportCols kB{1, 6, 11, 20, 29, 35, 81};
constexpr ReportCols kC{6, 15, 20, 29, 38, 44, 90};
constexpr ReportCols kD{1, 10, 15, 24, 33, 39, 85};
constexpr ReportCols kEmg{1, 7, 11, 20, 29, 35, 81};

// A call line; a caller given is printed in the caller column, and a
// length given ends in a printed character.
std::string Report(const ReportCols& c, std::string_view mark_number, std::string_view date = "15/12/26",
                   std::string_view trunk = "005", size_t length = 0, std::string_view caller = "",
                   std::string_view extension = "201") {
  // A given length wins over the caller, and the caller over the mark. For kA, O022345678 ends the
  // line at 40 + 10 - 1 = 49, and a caller of 9 digits ends it at 94.
  const size_t len = length     ? length
                     : !caller.empty() ? c.caller + caller.size() - 1
                                       : c.mark + mark_number.size() - 1;
  // Layouts whose extension starts further in print a call number first.
  std::string line = Record_Line(len, {{1, c.extension > 1 ? "0001" : ""},
                                       {c.extension, extension},
                                       {c.trunk, trunk},
                                       {c.duration, "01:02:03"},
                                       {c.date, date},
                                       {c.time, "14:30"},
                                       {c.mark, mark_number},
                                       {c.caller, caller}});
  // This overwrites whatever is in the last column. In the 71-character case the mark text ends at
  // column 50, so the number is not touched.
  if (length) line.back() = 'Z';
  return line;
}

// Here the trunk gets a T in front, a 9-digit caller gets a 0 and an 8-digit one does not, and o
// means incoming. An internal call without a trunk gets 999, but an incoming one is refused. The
// printed 01:02:03 is wanted as 62:03, with the hour folded into the minutes.
TEST(LgIpecsUcpEmgParser, RecordTable) {
  const std::string day = "15/12/2026";
  // In the row without a colon, offset 17 is column 18, the first colon of a duration that starts
  // at 16. The rule in front is 7 characters long and has to go before any column is read, or the
  // fields would all be 7 places off. The line of 39 characters stops just before the mark at 40.
  Run_Line_Cases(
      &Parse_LG_iPECS_UCP_EMG,
      {
          {"layout A outgoing; the trunk gets a T", Report(kA, "O022345678"), true,
           {"201", "022345678", "T005", day, "14:30:00", "62:03", "", "", ""}},
          {"layout B", Report(kB, "O022345678"), true,
           {"201", "022345678", "T005", day, "14:30:00", "62:03", "", "", ""}},
          {"layout C", Report(kC, "O022345678"), true,
           {"201", "022345678", "T005", day, "14:30:00", "62:03", "", "", ""}},
          {"layout D", Report(kD, "O022345678"), true,
           {"201", "022345678", "T005", day, "14:30:00", "62:03", "", "", ""}},
          {"T: outgoing transferred", Report(kA, "T022345678"), true,
           {"201", "022345678", "T005", day, "14:30:00", "62:03", "", "Transfer", ""}},
          {"internal without a trunk: 999, the rest of the line", Report(kA, "E202", "15/12/26", ""), true,
           {"201", "202", "999", day, "14:30:00", "62:03", "1", "", ""}},
          {"internal on a long line: the first W characters", Report(kA, "E2023456789", "15/12/26", "", 71), true,
           {"201", "20234", "999", day, "14:30:00", "62:03", "1", "", ""}},
          {"t: incoming transferred, short line", Report(kA, "t812345678"), true,
           {"201", "812345678", "T005", day, "14:30:00", "62:03", "2", "Transfer", ""}},
          {"o: incoming here", Report(kA, "o812345678"), true,
           {"201", "812345678", "T005", day, "14:30:00", "62:03", "2", "", ""}},
          {"incoming with RING: no number", Report(kA, "I 12 RING"), true,
           {"201", "", "T005", day, "14:30:00", "62:03", "2", "", ""}},
          {"caller column, 9 digits: 0 in front", Report(kA, "I", "15/12/26", "005", 0, "812345678"), true,
           {"201", "0812345678", "T005", day, "14:30:00", "62:03", "2", "", ""}},
          {"caller column, 8 digits: unchanged", Report(kA, "I", "15/12/26", "005", 0, "21234567"), true,
           {"201", "21234567", "T005", day, "14:30:00", "62:03", "2", "", ""}},
          {"a rule in front is cut off", "==-----" + Report(kA, "O022345678"), true,
           {"201", "022345678", "T005", day, "14:30:00", "62:03", "", "", ""}},
          {"incoming without a trunk", Report(kA, "I0812345678", "15/12/26", ""), false, {}},
          {"month 13", Report(kA, "O0223", "15/13/26"), false, {}},
          {"month 0", Report(kA, "O0223", "15/00/26"), false, {}},
          {"caption with EXT", Report(kA, "O0223", "15/12/26", "005", 0, "", "EXT"), false, {}},
          {"Welcome", Report(kA, "O Welcome"), false, {}},
          {"address", Report(kA, "O address"), false, {}},
          {"DIALED", Report(kA, "O DIALED"), false, {}},
          {"dash row", Report(kA, "O0223 -------"), false, {}},
          {"layout A of 39 characters", Report(kA, "", "15/12/26", "005", 39), false, {}},
          {"no colon for any layout", Report(kA, "O0223").replace(17, 1, "."), false, {}},
      });
}

// With the month first, the trunk stays as printed and an 8-digit caller does get a 0, unlike in
// the table above. The refused line of 40 characters ends on the mark itself, with no number after
// it.
TEST(LgIpecsUcpEmgMmddParser, RecordTable) {
  const std::string day = "15/12/2026";
  Run_Line_Cases(
      &Parse_LG_iPECS_UCP_EMG_MMDD,
      {
          {"outgoing; the trunk as printed", Report(kA, "O022345678", "12/15/26"), true,
           {"201", "022345678", "005", day, "14:30:00", "62:03", "", "", ""}},
          {"caller column, 8 digits: 0 in front", Report(kA, "I", "12/15/26", "005", 0, "21234567"), true,
           {"201", "021234567", "005", day, "14:30:00", "62:03", "2", "", ""}},
          {"short incoming line with RING", Report(kA, "I12RING", "12/15/26"), true,
           {"201", "", "005", day, "14:30:00", "62:03", "2", "", ""}},
          {"month 13", Report(kA, "O0223", "13/15/26"), false, {}},
          {"40 characters", Report(kA, "O", "12/15/26"), false, {}},
      });
}

TEST(Emg800Parsers, RecordTable) {
  const std::string day = "15/12/2026";
  // Both date orders must give the same calls, so one table serves both parsers and only the
  // printed date changes. Several marks differ from the UCP table: o is outgoing, t puts a 0
  // before 812345678, and RING does not clear the number, so I12RING gives 012RING. The
  // 35-character line again ends on the mark.
  for (bool day_first : {false, true}) {
    SCOPED_TRACE(day_first ? "dd/mm/yy" : "mm/dd/yy");
    const std::string date = day_first ? "15/12/26" : "12/15/26";
    const std::string bad_month = day_first ? "15/13/26" : "13/15/26";
    Run_Line_Cases(
        day_first ? &Parse_EMG800_DDMMYY : &Parse_EMG800_MMDDYY,
        {
            {"outgoing", Report(kEmg, "O022345678", date), true,
             {"201", "022345678", "005", day, "14:30:00", "62:03", "", "", ""}},
            {"o: outgoing here", Report(kEmg, "o022345678", date), true,
             {"201", "022345678", "005", day, "14:30:00", "62:03", "", "", ""}},
            {"e: internal", Report(kEmg, "e202", date, ""), true,
             {"201", "202", "999", day, "14:30:00", "62:03", "1", "", ""}},
            {"t: incoming transferred, 0 in front", Report(kEmg, "t812345678", date), true,
             {"201", "0812345678", "005", day, "14:30:00", "62:03", "2", "Transfer", ""}},
            {"RING stays in the number", Report(kEmg, "I12RING", date), true,
             {"201", "012RING", "005", day, "14:30:00", "62:03", "2", "", ""}},
            {"caller column to the end", Report(kEmg, "I", date, "005", 0, "21234567890123456789012"), true,
             {"201", "021234567890123456789012", "005", day, "14:30:00", "62:03", "2", "", ""}},
            {"caller with its 0", Report(kEmg, "I", date, "005", 0, "0812345678"), true,
             {"201", "0812345678", "005", day, "14:30:00", "62:03", "2", "", ""}},
            {"month 13", Report(kEmg, "O0223", bad_month), false, {}},
            {"NUMBER caption", Report(kEmg, "O NUMBER", date), false, {}},
            {"35 characters", Report(kEmg, "O", date), false, {}},
        });
  }
}

// The month file must follow the date on the line and not the clock: with now in December 2026,
// 15/11/25 is assigned to DATA-112025.TXT. Layouts A, B and C print the date at columns 25, 20 and
// 29, so its place cannot be fixed.
TEST(LgIpecsUcpEmgAdmission, FirstSlashPairNamesTheMonthFiles) {
  const LocalDateTime now{2026, 12, 20, 10, 0, 0, 1};
  for (const char* name : {"LG-Ericsson iPECS-UCP/EMG", "LG-Ericsson iPECS-UCP/EMG dd/mm"}) {
    // Dashes in the date leave no slashes to find, and the line fails. The cut at 34 characters
    // ends just before layout B's mark at 35.
    test::Expect_Admissions(now, {
      {name, "layout B", Report(kB, "O0223", "15/11/25"), Admission::Accepted, "DATA-112025.TXT"},
      {name, "layout A", Report(kA, "O0223", "15/10/26"), Admission::Accepted, "DATA-102026.TXT"},
      {name, "layout C", Report(kC, "O0223", "15/09/26"), Admission::Accepted, "DATA-092026.TXT"},
      {name, "no date slashes", Report(kA, "O0223", "15-10-26"), Admission::Failed, ""},
      {name, "34 characters", Report(kB, "O0223").substr(0, 34), Admission::Failed, ""},
    });
  }
}

TEST(LgIpecsEmgParsers, DamagedRecords) {
  // The caller is printed in its own column, so these records reach column 93 or further,
  // depending on the layout.
  for (const ReportCols* c : {&kA, &kB, &kC, &kD})
    test::Feed_Damaged_Records("LG-Ericsson iPECS-UCP/EMG dd/mm", Report(*c, "I", "15/12/26", "005", 0, "812345678"));
  // This record joins two special paths, the rule that is cut off in front and the internal number
  // on a long line.
  test::Feed_Damaged_Records("LG-Ericsson iPECS-UCP/EMG", "==-----" + Report(kA, "E2023456789", "15/12/26", "", 71));
  test::Feed_Damaged_Records("LG-Ericsson iPECS-UCP/EMG mm/dd", Report(kA, "t812345678", "12/15/26"));
  test::Feed_Damaged_Records("Ericsson-LG EMG-800 mm/dd/yy", Report(kEmg, "I", "12/15/26", "005", 0, "21234567"));
  test::Feed_Damaged_Records("Ericsson-LG EMG-800 dd/mm/yy", Report(kEmg, "e202", "15/12/26", ""));
}

}  // namespace
}  // namespace ovira
