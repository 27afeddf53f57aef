/*
 * Checks the two Aastra record parsers with lines built column by column. Form2 and Form4 place
 * the fields of a record at fixed positions, and the tables hand each line to its parser and
 * compare the resulting call, or expect a refusal. The later tests set up a harness themselves,
 * since they need settings, cut-out lists or times that the tables do not cover. There the
 * settings go in first, the parser runs once, and the queue, the error counter and the current
 * call show the outcome.
 */
#include "main/parsers/aastra_tsw.h"

#include <gtest/gtest.h>

#include <string>

#include "frame_call_cases.h"
#include "parser_harness.h"

namespace ovira {
namespace {

using test::Ending_At;
using test::FrameCallCase;
using test::ParserHarness;
using test::Record_Line;
using test::Run_Frame_Cases;

// The texts go into the line as given: code from column 21, dial from 26, number from 35 and
// extension from 56. Which of them ends up as extension, number or trunk of the call is for the
// parser to decide, so these names describe places in the record and not results.
struct Form2Fields {
  std::string code;
  std::string number;
  std::string extension;
  std::string trunk;  // right-aligned to 108
  std::string dial = "";
};

// 108 characters: end 12151430, the duration "0125" (tenths) unless given.
std::string Form2(const Form2Fields& f, std::string_view duration = "0125", std::string_view mark = "XX") {
  std::string line = Record_Line(108, {{1, "12151430"},
                                       {10, duration},
                                       {21, f.code},
                                       {26, f.dial},
                                       {35, f.number},
                                       {56, f.extension},
                                       {80, "555"},
                                       {97, mark}});
  // The trunk is placed by its last character, so its start depends on its length: 1234 fills
  // columns 105 to 108. Columns count from 1 and the string from 0, hence the 1 taken off below;
  // replacing as many characters as are written keeps the line at 108.
  const auto [at, text] = Ending_At(108, f.trunk);
  line.replace(at - 1, text.size(), text);
  return line;
}

TEST(AastraTswForm2Parser, RecordTable) {
  // The base line for several rows. The rows with a lone first character and with 107 characters
  // are made from it, so they differ from an accepted record in that one respect.
  const std::string plain = Form2({"", "022345678", "201", "123456789"});
  // Expected values run extension, user, number, trunk, then the type: empty for outgoing, 1 for
  // internal, 2 for incoming. An incoming call can swap the fields: with extension field
  // 0812345678 and trunk field 1234, the call belongs to extension 1234 and the number is
  // 0812345678. An 8-character caller gets a leading 0, so 21234567 becomes 021234567. Codes T and
  // A give Transfer on outgoing and incoming calls, but the internal rows that carry them expect
  // no status. In ?0012 3?45 the two zeros after the first mark go as well, which leaves 12345.
  Run_Frame_Cases(
      &Parse_Aastra_TSW_Form2,
      {
          {"uncoded on a 9-character trunk: outgoing", plain, true,
           {"201", "201", "022345678", "123456789", "", ""}},
          {"T on an outgoing call: transfer", Form2({"T", "022345678", "201", "123456789"}), true,
           {"201", "201", "022345678", "123456789", "", "Transfer"}},
          {"A on an incoming call: transfer", Form2({"A", "201", "0812345678", "1234"}), true,
           {"1234", "1234", "0812345678", "1234", "2", "Transfer"}},
          {"J, 4-character trunk, 4-digit extension: internal, the trunk is the number",
           Form2({"J", "022345678", "2011", "1234"}), true, {"2011", "2011", "1234", "1234", "1", ""}},
          {"long extension, longer than the number: incoming from the trunk field",
           Form2({"", "201", "0812345678", "1234"}), true, {"1234", "1234", "0812345678", "1234", "2", ""}},
          {"8-character extension, longer number: incoming, the number becomes the trunk",
           Form2({"", "0223456789", "21234567", "1234"}), true,
           {"1234", "1234", "021234567", "0223456789", "2", ""}},
          {"6-character extension and I: incoming, the number as printed", Form2({"I", "201", "212345", "1234"}),
           true, {"1234", "1234", "212345", "1234", "2", ""}},
          {"6-character extension without I: internal", Form2({"L", "201", "212345", "1234"}), true,
           {"212345", "212345", "1234", "1234", "1", ""}},
          {"trunk of 7 characters and a short extension: outgoing", Form2({"", "022345678", "201", "1234567"}),
           true, {"201", "201", "022345678", "1234567", "", ""}},
          {"no-number marks and blanks leave the number", Form2({"", "?0012 3?45", "201", "123456789"}), true,
           {"201", "201", "12345", "123456789", "", ""}},
          {"only the dial code, 9-character trunk, short extension: internal to the code",
           Form2({"T", "", "201", "123456789", "81234"}), true, {"201", "201", "81234", "123456789", "1", ""}},
          {"only the dial code, 9-character trunk, long extension: incoming, the code is the extension",
           Form2({"", "", "0812345678", "123456789", "81234"}), true,
           {"81234", "81234", "0812345678", "123456789", "2", ""}},
          {"only the dial code, short trunk, 8-character extension: incoming from the trunk field",
           Form2({"", "", "21234567", "1234", "81234"}), true, {"1234", "1234", "021234567", "1234", "2", ""}},
          {"only the dial code, short trunk, short extension: internal to the trunk field",
           Form2({"A", "", "201", "1234", "81234"}), true, {"201", "201", "1234", "1234", "1", ""}},
          {"a lone first character is dropped", "X " + plain, true,
           {"201", "201", "022345678", "123456789", "", ""}},
          {"no number and no dial code", Form2({"", "", "201", "123456789"}), false, {}},
          {"duration of 3 characters", Form2({"", "0223", "201", "123456789"}, "012"), false, {}},
          {"a blank in the mark", Form2({"", "0223", "201", "123456789"}, "0125", "X "), false, {}},
          {"no extension", Form2({"", "0223", "", "123456789"}), false, {}},
          {"107 characters", plain.substr(1), false, {}},
      });
}

TEST(AastraTswForm2Parser, CaseAMovesTheDialCodeIntoTheNumber) {
  ParserHarness h;
  // The record prints month, day, hour and minute but no year; the log file name carries the month
  // and year that the expected dates have.
  h.call.str_Call_Log_File = "DATA-122026.TXT";
  ParserRun run = h.Run();
  // With no number printed, the dial code is all there is to go by, and its inner blank is
  // dropped: 8 1234 becomes 81234.
  Parse_Aastra_TSW_Form2(run, Form2({"", "", "201", "123456789", "8 1234"}), {});
  ASSERT_EQ(h.queued.size(), 1u);
  EXPECT_EQ(h.call.str_Call_DialNumber, "81234");
  // Once moved, the code must not remain in either dial code field, or the same digits would stand
  // in the call twice.
  EXPECT_EQ(h.call.str_Call_DialCode, "");
  EXPECT_EQ(h.call.str_Out_DialCode, "");
  // The code list still receives the code, although the call no longer holds it as one.
  EXPECT_EQ(h.port_codes.str_Dial_Code_List.codes(), std::vector<std::string>{"81234"});
}

// The called party stands from column 40, the other field from 61 and the dial text from 24. The
// other field may serve as the trunk or as the extension that passed the call on, depending on the
// code and the lengths.
struct Form4Fields {
  std::string code;
  std::string called;
  std::string other;
  std::string calling = "";  // from 104
  std::string dial = "";
};

// Ends with the calling party (or the "0" at 102 when there is none); the
// line is `length` characters when given.
std::string Form4(const Form4Fields& f, size_t length = 0, std::string_view duration = "0125",
                  std::string_view zero = "0") {
  // A length of 0 asks for the natural one: 201 from column 104 ends the line at 106, and without
  // a calling party it ends at the 0 in column 102. The parser reads the calling party by line
  // length, so trailing padding would change what is tested.
  if (length == 0) length = f.calling.empty() ? 102 : 103 + f.calling.size();
  return Record_Line(length, {{1, "12151430"},
                              {10, duration},
                              {21, f.code},
                              {24, f.dial},
                              {40, f.called},
                              {61, f.other},
                              {102, zero},
                              {104, f.calling}});
}

TEST(AastraTswForm4Parser, RecordTable) {
  // This line has 106 characters, the calling party 201 being its last three.
  const std::string plain = Form4({"", "022345678", "123456789", "201"});
  Run_Frame_Cases(
      &Parse_Aastra_TSW_Form4,
      {
          {"uncoded: outgoing from the calling party", plain, true,
           {"201", "201", "022345678", "123456789", "", ""}},
          {"102 characters, uncoded: no calling party, the blank word", Form4({"", "022345678", "123456789"}), true,
           {"#Space", "#Space", "022345678", "123456789", "", ""}},
          {"102 characters, another code, short trunk: incoming, passed on from the trunk field",
           Form4({"Q", "201", "1234"}), true, {"201", "201", "", "201", "2", "Transfer", "", "1234"}},
          {"J: internal, the trunk is the dialled extension", Form4({"J", "202", "5001", "201"}), true,
           {"201", "201", "202", "202", "1", ""}},
          {"FJ: transferred from the trunk field", Form4({"FJ", "202", "5001", "201"}), true,
           {"201", "201", "202", "202", "1", "Transfer", "", "5001"}},
          {"EJ: forwarded from the trunk field", Form4({"EJ", "202", "5001", "201"}), true,
           {"201", "201", "202", "202", "1", "Forward", "", "5001"}},
          {"I: incoming, an 8-character caller gets its 0", Form4({"I", "201", "5001", "21234567"}), true,
           {"201", "201", "021234567", "201", "2", ""}},
          {"I: a 9-character caller gets its 0", Form4({"I", "201", "5001", "812345678"}), true,
           {"201", "201", "0812345678", "201", "2", ""}},
          {"I: a 10-character caller is taken as printed", Form4({"I", "201", "5001", "8123456789"}), true,
           {"201", "201", "8123456789", "201", "2", ""}},
          {"FI: transferred", Form4({"FI", "201", "5001", "21234567"}), true,
           {"201", "201", "021234567", "201", "2", "Transfer", "", "5001"}},
          {"EI: forwarded", Form4({"EI", "201", "5001", "21234567"}), true,
           {"201", "201", "021234567", "201", "2", "Forward", "", "5001"}},
          {"another code, short calling party: outgoing", Form4({"Q", "022345678", "1234", "201"}), true,
           {"201", "201", "022345678", "1234", "", ""}},
          {"another code, long calling party, 9-character trunk: outgoing",
           Form4({"Q", "022345678", "123456789", "21234567"}), true,
           {"21234567", "21234567", "022345678", "123456789", "", ""}},
          {"another code, long calling party, short trunk: incoming",
           Form4({"Q", "201", "1234", "21234567"}), true,
           {"201", "201", "021234567", "201", "2", "Transfer", "", "1234"}},
          {"turned incoming without a mark when the trunk field is the extension",
           Form4({"Q", "1234", "1234", "21234567"}), true, {"1234", "1234", "021234567", "1234", "2", ""}},
          {"117 characters and more: the calling party is 104-114",
           Form4({"", "022345678", "123456789", "20123456789XYZ"}), true,
           {"20123456789", "20123456789", "022345678", "123456789", "", ""}},
          {"116 characters: the calling party runs to the end",
           Form4({"", "022345678", "123456789", "2012345678901"}), true,
           {"2012345678901", "2012345678901", "022345678", "123456789", "", ""}},
          {"a text in 29-38 stands for an empty called party",
           Form4({"", "", "123456789", "201", "      X"}), true, {"201", "201", "", "123456789", "", ""}},
          {"a lone first character is dropped", "X " + plain, true,
           {"201", "201", "022345678", "123456789", "", ""}},
          {"101 characters", Form4({"", "022345678", "123456789"}).substr(1), false, {}},
          {"100-102 other than 0", Form4({"", "022345678", "123456789", "201"}, 0, "0125", "1"), false, {}},
          {"no called party and nothing in 24-38", Form4({"", "", "123456789", "201"}), false, {}},
          {"nothing in 61-70", Form4({"", "022345678", "", "201"}), false, {}},
          {"duration of 3 characters", Form4({"", "022345678", "123456789", "201"}, 0, "012"), false, {}},
      });
}

TEST(AastraTswForm4Parser, StatusInThai) {
  // The language is set on the harness before the parser runs, because the status is worded during
  // parsing. Type, numbers and the passing extension must come out the same as with the English
  // words.
  Run_Frame_Cases(&Parse_Aastra_TSW_Form4,
                  {
                      {"FI", Form4({"FI", "201", "5001", "21234567"}), true,
                       {"201", "201", "021234567", "201", "2", "โอนมา", "", "5001"}},
                      {"EJ", Form4({"EJ", "202", "5001", "201"}), true,
                       {"201", "201", "202", "202", "1", "ส่งต่อ", "", "5001"}},
                  },
                  ParserEdition::Live, [](ParserHarness& h) { h.keys.str_Language = "Thai"; });
}

// Cleaning keeps the digits alone, so *12#3ab becomes 123. The setting at 1 turns it off for
// outgoing calls, and an internal J call keeps its number even with the setting at 0.
TEST(AastraTswForm4Parser, OutgoingNumbersAreCleanedUnlessUnlimited) {
  struct Case {
    const char* what;
    const char* unlimited;
    std::string code;
    std::string number;
  };
  // The calling party 201 is short, so the row with code Q stays an outgoing call and comes under
  // the cleaning.
  const Case cases[] = {
      {"cleaned", "0", "", "123"},
      {"another code is cleaned too", "0", "Q", "123"},
      {"kept as printed", "1", "", "*12#3ab"},
      {"a J call is never cleaned", "0", "J", "*12#3ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParserHarness h;
    h.system.str_DialNumber_Ovira_UnLimit = c.unlimited;
    h.call.str_Call_Log_File = "DATA-122026.TXT";
    ParserRun run = h.Run();
    Parse_Aastra_TSW_Form4(run, Form4({c.code, "*12#3ab", "1234", "201"}), {});
    ASSERT_EQ(h.queued.size(), 1u);
    EXPECT_EQ(h.call.str_Call_DialNumber, c.number);
  }
}

// A long number standing in the extension is booked under the substitute
// extension; Form2 substitutes before the cut-out test, both after it.
TEST(AastraTswParsers, SubstituteForLongNumbers) {
  struct Case {
    const char* what;
    RecordParser parser;
    std::string line;
    const char* substitute;
    // The least length for the later substitution: 7 replaces a 7-character number, while 11
    // leaves one of 10 characters alone.
    const char* max_number;
    std::vector<std::string> cut_out;
    bool taken;
    std::string extension;
  };
  // The 9-character trunk keeps this call outgoing, so the long number remains in the extension.
  // With a short trunk such as 1234 the record would be read as incoming and the number would move
  // out of it.
  const std::string form2_long = Form2({"", "022345678", "0812345678", "123456789"});
  const std::string form4_long = Form4({"", "022345678", "123456789", "0812345678"});
  // The cut-out list shows when the substitution took place. If 99999 is on the list and the call
  // is refused, the substitute was already in; if the long number is on the list and the call is
  // refused, it was not. Form2 replaces 0812345678 early but 0812345 late, by the length setting.
  // A number beginning 00 is left alone in both forms, and a substitute of 0 turns the replacement
  // off.
  const Case cases[] = {
      {"Form2: the cut-out test sees the substitute", &Parse_Aastra_TSW_Form2, form2_long, "99999", "9", {"99999"},
       false, ""},
      {"Form2: the number itself is not tested", &Parse_Aastra_TSW_Form2, form2_long, "99999", "9", {"0812345678"},
       true, "99999"},
      {"Form2: switched off", &Parse_Aastra_TSW_Form2, form2_long, "0", "9", {}, true, "0812345678"},
      {"Form2: switched off, the number is tested", &Parse_Aastra_TSW_Form2, form2_long, "0", "9", {"0812345678"},
       false, ""},
      {"Form2: 9 characters beginning 00 stay", &Parse_Aastra_TSW_Form2,
       Form2({"", "022345678", "001234567", "123456789"}), "99999", "9", {}, true, "001234567"},
      {"Form2: 9 characters beginning 01 go", &Parse_Aastra_TSW_Form2,
       Form2({"", "022345678", "012345678", "123456789"}), "99999", "9", {}, true, "99999"},
      {"Form2: after the cut-out test, by the length setting", &Parse_Aastra_TSW_Form2,
       Form2({"", "022345678", "0812345", "123456789"}), "99999", "7", {"0812345"}, false, ""},
      {"Form2: after the cut-out test, taken", &Parse_Aastra_TSW_Form2,
       Form2({"", "022345678", "0812345", "123456789"}), "99999", "7", {"99999"}, true, "99999"},
      {"Form4: the cut-out test sees the number", &Parse_Aastra_TSW_Form4, form4_long, "99999", "9", {"0812345678"},
       false, ""},
      {"Form4: then the substitute", &Parse_Aastra_TSW_Form4, form4_long, "99999", "9", {"99999"}, true, "99999"},
      {"Form4: too short for the length setting", &Parse_Aastra_TSW_Form4, form4_long, "99999", "11", {}, true,
       "0812345678"},
      {"Form4: a second 0 keeps the number", &Parse_Aastra_TSW_Form4,
       Form4({"", "022345678", "123456789", "0012345678"}), "99999", "9", {}, true, "0012345678"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParserHarness h;
    h.system.str_Ext_Other_PABX_More_Lenght_99999 = c.substitute;
    h.system.str_Ext_Other_PABX_More_Lenght_Max_Number = c.max_number;
    h.lists.str_Cut_Out_List.Assign(c.cut_out);
    h.call.str_Call_Log_File = "DATA-122026.TXT";
    ParserRun run = h.Run();
    c.parser(run, c.line, {});
    // A cut-out call is not queued and counts as one error, so both are compared; a call dropped
    // without being counted would fail here.
    ASSERT_EQ(h.queued.size(), c.taken ? 1u : 0u);
    EXPECT_EQ(h.counters.LblErrShow, c.taken ? 0 : 1);
    // A refused call has no result to compare, so the extension and user are left unread.
    if (!c.taken) continue;
    EXPECT_EQ(h.call.str_Call_Extension, c.extension);
    // The user has to follow the substitute too, or the call would be booked under 99999 but still
    // name the long number as its user.
    EXPECT_EQ(h.call.str_Call_User, c.extension);
  }
}

// Four characters of duration are tenths of a minute, five are seconds.
TEST(AastraTswParsers, DurationLengthChoosesTheCompletion) {
  // The expected start is the printed end less the duration, so a duration read in the wrong unit
  // shows up in both values.
  struct Case {
    const char* what;
    RecordParser parser;
    std::string line;
    std::string long_time, long_min;
  };
  // The end is 14:30. 0125 is 12.5 minutes, or 12:30, which gives a start of 14:17:30. 00125 is
  // read as 0 hours, 01 minute and 25 seconds, not as 125 seconds, which gives 14:28:35.
  const Case cases[] = {
      {"Form2 tenths", &Parse_Aastra_TSW_Form2, Form2({"", "0223", "201", "123456789"}, "0125"), "14:17:30", "12:30"},
      {"Form2 seconds", &Parse_Aastra_TSW_Form2, Form2({"", "0223", "201", "123456789"}, "00125"), "14:28:35",
       "1:25"},
      {"Form4 tenths", &Parse_Aastra_TSW_Form4, Form4({"", "0223", "1234", "201"}, 0, "0125"), "14:17:30", "12:30"},
      {"Form4 seconds", &Parse_Aastra_TSW_Form4, Form4({"", "0223", "1234", "201"}, 0, "00125"), "14:28:35", "1:25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParserHarness h;
    h.call.str_Call_Log_File = "DATA-122026.TXT";
    ParserRun run = h.Run();
    c.parser(run, c.line, {});
    ASSERT_EQ(h.queued.size(), 1u);
    EXPECT_EQ(h.call.str_Call_Date, "15/12/2026");
    EXPECT_EQ(h.call.str_Call_LongTime, c.long_time);
    EXPECT_EQ(h.call.str_Call_LongMin, c.long_min);
    // The end key keeps the eight characters as printed and is not affected by the length of the
    // duration.
    EXPECT_EQ(h.call.str_Call_End_Key, "12151430");
  }
}

}  // namespace
}  // namespace ovira
