#pragma once
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "main/email/frm_email_dialog.h"
#include "main/reports/engine/department_names.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace ovira {

// The schedule a line of the editor's schedule list names: the number in
// its first three characters (the number is followed by two blanks).
int Schedule_Number_Of_Line(std::string_view line);

// What the view window shows of a schedule: its items in key order (a
// department by the name `names` gives it) and its call classes 1..8
// ticked.
struct ScheduleView {
  std::vector<std::string> items;
  std::array<bool, 8> calls{};
};
ScheduleView Read_Schedule_View(int n, const std::filesystem::path& file, const DepartmentNames& names = {});

// " Item is selected...": one schedule's items and call classes, and its
// deletion. A delete that cannot be written leaves Schedule.ini as it was,
// says so and keeps the window open.
class FrmEmailShowSelected final : public EmailDialog {
 public:
  FrmEmailShowSelected(MainSettings& settings, std::string schedule_line, AnnounceState* announce = nullptr,
                       AnnounceHost* host = nullptr, std::filesystem::path schedule_file = {},
                       const DepartmentNames& names = {});
  QLabel* Label1() const { return line_; }
  QListWidget* List1() const { return list_; }
  QCheckBox* Check(int k) const { return checks_[static_cast<std::size_t>(k - 1)]; }
  QPushButton* Command1() const { return delete_; }

 private:
  void Delete_Selected_Schedule();

  std::filesystem::path file_;
  int number_ = 0;
  QLabel* line_ = nullptr;
  QListWidget* list_ = nullptr;
  std::array<QCheckBox*, 8> checks_{};
  QPushButton* delete_ = nullptr;
};

}  // namespace ovira
