// NEC sv8100 and sv9100: start time and duration records, the record kinds,
// the carried date per channel and the transfer legs of the sv9100.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nec_harness.h"
#include "shared/text.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::Changed;
using test::Expect_Nec_Outcome;
using test::NecExpected;
using test::NecHarness;
using test::Record_Line;

// A record of `length` characters: number 12, the kind at 4, 10:30 at 10,
// the call date at 16-20, trunk 0005, 1 h 2 min 3 s, the extension at 36 and
// the number at 47. The last position is never blank, so the record keeps
// its length when trimmed.
std::string Sv_Line(size_t length, std::string_view kind, std::string_view date, std::string_view extension,
                    std::string_view number, test::NecFields extra = {}) {
  // The colons of the two times fall on 12, 29 and 32 and the slash of the date on 18, the places
  // the reject cases overwrite. An empty argument leaves its field blank.
  std::string line = Record_Line(length, {{1, "12"},
                                          {4, kind},
                                          {10, "10:30"},
                                          {16, date},
                                          {22, "0005"},
                                          {27, "01:02:03"},
                                          {36, extension},
                                          {47, number}});
  // The extra fields go on before the last position is checked, so a field that ends there, such
  // as W/123 at 72-76 of a 76-character record, is kept as it is.
  line = test::Put_Fields(std::move(line), extra);
  // Without this a 70-character record with nothing after its number would shrink when trimmed,
  // and the length is what several cases test. The 0 lies behind the number area 44-60 in records
  // of 61 characters and more. The length must be at least 1.
  if (line.back() == ' ') line.back() = '0';
  return line;
}

std::string Replaced(std::string line, size_t at, std::string_view text) {
  // Position 1 is the first character. As many characters are taken out as are put in, so the
  // length stays the same while the text fits inside the line. Unlike the extra fields of Sv_Line,
  // this works on the finished line.
  line.replace(at - 1, text.size(), text);
  return line;
}

// For a rejected line, want stays empty.
struct NecRecordCase {
  const char* what;
  std::string line;
  bool accepted;
  NecExpected want;
};

// Each case in a fresh world.
void Run_Nec_Cases(RecordParser parser, ParserEdition edition, const std::vector<NecRecordCase>& cases) {
  for (const NecRecordCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Neither a carried date nor an earlier leg can reach the next case, so the cases may stand in
    // any order.
    NecHarness h;
    h.Feed(parser, c.line, "1", edition);
    // The log holds the work copy, trimmed.
    Expect_Nec_Outcome(h, edition, c.accepted, c.want, Trim_Blanks(c.line));
  }
}

// 01:02:03 is written as minutes and seconds, 60 + 2 = 62 minutes and 3 seconds. The call time
// 10:30 gets :00 for its seconds.
const NecExpected kOut8100{"201", "022345678", "0005", "15/12/2026", "10:30:00", "62:03", "", "", ""};

