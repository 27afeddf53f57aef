#pragma once
// The call-timing table of one site: for each trunk line kind the shortest
// call that counts, per call class, and the seconds a 0:00 call is given.
#include <QDialog>
#include <array>
#include <string>

#include "shared/timer_settings.h"

class QLineEdit;
class QPushButton;

namespace ovira {

inline constexpr int kTimeSetCloseMs = 5 * 60000;

class FrmTimeSet final : public QDialog {
 public:
  FrmTimeSet(TimerSettings& timers, int site, const std::string& back_colour, const std::string& language,
             QWidget* parent = nullptr);

  // Text1..Text36: column by column, eight classes and the add row.
  QLineEdit* Text(int i) const { return boxes_[static_cast<size_t>(i - 1)]; }
  QPushButton* CmdSave() const { return save_; }

 private:
  void Save();

  TimerSettings& timers_;
  int site_;
  std::array<QLineEdit*, kTimerSetColumns> boxes_{};
  QPushButton* save_ = nullptr;
};

}  // namespace ovira
