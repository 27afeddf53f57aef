/*
 * Checks three fixed-width record parsers, Avaya, Siemens HICOM 150 and NCH Form-I, and then the
 * steps they share once a record has been read. A builder for each format puts the fields on their
 * columns, and Run_Cases parses each line on a new ParserHarness and compares the resulting call.
 * The tests of the shared steps change the harness first, through its lists, extension row or
 * service hooks, and then parse one valid record to see the effect. Results are read from the
 * call, the queue, the list of steps and the error count, all held by the harness.
 */
#include "main/parsers/avaya_siemens_nch.h"

#include <gtest/gtest.h>

#include <string>

#include "parser_harness.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::ParserHarness;
using test::Record_Line;

using Expected = test::CallExpected;
using test::Expect_Call;

// One row of a format's table. The values in want run from extension, number and trunk over date,
// start time and duration to the call type and, last, the account; type is empty for outgoing, 1
// for internal and 2 for incoming. When accepted is false, want is not looked at and stays empty.
struct RecordCase {
  const char* what;
  std::string line;
  bool accepted;
  Expected want;
};

// Each row gets its own harness, so the counts can be compared with fixed numbers and no row sees
// the records of another.
void Run_Cases(RecordParser parser, const std::string& log_file, const std::vector<RecordCase>& cases) {
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.what);
    ParserHarness h;
    h.call.str_Call_Log_File = log_file;
    ParserRun run = h.Run();
    parser(run, c.line, {});
    // A refused line must do both: count exactly one error and queue nothing. The call's fields
    // are not compared, since no call came of it.
    if (!c.accepted) {
      EXPECT_EQ(h.counters.LblErrShow, 1);
      EXPECT_TRUE(h.queued.empty());
      continue;
    }
    EXPECT_EQ(h.counters.LblErrShow, 0);
    // ASSERT leaves Run_Cases at once, so a row that queues no call also ends the rest of the
    // table; the EXPECT checks let it go on.
    ASSERT_EQ(h.queued.size(), 1u);
    Expect_Call(h.call, c.want);
  }
}

// Avaya, 124 characters.
std::string Avaya(std::string_view date, std::string_view time, std::string_view duration, std::string_view in_trunk,
                  std::string_view in_trunk_2, std::string_view out_trunk, std::string_view out_trunk_2,
                  std::string_view number, std::string_view extension, std::string_view account = "") {
  // Each trunk is printed in two parts far from each other: the incoming one at 26 and 113, the
  // outgoing one at 31 and 117. The parser joins the parts, so 1001 and A01 become 1001A01. The
  // order of the entries here does not matter, only their columns.
  return Record_Line(124, {{1, date},
                           {8, time},
                           {13, duration},
                           {21, "0081"},
                           {26, in_trunk},
                           {113, in_trunk_2},
                           {31, out_trunk},
                           {117, out_trunk_2},
                           {39, number},
                           {60, extension},
                           {95, account},
                           {124, "0"}});  // the line ends in a printed character
}

