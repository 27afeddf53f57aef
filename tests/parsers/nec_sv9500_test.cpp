// NEC sv9500: framed sections, the fixed and the tagged record kinds, the
// tail steps, transfer legs and the year of records without year digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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
// Ends a section. Section writes the start character and "0!" as two literals because a hex escape
// takes in the hex digits that follow it: "\x020!" would be read as the single character 0x20 and
// then "!".
const std::string kEtx = "\x03";

// A section: start character, "0!", the record and its end character.
std::string Section(const std::string& record) { return "\x02" "0!" + record + kEtx; }

// A fixed record: 128 characters (154 for a long form) before the end
// character. The base is an outgoing call of 201 on trunk 000005 to
// 022345678, 15/12 10:30:00 to 10:32:30, authorisation code 1234.
std::string Fixed(std::string_view kind, Fields changes = {}, size_t length = 128) {
  // Positions count from 1. The start fills 18-27 and the end 28-37, each as month, day, hour,
  // minute and second without a year. Changes go over this base, and a change shorter than its
  // field leaves the rest of the field standing. That is why some rows pad with a blank: "21234567
  // " at 60 also wipes the ninth digit of 022345678, which would otherwise turn the caller into
  // 212345678.
  std::string body = Record_Line(length, {{1, kind},
                                          {3, "000005"},
                                          {12, "201"},
                                          {18, "1215103000"},
                                          {28, "1215103230"},
                                          {60, "022345678"},
                                          {104, "1234"}});
  return test::Put_Fields(std::move(body), changes);
}

// Two-digit field length: 9 gives "09", 13 gives "13". From 100 on the result has three digits and
// would shift all that follows it, so value and lead characters together must stay below 100.
std::string Len2(size_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }
// Field forms of the tagged kinds.
std::string Value(std::string_view tag, std::string_view v) {
  // The length counts the four lead characters too: tag 02 with 201 gives "0207....201".
  return std::string(tag) + Len2(v.size() + 4) + "...." + std::string(v);
}
// Here the length counts the value alone: tag 10 with 022345678 gives "1009022345678".
std::string Plain(std::string_view tag, std::string_view v) { return std::string(tag) + Len2(v.size()) + std::string(v); }
std::string Caller(std::string_view tag, std::string_view v) {
  // One lead character is counted in: tag 16 with 21234567 gives "1609.21234567".
  return std::string(tag) + Len2(v.size() + 1) + "." + std::string(v);
}
std::string Times(std::string_view start, std::string_view end) {
  // std::min keeps the unsigned subtraction from wrapping when a text is longer than 14
  // characters; such a text goes in at full length and would no longer fit the fixed 34 below.
  auto pad = [](std::string_view t) { return std::string(t) + std::string(14 - std::min<size_t>(14, t.size()), ' '); };
  // Tag 06 with length 34, that is 14 + 3 + 14 + 3. An empty start becomes 14 blanks, which is how
  // the rows without a start are made; a 12-digit time gets two blanks behind it.
  return "0634" + pad(start) + "   " + pad(end) + "   ";
}
// Tag 01 with length 12, that is 3 + 6 + 3. The trunk may have at most six characters: for a
// longer one the unsigned subtraction wraps and the string constructor throws.
std::string Trunk(std::string_view t) { return "0112..." + std::string(t) + std::string(6 - t.size(), ' ') + "..."; }
// The std::string has to be made first, since adding a char to the bare literal would move a
// pointer instead of appending the mark.
std::string Transfer(char mark) { return std::string("0801") + mark; }

// The same two moments as in Fixed, but with the year written out, so fixed and tagged records can
// share one expected call.
const std::string kTimes = Times("20261215103000", "20261215103230");

// 10:30:00 to 10:32:30 is 150 seconds, hence "2:30". An outgoing call has an empty destype, where
// the internal and incoming calls below have "1" and "2".
const NecExpected kSv9500Out{"201", "022345678", "000005", "15/12/2026", "10:30:00", "2:30", "", "", "< 1234 >"};

// The verdict is stated apart from the expected call, so a rejected row can leave its last member
// as {}.
struct Sv9500Case {
  const char* what;
  std::string record;  // without the frame; "" in `want.extension` marks a rejected record
  bool accepted;
  NecExpected want;
};