// The live parser takes the direction from the length: 67 characters are incoming, 70 and more
// outgoing, and 68 or 69 are rejected. An extension of seven or eight characters loses its first
// three, so 12345678 becomes 45678 and 1234567 becomes 4567, while six characters stay whole.
TEST(NecSv8100, LiveRecordTable) {
  // The accepted record that the reject cases spoil at one place each, so that a rejection can be
  // put down to that place alone.
  const std::string out = Sv_Line(70, "POTW", "15/12", "201", "022345678");
  Run_Nec_Cases(&Parse_NEC_SMDR_SV8100, ParserEdition::Live,
                {
                    {"outgoing, 70 characters; an hour and more of duration", out, true, kOut8100},
                    {"67 characters: incoming, an 8-digit caller gets 0 in front",
                     Sv_Line(67, "POTW", "15/12", "201", "21234567"), true,
                     {"201", "021234567", "0005", "15/12/2026", "10:30:00", "62:03", "2", "", ""}},
                    {"67 characters: a 7-digit caller stays", Sv_Line(67, "POTW", "15/12", "201", "2123456"), true,
                     {"201", "2123456", "0005", "15/12/2026", "10:30:00", "62:03", "2", "", ""}},
                    {"72 characters: a one-character account code",
                     Sv_Line(72, "POTW", "15/12", "201", "022345678", {{72, "7"}}), true,
                     Changed(kOut8100, {{&NecExpected::authorize, "< 7 >"}})},
                    {"71 characters: no account code", Sv_Line(71, "POTW", "15/12", "201", "022345678"), true,
                     kOut8100},
                    {"eight-character extension loses three", Sv_Line(70, "POTW", "15/12", "12345678", "022345678"),
                     true, Changed(kOut8100, {{&NecExpected::extension, "45678"}})},
                    {"seven-character extension loses three", Sv_Line(70, "POTW", "15/12", "1234567", "022345678"),
                     true, Changed(kOut8100, {{&NecExpected::extension, "4567"}})},
                    {"six-character extension stays whole", Sv_Line(70, "POTW", "15/12", "123456", "022345678"),
                     true, Changed(kOut8100, {{&NecExpected::extension, "123456"}})},
                    {"the kind is not read: ITRS is not incoming here", Sv_Line(70, "ITRS", "15/12", "201", "022345678"),
                     true, kOut8100},
                    {"month 13 is no date", Sv_Line(70, "POTW", "15/13", "201", "022345678"), false, {}},
                    {"00 at 1-2", Replaced(out, 1, "00"), false, {}},
                    {"blanks at 1-2", Replaced(out, 1, "  "), false, {}},
                    {"no colon at 29", Replaced(out, 29, "-"), false, {}},
                    {"no colon at 32", Replaced(out, 32, "-"), false, {}},
                    {"no slash at 18", Replaced(out, 18, "-"), false, {}},
                    {"blank extension area", Sv_Line(70, "POTW", "15/12", "", "022345678"), false, {}},
                    {"blank 44-60", Sv_Line(70, "POTW", "15/12", "201", ""), false, {}},
                    {"68 characters", Sv_Line(68, "POTW", "15/12", "201", "022345678"), false, {}},
                    {"69 characters", Sv_Line(69, "POTW", "15/12", "201", "022345678"), false, {}},
                });
}

// On reload the direction comes from the kind at 4 and not from the length, so a POTW of 67
// characters is outgoing although the live parser would book it as incoming. The length still
// decides on the account code, which is taken at 76 characters but not at 75 or 77.
TEST(NecSv8100, ReloadReadsTheRecordKind) {
  // The eight-digit number 21234567 gets its 0 in front. The seven-digit one in the ITRS case
  // stays as it is.
  const NecExpected in{"201", "021234567", "0005", "15/12/2026", "10:30:00", "62:03", "2", "", ""};
  // The record of 55 characters ends with the ninth digit of its number, 47 + 9 - 1 = 55, and is
  // still accepted; one of 46 ends before the number begins.
  Run_Nec_Cases(&Parse_NEC_SMDR_SV8100_Reload, ParserEdition::Reload,
                {
                    {"IVIN is incoming", Sv_Line(70, "IVIN", "15/12", "201", "21234567"), true, in},
                    {"ITRS with a 7-digit number is a transfer", Sv_Line(70, "ITRS", "15/12", "201", "2123456"), true,
                     {"201", "2123456", "0005", "15/12/2026", "10:30:00", "62:03", "2", "Transfer", ""}},
                    {"PTRS with a long number", Sv_Line(70, "PTRS", "15/12", "201", "21234567"), true,
                     Changed(in, {{&NecExpected::status, "Transfer"}})},
                    {"ICM is booked outgoing", Sv_Line(70, "ICM", "15/12", "201", "022345678"), true, kOut8100},
                    {"67 characters of an outgoing kind stay outgoing", Sv_Line(67, "POTW", "15/12", "201", "022345678"),
                     true, kOut8100},
                    {"POTW of 76: account 72-76 without W/",
                     Sv_Line(76, "POTW", "15/12", "201", "022345678", {{72, "W/123"}}), true,
                     Changed(kOut8100, {{&NecExpected::authorize, "< 123 >"}})},
                    {"POTW of 75: no account", Sv_Line(75, "POTW", "15/12", "201", "022345678", {{72, "1234"}}), true,
                     kOut8100},
                    {"POTW of 77: no account", Sv_Line(77, "POTW", "15/12", "201", "022345678", {{72, "123456"}}),
                     true, kOut8100},
                    {"a short record: number to the end", Sv_Line(55, "POTW", "15/12", "201", "022345678"), true,
                     kOut8100},
                    {"month 13", Sv_Line(70, "POTW", "15/13", "201", "022345678"), false, {}},
                    {"46 characters", Sv_Line(46, "POTW", "15/12", "201", "0"), false, {}},
                });
}