TEST(AvayaParser, RecordTable) {
  const std::string outgoing = Avaya("121526", "1430", "00125", "", "", "1001", "A01", "022345678", "201", "555");
  // The printed time is the end, so the duration is taken off: 14:30 less 1:25 is 14:28:35, and
  // 11005, read as 1 h 10 min 5 s, gives 70:05 and a start at 13:19:55. A filled incoming trunk
  // makes the call incoming even beside an outgoing one, and then the number field holds the
  // extension. The caller gets a 0 in front unless it has one; a lone 0 becomes a dash and an
  // empty caller stays empty. The length must be exactly 124.
  Run_Cases(&Parse_Avaya, "DATA-122026.TXT",
            {
                {"outgoing; the printed time is the end of the call", outgoing, true,
                 {"201", "022345678", "1001A01", "15/12/2026", "14:28:35", "1:25", "", "", "< 555 >"}},
                {"incoming: extension and number change places, 0 put in front",
                 Avaya("121526", "1430", "00125", "2001", "B02", "", "", "201", "21234567"), true,
                 {"201", "021234567", "2001B02", "15/12/2026", "14:28:35", "1:25", "2", "", ""}},
                {"incoming caller 0 becomes -", Avaya("121526", "1430", "00125", "2001", "", "", "", "201", "0"),
                 true, {"201", "-", "2001", "15/12/2026", "14:28:35", "1:25", "2", "", ""}},
                {"incoming caller with a 0 keeps it",
                 Avaya("121526", "1430", "00125", "2001", "", "", "", "201", "0812345678"), true,
                 {"201", "0812345678", "2001", "15/12/2026", "14:28:35", "1:25", "2", "", ""}},
                {"incoming without a caller: empty number",
                 Avaya("121526", "1430", "00125", "2001", "", "", "", "201", ""), true,
                 {"201", "", "2001", "15/12/2026", "14:28:35", "1:25", "2", "", ""}},
                {"both trunk pairs filled: incoming on the incoming trunk",
                 Avaya("121526", "1430", "00125", "2001", "", "1001", "A01", "201", "21234567"), true,
                 {"201", "021234567", "2001", "15/12/2026", "14:28:35", "1:25", "2", "", ""}},
                {"an hour and more", Avaya("121526", "1430", "11005", "", "", "1001", "", "022345678", "201"), true,
                 {"201", "022345678", "1001", "15/12/2026", "13:19:55", "70:05", "", "", ""}},
                {"ending after midnight less the duration: the day before",
                 Avaya("121626", "0001", "00200", "", "", "1001", "", "022345678", "201"), true,
                 {"201", "022345678", "1001", "15/12/2026", "23:59:00", "2:00", "", "", ""}},
                {"time begins with a blank", Avaya("121526", " 430", "00125", "", "", "1001", "", "0223", "201"),
                 false, {}},
                {"time ends with a blank", Avaya("121526", "143 ", "00125", "", "", "1001", "", "0223", "201"), false,
                 {}},
                {"date with a blank end", Avaya("12152 ", "1430", "00125", "", "", "1001", "", "0223", "201"), false,
                 {}},
                {"duration with a blank end", Avaya("121526", "1430", "0012 ", "", "", "1001", "", "0223", "201"),
                 false, {}},
                {"one character short", outgoing.substr(0, 123), false, {}},
                {"one character long", outgoing + "X", false, {}},
            });
}

TEST(AvayaParser, KeepsTheDialCode) {
  ParserHarness h;
  h.call.str_Call_Log_File = "DATA-122026.TXT";
  ParserRun run = h.Run();
  // The builder prints 0081 in every Avaya line. One parsed record has to leave it in both members
  // of the call and as the single entry of the list of dial codes.
  Parse_Avaya(run, Avaya("121526", "1430", "00125", "", "", "1001", "", "022345678", "201"), {});
  EXPECT_EQ(h.call.str_Call_DialCode, "0081");
  EXPECT_EQ(h.call.str_Out_DialCode, "0081");
  EXPECT_EQ(h.port_codes.str_Dial_Code_List.codes(), std::vector<std::string>{"0081"});
}

// A call that ends just after midnight on 1 January started last year; on
// reload the archive's name already carries the year of the start.
TEST(AvayaParser, CompletionWorksInTheEditionsIntakeMode) {
  // The call ends at 00:01 on 1 January 2027 and lasted 2:00, so it began at 23:59:00 on 31
  // December 2026.
  const std::string line = Avaya("010127", "0001", "00200", "", "", "1001", "", "022345678", "201");
  for (ParserEdition edition : {ParserEdition::Live, ParserEdition::Reload}) {
    ParserHarness h;
    // The mode is the same at the start of both rounds, so it is the edition of the run that has
    // to settle how the year is found.
    h.completion.str_Intake_Mode = "New";
    // The live name carries the year of the end, 2027, which must go back by one. The reload name
    // already says 2026; going back again would give 2025.
    h.call.str_Call_Log_File = edition == ParserEdition::Live ? "DATA-012027.TXT" : "DATA-122026.TXT";
    ParserRun run = h.Run(edition);
    Parse_Avaya(run, line, {});
    EXPECT_EQ(h.call.str_Call_Date, "31/12/2026");
    EXPECT_EQ(h.call.str_Call_LongTime, "23:59:00");
  }
}