// Each case gets a harness of its own, so counters, transfer legs and call fields of one row
// cannot reach the next. The same section text is fed and then handed to the check as the expected
// raw text.
void Run_Sv9500(const std::vector<Sv9500Case>& cases, const std::function<void(NecHarness&)>& setup = {}) {
  for (const Sv9500Case& c : cases) {
    SCOPED_TRACE(c.what);
    NecHarness h;
    // With matching on, a transfer record that finds no earlier leg ends with an empty status, as
    // the "two seconds late" row further down shows. These rows feed one record each, so matching
    // is off to keep "Transfer" as it was decoded.
    h.system.str_bTransferFindData = false;
    // Runs after the switch above, so a setup may change it, and before Feed, so its lists and
    // site codes are in place for the record. Calling an empty std::function would throw, hence
    // the test.
    if (setup) setup(h);
    h.Feed(&Parse_NEC_SMDR_SV9500, Section(c.record));
    Expect_Nec_Outcome(h, ParserEdition::Live, c.accepted, c.want, Section(c.record));
  }
}

// Derived from kSv9500Out while the program starts, so it has to stay below it in the file. The
// dialled extension 305 is expected as number and as trunk, and no authorisation code is reported.
const NecExpected kSv9500Internal = Changed(kSv9500Out, {{&NecExpected::dial_number, "305"},
                                                         {&NecExpected::trunk, "305"},
                                                         {&NecExpected::destype, "1"},
                                                         {&NecExpected::authorize, ""}});
// The number is the caller 21234567 with the 0 put in front. The trunk of the base call stays,
// unlike in the internal call.
const NecExpected kSv9500Incoming = Changed(kSv9500Out, {{&NecExpected::dial_number, "021234567"},
                                                         {&NecExpected::destype, "2"},
                                                         {&NecExpected::authorize, ""}});

// Row names count the end character while Fixed does not: "KB of 130 characters" is built with 129
// and "KJ of 154 characters" with 153. The rejected dates change just part of the start: "13" at
// 18 turns 1215103000 into 1315103000, "32" at 20 replaces the day, and a blank at 27 leaves nine
// digits.
TEST(NecSv9500Fixed, RecordTable) {
  // Clears positions 60-91 and with them the base number. The 305 at 62 lies inside that range, so
  // it is listed after the blanks.
  const std::string blank32(32, ' ');
  // Without a number, KE joins 96-99, 100-103 and the text from 104: 0101, 0202 and "99  " give
  // 0101020299, but two equal codes give an empty number. Year digits sit at 114-115 for the start
  // and 116-117 for the end, and one pair serves both times when the other is blank. The setup
  // puts 999 on the cut-out list for all rows, and just the last one uses it.
  Run_Sv9500({
      {"KA short form is outgoing", Fixed("KA"), true, kSv9500Out},
      {"KH long form with A at 129", Fixed("KH", {{129, "A"}}, 154), true, kSv9500Out},
      {"KH long form without A at 129", Fixed("KH", {{129, "B"}}, 154), false, {}},
      {"KB is internal: the dialled extension is the trunk", Fixed("KB", {{60, blank32}, {62, "305"}}), true,
       kSv9500Internal},
      {"KB of 130 characters", Fixed("KB", {}, 129), false, {}},
      {"KJ of 154 characters", Fixed("KJ", {{129, "A"}}, 153), false, {}},
      {"KE is incoming: 8-digit caller gets 0", Fixed("KE", {{60, "21234567 "}}), true, kSv9500Incoming},
      {"KE caller of 10 digits stays", Fixed("KE", {{60, "2123456789"}}), true,
       Changed(kSv9500Incoming, {{&NecExpected::dial_number, "2123456789"}})},
      {"KE without a number: 96-113", Fixed("KE", {{60, blank32}, {96, "0101"}, {100, "0202"}, {104, "99  "}}), true,
       Changed(kSv9500Incoming, {{&NecExpected::dial_number, "0101020299"}})},
      {"KE without a number, equal codes: empty", Fixed("KE", {{60, blank32}, {96, "0101"}, {100, "0101"}}), true,
       Changed(kSv9500Incoming, {{&NecExpected::dial_number, ""}})},
      {"KI without a number: the caller at 131", Fixed("KI", {{60, blank32}, {129, "A"}, {131, "812345678"}}, 154),
       true, Changed(kSv9500Incoming, {{&NecExpected::dial_number, "0812345678"}})},
      {"an outgoing number is left as it is", Fixed("KA", {{60, "22345678 "}}), true,
       Changed(kSv9500Out, {{&NecExpected::dial_number, "22345678"}})},
      {"2 at 51: unanswered with both times", Fixed("KA", {{51, "2"}}), true,
       Changed(kSv9500Out, {{&NecExpected::status, "Abandon"}})},
      {"1 at 51 marks a KA transfer", Fixed("KA", {{51, "1"}}), true,
       Changed(kSv9500Out, {{&NecExpected::status, "Transfer"}})},
      {"1 at 51 marks no KB transfer", Fixed("KB", {{60, blank32}, {62, "305"}, {51, "1"}}), true, kSv9500Internal},
      {"no start: the end, unanswered", Fixed("KA", {{18, "          "}}), true,
       Changed(kSv9500Out, {{&NecExpected::status, "Abandon"},
                            {&NecExpected::long_time, "10:32:30"},
                            {&NecExpected::long_min, "0:00"}})},
      {"year digits in front of both keys", Fixed("KA", {{114, "2525"}}), true,
       Changed(kSv9500Out, {{&NecExpected::date, "15/12/2025"}})},
      {"year digits before the start only: the end takes them", Fixed("KA", {{114, "25"}}), true,
       Changed(kSv9500Out, {{&NecExpected::date, "15/12/2025"}})},
      {"year digits before the end only: the start takes them", Fixed("KA", {{116, "25"}}), true,
       Changed(kSv9500Out, {{&NecExpected::date, "15/12/2025"}})},
      {"start month 13", Fixed("KA", {{18, "13"}}), false, {}},
      {"start day 32", Fixed("KA", {{20, "32"}}), false, {}},
      {"a start of 9 characters", Fixed("KA", {{27, " "}}), false, {}},
      {"an unknown kind", Fixed("KZ"), false, {}},
      {"a cut-out extension", Fixed("KA", {{12, "999"}}), false, {}},
  }, [](NecHarness& h) { h.lists.str_Cut_Out_List.Assign({"999"}); });
}

