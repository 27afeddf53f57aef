// A record whose date or time no calendar has is rejected, whatever its
// format and on both editions; a real date right beside it is a call.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "main/parsers/record_format_table.h"
#include "parser_harness.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::ParserHarness;
using test::Record_Line;

// Start day and month ("DD.MM."), start time; year from the clock.
std::string Dates_Siemens(std::string_view ddmm, std::string_view time) {
  return Record_Line(79, {{1, ddmm}, {10, time}, {19, "T12"}, {24, "201"}, {36, "00:01:00"}, {45, "022345678"},
                          {77, "ABC"}});
}

// Start date "DD/MM/YYYY" and time.
std::string Dates_Nch(std::string_view date, std::string_view time) {
  return Record_Line(64, {{1, "OUT"}, {5, date}, {16, time}, {25, "012"}, {29, "00:01:25"}, {38, "201"},
                          {44, "0223"}, {64, "0"}});
}

// End date "MMDDYY" and time "hhmm".
std::string Dates_Avaya(std::string_view mmddyy, std::string_view hhmm) {
  return Record_Line(124, {{1, mmddyy}, {8, hhmm}, {13, "00125"}, {21, "0081"}, {31, "1001"}, {39, "022345678"},
                           {60, "201"}, {124, "0"}});
}

// End "MMDDhhmm"; the year from the month file.
std::string Dates_Tse4(std::string_view when) {
  std::string line = Record_Line(108, {{1, when}, {10, "00125"}, {37, "022345678"}, {56, "201"}, {80, "555"},
                                       {97, "XX"}});
  line.replace(100 - 1, 9, "123456789");
  return line;
}

struct DateCase {
  const char* name;
  const char* format;
  std::string line;
  bool call;
  const char* log = "DATA-122026.TXT";  // the month file (on reload, the archive)
};

std::vector<DateCase> Date_Cases() {
  return {
      {"SIEMENS real date", "SIEMENS HICOM 150", Dates_Siemens("16.12.", "10:15:00"), true},
      {"SIEMENS month 0", "SIEMENS HICOM 150", Dates_Siemens("16.00.", "10:15:00"), false},
      {"SIEMENS month 13", "SIEMENS HICOM 150", Dates_Siemens("16.13.", "10:15:00"), false},
      {"SIEMENS 31 April", "SIEMENS HICOM 150", Dates_Siemens("31.04.", "10:15:00"), false},
      {"SIEMENS hour 24", "SIEMENS HICOM 150", Dates_Siemens("16.12.", "24:15:00"), false},
      {"SIEMENS minute 60", "SIEMENS HICOM 150", Dates_Siemens("16.12.", "10:60:00"), false},
      {"NCH real date", "NCH Form-I", Dates_Nch("15/12/2026", "14:30:05"), true},
      {"NCH 29 February 2024", "NCH Form-I", Dates_Nch("29/02/2024", "14:30:05"), true, "DATA-022024.TXT"},
      {"NCH 29 February 2025", "NCH Form-I", Dates_Nch("29/02/2025", "14:30:05"), false, "DATA-022025.TXT"},
      {"NCH month 13", "NCH Form-I", Dates_Nch("15/13/2026", "14:30:05"), false},
      {"NCH minute 60", "NCH Form-I", Dates_Nch("15/12/2026", "14:60:05"), false},
      {"Avaya real date", "Avaya Format-hmmss", Dates_Avaya("121526", "1430"), true},
      {"Avaya month 0", "Avaya Format-hmmss", Dates_Avaya("001526", "1430"), false},
      {"Avaya 31 April", "Avaya Format-hmmss", Dates_Avaya("043126", "1430"), false},
      {"Avaya 29 February 2025", "Avaya Format-hmmss", Dates_Avaya("022925", "1430"), false},
      {"Avaya hour 24", "Avaya Format-hmmss", Dates_Avaya("121526", "2430"), false},
      {"TSE-4 real date", "ASTRA TSE-4", Dates_Tse4("12151430"), true},
      {"TSE-4 month 0", "ASTRA TSE-4", Dates_Tse4("00151430"), false},
      {"TSE-4 month 13", "ASTRA TSE-4", Dates_Tse4("13151430"), false},
      {"TSE-4 minute 60", "ASTRA TSE-4", Dates_Tse4("12151460"), false},
      // Filled columns pass the format's shape test; the date is month 0.
      {"TSE-4 a line of filler", "ASTRA TSE-4", std::string(108, 'x'), false},
      {"TSE-4 a line of dashes", "ASTRA TSE-4", std::string(120, '-'), false},
  };
}

TEST(ImpossibleDates, AreRejectedInEveryFormatOnBothEditions) {
  test::TempApp app;
  for (const DateCase& c : Date_Cases()) {
    SCOPED_TRACE(c.name);
    for (ParserEdition edition : {ParserEdition::Live, ParserEdition::Reload}) {
      SCOPED_TRACE(edition == ParserEdition::Live ? "live" : "reload");
      ParserHarness h;
      h.call.str_Call_Log_File = c.log;
      ParserRun run = h.Run(edition);
      if (edition == ParserEdition::Live)
        Dispatch_Live_Line(run, c.format, c.line);
      else
        Dispatch_Reload_Line(run, c.format, c.line);
      EXPECT_EQ(h.queued.size(), c.call ? 1u : 0u);
      EXPECT_EQ(h.counters.LblErrShow, c.call ? 0 : 1);
      if (!c.call) {
        EXPECT_EQ(std::count(h.steps.begin(), h.steps.end(), "classify"), 0) << "no call is rated";
      }
    }
  }
}

// ASTRA TSE-4 keeps the lines it refuses, while its log switch is on, in
// its own error file: a garbage line that is no date is kept there too.
TEST(ImpossibleDates, AGarbageTse4LineIsKeptWithTheRefusedLines) {
  test::TempApp app;
  ParserHarness h;
  h.reload.Status_Do_LogTxtNewReload = "1";
  const std::string garbage(108, 'x');
  ParserRun run = h.Run();
  Dispatch_Live_Line(run, "ASTRA TSE-4", garbage);
  EXPECT_TRUE(h.queued.empty());
  EXPECT_NE(app.Read("sTep-TSE4Err.txt").find(garbage), std::string::npos);
}

}  // namespace
}  // namespace ovira
