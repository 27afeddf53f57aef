#pragma once
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace ovira {

// An exact decimal amount (money, rates, counts read from text) held as a
// whole number of millionths, so that sums and roundings come out as they
// would on paper. Results beyond the range saturate.
class Decimal {
 public:
  static constexpr int kPlaces = 6;
  static constexpr int64_t kOne = 1000000;

  constexpr Decimal() = default;
  static constexpr Decimal From_Units(int64_t units) { return Decimal(units); }
  static Decimal From_Int(long long whole);
  // The number at the start of a text, by the programs' number rule; digits
  // beyond the sixth decimal are rounded half away from zero.
  static Decimal From_Text(std::string_view text);

  int64_t Units() const { return units_; }
  double To_Double() const { return static_cast<double>(units_) / kOne; }
  bool Is_Zero() const { return units_ == 0; }

  // Rounded to a number of decimals (0..6), a half away from zero.
  Decimal Round(int places) const;
  // Rounded to a number of decimals, a half to the even neighbour.
  Decimal Round_Half_Even(int places) const;
  // The whole part towards zero.
  long long Truncated() const { return units_ / kOne; }

  Decimal operator+(Decimal o) const;
  Decimal operator-(Decimal o) const;
  Decimal operator-() const { return Decimal(-units_); }
  // The product rounded to six decimals, a half away from zero.
  Decimal operator*(Decimal o) const;
  // The quotient rounded to six decimals, a half away from zero; zero when
  // dividing by zero.
  Decimal operator/(Decimal o) const;
  Decimal& operator+=(Decimal o) { return *this = *this + o; }
  Decimal& operator-=(Decimal o) { return *this = *this - o; }
  auto operator<=>(const Decimal&) const = default;

  // "###0.00": at least one integer digit, two decimals, no grouping.
  std::string Format_Plain() const;
  // "#,##0.00": as above with "," between thousands.
  std::string Format_Grouped() const;
  // Fixed number of decimals (0..6), rounded half away from zero, no grouping.
  std::string Format_Fixed(int places, bool grouped = false) const;

 private:
  constexpr explicit Decimal(int64_t units) : units_(units) {}
  int64_t units_ = 0;
};

}  // namespace ovira
