#include "main/report_windows/billing_print_all.h"

#include <algorithm>
#include <stdexcept>

#include "main/report_windows/report_window_steps.h"
#include "platform/diag_log.h"

namespace ovira {

void Leave_Out_Last_Rows(PrintList& list, std::size_t n) {
  const std::size_t keep = list.rows.size() > n ? list.rows.size() - n : 0;
  list.rows.resize(keep);
  if (list.fore.size() > keep) list.fore.resize(keep);
}

BillingPrintAll::BillingPrintAll(const ReportCriteria& criteria, std::string_view language, std::string dial_code,
                                 bool fill, PrintJob job, PrintExtras extras, Services services)
    : criteria_(criteria), stepping_(criteria_, language, services.stepping), dial_code_(std::move(dial_code)),
      fill_(fill), job_(std::move(job)), extras_(std::move(extras)), services_(std::move(services)) {
  // A selection that names nothing to build (a trunk group without trunks)
  // has no item to print.
  done_ = !stepping_.Set_Up();
}

bool BillingPrintAll::Step() {
  if (done_) return false;
  Take_Item();
  if (!stepping_.Next(dial_code_)) done_ = true;
  return !done_;
}

void BillingPrintAll::Take_Item() {
  BillingPrintItem item;
  item.title = Shown_Report_Title(criteria_.str_Report_Title);
  item.first_page = static_cast<int>(pages_.size());
  try {
    ReportRun run;
    run.criteria = criteria_;
    std::string label = stepping_.view().label;
    if (!services_.build) throw std::runtime_error("no report build");
    const std::string caption = services_.build(run);
    if (!caption.empty()) label = caption;
    for (const std::string& n : run.table.notices)
      if (std::find(notices_.begin(), notices_.end(), n) == notices_.end()) notices_.push_back(n);
    if (fill_ && Format_Money(run.table.grand_total.cost) == "0.00") {
      item.without_cost = true;
    } else {
      PrintList list = services_.print_list(run.table, label);
      Leave_Out_Last_Rows(list, kBillingTrailingRows);
      if (list.rows.empty()) throw std::runtime_error("the report holds no rows");
      std::vector<ListPage> laid = Lay_Out_Item_Pages(list, job_.frame, job_.font, extras_, sheet_number_);
      item.pages = static_cast<int>(laid.size());
      for (ListPage& p : laid) pages_.push_back(std::move(p));
    }
  } catch (const std::exception& e) {
    item.failure = e.what();
    Diag_Log(DiagEvent::Print, "billing item " + item.title + " left out of the print: " + item.failure);
  }
  items_.push_back(std::move(item));
}

PrintOutcome BillingPrintAll::Print(ListPrintDevice& device) const {
  if (pages_.empty()) {
    PrintOutcome out;
    out.ok = true;
    return out;
  }
  return device.Print_Pages(pages_, job_);
}

std::vector<std::string> BillingPrintAll::Not_Printed(const PrintOutcome& outcome) const {
  std::vector<std::string> out;
  for (const BillingPrintItem& item : items_) {
    if (!item.failure.empty()) {
      out.push_back(item.title + " (" + item.failure + ")");
    } else if (!outcome.ok && item.pages > 0 && item.first_page + item.pages > outcome.pages) {
      out.push_back(item.title + " (the printer stopped)");
    }
  }
  return out;
}

std::string Joined_Texts(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += (out.empty() ? "" : " ; ") + t;
  return out;
}

}  // namespace ovira
