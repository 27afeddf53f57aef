/*
 * Builds the summary report of one mail schedule as a file and mails it. The build reads the
 * schedule, gathers its grid of costs and lays it out once as a table of typed lines; the text,
 * CSV and sheet layouts all start from that table, so they share its titles, amounts and totals.
 * The outcome carries the path of the written file or the reason there is none, and the sending
 * half takes that outcome, mails the file and deletes it afterwards. File names are fixed, so a
 * build first removes what an earlier one left in the folder.
 */
#include "main/email/summary_attachment.h"

#include <exception>
#include <system_error>
#include <utility>

#include "main/email/mail_sender.h"
#include "main/email/schedule_file.h"
#include "main/reports/engine/report_table.h"
#include "main/reports/export/csv_export.h"
#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "shared/email_settings.h"
#include "shared/property_settings.h"
#include "shared/text.h"

namespace ovira {

namespace {

using Kind = SummaryCostLine::Kind;

bool Ends_With(std::string_view s, char c) { return !s.empty() && s.back() == c; }

SummaryCostLine Line(Kind kind, std::string label = {}, std::vector<std::string> cells = {}) {
  return SummaryCostLine{kind, std::move(label), std::move(cells)};
}

// The selection line and the grid row the item lines start at; no line for
// a Report value that is none of the three.
struct Selection {
  bool present = false;
  std::string text;
  std::size_t first_row = 1;
};

// Decides from the first two row labels whether row 1 is a heading or an item. A heading moves
// into the selection line and the items start at row 2; otherwise the line stays general and row 1
// is an item.
Selection Selection_Of(const SummaryGrid& grid, std::string_view report, bool thai) {
  const std::string& item1 = grid.Row(1).label;
  const std::string t1 = Trim_Blanks(item1), t2 = Trim_Blanks(grid.Row(2).label);
  Selection s;
  s.present = true;
  if (report == "Dep") {
    // Two labels ending in ']' mean a list of departments. With "A [1]" and "B [2]" both stay
    // items; with "A [1]" and "<101>" the line reads "Selected by Departments A [1]" and the items
    // start at "<101>".
    if (Ends_With(t1, ']') && Ends_With(t2, ']')) {
      s.text = thai ? "แสดงการเลือกแผนก" : "Selected by Departments ";
    } else {
      s.text = (thai ? "แสดงการเลือกแผนก " : "Selected by Departments ") + item1;
      s.first_row = 2;
    }
  } else if (report == "Ext") {
    s.text = thai ? "แสดงการเลือกหมายเลขภายใน" : "Selected by Extensions ";
  } else if (report == "Trk") {
    if (t1.size() >= 2 && t1.front() == '[' && t1.back() == ']') {
      s.text = (thai ? "แสดงการเลือกหมายเลขสายนอก " : "Selected by Trunks ") + item1;
      s.first_row = 2;
    } else {
      s.text = thai ? "แสดงการเลือกหมายเลขสายนอก" : "Selected by Trunks ";
    }
  } else {
    s.present = false;
  }
  return s;
}

std::vector<std::string> Padded(std::vector<std::string> row, int columns) {
  // This would also cut a row longer than `columns`. With three classes ticked the table has 7
  // columns: an item row fills them, while a heading has 6 cells and gains an empty one.
  row.resize(static_cast<std::size_t>(columns));
  return row;
}

}  // namespace

// "032024" gives "Month  3  Year  2024": going through a number drops the leading zero.
std::string Auto_Period_Line(std::string_view mmyyyy, bool thai) {
  const std::string mm(mmyyyy.substr(0, 2));
  // Taking a substring from position 2 throws when the text is shorter than that, so a short text
  // gets an empty year instead.
  const std::string year(mmyyyy.size() > 2 ? mmyyyy.substr(2, 4) : std::string_view{});
  std::string month;
  try {
    month = std::to_string(std::stoi(mm));
  } catch (const std::exception&) {
    month = "0";
  }
  return thai ? "ประจำเดือนที่   " + month + "  ปี  " + year : "Month  " + month + "  Year  " + year;
}

std::string Customer_Period_Line(const CustomerPeriod& p, bool thai) {
  if (thai)
    return "จากวันที่   " + p.start_date + "  เวลา  " + p.start_time + "  ถึง  " + p.end_date + "  เวลา  " + p.end_time;
  return "From.  " + p.start_date + "  Time  " + p.start_time + "  To.  " + p.end_date + "  Time  " + p.end_time;
}

// Classes count from 1, so class c stands at index c - 1 here and in the ticked flags. The order
// of both caption lists must match the grid's classes, or amounts appear under the wrong heading.
std::string_view Summary_Class_Caption(int c, bool thai) {
  static constexpr std::string_view english[] = {"Internal", "Incoming",      "Local",    "Mobile",
                                                 "Long Dx.", "International", "Tie Line", "TelNet"};
  static constexpr std::string_view thai_names[] = {"โทรภายใน",       "โทรเข้า",        "โทรในจังหวัด", "โทรมือถือ",
                                                    "โทรต่างจังหวัด", "โทรต่างประเทศ", "Tie Line",     "TelNet"};
  if (c < 1 || c > kSummaryTickedClasses) return {};
  return thai ? thai_names[c - 1] : english[c - 1];
}

// An empty result means that no month failed to read; the title and the mail's final answer both
// test for that.
std::string Unread_Month_Files(const MonthReadOutcome& read) {
  std::string names;
  for (const MonthReadFailure& f : read.failed) names += (names.empty() ? "" : ", ") + f.month_file;
  return names;
}

// A Thai title gets the Thai mark and then the general one with the names of the months, so both
// stand in the line.
std::string Incomplete_Title(std::string_view title, std::string_view unread_months, bool thai) {
  std::string t(title);
  if (unread_months.empty()) return t;
  if (thai) t += " " + std::string(kThaiIncompleteMark);
  return t + " " + std::string(kIncompleteMark) + ": " + std::string(unread_months) + " could not be read";
}

SummaryCostTable Summary_Cost_Table(const SummaryCostInputs& in, std::string_view unread_months) {
  static const SummaryGrid empty_grid;
  const SummaryGrid& grid = in.grid ? *in.grid : empty_grid;
  SummaryCostTable t;
  int ticked = 0;
  for (bool b : in.ticked) ticked += b ? 1 : 0;
  // The four fixed columns are an empty first one, the label, an empty one after it and the row
  // total; each ticked class adds one.
  t.columns = 4 + ticked;

  const Selection sel = Selection_Of(grid, in.report, in.thai);
  // Positions matter in this opening block: Summary_Text_Lines doubles the blank lines at index 0
  // and 5. A line added or taken out here must be matched there.
  t.lines.push_back(Line(Kind::Blank));
  t.lines.push_back(Line(Kind::Text, Trim_Blanks(in.company)));
  t.lines.push_back(
      Line(Kind::Text,
           Incomplete_Title(in.thai ? "รายงานสรุปยอดรวมการใช้โทรศัพท์" : "Summary Report", unread_months, in.thai)));
  t.lines.push_back(Line(Kind::Text, in.period_line));
  // A Missing line holds the place of an absent selection line, so that the next blank stays at
  // index 5.
  t.lines.push_back(sel.present ? Line(Kind::Text, sel.text) : Line(Kind::Missing));
  t.lines.push_back(Line(Kind::Blank));
  std::vector<std::string> names;
  for (int c = 1; c <= kSummaryTickedClasses; ++c)
    if (in.ticked[static_cast<std::size_t>(c - 1)]) names.emplace_back(Summary_Class_Caption(c, in.thai));
  // The captions cover the ticked classes alone, so the row total at the end of the item lines has
  // no heading.
  t.lines.push_back(Line(Kind::Heading, in.thai ? "รายการ" : "Item", std::move(names)));
  t.lines.push_back(Line(Kind::Blank));

  std::array<Decimal, kSummaryTickedClasses> class_totals{};
  Decimal grand;
  for (std::size_t r = sel.first_row; r <= kSummaryGridRows; ++r) {
    const std::string name = Trim_Blanks(grid.Row(r).label);
    // The first row without a label ends the items, even if later rows are filled.
    if (name.empty()) break;
    std::vector<std::string> cells;
    Decimal row_total;
    for (int c = 1; c <= kSummaryTickedClasses; ++c) {
      // An unticked class is left out of the row total and the grand total as well, not just out
      // of the columns.
      if (!in.ticked[static_cast<std::size_t>(c - 1)]) continue;
      const Decimal v = grid.Row(r).Class(c).cost;
      // Sums are rounded to two places at each addition, so the grand total adds up the rounded
      // row totals as they are shown.
      row_total = (row_total + v).Round(2);
      // Ticked costs of 1.50, 0 and 2.25 give an amount, "-" and an amount, with a row total of
      // 3.75.
      if (v > Decimal{}) {
        Decimal& total = class_totals[static_cast<std::size_t>(c - 1)];
        total = (total + v).Round(2);
        cells.push_back(v.Format_Grouped());
      } else {
        cells.emplace_back("-");
      }
    }
    cells.push_back(row_total.Format_Grouped());
    grand = (grand + row_total).Round(2);
    t.lines.push_back(Line(Kind::Item, name, std::move(cells)));
  }
  t.lines.push_back(Line(Kind::Blank));
  std::vector<std::string> totals;
  for (int c = 1; c <= kSummaryTickedClasses; ++c)
    if (in.ticked[static_cast<std::size_t>(c - 1)])
      totals.push_back(class_totals[static_cast<std::size_t>(c - 1)].Format_Grouped());
  totals.push_back(grand.Format_Grouped());
  t.lines.push_back(Line(Kind::Totals, in.thai ? "รวมทั้งหมด" : "Total", std::move(totals)));
  t.lines.push_back(Line(Kind::Blank));
  return t;
}

ExportLines Summary_Text_Lines(const SummaryCostTable& table) {
  // The text file opens with two empty lines and has two after the title
  // block; every other line but the empty ones begins with a TAB, and the
  // item column is followed by two empty fields.
  ExportLines out;
  for (std::size_t i = 0; i < table.lines.size(); ++i) {
    const SummaryCostLine& l = table.lines[i];
    switch (l.kind) {
      case Kind::Blank:
        out.emplace_back();
        if (i == 0 || i == 5) out.emplace_back();
        break;
      case Kind::Missing: break;
      case Kind::Text: out.push_back({"", l.label}); break;
      case Kind::Heading:
      case Kind::Item:
      case Kind::Totals: {
        // Two empty fields follow the label here but one in the CSV and the sheet, so with three
        // ticked classes an item has 8 fields in the text file and 7 in the others.
        std::vector<std::string> row = {"", l.label, "", ""};
        row.insert(row.end(), l.cells.begin(), l.cells.end());
        out.push_back(std::move(row));
        break;
      }
    }
  }
  return out;
}

ExportLines Summary_Csv_Lines(const SummaryCostTable& table) {
  ExportLines out;
  for (const SummaryCostLine& l : table.lines) {
    switch (l.kind) {
      case Kind::Blank: out.push_back({"", ""}); break;
      case Kind::Missing: break;
      case Kind::Text: out.push_back({"", l.label}); break;
      case Kind::Heading:
      case Kind::Item:
      case Kind::Totals: {
        std::vector<std::string> row = {"", l.label, ""};
        row.insert(row.end(), l.cells.begin(), l.cells.end());
        out.push_back(std::move(row));
        break;
      }
    }
  }
  return out;
}

// Unlike the text and CSV layouts, a Missing line becomes an empty row here, so the rows below
// keep their place with or without a selection line.
SheetCells Summary_Sheet_Cells(const SummaryCostTable& table) {
  SheetCells rows;
  for (const SummaryCostLine& l : table.lines) {
    std::vector<std::string> row = {"", l.label, ""};
    row.insert(row.end(), l.cells.begin(), l.cells.end());
    rows.push_back(Padded(std::move(row), table.columns));
  }
  return With_Numbered_Column_Names(rows, table.columns);
}

// The file type is compared in upper case, so the caller converts it first. The period shows in
// the name of a text file only: a "Customer" schedule of type CSV is still "Report-Auto.csv". An
// empty name means that nothing can be written.
std::string Summary_Attachment_Name(std::string_view period_kind, std::string_view file_type) {
  if (period_kind != "Auto" && period_kind != "Customer") return {};
  if (file_type == "TXT") return period_kind == "Auto" ? "Report-Auto.txt" : "Report-Customer.txt";
  if (file_type == "CSV") return "Report-Auto.csv";
  if (file_type == "XLS") return "Report-Auto.xlsx";
  return {};
}

// Every name that Summary_Attachment_Name can give must stand here, because the clean-up before a
// build goes by this list.
const std::vector<std::string>& Summary_Attachment_Names() {
  static const std::vector<std::string> names = {"Report-Customer.txt", "Report-Auto.txt", "Report-Auto.csv",
                                                 "Report-Auto.xlsx"};
  return names;
}

SummaryReportOutcome Do_Email_Summary_Report(int n, const SummaryReportInputs& inputs) {
  SummaryReportOutcome out;
  const std::filesystem::path schedule_file = inputs.schedule_file.empty() ? Schedule_Ini() : inputs.schedule_file;
  const std::filesystem::path folder = inputs.attachment_folder.empty() ? App_Path() : inputs.attachment_folder;
  // Old attachments go before anything can fail, so that a build that ends early does not leave an
  // earlier report under a current name. A file that is not there is no error, and a failed
  // removal is ignored.
  for (const std::string& name : Summary_Attachment_Names()) {
    std::error_code ec;
    std::filesystem::remove(folder / name, ec);
  }
  const std::string tag = "summary schedule " + std::to_string(n) + ": ";
  try {
    const EmailSchedule schedule = Read_Schedule(n, schedule_file);
    const std::string file_type = Upper_Ascii(schedule.AFile);
    const bool thai = Upper_Ascii(schedule.Lang) == "THA";
    out.data = Build_Summary_Schedule(n, schedule_file, inputs.build);
    // Without `built` there is no report and the run ends. A failure text beside a built grid
    // means that parts were left out; it is logged and the report goes on.
    if (!out.data.built) {
      out.failure = out.data.failure;
      Diag_Log(DiagEvent::Mail, tag + out.failure + "; nothing is mailed");
      return out;
    }
    if (!out.data.failure.empty()) Diag_Log(DiagEvent::Mail, tag + "left out: " + out.data.failure);
    const std::string name = Summary_Attachment_Name(out.data.period_kind, file_type);
    if (name.empty()) {
      out.failure = "the file type \"" + schedule.AFile + "\" has no writer";
      Diag_Log(DiagEvent::Mail, tag + out.failure + "; nothing is mailed");
      return out;
    }
    SummaryCostInputs in;
    // The table is filled through this pointer into the outcome, so out.data must stay in place
    // until the table is made.
    in.grid = &out.data.grid;
    // Only an exact "1" ticks a class; a missing Call key reads as empty and leaves it out.
    for (int c = 0; c < kSummaryTickedClasses; ++c)
      in.ticked[static_cast<std::size_t>(c)] = schedule.calls[static_cast<std::size_t>(c)] == "1";
    in.report = schedule.Report;
    in.thai = thai;
    in.company = inputs.company ? inputs.company(thai) : Company_Name_For_Language(thai ? "Thai" : "English");
    in.period_line = out.data.period ? Customer_Period_Line(*out.data.period, thai)
                                     : Auto_Period_Line(out.data.auto_month, thai);
    const SummaryCostTable table = Summary_Cost_Table(in, Unread_Month_Files(out.data.read));
    const std::filesystem::path path = folder / name;
    // The name check above has already refused other types, so the last branch below is reached
    // for XLS alone. A new type needs a name and a branch of its own, or it would be written as a
    // sheet.
    bool written = false;
    // The attachment is deleted once its mail is done, and built afresh by
    // a run after a restart: it needs no sync.
    if (file_type == "TXT")
      written = Write_Tab_Separated_File(path, Summary_Text_Lines(table), FileSync::Passing);
    else if (file_type == "CSV")
      written = Write_Csv_File(path, Summary_Csv_Lines(table), FileSync::Passing);
    else
      written = Write_Xlsx_File(path, "Sheet1", Summary_Sheet_Cells(table));
    if (written) {
      out.attachment = path;
    } else {
      out.failure = "the attachment " + path.string() + " could not be written";
      Diag_Log(DiagEvent::Mail, tag + out.failure + "; nothing is mailed");
    }
  } catch (const std::exception& e) {
    // An empty attachment path is how the sending half knows that there is nothing to mail, so a
    // build that throws must not leave one set.
    out.attachment.clear();
    out.failure = std::string("the build failed: ") + e.what();
    Diag_Log(DiagEvent::Mail, tag + out.failure + "; nothing is mailed");
  }
  return out;
}

void Do_Email_Send_Summary(MailSender& sender, const EmailConfig& config, std::string_view recipient,
                           const SummaryReportOutcome& report, std::function<void(const std::string&)> done) {
  if (report.attachment.empty()) {
    // The refusal goes through the sender's queue, so that `done` does not run inside this call
    // and a stop of the sender still delivers it.
    sender.Later([done = std::move(done)] { done("BAD !"); });
    return;
  }
  const std::filesystem::path file = report.attachment;
  // The path and the unread months are copied into the callback, since `report` is a reference
  // that may be gone when the answer comes.
  Do_Send_Report_Email(sender, config, Trim_Blanks(recipient), file.string(), "Summary Group",
                       [file, unread = Unread_Month_Files(report.data.read),
                        done = std::move(done)](const std::string& result) {
                         std::error_code ec;
                         // The file goes whether the mail went or failed; a retry has to build it
                         // again.
                         std::filesystem::remove(file, ec);
                         const bool went = Trim_Blanks(result) == "OK";
                         if (!went) Diag_Log(DiagEvent::Mail, "summary mail failed: " + result);
                         // Recipients could not tell missing calls from none.
                         if (went && !unread.empty())
                           Diag_Log(DiagEvent::Mail, "summary mail went out incomplete: " + unread + " could not be read");
                         // A mail sent with months unread still answers "BAD !", so "OK" means
                         // both sent and complete.
                         done(went && unread.empty() ? "OK" : "BAD !");
                       });
}

}  // namespace ovira
