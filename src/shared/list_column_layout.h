#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace ovira {

// Column layout of the live call list from <app>/Setting/Form.ini. Entries
// are numbered 1 to 20 (element 0 is unused), each a trimmed line:
// Show and Size are indexed by field code, Field by list column.
struct ListColumnLayout {
  std::array<std::string, 21> int_List_Column_Show{};
  std::array<std::string, 21> int_List_Column_Size{};
  std::array<std::string, 21> int_List_Column_Field{};
};

inline constexpr int kListFieldCount = 20;
// One width unit of the live list, in twips.
inline constexpr double kListWidthUnitTwips = 180;

// The content of a default Form.ini: the "Show", "Size" and "[Serial]"
// blocks, one value a line.
std::string Default_Form_Ini();

// Reads the three blocks from Form.ini content into layout. A header is found
// by its word anywhere in the line; a block missing from the text leaves its
// array as it was. Nothing (false) when a block ends before its 20th line.
bool Read_Form_Layout_Text(std::string_view content, ListColumnLayout& layout);

// Loads Form.ini; a missing, unreadable or broken file is replaced by the
// default file (written whole) and the default layout is used.
void Load_Form_Layout(ListColumnLayout& layout);

// Form.ini as the layout window writes it: "[Show]" and each field's flag
// as " 1 " or " 0 ", "[Size]" and each field's width, "[Serial]" and each
// column's field number, the texts trimmed; 63 lines, each ended by CR LF.
// The Show block stays first: the mailed reports read line n + 1 as field
// n's flag.
std::string Form_Layout_File_Text(const ListColumnLayout& edited);

// Writes Form.ini whole from edited (replaced in one step, never half
// written) and, once it is written, copies the same values into layout:
// Show as "1" or "0", the other texts trimmed. False, with layout untouched,
// when the file could not be written.
bool Save_Form_Layout(const ListColumnLayout& edited, ListColumnLayout& layout);

// Width in twips of each list column 1..20 (element 0 unused): the size of
// the field code the column shows when that code's Show value is 1, else 0.
// A column whose field code is not 1..20 is hidden.
std::array<double, 21> List_Column_Widths(const ListColumnLayout& layout);

}  // namespace ovira
