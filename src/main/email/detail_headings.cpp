/*
 * Composes the opening block of a Detail item's file and puts that file on disk. The texts are
 * gathered first, then turned into rows of cells for the file type, and the rows are kept in the
 * item's lines, from which the file is written. Those lines and the item's made flag are the state
 * shared with the section code, which appends to the lines of made items only.
 * Write_Detail_Headings therefore has to run before any section is added, and the same writer
 * serves again for the finished file.
 */
#include "main/email/detail_headings.h"

#include <system_error>
#include <utility>

#include "main/email/summary_attachment.h"
#include "main/reports/export/csv_export.h"
#include "main/reports/engine/report_title.h"
#include "main/reports/export/xlsx_export.h"
#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "shared/property_settings.h"
#include "shared/text.h"

namespace ovira {

// The report kind is compared exactly as given, so "dep" or "Dep " yields no line. Only a
// department label goes through the name lookup and the title shortening; extension and trunk
// labels are shown as trimmed.
std::optional<std::string> Detail_Selection_Line(std::string_view report, std::string_view item, bool thai,
                                                 const DepartmentNames& names) {
  std::string label = Trim_Blanks(item);
  if (report == "Dep") {
    label = Shown_Report_Title(names.Shown(label));
    return (thai ? "แสดงการเลือกแผนก  :  " : "Selected by Departments  :  ") + label;
  }
  if (report == "Ext") return (thai ? "แสดงการเลือกหมายเลขภายใน  :  " : "Selected by Extensions  :  ") + label;
  if (report == "Trk") return (thai ? "แสดงการเลือกหมายเลขสายนอก  :  " : "Selected by Trunks  :  ") + label;
  return std::nullopt;
}

// Gives three texts, or four when the item has a selection line. An empty company name still takes
// its place, so the title is the second text in every file.
std::vector<std::string> Detail_Heading_Texts(const DetailRun& run, const DetailItem& item,
                                              std::string_view company) {
  std::vector<std::string> texts;
  texts.push_back(Trim_Blanks(company));
  texts.push_back(Incomplete_Title(run.thai ? "รายงานรายละเอียดการใช้โทรศัพท์" : "Detail Billing Report",
                                   run.unread_months, run.thai));
  texts.push_back(run.period.customer ? Customer_Period_Line(*run.period.customer, run.thai)
                                      : Auto_Period_Line(run.period.auto_month, run.thai));
  if (auto selection = Detail_Selection_Line(run.schedule.Report, item.text, run.thai, run.department_names))
    texts.push_back(std::move(*selection));
  return texts;
}

// With four texts a CSV or XLS block is six lines and a TXT block seven, because of the second
// closing line.
ExportLines Detail_Heading_Lines(std::string_view file_type, const std::vector<std::string>& texts) {
  // A CSV line always holds the pair of cells; the other forms leave an
  // empty line empty.
  const bool csv = file_type == "CSV";
  const std::vector<std::string> empty = csv ? std::vector<std::string>{"", ""} : std::vector<std::string>{};
  ExportLines lines;
  lines.push_back(empty);
  for (const std::string& t : texts) lines.push_back({"", t});
  lines.push_back(empty);
  if (file_type == "TXT") lines.push_back(empty);
  return lines;
}

// The two extra columns are the empty first cell and the cell holding the class caption or call
// number, so 5 shown columns need 7.
int Detail_Sheet_Columns(const DetailColumns& columns) { return columns.count + 2; }

bool Write_Detail_Item_File(const DetailRun& run, const DetailItem& item, const std::filesystem::path& folder) {
  const std::optional<std::filesystem::path> path = Detail_File_Path(folder, item.file_name);
  if (!path) {
    Diag_Log(DiagEvent::Mail, "detail report: the file name \"" + item.file_name + "\" is refused");
    return false;
  }
  // An older file of the name goes first, so that a failed write never
  // leaves an earlier run's file to be mailed in its place.
  std::error_code ec;
  // The error code overload does not throw, and a file that was not there is no error; the result
  // is not looked at.
  std::filesystem::remove(*path, ec);
  // Deleted once its mail is done and written afresh by a later run: no sync.
  if (run.file_type == "TXT") return Write_Tab_Separated_File(*path, item.lines, FileSync::Passing);
  if (run.file_type == "CSV") return Write_Csv_File(*path, item.lines, FileSync::Passing);
  if (run.file_type == "XLS")
    return Write_Xlsx_File(*path, "Sheet1", With_Numbered_Column_Names(item.lines, Detail_Sheet_Columns(run.columns)));
  return false;
}

// Folder and company name are settled once, so all items of a run share them. Each item's lines
// are replaced, not added to, which would discard sections already appended. A failed item stays
// in the list with made false, so row positions still match the schedule.
std::size_t Write_Detail_Headings(DetailRun& run, const DetailHeadingInputs& inputs) {
  const std::filesystem::path folder = inputs.folder.empty() ? App_Path() : inputs.folder;
  const std::string company =
      inputs.company ? inputs.company(run.thai) : Company_Name_For_Language(run.thai ? "Thai" : "English");
  std::size_t made = 0;
  for (std::size_t r = 0; r < run.items.size(); ++r) {
    DetailItem& item = run.items[r];
    item.lines = Detail_Heading_Lines(run.file_type, Detail_Heading_Texts(run, item, company));
    item.made = Write_Detail_Item_File(run, item, folder);
    if (item.made) {
      ++made;
    } else {
      Diag_Log(DiagEvent::Mail, "schedule " + std::to_string(run.number) + ": the detail file of row " +
                                    std::to_string(r + 1) + " (Item-" + std::to_string(item.key) +
                                    ") could not be made; that item is left out");
    }
  }
  return made;
}

}  // namespace ovira