// SIEMENS HICOM 150, 79 characters.
std::string Siemens(std::string_view date, std::string_view time, std::string_view trunk, std::string_view extension,
                    std::string_view duration, std::string_view number, std::string_view dial_code,
                    std::string_view account = "") {
  // The date prints day and month only, such as 15.12., so the year has to come from the log file
  // name. A dial code of three characters fills columns 77 to 79 and so ends the line.
  return Record_Line(79, {{1, date},
                          {10, time},
                          {19, trunk},
                          {24, extension},
                          {30, account},
                          {36, duration},
                          {45, number},
                          {77, dial_code}});
}

TEST(SiemensHicom150Parser, RecordTable) {
  const std::string plain = Siemens("15.12.", "14:30:05", "T12", "201", "00:01:25", "022345678", "ABC", "777");
  // Unlike Avaya, this format prints the start of the call, so 14:30:05 is kept as it stands and
  // the duration is not taken off. Hours are folded into minutes: 01:02:03 becomes 62:03. Trunk,
  // extension, number and dial code must each be filled, while the account may be blank. The dates
  // and durations with other separators show that the points and colons are checked as part of the
  // record's shape.
  Run_Cases(&Parse_Siemens_Hicom_150, "DATA-122026.TXT",
            {
                {"a call; every call is outgoing until classified", plain, true,
                 {"201", "022345678", "T12", "15/12/2026", "14:30:05", "1:25", "", "", "< 777 >"}},
                {"hours of duration become minutes",
                 Siemens("15.12.", "14:30:05", "T12", "201", "01:02:03", "022345678", "ABC"), true,
                 {"201", "022345678", "T12", "15/12/2026", "14:30:05", "62:03", "", "", ""}},
                {"empty dial code", Siemens("15.12.", "14:30:05", "T12", "201", "00:01:25", "022345678", ""), false,
                 {}},
                {"empty trunk", Siemens("15.12.", "14:30:05", "", "201", "00:01:25", "022345678", "ABC"), false, {}},
                {"empty extension", Siemens("15.12.", "14:30:05", "T12", "", "00:01:25", "022345678", "ABC"), false,
                 {}},
                {"empty number", Siemens("15.12.", "14:30:05", "T12", "201", "00:01:25", "", "ABC"), false, {}},
                {"date without its points", Siemens("15-12-", "14:30:05", "T12", "201", "00:01:25", "0223", "ABC"),
                 false, {}},
                {"duration without its colons",
                 Siemens("15.12.", "14:30:05", "T12", "201", "00.01.25", "0223", "ABC"), false, {}},
                {"one character short", plain.substr(0, 78), false, {}},
            });
}

// NCH Form-I, 64 characters.
std::string Nch(std::string_view kind, std::string_view date, std::string_view time, std::string_view trunk,
                std::string_view duration, std::string_view extension, std::string_view number,
                std::string_view end = "0") {
  // The 0 on column 64 is the mark that closes a valid record, so it is the default, and a test
  // passes another character to get a line that is refused for its end alone.
  return Record_Line(64, {{1, kind},
                          {5, date},
                          {16, time},
                          {25, trunk},
                          {29, duration},
                          {38, extension},
                          {44, number},
                          {64, end}});
}

