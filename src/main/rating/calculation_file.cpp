/*
 * Keeps the charging values as text cells and converts them to and from the sectioned text of
 * Calculation.ini. The reader walks the text with a current class, set and line: headers move that
 * position and each stored value advances it. The writer puts out the layout the reader follows. A
 * value is known by its position alone, so the number and order of lines matter as much as their
 * content. A failed read throws, while a failed write returns false.
 */
#include "main/rating/calculation_file.h"

#include <stdexcept>

#include "platform/app_path.h"
#include "platform/file_io.h"
#include "shared/text.h"

namespace ovira {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// Class headers as written, in call-class order 1..8.
constexpr std::array<std::string_view, 8> kClassHeaders{"[Internal]", "[Incoming]", "[Local]",         "[Mobile]",
                                                        "[Longdx]",   "[International]", "[TieLine]", "[TelNet]"};

// The call class of a header line (trimmed and upper-cased), 0 for none.
int Class_Of_Header(std::string_view upper) {
  // The headers are kept in the spelling the writer uses, so each is upper-cased here to match the
  // caller's text. Index 0 to 7 gives class 1 to 8.
  for (std::size_t i = 0; i < kClassHeaders.size(); ++i)
    if (upper == Upper_Ascii(kClassHeaders[i])) return static_cast<int>(i) + 1;
  return 0;
}

// The set of a set header "[SET-1]".."[SET-9]", 0 for none.
int Set_Of_Header(std::string_view upper) {
  // The length test comes first because the later ones index characters 5 and 6. It also limits
  // the set to one digit: "[SET-10]" is no header and would be read as a value.
  if (upper.size() == 7 && upper.substr(0, 5) == "[SET-" && upper[6] == ']' && upper[5] >= '1' && upper[5] <= '9')
    return upper[5] - '0';
  return 0;
}

std::string Set_Header(int set) { return "[Set-" + std::to_string(set) + "]"; }

void Put_Line(std::string& out, std::string_view line) {
  out += line;
  out += kCrLf;
}

}  // namespace

bool CalculationTable::Inside(int call_class, int set, int line) {
  return call_class >= 1 && call_class <= kClasses && set >= 1 && set <= kSets && line >= 1 && line <= kLines;
}

const std::string& CalculationTable::Cell(int call_class, int set, int line) const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string kEmpty;
  if (!Inside(call_class, set, line)) return kEmpty;
  // Sets of one class lie side by side: class 2, set 3 is column 1 * 10 + 2 = 12.
  const auto& lines = sets_[static_cast<std::size_t>((call_class - 1) * kSets + (set - 1))];
  const auto at = static_cast<std::size_t>(line - 1);
  return at < lines.size() ? lines[at] : kEmpty;
}

bool CalculationTable::Set_Cell(int call_class, int set, int line, std::string value) {
  if (!Inside(call_class, set, line)) return false;
  auto& lines = sets_[static_cast<std::size_t>((call_class - 1) * kSets + (set - 1))];
  const auto at = static_cast<std::size_t>(line - 1);
  if (at >= lines.size()) lines.resize(at + 1);
  lines[at] = std::move(value);
  return true;
}

std::filesystem::path Calculation_File() { return App_File("Setting/Calculation.ini"); }

std::string Default_Calculation_Text() {
  std::string out;
  out.reserve(16 * 1024);
  for (std::size_t c = 0; c < kClassHeaders.size(); ++c) {
    const bool local = c == 2;
    Put_Line(out, kClassHeaders[c]);
    for (int set = 1; set <= 8; ++set) {
      Put_Line(out, Set_Header(set));
      for (int i = 0; i < 7; ++i) Put_Line(out, "1");  // every weekday ticked
      for (int i = 0; i < 10; ++i) Put_Line(out, local && i == 2 ? "3" : "0");
      // Eight bands of three lines complete the set: 7 + 10 + 24 = 41, which must stay equal to
      // kCalculationSetLines.
      for (int band = 0; band < 8; ++band) {
        Put_Line(out, "1");
        Put_Line(out, "00:00:00");
        Put_Line(out, "23:59:59");
      }
    }
    Put_Line(out, Set_Header(kOptionsSet));
    for (int i = 0; i < kCalculationOptionLines; ++i) Put_Line(out, "1");
  }
  return out;
}

bool Write_Default_Calculation_File() { return Replace_File_Locked(Calculation_File(), Default_Calculation_Text()); }

// Writes less than the table can hold: classes 9 and 10, set 10 and lines past 41 (past 6 in the
// options set) are left out, so saving drops such extra lines from the file.
std::string Calculation_Text(const CalculationTable& table) {
  std::string out;
  out.reserve(16 * 1024);
  for (std::size_t c = 0; c < kClassHeaders.size(); ++c) {
    const int call_class = static_cast<int>(c) + 1;
    Put_Line(out, kClassHeaders[c]);
    for (int set = 1; set <= kOptionsSet; ++set) {
      Put_Line(out, Set_Header(set));
      const int lines = set == kOptionsSet ? kCalculationOptionLines : kCalculationSetLines;
      // An unset cell still yields an empty line; skipping it would shift the later values of the
      // set up by one at the next read.
      for (int line = 1; line <= lines; ++line) Put_Line(out, Trim_Blanks(table.Cell(call_class, set, line)));
    }
  }
  return out;
}

bool Save_Calculation_File(const CalculationTable& table) {
  return Replace_File_Locked(Calculation_File(), Calculation_Text(table));
}

void Read_Calculation_Text(std::string_view text, CalculationTable& table) {
  int call_class = 0;
  int set = 0;
  int line = 0;
  long number = 0;
  for (const std::string& raw : Split_Lines(text)) {
    ++number;
    std::string value = Trim_Blanks(raw);
    const std::string upper = Upper_Ascii(value);
    if (int c = Class_Of_Header(upper)) {
      call_class = c;
      set = 1;
      line = 1;
      continue;
    }
    if (int s = Set_Of_Header(upper)) {
      set = s;
      line = 1;
      continue;
    }
    // Once a class is open, a blank line is a value like any other: it is stored as an empty cell
    // and takes up a line number.
    if (call_class == 0) {
      // Blank lines ahead of the first section carry nothing; a value there
      // belongs nowhere.
      if (value.empty()) continue;
      throw std::runtime_error("Calculation.ini line " + std::to_string(number) + ": value before any class header");
    }
    // Tested when a value arrives, so a set of exactly 1000 values followed by a header passes.
    if (line > CalculationTable::kLines)
      throw std::runtime_error("Calculation.ini line " + std::to_string(number) + ": more than 1000 values in a set");
    table.Set_Cell(call_class, set, line, std::move(value));
    ++line;
  }
}

void Read_Calculation_File(CalculationTable& table) {
  const auto content = Read_File(Calculation_File());
  if (!content) throw std::runtime_error("Calculation.ini cannot be opened");
  Read_Calculation_Text(*content, table);
}

CalculationFileAccess Calculation_File_Access(CalculationTable& table) {
  return {[] { return Write_Default_Calculation_File(); }, [&table] { Read_Calculation_File(table); }};
}

}  // namespace ovira
