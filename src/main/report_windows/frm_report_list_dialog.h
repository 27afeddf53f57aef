#pragma once
// What the report lists' dialogs share (the column-width dialogs and the
// Traffic view dialog): a fixed-size window in the edition's bold font and
// the program's back colour, its fields in one frame, "OK" (Command1) and
// "Cancel" (CmdCancel) below it, and its own close a minute after it
// opened. Cancel is the default button, so Enter cancels; Cancel, the close
// box and the own close store nothing and answer nothing. "OK" runs the
// dialog's checks and, once they pass, its store and the answer "Set".
#include <QDialog>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "main/startup/main_state.h"
#include "shared/ui/modal_window.h"

class QGroupBox;
class QPushButton;

namespace ovira {

// Where a dialog's parts stand, in twips.
struct ReportDialogLook {
  std::string_view object_name;
  std::string_view caption;
  std::string_view font;  // bold, 9.75 points
  int client_width = 0, client_height = 0;
  int frame_left = 240, frame_top = 120, frame_width = 0, frame_height = 0;
  int buttons_top = 0, ok_left = 0, cancel_left = 0, button_width = 1215, button_height = 375;
};

class FrmReportListDialog : public QDialog {
 public:
  QPushButton* Command1() const { return ok_; }  // "OK"
  QPushButton* CmdCancel() const { return cancel_; }

  virtual void Command1_Click() = 0;

 protected:
  // The window and its empty frame; the dialog places its fields in
  // Frame(), then calls Add_Buttons.
  FrmReportListDialog(const ReportDialogLook& look, const std::string& int_Back_Color, QWidget* parent);
  QGroupBox* Frame() const { return frame_; }
  int Px(int twips) const;
  // "OK" and "Cancel" below the fields, then the own close after
  // close_after_ms (none at 0).
  void Add_Buttons(int close_after_ms);
  // "OK" has stored: the dialog answers "Set" and closes.
  void Answer_Set();

 private:
  ReportDialogLook look_;
  QGroupBox* frame_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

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

}  // namespace ovira
