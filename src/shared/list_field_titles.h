#pragma once
// The titles and alignments of the 20 call fields in both languages, as the
// live list heads its columns and the Billing report and the mailed detail
// reports head theirs; and the field each list column shows, read from the
// column layout, so that code without a window finds the same titles.
#include <array>
#include <string>
#include <string_view>

#include "shared/list_column_layout.h"
#include "shared/text_rows_model.h"

namespace ovira {

inline constexpr int kListColumns = 20;

// The title of a field number in the interface language (any number outside
// 1..20 is the department), and its alignment.
std::string_view List_Field_Title(int field, std::string_view str_Language);
ColumnAlignment List_Field_Alignment(int field);

// The field number list column i (1..20) shows.
int List_Column_Field(const ListColumnLayout& layout, int column);

// The title row: each column the title of its field.
std::array<std::string, kListColumns + 1> List_Title_Row(const ListColumnLayout& layout, std::string_view str_Language);

}  // namespace ovira