// KB uses the code at 100 by itself, while KA wants the codes at 96 and 100 to be equal before
// anything is put in front. A KA code outside the table changes the extension and leaves the trunk
// alone.
TEST(NecSv9500Fixed, SiteCodes) {
  auto setup = [](NecHarness& h) {
    h.site.str_NEC_Add_CodeSite_And_Extension_Number = "1";
    // Code, extension add and trunk add, as the rows show: 0404 turns 201 into 9201 and trunk
    // 000005 into 8000005.
    h.site.SiteCodeTable[0] = SiteCodeEntry{"0404", "9", "8"};
  };
  const std::string blank32(32, ' ');
  // For KB the trunk repeats the dialled extension, so a prefix on the number shows up there as
  // well: 0303 gives 0303305 in both.
  Run_Sv9500({
      {"KB, code not in the table: the code in front of both", Fixed("KB", {{60, blank32}, {62, "305"}, {100, "0303"}}),
       true,
       Changed(kSv9500Internal, {{&NecExpected::extension, "0303201"},
                                 {&NecExpected::dial_number, "0303305"},
                                 {&NecExpected::trunk, "0303305"}})},
      {"KA, codes differ: no prefix", Fixed("KA", {{96, "0101"}, {100, "0404"}}), true, kSv9500Out},
      {"KA, equal codes in the table: extension and trunk adds", Fixed("KA", {{96, "0404"}, {100, "0404"}}), true,
       Changed(kSv9500Out, {{&NecExpected::extension, "9201"}, {&NecExpected::trunk, "8000005"}})},
      {"KA, equal codes not in the table: the code before the extension",
       Fixed("KA", {{96, "0505"}, {100, "0505"}}), true, Changed(kSv9500Out, {{&NecExpected::extension, "0505201"}})},
  }, setup);
}

