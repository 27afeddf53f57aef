/*
 * Checks how the MD 110 and MX 1 parsers turn fixed-column records into calls. Md110 and Bc12
 * build the lines, and the tables state what each parser must make of them: extension, user,
 * number, trunk, kind (blank outgoing, 1 internal, 2 incoming), status and, where given, the next
 * party. The families share most columns but settle the kind differently, from the code, from
 * field lengths or from both, so the same line can give different calls. Later tests cover what
 * the tables leave out: dial codes, start times, status language, the file of new codes and
 * refused extensions.
 */
#include "main/parsers/ericsson_md110.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame_call_cases.h"
#include "parser_harness.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::Ending_At;
using test::FrameCallCase;
using test::ParserHarness;
using test::Record_Line;
using test::Run_Frame_Cases;

// The fields of one MD 110 record of the BC 6 family, at their own columns.
struct Md110Fields {
  // Placed at 21. Leading blanks shift it to the right, so "   A" puts the A in column 24.
  std::string code;
  std::string access;     // 25-32; BC 6 reads it, the others read 24-33 as the dial code
  std::string number;
  std::string extension;
  std::string trunk = "";    // right-aligned to the end of a long line
  std::string account = "";
  // The columns are fields because the families differ: a BC 8 Form 2 case starts the number at
  // 31, and a BC 9 Form 2 case puts account digits at 71. The cases fill this struct by position,
  // so a new member belongs at the end.
  size_t number_at = 37;
  size_t extension_at = 56;
  size_t account_at = 80;
};

// A line of `length` characters: date and time 12151430, duration "0125"
// (12 minutes 30 seconds), the two-character mark at 97-98.
std::string Md110(size_t length, const Md110Fields& f, std::string_view when = "12151430",
                  std::string_view duration = "0125", std::string_view mark = "XX") {
  // The eight digits are month, day, hour and minute; no year is printed. The duration is read as
  // one digit of hours, two of minutes and one of tenths.
  std::string line = Record_Line(length, {{1, when},
                                          {10, duration},
                                          {21, f.code},
                                          {25, f.access},
                                          {f.number_at, f.number},
                                          {f.extension_at, f.extension},
                                          {f.account_at, f.account},
                                          {97, mark}});
  // A trunk ends on the line's last column, so on 98 characters it would overwrite the mark at
  // 97-98. The cases give one only to lines of 101 characters or more.
  if (!f.trunk.empty()) {
    // The position counts from 1 and the string from 0, hence the minus one. T00012 on 105
    // characters fills columns 100-105, and 1234 fills 102-105. Replacing as many characters as
    // are written keeps the line's length, which the parsers test.
    const auto [at, text] = Ending_At(length, f.trunk);
    line.replace(at - 1, text.size(), text);
  }
  return line;
}

