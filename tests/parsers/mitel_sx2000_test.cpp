/*
 * Checks three Mitel SX-2000 record layouts, from the cutting of columns to the linking of
 * transferred calls. Sx, X1, Mv1_Short and Mv1_Long build the lines, and the table tests run them
 * through one parser with a fresh harness per case. The MV1 leg tests instead push several records
 * through one Mv1World, because a passed-on call is held in a ring until its continuation arrives,
 * so the order of the records matters there. The admission and damage tests look formats up by
 * name and cover the steps in front of the parsers.
 */
#include "main/parsers/mitel_sx2000.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line_cases.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::AdmitCase;
using test::LineCase;
using test::ParserHarness;
using test::Record_Line;
using test::Run_Line_Cases;

// SX-2000: extension at 23-27, number 33-52, account 54-58, trunk 62-64.
std::string Sx(std::string_view extension, std::string_view number, std::string_view account = "555") {
  // The trunk mark T sits at 61 and the trunk itself at 62 to 64, so T012 is expected back as 012.
  // The fields fill exactly 64 characters, which lets a case test the length rule by adding or
  // cutting a character.
  return Record_Line(64, {{1, "12/15"}, {7, "10:30"}, {14, "00:01:23"}, {23, extension}, {33, number},
                          {54, account}, {61, "T012"}});
}

// X1: the two parties at 33-55, the charged mark at 59, the kind at 61.
std::string X1(std::string_view calling, std::string_view parties, std::string_view kind = "T012",
               std::string_view charged = "A") {
  // Both parties share one column separated by a blank, so a case picks outgoing, incoming or
  // internal through the calling field, the order of the parties and the first letter of kind.
  return Record_Line(64, {{1, "12/15"}, {7, "10:30"}, {14, "00:01:23"}, {23, calling}, {33, parties},
                          {59, charged}, {61, kind}});
}

// The record prints no year and no seconds in its start time, yet the call must hold 2026 and
// 10:30:00. The duration 00:01:23 loses its leading zeros and becomes 1:23, and the account code
// is wrapped in angle brackets.
const test::CallWant kOut{"201", "0812345678", "012", "15/12/2026", "10:30:00", "1:23", "", "", "< 555 >"};

TEST(MitelSx2000Parser, RecordTable) {
  // Only 64 characters, or 65 with the first one dropped, are accepted. The 1 at column 54 does
  // two jobs: it marks the call as transferred and stays part of the code, so 1234 is expected
  // whole. An empty code must leave the field empty, without brackets.
  Run_Line_Cases(&Parse_Mitel_SX2000,
                 {
                     {"outgoing with an account code", Sx("201", "0812345678"), true, kOut},
                     {"65 characters: the first is dropped", "9" + Sx("201", "0812345678"), true, kOut},
                     {"63 characters", Sx("201", "0812345678").substr(0, 63), false, {}},
                     {"66 characters", "99" + Sx("201", "0812345678"), false, {}},
                     {"blank dialled number", Sx("201", ""), false, {}},
                     {"blank extension", Sx("", "0812345678"), false, {}},
                     {"no trunk mark at 61",
                      Record_Line(64, {{1, "12/15"}, {7, "10:30"}, {14, "00:01:23"}, {23, "201"},
                                       {33, "0812345678"}, {61, "X012"}}),
                      false, {}},
                     {"1 at 54: transferred, and the code begins with it", Sx("201", "0812345678", "1234"), true,
                      {"201", "0812345678", "012", "15/12/2026", "10:30:00", "1:23", "", "Transfer", "< 1234 >"}},
                     {"no account code", Sx("201", "0812345678", ""), true,
                      {"201", "0812345678", "012", "15/12/2026", "10:30:00", "1:23", "", "", ""}},
                 });
}

TEST(MitelSx2000Parser, TransferWordFollowsTheLanguage) {
  ParserHarness h;
  h.keys.str_Language = "Thai";
  h.call.str_Call_Log_File = "DATA-122026.TXT";
  ParserRun run = h.Run();
  // The account code 1 puts the transfer mark at column 54. The displayed status follows the
  // language, while the English copy stays the same.
  Parse_Mitel_SX2000(run, Sx("201", "0812345678", "1"), {});
  EXPECT_EQ(h.call.str_Call_Status, "โอนมา");
  EXPECT_EQ(h.call.str_Call_StatusEnglish, "Transfer");
}

