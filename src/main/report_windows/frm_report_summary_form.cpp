/*
 * Opens the Summary list's width dialog through the shared dialog opener, which is handed the
 * caller's callback.
 */
#include "main/report_windows/frm_report_summary_form.h"

namespace ovira {

void Open_Summary_Form(MainState& state, QWidget* owner, std::function<void(const std::string& result)> done,
                       int close_after_ms) {
  Open_Report_Dialog<FrmReportSummaryForm>(state, owner, std::move(done), close_after_ms);
}

}  // namespace ovira
