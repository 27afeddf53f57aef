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
  if (r * 2 >= b) ++q;
  return neg ? -q : q;
}

}  // namespace

Decimal Decimal::From_Int(long long whole) { return Decimal(Saturate(static_cast<__int128>(whole) * kOne)); }

Decimal Decimal::From_Text(std::string_view text) {
  ScannedNumber n = Scan_Number(text);
  if (!n.found) return Decimal();
  if (n.int_digits.size() > 13) return Decimal(n.negative ? kMin : kMax);
  __int128 v = 0;
  for (char c : n.int_digits) v = v * 10 + (c - '0');
  for (int i = 0; i < kPlaces; ++i)
    v = v * 10 + (i < static_cast<int>(n.frac_digits.size()) ? n.frac_digits[i] - '0' : 0);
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
  __int128 a = units_ < 0 ? -static_cast<__int128>(units_) : units_;
  __int128 q = a / step, r = a % step;
  if (r * 2 > step || (r * 2 == step && q % 2 == 1)) ++q;
  __int128 v = q * step;
  return Decimal(Saturate(units_ < 0 ? -v : v));
}

Decimal Decimal::operator+(Decimal o) const { return Decimal(Saturate(static_cast<__int128>(units_) + o.units_)); }
Decimal Decimal::operator-(Decimal o) const { return Decimal(Saturate(static_cast<__int128>(units_) - o.units_)); }

Decimal Decimal::operator*(Decimal o) const {
  return Decimal(Saturate(Div_Round(static_cast<__int128>(units_) * o.units_, kOne)));
}

Decimal Decimal::operator/(Decimal o) const {
  if (o.units_ == 0) return Decimal();
  return Decimal(Saturate(Div_Round(static_cast<__int128>(units_) * kOne, o.units_)));
}

std::string Decimal::Format_Fixed(int places, bool grouped) const {
  if (places < 0) places = 0;
  if (places > kPlaces) places = kPlaces;
  int64_t step = Pow10(kPlaces - places);
  __int128 q = Div_Round(units_, step);
  bool neg = q < 0;
  if (neg) q = -q;
  __int128 scale = Pow10(places);
  __int128 whole = q / scale, frac = q % scale;
  std::string w;
  do {
    w.insert(w.begin(), static_cast<char>('0' + static_cast<int>(whole % 10)));
    whole /= 10;
  } while (whole > 0);
  if (grouped)
    for (int i = static_cast<int>(w.size()) - 3; i > 0; i -= 3) w.insert(static_cast<size_t>(i), ",");
  std::string out = neg ? "-" + w : w;
  if (places > 0) {
    std::string f(static_cast<size_t>(places), '0');
    for (int i = places - 1; i >= 0; --i) {
      f[static_cast<size_t>(i)] = static_cast<char>('0' + static_cast<int>(frac % 10));
      frac /= 10;
    }
    out += "." + f;
  }
  return out;
}

std::string Decimal::Format_Plain() const { return Format_Fixed(2, false); }
std::string Decimal::Format_Grouped() const { return Format_Fixed(2, true); }

}  // namespace ovira