TEST(NchFormIParser, RecordTable) {
  const std::string outgoing = Nch("OUT", "15/12/2026", "14:30:05", "012", "00:01:25", "201", "022345678");
  // The kind is compared letter by letter in capitals: PIN is internal, but pin falls through to
  // outgoing. Extension and number keep their places for INP too, unlike an incoming Avaya call. A
  // blank extension does not refuse the record; it is stored as #Space and then gives no account
  // code. The duration 01: has one colon where the layout needs two, and a 65th character is
  // refused even though the first 64 are a good record.
  Run_Cases(&Parse_NCH_Form_I, "DATA-122026.TXT",
            {
                {"outgoing; the extension is also the account code", outgoing, true,
                 {"201", "022345678", "012", "15/12/2026", "14:30:05", "1:25", "", "", "< 201 >"}},
                {"INP is incoming", Nch("INP", "15/12/2026", "14:30:05", "012", "00:01:25", "201", "021234567"), true,
                 {"201", "021234567", "012", "15/12/2026", "14:30:05", "1:25", "2", "", "< 201 >"}},
                {"PIN is internal", Nch("PIN", "15/12/2026", "14:30:05", "012", "00:01:25", "201", "202"), true,
                 {"201", "202", "012", "15/12/2026", "14:30:05", "1:25", "1", "", "< 201 >"}},
                {"anything else is outgoing", Nch("pin", "15/12/2026", "14:30:05", "012", "00:01:25", "201", "202"),
                 true, {"201", "202", "012", "15/12/2026", "14:30:05", "1:25", "", "", "< 201 >"}},
                {"1 h 2 min 3 s", Nch("OUT", "15/12/2026", "14:30:05", "012", "01:02:03", "201", "022345678"), true,
                 {"201", "022345678", "012", "15/12/2026", "14:30:05", "62:03", "", "", "< 201 >"}},
                {"blank extension: the blank word, no account code",
                 Nch("OUT", "15/12/2026", "14:30:05", "012", "00:01:25", "", "022345678"), true,
                 {"#Space", "022345678", "012", "15/12/2026", "14:30:05", "1:25", "", "", ""}},
                {"no 0 at the end", Nch("OUT", "15/12/2026", "14:30:05", "012", "00:01:25", "201", "0223", "1"),
                 false, {}},
                {"date without slashes", Nch("OUT", "15-12-2026", "14:30:05", "012", "00:01:25", "201", "0223"),
                 false, {}},
                {"time without colons", Nch("OUT", "15/12/2026", "14.30.05", "012", "00:01:25", "201", "0223"),
                 false, {}},
                {"duration of a lone colon", Nch("OUT", "15/12/2026", "14:30:05", "012", "01:", "201", "0223"), false,
                 {}},
                {"one character long", outgoing + "0", false, {}},
            });
}

TEST(NchFormIParser, DurationMembersBeforeCompletion) {
  ParserHarness h;
  h.call.str_Call_Log_File = "DATA-122026.TXT";
  CurrentCall seen;
  // The hook copies the call at the moment it is classified, so the checks see what the parser
  // itself filled in, before the later steps can change it.
  h.services.classify = [&](CurrentCall& c) { seen = c; };
  ParserRun run = h.Run();
  Parse_NCH_Form_I(run, Nch("OUT", "15/12/2026", "14:30:05", "012", "01:02:03", "201", "0223"), {});
  // 01:02:03 is 1 x 60 + 2 = 62 minutes and 3 seconds. The start key is month, day, hour, minute
  // and second without a year: 12 15 14 30 05.
  EXPECT_EQ(seen.int_Call_Duration_Min, 62);
  EXPECT_EQ(seen.int_Call_Duration_Sec, 3);
  EXPECT_EQ(seen.str_Call_LongMin, "62:03");
  EXPECT_EQ(seen.str_Call_Start_Key, "1215143005");
}

// The steps every parser shares, shown through these three parsers.
TEST(ParserCommonSteps, ServicesRunInOrderAndTheLookupSeesTheRawCode) {
  ParserHarness h;
  h.call.str_Call_Log_File = "DATA-122026.TXT";
  ParserRun run = h.Run();
  Parse_Siemens_Hicom_150(run, Siemens("15.12.", "14:30:05", "T12", "201", "00:01:25", "0223", "ABC", "777"), {});
  // The order matters because later steps build on earlier ones: trunk and extension are looked up
  // before the call is classified, and it is charged before it is queued and inserted.
  EXPECT_EQ(h.steps, (std::vector<std::string>{"trunk", "extension", "classify", "charge", "queue", "insert"}));
  // The lookup gets the code as printed, 777, and the brackets are put around it only for the
  // stored call. Adding them earlier would make the lookup search for < 777 >.
  EXPECT_EQ(h.authorize_seen, std::vector<std::string>{"777"});
  EXPECT_EQ(h.call.str_Call_Authorize, "< 777 >");
}

