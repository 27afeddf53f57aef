/*
 * Turns loaded calls into the class sections of each item's file. For every ticked class,
 * Add_Detail_Sections appends a heading to the made items, hands each call to its item as a
 * numbered row, and closes with the money total. Headings and call rows walk the same column
 * layout of the run, which maps a column position to a field number; that number picks both the
 * caption and the cell. Everything is appended to the items' lines in memory, so the heading
 * blocks must be there first and writing the files is left to the caller.
 */
#include "main/email/detail_rows.h"

#include <string>

#include "platform/diag_log.h"
#include "shared/text.h"

namespace ovira {
namespace {

struct Caption {
  const char* english;
  const char* thai;
};

// Indexed by class number, with an empty entry 0 so that class 1 is element 1.
constexpr std::array<Caption, 9> kClassCaptions = {{{"", ""},
                                                    {"Internal", "โทรภายใน"},
                                                    {"Incoming", "โทรเข้า"},
                                                    {"Local", "โทรในจังหวัด"},
                                                    {"Mobile", "โทรมือถือ"},
                                                    {"Long Dx.", "โทรต่างจังหวัด"},
                                                    {"International", "โทรต่างประเทศ"},
                                                    {"Tie Line", "Tie Line"},
                                                    {"Telnet", "Telnet"}}};

// Indexed by the field numbers that Detail_Cell switches on, so the two must change together:
// entry 16 is "Total" and case 16 gives Total_Text. Entries 0 and 1 are fillers, and field 17, the
// call status, has a caption of blanks.
constexpr std::array<Caption, 21> kColumnCaptions = {{{"", ""},
                                                     {"", ""},
                                                     {"User", "ผู้โทร"},
                                                     {"Phone Number", "เบอร์โทร"},
                                                     {"Date", "วันโทร"},
                                                     {"Time", "เวลาโทร"},
                                                     {"Time", "เวลาโทร"},
                                                     {"Authorize", "คนโทร"},
                                                     {"From", "จาก"},
                                                     {"Extension", "โทรเครื่อง"},
                                                     {"To", "โอน"},
                                                     {"Trunk", "สายนอก"},
                                                     {"Min", "ใช้สาย"},
                                                     {"Min", "ใช้เวลา"},
                                                     {"Charge", "ครั้งละ"},
                                                     {"Rate", "นาทีละ"},
                                                     {"Total", "รวมเงิน"},
                                                     {"   ", "   "},
                                                     {"Destination", "โทรปลายทาง"},
                                                     {"Des. Group", "กลุ่มหมายเลข"},
                                                     {"Department", "กลุ่มหน่วยงาน  "}}};

// The stored time of day without its leading zero, as h:mm:ss (5 gives
// 0:00:05, 93005 gives 9:30:05).
std::string Clock_Text(std::int64_t hhmmss) {
  // A negative time is shown as 0:00:00. Padding to five digits guarantees one hour digit and
  // makes both insert positions valid.
  std::string s = std::to_string(hhmmss < 0 ? 0 : hhmmss);
  if (s.size() < 5) s.insert(0, 5 - s.size(), '0');
  s.insert(s.size() - 2, ":");
  // Counted from the end with the first colon already in, so five characters (mm:ss) stay to the
  // right: 143005 becomes 1430:05, then 14:30:05.
  s.insert(s.size() - 5, ":");
  return s;
}

bool Starts_With_Zero(std::string_view v) { return !v.empty() && v.front() == '0'; }

bool Csv_Form(std::string_view file_type) { return file_type == "CSV"; }

// A line break or tab inside a value would split the row or shift its
// cells in a text file: each becomes a blank.
std::string One_Line(std::string v) {
  // Replaced one for one, so a CR LF pair turns into two blanks and the value keeps its length.
  for (char& ch : v)
    if (ch == '\r' || ch == '\n' || ch == '\t') ch = ' ';
  return v;
}

}  // namespace

// The view points into constant literals, so it stays valid for the whole program run.
std::string_view Detail_Class_Caption(int c, bool thai) {
  if (c < 1 || c > kDetailClasses) return {};
  const Caption& k = kClassCaptions[static_cast<std::size_t>(c)];
  return thai ? k.thai : k.english;
}

std::string_view Detail_Column_Caption(int f, bool thai) {
  if (f < 2 || f > kListColumns) return {};
  const Caption& k = kColumnCaptions[static_cast<std::size_t>(f)];
  return thai ? k.thai : k.english;
}

bool Detail_Class_Ticked(const EmailSchedule& schedule, int c) {
  if (c < 1 || c > kDetailClasses) return false;
  // The schedule's list starts at 0, so class 1 is read from element 0. " 1 " is ticked, while
  // "01" or an empty value is not.
  return Trim_Blanks(schedule.calls[static_cast<std::size_t>(c - 1)]) == "1";
}

std::string Detail_Money(const Decimal& amount) { return amount.Format_Fixed(2, true); }

// Values come out in the text form the call carries, except the date, the time of field 5 and the
// hidden account code. Line breaks and tabs are not handled here; Detail_Call_Line does that
// afterwards.
std::string Detail_Cell(const CallRow& call, int f, const DetailCellOptions& o) {
  // The apostrophe keeps a spreadsheet from reading a number and dropping
  // its leading zeros or its text form.
  auto text_zero = [&](const std::string& v) { return o.csv && Starts_With_Zero(v) ? "'" + v : v; };
  // Unlike text_zero, which turns 0812 into '0812 but leaves 812 alone, this marks every CSV
  // value, even an empty one.
  auto text_always = [&](const std::string& v) { return o.csv ? "'" + v : v; };
  // A lone "-" stands for no amount and stays unmarked.
  auto money = [&](const std::string& v) { return o.csv && v != "-" ? "'" + v : v; };
  switch (f) {
    case 1: return {};
    case 2: return text_zero(call.User);
    case 3: return text_always(call.DialNumber);
    case 4: return call.Date > 0 ? call.Date_Text() : "//";
    case 5: return Clock_Text(call.LongTime);
    case 6: return call.time;
    case 7: {
      // An empty code stays empty for everyone, so the name in angle brackets appears only where a
      // code was really used.
      if (call.Authorize.empty() || o.admin_logged_on) return text_zero(call.Authorize);
      return text_zero("< " + Trim_Blanks(o.thai ? call.NameThai : call.NameEnglish) + " >");
    }
    case 8: return text_zero(call.Start);
    case 9: return text_zero(call.Extension);
    case 10: return text_zero(call.Next);
    case 11: return text_zero(call.Trunk);
    case 12: return call.LongMin_Text;
    case 13: return call.Min;
    case 14: return text_always(call.Charge_Text);
    case 15: return money(call.Rate_Text);
    case 16: return money(call.Total_Text);
    case 17: return o.thai ? call.StatusThai : call.StatusEnglish;
    case 18: return o.thai ? call.DestinationThai : call.DestinationEnglish;
    case 19: return call.DestinationGroup;
    default: return o.thai ? call.DepThai : call.DepEnglish;
  }
}

std::vector<std::string> Detail_Separator_Line(std::string_view file_type) {
  return Csv_Form(file_type) ? std::vector<std::string>{"", ""} : std::vector<std::string>{};
}

// Starts at column 2 because the class caption takes the place of column 1, where call rows carry
// their number. A hidden column adds no cell, so the ones after it move left.
std::vector<std::string> Detail_Class_Heading_Line(const DetailRun& run, int c) {
  std::vector<std::string> line{"", std::string(Detail_Class_Caption(c, run.thai))};
  for (int k = 2; k <= kListColumns; ++k) {
    const auto at = static_cast<std::size_t>(k);
    if (run.columns.shown[at]) line.emplace_back(Detail_Column_Caption(run.columns.field[at], run.thai));
  }
  return line;
}

std::vector<std::string> Detail_Call_Line(const DetailRun& run, const CallRow& call, int n, bool admin_logged_on) {
  const DetailCellOptions options{Csv_Form(run.file_type), run.thai, admin_logged_on};
  std::vector<std::string> line{"", std::to_string(n)};
  // The same columns as the heading line, so every cell stands under its
  // caption and the sheet has a column for each.
  for (int k = 2; k <= kListColumns; ++k) {
    const auto at = static_cast<std::size_t>(k);
    if (run.columns.shown[at]) line.push_back(One_Line(Detail_Cell(call, run.columns.field[at], options)));
  }
  return line;
}

// With a total position of 3 the line starts with four empty cells, 0 to 3, and the amount lands
// in cell 4. The CSV apostrophe matches the one on the money cells above it.
std::vector<std::string> Detail_Totals_Line(const DetailRun& run, const Decimal& total) {
  // The total stands under the Total column: cell 0 is empty and cell 1
  // holds the caption or the row number, so that column is cell total + 1.
  std::vector<std::string> line(static_cast<std::size_t>(run.columns.total + 1), "");
  line.push_back((Csv_Form(run.file_type) ? "'" : "") + Detail_Money(total));
  return line;
}

// Appends without checking what is already there, so a second call on the same run would repeat
// every section. An unknown file type or a run without items is left untouched.
void Add_Detail_Sections(DetailRun& run, const DetailRecords& records, const DetailSectionInputs& inputs) {
  if (run.items.empty() || Detail_File_Extension(run.file_type).empty()) return;
  std::vector<std::string> texts;
  for (const DetailItem& item : run.items) texts.push_back(item.text);
  // Counted before the matcher is given the texts, as the limit between the schedule's own rows
  // and the member rows.
  const std::size_t item_rows = texts.size();
  ScheduleItemMatcher matcher(run.schedule.Report, texts, inputs.members);
  const std::vector<std::string> separator = Detail_Separator_Line(run.file_type);
  for (int c = 1; c <= kDetailClasses; ++c) {
    if (!Detail_Class_Ticked(run.schedule, c)) continue;
    const std::vector<std::string> heading = Detail_Class_Heading_Line(run, c);
    for (DetailItem& item : run.items) {
      // Items that were not made are skipped but keep their index, so row numbers, counts and
      // totals still line up with the items.
      if (!item.made) continue;
      item.lines.push_back(separator);
      item.lines.push_back(heading);
      item.lines.push_back(separator);
    }
    // Created anew for each class, which is what restarts the numbering at 1 and keeps one class's
    // money out of the next one's total.
    std::vector<int> counts(run.items.size(), 0);
    std::vector<Decimal> totals(run.items.size());
    for (const CallRow& call : records.by_class[static_cast<std::size_t>(c)]) {
      // Rows count from 1 and 0 means no item, hence the minus one wherever the row is used as an
      // index.
      std::size_t row = matcher.Row_Of(call.User, call.Trunk, Schedule_Call_Department(call));
      if (row == 0) continue;
      // A row past the schedule's own is a member the matcher listed for a
      // lone department or trunk group: its calls are that item's.
      if (row > item_rows) row = 1;
      DetailItem& item = run.items[row - 1];
      // A call whose item has no file is dropped here; it is not offered to another item.
      if (!item.made) continue;
      item.lines.push_back(Detail_Call_Line(run, call, ++counts[row - 1], inputs.admin_logged_on));
      // A "-" call is still listed and numbered, but is kept away from the money conversion:
      // totals of 12.50, - and 3.00 give three rows and 15.50.
      if (Trim_Blanks(call.Total_Text) != "-") totals[row - 1] = totals[row - 1] + Money_Of(call.Total_Text);
    }
    // Runs over all made items, so one without calls in this class still gets its totals line. The
    // closing separator and the next section's opening one leave two empty lines between classes.
    for (std::size_t r = 0; r < run.items.size(); ++r) {
      DetailItem& item = run.items[r];
      if (!item.made) continue;
      item.lines.push_back(separator);
      item.lines.push_back(Detail_Totals_Line(run, totals[r]));
      item.lines.push_back(separator);
    }
  }
}

}  // namespace ovira
