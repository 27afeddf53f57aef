/*
 * Works out what a report window shows and prints, apart from the window itself: caption and title
 * texts, list margins, dial-code choices and the print lists made from a report table. Most
 * functions turn their arguments into a new value and keep no state. The margin and print-test
 * steps also use Configuration.ini, and a failed write there is logged without stopping the
 * caller. Read_Directory_Rows likewise turns a failure into a log line and a false answer.
 */
#include "main/report_windows/report_window_steps.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "main/directory/extension_directory.h"
#include "platform/diag_log.h"
#include "shared/settings_file.h"
#include "shared/sorted_list.h"
#include "shared/text.h"

namespace ovira {

namespace {

constexpr std::string_view kMarginSection = "ValueWidhtDelete";
constexpr std::string_view kDefaultHeightMargin = "2590";

bool Is_Thai(std::string_view language) { return language == "Thai"; }

}  // namespace

std::string Pabx_Caption_Suffix(std::string_view report_pabx, const SiteSettings& sites) {
  const std::string pabx = Trim_Blanks(report_pabx);
  if (pabx == "0" || pabx.empty()) return " - [ ALL PABX ]";
  const long long n = Val_Whole(pabx);
  // Site names are indexed from 1 by PABX number; a number outside 1 to kSiteCount is still shown,
  // with an empty name.
  const std::string name =
      n >= 1 && n <= kSiteCount ? sites.str_Site_Name[static_cast<std::size_t>(n)] : std::string();
  return " - [ PABX " + pabx + " - " + name + " ]";
}

// A missing or blank height is written back as the default, so the key can then be found in the
// file. The width gets neither a default nor a write.
ReportMargins Read_Report_Margins(std::string_view height_key, std::string_view width_key) {
  const auto file = Configuration_Ini();
  if (Trim_Blanks(Read_Ini_String(file, kMarginSection, height_key, "")).empty() &&
      !Write_Ini_String(kMarginSection, height_key, kDefaultHeightMargin, file))
    Diag_Log(DiagEvent::Settings, "the report list margin could not be written to Configuration.ini");
  ReportMargins m;
  // A key that could not be written still gives the default.
  const std::string height = Trim_Blanks(Read_Ini_String(file, kMarginSection, height_key, kDefaultHeightMargin));
  // Covers a key that is present but blank, where the read may return the blank text instead of
  // its default.
  m.height = Val_Number(height.empty() ? kDefaultHeightMargin : height);
  m.width = static_cast<int>(Val_Whole(Trim_Blanks(Read_Ini_String(file, kMarginSection, width_key, ""))));
  return m;
}

// Expects n from 1 to 4: the last branch takes any other number as the fourth flag, while the file
// key is named by n itself.
void Reset_Print_Test(AppearanceSettings& look, int n) {
  std::string* flag = n == 1 ? &look.PrintTest1 : n == 2 ? &look.PrintTest2 : n == 3 ? &look.PrintTest3 : &look.PrintTest4;
  *flag = "0";
  if (!Write_Ini_String("PrintPages", "PrintTest" + std::to_string(n), "0", Configuration_Ini()))
    Diag_Log(DiagEvent::Settings, "PrintTest" + std::to_string(n) + " could not be written to Configuration.ini");
}

std::string Report_Prefix(std::string_view language) {
  return Is_Thai(language) ? "รายงาน :  " : "Report :  ";
}

std::string Without_Line_Breaks(std::string_view text) { return Remove_Every(Remove_Every(text, "\r"), "\n"); }

std::string Report_Date_Label(const ReportCriteria& c, std::string_view language) {
  const bool thai = Is_Thai(language);
  const std::string time = thai ? "   เวลา  " : "   Time  ";
  return std::string(thai ? "จากวันที่   " : "From   ") + c.str_Report_Start_Date + time + c.str_Report_Start_Time +
         (thai ? "    ถึงวันที่   " : "    To   ") + c.str_Report_End_Date + time + c.str_Report_End_Time;
}

// A hidden column becomes one of width 0 instead of being dropped, so the columns after it keep
// their positions.
PrintColumn Print_Column_Of(const ReportColumn& column) {
  return {column.visible ? static_cast<double>(column.width_twips) : 0.0,
          column.align == CellAlign::Right    ? ColumnAlignment::Right
          : column.align == CellAlign::Center ? ColumnAlignment::Centre
                                              : ColumnAlignment::Left};
}

PrintList Table_Print_List(const ReportTable& t, bool cell_colours) {
  PrintList list;
  const std::vector<std::size_t> shown = t.Visible_Columns();
  for (std::size_t c : shown) list.columns.push_back(Print_Column_Of(t.columns[c]));
  list.rows.reserve(t.rows.size());
  for (const ReportRow& r : t.rows) {
    std::vector<std::string> cells;
    cells.reserve(shown.size());
    for (std::size_t c : shown) cells.push_back(r.Cell(c));
    list.rows.push_back(std::move(cells));
    // Without cell colours list.fore stays empty; with them it has one entry per row, in the same
    // column order as the cells.
    if (!cell_colours) continue;
    std::vector<PrintColour> fore;
    fore.reserve(shown.size());
    for (std::size_t c : shown) fore.push_back(r.Cell_Fore(c));
    list.fore.push_back(std::move(fore));
  }
  return list;
}

// Takes columns 1 up to, not including, end. With end 6 and a table of 4 columns, pad gives 5
// columns, the last two default ones, and no pad gives 3. When padding, Cell is also asked for
// columns the table does not have.
PrintList Print_List_After_First_Column(const ReportTable& t, std::size_t end, bool pad) {
  PrintList list;
  for (std::size_t c = 1; c < end && (pad || c < t.columns.size()); ++c)
    list.columns.push_back(c < t.columns.size() ? Print_Column_Of(t.columns[c]) : PrintColumn{});
  list.rows.reserve(t.rows.size());
  for (const ReportRow& r : t.rows) {
    std::vector<std::string> cells;
    cells.reserve(list.columns.size());
    for (std::size_t c = 1; c <= list.columns.size(); ++c) cells.push_back(r.Cell(c));
    list.rows.push_back(std::move(cells));
  }
  return list;
}

std::vector<std::string> Dial_Code_Choices(const DialCodeList& list) {
  std::vector<std::string> codes;
  for (const std::string& c : list.codes()) {
    // The limit counts codes kept, before sorting, so a longer list loses its later entries, not
    // its highest codes.
    if (codes.size() >= 10000) break;
    std::string t = Trim_Blanks(c);
    if (!t.empty()) codes.push_back(std::move(t));
  }
  Sort_List(codes);
  // Added after the sort so that "ALL" stays at index 0 and the blank choice at index 1.
  codes.insert(codes.begin(), {"ALL", ""});
  return codes;
}

void Mark_Build_Failed(ReportTable& table, std::string_view report, const std::exception& e) {
  Diag_Log(DiagEvent::Report, "the " + std::string(report) + " report could not be built: " + e.what());
  table.Mark_Incomplete();
  table.Add_Notice("The report could not be built: " + std::string(e.what()));
}

std::string Title_In_Language(std::string label, std::vector<std::pair<std::string, std::string>> departments) {
  for (auto& [thai, english] : departments) {
    // The names take the same form as the title, or they would not be found in it.
    thai = Shown_Report_Title(thai);
    english = Shown_Report_Title(english);
  }
  // Longest first: with departments "A" and "A B", replacing "A" first would break up "A B" before
  // its own turn came.
  std::stable_sort(departments.begin(), departments.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  // A whole word: at the start or after a blank, and at the end or before one.
  const auto word_at = [&label](std::size_t at, std::size_t size) {
    // The tests for the label's start and end come first, so no character outside it is read.
    return (at == 0 || label[at - 1] == ' ') && (at + size == label.size() || label[at + size] == ' ');
  };
  for (const auto& [thai, english] : departments) {
    // An empty Thai name would match at every position, and an empty English one would delete the
    // department from the title.
    if (thai.empty() || english.empty() || thai == english) continue;
    for (std::size_t at = label.find(thai); at != std::string::npos; at = label.find(thai, at)) {
      if (!word_at(at, thai.size())) {
        at += thai.size();
        continue;
      }
      label.replace(at, thai.size(), english);
      // The search goes on after the inserted text; an English name that contains the Thai one
      // would otherwise be replaced again without end.
      at += english.size();
    }
  }
  return label;
}

// Only the part from the first arrow on is renewed: "Report :  X  -->> Dial : 02" with dial code
// "053" becomes "Report :  X  -->> Dial : 053". The title and language count only when the label
// has no arrow yet.
std::string Refresh_Label(std::string_view label, std::string_view title, std::string_view dial_code,
                          std::string_view language) {
  const std::string trimmed = Trim_Blanks(label);
  const std::size_t arrow = trimmed.find("-->");
  std::string out;
  if (arrow == std::string::npos)
    out = Report_Prefix(language) + Shown_Report_Title(title) + "  -->> Dial : " + std::string(dial_code);
  else
    out = trimmed.substr(0, arrow) + "-->> Dial : " + std::string(dial_code);
  return Without_Line_Breaks(out);
}

std::string Edited_Caption(std::string_view answer) { return Trim_Blanks(answer); }

std::string Build_Notices_Text(const ReportTable& table) {
  std::string text;
  for (const std::string& n : table.notices) {
    // The break goes before each notice but the first, so no notices give an empty text.
    if (!text.empty()) text += "\n";
    text += n;
  }
  return text;
}

bool Read_Directory_Rows(SQLite::Database* db, std::string_view window, std::vector<ExtensionRow>& rows) {
  try {
    // Thrown inside the try so that a missing database takes the same logged path as a failed
    // read.
    if (!db) throw std::runtime_error("the directory database is not open");
    // Rows are added to what the caller's vector already holds; if Rows() itself throws, nothing
    // has been added.
    for (DirectoryRow& r : ExtensionDirectory(*db).Rows()) rows.push_back(std::move(r.row));
    return true;
  } catch (const std::exception& e) {
    Diag_Log(DiagEvent::Directory, "the " + std::string(window) + " window could not read DataExtension: " + e.what());
    return false;
  }
}

}  // namespace ovira