// The tagged kinds are walked field by field, and the tags have to rise: 01, 02, 06, 10, 12 is
// accepted, while 02, 06, 04 and a second 06 are rejected.
TEST(NecSv9500Tagged, RecordTable) {
  const std::string kk = "KK" + Trunk("000005") + Value("02", "201") + kTimes + Plain("10", "022345678") +
                         Plain("12", "1234");
  // An incoming record has its extension in field 04 and its caller in field 16, where the
  // outgoing one uses 02 and 10.
  const std::string kl = "KL" + Trunk("000005") + Value("04", "201") + kTimes + Caller("16", "21234567");
  // An internal record has both sides, 201 in field 02 and the dialled 305 in field 04. It has no
  // trunk field; the expected trunk 305 comes from the number.
  const std::string km = "KM" + Value("02", "201") + Value("04", "305") + kTimes;
  // Field 10 of the last row announces 99 characters, but only 60 nines follow, so the chain would
  // leave the record. The end 10:29:59 is one second before its start and is rejected. A cut-out
  // extension is queued here, whereas the fixed kinds reject it; the setup lists 999 in both tests
  // so that the difference is pinned.
  Run_Sv9500(
      {
          {"KK outgoing", kk, true, kSv9500Out},
          {"KL incoming: caller gets 0", kl, true, kSv9500Incoming},
          {"KL with a transfer field of 0",
           "KL" + Trunk("000005") + Value("04", "201") + kTimes + Transfer('0') + Caller("16", "21234567"), true,
           kSv9500Incoming},
          {"KL with a transfer field of 1",
           "KL" + Trunk("000005") + Value("04", "201") + kTimes + Transfer('1') + Caller("16", "21234567"), true,
           Changed(kSv9500Incoming, {{&NecExpected::status, "Transfer"}})},
          {"KM internal", km, true, kSv9500Internal},
          {"KK without field 10: empty number", "KK" + Trunk("000005") + Value("02", "201") + kTimes, true,
           Changed(kSv9500Out, {{&NecExpected::dial_number, ""}, {&NecExpected::authorize, ""}})},
          {"12-digit times get 20 in front",
           "KK" + Trunk("000005") + Value("02", "201") + Times("261215103000", "261215103230") +
               Plain("10", "022345678"),
           true, Changed(kSv9500Out, {{&NecExpected::authorize, ""}})},
          {"no start: the end, unanswered", "KK" + Trunk("000005") + Value("02", "201") + Times("", "20261215103230"),
           true,
           Changed(kSv9500Out, {{&NecExpected::dial_number, ""},
                                {&NecExpected::authorize, ""},
                                {&NecExpected::status, "Abandon"},
                                {&NecExpected::long_time, "10:32:30"},
                                {&NecExpected::long_min, "0:00"}})},
          {"a cut-out extension is accepted", "KK" + Trunk("000005") + Value("02", "999") + kTimes, true,
           Changed(kSv9500Out,
                   {{&NecExpected::extension, "999"}, {&NecExpected::dial_number, ""}, {&NecExpected::authorize, ""}})},
          {"tags out of order", "KM" + Value("02", "201") + kTimes + Value("04", "305"), false, {}},
          {"a tag twice", "KM" + Value("02", "201") + kTimes + Times("20261215103000", "20261215103230"), false, {}},
          {"a tag no kind knows", "KK" + Trunk("000005") + Value("02", "201") + kTimes + Plain("20", "1"), false, {}},
          {"tag 00", "KK" + Plain("00", "1") + Value("02", "201") + kTimes, false, {}},
          {"a value field shorter than its four lead characters",
           "KK" + Trunk("000005") + "0203ab" + kTimes,
           false,
           {}},
          {"without times", "KK" + Trunk("000005") + Value("02", "201") + Plain("10", "022345678"), false, {}},
          {"an end before the start",
           "KK" + Trunk("000005") + Value("02", "201") + Times("20261215103000", "20261215102959"),
           false,
           {}},
          {"year 2081",
           "KK" + Trunk("000005") + Value("02", "201") + Times("20811215103000", "20811215103230"),
           false,
           {}},
          {"end month 13",
           "KK" + Trunk("000005") + Value("02", "201") + Times("20261215103000", "20261315103230"),
           false,
           {}},
          {"a chain that runs past the end",
           "KK" + Trunk("000005") + Value("02", "201") + "1099" + std::string(60, '9'),
           false,
           {}},
      },
      [](NecHarness& h) { h.lists.str_Cut_Out_List.Assign({"999"}); });
}

TEST(NecSv9500Tagged, InternalWithoutItsNumberHasNoUser) {
  NecHarness h;
  // Field 05 is skipped; it brings the section to 60 characters and more.
  h.Feed(&Parse_NEC_SMDR_SV9500, Section("KM" + Value("02", "201") + Plain("05", "0123456789") + kTimes));
  // The frame adds 4 characters, the kind 2, field 02 has 11 and the times 38, which makes 55. The
  // 14 of field 05 lift the section to 69, past the 60 that ShortSectionsAndReloadRejects pins, so
  // the result here comes from the absent field 04 and not from the length.
  ASSERT_EQ(h.queued.size(), 1u);
  EXPECT_EQ(h.call.str_Call_Extension, "201");
  // Without a dialled extension the call is still queued under 201, but user, number and trunk all
  // stay empty.
  EXPECT_EQ(h.call.str_Call_User, "");
  EXPECT_EQ(h.call.str_Call_DialNumber, "");
  EXPECT_EQ(h.call.str_Call_Trunk, "");
}

