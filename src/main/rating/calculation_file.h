#pragma once
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "shared/reload_find_settings.h"

namespace ovira {

// The charging rules in memory: a text cell per call class (1..10), set
// (1..10) and line (1..1000). Every cell starts empty; a cell outside the
// ranges reads empty and cannot be written.
class CalculationTable {
 public:
  static constexpr int kClasses = 10;
  static constexpr int kSets = 10;
  static constexpr int kLines = 1000;

  const std::string& Cell(int call_class, int set, int line) const;
  // False when the position lies outside the table.
  bool Set_Cell(int call_class, int set, int line, std::string value);

 private:
  static bool Inside(int call_class, int set, int line);
  // One column of lines per class and set, grown as far as a line is set.
  std::array<std::vector<std::string>, kClasses * kSets> sets_{};
};

// Lines of a calculation set and of the options set, and the layout of the
// file: eight class sections of eight sets and the options.
inline constexpr int kCalculationSetLines = 41;
inline constexpr int kCalculationOptionLines = 6;
inline constexpr int kOptionsSet = 9;

// <app>/Setting/Calculation.ini
std::filesystem::path Calculation_File();

// The default content, line by line, as the first run writes it.
std::string Default_Calculation_Text();

// Replaces the file with the default content. False when it cannot be written.
bool Write_Default_Calculation_File();

// The table in the file's layout: every class header, sets 1 to 8 of 41
// lines and the options set of 6 lines, values without surrounding spaces.
std::string Calculation_Text(const CalculationTable& table);
// Replaces the file with Calculation_Text of the table, in one step.
bool Save_Calculation_File(const CalculationTable& table);

// Fills the table from the lines of a calculation file, over what it holds.
// Class headers and set headers choose where the following values go. A
// byte-order mark and blank lines before the first class header are passed
// over. Throws std::runtime_error (with the line number) at a value before
// any class header or at a 1001st value after one header; the cells stored
// before that line stay.
void Read_Calculation_Text(std::string_view text, CalculationTable& table);
// Read_Calculation_Text over the file; a file that cannot be opened throws.
void Read_Calculation_File(CalculationTable& table);

// The file's writer and reader for the start-up probe, bound to a table that
// must outlive the result.
CalculationFileAccess Calculation_File_Access(CalculationTable& table);

}  // namespace ovira
