// NEC SMDS, sv8300 and sv8500: records with start and end date-times, and
// the NEC error log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nec_harness.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::Changed;
using test::Expect_Nec_Outcome;
using test::NecExpected;
using test::NecHarness;
using test::Record_Line;

using Fields = test::NecFields;
using test::Put_Fields;

// The 132-character layout (a record begins with a printed character): an outgoing call of extension 201 on trunk
// 000005 to 022345678 from 15/12 10:30:00 to 10:32:30, account code 1234.
std::string S132(Fields changes = {}) {
  // Positions count from 1. Each date-time is month, day, hour, minute and second in ten digits
  // without a year, so 1215103000 at 21-30 is 15/12 10:30:00. The END at 130-132 keeps the last
  // position printed.
  const std::string base = Record_Line(132, {{1, "0"},
                                             {6, "000005"},
                                             {15, "201"},
                                             {21, "1215103000"},
                                             {31, "1215103230"},
                                             {63, "022345678"},
                                             {95, "0000"},
                                             {107, "1234"},
                                             {121, "9"},
                                             {130, "END"}});
  // Changes are laid over the finished base, so a short one leaves the rest of its field standing:
  // {21, "13"} makes the month 13 and keeps day and time. A case that wants a field empty has to
  // write blanks over it.
  return Put_Fields(base, changes);
}

// The sv8500 layout, framed: the same call, site code 0101.
std::string S165(Fields changes = {}) {
  // Positions count inside the frame. Up to the check field at 94 each field therefore begins one
  // place before its S132 counterpart, such as the trunk at 5 against 6, and the leading 0x02
  // brings the two layouts level again.
  const std::string base = Record_Line(165, {{5, "000005"},
                                             {14, "201"},
                                             {20, "1215103000"},
                                             {30, "1215103230"},
                                             {62, "022345678"},
                                             {94, "0000"},
                                             {98, "0101"},
                                             {107, "1234"},
                                             {165, "Z"}});
  // The frame goes on after the changes, so it does not shift their positions. The whole line is
  // 165 + 2 = 167 characters.
  return "\x02" + Put_Fields(base, changes) + "\x03";
}

// Thirty blanks from 63 end at 92, short of the check field at 95-98 and of the caller at 99.
const std::string kBlankNumber(30, ' ');
const std::string kBlankTrunk(6, ' ');

// The duration is the difference of the two date-times, 10:32:30 - 10:30:00 = 2:30. The year is
// not in the record. The empty destype stands for an outgoing call; incoming calls have "2" and
// internal ones "1".
const NecExpected kStartEndOut{"201", "022345678", "000005", "15/12/2026", "10:30:00", "2:30", "", "", "< 1234 >"};

struct StartEndCase {
  const char* what;
  std::string line;
  bool accepted;
  // Left empty in the rejected cases, which have no call to compare.
  NecExpected want;
};

// Feeds each line to the parser on channel 1 and compares the outcome with the case. site_code
// turns on the setting that puts the site code in front of the extension; it is off by default, so
// most tables expect the plain 201.
void Run_Start_End(RecordParser parser, ParserEdition edition, const std::vector<StartEndCase>& cases,
                   bool site_code = false) {
  for (const StartEndCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new harness per case keeps calls, counters and log lines of one case out of the next.
    NecHarness h;
    h.site.str_NEC_Add_CodeSite_And_Extension_Number = site_code ? "1" : "0";
    // Extension 999 is reserved for the cut-out case; a case that uses it for another purpose
    // would be rejected.
    h.lists.str_Cut_Out_List.Assign({"999"});
    h.Feed(parser, c.line, "1", edition);
    // The live log keeps the record as it arrived.
    Expect_Nec_Outcome(h, edition, c.accepted, c.want, c.line);
  }
}

// Built from kStartEndOut, which has to stay above it: globals of one file are initialised in the
// order they are defined. The caller 21234567 becomes 021234567, and no account code is expected.
const NecExpected kStartEndIncoming = Changed(kStartEndOut, {{&NecExpected::dial_number, "021234567"},
                                                             {&NecExpected::destype, "2"},
                                                             {&NecExpected::authorize, ""}});