TEST(NecSv8100, ReloadRejectsGoToTheErrorFileWhileKept) {
  test::TempApp app;
  // The error file is written to this folder, so it has to be there before the parser runs.
  app.Make_Folder("Record");
  NecHarness h;
  // The parser is called directly because the switch below belongs to the run, and Feed takes no
  // run from its caller.
  ParserRun run = h.Nec_Run(ParserEdition::Reload);
  run.bReload_Save_Error_Records = true;
  Parse_NEC_SMDR_SV8100_Reload(run, Sv_Line(70, "POTW", "15/13", "201", "022345678"), {});
  EXPECT_EQ(h.counters.LblErrShow, 1);
  // With the switch on, the reject is counted and goes to the error file, while the NEC log gets
  // nothing.
  EXPECT_TRUE(h.nec_log.empty());
  EXPECT_EQ(app.Read("Record/Error-Record.txt"), Sv_Line(70, "POTW", "15/13", "201", "022345678") + "\r\n");
}

// ---- sv9100 ----

const NecExpected kOut9100{"201", "022345678", "0005", "15/12/2026", "10:30:00", "62:03", "", "", ""};

// The kind decides the direction in both date orders. ICM is internal here, while the sv8100
// reload books it as outgoing. The smallest number length for a transfer differs: seven digits are
// enough in the mm/dd parser, the dd/mm parser needs eight, and a shorter ITRS call is still
// incoming but has no status.
TEST(NecSv9100, KindsAndFields) {
  struct Sv9100Case {
    const char* what;
    bool mmdd;
    std::string line;
    NecExpected want;
    // The text from 71 to the end without its outer blanks. An account code at 72-76 lies in the
    // same stretch, so W/555 is expected here as well as, without W/, in the account code.
    std::string unanswered;
  };
  const Sv9100Case cases[] = {
      {"POTW is outgoing", false, Sv_Line(70, "POTW", "15/12", "201", "022345678"), kOut9100, ""},
      {"IVIN, 8 digits: 0 in front", false, Sv_Line(70, "IVIN", "15/12", "201", "21234567"),
       {"201", "021234567", "0005", "15/12/2026", "10:30:00", "62:03", "2", "", ""}, ""},
      {"PIN that begins with 0 stays", false, Sv_Line(70, "PIN", "15/12", "201", "021234567"),
       {"201", "021234567", "0005", "15/12/2026", "10:30:00", "62:03", "2", "", ""}, ""},
      {"ICM is internal, the number is the trunk", false, Sv_Line(70, "ICM", "15/12", "201", "305"),
       {"201", "305", "305", "15/12/2026", "10:30:00", "62:03", "1", "", ""}, ""},
      {"blank extension is #Voice", false, Sv_Line(70, "POTW", "15/12", "", "022345678"),
       Changed(kOut9100, {{&NecExpected::extension, "#Voice"}}), ""},
      {"POTW of 76 takes an account code", false,
       Sv_Line(76, "POTW", "15/12", "201", "022345678", {{72, "W/555"}}),
       Changed(kOut9100, {{&NecExpected::authorize, "< 555 >"}}), "W/555"},
      {"another kind of 76 has none", false, Sv_Line(76, "POT", "15/12", "201", "022345678", {{72, "W/555"}}),
       kOut9100, "W/555"},
      {"POTW of 75 has none", false, Sv_Line(75, "POTW", "15/12", "201", "022345678", {{72, "5555"}}), kOut9100,
       "5555"},
      {"POTW of 77 has none", false, Sv_Line(77, "POTW", "15/12", "201", "022345678", {{72, "555555"}}), kOut9100,
       "555555"},
      {"71 characters and more: the unanswered word", false,
       Sv_Line(79, "POTW", "15/12", "201", "022345678", {{71, "NO ANSWER"}}), kOut9100, "NO ANSWER"},
      {"mm/dd: the call date is read month first", true, Sv_Line(70, "POTW", "12/15", "201", "022345678"),
       kOut9100, ""},
      // Matching is off in this table: a transfer leg keeps its words.
      {"dd/mm: ITRS with 7 digits is no transfer", false, Sv_Line(70, "ITRS", "15/12", "201", "2123456"),
       {"201", "2123456", "0005", "15/12/2026", "10:30:00", "62:03", "2", "", ""}, ""},
      {"mm/dd: ITRS with 7 digits is a transfer", true, Sv_Line(70, "ITRS", "12/15", "201", "2123456"),
       {"201", "2123456", "0005", "15/12/2026", "10:30:00", "62:03", "2", "Transfer", ""}, ""},
      {"dd/mm: PTRS with 8 digits is a transfer", false, Sv_Line(70, "PTRS", "15/12", "201", "21234567"),
       {"201", "021234567", "0005", "15/12/2026", "10:30:00", "62:03", "2", "Transfer", ""}, ""},
  };
  for (const Sv9100Case& c : cases) {
    SCOPED_TRACE(c.what);
    NecHarness h;
    // With matching on, a transfer leg that finds no earlier leg loses its status, and these cases
    // have no earlier leg.
    h.system.str_bTransferFindData = false;
    h.Feed(c.mmdd ? &Parse_NEC_SMDR_SV9100_MMDDYY : &Parse_NEC_SMDR_SV9100_DDMMYY, c.line);
    // Stops the test when no call was queued, because the fields compared below would then not be
    // those of this record.
    ASSERT_EQ(h.queued.size(), 1u);
    test::Expect_Call(h.call, c.want);
    EXPECT_EQ(h.call.str_Call_Unanswered, c.unanswered);
  }
}

