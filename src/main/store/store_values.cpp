// Queue entries split into the values of a [Data] row, and the values and
// keys a call adds to its summaries.
#include <chrono>
#include <cstdio>

#include "main/store/call_store.h"
#include "main/store/store_parts.h"
#include "shared/decimal.h"
#include "shared/duration_text.h"
#include "shared/department_path.h"
#include "shared/text.h"

namespace ovira {

using namespace store_parts;

namespace {

// Positions count from 1, as in the date and time layouts read below. A start outside the text
// gives an empty view, where substr alone would throw, and a count past the end is cut short.
std::string_view Chars_At(std::string_view text, size_t from, size_t count) {
  if (from < 1 || from > text.size()) return {};
  return text.substr(from - 1, count);
}

// Blanks passed over, then the leading digits as a number.
std::int64_t Leading_Digits_Number(std::string_view text) {
  std::int64_t value = 0;
  int digits = 0;
  for (char c : text) {
    // Blanks between digits are skipped too, so "1 2" reads as 12.
    if (c == ' ') continue;
    // Stopping at 18 digits keeps the value below 10^18, within 64 bits; further digits are
    // dropped.
    if (c < '0' || c > '9' || digits >= 18) break;
    value = value * 10 + (c - '0');
    ++digits;
  }
  return value;
}

// Leading_Digits_Number of the parts as if joined, without joining them.
std::int64_t Joined_Digits_Number(std::initializer_list<std::string_view> parts) {
  std::int64_t value = 0;
  int digits = 0;
  for (auto part : parts)
    for (char c : part) {
      if (c == ' ') continue;
      // Leaves both loops: a bad character ends the whole number, so "2024", "0x", "15" gives
      // 20240 and the last part is not read.
      if (c < '0' || c > '9' || digits >= 18) return value;
      value = value * 10 + (c - '0');
      ++digits;
    }
  return value;
}

}  // namespace

std::optional<std::string> store_parts::Valid_Month_File(std::string_view name) {
  constexpr std::string_view head = "Report-";
  // The length check guarantees the six digits, so the cuts below stay inside the name.
  if (name.substr(0, head.size()) != head || name.size() < head.size() + 6) return std::nullopt;
  const std::string_view digits = name.substr(head.size(), 6);
  const std::string_view tail = name.substr(head.size() + 6);
  if (!Is_All_Digits(digits) || (tail != ".db" && tail != ".mdb")) return std::nullopt;
  // "Report-032024.mdb" asks for month 3 of 2024. The returned name is the one built here, not the
  // text passed in, so both endings lead to the same file.
  const std::string file = Month_File_Name(std::stoi(std::string(digits.substr(0, 2))),
                                           std::stoi(std::string(digits.substr(2, 4))));
  if (file.empty()) return std::nullopt;
  return file;
}

int store_parts::Class_Of(std::string_view destype) {
  const Decimal d = Decimal::From_Text(destype);
  for (int c = 1; c <= 8; ++c)
    if (d == Decimal::From_Int(c)) return c;
  return 0;
}

namespace {

bool Is_Missed(std::string_view show) { return Decimal::From_Text(show).Is_Zero(); }

// A fraction is cut off before adding, so "2.7" becomes "3".
std::string Plus_One(std::string_view count) {
  return std::to_string(Decimal::From_Text(count).Truncated() + 1);
}

// Sunday is "1" and Saturday "7": "15/03/2024", a Friday, has encoding 5 and gives "6".
std::string Weekday_Of(std::string_view date) {
  using namespace std::chrono;
  const year_month_day ymd{year{static_cast<int>(Leading_Digits_Number(Chars_At(date, 7, 4)))},
                           month{static_cast<unsigned>(Leading_Digits_Number(Chars_At(date, 4, 2)))},
                           day{static_cast<unsigned>(Leading_Digits_Number(Chars_At(date, 1, 2)))}};
  // Must come before sys_days, which gives no meaningful day for an impossible date; "0" lies
  // outside the weekday numbers.
  if (!ymd.ok()) return "0";
  return std::to_string(weekday{sys_days{ymd}}.c_encoding() + 1);
}

}  // namespace

std::string store_parts::Date_Text(std::int64_t date) {
  // Keeps the date to eight digits; anything outside becomes "00/00/0000".
  if (date < 0 || date > 99999999) date = 0;
  // "DD/MM/YYYY", written out digit by digit: it is made for every call.
  const auto digit = [date](int place) {
    std::int64_t d = date;
    for (int i = 0; i < place; ++i) d /= 10;
    return static_cast<char>('0' + d % 10);
  };
  // Place 0 is the last digit: for 20240315 places 1 and 0 give "15", 3 and 2 give "03", and 7 to
  // 4 give "2024".
  return {digit(1), digit(0), '/', digit(3), digit(2), '/', digit(7), digit(6), digit(5), digit(4)};
}

namespace {

// The month file a queue entry names. A store takes entries of one month
// after another, so the last name checked is kept for the next entry.
std::optional<std::string> Entry_Month_File(std::string_view part) {
  // Each thread has its own pair, so no lock is needed. Only accepted names are kept; a rejected
  // one is checked again each time.
  thread_local std::string last_part;
  thread_local std::string last_file;
  if (!last_file.empty() && part == last_part) return last_file;
  std::optional<std::string> file = store_parts::Valid_Month_File(part);
  if (file) {
    last_part.assign(part);
    last_file = *file;
  }
  return file;
}

}  // namespace

std::optional<EntryFields> Split_Queue_Entry(std::string_view entry) {
  // Outer blanks go first, so a blank after the closing bar does not count as a further value.
  const std::string_view text = Trim_Blanks_View(entry);
  EntryFields f;
  size_t piece = 0;
  // Piece 0 is the month file and pieces 1 to 31 are the values. The entry must close with a bar,
  // which leaves an empty piece 32 as the last one.
  for (size_t start = 0;; ++piece) {
    const size_t bar = text.find('|', start);
    const bool last = bar == std::string_view::npos;
    const std::string_view part = text.substr(start, last ? std::string_view::npos : bar - start);
    if (piece == 0) {
      auto file = Entry_Month_File(part);
      if (!file) return std::nullopt;
      f.month_file = std::move(*file);
    } else if (piece <= kDataFieldCount) {
      f.values[piece - 1].assign(part);
    } else if (!last || !part.empty()) {
      return std::nullopt;  // more than 31 values
    }
    if (last) break;
    start = bar + 1;
  }
  // The loop stops with piece at the number of the last piece. An entry with too few values, or
  // without the closing bar, ends below 32 and is refused.
  if (piece != kDataFieldCount + 1) return std::nullopt;
  return f;
}

void Adjust_Data_Values(EntryFields& f) {
  auto& v = f.values;
  if (v[kSpace] == "1") v[kSpace].clear();
  // Starts at kUser, so the two fields before it keep their blanks.
  for (size_t i = kUser; i < kDataFieldCount; ++i) {
    const std::string_view trimmed = Trim_Blanks_View(v[i]);
    // The view points into v[i] itself, so the text goes through a new string before it replaces
    // the old one.
    if (trimmed.size() != v[i].size()) v[i] = std::string(trimmed);
  }
  // Has to follow the trimming: a User of blanks only counts as empty here, and the extension
  // copied in is already trimmed.
  if (v[kUser].empty()) v[kUser] = v[kExtension];
  // The department path without the extension's own node "\< ext >", its
  // last node: department names may hold "<" themselves.
  v[kDepartment] = Department_Of_Path(v[kDepartment]);
}

// Reads fixed places of "DD/MM/YYYY" without checking the separators: "15/03/2024" gives 20240315,
// which sorts by time.
std::int64_t Date_Number(std::string_view date) {
  return Joined_Digits_Number({Chars_At(date, 7, 4), Chars_At(date, 4, 2), Chars_At(date, 1, 2)});
}

std::int64_t Month_Number(std::string_view date) {
  return Joined_Digits_Number({Chars_At(date, 7, 4), Chars_At(date, 4, 2)});
}

// "09:05:30" gives 90530; the leading zero is lost in the number.
std::int64_t Time_Number(std::string_view t) {
  return Joined_Digits_Number({Chars_At(t, 1, 2), Chars_At(t, 4, 2), Chars_At(t, 7, 2)});
}

SummaryCallValues Summary_Call_Values(const EntryFields& f) {
  SummaryCallValues c;
  c.Show = f.values[kShow];
  c.Destype = f.values[kDestype];
  const std::string& total = f.values[kTotal];
  // These three forms all mean no cost. Otherwise the thousands commas are dropped, so "1,234.50"
  // is summed as "1234.50".
  if (total == "-" || total == "0" || total.empty()) {
    c.Total = "0.00";
  } else {
    for (char ch : total)
      if (ch != ',') c.Total.push_back(ch);
  }
  const std::string& long_min = f.values[kLongMin];
  c.LongMin = long_min == "-" || long_min == "0" || long_min.empty() ? std::string("0:00") : long_min;
  return c;
}

// Reads the fields as they stand, so Adjust_Data_Values has to run first: it fills an empty User
// and shortens the department path, and both serve as items here.
SummaryKey Summary_Key_Of(SummaryKind kind, const EntryFields& f) {
  SummaryKey key;
  key.date_key = Summary_Is_Daily(kind) ? Date_Number(f.values[kDate]) : Month_Number(f.values[kDate]);
  key.item = kind == SummaryKind::DExt || kind == SummaryKind::MExt ? f.values[kUser] : f.values[kDepartment];
  // Going through a number drops the leading zero, so hour "09" is keyed as "9".
  if (kind == SummaryKind::HDep) key.third = std::to_string(Val_Whole(Chars_At(f.values[kTime], 1, 2)));
  if (kind == SummaryKind::WDep) key.third = Weekday_Of(f.values[kDate]);
  return key;
}

ClassedCall store_parts::Classed(SummaryCallValues values) {
  ClassedCall c;
  c.klass = Class_Of(values.Destype);
  c.missed = Is_Missed(values.Show);
  // Moved last, because the class and the missed flag are read from the same values.
  c.values = std::move(values);
  return c;
}

SummaryCells store_parts::New_Classed_Cells(const ClassedCall& call, std::string_view untouched) {
  SummaryCells cells;
  cells.fill(std::string(untouched));
  // A call without a class still yields a row, with every cell left as untouched.
  if (call.klass == 0) return cells;
  // Each class owns four cells in a row: total, count, time and missed count. Class 3 starts at
  // cell 8 and ends at cell 11.
  const size_t at = static_cast<size_t>(call.klass - 1) * 4;
  if (call.missed) {
    cells[at + 3] = "1";
  } else {
    cells[at] = call.values.Total;
    cells[at + 1] = "1";
    cells[at + 2] = call.values.LongMin;
  }
  return cells;
}

void store_parts::Add_Classed_Call(SummaryCells& cells, const ClassedCall& call) {
  if (call.klass == 0) return;
  const size_t at = static_cast<size_t>(call.klass - 1) * 4;
  // A missed call raises only the missed count; its total and time are not added.
  if (call.missed) {
    cells[at + 3] = Plus_One(cells[at + 3]);
    return;
  }
  // The sum is rounded to two places at each call: "10.50" plus "2.25" is stored as "12.75".
  cells[at] = (Decimal::From_Text(call.values.Total) + Decimal::From_Text(cells[at])).Round(2).Format_Plain();
  cells[at + 1] = Plus_One(cells[at + 1]);
  cells[at + 2] = Line_Result_Time_Add(cells[at + 2], call.values.LongMin);
}

// Works out the class anew on each use; code that adds one call to several kinds calls Classed
// once and passes the result on.
SummaryCells New_Summary_Cells(const SummaryCallValues& call, std::string_view untouched) {
  return New_Classed_Cells(Classed(call), untouched);
}

void Add_Call_To_Summary_Cells(SummaryCells& cells, const SummaryCallValues& call) {
  Add_Classed_Call(cells, Classed(call));
}

}  // namespace ovira
