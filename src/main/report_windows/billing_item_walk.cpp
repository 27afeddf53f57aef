/*
 * Runs a whole selection one item per Step call: the stepping sets the title in the walk's own
 * criteria, build fills a fresh run from a copy of them, and take receives the result. Failures
 * are stored with the item and do not stop the walk. Once the listed items are used up, an
 * all-departments selection goes on with departments found only in the calls, then with the calls
 * that have no department. The two helpers at the end work without a walk.
 */
#include "main/report_windows/billing_item_walk.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "main/report_windows/report_window_steps.h"
#include "main/intake/directory_tables.h"
#include "main/intake/extension_lookup.h"
#include "main/reports/engine/billing_loaders.h"
#include "platform/diag_log.h"
#include "shared/text.h"

namespace ovira {

// stepping_ refers to criteria_, so criteria_ must be declared before it. The stepping services
// are copied out before services is moved into its member, an order that also follows the
// declarations.
BillingItemWalk::BillingItemWalk(const ReportCriteria& criteria, std::string_view language, std::string dial_code,
                                 Services services)
    : criteria_(criteria), stepping_(criteria_, language, services.stepping), dial_code_(std::move(dial_code)),
      services_(std::move(services)), language_(language) {
  // A selection that names nothing to build (a trunk group without trunks)
  // has no item to walk.
  done_ = !stepping_.Set_Up();
}

bool BillingItemWalk::Step() {
  if (done_) return false;
  BillingWalkItem item;
  // Taken before the build so that a failed item can still be named.
  item.title = Shown_Report_Title(criteria_.str_Report_Title);
  try {
    ReportRun run;
    run.criteria = criteria_;
    // An empty items_ marks the first item, since failed items are added too. A caption from build
    // replaces either label.
    std::string label = items_.empty() && !services_.first_label.empty() ? services_.first_label
                                                                         : stepping_.view().label;
    if (!services_.build || !services_.take) throw std::runtime_error("no report build");
    const std::string caption = services_.build(run);
    if (!caption.empty()) label = caption;
    // Merged before take runs, so the notices of an item that take then rejects are kept as well.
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
  // The answer says whether another item is waiting, not whether this one succeeded. After a found
  // department the index is past the end, so Next stays false and the following found one is
  // tried. on_no_department_ closes both later branches.
  if (stepping_.Next(dial_code_)) return true;
  // The departments are done: every call of an all-departments run also
  // counts the departments only the calls still name, and the calls of
  // extensions without a department.
  if (!on_no_department_ && Next_Found_Department()) return true;
  if (!on_no_department_ && stepping_.No_Department_Item(dial_code_)) {
    on_no_department_ = true;
    return true;
  }
  done_ = true;
  return false;
}

bool BillingItemWalk::Next_Found_Department() {
  if (criteria_.str_Report_Group != "DEP" || Trim_Blanks(criteria_.str_Report_Select_List.Entry(1)) != "[ All Department ]")
    return false;
  if (!found_) {
    // Listed, or held by the directory under either of its paths.
    std::set<std::string> listed;
    for (const std::string& item : criteria_.str_Report_Select_List.Items()) listed.insert(Trim_Blanks(item));
    // Without a directory to tell a deleted department by, there is none.
    bool directory = false;
    std::vector<ExtensionRow> rows;
    // A failed read counts as no directory even when some rows arrived, because departments
    // missing from a partial list would pass for deleted ones.
    if (services_.stepping.read_extensions && services_.stepping.read_extensions(rows)) {
      for (const ExtensionRow& row : rows) {
        const std::string type = Upper_Ascii(Trim_Blanks(row[static_cast<std::size_t>(kExtColType - 1)]));
        if (type != "DEP" && type != "HOT") continue;
        directory = true;
        listed.insert(Trim_Blanks(row[static_cast<std::size_t>(kExtColInnerFullPathThai - 1)]));
        listed.insert(Trim_Blanks(row[static_cast<std::size_t>(kExtColInnerFullPathEng - 1)]));
      }
    }
    // Set before the early return, so later calls see an empty list and do not read the directory
    // again.
    found_.emplace();
    if (!directory) return false;
    CallQuery q;
    const std::string space = Billing_Space_Filter(criteria_.str_Report_PABX);
    if (space != "0") q.equals.push_back({"Space", space, true});
    if (dial_code_ != "ALL") q.equals.push_back({"DialCode", dial_code_, true});
    // A match on either path makes a department known. A blank English path is not looked up,
    // since directory rows with a blank path put an empty text into the set.
    found_ = Departments_Only_Calls_Hold(criteria_, std::move(q), [&listed](std::string_view thai, std::string_view english) {
      return listed.contains(std::string(thai)) || (!english.empty() && listed.contains(std::string(english)));
    });
  }
  // With two found departments, two calls set an item and the third answers false, which lets the
  // walk move on.
  if (next_found_ >= found_->size()) return false;
  return stepping_.Department_Item((*found_)[next_found_++].Shown(language_), dial_code_);
}

std::vector<std::string> BillingItemWalk::Left_Out() const {
  std::vector<std::string> out;
  for (const BillingWalkItem& item : items_)
    if (!item.failure.empty()) out.push_back(item.title + " (" + item.failure + ")");
  return out;
}

std::string First_Item_Label(const ReportCriteria& criteria, std::string_view language, std::string_view dial_code,
                             const BillingItemStepping::Services& services) {
  // Works on a copy because the stepping rewrites the title. With one item Next is refused and the
  // set-up's label stands; otherwise the step back adds the dial part.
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
