/*
 * Reads stored calls out of the month files for the reports. Plan_Report_Months cuts a date range
 * into one slice per month, and Read_Month_Calls runs one and the same SELECT against each slice's
 * file, handing every readable row to a callback. A file that fails does not end the read: it is
 * noted in the outcome and the next month follows. Note_Read_Outcome finally turns the plan's and
 * the outcome's gaps into notices on the report table. The field numbers, the column names and the
 * table of row members must keep the same order, as one number indexes all three.
 */
#include "main/reports/engine/month_reader.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "main/reports/engine/report_table.h"
#include "main/store/schemas.h"
#include "platform/clock.h"
#include "platform/diag_log.h"
#include "platform/work_stop.h"
#include "shared/duration_text.h"

namespace ovira {

namespace {

// Positions in Data_Field_Names, in Text_Member's table and in the bits of CallColumns, from kShow
// at 0 to kDialCode at 30; a field moved here has to move in the others too.
enum : int {
  kShow, kSpace, kUser, kDialNumber, kDate, kLongTime, kTime, kAuthorize, kStart, kExtension, kNext, kTrunk,
  kLongMin, kMin, kCharge, kRate, kTotal, kStatus, kDestination, kDestinationGroup, kDepartment, kDestype,
  kStatusThai, kStatusEnglish, kDestinationThai, kDestinationEnglish, kDepThai, kDepEnglish, kNameThai,
  kNameEnglish, kDialCode,
};

// Column names become part of the SQL text and cannot be bound like values, so they are checked
// against the fixed list of fields first.
bool Is_Data_Column(const std::string& column) {
  const auto& names = Data_Field_Names();
  return std::find(names.begin(), names.end(), column) != names.end();
}

// The text for a LIKE pattern that matches it literally: "%", "_" and the
// escape character itself are escaped with "\".
std::string Like_Literal(std::string_view text) {
  // "50%_a" becomes "50\%\_a"; the ESCAPE clause in Select_Sql names the same escape character.
  std::string p;
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') p += '\\';
    p += c;
  }
  return p;
}

// The fields a read hands on, in the order the statement selects them
// after the rowid; Date and LongTime always among them.
std::vector<int> Selected_Fields(const CallColumns& columns) {
  // The order made here serves twice: Select_Sql lists the columns by it and Read_Row takes them
  // off the row by it.
  std::vector<int> fields;
  for (int f = 0; f < kDataFieldCount; ++f)
    if (f == kDate || f == kLongTime || columns.Has(f)) fields.push_back(f);
  return fields;
}

std::string Select_Sql(const CallQuery& query, const std::vector<int>& fields) {
  std::string sql = "SELECT rowid";
  for (int f : fields) sql += ", " + Quote_Name(Data_Field_Names()[static_cast<std::size_t>(f)]);
  // Date and time are compared as a pair. From 20240105 at 100000 to 20240107 at 90000, a call on
  // the 6th passes at any hour, while one on the 5th needs 100000 or later; two separate ranges
  // would lose most of the 6th.
  sql += " FROM " + Quote_Name(kDataTable) +
         " WHERE (\"Date\" > ?1 OR (\"Date\" = ?1 AND \"LongTime\" >= ?2))"
         " AND (\"Date\" < ?3 OR (\"Date\" = ?3 AND \"LongTime\" <= ?4))";
  // The plain "?" marks take the numbers after ?4, in the order these clauses are written.
  // Read_Month_Calls binds its values in the same order, so a clause added or moved here needs the
  // same change there.
  for (const auto& e : query.equals)
    sql += " AND " + (e.null_as_empty ? "IFNULL(" + Quote_Name(e.column) + ", '')" : Quote_Name(e.column)) + " = ?";
  // A bare NULL <> 'x' is not true in SQL and would drop the row; with IFNULL a call whose field
  // is NULL counts as different from a non-empty value.
  for (const auto& n : query.not_equals) sql += " AND IFNULL(" + Quote_Name(n.column) + ", '') <> ?";
  for (const auto& b : query.begins_with) sql += " AND " + Quote_Name(b.column) + " LIKE ? ESCAPE '\\'";
  for (const auto& e : query.ends_with) sql += " AND " + Quote_Name(e.column) + " LIKE ? ESCAPE '\\'";
  for (const auto& c : query.contains) sql += " AND " + Quote_Name(c.column) + " LIKE ? ESCAPE '\\'";
  for (const auto& o : query.one_of) {
    // No allowed values means no call can match. The clause holds no "?", which fits the binding
    // loop, as it binds nothing for an empty list.
    if (o.values.empty()) {
      sql += " AND 0";
      continue;
    }
    sql += " AND IFNULL(" + Quote_Name(o.column) + ", '') IN (?";
    for (std::size_t i = 1; i < o.values.size(); ++i) sql += ", ?";
    sql += ")";
  }
  // The rowid settles the order of calls stored for the same second, so repeated reads of
  // unchanged data give the same sequence.
  sql += " ORDER BY \"Date\", \"LongTime\", rowid";
  return sql;
}

// The text member of a row that keeps each field as it is stored; none for
// the fields kept as numbers only.
std::string CallRow::* Text_Member(int field) {
  // Date, LongTime and Destype have no text member. Read_Row deals with those three before it uses
  // this table, because a null member pointer must not be followed.
  static const std::array<std::string CallRow::*, kDataFieldCount> members = {
      &CallRow::Show,          &CallRow::Space,          &CallRow::User,          &CallRow::DialNumber,
      nullptr,                 nullptr,                  &CallRow::time,          &CallRow::Authorize,
      &CallRow::Start,         &CallRow::Extension,      &CallRow::Next,          &CallRow::Trunk,
      &CallRow::LongMin_Text,  &CallRow::Min,            &CallRow::Charge_Text,   &CallRow::Rate_Text,
      &CallRow::Total_Text,    &CallRow::status,         &CallRow::Destination,   &CallRow::DestinationGroup,
      &CallRow::Department,    nullptr,                  &CallRow::StatusThai,    &CallRow::StatusEnglish,
      &CallRow::DestinationThai, &CallRow::DestinationEnglish, &CallRow::DepThai, &CallRow::DepEnglish,
      &CallRow::NameThai,      &CallRow::NameEnglish,    &CallRow::DialCode,
  };
  return members[static_cast<std::size_t>(field)];
}

// A prepared statement of one read, finalized on every path.
struct StatementCloser {
  void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using PreparedStatement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

// The text of a result column copied into `into`, whose storage is kept
// from row to row; NULL reads as the empty text.
void Assign_Text(sqlite3_stmt* st, int column, std::string& into) {
  // The text is asked for before its byte count, so the count belongs to the converted text.
  // SQLite's pointer lasts only until the next step, hence the copy.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
  if (text == nullptr) {
    into.clear();
    return;
  }
  into.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(st, column)));
}

