#pragma once
// The walk the Billing window's "All Report" print and export share, without
// widgets: every item of the selection in the selection's order, whatever
// item the window shows, each built on its own run copy and handed on; an
// all-departments selection ends with an item per department that only the
// range's calls still name (deleted from the directory after they were
// stored), then the item of the calls of extensions without a department,
// when it holds any. An
// item that cannot be built, or that the taker cannot use, is left out and
// named when the walk ends; the walk goes on with the rest. The window takes
// one item per timer tick, so that it paints between items.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/report_windows/billing_item_stepping.h"
#include "main/reports/engine/departments_of_calls.h"
#include "main/reports/engine/report_run.h"

namespace ovira {

// One item walked, in the selection's order.
struct BillingWalkItem {
  std::string title;    // the item as its title label names it
  std::string failure;  // why it was left out; empty when it was taken
};

class BillingItemWalk {
 public:
  struct Services {
    BillingItemStepping::Services stepping;
    // Builds the item of run.criteria into run.table; answers a caption that
    // replaces the item's title label, or empty. Throws when the item
    // cannot be built.
    std::function<std::string(ReportRun& run)> build;
    // Takes the built item with its title label; throws when it cannot use
    // it (the item is then left out and named).
    std::function<void(const ReportRun& run, const std::string& label)> take;
    // The first item's title label, when the caller shows it otherwise than
    // the stepping names it; empty: the stepping's.
    std::string first_label;
  };

  // The walk starts on the first item of the criteria's selection; the
  // window's own criteria are left as they are.
  BillingItemWalk(const ReportCriteria& criteria, std::string_view language, std::string dial_code,
                  Services services);

  // Builds and hands on the next item; false once no item is left. The
  // item of calls without a department is passed over, adding no item,
  // when it holds none.
  bool Step();
  bool Done() const { return done_; }

  const std::vector<BillingWalkItem>& items() const { return items_; }
  // The items left out, each as "<title> (<why>)".
  std::vector<std::string> Left_Out() const;
  // What the builds could not read (their notices), once each.
  const std::vector<std::string>& notices() const { return notices_; }

 private:
  bool Next_Found_Department();

  ReportCriteria criteria_;  // the walk's own copy, rewritten by its stepping
  BillingItemStepping stepping_;
  std::string dial_code_;
  Services services_;
  bool done_ = false;
  bool on_no_department_ = false;  // the item after the departments
  // The departments only the calls still name, walked after the listed
  // ones: read once the listed ones are done.
  std::optional<std::vector<CallDepartment>> found_;
  std::size_t next_found_ = 0;
  std::string language_;
  std::vector<BillingWalkItem> items_;
  std::vector<std::string> notices_;
};

// The title label a window shows on the first item of a selection: the
// label a step forward and back again leaves (the set-up's own label may
// differ from it).
std::string First_Item_Label(const ReportCriteria& criteria, std::string_view language, std::string_view dial_code,
                             const BillingItemStepping::Services& services);

// Texts of a message line, " ; " between them.
std::string Joined_Texts(const std::vector<std::string>& texts);

}  // namespace ovira
