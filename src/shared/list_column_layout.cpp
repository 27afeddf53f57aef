/*
 * Turns the text of Form.ini into the three arrays of a column layout and back, and works out
 * column widths from them. Loading parses into a copy and falls back to the built-in default text,
 * so a damaged file never leaves a half-read layout. Saving goes the other way round: the file is
 * written first, and the layout in memory follows only when that succeeded. Both directions count
 * fields and columns from 1.
 */
#include "shared/list_column_layout.h"

#include <vector>

#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/text.h"

namespace ovira {
namespace {

// These two tables count from 0 while the layout counts from 1, so the third entry belongs to
// field 3: shown ("1"), with a width of 15 units.
constexpr const char* kDefaultShow[kListFieldCount] = {"1", "0", "1", "1", "1", "0", "0", "0", "1", "0",
                                                       "1", "1", "0", "1", "1", "1", "1", "1", "0", "0"};
constexpr const char* kDefaultSize[kListFieldCount] = {"2", "4",  "15", "8", "6", "6", "10", "7",  "7", "7",
                                                       "7", "5",  "5",  "5", "5", "8", "10", "13", "8", "20"};

std::vector<std::string> File_Lines(std::string_view content) {
  content = Skip_Bom(content);
  std::vector<std::string> lines = Split_Text(content, "\n");
  // A final line break ends the last line; it does not start another.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  for (auto& l : lines)
    if (!l.empty() && l.back() == '\r') l.pop_back();
  return lines;
}

}  // namespace

std::string Default_Form_Ini() {
  std::string s = "Show\n";
  for (const char* v : kDefaultShow) s += std::string(v) + "\n";
  s += "Size\n";
  for (const char* v : kDefaultSize) s += std::string(v) + "\n";
  s += "[Serial]\n";
  for (int i = 1; i <= kListFieldCount; ++i) s += std::to_string(i) + "\n";
  return s;
}

bool Read_Form_Layout_Text(std::string_view content, ListColumnLayout& layout) {
  const std::vector<std::string> lines = File_Lines(content);
  // Blocks are read into a copy, so a text that breaks off in its second block does not leave the
  // first one's values in layout.
  ListColumnLayout read = layout;
  size_t next = 0;
  std::string line;
  // Reads the 20 lines after a header; the last of them becomes the line
  // that the following header tests look at.
  auto read_block = [&](std::array<std::string, 21>& into) {
    // next never passes lines.size(), so this unsigned subtraction cannot wrap.
    if (lines.size() - next < static_cast<size_t>(kListFieldCount)) return false;
    for (int k = 1; k <= kListFieldCount; ++k) into[k] = Trim_Blanks(lines[next++]);
    line = lines[next - 1];
    return true;
  };
  while (next < lines.size()) {
    line = lines[next++];
    // Searching for the bare word accepts both "Show", as the default text has it, and "[Show]",
    // as a saved file has it. The case must match, and a block that appears twice takes its later
    // values.
    if (line.find("Show") != std::string::npos && !read_block(read.int_List_Column_Show)) return false;
    if (line.find("Size") != std::string::npos && !read_block(read.int_List_Column_Size)) return false;
    if (line.find("Serial") != std::string::npos && !read_block(read.int_List_Column_Field)) return false;
  }
  layout = read;
  return true;
}

void Load_Form_Layout(ListColumnLayout& layout) {
  const auto file = App_File("Setting/Form.ini");
  if (auto content = Read_File(file); content && Read_Form_Layout_Text(*content, layout)) return;
  const std::string fresh = Default_Form_Ini();
  // When the default cannot be written (no Setting folder), the layout still
  // comes from it, so the list is usable this run.
  Replace_File_Locked(file, fresh);
  // The default text holds all three blocks in full, so this read succeeds and replaces every
  // entry from 1 to 20.
  Read_Form_Layout_Text(fresh, layout);
}

namespace {

// A field's Show flag as stored: "1" when its value is 1, else "0".
std::string Show_Digit(std::string_view flag) { return Val_Number(flag) == 1 ? "1" : "0"; }

}  // namespace

std::string Form_Layout_File_Text(const ListColumnLayout& edited) {
  std::string s = "[Show]\r\n";
  for (int n = 1; n <= kListFieldCount; ++n) s += " " + Show_Digit(edited.int_List_Column_Show[n]) + " \r\n";
  s += "[Size]\r\n";
  for (int n = 1; n <= kListFieldCount; ++n) s += Trim_Blanks(edited.int_List_Column_Size[n]) + "\r\n";
  s += "[Serial]\r\n";
  for (int i = 1; i <= kListFieldCount; ++i) s += Trim_Blanks(edited.int_List_Column_Field[i]) + "\r\n";
  return s;
}

bool Save_Form_Layout(const ListColumnLayout& edited, ListColumnLayout& layout) {
  // Writing comes first because a failure must leave the layout in use as it was, matching the
  // file still on disk.
  if (!Replace_File_Locked(App_File("Setting/Form.ini"), Form_Layout_File_Text(edited))) {
    Diag_Log(DiagEvent::Settings, "column layout not stored: Form.ini could not be written");
    return false;
  }
  for (int n = 1; n <= kListFieldCount; ++n) {
    layout.int_List_Column_Show[n] = Show_Digit(edited.int_List_Column_Show[n]);
    layout.int_List_Column_Size[n] = Trim_Blanks(edited.int_List_Column_Size[n]);
    layout.int_List_Column_Field[n] = Trim_Blanks(edited.int_List_Column_Field[n]);
  }
  return true;
}

// Each column goes through its field code to reach Show and Size. With the default layout column 3
// holds code 3, whose size 15 gives 15 * 180 = 2700 twips.
std::array<double, 21> List_Column_Widths(const ListColumnLayout& layout) {
  std::array<double, 21> widths{};
  for (int i = 1; i <= kListFieldCount; ++i) {
    const long long code = Val_Whole(layout.int_List_Column_Field[i]);
    // The code comes from file text and is used as an array index below, so it is checked first; a
    // skipped column keeps the width 0 it started with.
    if (code < 1 || code > kListFieldCount) continue;
    if (Val_Number(layout.int_List_Column_Show[code]) != 1) continue;
    widths[i] = Val_Number(layout.int_List_Column_Size[code]) * kListWidthUnitTwips;
  }
  return widths;
}

}  // namespace ovira
