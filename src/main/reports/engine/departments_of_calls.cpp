#include "main/reports/engine/departments_of_calls.h"

#include <algorithm>
#include <map>
#include <set>

#include "main/reports/engine/call_filters.h"
#include "shared/department_path.h"
#include "shared/sorted_list.h"
#include "shared/text.h"

namespace ovira {

const std::string& CallDepartment::Shown(std::string_view language) const {
  return language == "Thai" || english.empty() ? thai : english;
}

std::vector<CallDepartment> Departments_Only_Calls_Hold(const ReportCriteria& criteria, CallQuery query,
                                                        const ListedDepartment& listed,
                                                        const MonthReadOptions& options) {
  const ReportWindow w = Report_Window_Of(criteria);
  const MonthPlan plan = Plan_Report_Months(w.start_date, w.start_time, w.end_date, w.end_time);
  query.columns = CallColumns::Of({"User", "DepThai", "DepEnglish"});
  struct Found {
    CallDepartment department;
    std::set<std::string> extensions;
  };
  std::map<std::string, Found> found;  // by the Thai part
  Read_Month_Calls(plan.months, query, [&](const CallRow& call) {
    if (!In_Report_Window(w, call.Date, call.LongTime) || Trim_Blanks_View(call.User).empty()) return true;
    const std::string_view thai_node = Extension_Node_Of_Path(call.DepThai);
    const std::string_view english_node = Extension_Node_Of_Path(call.DepEnglish);
    if (thai_node.empty() && english_node.empty()) return true;
    const std::string english = english_node.empty() ? std::string() : Department_Of_Path(call.DepEnglish);
    const std::string thai = thai_node.empty() ? english : Department_Of_Path(call.DepThai);
    if (Names_No_Department(thai) || listed(thai, english)) return true;
    Found& f = found[thai];
    if (f.department.thai.empty()) f.department.thai = thai;
    if (f.department.english.empty()) f.department.english = english;
    f.extensions.emplace(thai_node.empty() ? english_node : thai_node);
    return true;
  }, options);

  std::vector<CallDepartment> out;
  for (auto& [key, f] : found) {
    f.department.extensions.assign(f.extensions.begin(), f.extensions.end());
    std::stable_sort(f.department.extensions.begin(), f.department.extensions.end(), Sorted_List_Less);
    out.push_back(std::move(f.department));
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const CallDepartment& a, const CallDepartment& b) { return Sorted_List_Less(a.thai, b.thai); });
  return out;
}

}  // namespace ovira
