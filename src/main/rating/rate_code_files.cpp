/*
 * Turns the rate-code text files into in-memory tables and gathers the problems it notes into one
 * report. Text in the old fixed-width form is converted to "|" rows, the file is copied aside and
 * replaced, and the table is then filled from the converted text in memory, so a failed disk step
 * does not change what the table holds. Filling first clears the rows and drops the indexes that
 * lookups built from them. Load_Rate_Tables runs the loaders in turn on one shared report.
 */
#include "main/rating/rate_code_files.h"

#include <filesystem>
#include <system_error>

#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/text.h"

namespace ovira {

namespace {

// The length follows from the field list below: the last field begins at 186 and is 8 wide, so it
// ends at 186 + 8 - 1 = 193.
constexpr long kOldRowLength = 193;
constexpr std::size_t kColumns = 20;

// First position and width of the 16 fields of an old row.
constexpr struct {
  long start, width;
} kOldFields[16] = {{1, 25},   {26, 25},  {51, 20},  {71, 20},  {91, 20},  {111, 5},  {116, 6},  {122, 8},
                    {130, 8},  {138, 8},  {146, 8},  {154, 8},  {162, 8},  {170, 8},  {178, 8},  {186, 8}};

void Note(RateLoadReport& report, std::string problem) {
  // Logged first, because the move on the next line takes the text away.
  Diag_Log(DiagEvent::Rating, problem);
  report.problems.push_back(std::move(problem));
}

bool Is_Bracket_Line(std::string_view trimmed) {
  return !trimmed.empty() && trimmed.front() == '[' && trimmed.back() == ']';
}

// The lines after the bracket header that hold "|": rows of the current
// form under an old-form header.
bool Has_Bar_Rows(std::string_view text) {
  bool header = true;
  for (const std::string& raw : Split_Lines(text)) {
    const std::string_view line = Trim_Blanks_View(raw);
    if (line.empty()) continue;
    if (!header && line.find('|') != std::string_view::npos) return true;
    header = false;
  }
  return false;
}

// The text without its first non-empty line.
std::string Without_Header(std::string_view text) {
  std::string out;
  bool header = true;
  for (const std::string& raw : Split_Lines(text)) {
    if (header && !Trim_Blanks_View(raw).empty()) {
      header = false;
      continue;
    }
    out += raw;
    out += '\n';
  }
  return out;
}

// True when the table has rows and every amount and rate slot of them
// reads 0: the table as delivered, before the operator priced it.
bool Rates_Unset(const RateCodeTable& table) {
  const std::size_t in_use = table.Rows_In_Use();
  // A table without rows does not count as unpriced, so a missing file is reported once and not
  // twice.
  if (in_use == 0) return false;
  for (std::size_t i = 0; i < in_use; ++i)
    for (int column = 8; column <= 16; ++column)
      if (Val_Number(table.rows[i].Cell(column)) != 0) return false;
  return true;
}

}  // namespace

std::string RateLoadReport::Start_Up_Message() const {
  if (problems.empty()) return {};
  std::string text = "The rate tables were loaded with these problems:";
  for (const std::string& p : problems) text += "\n" + p;
  return text;
}

bool Is_Old_Rate_Code_Form(std::string_view text) {
  for (const std::string& raw : Split_Lines(text)) {
    const std::string_view line = Trim_Blanks_View(raw);
    if (!line.empty()) return Is_Bracket_Line(line);
  }
  return false;
}

std::string Convert_Old_Rate_Code_Text(std::string_view text, std::size_t& rows) {
  std::string out;
  rows = 0;
  for (const std::string& raw : Split_Lines(text)) {
    const std::string line = Trim_Blanks(raw);
    // The length is tested first, so back() is never reached with an empty line. A line ending in
    // "]" is dropped even at full length.
    if (Char_Count(line) != static_cast<std::size_t>(kOldRowLength) || line.back() == ']') continue;
    for (std::size_t f = 0; f < std::size(kOldFields); ++f) {
      // Sixteen fields give 15 bars, so field n lands in column n and columns 17 to 20 stay empty
      // when the row is read back.
      if (f > 0) out += '|';
      std::string field = Trim_Blanks(Mid_Chars(line, kOldFields[f].start, kOldFields[f].width));
      for (char& ch : field)
        if (ch == '|') ch = '/';
      out += field;
    }
    out += "\r\n";
    ++rows;
  }
  return out;
}

void Fill_Rate_Code_Table(std::string_view text, RateCodeTable& table, std::string_view file,
                          RateLoadReport& report) {
  table.rows.clear();
  // Needed although the rows are replaced anyway: clear() keeps the vector's memory, so a reload
  // with the same number of rows can end at the same address, and a lookup would take the old
  // index for a current one.
  table.indexes.Forget();
  std::size_t left_out_rows = 0;
  std::size_t long_lines = 0;
  std::size_t hidden_at = 0;  // row number of the first row with an empty name, 0 for none
  bool hides_rows = false;
  for (const std::string& raw : Split_Lines(text)) {
    const std::string_view line = Trim_Blanks_View(raw);
    if (line.empty()) continue;
    if (table.rows.size() >= table.capacity) {
      ++left_out_rows;
      continue;
    }
    CodeRow& row = table.rows.emplace_back();
    std::size_t column = 0;
    std::size_t start = 0;
    bool too_many = false;
    // Runs once more than there are bars: "a||b" gives "a", an empty cell and "b", and a bar at
    // the end gives a last empty cell. Cells past the 20th are walked over without being stored.
    while (true) {
      const std::size_t bar = line.find('|', start);
      const std::string_view cell = line.substr(start, bar == std::string_view::npos ? line.npos : bar - start);
      if (column < kColumns)
        row.columns[column] = Trim_Blanks(cell);
      else
        too_many = true;
      ++column;
      if (bar == std::string_view::npos) break;
      start = bar + 1;
    }
    if (too_many) ++long_lines;
    // The flag is raised only when a stored row follows the nameless one. With five rows and no
    // name in the third, hidden_at becomes 3 and the fourth sets hides_rows; a nameless last row
    // is not noted. The number counts stored rows, not lines of the file.
    if (hidden_at != 0)
      hides_rows = true;
    else if (row.Cell(1).empty())
      hidden_at = table.rows.size();
  }
  const std::string name(file);
  if (left_out_rows > 0)
    Note(report, name + ": " + std::to_string(left_out_rows) + " rows beyond the first " +
                     std::to_string(table.capacity) + " were left out");
  if (long_lines > 0)
    Note(report, name + ": " + std::to_string(long_lines) + " rows have more than 20 cells; the cells beyond were left out");
  if (hides_rows)
    Note(report, name + ": row " + std::to_string(hidden_at) + " has no name and ends the table; the rows after it are not used");
}

void Load_Rate_Code_File(std::string_view file, RateCodeTable& table, RateLoadReport& report) {
  const std::string name(file);
  const std::filesystem::path path = App_File("Rate/" + name);
  std::error_code ec;
  // With ec the test reports no error by exception; a path that cannot be examined gives false and
  // counts as missing.
  if (!std::filesystem::exists(path, ec)) {
    // No Forget() is needed here: an index built from one or more rows no longer matches a row
    // count of 0.
    table.rows.clear();
    Note(report, name + " is missing; its table is empty");
    return;
  }
  const auto content = Read_File(path);
  if (!content) {
    table.rows.clear();
    Note(report, name + " cannot be read; its table is empty");
    return;
  }
  if (!Is_Old_Rate_Code_Form(*content)) {
    Fill_Rate_Code_Table(*content, table, file, report);
    return;
  }
  std::size_t rows = 0;
  const std::string converted = Convert_Old_Rate_Code_Text(*content, rows);
  if (rows == 0 && Has_Bar_Rows(*content)) {
    // A conversion would keep none of these rows: the file stays as it is
    // and is read without its header.
    Note(report, name + " begins with a header but holds rows of the current form; it was read without converting");
    Fill_Rate_Code_Table(Without_Header(*content), table, file, report);
    return;
  }
  std::filesystem::path kept = path;
  // Appended to the whole name, not exchanged for the extension: Code-Local.txt is kept as
  // Code-Local.txt.old.
  kept += ".old";
  // The copy must succeed before the file is replaced, or the old rows could be lost. An earlier
  // .old file is overwritten.
  std::filesystem::copy_file(path, kept, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec)
    Note(report, name + " is in the old form and could not be kept as " + kept.filename().string() +
                     "; it was read without converting");
  else if (!Replace_File_Locked(path, converted))
    Note(report, name + " is in the old form and could not be rewritten; it was read without converting");
  else
    Diag_Log(DiagEvent::Rating, name + ": " + std::to_string(rows) +
                                    " rows converted from the old form; the old file is " + kept.filename().string());
  // All three outcomes above end here with the same rows. A file that was not replaced is still in
  // the old form, so the next load converts it again.
  Fill_Rate_Code_Table(converted, table, file, report);
}

void Load_Code_Internal(RateCodeTables& t, RateLoadReport& r) { Load_Rate_Code_File("Code-Internal.txt", t.Internal, r); }
void Load_Code_Incoming(RateCodeTables& t, RateLoadReport& r) { Load_Rate_Code_File("Code-Incoming.txt", t.Incoming, r); }
void Load_Code_Local(RateCodeTables& t, RateLoadReport& r) { Load_Rate_Code_File("Code-Local.txt", t.Local, r); }
void Load_Code_Mobile(RateCodeTables& t, RateLoadReport& r) { Load_Rate_Code_File("Code-Mobile.txt", t.Mobile, r); }
void Load_Code_Longdx(RateCodeTables& t, RateLoadReport& r) { Load_Rate_Code_File("Code-Longdx.txt", t.Longdx, r); }
void Load_Code_International(RateCodeTables& t, RateLoadReport& r) {
  Load_Rate_Code_File("Code-International.txt", t.International, r);
}
void Load_Code_Tieline(RateCodeTables& t, RateLoadReport& r) { Load_Rate_Code_File("Code-Tieline.txt", t.Tieline, r); }
void Load_Code_Telnet(RateCodeTables& t, RateLoadReport& r) { Load_Rate_Code_File("Code-Telnet.txt", t.Telnet, r); }

RateLoadReport Load_Rate_Tables(RateCodeTables& tables, LongDxMatrix& matrix, bool bLoad_LongDx_From_File) {
  RateLoadReport report;
  Load_Code_Internal(tables, report);
  Load_Code_Incoming(tables, report);
  Load_Code_Local(tables, report);
  Load_Code_Mobile(tables, report);
  Load_Code_Longdx(tables, report);
  Load_Code_International(tables, report);
  // International calls are priced from their table alone: say so before
  // bills go out at 0.00.
  if (Rates_Unset(tables.International))
    Note(report, std::string(kRatesNotSet));
  Load_Code_Tieline(tables, report);
  Load_Code_Telnet(tables, report);
  if (bLoad_LongDx_From_File) {
    std::string problem = Load_LongDx_Matrix(matrix);
    // Load_LongDx_Matrix has already logged its problem, so the text goes straight into the
    // report; Note would log it a second time.
    if (!problem.empty()) report.problems.push_back(std::move(problem));
  } else {
    Set_Default_LongDx_Matrix(matrix);
  }
  return report;
}

}  // namespace ovira