TEST(MitelSx2000X1Parser, RecordTable) {
  // The incoming case reverses the parties: the number comes first and the extension second, with
  // *21 taken off *21201 to leave 201. A single word has no blank to split at, so both parties are
  // empty and the extension is reported as #Space. A leading % is dropped before the length is
  // judged: 65 characters become 64 and pass, 64 become 63 and fail.
  Run_Line_Cases(
      &Parse_Mitel_SX2000_X1,
      {
          {"outgoing: first party the extension, second the number", X1("201", "201 0812345678"), true,
           {"201", "0812345678", "012", "15/12/2026", "10:30:00", "1:23", "", "", ""}},
          {"incoming: T at 23 and X at 61, trunk from 24-26, prefix off the extension",
           X1("T005", "0812345678 *21201", "X012"), true,
           {"201", "0812345678", "005", "15/12/2026", "10:30:00", "1:23", "2", "", ""}},
          {"internal: X at 61 without T at 23", X1("201", "201 *22202", "X012"), true,
           {"201", "202", "012", "15/12/2026", "10:30:00", "1:23", "1", "", ""}},
          {"a called party of three characters keeps them", X1("201", "201 202", "X012"), true,
           {"201", "202", "012", "15/12/2026", "10:30:00", "1:23", "1", "", ""}},
          {"one word only: both parties empty", X1("201", "0812345678"), true,
           {"#Space", "", "012", "15/12/2026", "10:30:00", "1:23", "", "", ""}},
          {"% mark on 65 characters is dropped", "%" + X1("201", "201 0812345678"), true,
           {"201", "0812345678", "012", "15/12/2026", "10:30:00", "1:23", "", "", ""}},
          {"% mark on 64 characters leaves 63", "%" + X1("201", "201 0812345678").substr(0, 63), false, {}},
          {"72 characters", X1("201", "201 0812345678") + "12345678", false, {}},
          {"71 characters: only the first 64 are read", X1("201", "201 0812345678") + "1234567", true,
           {"201", "0812345678", "012", "15/12/2026", "10:30:00", "1:23", "", "", ""}},
          {"kind neither T nor X", X1("201", "201 0812345678", "Q012"), false, {}},
          {"a colon missing in the duration",
           Record_Line(64, {{1, "12/15"}, {7, "10:30"}, {14, "00.01:23"}, {23, "201"}, {33, "201 0812"},
                            {59, "A"}, {61, "T012"}}),
           false, {}},
      });
}

TEST(MitelSx2000X1Parser, ChargedMarkAt59) {
  struct Case {
    const char* mark;
    int16_t show;
    const char* charge;
  };
  for (const Case& c : {Case{"A", 1, ""}, Case{"B", 0, "-"}, Case{" ", 0, "-"}}) {
    SCOPED_TRACE(c.mark);
    ParserHarness h;
    h.call.str_Call_Log_File = "DATA-122026.TXT";
    // The stub marks the call as shown, so the 0 expected for marks other than A has to come from
    // the parser's handling of column 59. Those calls also carry a dash as both charge and total.
    h.services.classify = [](CurrentCall& call) { call.int_Call_Show = 1; };
    ParserRun run = h.Run();
    Parse_Mitel_SX2000_X1(run, X1("201", "201 0812345678", "T012", c.mark), {});
    ASSERT_EQ(h.queued.size(), 1u);
    EXPECT_EQ(h.queued[0].int_Call_Show, c.show);
    EXPECT_EQ(h.queued[0].str_Call_Charge, c.charge);
    EXPECT_EQ(h.queued[0].str_Call_Total, c.charge);
  }
}

