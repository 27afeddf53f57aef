#pragma once
// The Traffic window's steps without widgets: its captions by edition and
// the Thai edition's "Find >" lookup of one cell of the list.
#include <array>
#include <string>
#include <string_view>

#include "main/reports/engine/report_table.h"
#include "shared/report_view_settings.h"

namespace ovira {

// The window's caption before its site part, by edition.
std::string_view Traffic_Window_Caption(bool thai);

// "Find >": the trimmed text of sub-item number Val(sub_item) of list row
// number Val(row), both counted from 1 (sub-item n is the row's cell n).
// A row or sub-item the list does not have gives the empty text.
std::string Traffic_Find_Cell(const ReportTable& table, std::string_view row, std::string_view sub_item);

// What the view dialog holds: the three widths as typed and the chosen
// view, 1 (24 Hours) to 4 (Monthly), 0 when none is chosen.
struct TrafficFormChoice {
  std::array<std::string, 3> widths;
  int view = 0;
};

// The dialog as it opens: the widths trimmed, and the last view whose
// style is not 0 (none when all are 0).
TrafficFormChoice Traffic_Form_Of(const ReportViewWidths& views);

// The first width (1 to 3) that is not a whole number from 0 to 40 after
// trimming, which keeps the dialog open; 0 when all are.
int Traffic_Form_Refused(const TrafficFormChoice& choice);

// OK: the trimmed widths and the chosen view's style "1" (the others "0")
// into memory, then the seven [Form-Traffic] keys in one write. A failed
// write is logged; memory keeps the values for the run. Answers whether
// the file was written.
bool Store_Traffic_Form(ReportViewWidths& views, const TrafficFormChoice& choice);

}  // namespace ovira
