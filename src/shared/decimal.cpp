/*
 * Does Decimal's arithmetic on 64-bit counts of millionths. Sums, products, quotients and
 * roundings are worked out in 128 bits, rounded there where digits are lost, and brought back to
 * 64 bits by Saturate, so an overflow stops at the nearest limit instead of wrapping. Text comes
 * in through Scan_Number and goes out through Format_Fixed, which works by integer division and
 * never passes through a double.
 */
#include "shared/decimal.h"

#include <limits>

#include "shared/text.h"

namespace ovira {

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

int64_t Saturate(__int128 v) {
  if (v > kMax) return kMax;
  if (v < kMin) return kMin;
  return static_cast<int64_t>(v);
}

// A count of zero or less gives 1. The callers here pass 0 to 6, far below the 18 that 64 bits can
// hold.
int64_t Pow10(int n) {
  int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// a / b rounded half away from zero.
__int128 Div_Round(__int128 a, __int128 b) {
  bool neg = (a < 0) != (b < 0);
  if (a < 0) a = -a;
  if (b < 0) b = -b;
  __int128 q = a / b, r = a % b;
  // With the signs off, doubling the remainder tests for a half without fractions: -5 / 2 gives q
  // 2 and r 1, 1 * 2 >= 2 lifts q to 3, and the sign makes it -3.
  if (r * 2 >= b) ++q;
  return neg ? -q : q;
}

}  // namespace

Decimal Decimal::From_Int(long long whole) { return Decimal(Saturate(static_cast<__int128>(whole) * kOne)); }

Decimal Decimal::From_Text(std::string_view text) {
  ScannedNumber n = Scan_Number(text);
  if (!n.found) return Decimal();
  // The largest amount, 9223372036854.775807, has 13 whole digits. Stopping longer numbers here
  // also keeps the loops below within 128 bits.
  if (n.int_digits.size() > 13) return Decimal(n.negative ? kMin : kMax);
  __int128 v = 0;
  for (char c : n.int_digits) v = v * 10 + (c - '0');
  for (int i = 0; i < kPlaces; ++i)
    v = v * 10 + (i < static_cast<int>(n.frac_digits.size()) ? n.frac_digits[i] - '0' : 0);
  // Only the seventh decimal decides: "0.1234565" gives 123456, then 123457. The sign is applied
  // afterwards, so negative halves also move away from zero.
  if (static_cast<int>(n.frac_digits.size()) > kPlaces && n.frac_digits[kPlaces] >= '5') ++v;
  return Decimal(Saturate(n.negative ? -v : v));
}

Decimal Decimal::Round(int places) const {
  if (places >= kPlaces) return *this;
  if (places < 0) places = 0;
  int64_t step = Pow10(kPlaces - places);
  return Decimal(Saturate(Div_Round(units_, step) * step));
}

Decimal Decimal::Round_Half_Even(int places) const {
  if (places >= kPlaces) return *this;
  if (places < 0) places = 0;
  int64_t step = Pow10(kPlaces - places);
  // Widened before the sign is dropped, because the lowest 64-bit value has no positive
  // counterpart in 64 bits.
  __int128 a = units_ < 0 ? -static_cast<__int128>(units_) : units_;
  __int128 q = a / step, r = a % step;
  // A tie goes up only from an odd quotient: to 0 places, 2.5 stays at 2 and 3.5 becomes 4.
  if (r * 2 > step || (r * 2 == step && q % 2 == 1)) ++q;
  __int128 v = q * step;
  return Decimal(Saturate(units_ < 0 ? -v : v));
}

Decimal Decimal::operator+(Decimal o) const { return Decimal(Saturate(static_cast<__int128>(units_) + o.units_)); }
Decimal Decimal::operator-(Decimal o) const { return Decimal(Saturate(static_cast<__int128>(units_) - o.units_)); }

Decimal Decimal::operator*(Decimal o) const {
  // Multiplying two counts of millionths scales the result twice, so one kOne is divided out: 1.5
  // * 2 is 1500000 * 2000000 / 1000000 = 3000000.
  return Decimal(Saturate(Div_Round(static_cast<__int128>(units_) * o.units_, kOne)));
}

Decimal Decimal::operator/(Decimal o) const {
  if (o.units_ == 0) return Decimal();
  // Scaled up before dividing, so that the quotient keeps its six decimals: 1 / 3 gives 333333
  // units.
  return Decimal(Saturate(Div_Round(static_cast<__int128>(units_) * kOne, o.units_)));
}

std::string Decimal::Format_Fixed(int places, bool grouped) const {
  if (places < 0) places = 0;
  if (places > kPlaces) places = kPlaces;
  // Rounding before the split lets a carry reach the whole part: 1.999 to 2 places gives 200,
  // printed "2.00". The sign is then read from the rounded value, so -0.001 prints as "0.00"
  // without a minus.
  const __int128 rounded = Div_Round(units_, Pow10(kPlaces - places));
  const bool neg = rounded < 0;
  // At most 2^63 once the sign is off: a 64-bit whole holds it.
  const auto q = static_cast<uint64_t>(neg ? -rounded : rounded);
  const auto scale = static_cast<uint64_t>(Pow10(places));
  uint64_t whole = q / scale;
  uint64_t frac = q % scale;
  // Written from the right: the fraction, the point, the whole number's
  // digits with a comma before each group of three, the sign.
  char text[40];
  char* at = text + sizeof text;
  for (int i = 0; i < places; ++i, frac /= 10) *--at = static_cast<char>('0' + frac % 10);
  if (places > 0) *--at = '.';
  int digits = 0;
  // The body runs at least once, so a whole part of zero still writes its "0".
  do {
    if (grouped && digits > 0 && digits % 3 == 0) *--at = ',';
    *--at = static_cast<char>('0' + whole % 10);
    whole /= 10;
    ++digits;
  } while (whole > 0);
  if (neg) *--at = '-';
  return std::string(at, static_cast<size_t>(text + sizeof text - at));
}

std::string Decimal::Format_Plain() const { return Format_Fixed(2, false); }
std::string Decimal::Format_Grouped() const { return Format_Fixed(2, true); }

}  // namespace ovira
