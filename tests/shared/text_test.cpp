/*
 * Pins down the text helpers on which reading of numbers, cutting, splitting and log output rest.
 * Most tests run a table of inputs through one helper, and where two helpers share a rule they are
 * held to the same row, such as the copying and the in-place trim. Two ways of counting meet here:
 * the character cuts count letters from 1 and use 0 for "not found", while the line break search
 * counts bytes from 0 and uses npos.
 */
#include "shared/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace ovira {
namespace {

struct NumberCase {
  const char* text;
  double value;
  long long whole;
};

// GoogleTest picks this overload up by argument lookup, so a failing row is named by its quoted
// text and not by a dump of the struct's bytes.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class NumberRule : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberRule, ReadsLeadingNumber) {
  const NumberCase& c = GetParam();
  EXPECT_DOUBLE_EQ(Val_Number(c.text), c.value) << '"' << c.text << '"';
  // The whole number is rounded from the digits as typed, with an exact half going to the even
  // neighbour. "2.5" gives 2 and "3.5" gives 4, but "2.50000000000000001" gives 3, although as a
  // double it equals 2.5. With 19 digits or more before the point, the result is the limit of long
  // long on that side, even for a value that would fit.
  EXPECT_EQ(Val_Whole(c.text), c.whole) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumberRule,
    ::testing::Values(NumberCase{"", 0, 0}, NumberCase{"   ", 0, 0}, NumberCase{"abc", 0, 0},
                      NumberCase{"-", 0, 0}, NumberCase{".", 0, 0}, NumberCase{"42", 42, 42},
                      NumberCase{"  42  ", 42, 42}, NumberCase{"+7", 7, 7}, NumberCase{"-12", -12, -12},
                      NumberCase{"1 2 3", 123, 123},         // blanks inside are passed over
                      NumberCase{"- 5", -5, -5}, NumberCase{"12abc", 12, 12}, NumberCase{"3.75", 3.75, 4},
                      NumberCase{"1.2.3", 1.2, 1},           // a second point stops the number
                      NumberCase{".5", 0.5, 0},              // half to even: 0
                      NumberCase{"1.5", 1.5, 2}, NumberCase{"2.5", 2.5, 2}, NumberCase{"3.5", 3.5, 4},
                      NumberCase{"-2.5", -2.5, -2}, NumberCase{"-3.5", -3.5, -4},
                      NumberCase{"2.51", 2.51, 3}, NumberCase{"2.4999", 2.4999, 2},
                      NumberCase{"0030", 30, 30}, NumberCase{"1,000", 1, 1},  // "," is not part of a number
                      NumberCase{"12-3", 12, 12}, NumberCase{"\t9", 9, 9},
                      // Long numbers: rounding from the digits, the whole held to 18 digits, and
                      // more digits than a short number holds.
                      NumberCase{"2.50000000000000001", 2.5, 3}, NumberCase{"2.500000000000000000", 2.5, 2},
                      NumberCase{"000.5", 0.5, 0}, NumberCase{"-000999999999999999", -999999999999999.0,
                                                               -999999999999999LL},
                      NumberCase{"1234567890123456", 1234567890123456.0, 1234567890123456LL},
                      NumberCase{"123456789012345678", 123456789012345678.0,
                                                               123456789012345678LL},
                      NumberCase{"1234567890123456789", 1234567890123456789.0, std::numeric_limits<long long>::max()},
                      NumberCase{"-1234567890123456789", -1234567890123456789.0,
                                 std::numeric_limits<long long>::min()},
                      NumberCase{"100000000000000000000000000000000000000000000", 1e44,
                                 std::numeric_limits<long long>::max()},
                      NumberCase{"0.000000000000000000000000000000000000000000001", 1e-45, 0},
                      NumberCase{"7.000000000000000000000000000000000000000000001", 7.0, 7}));

TEST(NumberRule, WholeNumbersHeldToTheirWidth) {
  // A number too large for the type stops at the nearest limit and does not wrap: "32768" gives
  // 32767 as 16 bits and stays 32768 as 32 bits. The lowest 32-bit value is spelled as a
  // subtraction because the literal 2147483648 does not fit an int.
  struct Case {
    const char* text;
    int16_t i16;
    int32_t i32;
  };
  for (const Case& c : {Case{"32767", 32767, 32767}, Case{"32768", 32767, 32768}, Case{"-99999", -32768, -99999},
                        Case{"99999999999", 32767, 2147483647}, Case{"-99999999999", -32768, -2147483647 - 1},
                        Case{"7.5", 8, 8}, Case{"x", 0, 0}}) {
    EXPECT_EQ(Val_Int16(c.text), c.i16) << c.text;
    EXPECT_EQ(Val_Int32(c.text), c.i32) << c.text;
  }
}

