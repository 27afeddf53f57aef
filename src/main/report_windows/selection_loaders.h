#pragma once
// The lists of the criteria window as pure functions over rows: the
// departments a user may choose, the extensions of the department in the
// label, the trunk tree one group deep, and the destination classes with
// their drill-down into the code tables. The window reads the rows and
// shows the lines.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/call/directory_rows.h"
#include "main/rating/rate_code_tables.h"
#include "main/reports/engine/selection_lists.h"
#include "main/trunks/trunk_directory.h"

namespace ovira {

inline constexpr std::string_view kAllLabel = "[ ALL ]";
// The message of a failed read of a directory table, and its title.
inline constexpr std::string_view kListReadError = "Database get data error .........";
inline constexpr std::string_view kListReadErrorTitle = "Read database error !";

// The label (and selection title) the department option starts with: the
// user's own scope when log-on levels are on and a user of a level other
// than 0 with a scope other than the whole exchange is logged on, else
// "[ ALL ]".
std::string Department_Start_Label(const SelectionContext& context);

// The department paths (the root's too) in table order, as far as the user
// may see them.
std::vector<std::string> Department_List(const std::vector<ExtensionRow>& rows, const SelectionContext& context);

// "< n > : name" of an extension row (a tab in the name is a blank, line
// ends go), or "< n >" alone without a name.
std::string Extension_Line(const ExtensionRow& row);
// Every extension when the label is a whole-list label, otherwise those
// placed directly in the department the label shows.
std::vector<std::string> Extension_List(const std::vector<ExtensionRow>& rows, std::string_view label);

// The root's name, its trunks, then each group's name with its trunks.
// Trunks deeper than one group are not listed.
std::vector<std::string> Trunk_List(const std::vector<TrunkListRow>& rows);

// The line the extension search reports on: the typed extension's line,
// or "< typed >" when the directory does not hold it.
std::string Find_Search_Extension(const std::vector<ExtensionRow>& rows, std::string_view typed);

// A double click in the destination list: the new lines, or nothing when
// the entry is a destination group (the list stays as it is).
std::optional<std::vector<std::string>> Destination_Drill_Down(std::string_view entry, const RateCodeTables& tables,
                                                               std::string_view current_zone,
                                                               std::string_view language);

// The label the list clicks leave (LabelJob) and the selection title.
struct SelectionLabels {
  std::string label;
  std::string selection_title;
};
// A click on a line of the list of `option`: what the label and the
// selection title become.
SelectionLabels After_List_Click(ReportGroupOption option, std::string_view line, SelectionLabels now);

}  // namespace ovira
