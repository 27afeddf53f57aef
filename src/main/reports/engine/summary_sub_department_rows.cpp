#include "main/reports/engine/summary_sub_department_rows.h"

#include "main/reports/engine/summary_department_rows.h"
#include "shared/department_path.h"
#include "shared/text.h"

namespace ovira {

namespace {

// The key of an extension of a department (by Thai path); of an extension
// without one, its node alone.
std::string Key_Of(std::string_view department, std::string_view number) {
  const std::string node = "< " + std::string(number) + " >";
  return department.empty() ? node : std::string(department) + "\\" + node;
}

}  // namespace

SubDepartmentRows SubDepartmentRows::Build(const SummaryGrid& grid, const ReportInputs& inputs,
                                           const std::vector<CallDepartment>& found) {
  SubDepartmentRows out;
  out.built_ = true;
  std::string group;  // the Thai path of the department whose rows follow
  bool in_group = false;
  const std::size_t named = grid.Named_Rows();
  for (std::size_t r = 1; r <= named; ++r) {
    const std::string label = Trim_Blanks(grid.Row(r).label);
    if (Is_No_Department_Label(label)) {
      group.clear();
      in_group = true;
    } else if (label.starts_with("[")) {
      group = Department_Path_In(inputs, label, "Thai");
      for (const CallDepartment& d : found)
        if (label == d.Shown(inputs.str_Language)) group = d.thai;
      in_group = true;
    } else if (in_group) {
      const std::string number = Extension_Of_Label(label);
      if (!number.empty()) out.rows_.emplace(Key_Of(group, number), r);
    }
  }
  return out;
}

std::size_t SubDepartmentRows::Of_Call(const CallRow& call) const {
  const std::string path = Trim_Blanks(call.DepThai);
  const std::string number = Extension_Of_Path(path);
  if (number.empty()) return 0;
  const std::string department = Department_Of_Path(path);
  if (const auto it = rows_.find(Key_Of(department, number)); it != rows_.end()) return it->second;
  // The root's extensions stand in the no-department group when the root
  // is no group of its own.
  if (Names_No_Department(department))
    if (const auto it = rows_.find(Key_Of("", number)); it != rows_.end()) return it->second;
  return 0;
}

}  // namespace ovira