// The row as a call, or false when it cannot be one (its date or time is
// not of the calendar, or not stored as a number). Only the selected
// fields are touched; money and durations are parsed only when selected.
bool Read_Row(sqlite3_stmt* st, const std::vector<int>& fields, CallRow& r, std::string& scratch) {
  // Column 0 is the rowid, so the selected fields start at 1.
  int column = 1;
  for (int f : fields) {
    const int c = column++;
    if (f == kDate || f == kLongTime) {
      // The type is tested before the value is fetched, as fetching converts: a date stored as the
      // text "20240105" would otherwise pass as a number.
      if (sqlite3_column_type(st, c) != SQLITE_INTEGER) return false;
      (f == kDate ? r.Date : r.LongTime) = sqlite3_column_int64(st, c);
      continue;
    }
    if (f == kDestype) {
      // The row keeps this field as a number only, so its text goes through the shared scratch
      // string.
      Assign_Text(st, c, scratch);
      r.Destype = Destype_Number(scratch);
      continue;
    }
    std::string& text = r.*Text_Member(f);
    Assign_Text(st, c, text);
    switch (f) {
      // A text that is no duration counts as 0 seconds, while LongMin_Text still shows it as
      // stored.
      case kLongMin: r.LongMin = Duration_Text_Seconds(text).value_or(0); break;
      case kCharge: r.Charge = Money_Of(text); break;
      case kRate: r.Rate = Money_Of(text); break;
      case kTotal: r.Total = Money_Of(text); break;
      default: break;
    }
  }
  // A false return may leave the row half overwritten. That does no harm, as the caller hands on
  // no such row and the next good one replaces every selected field.
  if (!Valid_Date_Number(r.Date) || !Valid_Time_Number(r.LongTime)) return false;
  r.rowid = sqlite3_column_int64(st, 0);
  return true;
}