// BC 6 goes by the code first and then, for codes such as NI, A, T and L, compares the length of
// the number with that of the extension. A shorter number means an incoming call: with A, number
// 201 and extension 0812345678 change places. In the T row the access digit 9 turns 20 into 920,
// as long as 201, so the call is internal. NI and NJ use the field at the line's end as the next
// party, and the trunk then comes from the extension field.
TEST(EricssonMd110Bc6Parser, RecordTable) {
  Run_Frame_Cases(
      &Parse_Ericsson_MD110_BC6,
      {
          {"98 characters: the trunk is the extension field",
           Md110(98, {"", "", "022345678", "201"}), true, {"201", "201", "022345678", "201", "", ""}},
          {"105 characters: the trunk from 100-105",
           Md110(105, {"", "", "022345678", "201", "T00012"}), true,
           {"201", "201", "022345678", "T00012", "", ""}},
          {"101 characters, as the reload meets them: no trunk field",
           Md110(101, {"", "", "022345678", "201", "77"}), true, {"201", "201", "022345678", "201", "", ""}},
          {"a one-character access code goes in front and makes an uncoded call internal",
           Md110(98, {"", "9", "022345678", "201"}), true, {"201", "201", "9022345678", "201", "1", ""}},
          {"an access code of two characters stays out of the number",
           Md110(98, {"", "90", "022345678", "201"}), true, {"201", "201", "022345678", "201", "", ""}},
          {"J is internal", Md110(98, {"J", "", "202", "201"}), true, {"201", "201", "202", "201", "1", ""}},
          {"N: internal, an arrow with nobody after it", Md110(98, {"N", "", "202", "201"}), true,
           {"201", "201", "202", "201", "1", " -> "}},
          {"NI with a shorter number: incoming, the two change places, the user stays the field as printed",
           Md110(105, {"NI", "", "201", "0812345678", "T00012"}), true,
           {"201", "0812345678", "0812345678", "0812345678", "2", " -> T00012", "T00012"}},
          {"NI with a longer number: internal, next is the trunk, the trunk the extension",
           Md110(105, {"NI", "", "0223456789", "201", "T00012"}), true,
           {"201", "201", "0223456789", "201", "1", " -> T00012", "T00012"}},
          {"NJ: internal, next is the trunk, the trunk the extension",
           Md110(105, {"NJ", "", "0223456789", "201", "T00012"}), true,
           {"201", "201", "0223456789", "201", "1", " -> T00012", "T00012"}},
          {"A without access, shorter number: incoming, the user follows the new extension",
           Md110(98, {"A", "", "201", "0812345678"}), true,
           {"201", "201", "0812345678", "0812345678", "2", "Transfer"}},
          {"A with numbers of equal length: internal transfer", Md110(98, {"A", "", "202", "201"}), true,
           {"201", "201", "202", "201", "1", "Transfer"}},
          {"T: the access digit counts in the number's length", Md110(98, {"T", "9", "20", "201"}), true,
           {"201", "201", "920", "201", "1", ""}},
          {"L with a longer number and no access: outgoing", Md110(98, {"L", "", "022345678", "201"}), true,
           {"201", "201", "022345678", "201", "", ""}},
          {"a code no rule names: outgoing, no status", Md110(98, {"Q", "", "022345678", "201"}), true,
           {"201", "201", "022345678", "201", "", ""}},
          {"97 characters", Md110(98, {"", "", "022345678", "201"}).substr(1), false, {}},
          {"date and time with a blank", Md110(98, {"", "", "0223", "201"}, "1215143 "), false, {}},
          {"duration of 3 characters", Md110(98, {"", "", "0223", "201"}, "12151430", "012"), false, {}},
          {"a blank in the mark", Md110(105, {"", "", "0223", "201", "T00012"}, "12151430", "0125", "X "), false,
           {}},
          {"no number", Md110(98, {"", "", "", "201"}), false, {}},
          {"no extension", Md110(98, {"", "", "0223", ""}), false, {}},
      });
}

TEST(EricssonMd110Bc6StdParser, RecordTable) {
  // The letters of the code do not settle the kind here; field lengths do. On 105 characters a
  // trunk of 6 means outgoing. With a trunk of 4, an extension of 3 means internal and one of 6
  // incoming. On 98 there is no trunk field, and the extension alone decides: 5 characters are
  // internal, 6 incoming. Incoming calls end with an empty number, because the long field becomes
  // the trunk and the other one the extension. The 101 characters that BC 6 takes are refused.
  Run_Frame_Cases(
      &Parse_Ericsson_MD110_BC6_STD,
      {
          {"105, short trunk, 3-character extension: internal, the trunk is the number",
           Md110(105, {"", "", "022345678", "201", "1234"}), true, {"201", "201", "1234", "1234", "1", ""}},
          {"105, short trunk, 6-character extension: incoming, extension and trunk change places",
           Md110(105, {"", "", "022345678", "123456", "1234"}), true, {"1234", "1234", "", "123456", "2", ""}},
          {"105, trunk of 6 characters: outgoing", Md110(105, {"", "", "022345678", "201", "T00012"}), true,
           {"201", "201", "022345678", "T00012", "", ""}},
          {"98, 6-character extension: incoming without a number",
           Md110(98, {"", "", "022345678", "123456"}), true,
           {"022345678", "022345678", "", "123456", "2", ""}},
          {"98, 5-character extension: internal, the number is also the trunk",
           Md110(98, {"", "", "022345678", "12345"}), true,
           {"12345", "12345", "022345678", "022345678", "1", ""}},
          {"A marks a transfer", Md110(105, {"A", "", "022345678", "201", "T00012"}), true,
           {"201", "201", "022345678", "T00012", "", "Transfer"}},
          {"NJ marks nothing", Md110(105, {"NJ", "", "022345678", "201", "T00012"}), true,
           {"201", "201", "022345678", "T00012", "", ""}},
          {"101 characters", Md110(101, {"", "", "022345678", "201", "77"}), false, {}},
      });
}

