#pragma once
// The Traffic window's steps without widgets: its captions by edition and
// the Thai edition's "Find >" lookup of one cell of the list.
#include <string>
#include <string_view>

#include "main/reports/engine/report_table.h"

namespace ovira {

// The window's caption before its site part, by edition.
std::string_view Traffic_Window_Caption(bool thai);

// "Find >": the trimmed text of sub-item number Val(sub_item) of list row
// number Val(row), both counted from 1 (sub-item n is the row's cell n).
// A row or sub-item the list does not have gives the empty text.
std::string Traffic_Find_Cell(const ReportTable& table, std::string_view row, std::string_view sub_item);

}  // namespace ovira
