#pragma once
// The attachment of a Summary schedule's mail: one cost table (a title
// block, a heading with one column per ticked call class, a line per item
// with its cost per ticked class and its total, a totals line) laid out as
// tab-separated text, CSV or a spreadsheet, in the schedule's language.
// Files: <app>/Report-Customer.txt, <app>/Report-Auto.txt,
// <app>/Report-Auto.csv and <app>/Report-Auto.xlsx; each is made for one
// mail and deleted after it.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "main/email/summary_schedule_build.h"
#include "main/reports/export/text_export.h"
#include "main/reports/export/xlsx_export.h"

namespace ovira {

class MailSender;
struct EmailConfig;

// The period line: "Month  5  Year  2024" for an MMYYYY month, and
// "From.  <date>  Time  <time>  To.  <date>  Time  <time>" for a Customer
// period; the Thai texts with thai.
std::string Auto_Period_Line(std::string_view mmyyyy, bool thai);
std::string Customer_Period_Line(const CustomerPeriod& period, bool thai);

// The name of call class 1..8 in a heading.
std::string_view Summary_Class_Caption(int c, bool thai);

// The month files a read could not read, ", " between them; empty when it
// read every file it found.
std::string Unread_Month_Files(const MonthReadOutcome& read);
// A report's title with the windows' incomplete mark and the month files
// that could not be read; the title alone when there are none. A Thai title
// carries the Thai mark beside the English one, so that a reader of either
// language sees it.
std::string Incomplete_Title(std::string_view title, std::string_view unread_months, bool thai);
inline constexpr std::string_view kThaiIncompleteMark = "(ไม่ครบ)";

struct SummaryCostInputs {
  const SummaryGrid* grid = nullptr;
  SummaryClassTicks ticked{};  // Call-k exactly "1"
  std::string report;          // "Dep", "Ext" or "Trk"; anything else: no selection line
  bool thai = false;
  std::string company;         // trimmed here
  std::string period_line;
};

// One line of the table. Its cells stand after the two label fields:
// the class columns, then (items and totals) the row or grand total.
struct SummaryCostLine {
  enum class Kind { Blank, Text, Missing, Heading, Item, Totals };
  Kind kind = Kind::Blank;
  std::string label;               // Text, Heading, Item, Totals
  std::vector<std::string> cells;  // Heading: class names; Item, Totals: costs and the total
};

struct SummaryCostTable {
  int columns = 4;  // 4 + the ticked classes: empty, label, empty, classes, total
  std::vector<SummaryCostLine> lines;
};

// The table of a grid: item lines from row 1, or row 2 when row 1 names the
// selection (one department, or a trunk group); the first empty item ends
// them. A cost above zero shows "#,##0.00" and counts to its class total;
// zero and negative costs show "-" but still count to the row total. Every
// total is rounded to two decimals as it is added to; the grand total sums
// the row totals.
// The month files that could not be read are named in the title, with the
// incomplete mark.
SummaryCostTable Summary_Cost_Table(const SummaryCostInputs& in, std::string_view unread_months = {});

// The three layouts of the table.
ExportLines Summary_Text_Lines(const SummaryCostTable& table);
ExportLines Summary_Csv_Lines(const SummaryCostTable& table);
// With the column names "1".."N" in row 1.
SheetCells Summary_Sheet_Cells(const SummaryCostTable& table);

// The attachment names of a period kind and file type ("TXT", "CSV",
// "XLS"); empty when the pair has no writer.
std::string Summary_Attachment_Name(std::string_view period_kind, std::string_view file_type);
// Every name a summary attachment can have.
const std::vector<std::string>& Summary_Attachment_Names();

struct SummaryReportInputs {
  std::filesystem::path schedule_file;      // empty: <app>/Setting/Schedule.ini
  std::filesystem::path attachment_folder;  // empty: <app>
  SummaryBuildInputs build;
  // The company name in a language; empty function: the settings' names.
  std::function<std::string(bool thai)> company;
};

// A schedule's build and its writer. `attachment` is empty when there is
// nothing to mail: no writer ran (an unknown period kind or file type, a
// period that cannot be read) or it failed; `failure` then says why.
struct SummaryReportOutcome {
  std::filesystem::path attachment;
  std::string failure;
  SummaryScheduleData data;
};

// Before the build, every summary attachment left in the folder is deleted,
// so an earlier run's file can never go out with this schedule's mail.
SummaryReportOutcome Do_Email_Summary_Report(int n, const SummaryReportInputs& inputs = {});

// The mail step of a built schedule: the attachment mailed to `recipient`
// with the words "Summary Group", then deleted whatever the outcome. `done`
// gets "OK" or "BAD !"; it is called from the event loop, never from within
// this call. Without an attachment nothing is sent and the answer is
// "BAD !" (the reason goes to the diagnostic log); a report that went out
// without the calls of a month file that could not be read answers "BAD !"
// too.
void Do_Email_Send_Summary(MailSender& sender, const EmailConfig& config, std::string_view recipient,
                           const SummaryReportOutcome& report, std::function<void(const std::string&)> done);

}  // namespace ovira