// Field 11 brings the site code of a tagged record. It stands between 10 and 16 because the tags
// must rise. For KM the extension add 9 goes before both extensions, and the trunk repeats the
// number as 9305, so the trunk add 8 is not used.
TEST(NecSv9500Tagged, SiteCodeField) {
  auto setup = [](NecHarness& h) {
    h.site.str_NEC_Add_CodeSite_And_Extension_Number = "1";
    h.site.SiteCodeTable[0] = SiteCodeEntry{"0404", "9", "8"};
  };
  Run_Sv9500(
      {
          {"KK code in the table",
           "KK" + Trunk("000005") + Value("02", "201") + kTimes + Plain("10", "022345678") + Value("11", "0404"), true,
           Changed(
               kSv9500Out,
               {{&NecExpected::extension, "9201"}, {&NecExpected::trunk, "8000005"}, {&NecExpected::authorize, ""}})},
          {"KL code not in the table",
           "KL" + Trunk("000005") + Value("04", "201") + kTimes + Value("11", "0505") + Caller("16", "21234567"), true,
           Changed(kSv9500Incoming, {{&NecExpected::extension, "0505201"}})},
          {"KM code in the table: before extension and number",
           "KM" + Value("02", "201") + Value("04", "305") + kTimes + Value("11", "0404"), true,
           Changed(kSv9500Internal, {{&NecExpected::extension, "9201"},
                                     {&NecExpected::dial_number, "9305"},
                                     {&NecExpected::trunk, "9305"}})},
      },
      setup);
}

// The steps after a record is decoded.
TEST(NecSv9500, TailSteps) {
  // Holds the two settings the tail steps depend on and the two fields they may change.
  struct TailCase {
    const char* what;
    std::string record;
    bool auto_zero;
    std::string other_pabx;
    std::string extension, dial_number;
  };
  // The exchange rule replaces an extension of nine characters that begins with a single 0:
  // 012345678 becomes 99999. 001234567 stays for its 00, and 01234567 stays with its eight
  // characters. The setting "0" turns the rule off; another value is itself the replacement. A
  // caller of nine digits gets its 0 just as one of eight does.
  const TailCase cases[] = {
      {"9-digit caller gets 0", Fixed("KE", {{60, "212345678"}}), true, "0", "201", "0212345678"},
      {"auto zero off", Fixed("KE", {{60, "21234567 "}}), false, "0", "201", "21234567"},
      {"a long extension of another exchange",
       "KK" + Trunk("000005") + Value("02", "012345678") + kTimes + Plain("10", "022345678"), true, "99999",
       "99999", "022345678"},
      {"a long extension beginning 00 stays",
       "KK" + Trunk("000005") + Value("02", "001234567") + kTimes + Plain("10", "022345678"), true, "99999",
       "001234567", "022345678"},
      {"a shorter extension stays",
       "KK" + Trunk("000005") + Value("02", "01234567") + kTimes + Plain("10", "022345678"), true, "99999",
       "01234567", "022345678"},
      {"rule off", "KK" + Trunk("000005") + Value("02", "012345678") + kTimes + Plain("10", "022345678"), true, "0",
       "012345678", "022345678"},
  };
  for (const TailCase& c : cases) {
    SCOPED_TRACE(c.what);
    NecHarness h;
    // Both settings are written for each row, so no result here hangs on what the harness starts
    // with.
    h.system.str_bAutoAddZeroFrontOfData = c.auto_zero;
    h.system.str_Ext_Other_PABX_More_Lenght_99999 = c.other_pabx;
    h.Feed(&Parse_NEC_SMDR_SV9500, Section(c.record));
    ASSERT_EQ(h.queued.size(), 1u);
    EXPECT_EQ(h.call.str_Call_Extension, c.extension);
    // The user has to follow the extension after it was replaced, so 99999 is expected in both.
    EXPECT_EQ(h.call.str_Call_User, c.extension);
    EXPECT_EQ(h.call.str_Call_DialNumber, c.dial_number);
  }
}