TEST(EricssonMd110Bc8Form2Parser, RecordTable) {
  Run_Frame_Cases(
      &Parse_Ericsson_MD110_BC8_Form2,
      {
          {"J on 105: the trunk field is the number and the trunk",
           Md110(105, {"J", "", "202", "201", "4567"}), true, {"201", "201", "4567", "4567", "1", ""}},
          {"NJ on 98: internal, the number is the trunk", Md110(98, {"NJ", "", "202", "201"}), true,
           {"201", "201", "202", "202", "1", ""}},
          {"I on 98, 6-character extension: the number is the extension, the extension field the trunk",
           Md110(98, {"I", "", "0812345678", "123456"}), true,
           {"0812345678", "0812345678", "", "123456", "2", ""}},
          {"NI on 98, short extension: the number is extension and trunk",
           Md110(98, {"NI", "", "0812345678", "201"}), true,
           {"0812345678", "0812345678", "", "0812345678", "2", ""}},
          {"I on 105, 6-character extension: the trunk field is the extension",
           Md110(105, {"I", "", "0812345678", "123456", "2001"}), true, {"2001", "2001", "", "123456", "2", ""}},
          {"I on 105, short extension: the trunk field is extension and trunk",
           Md110(105, {"I", "", "0812345678", "201", "2001"}), true, {"2001", "2001", "", "2001", "2", ""}},
          {"L on 98 is incoming", Md110(98, {"L", "", "0812345678", "201"}), true,
           {"0812345678", "0812345678", "", "0812345678", "2", ""}},
          {"L on 105 is outgoing on the trunk field", Md110(105, {"L", "", "022345678", "201", "T00012"}), true,
           {"201", "201", "022345678", "T00012", "", ""}},
          {"uncoded on 98: outgoing without a trunk", Md110(98, {"", "", "022345678", "201"}), true,
           {"201", "201", "022345678", "", "", ""}},
          {"the number and extension fields are wider",
           Md110(98, {"", "", "0223456789", "20123456789012345678", "", "", 31, 56}), true,
           {"20123456789012345678", "20123456789012345678", "0223456789", "", "", ""}},
          {"A in 24 marks a transfer but is no code for the kind",
           Md110(98, {"   A", "", "022345678", "201"}), true, {"201", "201", "022345678", "", "", "Transfer"}},
          {"month 00", Md110(98, {"", "", "0223", "201"}, "00151430"), false, {}},
          {"month 13", Md110(98, {"", "", "0223", "201"}, "13151430"), false, {}},
          {"month of letters", Md110(98, {"", "", "0223", "201"}, "ab151430"), false, {}},
          {"104 characters", Md110(104, {"", "", "0223", "201", "777"}), false, {}},
      });
}

// The live edition refuses these months itself; on reload the completion
// rejects them as no date.
TEST(EricssonMd110Bc8Form2Parser, NoEditionTakesAMonthThatIsNoMonth) {
  // Zero, one past December, and letters: below the range, above it, and not a number at all.
  for (const char* when : {"00151430", "13151430", "ab151430"}) {
    SCOPED_TRACE(when);
    for (ParserEdition edition : {ParserEdition::Live, ParserEdition::Reload}) {
      ParserHarness h;
      // The name carries month 12 and year 2026, while the record itself prints no year.
      h.call.str_Call_Log_File = "DATA-122026.TXT";
      ParserRun run = h.Run(edition);
      Parse_Ericsson_MD110_BC8_Form2(run, Md110(98, {"", "", "022345678", "201"}, when), {});
      EXPECT_TRUE(h.queued.empty());
      // One damaged record must count as one error in both editions, whichever step refuses it.
      EXPECT_EQ(h.counters.LblErrShow, 1);
    }
  }
}

