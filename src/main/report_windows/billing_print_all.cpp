/*
 * Turns a whole billing selection into one run of pages. Each Step drives the item walk, which
 * calls back into Lay_Out while the step is still running; Lay_Out appends the item's pages to
 * pages_ and notes its facts in taking_, and Step then files taking_ under items_. Print sends the
 * gathered pages, and Not_Printed compares each item's page span with what the device reports.
 */
#include "main/report_windows/billing_print_all.h"

#include <algorithm>
#include <stdexcept>

#include "main/report_windows/report_window_steps.h"

namespace ovira {

// The count stops at 0: with 2 rows and n = 3 the list ends up empty, where a plain unsigned
// subtraction would wrap to a huge size.
void Leave_Out_Last_Rows(PrintList& list, std::size_t n) {
  const std::size_t keep = list.rows.size() > n ? list.rows.size() - n : 0;
  list.rows.resize(keep);
  // The second vector may be shorter than the rows; it is cut but not grown, since resize would
  // otherwise add entries.
  if (list.fore.size() > keep) list.fore.resize(keep);
}

// The callback holds this object's address, and walk_ is declared last, so the members Lay_Out
// uses exist before the walk does.
BillingPrintAll::BillingPrintAll(const ReportCriteria& criteria, std::string_view language, std::string dial_code,
                                 bool fill, PrintJob job, PrintExtras extras, Services services)
    : fill_(fill), job_(std::move(job)), extras_(std::move(extras)), print_list_(std::move(services.print_list)),
      walk_(criteria, language, std::move(dial_code),
            BillingItemWalk::Services{std::move(services.stepping), std::move(services.build),
                                      [this](const ReportRun& run, const std::string& label) { Lay_Out(run, label); },
                                      {}}) {}

bool BillingPrintAll::Step() {
  if (walk_.Done()) return false;
  // This has to be reset before walk_.Step(), because Lay_Out writes into it during that call;
  // first_page is likewise the page count before the item adds its own.
  taking_ = BillingPrintItem{};
  taking_.first_page = static_cast<int>(pages_.size());
  const std::size_t walked_before = walk_.items().size();
  const bool more = walk_.Step();
  if (walk_.items().size() == walked_before) return more;  // an item with nothing to show was passed over
  const BillingWalkItem& walked = walk_.items().back();
  taking_.title = walked.title;
  taking_.failure = walked.failure;
  items_.push_back(std::move(taking_));
  return more;
}

void BillingPrintAll::Lay_Out(const ReportRun& run, const std::string& label) {
  // The test is on the formatted text, so what counts is how the total reads and not its exact
  // number.
  if (fill_ && Format_Money(run.table.grand_total.cost) == "0.00") {
    taking_.without_cost = true;
    return;
  }
  // The throws come before pages_ is touched, so a failing item adds no page to the document.
  if (!print_list_) throw std::runtime_error("no print list");
  PrintList list = print_list_(run.table, label);
  Leave_Out_Last_Rows(list, kBillingTrailingRows);
  if (list.rows.empty()) throw std::runtime_error("the report holds no rows");
  std::vector<ListPage> laid = Lay_Out_Item_Pages(list, job_.frame, job_.font, extras_, sheet_number_);
  taking_.pages = static_cast<int>(laid.size());
  for (ListPage& p : laid) pages_.push_back(std::move(p));
}

PrintOutcome BillingPrintAll::Print(ListPrintDevice& device) const {
  // An empty run counts as a success and the device is not called at all.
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
      // The pages are counted from 0: an item with first_page 4 and 3 pages covers 4 to 6 and
      // needs 7 printed pages, so with 6 it is named.
      out.push_back(item.title + " (the printer stopped)");
    }
  }
  return out;
}

}  // namespace ovira
