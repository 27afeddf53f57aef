#pragma once
// "All Report" printing of the Billing window, without widgets: the item
// walk (billing_item_walk.h) lays each item out after the one before; then
// all pages go to the printer as one document. With "FILL" an item whose
// grand total reads 0.00 is left out. An item that cannot be built or laid
// out is left out too and named when the run ends; the others print.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "main/report_windows/billing_item_walk.h"
#include "main/reports/engine/report_run.h"
#include "main/reports/print/list_print_device.h"

namespace ovira {

// The rows a Billing list ends with after its "Total All Cost" row: three
// blank rows, which an item's pages leave out.
inline constexpr std::size_t kBillingTrailingRows = 3;

// Every row of the list but the last n.
void Leave_Out_Last_Rows(PrintList& list, std::size_t n);

// One item of a run, in the selection's order.
struct BillingPrintItem {
  std::string title;       // the item as its title label names it
  int first_page = 0;      // its first page in the document
  int pages = 0;           // its laid-out pages
  bool without_cost = false;  // left out under "FILL"
  std::string failure;     // why it could not be built or laid out; empty when it was
};

class BillingPrintAll {
 public:
  struct Services {
    BillingItemStepping::Services stepping;
    // Builds the item of run.criteria into run.table; answers a caption that
    // replaces the item's title label, or empty. Throws when the item
    // cannot be built.
    std::function<std::string(ReportRun& run)> build;
    // The item's list as the window prints it, with its title label.
    std::function<PrintList(const ReportTable& table, const std::string& label)> print_list;
  };

  // The run starts on the first item of the criteria's selection; the
  // window's own criteria are left as they are. fill: "FILL" was answered.
  BillingPrintAll(const ReportCriteria& criteria, std::string_view language, std::string dial_code, bool fill,
                  PrintJob job, PrintExtras extras, Services services);
  // The walk hands items to this object.
  BillingPrintAll(const BillingPrintAll&) = delete;
  BillingPrintAll& operator=(const BillingPrintAll&) = delete;

  // Builds and lays out the next item; false once no item is left.
  bool Step();
  bool Done() const { return walk_.Done(); }

  // Prints every laid-out page as one document; nothing when there is none.
  PrintOutcome Print(ListPrintDevice& device) const;
  // The items not printed, each with why: those left out by a failure and,
  // when the printer failed, those whose pages it did not print in full.
  std::vector<std::string> Not_Printed(const PrintOutcome& outcome) const;
  // What the builds could not read (their notices), once each.
  const std::vector<std::string>& notices() const { return walk_.notices(); }

  const std::vector<ListPage>& pages() const { return pages_; }
  const std::vector<BillingPrintItem>& items() const { return items_; }
  const PrintJob& job() const { return job_; }
  int sheet_number() const { return sheet_number_; }

 private:
  // Lays the built item out after the pages before it.
  void Lay_Out(const ReportRun& run, const std::string& label);

  bool fill_ = false;
  PrintJob job_;
  PrintExtras extras_;
  std::function<PrintList(const ReportTable& table, const std::string& label)> print_list_;
  int sheet_number_ = 0;
  std::vector<ListPage> pages_;
  std::vector<BillingPrintItem> items_;
  BillingPrintItem taking_;  // the item under way
  BillingItemWalk walk_;
};

}  // namespace ovira