// A rejected record raises the error counter once, queues no call and is logged as it came.
TEST(NecSv9100, Rejects) {
  const std::string good = Sv_Line(70, "POTW", "15/12", "201", "022345678");
  // The last two cases change one place each in an accepted record; the first is one character too
  // short to reach the number at 47.
  const std::pair<const char*, std::string> cases[] = {
      {"46 characters", Sv_Line(46, "POTW", "15/12", "201", "0")},
      {"00 at 1-2", Replaced(good, 1, "00")},
      {"no colon at 12", Replaced(good, 12, ".")},
  };
  for (const auto& [what, line] : cases) {
    SCOPED_TRACE(what);
    NecHarness h;
    h.Feed(&Parse_NEC_SMDR_SV9100_DDMMYY, line);
    EXPECT_EQ(h.counters.LblErrShow, 1);
    EXPECT_TRUE(h.queued.empty());
    EXPECT_EQ(h.nec_log, std::vector<std::string>{line});
  }
}

// One channel's lines in order, each with the date its call gets ("" for a
// rejected line).
struct CarryStep {
  const char* what;
  std::string site;
  std::string line;
  std::string date;
};

// All steps share one harness, so each depends on the dates left by the steps before it and their
// order must not change. The edition and the date order hold for the whole list.
void Run_Carry_Steps(ParserEdition edition, bool mmdd, const std::vector<CarryStep>& steps) {
  NecHarness h;
  h.system.str_bTransferFindData = false;
  for (const CarryStep& s : steps) {
    SCOPED_TRACE(s.what);
    // The counter and the queue grow over the steps, so each step is measured against the values
    // just before its line is fed.
    const long errors = h.counters.LblErrShow;
    const size_t queued = h.queued.size();
    h.Feed(mmdd ? &Parse_NEC_SMDR_SV9100_MMDDYY : &Parse_NEC_SMDR_SV9100_DDMMYY, s.line, s.site, edition);
    // A date line is itself rejected: it sets the date for later calls, but counts as an error and
    // queues nothing.
    if (s.date.empty()) {
      EXPECT_EQ(h.counters.LblErrShow, errors + 1);
      EXPECT_EQ(h.queued.size(), queued);
    } else {
      // A failure here ends this list of steps only; a second list in the same test still runs.
      ASSERT_EQ(h.queued.size(), queued + 1);
      EXPECT_EQ(h.call.str_Call_Date, s.date);
    }
  }
}

