#pragma once
// The selection list by group: when neither search box is ticked, the
// rule of the report's group turns the lines of its list and their
// selection into the report title and the chosen entries. Destination
// classes chosen alone are expanded into their destinations from the code
// tables. Every line is taken trimmed at both ends; inner blanks stay.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "main/rating/rate_code_tables.h"
#include "main/reports/engine/report_criteria.h"
#include "shared/user_levels.h"

namespace ovira {

struct SelectionContext {
  LogOnState log_on;
  bool administrator = false;
  std::string str_Level_Login_Action_Status;  // a number above 0: log-on levels in force
  std::string str_Current_Zone;
  std::string str_Language;  // "Thai" chooses the Thai names
  const RateCodeTables* code_tables = nullptr;  // none: no destination lines
};

// The call-class labels, in list order, and the carrier labels.
const std::array<std::string, 8>& Call_Class_Labels();
const std::array<std::string, 9>& Carrier_Labels();

// "< " + group code + " > : " + name of a code-table row: the trimmed
// column 7 and the trimmed Thai (column 1) or English (column 2) name.
std::string Destination_Line(const CodeRow& row, std::string_view language);

// The rows of a code table in order, up to the first row without a group
// code (and never past the rows in use), and a row's group code as a number.
void For_Code_Rows(const RateCodeTable& table, const std::function<void(const CodeRow&)>& each);
long Code_Group_Number(const CodeRow& row);

// True when the user may see the whole exchange: scope "[ PABX ]", the
// administrator, or log-on levels switched off.
bool Sees_Whole_Exchange(const SelectionContext& context);

// The rule of c.str_Report_Group ("DEP", "EXT", "TRK" or "DES") over the
// group's list. On entry the title and entry 1 hold the trimmed label and
// the other entries are empty. The label and the selection title may be
// changed; the window shows the label while the report is open.
void Fill_Selection_By_Group(ReportCriteria& c, const std::vector<SelectionLine>& lines, std::string& label_caption,
                             std::string& selection_title, const SelectionContext& context);

}  // namespace ovira
