/*
 * Declares the mail report window, whose three columns share one set of member widgets, one wizard
 * and one set of choices. The Build_ methods create the widgets, the Load_ methods fill the lists
 * from file, and Next_Clicked and Show_Step carry data to the wizard and its step back to the
 * screen. Callers supply the settings and run state, which must outlive the window.
 */
#pragma once
#include <QTimer>

#include <array>
#include <filesystem>

#include "main/email/frm_email_dialog.h"
#include "main/email/schedule_wizard.h"

class QBoxLayout;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace SQLite {
class Database;
}

namespace ovira {

class MailClickLabel;
struct MainRunState;

// " E-Mail Report ...": the recipients of [EmailUser], the wizard that
// creates a schedule, the schedule list with its view window and manual
// run, and the openers of the mail settings, send-time and log windows.
// A confirmed manual run closes it with the result "Manual".
class FrmEmailReport final : public EmailDialog {
 public:
  FrmEmailReport(MainSettings& settings, MainRunState& run, SQLite::Database* directory,
                 AnnounceState* announce = nullptr, AnnounceHost* host = nullptr,
                 std::filesystem::path schedule_file = {}, std::filesystem::path config_file = {});

  QListWidget* List1() const { return list1_; }
  QListWidget* List2() const { return list2_; }
  QListWidget* List3() const { return list3_; }
  QPushButton* CmdNext() const { return next_; }
  QPushButton* CmdDel() const { return del_; }
  QPushButton* Command1() const { return send_; }
  QLabel* Label1() const { return prompt_; }
  // k counts from 1, as in the object names: Text(5) is texts_[4]. Neither this nor Option checks
  // the range.
  QLineEdit* Text(int k) const { return texts_[static_cast<std::size_t>(k - 1)]; }
  QRadioButton* Option(int k) const { return options_[static_cast<std::size_t>(k - 1)]; }
  MailClickLabel* LabelLang() const { return lang_; }
  MailClickLabel* LabelFileAttach() const { return file_; }
  QLabel* LabelSendCount() const { return count_; }

 private:
  void Build_Recipients(QBoxLayout* into);
  void Build_Wizard(QBoxLayout* into);
  void Build_Period(QWidget* frame, QBoxLayout* column);
  void Build_Schedules(QBoxLayout* into);
  void Load_Email_User_List();
  void Load_Schedule_List();
  void Delete_Selected_Users();
  void Next_Clicked();
  void Show_Step();
  void Fill_Choice_List();
  void Send_Schedule();
  void Refresh_Count();

  MainRunState& run_;
  // May be null; the choice list then reports an error and department names are shown as stored.
  SQLite::Database* directory_;
  // Must stay declared before wizard_, which is constructed from schedule_file_; members are
  // initialised in order of declaration.
  std::filesystem::path schedule_file_, config_file_;
  ScheduleWizard wizard_;
  // Lives as long as the window, so choices carry over from one wizard step to the next.
  ScheduleWizardChoices choices_;
  QListWidget *list1_ = nullptr, *list2_ = nullptr, *list3_ = nullptr;
  QPushButton *next_ = nullptr, *del_ = nullptr, *send_ = nullptr;
  QLabel *prompt_ = nullptr, *count_ = nullptr, *send_time_ = nullptr;
  MailClickLabel *lang_ = nullptr, *file_ = nullptr;
  QGroupBox *type_ = nullptr, *report_for_ = nullptr, *period_ = nullptr, *to_email_ = nullptr, *call_type_ = nullptr;
  QWidget* type_labels_ = nullptr;
  std::array<QRadioButton*, 8> options_{};
  std::array<QLineEdit*, 5> texts_{};
  std::array<QCheckBox*, 8> checks_{};
  QTimer timer1_;
};

}  // namespace ovira
