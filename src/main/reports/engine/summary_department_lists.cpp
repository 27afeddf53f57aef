/*
 * Builds the labels of the Summary grid's rows out of the directory rows in the run's inputs.
 * For_Each_Row is the common way in: callers pick rows by type and read the path or name in the
 * run's language. In the sub-department mode the selection is first widened by
 * Do_Expand_Sub_Departments, then laid out group by group by Do_Fill_Sub_Department_Rows. For one
 * department, Do_List_Department_Extensions writes full paths, which Do_Sort_Grid_By_Item can
 * later order and turn into names, so work that needs the paths as labels has to come before that
 * sort.
 */
#include "main/reports/engine/summary_department_lists.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "main/intake/extension_lookup.h"
#include "main/reports/engine/summary_department_rows.h"
#include "shared/department_path.h"
#include "shared/sorted_list.h"
#include "shared/text.h"

namespace ovira {

namespace {

bool Is_Thai(std::string_view language) { return language == "Thai"; }

// Column numbers count from 1, so column 1 is element 0.
const std::string& Field(const ExtensionRow& row, int column) { return row[static_cast<std::size_t>(column - 1)]; }

std::string Row_Type(const ExtensionRow& row) { return Upper_Ascii(Trim_Blanks(Field(row, kExtColType))); }

std::string Row_Path(const ExtensionRow& row, std::string_view language) {
  return Trim_Blanks(Field(row, Is_Thai(language) ? kExtColInnerFullPathThai : kExtColInnerFullPathEng));
}

// Every directory row the run was given: the extension table's rows, then
// the department and root rows.
template <typename Visit>
void For_Each_Row(const ReportInputs& inputs, Visit&& visit) {
  // The directory may be null; the department rows are visited all the same.
  if (inputs.directory)
    for (const ExtensionRow& r : inputs.directory->extensions.rows) visit(r);
  for (const ExtensionRow& r : inputs.department_rows) visit(r);
}

bool Starts_With(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

// A list without repeats (compared exactly), handed back sorted.
class UniqueList {
 public:
  void Add(std::string text) {
    if (text.empty() || !seen_.insert(text).second) return;
    items_.push_back(std::move(text));
  }
  // Callable once, on a list given up by std::move, as the items are moved out. The stable sort
  // keeps texts that rank equal in the order they were added.
  std::vector<std::string> Sorted() && {
    std::stable_sort(items_.begin(), items_.end(), Sorted_List_Less);
    return std::move(items_);
  }

 private:
  std::vector<std::string> items_;
  std::unordered_set<std::string> seen_;
};

void Clear_Labels(SummaryGrid& grid) {
  for (std::size_t r = 1; r <= kSummaryGridRows; ++r) grid.Row(r).label.clear();
}

}  // namespace

std::string Extension_Clean_Name(const ExtensionRow& row, std::string_view language) {
  std::string name = Trim_Blanks(Field(row, Is_Thai(language) ? kExtColNameThai : kExtColNameEng));
  std::replace(name.begin(), name.end(), '\t', ' ');
  std::erase_if(name, [](char c) { return c == '\r' || c == '\n'; });
  return name;
}

std::string Extension_Label(const ExtensionRow& row, std::string_view language) {
  std::string label = Trim_Blanks(Field(row, kExtColExtNumber));
  const std::string name = Extension_Clean_Name(row, language);
  if (!name.empty()) label += " : " + name;
  return label;
}

std::vector<std::string> Department_Extension_Paths(const ReportInputs& inputs, std::string_view department) {
  std::vector<std::string> paths;
  For_Each_Row(inputs, [&](const ExtensionRow& r) {
    if (Row_Type(r) != "EXT") return;
    const std::string number = Trim_Blanks(Field(r, kExtColExtNumber));
    if (number.empty()) return;
    const std::string path = Row_Path(r, inputs.str_Language);
    // The whole path must match, so "Sales" takes "Sales\< 101 >" but not "Sales\North\< 101 >".
    // The number column carries the angle brackets itself.
    if (std::string(department) + "\\" + number == path) paths.push_back(path);
  });
  std::stable_sort(paths.begin(), paths.end(), Sorted_List_Less);
  return paths;
}

DepartmentListOutcome Do_List_Department_Extensions(SummaryGrid& grid, const ReportInputs& inputs,
                                                    std::string_view department) {
  Clear_Labels(grid);
  DepartmentListOutcome out;
  for (std::string& path : Department_Extension_Paths(inputs, department)) {
    // Tested before the write, so a department that fills the grid exactly is not reported as
    // capped.
    if (out.rows == kSummaryGridRows) {
      out.capped = true;
      break;
    }
    grid.Row(++out.rows).label = std::move(path);
  }
  return out;
}

std::string Do_Get_Name_In_Dep(const ReportInputs& inputs, std::string_view number) {
  const std::string wanted = Trim_Blanks(number);
  if (wanted.empty()) return std::string(number);  // a row without a number names no extension
  const ExtensionRow* found = nullptr;
  For_Each_Row(inputs, [&](const ExtensionRow& r) {
    // The walk cannot stop early, so the test of found is what keeps the first match. The pointer
    // outlives the walk because the rows belong to inputs.
    if (!found && Row_Type(r) == "EXT" && Trim_Blanks(Field(r, kExtColExtNumber)) == wanted) found = &r;
  });
  if (!found) return std::string(number);
  const std::string name = Extension_Clean_Name(*found, inputs.str_Language);
  return name.empty() ? std::string(number) : std::string(number) + " : " + name;
}

void Do_Sort_Grid_By_Item(SummaryGrid& grid, const ReportInputs& inputs) {
  std::vector<SummaryGridRow> rows;
  for (std::size_t r = 1; r <= kSummaryGridRows; ++r) {
    SummaryGridRow& row = grid.Row(r);
    if (!Trim_Blanks(row.label).empty()) {
      row.label = Trim_Blanks(row.label);
      rows.push_back(std::move(row));
    }
    // Unlabelled rows are reset too, figures included, so nothing stale is left below the sorted
    // rows.
    row = SummaryGridRow{};
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const SummaryGridRow& a, const SummaryGridRow& b) { return Sorted_List_Less(a.label, b.label); });
  for (std::size_t k = 0; k < rows.size(); ++k) grid.Row(k + 1) = std::move(rows[k]);