TEST(EricssonMd110Bc9Form2Parser, RecordTable) {
  // The trunk's length is looked at first: 9 characters mean outgoing. With a short trunk, an
  // extension field of 9 characters holds an outside caller, so it becomes the number and the
  // printed number 201 the extension. 212345678 gets a 0 in front and 012345678 keeps its own. The
  // 7 characters of 0123456 stay an internal extension in spite of the 0. On 98 characters the
  // extension field serves as trunk too, so 212345678 counts as a 9-character trunk and the call
  // is outgoing.
  Run_Frame_Cases(
      &Parse_Ericsson_MD110_BC9_Form2,
      {
          {"108, short trunk, 9-character extension without 0: incoming, 0 in front",
           Md110(108, {"", "", "201", "212345678", "1234"}), true,
           {"201", "201", "0212345678", "1234", "2", ""}},
          {"108, short trunk, 7-character extension with 0: internal",
           Md110(108, {"", "", "202", "0123456", "1234"}), true, {"0123456", "0123456", "202", "1234", "1", ""}},
          {"108, short trunk, 9-character extension with 0: incoming, no second 0",
           Md110(108, {"", "", "201", "012345678", "1234"}), true, {"201", "201", "012345678", "1234", "2", ""}},
          {"108, short trunk, 3-character extension: internal", Md110(108, {"", "", "202", "201", "1234"}), true,
           {"201", "201", "202", "1234", "1", ""}},
          {"108, trunk of 9 characters: outgoing", Md110(108, {"", "", "022345678", "212345678", "123456789"}),
           true, {"212345678", "212345678", "022345678", "123456789", "", ""}},
          {"98: the trunk is the extension field, so 9 characters stay outgoing",
           Md110(98, {"", "", "022345678", "212345678"}), true,
           {"212345678", "212345678", "022345678", "212345678", "", ""}},
          {"98, short extension: internal", Md110(98, {"", "", "202", "201"}), true,
           {"201", "201", "202", "201", "1", ""}},
          {"a dial code keeps the call outgoing", Md110(108, {"", "5", "201", "212345678", "1234"}), true,
           {"212345678", "212345678", "201", "1234", "", ""}},
          {"A marks a transfer", Md110(108, {"A", "", "022345678", "212345678", "123456789"}), true,
           {"212345678", "212345678", "022345678", "123456789", "", "Transfer"}},
          {"105 characters", Md110(105, {"", "", "0223", "201", "T00012"}), false, {}},
      });
}

// The account code of BC 9 Form 2 begins inside the extension field.
TEST(EricssonMd110Bc9Form2Parser, AccountOverlapsTheExtensionField) {
  ParserHarness h;
  h.call.str_Call_Log_File = "DATA-122026.TXT";
  ParserRun run = h.Run();
  // The 15-character extension fills columns 56-70 and the account digits 77 follow at 71. The
  // expected 234577 takes 2345 from columns 67-70, so the account is read from 67 on. The dial
  // code 5 and the 9-character trunk keep the call outgoing.
  Parse_Ericsson_MD110_BC9_Form2(run, Md110(108, {"", "5", "0223", "201111111112345", "123456789", "77", 37, 56, 71}),
                                 {});
  ASSERT_EQ(h.queued.size(), 1u);
  // The lookup gets the bare code; only the text stored in the call has the brackets.
  EXPECT_EQ(h.authorize_seen, std::vector<std::string>{"234577"});
  EXPECT_EQ(h.call.str_Call_Authorize, "< 234577 >");
}

TEST(EricssonMd110Family, DialCodeFromColumns24To33) {
  struct Case {
    RecordParser parser;
    const char* what;
    std::string line;
    std::string dial_code;
  };
  // The dial code is cut by column alone, so neighbouring fields can fall into it. A number
  // starting at 31 gives its characters in 31-33, here 022. The code "  NJ" starts at 21, which
  // puts its J in column 24, the first one read. BC 6 leaves the 77 out of the dial code as well
  // as out of the number.
  const Case cases[] = {
      {&Parse_Ericsson_MD110_BC6_STD, "blanks inside are removed", Md110(98, {"", "9 1", "0223", "201"}), "91"},
      {&Parse_Ericsson_MD110_BC8_Form2, "it covers the number's first characters",
       Md110(98, {"", "", "0223456789", "201", "", "", 31}), "022"},
      {&Parse_Ericsson_MD110_BC9_Form2, "it begins on the code's last character", Md110(98, {"  NJ", "", "0223", "201"}),
       "J"},
      {&Parse_Ericsson_MD110_BC6, "BC 6 has none", Md110(98, {"", "77", "0223", "201"}), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParserHarness h;
    h.call.str_Call_Log_File = "DATA-122026.TXT";
    ParserRun run = h.Run();
    c.parser(run, c.line, {});
    ASSERT_EQ(h.queued.size(), 1u);
    EXPECT_EQ(h.call.str_Call_DialCode, c.dial_code);
    EXPECT_EQ(h.call.str_Out_DialCode, c.dial_code);
    // A dial code that was found is also entered in the list of known codes. An empty one must add
    // no entry, or the list would hold a blank code.
    const std::vector<std::string> listed = h.port_codes.str_Dial_Code_List.codes();
    EXPECT_EQ(listed, c.dial_code.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.dial_code});
  }
}

