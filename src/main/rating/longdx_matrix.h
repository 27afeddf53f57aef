#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace ovira {

// The long-distance band matrix: 100 text lines, numbered 1 to 100, all empty
// until filled. Lines 1 to 4 are rate lists (long distance, long distance
// with the access prefix, mobile, mobile with the access prefix), line 5 the
// mobile region of each province, line 6 the region matrix and line p + 6
// the band row of origin province p.
struct LongDxMatrix {
  static constexpr int kLines = 100;
  std::array<std::string, kLines> str_LongDx_Matrix{};

  // Line n (1..100); empty outside.
  const std::string& Line(int n) const;
};

// Writes the built-in content into lines 1 to 81; lines 82 to 100 stay.
void Set_Default_LongDx_Matrix(LongDxMatrix& matrix);

// Fills lines from the first on with the trimmed lines of the text that are
// exactly 73 characters long and neither begin with "[" nor end with "]".
// At most 100 lines are taken; the count of lines beyond them is returned.
int Load_LongDx_Text(std::string_view text, LongDxMatrix& matrix);

// Fills the matrix from <app>/Rate/Rate-LongDx.txt. Without the file (or
// when it cannot be read) the built-in content serves instead; both this
// and accepted lines beyond the hundredth are logged. Returns the problem
// for the start-up message, empty when there is none.
std::string Load_LongDx_Matrix(LongDxMatrix& matrix);

// The band digit (1, 2 or 3) of a long-distance call from origin province
// `origin` to destination province `destination`; any other character, an
// empty row included, counts as band 3. nullopt when either province lies
// outside the matrix (origin 1..93, destination 1..73).
std::optional<int> LongDx_Band(const LongDxMatrix& matrix, long origin, long destination);

// The band digit of a mobile call from origin province `origin` (below 1
// counts as 1) to the block whose fourth character is `region_char`.
int Mobile_Band(const LongDxMatrix& matrix, long origin, char region_char);

// The rate of band `band` (3 for anything but 1 and 2) in time column
// `column` (1..3; anything else counts as 1) of rate list `list` (1..4),
// trimmed; empty when the list is too short.
std::string Matrix_Rate(const LongDxMatrix& matrix, int list, int band, int column);

}  // namespace ovira