// The number 12345678 without its first two digits is 345678, and the same digits take the place
// of the blank trunk. The account code of the outgoing call stays.
const NecExpected kInternal =
    Changed(kStartEndOut,
            {{&NecExpected::dial_number, "345678"}, {&NecExpected::trunk, "345678"}, {&NecExpected::destype, "1"}});

// A blank number field with a caller at 99 or an empty 54-62 makes the call incoming, and a blank
// trunk makes it internal. When both apply, the caller 21234567 first becomes 021234567 and the
// six digits from its third on, 123456, are the number and the trunk.
TEST(NecSmds, LiveRecordTable) {
  // The order of changes matters where fields overlap. The ten-digit caller at 99 runs to 108, so
  // the blanks at 107 have to be written before it. The blank at the end of "12345678 " wipes the
  // ninth digit of the base number.
  Run_Start_End(
      &Parse_NEC_SMDS, ParserEdition::Live,
      {
          {"outgoing", S132(), true, kStartEndOut},
          {"transfer mark 1", S132({{54, "1"}}), true, Changed(kStartEndOut, {{&NecExpected::status, "Transfer"}})},
          {"mark 0 is no transfer", S132({{54, "0"}}), true, kStartEndOut},
          {"mark 2 is no transfer", S132({{54, "2"}}), true, kStartEndOut},
          {"the second account field when the first is empty", S132({{107, "    "}, {42, "4321"}}), true,
           Changed(kStartEndOut, {{&NecExpected::authorize, "< 4321 >"}})},
          {"no account code at all", S132({{107, "    "}}), true,
           Changed(kStartEndOut, {{&NecExpected::authorize, ""}})},
          {"incoming: caller gets 0 in front", S132({{63, kBlankNumber}, {99, "21234567"}, {107, "    "}}), true,
           kStartEndIncoming},
          {"incoming: a caller with 0 stays", S132({{63, kBlankNumber}, {107, "    "}, {99, "0212345678"}}), true,
           Changed(kStartEndIncoming, {{&NecExpected::dial_number, "0212345678"}})},
          {"incoming without a caller: empty number", S132({{63, kBlankNumber}, {107, "    "}}), true,
           Changed(kStartEndIncoming, {{&NecExpected::dial_number, ""}})},
          {"a full test field 54-62 is not incoming", S132({{63, kBlankNumber}, {54, "923456789"}}), true,
           Changed(kStartEndOut, {{&NecExpected::dial_number, ""}})},
          {"internal: 8 digits lose the first two and are the trunk", S132({{6, kBlankTrunk}, {63, "12345678 "}}), true,
           kInternal},
          {"internal overrules incoming", S132({{6, kBlankTrunk}, {63, kBlankNumber}, {99, "21234567"}, {107, "    "}}),
           true,
           Changed(kInternal, {{&NecExpected::dial_number, "123456"},
                               {&NecExpected::trunk, "123456"},
                               {&NecExpected::authorize, ""}})},
          {"month 13", S132({{21, "13"}}), false, {}},
          {"month 00", S132({{21, "00"}}), false, {}},
          {"day 32", S132({{23, "32"}}), false, {}},
          {"day 00", S132({{23, "00"}}), false, {}},
          {"a character at 41", S132({{41, "X"}}), false, {}},
          {"date-times begin with a blank", S132({{21, " "}}), false, {}},
          {"date-times end with a blank", S132({{40, " "}}), false, {}},
          {"check field with a blank end", S132({{98, " "}}), false, {}},
          {"blank extension", S132({{15, "   "}}), false, {}},
          {"cut-out extension is rejected and logged", S132({{15, "999"}}), false, {}},
          {"131 characters", S132().substr(0, 131), false, {}},
      });
}