// The fields of a BC 12 / MX 1 FORM 1 record.
struct Bc12Fields {
  std::string code;
  std::string number;
  std::string extension;
  // The length of this field drives the choice of kind: the cases use 4, 5, 7 and 9 characters.
  std::string trunk;  // right-aligned to 108
  std::string dial = "";
};

// 108 characters: end 12151430, duration "00125" (1 minute 25 seconds).
std::string Bc12(const Bc12Fields& f, std::string_view duration = "00125") {
  // Unlike Md110, the duration has five characters and ends in seconds. A four-character one such
  // as 0125 must be refused, or tenths would be read as seconds.
  std::string line = Record_Line(108, {{1, "12151430"},
                                       {10, duration},
                                       {21, f.code},
                                       {26, f.dial},
                                       {37, f.number},
                                       {56, f.extension},
                                       {80, "555"},
                                       {97, "XX"}});
  // Nine characters fill 100-108 and four fill 105-108. The trunk is written without a test for
  // empty, so each case has to give one.
  const auto [at, text] = Ending_At(108, f.trunk);
  line.replace(at - 1, text.size(), text);
  return line;
}

TEST(EricssonMd110Bc12Parser, RecordTable) {
  const std::string plain = Bc12({"", "022345678", "201", "123456789"});
  for (RecordParser parser : {&Parse_Ericsson_MD110_BC12, &Parse_Ericsson_MX1_Form1}) {
    // Codes such as Q make the parser write Newcode.txt, so each pass works in a temporary
    // application folder.
    test::TempApp app;
    Run_Frame_Cases(
        parser,
        {
            {"a 9-character trunk: outgoing whatever the code", Bc12({"I", "022345678", "2123456789", "123456789"}),
             true, {"2123456789", "2123456789", "022345678", "123456789", "", ""}},
            {"a 9-character trunk with T: transfer", Bc12({"T", "022345678", "201", "123456789"}), true,
             {"201", "201", "022345678", "123456789", "", "Transfer"}},
            {"NJ with a 4-character trunk: internal, the trunk is the number",
             Bc12({"NJ", "022345678", "201", "1234"}), true, {"201", "201", "1234", "1234", "1", ""}},
            {"I, long extension, short trunk: incoming, the trunk field is the extension",
             Bc12({"I", "201", "2123456789", "1234"}), true, {"1234", "1234", "02123456789", "1234", "2", ""}},
            {"incoming caller with a 0 keeps it", Bc12({"I", "201", "0812345678", "1234"}), true,
             {"1234", "1234", "0812345678", "1234", "2", ""}},
            {"A, 4-character extension, 5-character trunk: internal",
             Bc12({"A", "022345678", "2012", "12345"}), true, {"2012", "2012", "12345", "12345", "1", ""}},
            {"T on an internal call: no status", Bc12({"T", "022345678", "201", "1234"}), true,
             {"201", "201", "1234", "1234", "1", ""}},
            {"T, trunk of 7 characters, short extension: outgoing transfer",
             Bc12({"T", "022345678", "201", "1234567"}), true,
             {"201", "201", "022345678", "1234567", "", "Transfer"}},
            {"a new code, trunk of 7 characters: outgoing, no status", Bc12({"Q", "022345678", "201", "1234567"}),
             true, {"201", "201", "022345678", "1234567", "", ""}},
            {"a lone first character is dropped", "X " + plain, true,
             {"201", "201", "022345678", "123456789", "", ""}},
            {"107 characters", plain.substr(1), false, {}},
            {"duration of 4 characters", Bc12({"", "0223", "201", "123456789"}, "0125"), false, {}},
            {"no number", Bc12({"", "", "201", "123456789"}), false, {}},
        });
  }
}