// A live call without a date takes the last one seen on its channel, from a date line or from a
// dated call, and today's if there was none. Only day and month are carried: the year is 2026
// throughout, also after channel 2's line of 01/01/2027.
TEST(NecSv9100, CarriedDatePerChannelLive) {
  // The harness's clock reads 20 December 2026.
  Run_Carry_Steps(ParserEdition::Live, false,
                  {
                      {"no date yet: today's", "1", Sv_Line(70, "POTW", "", "201", "0223"), "20/12/2026"},
                      {"a date line sets the date and is rejected", "1", "15/12/2026", ""},
                      {"the next call takes it", "1", Sv_Line(70, "POTW", "", "201", "0223"), "15/12/2026"},
                      {"a call with its own date", "1", Sv_Line(70, "POTW", "14/12", "201", "0223"), "14/12/2026"},
                      {"which carries on", "1", Sv_Line(70, "POTW", "", "201", "0223"), "14/12/2026"},
                      {"channel 2's date line", "2", "01/01/2027", ""},
                      {"channel 1's date line", "1", "31/12/2026", ""},
                      {"channel 2 keeps its own", "2", Sv_Line(70, "POTW", "", "201", "0223"), "01/01/2026"},
                      {"channel 1 keeps its own", "1", Sv_Line(70, "POTW", "", "201", "0223"), "31/12/2026"},
                  });
  // A new harness, so no date is left over from the first list. In this order 12/05/2026 is 5
  // December, and the call gets 05/12/2026.
  Run_Carry_Steps(ParserEdition::Live, true,
                  {
                      {"mm/dd: no date yet: today's", "3", Sv_Line(70, "POTW", "", "201", "0223"), "20/12/2026"},
                      {"mm/dd date line", "3", "12/05/2026", ""},
                      {"taken month first", "3", Sv_Line(70, "POTW", "", "201", "0223"), "05/12/2026"},
                  });
}

// Reload never falls back on today's date, since an old record would get a wrong one. A date line
// with month 13 also ends the use of the earlier 14/12: calls without a date are rejected on that
// channel until a valid date line comes, while other channels go on.
TEST(NecSv9100, CarriedDateOnReload) {
  Run_Carry_Steps(ParserEdition::Reload, false,
                  {
                      {"no date yet: rejected", "1", Sv_Line(70, "POTW", "", "201", "0223"), ""},
                      {"a call with its own date", "1", Sv_Line(70, "POTW", "14/12", "201", "0223"), "14/12/2026"},
                      {"a date line of month 13", "1", "15/13/2026", ""},
                      {"rejected until the next date line", "1", Sv_Line(70, "POTW", "", "201", "0223"), ""},
                      {"and again", "1", Sv_Line(70, "POTW", "", "201", "0223"), ""},
                      {"another channel is not held up", "2", Sv_Line(70, "POTW", "13/12", "201", "0223"),
                       "13/12/2026"},
                      {"the next date line", "1", "16/12/2026", ""},
                      {"dated again", "1", Sv_Line(70, "POTW", "", "201", "0223"), "16/12/2026"},
                  });
}

// Live and reload keep their carried dates in separate arrays, indexed by the channel number, so a
// reload that runs beside live reception cannot change the date of live calls.
TEST(NecSv9100, CarriedDatesLiveAndReloadApart) {
  NecHarness h;
  h.Feed(&Parse_NEC_SMDR_SV9100_DDMMYY, "15/12/2026", "4");
  // Kept as day and month, without the year of the date line.
  EXPECT_EQ(h.sites.str_Site_Carry_Date[4], "15/12");
  EXPECT_EQ(h.site.str_Current_Carry_Date, "15/12");
  EXPECT_EQ(h.sites.str_Site_Reload_Carry_Date[4], "");
  // The same channel with a later date; if the two editions shared their store, the live date
  // checked below would read 16/12.
  h.Feed(&Parse_NEC_SMDR_SV9100_DDMMYY, "16/12/2026", "4", ParserEdition::Reload);
  EXPECT_EQ(h.sites.str_Site_Reload_Carry_Date[4], "16/12");
  EXPECT_EQ(h.sites.str_Site_Carry_Date[4], "15/12");
  // The date line is logged after it set the date.
  EXPECT_EQ(h.nec_log, std::vector<std::string>{"15/12/2026"});
}

