/*
 * Checks that text comes back unchanged from the scramble and that a damaged scramble is refused.
 * The tests encode a text, then either look at the length, alphabet and grouping of the result or
 * alter it before decoding. A failure comes back as the text "ERROR", so results are compared as
 * plain strings.
 */
#include "shared/text_scramble.h"

#include <gtest/gtest.h>

#include "shared/text.h"

namespace ovira {
namespace {

std::string Without_Dashes(std::string s) {
  std::erase(s, '-');
  return s;
}

TEST(TextScramble, FoldAndUnfoldAreInverse) {
  // The fold takes characters from the two ends in turn, last one first. With an odd length the
  // middle character comes out last, as the c in "eadbc".
  EXPECT_EQ(Fold_Text("abcdef"), "faebdc");
  EXPECT_EQ(Fold_Text("abcde"), "eadbc");
  for (std::string s : {"", "a", "ab", "abcdef", "abcde", "0123456789xyz"}) EXPECT_EQ(Unfold_Text(Fold_Text(s)), s);
}

TEST(TextScramble, LengthOfTheScramble) {
  struct {
    size_t plain;
    // Counted without dashes. Up to 18 plain bytes give 64 letters; from there four more bytes
    // cost eight more letters, so 19 to 22 give 72 and 23 gives 80.
    size_t letters;
  } cases[] = {{1, 64}, {18, 64}, {19, 72}, {22, 72}, {23, 80}, {100, 2 * 116}};
  for (const auto& c : cases) {
    std::string e = Encode_Text(std::string(c.plain, 'p'));
    EXPECT_EQ(Without_Dashes(e).size(), c.letters) << c.plain;
    EXPECT_EQ(e.size(), c.letters + c.letters / 8 - 1) << c.plain;  // groups of eight joined by "-"
    for (size_t pos = 9; pos < e.size(); pos += 9) EXPECT_EQ(e[pos - 1], '-');
    for (char ch : Without_Dashes(e)) EXPECT_TRUE(ch >= 'A' && ch <= 'Z');
  }
}

TEST(TextScramble, RoundTripsAnyText) {
  const std::string thai = "\xE0\xB8\x81\xE0\xB8\xB2\xE0\xB8\xA3";
  for (std::string s : {std::string("a"), std::string(" pass word "), thai, " " + thai + " ", std::string(9989, 'z'),
                        std::string("ERROR"), std::string("-")})
    EXPECT_EQ(Decode_Text(Encode_Text(s)), s) << s.size();
}

TEST(TextScramble, EmptyAndErrorStayError) {
  EXPECT_EQ(Encode_Text(""), "ERROR");
  EXPECT_EQ(Decode_Text("ERROR"), "ERROR");
}

TEST(TextScramble, DamagedScramblesAreRefused) {
  const std::string good = Encode_Text("secret");
  ASSERT_EQ(Decode_Text(Without_Dashes(good)), "secret");  // dashes are optional
  std::vector<std::string> bad;
  bad.push_back("-" + good);
  bad.push_back(good + "-");
  std::string moved = good;
  std::swap(moved[8], moved[9]);  // a dash one place on
  bad.push_back(moved);
  bad.push_back(Without_Dashes(good).substr(0, 63));
  bad.push_back(good.substr(0, 63));
  for (size_t i = 0; i < good.size(); ++i) {
    if (good[i] == '-') continue;
    std::string changed = good;
    // An 'A' becomes 'B' instead, so the letter differs from the good one in each round.
    changed[i] = good[i] == 'A' ? 'B' : 'A';
    bad.push_back(changed);
  }
  for (const auto& b : bad) EXPECT_EQ(Decode_Text(b), "ERROR") << b;
}

}  // namespace
}  // namespace ovira