TEST(MitelSplitAtBlank, Modes) {
  struct Case {
    const char* mode;
    const char* text;
    const char* want;
  };
  // Mode 1 gives the text before the first blank, mode 2 the text after it, and mode 0 the whole
  // trimmed text. Mode 2 skips just one blank, so the second of two stays in front of 0812.
  // Without a blank, modes 1 and 2 both give an empty string, as does the unlisted mode 3.
  const Case cases[] = {
      {"1", " 201 0812 ", "201"},      {"2", "201 0812", "0812"},  {"2", "201  0812", " 0812"},
      {"0", " 201 0812 ", "201 0812"}, {"1", "0812", ""},          {"2", "0812", ""},
      {"3", "201 0812", ""},           {"1", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Split_At_Blank(c.mode, c.text), c.want) << c.mode << " [" << c.text << "]";
}

// MV1 short form: 66 to 72 characters, the called party from 66 to the end.
std::string Mv1_Short(std::string_view calling, std::string_view parties, std::string_view kind,
                      std::string_view called) {
  // The line ends with the called party: 012 gives 66 + 3 - 1 = 68 characters. An empty called
  // party gives 65, one below the shortest accepted record, which the refusal cases rely on.
  return Record_Line(66 + called.size() - 1, {{1, "12/15"}, {7, "10:30"}, {14, "0001:01:23"}, {25, calling},
                                              {38, parties}, {64, kind}, {66, called}});
}

// MV1 long form: the called party at 66-72, the passed-on mark at 73 and the
// party at 75-80; longer records carry a caller number at 102-111.
std::string Mv1_Long(std::string_view calling, std::string_view parties, std::string_view kind,
                     std::string_view called, std::string_view mark = "", std::string_view next = "",
                     size_t length = 81, std::string_view caller = "", std::string_view stars = "") {
  // A closing character keeps the record at its length once trimmed.
  return Record_Line(length, {{length, "."}, {1, "12/15"}, {7, "10:30"}, {14, "0000:01:23"}, {25, calling}, {33, stars},
                              {38, parties}, {64, kind}, {66, called}, {73, mark}, {75, next}, {102, caller}});
}

TEST(MitelSx2000Mv1Parser, RecordTable) {
  // The calling field decides the direction: with T001 the call is incoming, that field becomes
  // the trunk with its T kept, and the called party becomes the extension. The duration has a
  // four-digit hour, so 0001:01:23 is 1 * 60 + 1 = 61 minutes, or 61:23. A leading sign does not
  // count toward the length: the 66 characters behind a sign are 65 and fail.
  Run_Line_Cases(
      &Parse_Mitel_SX2000_MV1,
      {
          {"short outgoing: the second party is the number", Mv1_Short("201", "201 0812345678", " ", "012"), true,
           {"201", "0812345678", "012", "15/12/2026", "10:30:00", "61:23", "", "", ""}},
          {"short internal: I at 64, the called party is number and trunk",
           Mv1_Short("201", "", "I", "202"), true,
           {"201", "202", "202", "15/12/2026", "10:30:00", "61:23", "1", "", ""}},
          {"short incoming: nine digits get a leading 0", Mv1_Short("T001", "812345678 x", " ", "201"), true,
           {"201", "0812345678", "T001", "15/12/2026", "10:30:00", "61:23", "2", "", ""}},
          {"short incoming: ten digits stay", Mv1_Short("T001", "1812345678 x", " ", "201"), true,
           {"201", "1812345678", "T001", "15/12/2026", "10:30:00", "61:23", "2", "", ""}},
          {"long incoming of 111: no blank in the parties, caller from 102-111",
           Mv1_Long("T001", "2101", " ", "201", "", "", 111, "0812345678"), true,
           {"201", "0812345678", "T001", "15/12/2026", "10:30:00", "1:23", "2", "", ""}},
          {"long outgoing: the called party at 66-72 is the trunk", Mv1_Long("201", "201 0812345678", " ", "012"),
           true, {"201", "0812345678", "012", "15/12/2026", "10:30:00", "1:23", "", "", ""}},
          {"65 characters", Mv1_Short("201", "201 0812345678", " ", "").substr(0, 65), false, {}},
          {"66 characters behind a sign", "-" + Mv1_Short("201", "201 0812345678", " ", ""), false, {}},
          {"empty parties of a call that is not internal", Mv1_Short("201", "", " ", "012"), false, {}},
          {"empty calling party", Mv1_Short("", "201 0812345678", " ", "012"), false, {}},
      });
}

// Runs MV1 records in order through one harness with its leg rings.
struct Mv1World {
  ParserHarness h;
  // The rings outlive a single record, which is how a leg stored by one Parse call can be found by
  // a later one.
  LegRings rings;
  std::vector<std::string> display = std::vector<std::string>(kDisplayRingLines);
  std::vector<std::string> pending;
  // The callback installed here captures this, so a world must stay where it was built; a copy's
  // callback would still reach into the first object's rings.
  Mv1World() {
    h.system.str_bTransferFindData = true;
    h.services.transfer_scene = [this](LegFamily family, ParserEdition edition,
                                       std::string_view site) -> std::optional<TransferScene> {
      // Family, edition and site together choose the ring, and Held makes the same choice, so it
      // counts the very slots the parser worked on.
      CallLegRing& ring = edition == ParserEdition::Live ? rings.Live(family, site) : rings.Reload(family, site);
      return TransferScene{ring, display, 1, pending, {}, "", true, nullptr, nullptr};
    };
  }
  // The line has to be one the parser accepts, since the result is the last queued call: after a
  // refusal that would be an earlier record's call, or no call at all. The result refers into the
  // queue, so a test that parses again keeps its own copy.
  const CurrentCall& Parse(const std::string& line, std::string_view site = "1",
                           ParserEdition edition = ParserEdition::Live) {
    h.site.str_Current_Site = std::string(site);
    h.call.str_Call_Log_File = "DATA-122026.TXT";
    // Just the reload starts from a cleared call; for the live edition this helper leaves the call
    // as the previous record left it.
    if (edition == ParserEdition::Reload) Clear_Current_Call(h.call);
    ParserRun run = h.Run(edition);
    Parse_Mitel_SX2000_MV1(run, line, {});
    return h.queued.back();
  }
  int Held(LegFamily family, std::string_view site, ParserEdition edition = ParserEdition::Live) {
    CallLegRing& ring = edition == ParserEdition::Live ? rings.Live(family, site) : rings.Reload(family, site);
    int n = 0;
    // Slots are numbered from 1, and an empty Extension marks a free one.
    for (int slot = 1; slot <= kLegRingSlots; ++slot) n += ring.Slot(slot).Extension.empty() ? 0 : 1;
    return n;
  }
};

// The first leg, passed on from 2101 to 2102, and the leg that continues it.
const std::string kPassedOn = Mv1_Long("T001", "812345678 2101", "T", "2101", "T", "2102");
// With a blank at 64 and a party field of 11 characters, this record names no Start of its own. A
// Start of 2101 can therefore come only from the held leg, whose Next, 2102, is this record's
// extension.
const std::string kContinued = Mv1_Long("T001", "812345678 3", " ", "2102");

TEST(MitelSx2000Mv1Legs, PassedOnLegIsLinkedWithItsContinuation) {
  struct Case {
    const char* what;
    std::string later;
    std::string later_start;
    int held_after;
  };
  // Each failing row changes one thing: the trunk, the caller's last digit or the extension. The
  // held leg then stays in its slot, and the count remains 1 rather than 2 because the later
  // record has no passed-on mark and is not stored itself.
  const Case cases[] = {
      {"same trunk, caller, class and date: Start named, slot freed", kContinued, "2101", 0},
      {"another trunk", Mv1_Long("T002", "812345678 3", " ", "2102"), "", 1},
      {"another caller", Mv1_Long("T001", "812345670 3", " ", "2102"), "", 1},
      {"another extension", Mv1_Long("T001", "812345678 3", " ", "2103"), "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mv1World w;
    // Copied by value, because the next Parse adds to the queue that the returned reference points
    // into.
    const CurrentCall first = w.Parse(kPassedOn);
    EXPECT_EQ(first.str_Call_Next, "2102");
    EXPECT_EQ(first.str_Call_Start, "");  // the second party is the extension itself
    EXPECT_EQ(w.Held(LegFamily::MV1, "1"), 1);
    const CurrentCall later = w.Parse(c.later);
    EXPECT_EQ(later.str_Call_Start, c.later_start);
    EXPECT_EQ(w.Held(LegFamily::MV1, "1"), c.held_after);
  }
}

TEST(MitelSx2000Mv1Legs, MatchingOffLeavesStartNextAndRing) {
  Mv1World w;
  // Switching the setting off must suppress more than the lookup: Next stays empty although the
  // record prints 2102, and no leg is stored.
  w.h.system.str_bTransferFindData = false;
  EXPECT_EQ(w.Parse(kPassedOn).str_Call_Next, "");
  EXPECT_EQ(w.Parse(kContinued).str_Call_Start, "");
  EXPECT_EQ(w.Held(LegFamily::MV1, "1"), 0);
}

// Rings per family and per site: another site's continuation, or an
// NEC leg, never meets an MV1 leg.
TEST(MitelSx2000Mv1Legs, RingsPerSiteAndFamily) {
  Mv1World w;
  w.Parse(kPassedOn, "1");
  // The same continuation is tried at site 2 first. It must neither match nor use up the leg held
  // for site 1, which the later attempt at site 1 still finds.
  EXPECT_EQ(w.Parse(kContinued, "2").str_Call_Start, "");
  EXPECT_EQ(w.Held(LegFamily::MV1, "1"), 1);
  EXPECT_EQ(w.Held(LegFamily::NEC, "1"), 0);
  EXPECT_EQ(w.Parse(kContinued, "1").str_Call_Start, "2101");
  // The reload works on its own rings.
  w.Parse(kPassedOn, "1", ParserEdition::Reload);
  EXPECT_EQ(w.Held(LegFamily::MV1, "1", ParserEdition::Reload), 1);
  // The live leg was freed by the match above, so a count of 0 shows that the reload's leg did not
  // land in the live ring.
  EXPECT_EQ(w.Held(LegFamily::MV1, "1"), 0);
  EXPECT_EQ(w.Parse(kContinued, "1", ParserEdition::Reload).str_Call_Start, "2101");
}

TEST(MitelSx2000Mv1Legs, StartAndNextFromTheParties) {
  struct Case {
    const char* what;
    std::string line;
    const char* start;
    const char* next;
  };
  // A fresh world per case means that no held leg can supply a Start, so each value comes from the
  // record alone. With T at 64 the second party, or the whole field when it has no blank, is
  // Start. With a blank at 64 a short field such as 2105 is Start, unless stars at 33 to 36 turn
  // it into Next.
  const Case cases[] = {
      {"T at 64: the second party is Start", Mv1_Long("T001", "812345678 2105", "T", "2101", "T", "2102"), "2105",
       "2102"},
      {"T at 64 without a blank: the field is Start", Mv1_Long("T001", "2105", "T", "2101"), "2105", ""},
      {"star fillers never become Start", Mv1_Long("T001", "812345678 ****", "T", "2101", "T", "2102"), "", "2102"},
      {"blank at 64, short field: the field is Start", Mv1_Long("T001", "2105", " ", "2101"), "2105", ""},
      {"blank at 64 with **** at 33-36: the field is Next",
       Mv1_Long("T001", "2105", " ", "2101", "", "", 81, "", "****"), "", "2105"},
      {"blank at 64, field longer than 6: neither", Mv1_Long("T001", "812345678", " ", "2101"), "", ""},
      {"a mark without a party is no transfer", Mv1_Long("T001", "812345678", " ", "2101", "T", ""), "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mv1World w;
    const CurrentCall call = w.Parse(c.line);
    EXPECT_EQ(call.str_Call_Start, c.start);
    EXPECT_EQ(call.str_Call_Next, c.next);
  }
}

TEST(MitelSx2000Mv1Parser, OutsideNumberAsExtension) {
  struct Case {
    const char* collective;
    const char* max_number;
    const char* extension;
    const char* want;
  };
  // The collective number replaces 0812345, which has the 7 characters of the limit. 0012345 is
  // just as long but has a second 0 and is kept, 081234 is one character short, and a collective
  // number of 0 turns the replacement off.
  const Case cases[] = {
      {"99999", "7", "0812345", "99999"},
      {"99999", "7", "0012345", "0012345"},
      {"99999", "7", "081234", "081234"},
      {"0", "7", "0812345", "0812345"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    ParserHarness h;
    h.system.str_Ext_Other_PABX_More_Lenght_99999 = c.collective;
    h.system.str_Ext_Other_PABX_More_Lenght_Max_Number = c.max_number;
    h.call.str_Call_Log_File = "DATA-122026.TXT";
    ParserRun run = h.Run();
    Parse_Mitel_SX2000_MV1(run, Mv1_Short(c.extension, "201 0812345678", " ", "012"), {});
    ASSERT_EQ(h.queued.size(), 1u);
    EXPECT_EQ(h.queued[0].str_Call_Extension, c.want);
    // The user must follow the replaced extension, not the digits printed in the record.
    EXPECT_EQ(h.queued[0].str_Call_User, c.want);
  }
}

TEST(MitelAdmission, LinesAndMonthFiles) {
  // The records print 12/15 without a year. Read on 5 January 2027, December has to belong to the
  // year just ended, so the month file is DATA-122026.TXT and not one for 2027.
  const LocalDateTime january{2027, 1, 5, 9, 0, 0, 2};
  test::Expect_Admissions(
      january,
      {
          {"MITEL SX-2000", "64 characters, December read in January", Sx("201", "0812345678"), Admission::Accepted,
           "DATA-122026.TXT"},
          {"MITEL SX-2000", "65 characters", "9" + Sx("201", "0812345678"), Admission::Accepted, "DATA-122026.TXT"},
          {"MITEL SX-2000", "66 characters", "99" + Sx("201", "0812345678"), Admission::Failed, ""},
          {"MITEL SX-2000", "month 13", "13" + Sx("201", "0812345678").substr(2), Admission::Failed, ""},
          {"MITEL SX-2000 X1", "72 characters", X1("201", "201 0812") + "12345678", Admission::Failed, ""},
          {"MITEL SX-2000 X1", "a sign in front of 64", "-" + X1("201", "201 0812").substr(0, 63),
           Admission::Accepted, "DATA-122026.TXT"},
          {"MITEL SX-2000 MV1", "65 characters", Mv1_Short("201", "201 0812", " ", "").substr(0, 65),
           Admission::Failed, ""},
          {"MITEL SX-2000 MV1", "a sign in front", "+" + Mv1_Short("201", "201 0812", " ", "012"),
           Admission::Accepted, "DATA-122026.TXT"},
      });
  // The parser receives the line as the admission reframed it.
  const RecordFormat* x1 = Find_Record_Format("MITEL SX-2000 X1");
  // Admission counts the sign in its length test: 1 + 63 = 64 is accepted, yet the line handed on
  // has 63 characters, a length the X1 parser table refuses. Acceptance here does not promise that
  // the parser will queue the call.
  const AdmitResult r = Admit_Record_Line(*x1, "-" + X1("201", "201 0812").substr(0, 63), january);
  EXPECT_EQ(Char_Count(r.line), 63u);
  const RecordFormat* sx = Find_Record_Format("MITEL SX-2000");
  // For this format the extra first character is already gone after admission, so the parser gets
  // the plain 64-character record.
  EXPECT_EQ(Admit_Record_Line(*sx, "9" + Sx("201", "0812345678"), january).line, Sx("201", "0812345678"));
}

TEST(MitelParsers, DamagedRecords) {
  test::TempApp app;
  // Each seed record starts with an extra character, so the cuts and random changes also reach the
  // code that drops it. Here 65 characters give 66 cuts besides the 300 random variants.
  test::Feed_Damaged_Records("MITEL SX-2000", "9" + Sx("201", "0812345678", "1234"));
  test::Feed_Damaged_Records("MITEL SX-2000 X1", "%" + X1("T005", "0812345678 *21201", "X012") + "123");
  // A length of 115 goes past the caller number at 102 to 111, so cuts also fall inside and just
  // behind that optional column.
  test::Feed_Damaged_Records("MITEL SX-2000 MV1", "-" + Mv1_Long("T001", "812345678 2101", "T", "2101", "T",
                                                                  "2102", 115, "0812345678", "****"));
}

}  // namespace
}  // namespace ovira