void Check(sqlite3* db, int rc) {
  // Throws the exception type that SQLiteCpp itself uses, so one handler per month catches
  // failures of the library and of the direct calls alike.
  if (rc != SQLITE_OK) throw SQLite::Exception(db, rc);
}

void Bind_Text(sqlite3* db, sqlite3_stmt* st, int at, const std::string& value) {
  // SQLITE_TRANSIENT makes SQLite take its own copy. The LIKE patterns are temporaries that are
  // gone before the statement is stepped.
  Check(db, sqlite3_bind_text(st, at, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
}

}  // namespace

MonthPlan Plan_Report_Months(std::int64_t start_date, std::int64_t start_time, std::int64_t end_date,
                             std::int64_t end_time) {
  MonthPlan plan;
  // A reversed range gives an empty plan, which reads nothing; equal start and end moments still
  // give one slice.
  if (end_date < start_date || (end_date == start_date && end_time < start_time)) return plan;
  int year = static_cast<int>(start_date / 10000), month = static_cast<int>(start_date / 100 % 100);
  const std::int64_t last_month = end_date / 100;
  // ym is yyyymm and is rebuilt from year and month at the end of each turn, because adding 1 to
  // 202312 would give 202313 and not 202401.
  for (std::int64_t ym = start_date / 100; ym <= last_month;) {
    // Tested before a slice is added, so a range of exactly the limit is not capped; the mark is
    // set only when a further month is waiting.
    if (plan.months.size() == kMaxReportMonthFiles) {
      plan.capped = true;
      plan.notice = "The date range covers more than " + std::to_string(kMaxReportMonthFiles) +
                    " months; only the first " + std::to_string(kMaxReportMonthFiles) +
                    " were read, so the report is incomplete.";
      break;
    }
    MonthSlice s;
    s.month_file = Month_File_Name(month, year);
    const std::int64_t first_day = ym * 100 + 1;
    // The max keeps the last day from falling before the first one should the month's length come
    // back as 0.
    const std::int64_t last_day = ym * 100 + std::max(1, Days_In_Month(year, month));
    // Only the first slice takes the range's start and only the last its end. A range from
    // 20240115 to 20240310 gives slices from the 15th to 20240229, from 20240201's successor month
    // start 20240301 to the 10th, with February whole between them.
    s.first_date = ym == start_date / 100 ? start_date : first_day;
    s.first_time = ym == start_date / 100 ? start_time : 0;
    s.last_date = ym == last_month ? end_date : last_day;
    s.last_time = ym == last_month ? end_time : 235959;
    plan.months.push_back(std::move(s));
    if (++month > 12) {
      month = 1;
      ++year;
    }
    ym = year * 100LL + month;
  }
  return plan;
}

CallColumns CallColumns::All() {
  CallColumns c;
  // One bit per field: with 31 fields the shift and the subtraction set bits 0 to 30.
  c.bits_ = (std::uint64_t{1} << kDataFieldCount) - 1;
  return c;
}

CallColumns CallColumns::Of(std::initializer_list<std::string_view> names) {
  CallColumns c;
  for (std::string_view n : names) c.Add(n);
  return c;
}

CallColumns& CallColumns::Add(std::string_view name) {
  const auto& names = Data_Field_Names();
  const auto at = std::find(names.begin(), names.end(), name);
  // An unknown name throws here and is not ignored, since a report would otherwise run with a
  // field left at its default.
  if (at == names.end()) throw std::invalid_argument("not a call column: " + std::string(name));
  bits_ |= std::uint64_t{1} << (at - names.begin());
  return *this;
}

CallColumns Summed_Report_Columns(std::string_view language) {
  // Just one of the two department paths is selected, so the other one stays empty in rows read
  // with these columns.
  return CallColumns::Of({"Show", "User", "DialNumber", "Extension", "Trunk", "LongMin", "Total", "DestinationGroup",
                          "Destype", "DialCode", language == "Thai" ? "DepThai" : "DepEnglish"});
}

// True only when the calls are missing but at least one summary of the month is there. A month
// with neither gives false and counts as one that never held calls.
bool Month_File_Gone(const std::string& month_file) {
  std::error_code ec;
  if (std::filesystem::exists(Record_File(month_file), ec)) return false;
  for (SummaryKind kind : kSummaryKinds)
    if (std::filesystem::exists(Record_File(Summary_File_Name(kind, month_file)), ec)) return true;
  return false;
}

void Name_Month_File_Gone(MonthReadOutcome& outcome, const std::string& month_file) {
  // A month already listed as failed keeps its first reason and is not reported twice.
  for (const MonthReadFailure& f : outcome.failed)
    if (f.month_file == month_file) return;
  outcome.failed.push_back({month_file, std::string(kMonthFileGoneReason)});
}

MonthReadOutcome Read_Month_Calls(const std::vector<MonthSlice>& months, const CallQuery& query,
                                  const std::function<bool(const CallRow&)>& on_row,
                                  const MonthReadOptions& options) {
  // All columns are checked before a file is opened, so a wrong name reaches the caller as an
  // exception and is not taken for a month that could not be read.
  for (const auto& e : query.equals)
    if (!Is_Data_Column(e.column)) throw std::invalid_argument("not a call column: " + e.column);
  for (const auto& n : query.not_equals)
    if (!Is_Data_Column(n.column)) throw std::invalid_argument("not a call column: " + n.column);
  for (const auto& b : query.begins_with)
    if (!Is_Data_Column(b.column)) throw std::invalid_argument("not a call column: " + b.column);
  for (const auto& e : query.ends_with)
    if (!Is_Data_Column(e.column)) throw std::invalid_argument("not a call column: " + e.column);
  for (const auto& c : query.contains)
    if (!Is_Data_Column(c.column)) throw std::invalid_argument("not a call column: " + c.column);
  for (const auto& o : query.one_of)
    if (!Is_Data_Column(o.column)) throw std::invalid_argument("not a call column: " + o.column);
  const std::vector<int> fields = Selected_Fields(query.columns);
  // The text is the same for every month; only the four bounds bound to ?1 to ?4 change.
  const std::string sql = Select_Sql(query, fields);

  MonthReadOutcome out;
  for (const MonthSlice& m : months) {
    // A month outside the years a month file can have names no file: it
    // holds no calls.
    if (m.month_file.empty()) continue;
    if (Work_Stop_Asked()) {
      out.stopped = true;
      break;
    }
    const std::filesystem::path file = Record_File(m.month_file);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
      if (Month_File_Gone(m.month_file)) {
        Name_Month_File_Gone(out, m.month_file);
        Diag_Log(DiagEvent::Report, "month file " + m.month_file + " is missing while its summary files remain");
      } else {
        ++out.files_missing;
      }
      continue;
    }
    // Declared outside the try, so rows skipped before a failure are still counted and logged
    // below.
    std::size_t bad = 0;
    try {
      // The connection and its statement end with this block, whatever
      // happens, and never leave this thread: on_row sees only the row.
      std::unique_ptr<SQLite::Database> db = Open_Database(file, DbAccess::ReadOnlyOneThread);
      db->setBusyTimeout(options.busy_timeout_ms);
      // SQLite's LIKE ignores the case of ASCII letters by default. The setting belongs to the
      // connection, so each newly opened file needs it.
      db->exec("PRAGMA case_sensitive_like = ON");
      sqlite3* h = db->getHandle();
      sqlite3_stmt* raw = nullptr;
      Check(h, sqlite3_prepare_v2(h, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr));
      // Declared after the connection, so it is destroyed first: the statement is finalized while
      // its database is still open.
      const PreparedStatement st(raw);
      Check(h, sqlite3_bind_int64(raw, 1, m.first_date));
      Check(h, sqlite3_bind_int64(raw, 2, m.first_time));
      Check(h, sqlite3_bind_int64(raw, 3, m.last_date));
      Check(h, sqlite3_bind_int64(raw, 4, m.last_time));
      int i = 5;
      for (const auto& e : query.equals) Bind_Text(h, raw, i++, e.value);
      for (const auto& n : query.not_equals) Bind_Text(h, raw, i++, n.value);
      for (const auto& b : query.begins_with) Bind_Text(h, raw, i++, Like_Literal(b.prefix) + "%");
      for (const auto& e : query.ends_with) Bind_Text(h, raw, i++, "%" + Like_Literal(e.suffix));
      for (const auto& c : query.contains) Bind_Text(h, raw, i++, "%" + Like_Literal(c.text) + "%");
      for (const auto& o : query.one_of)
        for (const std::string& v : o.values) Bind_Text(h, raw, i++, v);
      // One row serves the whole file, which keeps its strings' storage in use; a callback that
      // wants to keep a value must copy it before it returns.
      CallRow row;
      std::string scratch;
      for (;;) {
        const int rc = sqlite3_step(raw);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) throw SQLite::Exception(h, rc);
        // Work nobody waits for any more ends here, a few thousand rows on.
        if ((out.rows_read & 0xFFF) == 0 && Work_Stop_Asked()) {
          // Reached when rows_read is 0, 4096, 8192 and so on, so the stop question is not asked
          // for every row.
          out.stopped = true;
          break;
        }
        if (!Read_Row(raw, fields, row, scratch)) {
          ++bad;
          continue;
        }
        ++out.rows_read;
        // A false answer ends the read for all months: the flag leaves this loop here and the loop
        // over the months further down.
        if (!on_row(row)) {
          out.stopped = true;
          break;
        }
      }
      ++out.files_read;
    } catch (const SQLite::Exception& e) {
      // Rows handed on before the failure stay with the callback, so the month may be counted in
      // part; the entry in failed is what tells the report so.
      out.failed.push_back({m.month_file, e.what()});
      Diag_Log(DiagEvent::Report, "cannot read month file " + m.month_file + ": " + e.what() + "; the next month is read");
    }
    if (bad > 0) {
      out.bad_rows += bad;
      Diag_Log(DiagEvent::Report, m.month_file + ": " + std::to_string(bad) +
                                      " stored calls skipped, their date or time is not of the calendar");
    }
    if (out.stopped) break;
  }
  return out;
}