// On reload a blank trunk does not make the call internal: the number keeps all eight digits and
// the trunk stays empty. Position 121 must be filled here.
TEST(NecSmds, ReloadEdition) {
  Run_Start_End(&Parse_NEC_SMDS, ParserEdition::Reload,
                {
                    {"outgoing", S132(), true, kStartEndOut},
                    {"no internal calls: number and trunk as cut", S132({{6, kBlankTrunk}, {63, "12345678 "}}), true,
                     Changed(kStartEndOut, {{&NecExpected::dial_number, "12345678"}, {&NecExpected::trunk, ""}})},
                    {"a blank at 121", S132({{121, " "}}), false, {}},
                });
}

// Differs from the SMDS table at position 41, which here belongs to the second account field, so
// an X there is read as the account code instead of rejecting the record.
TEST(NecSv8300, RecordTable) {
  // Only the status changes, because the record with a 2 at 51 still has both times and keeps its
  // 2:30. The blank-start case sets its own time, 10:32:30, and a duration of 0:00.
  const NecExpected abandon = Changed(kStartEndOut, {{&NecExpected::status, "Abandon"}});
  Run_Start_End(
      &Parse_NEC_SMDR_SV8300, ParserEdition::Live,
      {
          {"outgoing", S132(), true, kStartEndOut},
          {"a character at 41 is accepted", S132({{41, "X"}, {107, "    "}}), true,
           Changed(kStartEndOut, {{&NecExpected::authorize, "< X >"}})},
          {"month 13 is no date", S132({{21, "13"}, {31, "13"}}), false, {}},
          {"blank start: the end is the start, unanswered", S132({{21, "          "}}), true,
           Changed(abandon, {{&NecExpected::long_time, "10:32:30"}, {&NecExpected::long_min, "0:00"}})},
          {"2 at 51 is unanswered though both times are there", S132({{51, "2"}}), true, abandon},
          {"transfer mark", S132({{54, "1"}}), true, Changed(kStartEndOut, {{&NecExpected::status, "Transfer"}})},
          {"incoming", S132({{63, kBlankNumber}, {99, "21234567"}, {107, "    "}}), true, kStartEndIncoming},
          {"internal", S132({{6, kBlankTrunk}, {63, "12345678 "}}), true, kInternal},
          {"blank end of the date-times", S132({{40, " "}}), false, {}},
          {"blank extension", S132({{15, "   "}}), false, {}},
      });
}

// An incoming call needs a caller of nine characters at 133; with eight the call stays outgoing
// with an empty number. The incoming case leaves 1234 at 107, yet its account code is expected
// empty.
TEST(NecSv8500, RecordTable) {
  Run_Start_End(&Parse_NEC_SMDR_SV8500, ParserEdition::Live,
                {
                    {"outgoing", S165(), true, kStartEndOut},
                    {"transfer mark at 53", S165({{53, "1"}}), true,
                     Changed(kStartEndOut, {{&NecExpected::status, "Transfer"}})},
                    {"incoming: a caller of 9 characters", S165({{62, std::string(20, ' ')}, {133, "812345678"}}),
                     true,
                     Changed(kStartEndIncoming, {{&NecExpected::dial_number, "0812345678"}})},
                    {"a caller of 8 characters is not incoming",
                     S165({{62, std::string(20, ' ')}, {133, "81234567"}}), true,
                     Changed(kStartEndOut, {{&NecExpected::dial_number, ""}})},
                    {"internal", S165({{5, kBlankTrunk}, {62, "12345678 "}}), true, kInternal},
                    {"0001 at 94-97", S165({{94, "0001"}}), false, {}},
                    {"no Z at 165", S165({{165, "Y"}}), false, {}},
                    {"blank extension", S165({{14, "   "}}), false, {}},
                    {"date-times begin with a blank", S165({{20, " "}}), false, {}},
                });
}

// The site code 0101 at 98-101 goes directly in front of extension 201, which gives 0101201 in the
// live and in the reload edition.
TEST(NecSv8500, SiteCodeInFrontOfTheExtension) {
  Run_Start_End(&Parse_NEC_SMDR_SV8500, ParserEdition::Live,
                {{"switch on", S165(), true, Changed(kStartEndOut, {{&NecExpected::extension, "0101201"}})}}, true);
  Run_Start_End(&Parse_NEC_SMDR_SV8500, ParserEdition::Reload,
                {{"reload, switch on, frames removed", S165(), true,
                  Changed(kStartEndOut, {{&NecExpected::extension, "0101201"}})},
                 {"reload reject", S165({{165, "Y"}}), false, {}}},
                true);
}

