/*
 * Checks a fixed-point amount that counts whole millionths: how it is read from text, calculated
 * with, rounded and printed. Format_Plain and Format_Grouped show two decimals, while Units
 * exposes the raw count where the sixth decimal matters. Amounts that do not fit stop at the limit
 * instead of wrapping.
 */
#include "shared/decimal.h"

#include <gtest/gtest.h>

namespace ovira {
namespace {

struct FormatCase {
  const char* text;
  const char* plain;
  const char* grouped;
};

// GoogleTest finds this by argument lookup when it prints a parameter; without it a failing case
// would be shown as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class MoneyFormats : public ::testing::TestWithParam<FormatCase> {};

// Rounding may carry through every digit: 999.995 becomes 1000.00, and only then does the grouped
// form gain its comma.
TEST_P(MoneyFormats, RoundHalfAwayFromZeroToTwoDecimals) {
  const FormatCase& c = GetParam();
  Decimal d = Decimal::From_Text(c.text);
  EXPECT_EQ(d.Format_Plain(), c.plain) << c.text;
  EXPECT_EQ(d.Format_Grouped(), c.grouped) << c.text;
}

// Text without digits reads as zero. The largest amount is 9223372036854775807 millionths, or
// 9223372036854.775807, which prints as 9223372036854.78.
INSTANTIATE_TEST_SUITE_P(Table, MoneyFormats,
                         ::testing::Values(FormatCase{"0", "0.00", "0.00"}, FormatCase{"", "0.00", "0.00"},
                                           FormatCase{"-", "0.00", "0.00"}, FormatCase{"3", "3.00", "3.00"},
                                           FormatCase{"0.125", "0.13", "0.13"},  // exact half: away from zero
                                           FormatCase{"-0.125", "-0.13", "-0.13"},
                                           FormatCase{"1.005", "1.01", "1.01"},  // binary floats give 1.00
                                           FormatCase{"2.675", "2.68", "2.68"},
                                           FormatCase{"1234567.891", "1234567.89", "1,234,567.89"},
                                           FormatCase{"999.995", "1000.00", "1,000.00"},
                                           FormatCase{"-1234.5", "-1234.50", "-1,234.50"},
                                           FormatCase{"0.004", "0.00", "0.00"},
                                           // too large: the largest and the smallest amount, all their digits
                                           FormatCase{"99999999999999", "9223372036854.78", "9,223,372,036,854.78"},
                                           FormatCase{"-99999999999999", "-9223372036854.78", "-9,223,372,036,854.78"}));

TEST(DecimalArithmetic, SumsStayExact) {
  Decimal total;
  // Each step adds exactly 10000 units, so 100000 steps give 1000000000 units; a binary float
  // would drift.
  for (int i = 0; i < 100000; ++i) total += Decimal::From_Text("0.01");
  EXPECT_EQ(total.Format_Plain(), "1000.00");
  EXPECT_EQ((Decimal::From_Text("0.1") + Decimal::From_Text("0.2")), Decimal::From_Text("0.3"));
}

TEST(DecimalArithmetic, ProductsAndQuotientsRoundAtTheSixthDecimal) {
  EXPECT_EQ((Decimal::From_Text("3") * Decimal::From_Text("1.5")).Format_Plain(), "4.50");
  // Units are compared because two decimals would hide the rounding: 0.6666666... must end as
  // 666667, not 666666.
  EXPECT_EQ((Decimal::From_Text("10") / Decimal::From_Text("3")).Units(), 3333333);
  EXPECT_EQ((Decimal::From_Text("2") / Decimal::From_Text("3")).Units(), 666667);
  // Dividing by zero gives zero instead of failing.
  EXPECT_TRUE((Decimal::From_Text("5") / Decimal()).Is_Zero());
}

TEST(DecimalRounding, HalfEvenAndHalfAwayDiffer) {
  EXPECT_EQ(Decimal::From_Text("2.5").Round(0), Decimal::From_Int(3));
  EXPECT_EQ(Decimal::From_Text("2.5").Round_Half_Even(0), Decimal::From_Int(2));
  EXPECT_EQ(Decimal::From_Text("3.5").Round_Half_Even(0), Decimal::From_Int(4));
  EXPECT_EQ(Decimal::From_Text("-2.5").Round(0), Decimal::From_Int(-3));
  // Rounding takes one step from the full value; going through 1.235 first would wrongly give
  // 1.24.
  EXPECT_EQ(Decimal::From_Text("1.2345").Round(2), Decimal::From_Text("1.23"));
}

TEST(DecimalText, ExtremeInputSaturatesInsteadOfWrapping) {
  Decimal huge = Decimal::From_Text("99999999999999999999");
  EXPECT_GT(huge, Decimal::From_Int(1000000000));
  // The sum must stop at the limit too: two largest 64-bit values added with wrapping would give
  // -2.
  EXPECT_GT(huge + huge, Decimal());
  // The seventh decimal is rounded, not cut: 1000000.5 units become 1000001.
  EXPECT_EQ(Decimal::From_Text("1.0000005").Units(), 1000001);
}

}  // namespace
}  // namespace ovira
