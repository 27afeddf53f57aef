#pragma once
// The heading block at the top of each item's detail file: the company, the
// title, the period and the item the file is about, in the schedule's
// language, laid out for the file type. The text stands in the second
// column in every form, as in the call rows that follow it.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/email/detail_run.h"
#include "main/reports/export/text_export.h"

namespace ovira {

// The selection line of an item: by department (a label that starts from
// the root of the department tree shows from its first department), by
// extension or by trunk, after Report ("Dep", "Ext", "Trk", case counting);
// nothing for any other Report.
// A department is named as `names` shows it.
std::optional<std::string> Detail_Selection_Line(std::string_view report, std::string_view item, bool thai,
                                                 const DepartmentNames& names = {});

// The texts of the block: company, title, period and, when there is one,
// the selection.
std::vector<std::string> Detail_Heading_Texts(const DetailRun& run, const DetailItem& item,
                                              std::string_view company);

// The block as lines of cells for the file type:
//   "TXT": an empty line, each text after an empty first cell, two empty lines;
//   "CSV": an empty pair, each text as the pair of an empty cell and the
//          text, an empty pair;
//   "XLS": the sheet's rows: an empty row, each text in the second cell, an
//          empty row.
ExportLines Detail_Heading_Lines(std::string_view file_type, const std::vector<std::string>& texts);

// The number of sheet columns an XLS item file has: the shown columns and
// the two before them.
int Detail_Sheet_Columns(const DetailColumns& columns);

// Writes an item's file whole from its lines (TXT tab-separated and CSV
// with a byte-order mark; XLS as sheet "Sheet1" whose first row names the
// columns "1".."N"); false (logged) when it could not be written, and then
// no file of that name is left.
bool Write_Detail_Item_File(const DetailRun& run, const DetailItem& item, const std::filesystem::path& folder);

// What the headings need besides the run.
struct DetailHeadingInputs {
  std::filesystem::path folder;  // empty: <app>
  // The company name of a language; empty function: the settings' names.
  std::function<std::string(bool thai)> company;
};

// Creates every item's file with its heading block, replacing a file of
// the same name. An item whose file cannot be made is logged, marked not
// made and passed over; the others are made. The number of files made.
std::size_t Write_Detail_Headings(DetailRun& run, const DetailHeadingInputs& inputs = {});

}  // namespace ovira