// Leaves a notice on the table for each kind of gap: months cut off by the limit, files that
// failed, and rows without a usable date or time. A complete read adds none.
void Note_Read_Outcome(ReportTable& table, const MonthPlan& plan, const MonthReadOutcome& outcome) {
  if (plan.capped)
    table.Leave_Out("months after the first " + std::to_string(kMaxReportMonthFiles), "more months than are read",
                    plan.notice);
  for (const auto& f : outcome.failed) {
    std::string notice;
    // The reason is looked at first, because a missing month file also bears a name that may start
    // with "Report". After that the prefix alone tells lost calls from lost summary figures.
    if (f.reason == kMonthFileGoneReason)
      notice = "The month file " + f.month_file +
               " is missing, though its summary files remain; its calls are missing and the report is incomplete.";
    else if (f.month_file.starts_with("Report"))
      notice = "The month file " + f.month_file + " could not be read (" + f.reason +
               "); its calls are missing and the report is incomplete.";
    else
      notice = "The summary file " + f.month_file + " could not be read (" + f.reason +
               "); its figures are missing and the report is incomplete.";
    table.Leave_Out(f.month_file, f.reason, notice);
  }
  if (outcome.bad_rows > 0)
    table.Leave_Out(std::to_string(outcome.bad_rows) + " stored calls", "date or time not of the calendar",
                    std::to_string(outcome.bad_rows) +
                        " stored calls could not be read and are left out; the report is incomplete.");
}

}  // namespace ovira