// Transfer legs: an incoming call from 021234567 on trunk 0005 answered by
// 201, then its transfer leg to 202.
TEST(NecSv9100, TransferLegsAreLinkedPerSite) {
  // Both legs have the same caller, trunk, date and time and differ in kind and extension, so
  // whether they are linked depends on the site, the edition and the matching switch of each case.
  const std::string first = Sv_Line(70, "IVIN", "15/12", "201", "21234567");
  const std::string transfer = Sv_Line(70, "ITRS", "15/12", "202", "21234567");
  struct LinkCase {
    const char* what;
    std::string first_site, transfer_site;
    bool matching;
    ParserEdition first_edition, transfer_edition;
    // What the second leg gets: the extension of the leg it was linked to, and its status. An
    // unlinked leg loses the word Transfer while matching is on and keeps it while matching is
    // off.
    std::string start, status;
  };
  // The last case feeds the first leg live and the second as a reload: the reload looks only in
  // its own rings, so the two are not linked although site, caller and trunk agree.
  const LinkCase cases[] = {
      {"same site: linked", "1", "1", true, ParserEdition::Live, ParserEdition::Live, "201", "Transfer"},
      {"another site's leg is never linked", "1", "2", true, ParserEdition::Live, ParserEdition::Live, "",
       ""},
      {"matching off: no link, the words stay", "1", "1", false, ParserEdition::Live, ParserEdition::Live, "",
       "Transfer"},
      {"reload: linked through the reload ring", "1", "1", true, ParserEdition::Reload, ParserEdition::Reload,
       "201", "Transfer"},
      {"a live leg is not seen by a reload", "1", "1", true, ParserEdition::Live, ParserEdition::Reload, "", ""},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    NecHarness h;
    // Has to be set before the first leg is fed, because that leg is put in a ring only while
    // matching is on.
    h.system.str_bTransferFindData = c.matching;
    h.Feed(&Parse_NEC_SMDR_SV9100_DDMMYY, first, c.first_site, c.first_edition);
    h.Feed(&Parse_NEC_SMDR_SV9100_DDMMYY, transfer, c.transfer_site, c.transfer_edition);
    ASSERT_EQ(h.queued.size(), 2u);
    EXPECT_EQ(h.queued[1].str_Call_Start, c.start);
    EXPECT_EQ(h.queued[1].str_Call_Status, c.status);
    // Every call is kept in its site's ring while matching is on.
    const int written = c.matching ? 2 : 0;
    // The write index of an unused ring is 1, so index - 1 is the number of legs written. The sum
    // runs over the live and reload rings of all sites, which also counts a leg that found no
    // partner.
    int in_rings = 0;
    for (const auto* rings : {&h.rings.nec_live, &h.rings.nec_reload})
      for (const CallLegRing& ring : *rings) in_rings += ring.Write_Index() - 1;
    EXPECT_EQ(in_rings, written);
  }
}

// Linking works in both directions: the new leg gets the earlier extension as its start, and the
// earlier leg, still waiting in the queue, gets the new extension as its next.
TEST(NecSv9100, TransferLegPatchesTheQueuedEarlierLeg) {
  NecHarness h;
  h.Feed(&Parse_NEC_SMDR_SV9100_DDMMYY, Sv_Line(70, "IVIN", "15/12", "201", "21234567"));
  ASSERT_EQ(h.queued.size(), 1u);
  // A reference into the queued calls. It is read only before the second leg is fed, since adding
  // a call may move the others.
  const CurrentCall& earlier = h.queued[0];
  // The earlier leg as its queue entry reads, Next empty.
  h.pending.push_back("Report-122026.db|" +
                      Join_Text({"1", "", earlier.str_Call_User, earlier.str_Call_DialNumber, earlier.str_Call_Date,
                                 earlier.str_Call_LongTime, "10:30", "", "", "201", "", "0005", "62:03", "63", "-",
                                 "-", "-", "", "Incoming", "x", "[ PABX ]\\< 201 >", "2", "", ""},
                                "|"));
  h.Feed(&Parse_NEC_SMDR_SV9100_DDMMYY, Sv_Line(70, "ITRS", "15/12", "202", "21234567"));
  ASSERT_EQ(h.queued.size(), 2u);
  EXPECT_EQ(h.queued[1].str_Call_Start, "201");
  // The empty field between 201 and 0005 now holds 202. The entry is printed when the check fails.
  EXPECT_NE(h.pending[0].find("|201|202|0005|"), std::string::npos) << h.pending[0];
}

