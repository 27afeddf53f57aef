/*
 * Finds the grid row that a call or a department name belongs to, whichever of its two language
 * paths it uses. Build must run after the rows are labelled: it maps the labels to row numbers,
 * then adds the paired paths from the directory and the calls. Of_Call splits a call's paths and
 * asks Of_Department, which tries that map before the no-department row; rows count from 1 and 0
 * means none. The map is a snapshot, so moving or relabelling rows afterwards leaves it out of
 * step with the grid.
 */
#include "main/reports/engine/summary_department_rows.h"

#include <algorithm>

#include "main/intake/extension_lookup.h"
#include "shared/department_path.h"
#include "shared/text.h"

namespace ovira {

namespace {

constexpr std::string_view kNoDepartment = "( No Department )";
constexpr std::string_view kNoDepartmentThai = "( ไม่มีแผนก )";

std::string Cell(const ExtensionRow& row, int column) { return Trim_Blanks(row[static_cast<std::size_t>(column - 1)]); }

bool Is_Department_Row(const ExtensionRow& row) {
  const std::string type = Upper_Ascii(Cell(row, kExtColType));
  return type == "DEP" || type == "HOT";
}

}  // namespace

std::string_view No_Department_Label(std::string_view language) {
  return language == "Thai" ? kNoDepartmentThai : kNoDepartment;
}

bool Is_No_Department_Label(std::string_view label) {
  const std::string_view t = Trim_Blanks_View(label);
  return t == kNoDepartment || t == kNoDepartmentThai;
}

std::vector<std::string> Department_Both_Paths(const ReportInputs& inputs, std::string_view department) {
  std::vector<std::string> out{Trim_Blanks(department)};
  for (const ExtensionRow& row : inputs.department_rows) {
    if (!Is_Department_Row(row)) continue;
    const std::string thai = Cell(row, kExtColInnerFullPathThai);
    const std::string eng = Cell(row, kExtColInnerFullPathEng);
    // A row that matches neither path yields the first entry itself, which the find below already
    // sees, so nothing is added.
    const std::string& twin = thai == out.front() ? eng : eng == out.front() ? thai : out.front();
    if (!twin.empty() && std::find(out.begin(), out.end(), twin) == out.end()) out.push_back(twin);
  }
  return out;
}

std::string Department_Path_In(const ReportInputs& inputs, std::string_view department, std::string_view language) {
  const std::string d = Trim_Blanks(department);
  for (const ExtensionRow& row : inputs.department_rows) {
    if (!Is_Department_Row(row)) continue;
    const std::string thai = Cell(row, kExtColInnerFullPathThai);
    const std::string eng = Cell(row, kExtColInnerFullPathEng);
    if (d == thai || d == eng) return language == "Thai" || eng.empty() ? thai : eng;
  }
  return d;
}

bool Directory_Holds_Department(const ReportInputs& inputs, std::string_view thai, std::string_view english) {
  for (const ExtensionRow& row : inputs.department_rows) {
    if (!Is_Department_Row(row)) continue;
    if (Cell(row, kExtColInnerFullPathThai) == thai) return true;
    // Without the empty test, a department with no English path would match any department row
    // whose English path is blank too.
    if (!english.empty() && Cell(row, kExtColInnerFullPathEng) == english) return true;
  }
  return false;
}

bool Directory_Holds_Departments(const ReportInputs& inputs) {
  return std::any_of(inputs.department_rows.begin(), inputs.department_rows.end(), Is_Department_Row);
}

SummaryDepartmentRows SummaryDepartmentRows::Build(const SummaryGrid& grid, const ReportInputs& inputs,
                                                   const std::vector<CallDepartment>& found) {
  SummaryDepartmentRows out;
  out.built_ = true;
  const std::size_t named = grid.Named_Rows();
  for (std::size_t r = 1; r <= named; ++r) {
    const std::string label = Trim_Blanks(grid.Row(r).label);
    if (Is_No_Department_Label(label)) {
      if (out.no_department_ == 0) out.no_department_ = r;
      continue;
    }
    // The first of two equal labels wins. The label becomes the first of the row's names, which
    // the twin step below relies on.
    if (out.rows_.emplace(label, r).second) out.names_[r].push_back(label);
    if (label == kDirectoryRootPath) out.root_row_ = true;
  }
  // The other language's path of each listed department; a label wins over
  // another department's twin.
  std::vector<std::pair<std::string, std::string>> twins;
  for (const ExtensionRow& row : inputs.department_rows)
    if (Is_Department_Row(row)) twins.emplace_back(Cell(row, kExtColInnerFullPathThai), Cell(row, kExtColInnerFullPathEng));
  // The directory's pairs stand before those of the calls, so the directory has the first say on a
  // path.
  for (const CallDepartment& d : found) twins.emplace_back(d.thai, d.english);
  for (const auto& [thai, eng] : twins) {
    if (thai.empty() || eng.empty() || thai == eng) continue;
    for (const auto& [known, twin] : {std::pair{thai, eng}, std::pair{eng, thai}}) {
      const auto it = out.rows_.find(known);
      // Only a row's own label brings in a twin, not a twin added earlier: if the row labelled "A"
      // gained "B", a pair of "B" and "C" does not put "C" on that row.
      if (it == out.rows_.end() || out.names_[it->second].front() != known) continue;
      if (out.rows_.emplace(twin, it->second).second) out.names_[it->second].push_back(twin);
    }
  }
  if (out.no_department_ != 0) {
    std::vector<std::string>& none = out.names_[out.no_department_];
    none.push_back("");
    if (!out.root_row_) none.emplace_back(kDirectoryRootPath);
  }
  return out;
}

std::size_t SummaryDepartmentRows::Of_Department(std::string_view department) const {
  const std::string d = Trim_Blanks(department);
  // The map comes first, so a root with a row of its own is found there and not sent to the
  // no-department row.
  if (const auto it = rows_.find(d); it != rows_.end()) return it->second;
  return Names_No_Department(d) ? no_department_ : 0;
}

std::size_t SummaryDepartmentRows::Of_Call(const CallRow& call, bool* no_path) const {
  bool any_path = false;
  for (const std::string* text : {&call.DepThai, &call.DepEnglish}) {
    if (Extension_Node_Of_Path(*text).empty()) continue;
    any_path = true;
    if (const std::size_t r = Of_Department(Department_Of_Path(*text))) return r;
  }
  // Written only when no row was found; after a hit the caller's flag is left as it was.
  if (no_path) *no_path = !any_path;
  return 0;
}

bool SummaryDepartmentRows::Lists(std::string_view thai, std::string_view english) const {
  // True for a part that names no department even when the grid has no such row, where
  // Of_Department would give 0.
  if (Names_No_Department(thai) || rows_.contains(Trim_Blanks(thai))) return true;
  return !english.empty() && rows_.contains(Trim_Blanks(english));
}

std::vector<std::string> SummaryDepartmentRows::Stored_Names(std::size_t row) const {
  const auto it = names_.find(row);
  return it == names_.end() ? std::vector<std::string>{} : it->second;
}

void Drop_Empty_No_Department_Row(SummaryGrid& grid, const SummaryDepartmentRows& rows) {
  const std::size_t r = rows.No_Department_Row();
  if (r == 0) return;
  // One connected or missed call in any class keeps the row, so this belongs after the counting.
  for (int c = 1; c <= kSummaryClasses; ++c)
    if (grid.Row(r).Class(c).connected != 0 || grid.Row(r).Class(c).missed != 0) return;
  grid.Row(r) = SummaryGridRow{};
}

}  // namespace ovira