TEST(NecErrorLog, OneLinePerRejectInTheMonthsFile) {
  test::TempApp app;
  // The month files are written to this folder, so it is made before the first line is logged.
  app.Make_Folder("Data");
  FixedClock clock{LocalDateTime{2026, 12, 31, 23, 59, 58, 5}};
  Log_Error_Line("  first  ", clock);
  Log_Error_Line("second", clock);
  // Three seconds later the month and the year have changed, so the same clock now leads to
  // another file.
  clock.Set({2027, 1, 1, 0, 0, 1, 6});
  Log_Error_Line("third", clock);
  // Read after the third line was logged, so this also shows that the new month adds nothing to
  // the old file. The blanks around "first" are gone and each line ends with CR LF.
  EXPECT_EQ(app.Read("Data/Err-202612.txt"),
            "<31-12-2026 23:59:58>first\r\n<31-12-2026 23:59:58>second\r\n");
  EXPECT_EQ(app.Read("Data/Err-202701.txt"), "<01-01-2027 00:00:01>third\r\n");
}

// Admission picks the month file from the record's own month. The month 01 seen in December 2026
// belongs to January 2027, hence DATA-012027.TXT.
TEST(NecAdmission, StartEndFormats) {
  const LocalDateTime dec_20{2026, 12, 20, 10, 0, 0, 1};
  const std::string framed_body = Record_Line(130, {{20, "11"}, {130, "E"}});  // month at 21 of the framed line
  struct StartEndAdmit {
    const char* what;
    const char* format;
    std::string line;
    std::string log_file;  // "" refused
    // Filled only where admission cuts the record, as with the trailer behind the end character;
    // in the other cases the returned line is expected empty.
    std::string parser_gets;
  };
  // In the sv8500 case the 11 at 21-22 of the body overlaps the month at 20-21: 1215 becomes 1115,
  // which is month 11, day 15.
  const StartEndAdmit cases[] = {
      {"sv8300 framed: cut after the end character", "NEC SMDR sv8300", "\x02" + framed_body + "\x03" + "trailer",
       "DATA-112026.TXT", "\x02" + framed_body + "\x03"},
      {"sv8300 unframed of 132", "NEC SMDR sv8300", S132(), "DATA-122026.TXT", ""},
      {"sv8300 month at 31 when 21-22 are blank", "NEC SMDR sv8300", S132({{21, "  "}, {31, "01"}}),
       "DATA-012027.TXT", ""},
      {"sv8300 of 133", "NEC SMDR sv8300", S132() + "X", "", ""},
      {"SMDS of 132", "NEC SMDS", S132(), "DATA-122026.TXT", ""},
      {"sv8500 of 167 with its frame", "NEC SMDR sv8500", S165({{21, "11"}}), "DATA-112026.TXT", ""},
  };
  for (const StartEndAdmit& c : cases) {
    SCOPED_TRACE(c.what);
    const AdmitResult r = Admit_Record_Line(*Find_Record_Format(c.format), c.line, dec_20);
    if (c.log_file.empty()) {
      EXPECT_EQ(r.admission, Admission::Failed);
      // A refused line of these formats still reaches the NEC log when it is dispatched, unlike
      // one of the sv8100 and sv9100 formats.
      NecHarness h;
      ParserRun run = h.Run();
      EXPECT_EQ(Dispatch_Live_Line(run, c.format, c.line), DispatchOutcome::Not_Admitted);
      EXPECT_EQ(h.nec_log, std::vector<std::string>{c.line});
      continue;
    }
    ASSERT_EQ(r.admission, Admission::Accepted);
    EXPECT_EQ(r.files.log_file, c.log_file);
    EXPECT_EQ(r.line, c.parser_gets);
  }
}

}  // namespace
}  // namespace ovira