TEST(TrimBlanks, RemovesSpacesOnlyAtBothEnds) {
  EXPECT_EQ(Trim_Blanks("  a b  "), "a b");
  EXPECT_EQ(Trim_Blanks("   "), "");
  // A tab is not a blank for trimming, although the number reader passes over one in front of a
  // number.
  EXPECT_EQ(Trim_Blanks("\tx\t"), "\tx\t");
  EXPECT_EQ(Trim_Left_Blanks("  x "), "x ");
  EXPECT_EQ(Trim_Right_Blanks("  x "), "  x");
  for (const char* text : {"  a b  ", "   ", "", "\tx\t", "x", " x", "x "}) {
    std::string in_place = text;
    // The in-place form must agree with the copying one, also for empty text and for text made of
    // spaces alone.
    Trim_Blanks_In_Place(in_place);
    EXPECT_EQ(in_place, Trim_Blanks(text)) << '"' << text << '"';
  }
}

TEST(CharacterCuts, CountThaiLettersAsOneCharacterEach) {
  const std::string thai = "\xE0\xB8\x81\xE0\xB8\x82\xE0\xB8\x84";  // three Thai letters
  EXPECT_EQ(Char_Count(thai), 3u);
  EXPECT_EQ(Mid_Chars(thai, 2, 1), "\xE0\xB8\x82");
  EXPECT_EQ(Left_Chars("a" + thai, 2), "a\xE0\xB8\x81");
  EXPECT_EQ(Right_Chars(thai + "z", 2), "\xE0\xB8\x84z");
  // The result is a letter position: "b" is the 5th character, although it is the 11th byte.
  EXPECT_EQ(Find_Chars("a" + thai + "b", "b"), 5);
}

// Long ASCII runs around the letters, and a stray continuation byte, which
// belongs to the character before it.
TEST(CharacterCuts, LettersBehindLongAsciiRuns) {
  const std::string thai = "\xE0\xB8\x81\xE0\xB8\x82\xE0\xB8\x84";
  const std::string text = "0123456789" + thai + "abcdefghij";
  // Digits fill positions 1 to 10, the Thai letters 11 to 13 and "abcdefghij" 14 to 23. So start 9
  // with count 4 takes "89" and two Thai letters, count -1 runs to the end, and 24 lies just past
  // the text. The literal before "a" is split because "a" would otherwise be read as part of the
  // hex escape.
  const struct {
    long start, count;
    std::string expected;
  } cases[] = {
      {11, 1, "\xE0\xB8\x81"},
      {12, 3, "\xE0\xB8\x82\xE0\xB8\x84" "a"},
      {9, 4, "89\xE0\xB8\x81\xE0\xB8\x82"},
      {14, -1, "abcdefghij"},
      {23, 5, "j"},
      {24, 1, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Mid_Chars(text, c.start, c.count), c.expected) << c.start << "," << c.count;
    EXPECT_EQ(Mid_Chars_View(text, c.start, c.count), c.expected) << c.start << "," << c.count;
  }
  // Eight letters, the stray byte, then three letters count as 11 characters. The byte travels
  // with "h", so "i" is at position 9.
  const std::string stray = "abcdefgh\x82ijk";
  EXPECT_EQ(Mid_Chars(stray, 8, 1), "h\x82");
  EXPECT_EQ(Mid_Chars(stray, 9, 2), "ij");
  EXPECT_EQ(Char_Count(stray), 11u);
}

TEST(CharacterCuts, OutOfRangeGivesWhatExists) {
  EXPECT_EQ(Mid_Chars("abcdef", 3), "cdef");
  EXPECT_EQ(Mid_Chars("abcdef", 3, 2), "cd");
  EXPECT_EQ(Mid_Chars("abc", 5, 2), "");
  EXPECT_EQ(Mid_Chars("abc", 2, 10), "bc");
  // A start of 0 is taken as 1 and does not shorten the piece.
  EXPECT_EQ(Mid_Chars("abc", 0, 2), "ab");
  EXPECT_EQ(Left_Chars("abc", 10), "abc");
  EXPECT_EQ(Right_Chars("abc", 0), "");
  // The search begins at the 4th character, but the answer still counts from the start of the
  // text.
  EXPECT_EQ(Find_Chars("abcabc", "c", 4), 6);
  EXPECT_EQ(Find_Chars("abc", "x"), 0);
  EXPECT_EQ(Find_Chars("abc", "a", 9), 0);
}

