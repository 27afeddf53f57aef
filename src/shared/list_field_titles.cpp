/*
 * Answers what a call field is called and how it is aligned, from one table indexed by field
 * number. Both lookups pass through Field_Index, so they agree on numbers outside the table.
 * List_Title_Row goes from column to field number through the layout, and from there to the title.
 */
#include "shared/list_field_titles.h"

#include "shared/text.h"

namespace ovira {

namespace {

struct FieldInfo {
  std::string_view english;
  std::string_view thai;
  ColumnAlignment alignment;
};

// A row's place is its field number, so the order must not change. Row 0 only fills the unused
// place. Titles do not identify a field: 5 and 6 are both "Time".
constexpr FieldInfo kFields[kListFieldCount + 1] = {
    {"", "", ColumnAlignment::Left},
    {" ", " ", ColumnAlignment::Left},
    {"User", "ผู้โทร", ColumnAlignment::Right},
    {"Phone Number", "เบอร์โทร", ColumnAlignment::Left},
    {"Date", "วันโทร", ColumnAlignment::Centre},
    {"Time", "เวลาโทร", ColumnAlignment::Centre},
    {"Time", "เวลาโทร", ColumnAlignment::Centre},
    {"Authorize", "คนโทร", ColumnAlignment::Centre},
    {"From", "จาก", ColumnAlignment::Centre},
    {"Extension", "โทรเครื่อง", ColumnAlignment::Centre},
    {"To", "โอน", ColumnAlignment::Centre},
    {"Trunk", "สายนอก", ColumnAlignment::Centre},
    {"Min", "ใช้สาย", ColumnAlignment::Right},
    {"Min", "ใช้เวลา", ColumnAlignment::Right},
    {"Charge", "ครั้งละ", ColumnAlignment::Right},
    {"Rate", "นาทีละ", ColumnAlignment::Right},
    {"Total", "รวมเงิน", ColumnAlignment::Right},
    {"   ", "   ", ColumnAlignment::Left},
    {"Destination", "โทรปลายทาง", ColumnAlignment::Left},
    {"Des. Group", "กลุ่มหมายเลข", ColumnAlignment::Centre},
    {"Department", "กลุ่มหน่วยงาน  ", ColumnAlignment::Left},
};

// Keeps the table index in range: 0 or 25 both give 20.
int Field_Index(int field) { return field >= 1 && field <= kListFieldCount ? field : kListFieldCount; }

}  // namespace

std::string_view List_Field_Title(int field, std::string_view str_Language) {
  const FieldInfo& info = kFields[Field_Index(field)];
  // Only the exact text "Thai" selects Thai; any other language value gives English.
  return str_Language == "Thai" ? info.thai : info.english;
}

ColumnAlignment List_Field_Alignment(int field) { return kFields[Field_Index(field)].alignment; }

int List_Column_Field(const ListColumnLayout& layout, int column) {
  // column is used as an index unchecked, so the caller must keep it within the layout array.
  return static_cast<int>(Val_Whole(layout.int_List_Column_Field[static_cast<size_t>(column)]));
}

std::array<std::string, kListColumns + 1> List_Title_Row(const ListColumnLayout& layout, std::string_view str_Language) {
  std::array<std::string, kListColumns + 1> row{};
  for (int i = 1; i <= kListColumns; ++i)
    row[static_cast<size_t>(i)] = std::string(List_Field_Title(List_Column_Field(layout, i), str_Language));
  return row;
}

}  // namespace ovira
