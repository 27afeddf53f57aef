#pragma once
// The Summary list's option window: the widths Sum_View_2..13, each a whole
// number of units from 0 to 40. "OK" with a field outside that marks the
// field and keeps the dialog open, writing nothing; with all of them whole
// it stores the twelve in memory and all thirteen keys in one write and
// answers "Set". Cancel and the close a minute after opening write nothing.
#include <functional>
#include <string>
#include <string_view>

#include "main/report_windows/frm_report_anarize_form.h"

namespace ovira {

using FrmReportSummaryForm = FrmReportWidthFormOf<Summary_Width_Table>;

// Opens the option window over the Summary window: str_Dialog_Set is
// emptied first and holds the answer once the dialog has closed.
void Open_Summary_Form(MainState& state, QWidget* owner, std::function<void(const std::string& result)> done = {},
                       int close_after_ms = kSmallDialogCloseMs);

}  // namespace ovira
