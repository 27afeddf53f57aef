/*
 * Shows one schedule's items and call classes and can delete that schedule. The caller passes a
 * line of its schedule list; the number at its head selects what is read from the file and, later,
 * what is removed. Reading is kept apart from the window in Read_Schedule_View, which turns stored
 * values into display text and ticks. Deletion waits for a confirmation and closes the window only
 * when it succeeds.
 */
#include "main/email/frm_email_show_selected.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "main/email/schedule_file.h"
#include "platform/diag_log.h"
#include "platform/ini_file.h"
#include "shared/text.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {

// Trims the line, takes its first three characters and trims again, so " 12  Dep" gives "12 " and
// then 12. An empty head or one with anything but digits gives 0. With three digits at most,
// std::stoi cannot overflow.
int Schedule_Number_Of_Line(std::string_view line) {
  const std::string head = Trim_Blanks(Trim_Blanks_View(line).substr(0, 3));
  if (head.empty() || head.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoi(head);
}

ScheduleView Read_Schedule_View(int n, const std::filesystem::path& file, const DepartmentNames& names) {
  const EmailSchedule schedule = Read_Schedule(n, file);
  ScheduleView view;
  // A department schedule's items are the Thai paths its calls are matched
  // by; the window names them in its language.
  for (const std::string& item : schedule.items)
    view.items.push_back(schedule.Report == "Dep" ? names.Shown(item) : item);
  for (std::size_t k = 0; k < view.calls.size(); ++k) {
    const double v = Val_Number(schedule.calls[k]);
    // The fraction is dropped before the comparison, so 1 and 1.5 tick the box, while 0.9 and 2 do
    // not.
    view.calls[k] = std::isfinite(v) && std::trunc(v) == 1.0;
  }
  return view;
}

FrmEmailShowSelected::FrmEmailShowSelected(MainSettings& settings, std::string schedule_line, AnnounceState* announce,
                                           AnnounceHost* host, std::filesystem::path schedule_file,
                                           const DepartmentNames& names)
    : EmailDialog(settings, announce, host),
      file_(schedule_file.empty() ? Schedule_Ini() : std::move(schedule_file)),
      number_(Schedule_Number_Of_Line(schedule_line)) {
  setWindowTitle(QStringLiteral(" Item is selected..."));
  auto* layout = new QVBoxLayout(this);
  line_ = new QLabel(Email_Q(Trim_Blanks(schedule_line)), this);
  line_->setObjectName(QStringLiteral("Label1"));
  line_->hide();
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("List1"));
  list_->setMinimumSize(Twips_To_Px(this, 6000), Twips_To_Px(this, 3600));
  layout->addWidget(list_);
  static const char* const kCaptions[8] = {" Internal", " Incoming", " Local",        " Mobile",
                                           "Long Dx.",  "International", " Tie Line", " Telnet"};
  auto* grid = new QGridLayout;
  // names is used here and not kept: its default argument is a temporary that is gone once the
  // constructor call ends.
  const ScheduleView view = Read_Schedule_View(number_, file_, names);
  for (int k = 0; k < 8; ++k) {
    auto* box = new QCheckBox(QString::fromUtf8(kCaptions[k]), this);
    box->setObjectName(QStringLiteral("Check%1").arg(k + 1));
    box->setChecked(view.calls[static_cast<std::size_t>(k)]);
    box->setEnabled(false);  // shown only
    // Internal, Local, Long Dx., Tie Line above Incoming, Mobile, International, Telnet.
    grid->addWidget(box, k % 2, k / 2);
    checks_[static_cast<std::size_t>(k)] = box;
  }
  layout->addLayout(grid);
  for (const std::string& item : view.items) list_->addItem(Email_Q(item));
  delete_ = Email_Button(this, "Command1", "Delete This Schedule");
  layout->addWidget(delete_, 0, Qt::AlignLeft);
  connect(delete_, &QPushButton::clicked, this, [this] { Delete_Selected_Schedule(); });
  Finish_Layout();
}

void FrmEmailShowSelected::Delete_Selected_Schedule() {
  QPointer<FrmEmailShowSelected> self(this);
  Show_Announce_Msg(*announce_, *host_, "", "Are you sure to delete this Schedule Queue ... ?", "",
                    "Click OK to Delete ...", 0, [self](bool ok) {
                      // The answer may come after the window is gone; self is then null and
                      // nothing is deleted.
                      if (!self || !ok) return;
                      // The file is replaced whole, or left as it was.
                      if (!Remove_Schedule(self->number_, self->file_)) {
                        Diag_Log(DiagEvent::Mail, "schedule " + std::to_string(self->number_) + " was not deleted");
                        self->Tell("The schedule could not be deleted; the schedule file is unchanged.");
                        return;
                      }
                      // Reached only after the schedule was removed, so the result "Delete" stands
                      // for a deletion that took place.
                      Set_Dialog_Result(self.data(), "Delete");
                      self->accept();
                    });
}

}  // namespace ovira
