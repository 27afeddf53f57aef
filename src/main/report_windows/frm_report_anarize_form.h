#pragma once
// The column-width dialog of a report list, laid out from its table: one
// field per key, showing the widths held in memory. "OK" stores the
// trimmed texts in memory and in the settings file and answers "Set";
// "Cancel" (the default button, so Enter cancels), the close box and the
// dialog's own close a minute after it opened store nothing and answer
// nothing. FrmReportAnarizeForm is the Analysis list's dialog.
#include <QDialog>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "main/report_windows/report_width_table.h"
#include "main/startup/main_state.h"
#include "shared/ui/modal_window.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ovira {

// The "OK" (Command1) and "Cancel" (CmdCancel) buttons of a report list's
// dialog, placed in twips. Enter cancels: Cancel is the default button and
// OK never takes its place. OK runs `ok`; Cancel rejects the dialog.
struct DialogButtons {
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
};
DialogButtons Add_Ok_Cancel_Buttons(QDialog* dialog, int top, int width, int height, int ok_left, int cancel_left,
                                    std::function<void()> ok);

// Opens a report list's dialog `Form` over a report window: str_Dialog_Set
// is emptied first and, once the dialog has closed, holds its answer ("Set"
// after "OK"), which done also receives.
template <typename Form>
void Open_Report_Dialog(MainState& state, QWidget* owner, std::function<void(const std::string& result)> done,
                        int close_after_ms) {
  state.run.str_Dialog_Set.clear();
  auto* form = new Form(state.report_views, state.appearance.int_Back_Color, state.system_keys.str_Language,
                        close_after_ms, owner);
  Open_Modal(form, [&state, done = std::move(done)](const std::string& result) {
    state.run.str_Dialog_Set = result;
    if (done) done(result);
  });
}

class FrmReportWidthForm : public QDialog {
 public:
  FrmReportWidthForm(const ReportWidthTable& table, ReportViewWidths& views, const std::string& int_Back_Color,
                     std::string_view language, int close_after_ms = kSmallDialogCloseMs, QWidget* parent = nullptr);

  // Field n and its label, 1-based in the table's order (Text1..).
  QLineEdit* Text(int n) const { return texts_.at(static_cast<std::size_t>(n - 1)); }
  QLabel* Label(int n) const { return labels_.at(static_cast<std::size_t>(n - 1)); }
  QPushButton* Command1() const { return ok_; }  // "OK"
  QPushButton* CmdCancel() const { return cancel_; }

  void Command1_Click();

 private:
  const ReportWidthTable& table_;
  ReportViewWidths& views_;
  std::vector<QLineEdit*> texts_;
  std::vector<QLabel*> labels_;
  QGroupBox* frame_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

class FrmReportAnarizeForm final : public FrmReportWidthForm {
 public:
  FrmReportAnarizeForm(ReportViewWidths& views, const std::string& int_Back_Color, std::string_view language,
                       int close_after_ms = kSmallDialogCloseMs, QWidget* parent = nullptr)
      : FrmReportWidthForm(Analyze_Width_Table(), views, int_Back_Color, language, close_after_ms, parent) {}
};

// Opens the Analysis list's dialog over a report window: str_Dialog_Set is
// emptied first and, once the dialog has closed, holds its answer ("Set"
// after "OK"), which done also receives.
void Open_Anarize_Form(MainState& state, QWidget* owner, std::function<void(const std::string& result)> done = {},
                       int close_after_ms = kSmallDialogCloseMs);

}  // namespace ovira
