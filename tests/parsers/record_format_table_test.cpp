/*
 * Checks the way from a format name to a finished call: the lookup of its table row, the test that
 * admits a line and names its month files, and the dispatch that runs the parser. The table tests
 * compare the rows with the names offered for selection. The admission tests call
 * Admit_Record_Line directly with a chosen clock, as the year of many records depends on today.
 * The dispatch tests use a ParserHarness, whose counters, queue and step list show what became of
 * the line. Live dispatch names the month files itself, while the reload test that checks a parsed
 * call sets its log file beforehand.
 */
#include "main/parsers/record_format_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "parser_harness.h"
#include "support/temp_app.h"
#include "shared/record_formats.h"

namespace ovira {
namespace {

using test::ParserHarness;
using test::Record_Line;

// Names that stay in the table without a live parser. The set is used twice: the rows with the
// Dropped role must match it exactly, and it is taken out of the names not offered for selection.
const std::set<std::string> kDropped = {"Ericsson MD 110", "Ericsson MD 110 BC 9", "Ericsson MD 110 Command",
                                        "Ericsson MD 110 E", "Ericsson MD 110 E OFF"};

TEST(RecordFormatTable, EveryNameHasItsPlace) {
  std::set<std::string> names;
  std::set<std::string> parsers;
  std::set<std::string> dropped;
  for (const RecordFormat& f : Record_Format_Table()) {
    SCOPED_TRACE(std::string(f.name));
    EXPECT_TRUE(names.insert(std::string(f.name)).second) << "listed twice";
    // The address is compared, so the lookup has to return the table's own row and not a copy or
    // an earlier row that also matches.
    EXPECT_EQ(Find_Record_Format(f.name), &f);
    if (f.role == FormatRole::Dropped) {
      dropped.insert(std::string(f.name));
      // A dropped row has no function to call, so code that uses live has to look at the role
      // first.
      EXPECT_EQ(f.live, nullptr);
    } else {
      EXPECT_FALSE(f.parser_name.empty());
      parsers.insert(std::string(f.parser_name));
    }
  }
  EXPECT_EQ(names.size(), 45u);
  EXPECT_EQ(dropped, kDropped);
  // The three counts hang together: 45 names less 5 dropped leave 40 parsed ones, and two pairs
  // that share a parser bring those to 38. A new format changes the first count, and this one too
  // unless it shares a parser.
  EXPECT_EQ(parsers.size(), 38u);
  // Every name offered for selection is dispatched; the one dispatched name
  // not offered is the plain iPECS-UCP/EMG.
  std::set<std::string> not_offered = names;
  for (std::string_view offered : kRecordFormatNames) {
    const RecordFormat* f = Find_Record_Format(offered);
    ASSERT_NE(f, nullptr) << offered;
    EXPECT_EQ(f->role, FormatRole::Parsed) << offered;
    // What is left after the offered and the dropped names are erased is the set of names that are
    // dispatched but cannot be selected.
    not_offered.erase(std::string(offered));
  }
  for (const std::string& d : kDropped) not_offered.erase(d);
  EXPECT_EQ(not_offered, std::set<std::string>{"LG-Ericsson iPECS-UCP/EMG"});
}

TEST(RecordFormatTable, NamesThatShareAParser) {
  const std::pair<const char*, const char*> shared[] = {
      {"Avaya Format-hmmss", "Avaya Format-sssss"},
      {"LG-Ericsson iPECS-UCP/EMG", "LG-Ericsson iPECS-UCP/EMG dd/mm"},
  };
  for (const auto& [a, b] : shared) {
    SCOPED_TRACE(a);
    EXPECT_EQ(Find_Record_Format(a)->parser_name, Find_Record_Format(b)->parser_name);
    // Equal parser names alone could hide two different functions under one label, so the function
    // pointers are compared too.
    EXPECT_EQ(Find_Record_Format(a)->live, Find_Record_Format(b)->live);
  }
}

TEST(RecordFormatTable, NamesCompareExactly) {
  // These are near misses of real names: other case, a blank behind or in front, only the
  // beginning, and nothing at all. None may find a row.
  for (const char* name : {"nec smds", "NEC SMDS ", " NEC SMDS", "Avaya", "ericsson md 110", ""})
    EXPECT_EQ(Find_Record_Format(name), nullptr) << name;
}

// The acceptance test and the month files of a line (only a month 01-12 and
// a year 2000-2099 name a file).
TEST(RecordFormatAdmission, LengthsAndMonthFiles) {
  // The clocks stand on both sides of the turn of the year, where a record without a year is
  // easily put in the wrong one, and in March, when most months still lie ahead.
  const LocalDateTime dec_20{2026, 12, 20, 10, 0, 0, 1};
  const LocalDateTime jan_1{2027, 1, 1, 0, 5, 0, 6};
  const LocalDateTime mar_5{2027, 3, 5, 9, 0, 0, 6};
  struct Case {
    const char* what;
    const char* format;
    std::string line;
    LocalDateTime now;
    std::string log_file;  // "" for a refused line
  };
  // All but the date is blank, and the line is still accepted at 124 characters and refused at 123
  // and 125. So admission takes the length as given, without trimming, and does not ask for the
  // other fields.
  const std::string avaya = Record_Line(124, {{1, "121526"}});
  const std::string nch = Record_Line(64, {{5, "15/12/2026"}});
  // The 9 fills the last column. With "X " in front the line has 110 characters, and dropping
  // those two gives back 108 with the month 11 at the start; without its first character it has
  // 107 and is too short.
  const std::string r108_11 = Record_Line(108, {{1, "11"}, {108, "9"}});
  // The year comes from one of several rules. It is printed in the record, or it is today's. Under
  // wrap only December and January shift it: 12 read in January 2027 gives 2026, 01 read in
  // December 2026 gives 2027, but 11 read in January 2027 stays in 2027. Under later, a month
  // after the current one belongs to last year: 05 read in March 2027 gives 2026, while 01 read in
  // December 2024 stays in 2024.
  const Case cases[] = {
      {"Avaya: month and year from the record", "Avaya Format-sssss", avaya, jan_1, "DATA-122026.TXT"},
      {"Avaya one character short", "Avaya Format-sssss", avaya.substr(0, 123), jan_1, ""},
      {"Avaya one character long", "Avaya Format-hmmss", avaya + "1", jan_1, ""},
      {"Avaya month 13", "Avaya Format-sssss", Record_Line(124, {{1, "131526"}}), jan_1, ""},
      {"Avaya month 00", "Avaya Format-sssss", Record_Line(124, {{1, "001526"}}), jan_1, ""},
      {"Avaya month of letters", "Avaya Format-sssss", Record_Line(124, {{1, "ab1526"}}), jan_1, ""},
      {"Avaya year of letters", "Avaya Format-sssss", Record_Line(124, {{1, "1215x6"}}), jan_1, ""},
      {"NCH: four-digit year", "NCH Form-I", nch, jan_1, "DATA-122026.TXT"},
      {"NCH year 1999", "NCH Form-I", Record_Line(64, {{5, "15/12/1999"}}), jan_1, ""},
      {"NCH year 2100", "NCH Form-I", Record_Line(64, {{5, "15/12/2100"}}), jan_1, ""},
      {"NCH year with a blank", "NCH Form-I", Record_Line(64, {{5, "15/12/202 "}}), jan_1, ""},
      {"SIEMENS: today's month and year", "SIEMENS HICOM 150", Record_Line(79, {{1, "31.12."}}), jan_1,
       "DATA-012027.TXT"},
      {"SIEMENS one character short", "SIEMENS HICOM 150", Record_Line(78, {{1, "31.12."}}), jan_1, ""},
      {"wrap: December read on 1 January", "Ericsson BP 250", Record_Line(82, {{1, "12"}}), jan_1,
       "DATA-122026.TXT"},
      {"wrap: January read in December", "Ericsson BP 250", Record_Line(82, {{1, "01"}}), dec_20,
       "DATA-012027.TXT"},
      {"wrap: November read in December", "Ericsson BP 250", Record_Line(82, {{1, "11"}}), dec_20,
       "DATA-112026.TXT"},
      {"later: a month after this one is last year's", "Ericsson MD 110 BC 6", Record_Line(98, {{1, "05"}}),
       mar_5, "DATA-052026.TXT"},
      {"later: this month is this year's", "Ericsson MD 110 BC 6 STD", Record_Line(105, {{1, "03"}}), mar_5,
       "DATA-032027.TXT"},
      {"BC 6 of 104 characters", "Ericsson MD 110 BC 6", Record_Line(104, {{1, "03"}}), mar_5, ""},
      {"BC 9 Form 2: always this year", "Ericsson MD 110 BC 9 Form 2", Record_Line(108, {{1, "12"}}), jan_1,
       "DATA-122027.TXT"},
      {"NEC SMDS: month at 21", "NEC SMDS", Record_Line(132, {{21, "11"}}), dec_20, "DATA-112026.TXT"},
      {"ASTRA TSE-4 of 97 characters", "ASTRA TSE-4", Record_Line(97, {{1, "x"}}), dec_20, ""},
      {"ASTRA TSE-4 of 98 characters", "ASTRA TSE-4", Record_Line(98, {{1, "x"}}), dec_20, "DATA-122026.TXT"},
      {"BC 12: a lone first character is dropped first", "Ericsson MD 110 BC 12", "X " + r108_11, dec_20,
       "DATA-112026.TXT"},
      {"MX 1 FORM 1 of 107 characters", "Ericsson MX 1 FORM 1", r108_11.substr(1), dec_20, ""},
      {"Aastra TSW Form2: December read on 1 January", "Aastra TSW Form2", Record_Line(108, {{1, "12"}, {108, "9"}}),
       jan_1, "DATA-122026.TXT"},
      {"Aastra TSW Form4 of 101 characters", "Aastra TSW Form4", Record_Line(101, {{1, "11"}, {101, "9"}}), dec_20,
       ""},
      {"Aastra TSW Form4 of 102 characters", "Aastra TSW Form4", Record_Line(102, {{1, "11"}, {102, "0"}}), dec_20,
       "DATA-112026.TXT"},
      {"Aastra TSW Form4: the month after a lone first character", "Aastra TSW Form4",
       "X " + Record_Line(140, {{1, "11"}, {140, "9"}}), dec_20, "DATA-112026.TXT"},
      {"EMG-800 mm/dd/yy", "Ericsson-LG EMG-800 mm/dd/yy", Record_Line(40, {{20, "11/30/26"}}), dec_20,
       "DATA-112026.TXT"},
      {"EMG-800 dd/mm/yy", "Ericsson-LG EMG-800 dd/mm/yy", Record_Line(40, {{20, "30/11/26"}}), dec_20,
       "DATA-112026.TXT"},
      {"EMG-800 without its slashes", "Ericsson-LG EMG-800 dd/mm/yy", Record_Line(40, {{20, "30-11-26"}}),
       dec_20, ""},
      {"NEC SMDS December record on 3 January", "NEC SMDS", Record_Line(132, {{21, "12"}, {132, "x"}}),
       {2025, 1, 3, 8, 0, 0, 6}, "DATA-122024.TXT"},
      {"wrap: November read in January keeps the year", "Ericsson BP 250", Record_Line(82, {{1, "11"}, {82, "x"}}),
       jan_1, "DATA-112027.TXT"},
      {"later: January read on 31 December never moves forward", "Ericsson MD 110 BC 6",
       Record_Line(105, {{1, "01"}, {105, "x"}}), {2024, 12, 31, 23, 59, 0, 3}, "DATA-012024.TXT"},
      {"a blank month names no file", "NEC SMDS", Record_Line(132, {{1, "x"}, {132, "x"}}), jan_1, ""},
      {"a one-digit month names no file", "Ericsson BP 250", Record_Line(82, {{1, "1 "}, {82, "x"}}), dec_20, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RecordFormat* f = Find_Record_Format(c.format);
    ASSERT_NE(f, nullptr);
    const AdmitResult r = Admit_Record_Line(*f, c.line, c.now);
    // An empty log file marks a line that must be refused; its result holds no file names worth
    // comparing, so the case ends here.
    if (c.log_file.empty()) {
      EXPECT_EQ(r.admission, Admission::Failed);
      continue;
    }
    ASSERT_EQ(r.admission, Admission::Accepted);
    EXPECT_EQ(r.files.log_file, c.log_file);
    // Skipping the five characters of "DATA-" and taking six turns DATA-122026.TXT into 122026.
    // This works only while the expected names in the table keep a prefix of that length.
    EXPECT_EQ(r.files.report_file, "Report-" + c.log_file.substr(5, 6) + ".db");
  }
}

TEST(RecordFormatAdmission, MonthFileNames) {
  // Both parts end up in a file name, so they must be exactly two and four digits and in range.
  // The cases with a slash or dots show that text which could change the path is refused as well.
  const std::pair<std::string, std::string> refused[] = {{"13", "2026"}, {"1", "2026"},  {"12", "26"},
                                                         {"12", "1999"}, {"12", "2100"}, {"../", "2026"},
                                                         {"12", "20/6"}, {"", ""}};
  for (const auto& [mm, yyyy] : refused) EXPECT_FALSE(Month_File_Names(mm, yyyy)) << mm << " " << yyyy;
  // 2099 is the last year accepted. The prefix goes into the log file name only; the report name
  // stays the same for any prefix.
  const auto files = Month_File_Names("01", "2099", "DATA2-");
  ASSERT_TRUE(files);
  EXPECT_EQ(files->log_file, "DATA2-012099.TXT");
  EXPECT_EQ(files->report_file, "Report-012099.db");
}

// Every name through the live and the reload dispatch.
TEST(RecordFormatDispatch, EveryName) {
  test::TempApp app;  // diagnostic files some parsers write
  for (const RecordFormat& f : Record_Format_Table()) {
    SCOPED_TRACE(std::string(f.name));
    // Each edition gets a harness of its own, so the error count of one cannot hide or add to that
    // of the other.
    ParserHarness live;
    ParserRun live_run = live.Run();
    const DispatchOutcome outcome = Dispatch_Live_Line(live_run, f.name, std::string(200, 'x'));
    ParserHarness reload;
    ParserRun reload_run = reload.Run(ParserEdition::Reload);
    const DispatchOutcome reload_outcome = Dispatch_Reload_Line(reload_run, f.name, std::string(200, 'x'));
    if (f.role == FormatRole::Dropped) {
      // The line is counted as an error, for the caller to archive.
      EXPECT_EQ(outcome, DispatchOutcome::Dropped);
      EXPECT_EQ(live.counters.LblErrShow, 1);
      EXPECT_EQ(reload_outcome, DispatchOutcome::Ignored);
      EXPECT_EQ(reload.counters.LblErrShow, 0);
      continue;
    }
    // The outcome is left open, because formats turn the line away at different stages. What is
    // fixed is that the name was known, the error was counted once and nothing was queued.
    EXPECT_NE(outcome, DispatchOutcome::Unknown);
    EXPECT_NE(reload_outcome, DispatchOutcome::Ignored);
    // A line of 200 x's is no record of any format: ASTRA TSE-4's shape
    // test, which asks only for filled columns, lets it through, but its
    // date is no date. Either way the line is counted once.
    EXPECT_EQ(live.counters.LblErrShow, 1);
    EXPECT_TRUE(live.queued.empty());
  }
}

TEST(RecordFormatDispatch, UnknownAndEmptyNames) {
  struct Case {
    const char* name;
    DispatchOutcome live, reload;
    long errors;
  };
  // A name that is not in the table costs one error in the live edition, whereas an empty name is
  // passed over without a count. Reload ignores both.
  const Case cases[] = {
      {"avaya format-sssss", DispatchOutcome::Unknown, DispatchOutcome::Ignored, 1},
      {"Panasonic", DispatchOutcome::Unknown, DispatchOutcome::Ignored, 1},
      {"", DispatchOutcome::Ignored, DispatchOutcome::Ignored, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParserHarness h;
    ParserRun run = h.Run();
    EXPECT_EQ(Dispatch_Live_Line(run, c.name, "some line"), c.live);
    EXPECT_EQ(h.counters.LblErrShow, c.errors);
    ParserRun reload = h.Run(ParserEdition::Reload);
    EXPECT_EQ(Dispatch_Reload_Line(reload, c.name, "some line"), c.reload);
    // The harness is shared with the live call above, so an unchanged count shows that the reload
    // dispatch added no error.
    EXPECT_EQ(h.counters.LblErrShow, c.errors);
  }
}

TEST(RecordFormatDispatch, LiveLineNamesTheMonthFilesAndReachesTheParser) {
  ParserHarness h;
  // The harness clock starts on 20 December 2026; moving it past midnight of the new year makes a
  // year taken from the clock differ from the one the call was made in.
  h.clock.Set({2027, 1, 1, 0, 5, 0, 6});
  ParserRun run = h.Run();
  const std::string siemens = Record_Line(79, {{1, "31.12."},
                                               {10, "23:58:00"},
                                               {19, "T12"},
                                               {24, "201"},
                                               {36, "00:01:00"},
                                               {45, "022345678"},
                                               {77, "ABC"}});
  // The two blanks on each side have to be removed before the columns are read, or each field
  // would lie two places off. ABC ends at 79, so trimming leaves the record at its full length.
  EXPECT_EQ(Dispatch_Live_Line(run, "SIEMENS HICOM 150", "  " + siemens + "  "), DispatchOutcome::Parsed);
  ASSERT_EQ(h.queued.size(), 1u);
  // The year is today's, so a record of 31 December read on 1 January is
  // dated in the new year.
  EXPECT_EQ(h.call.str_Call_Date, "31/12/2027");
  EXPECT_EQ(h.call.str_Call_Log_File, "DATA-012027.TXT");
  EXPECT_EQ(h.call.str_Call_Report_File, "Report-012027.db");
}

TEST(RecordFormatDispatch, AvayaUnderEitherNameGivesTheSameCall) {
  // The 0 in column 124 keeps the line at the exact length this format asks for, even when blanks
  // at the end are trimmed.
  const std::string line = Record_Line(124, {{1, "121526"},
                                             {8, "1430"},
                                             {13, "00125"},
                                             {31, "1001"},
                                             {39, "022345678"},
                                             {60, "201"},
                                             {124, "0"}});
  std::vector<CurrentCall> calls;
  for (const char* name : {"Avaya Format-hmmss", "Avaya Format-sssss"}) {
    ParserHarness h;
    ParserRun run = h.Run();
    EXPECT_EQ(Dispatch_Live_Line(run, name, line), DispatchOutcome::Parsed);
    ASSERT_EQ(h.queued.size(), 1u);
    // The harness ends with each pass, so the queued call is copied out for the comparison. Whole
    // calls are compared, which covers more than the few fields other tests look at.
    calls.push_back(h.queued[0]);
  }
  EXPECT_EQ(calls[0], calls[1]);
  EXPECT_EQ(calls[0].str_Call_Date, "15/12/2026");
}

TEST(RecordFormatDispatch, RefusedNecLineGoesToTheNecLog) {
  ParserHarness h;
  ParserRun run = h.Run();
  EXPECT_EQ(Dispatch_Live_Line(run, "NEC SMDS", "short line"), DispatchOutcome::Not_Admitted);
  // The refused line reaches the log unchanged and is also counted as an error. The second harness
  // shows that a refused Avaya line does not go to this log.
  EXPECT_EQ(h.nec_log, std::vector<std::string>{"short line"});
  EXPECT_EQ(h.counters.LblErrShow, 1);
  ParserHarness other;
  ParserRun other_run = other.Run();
  EXPECT_EQ(Dispatch_Live_Line(other_run, "Avaya Format-hmmss", "short line"), DispatchOutcome::Not_Admitted);
  EXPECT_TRUE(other.nec_log.empty());
}

TEST(RecordFormatDispatch, ReloadResetsTheCallBeforeTheParser) {
  ParserHarness h;
  h.call.str_Call_Log_File = "DATA-122026.TXT";
  // Leftovers of an earlier record are planted here. Without a reset, the old end key or name
  // could pass into a call whose record prints neither.
  h.call.str_Call_End_Key = "junk";
  h.call.str_Call_NameEnglish = "old";
  ParserRun run = h.Run(ParserEdition::Reload);
  // The start 14:30:05 plus the duration 00:01:25 is 14:31:30, which gives the last six digits of
  // the expected end key.
  const std::string nch = Record_Line(64, {{1, "OUT"},
                                           {5, "15/12/2026"},
                                           {16, "14:30:05"},
                                           {25, "012"},
                                           {29, "00:01:25"},
                                           {38, "201"},
                                           {44, "0223"},
                                           {64, "0"}});
  EXPECT_EQ(Dispatch_Reload_Line(run, "NCH Form-I", nch), DispatchOutcome::Parsed);
  ASSERT_EQ(h.queued.size(), 1u);
  // The record prints no end: its end is its own start plus duration.
  EXPECT_EQ(h.queued[0].str_Call_End_Key, "20261215143130");
  EXPECT_EQ(h.queued[0].str_Call_NameEnglish, "");
  // The harness notes each service as it is called, so this checks that storing the display line
  // comes after the call has been queued.
  EXPECT_EQ(h.steps.back(), "store");
}

}  // namespace
}  // namespace ovira