TEST(RemoveEvery, TakesOutEachOccurrenceLeftToRight) {
  struct {
    const char* text;
    const char* piece;
    const char* out;
  } cases[] = {{"?0012?345", "?00", "12?345"}, {"??00", "?00", "?"},  {"aaa", "aa", "a"},
               {"*1*2*", "*", "12"},         {"abc", "", "abc"},     {"", "x", ""},
               {"กขก", "ก", "ข"}};
  for (const auto& c : cases) EXPECT_EQ(Remove_Every(c.text, c.piece), c.out) << c.text << " / " << c.piece;
}

TEST(LineBreaks, TheFirstCrOrLfFromAPlace) {
  constexpr std::size_t none = std::string_view::npos;
  // Offsets are bytes, so the break behind one Thai letter is at 3. A start past the end finds
  // nothing. The row with a NUL gives its length of 3, since a view built from the bare literal
  // would end at the NUL and miss the break.
  struct {
    std::string_view text;
    std::size_t from;
    std::size_t at;
  } cases[] = {{"", 0, none},        {"abc", 0, none},     {"ab\rc", 0, 2},       {"ab\nc", 0, 2},
               {"\r\n", 1, 1},       {"a\r\nb", 3, none}, {"a\nb\rc", 2, 3},     {"abc", 9, none},
               {"ก\nข", 0, 3},       {std::string_view("a\0\n", 3), 0, 2}, {"ab\n\r", 0, 2},
               {"a\rb\n", 0, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(Find_Line_Break(c.text, c.from), c.at) << testing::PrintToString(std::string(c.text)) << " from " << c.from;
    // Has_Line_Break takes no start, so it can be compared with the search from 0 alone.
    if (c.from == 0) {
      EXPECT_EQ(Has_Line_Break(c.text), c.at != none);
    }
  }
}

TEST(SplitText, KeepsEmptyPieces) {
  // Three separators give four pieces, the last one empty. Empty text gives one empty piece, not
  // an empty list.
  EXPECT_EQ(Split_Text("a||b|", "|"), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(Split_Text("", "|"), (std::vector<std::string>{""}));
  EXPECT_EQ(Join_Text({"a", "", "b"}, "|"), "a||b");
}

// A peer's bytes as a log line: always valid UTF-8 with no control
// character, never longer than asked, never a letter cut in two.
TEST(PrintableText, ValidUtf8WithoutControlsCutBetweenLetters) {
  struct Case {
    const char* name;
    std::string bytes;
    size_t max;
    std::string text;
  };
  const std::string thai = "\xE0\xB8\x81";  // one letter, three bytes
  const Case cases[] = {
      {"plain", "Mailbox unavailable", 400, "Mailbox unavailable"},
      {"Latin-1 letters", "Bo\xEEte pleine, r\xE9" "essayez", 400, "Bo?te pleine, r?essayez"},
      {"a lone 0xFF", "bad\xFF" "byte", 400, "bad?byte"},
      {"DEL, tab, NUL, CR and a C1 control", std::string("a\x7F" "b\tc\0d\re\xC2\x85" "f", 12), 400, "a b c d e f"},
      {"a letter cut short, then one whole", "\xE0\xB8" + thai, 400, "??" + thai},
      {"overlong, surrogate, past U+10FFFF", "\xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80", 400, "?? ??? ????"},
      {"a four-byte letter", "\xF0\x9F\x93\xA7 mail", 400, "\xF0\x9F\x93\xA7 mail"},
      {"the cap inside a letter", "ab" + thai + "c", 4, "ab"},
      {"the cap just after a letter", "ab" + thai + "c", 5, "ab" + thai},
      {"the cap among ASCII", "abcdef", 3, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = Printable_Text(c.bytes, c.max);
    EXPECT_EQ(text, c.text);
    EXPECT_LE(text.size(), c.max);
    // Walks the result letter by letter; a length of 0 would mean that no valid letter starts at
    // that byte.
    for (size_t i = 0; i < text.size(); i += std::max<size_t>(Utf8_Letter_Length(text, i), 1))
      ASSERT_NE(Utf8_Letter_Length(text, i), 0u) << "at byte " << i;
  }
}

}  // namespace
}  // namespace ovira