TEST(ParserCommonSteps, CutOutExtensionsAreErrors) {
  struct Case {
    const char* what;
    std::vector<std::string> cut_out;
    std::string extension;
    bool rejected;
  };
  // An entry can end in X to cover a group: 20X cuts out 201, while 202 leaves 201 alone. A blank
  // extension passes even with 20X listed.
  const Case cases[] = {
      {"listed", {"201"}, "201", true},
      {"listed prefix", {"20X"}, "201", true},
      {"not listed", {"202"}, "201", false},
      {"a blank extension is never cut out", {"20X"}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParserHarness h;
    h.lists.str_Cut_Out_List.Assign(c.cut_out);
    h.call.str_Call_Log_File = "DATA-122026.TXT";
    ParserRun run = h.Run();
    Parse_NCH_Form_I(run, Nch("OUT", "15/12/2026", "14:30:05", "012", "00:01:25", c.extension, "0223"), {});
    EXPECT_EQ(h.counters.LblErrShow, c.rejected ? 1 : 0);
    EXPECT_EQ(h.queued.size(), c.rejected ? 0u : 1u);
  }
}

TEST(ParserCommonSteps, NamesAndDepartmentInTheInterfaceLanguage) {
  for (const char* language : {"Thai", "English"}) {
    SCOPED_TRACE(language);
    ParserHarness h;
    h.keys.str_Language = language;
    // The row holds the Thai and English names, the Thai and English departments and the
    // extension's type. The blanks around the names are there to be trimmed.
    h.extension_row = {" สมชาย ", " Somchai ", "[ PABX ]\\[ บัญชี ]", "[ PABX ]\\[ Accounts ]", "Ext"};
    h.call.str_Call_Log_File = "DATA-122026.TXT";
    ParserRun run = h.Run();
    Parse_NCH_Form_I(run, Nch("OUT", "15/12/2026", "14:30:05", "012", "00:01:25", "201", "0223"), {});
    // Both names are filled whatever the language; only the department is chosen by it, as the
    // call has a single member for it.
    EXPECT_EQ(h.call.str_Call_NameThai, "สมชาย");
    EXPECT_EQ(h.call.str_Call_NameEnglish, "Somchai");
    EXPECT_EQ(h.call.str_Call_Department,
              std::string(language) == "Thai" ? "[ PABX ]\\[ บัญชี ]" : "[ PABX ]\\[ Accounts ]");
  }
}

TEST(ParserCommonSteps, OperatorCallIsMarkedAfterCharging) {
  ParserHarness h;
  // The mark needs an extension of type Opr, and the transfer setting is answered with 2 by the
  // hook below.
  h.extension_row.TypeExt = "Opr";
  h.services.transfer_choice = [](const CurrentCall&) { return std::string("2"); };
  h.call.str_Call_Log_File = "DATA-122026.TXT";
  ParserRun run = h.Run();
  Parse_NCH_Form_I(run, Nch("OUT", "15/12/2026", "14:30:05", "012", "00:01:25", "201", "0223"), {});
  ASSERT_EQ(h.queued.size(), 1u);
  // Read from the queued copy and not from h.call, so the mark must already be in place when the
  // call is queued.
  EXPECT_EQ(h.queued[0].str_Call_Charge, "-");
  EXPECT_EQ(h.queued[0].str_Call_DestinationEnglish, "Opr call - ");
}

// Nothing of an earlier call reaches the next, on either path.
TEST(ParserCommonSteps, NothingOfThePreviousCallSurvives) {
  for (ParserEdition edition : {ParserEdition::Live, ParserEdition::Reload}) {
    SCOPED_TRACE(edition == ParserEdition::Live ? "live" : "reload");
    ParserHarness h;
    // Leftovers of an earlier call, in members that an NCH record does not print. If one were not
    // cleared, it would show up in the copy taken at classification.
    h.call.str_Call_End_Key = "0101010101";
    h.call.str_Call_NameThai = "old";
    h.call.str_Out_DialCode = "999";
    h.call.str_Call_Trunk_Zone = "3001";
    h.call.int_Call_Show = 1;
    h.call.str_Call_Log_File = "DATA-122026.TXT";
    CurrentCall seen;
    h.services.classify = [&](CurrentCall& c) { seen = c; };
    ParserRun run = h.Run(edition);
    // On the live path the test clears nothing, so the parser has to do it. Clearing must spare
    // the log file name, which is set before the line is parsed and is still checked at the end.
    if (edition == ParserEdition::Reload) Clear_Current_Call(h.call);  // the reload batch resets each line
    Parse_NCH_Form_I(run, Nch("OUT", "15/12/2026", "14:30:05", "012", "00:01:25", "201", "0223"), {});
    // The record prints no end: its end is its own start plus duration.
    EXPECT_EQ(seen.str_Call_End_Key, "20261215143130");
    EXPECT_EQ(seen.str_Call_NameThai, "");
    EXPECT_EQ(seen.str_Out_DialCode, "");
    EXPECT_EQ(seen.str_Call_Trunk_Zone, "");
    EXPECT_EQ(seen.int_Call_Show, 0);
    EXPECT_EQ(seen.str_Call_Log_File, "DATA-122026.TXT");
  }
}

TEST(ParserCommonSteps, ReloadEditionEndsInTheDisplayRingAndKeepsRejectsOnRequest) {
  test::TempApp app;
  app.Make_Folder("Record");
  const std::string good = Nch("OUT", "15/12/2026", "14:30:05", "012", "00:01:25", "201", "0223");
  const std::string bad = Nch("OUT", "15/12/2026", "14:30:05", "012", "00:01:25", "201", "0223", "1");
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "keeping errors" : "not keeping errors");
    // The application folder is shared by both rounds, so a file left by one would upset the
    // other's check that nothing was written.
    std::filesystem::remove(app / "Record/Error-Record.txt");
    ParserHarness h;
    h.call.str_Call_Log_File = "DATA-122026.TXT";
    ParserRun run = h.Run(ParserEdition::Reload);
    // The wish to keep refused lines belongs to the run, so it is set after h.Run has made it and
    // before the first line is parsed.
    run.bReload_Save_Error_Records = keep;
    Parse_NCH_Form_I(run, good, {});
    Parse_NCH_Form_I(run, bad, {});
    // The refused line comes second and adds no step, so the last step is still that of the good
    // call. Reload ends in store, and insert, the last live step, must not appear at all.
    EXPECT_EQ(h.steps.back(), "store");
    EXPECT_EQ(std::count(h.steps.begin(), h.steps.end(), "insert"), 0);
    EXPECT_EQ(h.counters.LblErrShow, 1);
    if (keep)
      EXPECT_EQ(app.Read("Record/Error-Record.txt"), bad + "\r\n");
    else
      EXPECT_FALSE(std::filesystem::exists(app / "Record/Error-Record.txt"));
  }
}

TEST(ParserCommonSteps, NecFormatsLogTheirRejects) {
  ParserHarness h;
  ParserRun run = h.Run();
  // Logging is switched on for the run and not tied to one parser, so the Avaya parser can stand
  // for the NEC formats here. The refused line is logged whole and is still counted as one error.
  run.log_rejects = true;
  Parse_Avaya(run, "too short", {});
  EXPECT_EQ(h.nec_log, std::vector<std::string>{"too short"});
  EXPECT_EQ(h.counters.LblErrShow, 1);
}

}  // namespace
}  // namespace ovira