// New codes are noted live under both names; on reload only under MX 1.
TEST(EricssonMd110Bc12Parser, NewCodesAreNoted) {
  struct Case {
    const char* what;
    RecordParser parser;
    ParserEdition edition;
    std::string line;
    bool noted;
  };
  // The 7-character trunk matters: it leaves the decision to the code, and so an unknown one is
  // noticed. With 9 characters the trunk has already decided, which is why the last case expects
  // no file.
  const std::string new_code = Bc12({"QZ", "022345678", "201", "1234567"});
  const Case cases[] = {
      {"BC 12 live", &Parse_Ericsson_MD110_BC12, ParserEdition::Live, new_code, true},
      {"MX 1 live", &Parse_Ericsson_MX1_Form1, ParserEdition::Live, new_code, true},
      {"BC 12 reload", &Parse_Ericsson_MD110_BC12, ParserEdition::Reload, new_code, false},
      {"MX 1 reload", &Parse_Ericsson_MX1_Form1, ParserEdition::Reload, new_code, true},
      {"a named code", &Parse_Ericsson_MX1_Form1, ParserEdition::Live, Bc12({"NT", "022345678", "201", "1234567"}),
       false},
      {"a new code on a 9-character trunk is not looked at", &Parse_Ericsson_MX1_Form1, ParserEdition::Live,
       Bc12({"QZ", "022345678", "201", "123456789"}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, because a file left by an earlier one would make the cases that
    // expect none fail.
    test::TempApp app;
    ParserHarness h;
    h.call.str_Call_Log_File = "DATA-122026.TXT";
    ParserRun run = h.Run(c.edition);
    c.parser(run, c.line, {});
    // Noting a code is a side effect; the call is queued whether or not the code is written down.
    ASSERT_EQ(h.queued.size(), 1u);
    if (c.noted)
      EXPECT_EQ(app.Read("Newcode.txt"), "QZ\r\n");
    else
      EXPECT_FALSE(std::filesystem::exists(app / "Newcode.txt"));
  }
}

// The file of new codes is only a diagnosis: a call is not lost because the
// file cannot be written.
TEST(EricssonMd110Bc12Parser, UnwritableNewCodeFileKeepsTheCall) {
  test::TempApp app;
  // A directory under the file's name makes opening it for writing fail, whatever the user's
  // rights.
  std::filesystem::create_directory(app / "Newcode.txt");
  ParserHarness h;
  h.call.str_Call_Log_File = "DATA-122026.TXT";
  ParserRun run = h.Run();
  Parse_Ericsson_MX1_Form1(run, Bc12({"QZ", "022345678", "201", "1234567"}), {});
  EXPECT_EQ(h.queued.size(), 1u);
  // The failed write goes to the diagnostic log and must not count as a bad record.
  EXPECT_EQ(h.counters.LblErrShow, 0);
  EXPECT_TRUE(app.Diag_Has("parser", "Newcode.txt"));
}

TEST(EricssonMd110Bc12Parser, EitherNameGivesTheSameCall) {
  test::TempApp app;
  // An incoming record is used because it moves the most fields: the trunk field becomes the
  // extension, and the caller gets a 0 in front.
  const std::string line = Bc12({"I", "201", "2123456789", "1234"});
  std::vector<CurrentCall> calls;
  for (RecordParser parser : {&Parse_Ericsson_MD110_BC12, &Parse_Ericsson_MX1_Form1}) {
    ParserHarness h;
    h.call.str_Call_Log_File = "DATA-122026.TXT";
    ParserRun run = h.Run();
    parser(run, line, {});
    ASSERT_EQ(h.queued.size(), 1u);
    // Copied out of the harness, which ends with each pass of the loop.
    calls.push_back(h.queued[0]);
  }
  // Compares the whole call, so a difference in a field the table does not list shows up too.
  EXPECT_EQ(calls[0], calls[1]);
}

// The printed time is the end of the call; the start is the end less the
// duration, in tenths of a minute or in seconds by family.
TEST(EricssonMd110Family, StartFromTheEndLessTheDuration) {
  struct Case {
    const char* what;
    RecordParser parser;
    std::string line;
    std::string date, long_time, long_min;
  };
  // 0125 is 12 minutes and 5 tenths, so 14:30:00 less 12:30 gives 14:17:30. In 1000 the first
  // digit is an hour: 60 minutes before 00:05 is 23:05 on the day before, so the date has to move
  // back with the time. In 00125 the last two digits are seconds, and 14:30:00 less 1:25 gives
  // 14:28:35.
  const Case cases[] = {
      {"tenths: 12 minutes and 5 tenths", &Parse_Ericsson_MD110_BC6, Md110(98, {"", "", "0223", "201"}), "15/12/2026",
       "14:17:30", "12:30"},
      {"tenths: over midnight", &Parse_Ericsson_MD110_BC9_Form2,
       Md110(98, {"", "", "0223", "201"}, "12150005", "1000"), "14/12/2026", "23:05:00", "60:00"},
      {"seconds", &Parse_Ericsson_MD110_BC12, Bc12({"", "0223", "201", "123456789"}), "15/12/2026", "14:28:35",
       "1:25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParserHarness h;
    h.call.str_Call_Log_File = "DATA-122026.TXT";
    ParserRun run = h.Run();
    c.parser(run, c.line, {});
    ASSERT_EQ(h.queued.size(), 1u);
    EXPECT_EQ(h.call.str_Call_Date, c.date);
    EXPECT_EQ(h.call.str_Call_LongTime, c.long_time);
    EXPECT_EQ(h.call.str_Call_LongMin, c.long_min);
  }
}

TEST(EricssonMd110Family, StatusWordsFollowTheLanguage) {
  struct Case {
    RecordParser parser;
    std::string line;
    std::string thai, english;
  };
  // The arrow with the next party is the same text in both languages; only the word for a transfer
  // is translated.
  const Case cases[] = {
      {&Parse_Ericsson_MD110_BC6, Md110(98, {"A", "", "202", "201"}), "โอนมา", "Transfer"},
      {&Parse_Ericsson_MD110_BC6, Md110(105, {"NJ", "", "202", "201", "T00012"}), " -> T00012", " -> T00012"},
      {&Parse_Ericsson_MD110_BC8_Form2, Md110(98, {"A", "", "202", "201"}), "โอนมา", "Transfer"},
      {&Parse_Ericsson_MX1_Form1, Bc12({"T", "0223", "201", "123456789"}), "โอนมา", "Transfer"},
  };
  for (const Case& c : cases) {
    // The lower-case "thai" shows that the setting is compared exactly: a value other than "Thai"
    // here gives the English word.
    for (const char* language : {"Thai", "English", "thai"}) {
      SCOPED_TRACE(c.english + " / " + language);
      ParserHarness h;
      h.keys.str_Language = language;
      h.call.str_Call_Log_File = "DATA-122026.TXT";
      ParserRun run = h.Run();
      c.parser(run, c.line, {});
      ASSERT_EQ(h.queued.size(), 1u);
      // Both texts are filled in whatever the setting, which only chooses the one copied to
      // str_Call_Status.
      EXPECT_EQ(h.call.str_Call_StatusThai, c.thai);
      EXPECT_EQ(h.call.str_Call_StatusEnglish, c.english);
      EXPECT_EQ(h.call.str_Call_Status, std::string(language) == "Thai" ? c.thai : c.english);
    }
  }
}

TEST(EricssonMd110Family, CutOutExtensionIsAnError) {
  for (RecordParser parser : {&Parse_Ericsson_MD110_BC6, &Parse_Ericsson_MD110_BC6_STD,
                              &Parse_Ericsson_MD110_BC8_Form2, &Parse_Ericsson_MD110_BC9_Form2}) {
    ParserHarness h;
    // Extensions on this list must not produce calls. The BC 6 table accepts this very line and
    // gives 201 as its extension, so the refusal here comes from the list and not from the layout.
    h.lists.str_Cut_Out_List.Assign({"201"});
    h.call.str_Call_Log_File = "DATA-122026.TXT";
    ParserRun run = h.Run();
    parser(run, Md110(98, {"Q", "", "022345678", "201"}), {});
    // The refused call is counted as an error and not dropped silently.
    EXPECT_EQ(h.counters.LblErrShow, 1);
    EXPECT_TRUE(h.queued.empty());
  }
}

}  // namespace
}  // namespace ovira
