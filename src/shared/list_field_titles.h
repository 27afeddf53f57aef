#pragma once
// The titles and alignments of the 20 call fields in both languages, as the
// live list heads its columns and the Billing report heads its sections.
#include <string_view>

#include "shared/list_column_layout.h"
#include "shared/text_rows_model.h"

namespace ovira {

// The title of a field number in the interface language (any number outside
// 1..20 is the department), and its alignment.
std::string_view List_Field_Title(int field, std::string_view str_Language);
ColumnAlignment List_Field_Alignment(int field);

}  // namespace ovira