// The record loop's side of these formats.
TEST(NecAdmission, MonthFilesOfTheTimeAndDurationFormats) {
  const LocalDateTime dec_20{2026, 12, 20, 10, 0, 0, 1};
  // A clock early in the year, for the case where the month of the record lies after the current
  // one: December seen in March 2027 means December 2026.
  const LocalDateTime mar_5{2027, 3, 5, 9, 0, 0, 6};
  struct AdmitCase {
    const char* what;
    const char* format;
    std::string line;
    LocalDateTime now;
    std::string log_file;     // "" for a refused line
    std::string own_archive;  // the date line's own month file
  };
  // The two date orders read the month at different places: a call with 11/15 at 16-20 has its
  // month at 16-17 in mm/dd, and one with 15/11 at 19-20 in dd/mm.
  const AdmitCase cases[] = {
      {"sv8100 of 70: month from the call date", "NEC SMDR sv8100", Sv_Line(70, "POTW", "15/11", "201", "0"),
       dec_20, "DATA-112026.TXT", ""},
      {"sv8100 of 67", "NEC SMDR sv8100", Sv_Line(67, "POTW", "15/12", "201", "0"), dec_20, "DATA-122026.TXT", ""},
      {"sv8100 of 68", "NEC SMDR sv8100", Sv_Line(68, "POTW", "15/12", "201", "0"), dec_20, "", ""},
      {"sv8100 of 69", "NEC SMDR sv8100", Sv_Line(69, "POTW", "15/12", "201", "0"), dec_20, "", ""},
      {"sv8100: a month later than this one is last year's", "NEC SMDR sv8100",
       Sv_Line(70, "POTW", "31/12", "201", "0"), mar_5, "DATA-122026.TXT", ""},
      {"sv8100 without a call date: this month", "NEC SMDR sv8100",
       Replaced(Sv_Line(70, "POTW", "", "201", "0"), 12, "."), mar_5, "DATA-032027.TXT", ""},
      {"sv8100 month 13 names no file", "NEC SMDR sv8100", Sv_Line(70, "POTW", "15/13", "201", "0"), dec_20, "",
       ""},
      {"sv9100 dd/mm: 10 characters", "NEC SMDR sv9100 dd/mm/yy", "15/11/2026", dec_20, "DATA-122026.TXT",
       "DATA-112026.TXT"},
      {"sv9100 dd/mm: 9 characters", "NEC SMDR sv9100 dd/mm/yy", "15/11/202", dec_20, "", ""},
      {"sv9100 mm/dd date line", "NEC SMDR sv9100 mm/dd/yy", "11/15/2026", dec_20, "DATA-122026.TXT",
       "DATA-112026.TXT"},
      {"sv9100 date line of month 13 names no file of its own", "NEC SMDR sv9100 dd/mm/yy", "15/13/2026", dec_20,
       "DATA-122026.TXT", ""},
      {"sv9100 mm/dd call: month at 16-17", "NEC SMDR sv9100 mm/dd/yy", Sv_Line(70, "POTW", "11/15", "201", "0"),
       dec_20, "DATA-112026.TXT", ""},
  };
  for (const AdmitCase& c : cases) {
    SCOPED_TRACE(c.what);
    const RecordFormat* f = Find_Record_Format(c.format);
    // A format name that is not known ends the test here, before the pointer is used.
    ASSERT_NE(f, nullptr);
    const AdmitResult r = Admit_Record_Line(*f, c.line, c.now);
    if (c.log_file.empty()) {
      EXPECT_EQ(r.admission, Admission::Failed);
      // A refused line has no file names to compare.
      continue;
    }
    ASSERT_EQ(r.admission, Admission::Accepted);
    EXPECT_EQ(r.files.log_file, c.log_file);
    EXPECT_EQ(r.own_archive.log_file, c.own_archive);
  }
}

// Too short for either format, the line is counted as an error but not logged, whereas a refused
// line of the start and end formats is written to the NEC log.
TEST(NecAdmission, RefusedTimeAndDurationLinesStayOutOfTheNecLog) {
  for (const char* format : {"NEC SMDR sv8100", "NEC SMDR sv9100 dd/mm/yy"}) {
    SCOPED_TRACE(format);
    NecHarness h;
    ParserRun run = h.Run();
    EXPECT_EQ(Dispatch_Live_Line(run, format, "short"), DispatchOutcome::Not_Admitted);
    EXPECT_EQ(h.counters.LblErrShow, 1);
    EXPECT_TRUE(h.nec_log.empty());
  }
}

// The status shows which parser was reached: the live sv8100 parser does not read the kind and
// would book this record of 70 characters as outgoing without a status. Only the reload parser
// turns ITRS into a transfer.
TEST(NecAdmission, DispatchReachesTheSv8100ReloadParser) {
  NecHarness h;
  ParserRun run = h.Run(ParserEdition::Reload);
  EXPECT_EQ(Dispatch_Reload_Line(run, "NEC SMDR sv8100", Sv_Line(70, "ITRS", "15/12", "201", "21234567")),
            DispatchOutcome::Parsed);
  ASSERT_EQ(h.queued.size(), 1u);
  EXPECT_EQ(h.queued[0].str_Call_Status, "Transfer");
}

}  // namespace
}  // namespace ovira