TEST(NecSv9500Sections, CuttingCountingAndArchiving) {
  const std::string good = Section(Fixed("KA"));
  const std::string other = Section(Fixed("KA", {{12, "202"}}));
  // Differs from a good section only in "1!" for "0!". The literal is split for the same reason as
  // in Section, as the 1 would join the escape.
  const std::string bad_frame = "\x02" "1!" + Fixed("KA") + kEtx;
  const std::string bad_kind = Section(Fixed("KZ"));
  // errors and extra_count are what one Feed adds to the counters of a new harness. rejected holds
  // the full texts, which must reach the log and the archive alike, in order.
  struct SectionCase {
    const char* what;
    std::string text;
    long errors;
    long extra_count;
    std::vector<std::string> queued_extensions;
    std::vector<std::string> rejected;  // archived, logged
  };
  std::string ten;
  // Extensions 300 to 309 make each call recognisable, so a section lost, doubled or out of order
  // changes the list.
  for (int n = 0; n < 10; ++n) ten += Section(Fixed("KA", {{12, std::to_string(300 + n)}}));
  std::vector<std::string> ten_extensions;
  for (int n = 0; n < 10; ++n) ten_extensions.push_back(std::to_string(300 + n));
  // LblCountAll rises by one for each complete section after the first: two sections give 1, ten
  // give 9. A rejected section counts in this as well as in the errors. With no complete pair at
  // all, the whole text is one error. An unfinished section behind a good one is no error.
  const SectionCase cases[] = {
      {"no complete pair: counted once and kept", "no frame at all " + Fixed("KA") + "|", 1, 0, {},
       {"no frame at all " + Fixed("KA") + "|"}},
      {"an unfinished section is dropped", good + "\x02" "0!KA 000005", 0, 0, {"201"}, {}},
      {"text outside the pairs is ignored", "junk" + good + "junk", 0, 0, {"201"}, {}},
      {"a start inside a section begins it anew", "\x02" "0!KA junk" + good, 0, 0, {"201"}, {}},
      {"two sections: two calls, counted once more", good + other, 0, 1, {"201", "202"}, {}},
      {"first rejected, second queued", bad_kind + other, 1, 1, {"202"}, {bad_kind}},
      {"a frame without 0! is rejected with its frame", bad_frame, 1, 0, {}, {bad_frame}},
      {"ten sections: none lost", ten, 0, 9, ten_extensions, {}},
  };
  for (const SectionCase& c : cases) {
    SCOPED_TRACE(c.what);
    NecHarness h;
    h.Feed(&Parse_NEC_SMDR_SV9500, c.text);
    EXPECT_EQ(h.counters.LblErrShow, c.errors);
    EXPECT_EQ(h.counters.LblCountAll, c.extra_count);
    std::vector<std::string> extensions;
    for (const CurrentCall& call : h.queued) extensions.push_back(call.str_Call_Extension);
    EXPECT_EQ(extensions, c.queued_extensions);
    EXPECT_EQ(h.nec_log, c.rejected);
    // Has to stop the row on a difference, since the loop below indexes archived by the length of
    // rejected.
    ASSERT_EQ(h.archived.size(), c.rejected.size());
    for (size_t i = 0; i < c.rejected.size(); ++i) {
      EXPECT_EQ(h.archived[i].first, "DATA-122026.TXT");
      EXPECT_EQ(h.archived[i].second, c.rejected[i]);
    }
  }
}

// Each accepted section goes to the archive by itself, once, so a reload
// of the archive books each call once.
TEST(NecSv9500Sections, EachSectionIsArchivedAsItsOwnLine) {
  const std::string first = Section(Fixed("KA"));
  const std::string second = Section(Fixed("KA", {{12, "202"}}));
  NecHarness h;
  // Preset to the whole text so the test can tell whether the parser puts the single section in
  // its place. Left as it is, both archived lines would hold both sections, and a reload would
  // book four calls instead of two.
  h.call.str_Call_Raw_Line = first + second;
  h.Feed(&Parse_NEC_SMDR_SV9500, first + second);
  ASSERT_EQ(h.queued.size(), 2u);
  EXPECT_EQ(h.queued[0].str_Call_Raw_Line, first);
  EXPECT_EQ(h.queued[1].str_Call_Raw_Line, second);
  // The archived lines, reloaded, give each call once.
  NecHarness reload;
  // Feeds the lines one by one into a second harness, as a reload would read them from the
  // archive.
  for (const CurrentCall& call : h.queued)
    reload.Feed(&Parse_NEC_SMDR_SV9500, call.str_Call_Raw_Line, "1", ParserEdition::Reload);
  ASSERT_EQ(reload.queued.size(), 2u);
  EXPECT_EQ(reload.queued[0].str_Call_Extension, "201");
  EXPECT_EQ(reload.queued[1].str_Call_Extension, "202");
}