  // Names go in after the sort, so the order stays that of the paths and not of the final labels.
  for (std::size_t r = 1; r <= rows.size(); ++r) {
    std::string& label = grid.Row(r).label;
    const std::size_t mark = label.find('<');
    if (mark == std::string::npos) break;
    // A path names its extension by its last node; a department name
    // before it may hold "<" too.
    const std::string_view node = Extension_Node_Of_Path(label);
    // With the node "< 101 >", "Sales\< 101 >" may become "< 101 > : Front Desk". The new text is
    // built in full before label, which the argument may view, is replaced.
    label = Do_Get_Name_In_Dep(inputs, node.empty() ? std::string_view(label).substr(mark) : node);
  }
}

SelectionList Do_Expand_Sub_Departments(const SelectionList& selection, const ReportInputs& inputs, bool* capped) {
  std::vector<std::string> departments;
  For_Each_Row(inputs, [&](const ExtensionRow& r) {
    const std::string type = Row_Type(r);
    if (type == "DEP" || type == "HOT") departments.push_back(Row_Path(r, inputs.str_Language));
  });
  // Choosing both "Sales" and "Sales\North" finds the second one twice; the list keeps one.
  UniqueList list;
  if (!departments.empty()) {
    for (const std::string& entry : selection.Items()) {
      // The criteria name departments by their Thai paths, whatever the
      // window's language: each is listed under the path of the run's.
      const std::string chosen = Department_Path_In(inputs, entry, inputs.str_Language);
      list.Add(chosen);
      // The closing backslash keeps "Sales" from taking in "Sales2", while "Sales\North" and
      // "Sales\North\Desk" both match.
      const std::string below = chosen + "\\";
      for (const std::string& path : departments)
        if (Starts_With(path, below)) list.Add(path);
    }
  }
  SelectionList expanded;
  // Entry 1 travels along because Do_Fill_Sub_Department_Rows reads it to tell whether all
  // departments were asked for.
  expanded.Set(1, selection.Entry(1));
  for (std::string& path : std::move(list).Sorted()) expanded.Append(std::move(path));
  if (capped) *capped = expanded.Dropped() > 0;
  return expanded;
}

DepartmentListOutcome Do_Fill_Sub_Department_Rows(SummaryGrid& grid, const SelectionList& selection,
                                                  const ReportInputs& inputs,
                                                  const std::vector<CallDepartment>& found,
                                                  const std::vector<CallDepartment>& carried) {
  Clear_Labels(grid);
  std::vector<const ExtensionRow*> extensions;
  For_Each_Row(inputs, [&](const ExtensionRow& r) {
    if (Row_Type(r) == "EXT") extensions.push_back(&r);
  });
  DepartmentListOutcome out;
  for (const std::string& entry : selection.Items()) {
    const std::string department = Trim_Blanks(entry);
    // A fresh list for each department: repeats are dropped within a group, yet one extension may
    // stand in two groups.
    UniqueList list;
    list.Add(department);
    // The "<" right after the backslash stands for an extension node, so a deeper path such as
    // "Sales\North\< 102 >" does not match.
    const std::string direct = department + "\\<";
    for (const ExtensionRow* r : extensions)
      if (Starts_With(Row_Path(*r, inputs.str_Language), direct)) list.Add(Extension_Label(*r, inputs.str_Language));
    const std::string thai = Department_Path_In(inputs, department, "Thai");
    for (const CallDepartment& d : carried) {
      if (d.thai != thai) continue;
      for (const std::string& node : d.extensions) {
        // Named as the directory names the extension now, wherever it is.
        const std::string number = "< " + Extension_Of_Label(node) + " >";
        // The call's own text stands when no directory row has the number. A row that is found
        // gives its label in the same form as the loop above, so an extension both placed here and
        // carried by calls is listed once.
        std::string label = node;
        for (const ExtensionRow* r : extensions)
          if (Trim_Blanks(Field(*r, kExtColExtNumber)) == number) {
            label = Extension_Label(*r, inputs.str_Language);
            break;
          }
        list.Add(std::move(label));
      }
    }
    for (std::string& label : std::move(list).Sorted()) {
      if (out.rows == kSummaryGridRows) {
        out.capped = true;
        return out;
      }
      grid.Row(++out.rows).label = Trim_Blanks(label);
    }
  }
  // Every department: the extensions without one make a group of their own
  // at the end (the root's extensions too, when the root is no group).
  if (Trim_Blanks(selection.Entry(1)) != "[ All Department ]") return out;
  const auto add = [&](const std::string& label) {
    if (out.rows == kSummaryGridRows) {
      out.capped = true;
      return false;
    }
    grid.Row(++out.rows).label = Trim_Blanks(label);
    return true;
  };
  // The departments only the calls still name, each with the extensions
  // its calls were made from.
  for (const CallDepartment& d : found) {
    // These departments are written in the order given, without sorting or merging.
    if (!add(d.Shown(inputs.str_Language))) return out;
    for (const std::string& extension : d.extensions)
      if (!add(extension)) return out;
  }
  // An extension directly under the root is listed in the root's own group when the root was
  // chosen. Otherwise it joins the group without a department, so that it still appears in the
  // report.
  bool root_chosen = false;
  for (const std::string& entry : selection.Items()) root_chosen = root_chosen || Trim_Blanks(entry) == "[ PABX ]";
  UniqueList none;
  for (const ExtensionRow* r : extensions) {
    const std::string department = Department_Of_Path(Row_Path(*r, inputs.str_Language));
    if (department.empty() || (department == "[ PABX ]" && !root_chosen))
      none.Add(Extension_Label(*r, inputs.str_Language));
  }
  std::vector<std::string> labels = std::move(none).Sorted();
  if (labels.empty()) return out;
  // Put in after the sort, so the heading leads whatever its text. With no such extensions the
  // heading is left out too.
  labels.insert(labels.begin(), std::string(No_Department_Label(inputs.str_Language)));
  for (const std::string& label : labels)
    if (!add(label)) return out;
  return out;
}

}  // namespace ovira
