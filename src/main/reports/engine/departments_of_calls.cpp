/*
 * Collects the departments that a range's calls carry but the caller's list does not hold. Whole
 * months may be answered from their MDep summary files, whose department texts are then matched to
 * Thai and English paths by a short pass over the month file; the other months are read call by
 * call. Both routes put their finds into one map keyed by the Thai path, so a department met in
 * several months yields one entry. Months_Told_By_Department_Files works out which months can take
 * the shorter route, and its result is handed to Departments_Only_Calls_Hold.
 */
#include "main/reports/engine/departments_of_calls.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "main/reports/engine/call_filters.h"
#include "main/reports/engine/summary_serving.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "platform/clock.h"
#include "platform/diag_log.h"
#include "shared/department_path.h"
#include "shared/sorted_list.h"
#include "shared/text.h"

namespace ovira {

namespace {

// The department texts a month's MDep file has summed, each once; none
// when the file cannot be read.
std::optional<std::vector<std::string>> Department_File_Items(const std::string& month_file,
                                                              const MonthReadOptions& options) {
  const std::filesystem::path file = Record_File(Summary_File_Name(SummaryKind::MDep, month_file));
  std::error_code ec;
  // No value means "read the calls instead", which differs from an empty list, a file that was
  // read and named no department.
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  try {
    const std::unique_ptr<SQLite::Database> db = Open_Database(file, DbAccess::ReadOnly);
    db->setBusyTimeout(options.busy_timeout_ms);
    SQLite::Statement st(*db, "SELECT DISTINCT \"Item\" FROM " + Quote_Name(kDataTable));
    std::vector<std::string> out;
    while (st.executeStep()) {
      const SQLite::Column c = st.getColumn(0);
      out.push_back(c.isNull() ? std::string() : Trim_Blanks(c.getString()));
    }
    return out;
  } catch (const SQLite::Exception& e) {
    Diag_Log(DiagEvent::Report, "cannot read the departments of " + file.filename().string() + ": " + e.what() +
                                    "; its calls are read instead");
    return std::nullopt;
  }
}

using StoredPaths = std::pair<std::string, std::string>;

// The department parts of the Thai and English paths of the first stored
// call of each department text of `items` (the text itself where a path
// has none, or where no call carries the text). One pass over the month's
// calls, in the order they were stored, that ends once every text is
// found: the departments of a month show up among its first calls, so the
// pass reads a few pages, where a look-up per department would read them
// again for each.
std::map<std::string, StoredPaths> Stored_Paths_Of(const std::string& month_file,
                                                    const std::vector<std::string>& items,
                                                    const MonthReadOptions& options) {
  std::map<std::string, StoredPaths> out;
  // Each text starts out as its own path in both languages, so every item has an entry even when
  // the pass finds no call for it or fails halfway; the caller's at() relies on that.
  for (const std::string& item : items) out.emplace(item, StoredPaths{item, item});
  std::set<std::string, std::less<>> wanted(items.begin(), items.end());
  if (wanted.empty()) return out;
  try {
    const std::unique_ptr<SQLite::Database> db = Open_Database(Record_File(month_file), DbAccess::ReadOnly);
    db->setBusyTimeout(options.busy_timeout_ms);
    SQLite::Statement st(*db, "SELECT \"Department\", \"DepThai\", \"DepEnglish\" FROM " + Quote_Name(kDataTable) +
                                  " ORDER BY rowid");
    // The order of the two tests matters: once the last text is found, no further row is fetched.
    while (!wanted.empty() && st.executeStep()) {
      const SQLite::Column department = st.getColumn(0);
      if (department.isNull()) continue;
      // Looked up through a view of the column's bytes, so the many rows that match nothing cost
      // no string copy; the set's std::less<> makes this possible.
      const auto it = wanted.find(std::string_view(department.getText(), static_cast<std::size_t>(department.getBytes())));
      if (it == wanted.end()) continue;
      StoredPaths& paths = out[*it];
      const std::string t = st.getColumn(1).isNull() ? std::string() : st.getColumn(1).getString();
      const std::string e = st.getColumn(2).isNull() ? std::string() : st.getColumn(2).getString();
      // The two languages are settled separately: a call with only a Thai extension node replaces
      // the Thai path and leaves the stored text as the English one.
      if (!Extension_Node_Of_Path(t).empty()) paths.first = Department_Of_Path(t);
      if (!Extension_Node_Of_Path(e).empty()) paths.second = Department_Of_Path(e);
      // Only the first call of a text decides its paths; erasing the text makes later calls with
      // it pass unmatched and brings the end of the loop nearer.
      wanted.erase(it);
    }
  } catch (const SQLite::Exception& e) {
    Diag_Log(DiagEvent::Report, "cannot read the paths of the departments of " + month_file + ": " + e.what() +
                                    "; they are named as stored");
  }
  return out;
}

}  // namespace

// Plans the range's months and keeps those that the range covers completely and whose summary
// serves. The summary adds up a month as a whole, so it cannot tell which departments belong to a
// part of it.
std::set<std::string> Months_Told_By_Department_Files(const ReportCriteria& criteria, bool narrowed,
                                                      const MonthReadOptions& options) {
  std::set<std::string> out;
  if (narrowed) return out;
  const ReportWindow w = Report_Window_Of(criteria);
  static constexpr std::array<SummaryKind, 1> kKinds = {SummaryKind::MDep};
  for (const MonthSlice& m : Plan_Report_Months(w.start_date, w.start_time, w.end_date, w.end_time).months) {
    // A slice from 20240201 at 0 to 20240229 at 235959 is whole, since February 2024 has 29 days;
    // one that starts on 20240202, or ends at 120000, is not.
    const bool whole = m.first_date % 100 == 1 && m.first_time == 0 && m.last_time >= 235959 &&
                       m.last_date % 100 == Days_In_Month(static_cast<int>(m.last_date / 10000),
                                                          static_cast<int>(m.last_date / 100 % 100));
    if (!whole || m.month_file.empty()) continue;  // a year no month file can name
    const MonthSources sources =
        Look_At_Month_Sources(m.month_file, kKinds, SummaryBuildSwitches{}, true, options.busy_timeout_ms);
    if (sources.Of(SummaryKind::MDep).serves) out.insert(m.month_file);
  }
  return out;
}

// The reference points into this object, so it must not be kept longer than the object is.
const std::string& CallDepartment::Shown(std::string_view language) const {
  return language == "Thai" || english.empty() ? thai : english;
}

std::vector<CallDepartment> Departments_Only_Calls_Hold(const ReportCriteria& criteria, CallQuery query,
                                                        const ListedDepartment& listed,
                                                        const MonthReadOptions& options,
                                                        const std::set<std::string>& from_department_files) {
  const ReportWindow w = Report_Window_Of(criteria);
  MonthPlan plan = Plan_Report_Months(w.start_date, w.start_time, w.end_date, w.end_time);
  // Only the fields the callback below looks at are read; Date and LongTime come with every read
  // in any case.
  query.columns = CallColumns::Of({"User", "DepThai", "DepEnglish"});
  struct Found {
    CallDepartment department;
    std::set<std::string> extensions;
  };
  // Shared by both routes below. An entry keeps the first non-empty name it gets in each language,
  // and later months only fill what is still blank.
  std::map<std::string, Found> found;  // by the Thai part
  std::vector<MonthSlice> read_calls;
  for (MonthSlice& m : plan.months) {
    // Months that the summary route cannot answer are gathered here and read together after the
    // loop, with the caller's filters applied.
    if (!from_department_files.contains(m.month_file)) {
      read_calls.push_back(std::move(m));
      continue;
    }
    const std::optional<std::vector<std::string>> items = Department_File_Items(m.month_file, options);
    if (!items) {  // read from the calls instead
      read_calls.push_back(std::move(m));
      continue;
    }
    std::vector<std::string> unlisted;
    // The summary knows one text per department, so it stands for both languages in this first
    // test. It spares listed departments the pass over the month file.
    for (const std::string& item : *items)
      if (!Names_No_Department(item) && !listed(item, item)) unlisted.push_back(item);
    const std::map<std::string, StoredPaths> paths = Stored_Paths_Of(m.month_file, unlisted, options);
    for (const std::string& item : unlisted) {
      const auto& [thai, english] = paths.at(item);
      // Asked again now that the real paths are known: a text the list did not recognise may
      // belong to a department it holds under its full path.
      if (Names_No_Department(thai) || listed(thai, english)) continue;
      // This route adds no extensions, because the summary's items name departments only; a
      // department found in such months alone ends with an empty extension list.
      Found& f = found[thai];
      if (f.department.thai.empty()) f.department.thai = thai;
      if (f.department.english.empty()) f.department.english = english;
    }
  }
  Read_Month_Calls(read_calls, query, [&](const CallRow& call) {
    // Every early exit of this callback returns true, since false would end the whole read and not
    // just pass over one call.
    if (!In_Report_Window(w, call.Date, call.LongTime) || Trim_Blanks_View(call.User).empty()) return true;
    const std::string_view thai_node = Extension_Node_Of_Path(call.DepThai);
    const std::string_view english_node = Extension_Node_Of_Path(call.DepEnglish);
    if (thai_node.empty() && english_node.empty()) return true;
    const std::string english = english_node.empty() ? std::string() : Department_Of_Path(call.DepEnglish);
    // Without a Thai node the English department is the key as well, so such calls are gathered
    // under their English path in the Thai field.
    const std::string thai = thai_node.empty() ? english : Department_Of_Path(call.DepThai);
    if (Names_No_Department(thai) || listed(thai, english)) return true;
    Found& f = found[thai];
    if (f.department.thai.empty()) f.department.thai = thai;
    if (f.department.english.empty()) f.department.english = english;
    // A set, so an extension with many calls is listed once; its Thai node is preferred, as with
    // the department.
    f.extensions.emplace(thai_node.empty() ? english_node : thai_node);
    return true;
  }, options);

  std::vector<CallDepartment> out;
  for (auto& [key, f] : found) {
    f.department.extensions.assign(f.extensions.begin(), f.extensions.end());
    // The set and the map hand their entries over in plain string order, so the extensions here
    // and the departments below are sorted again by the rule of the sorted lists.
    std::stable_sort(f.department.extensions.begin(), f.department.extensions.end(), Sorted_List_Less);
    out.push_back(std::move(f.department));
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const CallDepartment& a, const CallDepartment& b) { return Sorted_List_Less(a.thai, b.thai); });
  return out;
}

}  // namespace ovira
