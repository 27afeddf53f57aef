#include "main/report_windows/billing_item_walk.h"

#include <algorithm>
#include <stdexcept>

#include "main/report_windows/report_window_steps.h"
#include "platform/diag_log.h"

namespace ovira {

BillingItemWalk::BillingItemWalk(const ReportCriteria& criteria, std::string_view language, std::string dial_code,
                                 Services services)
    : criteria_(criteria), stepping_(criteria_, language, services.stepping), dial_code_(std::move(dial_code)),
      services_(std::move(services)) {
  // A selection that names nothing to build (a trunk group without trunks)
  // has no item to walk.
  done_ = !stepping_.Set_Up();
}

bool BillingItemWalk::Step() {
  if (done_) return false;
  BillingWalkItem item;
  item.title = Shown_Report_Title(criteria_.str_Report_Title);
  try {
    ReportRun run;
    run.criteria = criteria_;
    std::string label = items_.empty() && !services_.first_label.empty() ? services_.first_label
                                                                         : stepping_.view().label;
    if (!services_.build || !services_.take) throw std::runtime_error("no report build");
    const std::string caption = services_.build(run);
    if (!caption.empty()) label = caption;
    for (const std::string& n : run.table.notices)
      if (std::find(notices_.begin(), notices_.end(), n) == notices_.end()) notices_.push_back(n);
    // Like the Summary's row of them, the item of calls without a
    // department is there only when such calls exist.
    if (on_no_department_ && run.calls.empty()) {
      done_ = true;
      return false;
    }
    services_.take(run, label);
  } catch (const std::exception& e) {
    item.failure = e.what();
    Diag_Log(DiagEvent::Report, "billing item " + item.title + " left out of the run: " + item.failure);
  }
  items_.push_back(std::move(item));
  if (stepping_.Next(dial_code_)) return true;
  // The departments are done: every call of an all-departments run also
  // counts the calls of extensions without a department.
  if (!on_no_department_ && stepping_.No_Department_Item(dial_code_)) {
    on_no_department_ = true;
    return true;
  }
  done_ = true;
  return false;
}

std::vector<std::string> BillingItemWalk::Left_Out() const {
  std::vector<std::string> out;
  for (const BillingWalkItem& item : items_)
    if (!item.failure.empty()) out.push_back(item.title + " (" + item.failure + ")");
  return out;
}

std::string First_Item_Label(const ReportCriteria& criteria, std::string_view language, std::string_view dial_code,
                             const BillingItemStepping::Services& services) {
  ReportCriteria copy = criteria;
  BillingItemStepping stepping(copy, language, services);
  if (!stepping.Set_Up()) return {};
  std::string label = stepping.view().label;
  if (stepping.Next(dial_code) && stepping.Previous(dial_code)) label = stepping.view().label;
  return label;
}

std::string Joined_Texts(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += (out.empty() ? "" : " ; ") + t;
  return out;
}

}  // namespace ovira