TEST(NecSv9500Sections, ShortSectionsAndReloadRejects) {
  // The error file is written below Record, so the folder is made before anything is parsed.
  test::TempApp app;
  app.Make_Folder("Record");
  // 59 characters: rejected before the frame test (the section is kept);
  // 60: past it, rejected by its kind (the record without "0!" is kept).
  const std::string s59 = "\x02" "0!" + std::string("KZ") + std::string(53, 'x') + kEtx;
  const std::string s60 = "\x02" "0!" + std::string("KZ") + std::string(54, 'x') + kEtx;
  ASSERT_EQ(s59.size(), 59u);
  NecHarness h;
  // Without the save switch a reload counts both rejects but neither logs nor archives them,
  // unlike the live path in the test before.
  h.Feed(&Parse_NEC_SMDR_SV9500, s59 + s60, "1", ParserEdition::Reload);
  EXPECT_EQ(h.counters.LblErrShow, 2);
  EXPECT_TRUE(h.nec_log.empty());
  EXPECT_TRUE(h.archived.empty());
  // The second pass differs in the save switch alone, which sends the rejects to the error file.
  ParserRun run = h.Nec_Run(ParserEdition::Reload);
  run.bReload_Save_Error_Records = true;
  Parse_NEC_SMDR_SV9500(run, s59 + s60, {});
  // substr(3) takes off the start character and "0!"; the end character stays in the saved record.
  // The exact comparison also shows that the first pass wrote nothing here.
  EXPECT_EQ(app.Read("Record/Error-Record.txt"), s59 + "\r\n" + s60.substr(3) + "\r\n");
}

// A record without year digits is dated from the clock: this year, or last
// year for a month later than this one; never year 0.
TEST(NecSv9500, YearOfARecordWithoutYearDigits) {
  // earlier_log_file is what a previous call left behind. It varies to show that the year does not
  // come from it.
  struct YearCase {
    const char* what;
    LocalDateTime now;
    std::string month;
    std::string earlier_log_file;
    std::string date, log_file;
  };
  // Month 12 read in month 1 is later than the clock's, so 2027 becomes 2026. Month 01 read in
  // January is not, so it stays 2027 even after a call filed under 122026.
  const YearCase cases[] = {
      {"first call after start", {2026, 12, 20, 10, 0, 0, 1}, "12", "", "15/12/2026", "DATA-122026.TXT"},
      {"December read in January", {2027, 1, 2, 10, 0, 0, 7}, "12", "DATA-012027.TXT", "15/12/2026",
       "DATA-122026.TXT"},
      {"January read in January after a December call", {2027, 1, 2, 10, 0, 0, 7}, "01", "DATA-122026.TXT",
       "15/01/2027", "DATA-012027.TXT"},
      {"this month", {2027, 3, 20, 10, 0, 0, 7}, "03", "DATA-122026.TXT", "15/03/2027", "DATA-032027.TXT"},
  };
  for (const YearCase& c : cases) {
    SCOPED_TRACE(c.what);
    NecHarness h;
    h.clock.Set(c.now);
    h.call.str_Call_Log_File = c.earlier_log_file;
    // Both times get the month, "12" making 1215103000 for the start, so that the end does not
    // fall into another month than the start.
    h.Feed(&Parse_NEC_SMDR_SV9500, Section(Fixed("KA", {{18, c.month}, {28, c.month}})));
    ASSERT_EQ(h.queued.size(), 1u);
    EXPECT_EQ(h.call.str_Call_Date, c.date);
    EXPECT_EQ(h.call.str_Call_Log_File, c.log_file);
    // Characters 5 to 10 of the log file name are month and year: "DATA-122026.TXT" gives
    // "Report-122026.db".
    EXPECT_EQ(h.call.str_Call_Report_File, "Report-" + c.log_file.substr(5, 6) + ".db");
  }
}

