#include "main/report_windows/frm_report_summary_form.h"

namespace ovira {

void Open_Summary_Form(MainState& state, QWidget* owner, std::function<void(const std::string& result)> done,
                       int close_after_ms) {
  state.run.str_Dialog_Set.clear();
  auto* form = new FrmReportSummaryForm(state.report_views, state.appearance.int_Back_Color,
                                        state.system_keys.str_Language, close_after_ms, owner);
  if (owner) form->setWindowFlags(form->windowFlags() | Qt::Dialog);
  Open_Modal(form, [&state, done = std::move(done)](const std::string& result) {
    state.run.str_Dialog_Set = result;
    if (done) done(result);
  });
}

}  // namespace ovira
