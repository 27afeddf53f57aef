#pragma once
// The steps every report window takes the same way, without widgets: the
// caption's site part, the list margins kept in settings, the print-test
// flag reset at each opening, the title and date labels by language, the
// title edit's answer, the message that tells what a build left out, and
// the one read of the directory rows the windows list and title items from.
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "main/call/directory_rows.h"

#include "main/reports/engine/report_criteria.h"
#include "main/reports/engine/report_table.h"
#include "main/reports/engine/report_title.h"
#include "main/reports/print/list_page_layout.h"
#include "shared/appearance_settings.h"
#include "shared/port_code_maps.h"
#include "shared/sites.h"

namespace SQLite {
class Database;
}

namespace ovira {

// " - [ ALL PABX ]" for all sites ("0"), else " - [ PABX n - name ]".
std::string Pabx_Caption_Suffix(std::string_view report_pabx, const SiteSettings& sites);

// The list margins of a report window in twips: the height margin from
// [ValueWidhtDelete] `height_key` ("2590" written first when the key is
// empty), the width margin from `width_key` (empty counts as 0).
struct ReportMargins {
  double height = 0;
  int width = 0;
};
ReportMargins Read_Report_Margins(std::string_view height_key, std::string_view width_key);

// [PrintPages] PrintTestN set to "0" in memory and in Configuration.ini
// (n = 1 Summary, 2 Billing, 3 Analysis, 4 Traffic).
void Reset_Print_Test(AppearanceSettings& look, int n);

// The title label's prefix in the window's language: "Report :  ".
std::string Report_Prefix(std::string_view language);
// The choices of a window's dial-code box: "ALL", an empty line, then the
// program's codes trimmed and sorted, empty ones left out, at most 10,000.
std::vector<std::string> Dial_Code_Choices(const DialCodeList& codes);

// A build that failed: logged under the report's name (`report`: "Billing"),
// its table marked incomplete with the failure as a notice. What the table
// already holds stays.
void Mark_Build_Failed(ReportTable& table, std::string_view report, const std::exception& e);

// Carriage returns and line feeds removed.
std::string Without_Line_Breaks(std::string_view text);
// "From   dd/mm/yyyy   Time  hh:mm:ss    To   ...   Time  ..." by language.
std::string Report_Date_Label(const ReportCriteria& c, std::string_view language);

// A report column as the print kit prints it: its width (0 when hidden)
// and its alignment.
PrintColumn Print_Column_Of(const ReportColumn& column);

// The shown columns and the rows of a report table as the print kit lays
// them out; with cell_colours each cell keeps the colour the list shows it
// in, else every cell prints blue.
PrintList Table_Print_List(const ReportTable& table, bool cell_colours);

// The columns 1 to end - 1 of a report table (shown or not) and their
// cells, every cell blue: the lists whose first column never prints. A
// column the table lacks is left out, or with `pad` kept as an empty one.
PrintList Print_List_After_First_Column(const ReportTable& table, std::size_t end, bool pad = false);

// A report's title line in the window's language: every department path
// the line shows (as a whole word, the root step read as "[") in its Thai
// form is put in its English form; `departments` pairs the Thai and the
// English paths. The longest paths are put first, so a department's path
// is never taken for the start of its sub-department's.
std::string Title_In_Language(std::string label, std::vector<std::pair<std::string, std::string>> departments);

// The title label after Refresh: up to the first "-->" of the trimmed label,
// then "-->> Dial : " and the choice; a label without "-->" is made again
// from the title.
std::string Refresh_Label(std::string_view label, std::string_view title, std::string_view dial_code,
                          std::string_view language);

// The answer of the title edit: the caption it becomes, or empty when the
// trimmed answer is empty and the caption stays.
std::string Edited_Caption(std::string_view answer);

// What a build could not show, as one message; empty when nothing was left
// out.
std::string Build_Notices_Text(const ReportTable& table);

// Every row of the directory's extension table (the root, the departments
// and the extensions) in table order, each cell trimmed, appended to `rows`.
// False when the table cannot be read (no directory database, or a failed
// read: no row is added); the reason goes to the diagnostic log under the
// reading window's name ("the Billing window could not read ...").
bool Read_Directory_Rows(SQLite::Database* db, std::string_view window, std::vector<ExtensionRow>& rows);

}  // namespace ovira