// Read again from its archive, a record without year digits takes the
// archive's year (the year before for a month later than the archive's),
// whenever the reload runs and whatever the section before it gave.
TEST(NecSv9500, ReloadDatesRecordsWithoutYearDigitsByTheArchive) {
  // The archive name takes the place the clock has in the live test. The clock is set to a later
  // year to show that it has no say.
  struct ReloadYearCase {
    const char* what;
    LocalDateTime now;
    std::string archive;
    std::vector<std::string> months;  // of the sections of one text
    std::vector<std::string> dates;
  };
  // In the archive of 01/2026, month 12 is later than 01 and falls to 2025, while 01 stays in
  // 2026. The December section comes first, so a year carried over from it would put the January
  // call in 2025.
  const ReloadYearCase cases[] = {
      {"March 2025 read in January 2027", {2027, 1, 2, 10, 0, 0, 7}, "DATA-032025.TXT", {"03"}, {"15/03/2025"}},
      {"a December section, then a January one, in a January archive",
       {2027, 6, 1, 10, 0, 0, 7},
       "DATA-012026.TXT",
       {"12", "01"},
       {"15/12/2025", "15/01/2026"}},
  };
  for (const ReloadYearCase& c : cases) {
    SCOPED_TRACE(c.what);
    NecHarness h;
    h.clock.Set(c.now);
    h.call.str_Call_Log_File = "DATA-062027.TXT";  // what the last live call left
    std::string text;
    // All sections go into one text, so they are decoded within a single run.
    for (const std::string& month : c.months) text += Section(Fixed("KA", {{18, month}, {28, month}}));
    ParserRun run = h.Nec_Run(ParserEdition::Reload);
    // Only a pointer is stored, so the name must outlive the run; it belongs to the case table and
    // does.
    run.reload_archive = &c.archive;
    EXPECT_EQ(Dispatch_Reload_Line(run, "NEC SMDR sv9500", text), DispatchOutcome::Parsed);
    ASSERT_EQ(h.queued.size(), c.dates.size());
    for (size_t i = 0; i < c.dates.size(); ++i) EXPECT_EQ(h.queued[i].str_Call_Date, c.dates[i]) << i;
  }
}

// An incoming call answered by 201 from 10:00:00 for 2:30, then its
// transfer leg to 202.
TEST(NecSv9500, TransferLegsWithinOneSecondOfTheEnd) {
  // 10:00:00 plus 2:30 ends at 10:02:30, the moment the transfer leg is compared with.
  const std::string earlier = Section(Fixed("KE", {{18, "1215100000"}, {28, "1215100230"}, {60, "21234567 "}}));
  struct Sv9500LinkCase {
    const char* what;
    std::string transfer_start;
    ParserEdition edition;
    std::string start, status;
  };
  // Starts from 10:02:29 to 10:02:31 are linked, 10:02:32 is not. A linked leg names 201 as its
  // start; an unlinked one loses its status too, although it has the 1 at 51.
  const Sv9500LinkCase cases[] = {
      {"a second early", "1215100229", ParserEdition::Live, "201", "Transfer"},
      {"at the end", "1215100230", ParserEdition::Live, "201", "Transfer"},
      {"a second late", "1215100231", ParserEdition::Live, "201", "Transfer"},
      {"two seconds late", "1215100232", ParserEdition::Live, "", ""},
      {"reload: through the reload ring", "1215100230", ParserEdition::Reload, "201", "Transfer"},
  };
  for (const Sv9500LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    // One harness takes both records, because the first leg has to be in the ring when the second
    // arrives. Unlike Run_Sv9500, matching is left on here.
    NecHarness h;
    h.Feed(&Parse_NEC_SMDR_SV9500, earlier, "1", c.edition);
    h.Feed(&Parse_NEC_SMDR_SV9500,
           Section(Fixed("KE", {{12, "202"}, {18, c.transfer_start}, {28, "1215100500"}, {60, "21234567 "},
                                {51, "1"}})),
           "1", c.edition);
    ASSERT_EQ(h.queued.size(), 2u);
    EXPECT_EQ(h.queued[1].str_Call_Start, c.start);
    EXPECT_EQ(h.queued[1].str_Call_Status, c.status);
  }
  // Matching off: the words stay and no leg is kept.
  NecHarness off;
  off.system.str_bTransferFindData = false;
  off.Feed(&Parse_NEC_SMDR_SV9500, Section(Fixed("KE", {{51, "1"}, {60, "21234567 "}})));
  ASSERT_EQ(off.queued.size(), 1u);
  EXPECT_EQ(off.call.str_Call_Status, "Transfer");
  // 1 is the write index of a ring that has taken no leg, so the record must not have moved it.
  EXPECT_EQ(off.rings.Live(LegFamily::NEC, "1").Write_Index(), 1);
}

// Goes through the dispatcher and not straight to the parser: a text of 50 characters is turned
// away and logged, and a full section of 132 characters, 128 plus the frame, is parsed.
TEST(NecSv9500, RecordLoopAdmission) {
  NecHarness h;
  ParserRun run = h.Run();
  const std::string fifty(50, 'x');
  EXPECT_EQ(Dispatch_Live_Line(run, "NEC SMDR sv9500", fifty), DispatchOutcome::Not_Admitted);
  EXPECT_EQ(h.nec_log, std::vector<std::string>{fifty});
  EXPECT_EQ(Dispatch_Live_Line(run, "NEC SMDR sv9500", Section(Fixed("KA"))), DispatchOutcome::Parsed);
  EXPECT_EQ(h.queued.size(), 1u);
}

}  // namespace
}  // namespace ovira
