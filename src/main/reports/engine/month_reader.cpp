#include "main/reports/engine/month_reader.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "main/reports/engine/report_table.h"
#include "main/store/schemas.h"
#include "platform/clock.h"
#include "platform/diag_log.h"
#include "shared/duration_text.h"

namespace ovira {

namespace {

enum : int {
  kShow, kSpace, kUser, kDialNumber, kDate, kLongTime, kTime, kAuthorize, kStart, kExtension, kNext, kTrunk,
  kLongMin, kMin, kCharge, kRate, kTotal, kStatus, kDestination, kDestinationGroup, kDepartment, kDestype,
  kStatusThai, kStatusEnglish, kDestinationThai, kDestinationEnglish, kDepThai, kDepEnglish, kNameThai,
  kNameEnglish, kDialCode,
};

bool Is_Data_Column(const std::string& column) {
  const auto& names = Data_Field_Names();
  return std::find(names.begin(), names.end(), column) != names.end();
}

// The text for a LIKE pattern that matches it literally: "%", "_" and the
// escape character itself are escaped with "\".
std::string Like_Literal(std::string_view text) {
  std::string p;
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') p += '\\';
    p += c;
  }
  return p;
}

std::string Select_Sql(const CallQuery& query) {
  std::string sql = "SELECT rowid";
  for (const auto& n : Data_Field_Names()) sql += ", " + Quote_Name(n);
  sql += " FROM " + Quote_Name(kDataTable) +
         " WHERE (\"Date\" > ?1 OR (\"Date\" = ?1 AND \"LongTime\" >= ?2))"
         " AND (\"Date\" < ?3 OR (\"Date\" = ?3 AND \"LongTime\" <= ?4))";
  for (const auto& e : query.equals)
    sql += " AND " + (e.null_as_empty ? "IFNULL(" + Quote_Name(e.column) + ", '')" : Quote_Name(e.column)) + " = ?";
  for (const auto& n : query.not_equals) sql += " AND IFNULL(" + Quote_Name(n.column) + ", '') <> ?";
  for (const auto& b : query.begins_with) sql += " AND " + Quote_Name(b.column) + " LIKE ? ESCAPE '\\'";
  for (const auto& e : query.ends_with) sql += " AND " + Quote_Name(e.column) + " LIKE ? ESCAPE '\\'";
  for (const auto& c : query.contains) sql += " AND " + Quote_Name(c.column) + " LIKE ? ESCAPE '\\'";
  sql += " ORDER BY \"Date\", \"LongTime\", rowid";
  return sql;
}

std::string Text_At(SQLite::Statement& st, int field) {
  const SQLite::Column c = st.getColumn(field + 1);
  return c.isNull() ? std::string() : c.getString();
}

// The row as a call, or false when it cannot be one (its date or time is
// not of the calendar, or not stored as a number).
bool Read_Row(SQLite::Statement& st, CallRow& r) {
  const SQLite::Column date = st.getColumn(kDate + 1);
  const SQLite::Column long_time = st.getColumn(kLongTime + 1);
  if (!date.isInteger() || !long_time.isInteger()) return false;
  r.Date = date.getInt64();
  r.LongTime = long_time.getInt64();
  if (!Valid_Date_Number(r.Date) || !Valid_Time_Number(r.LongTime)) return false;
  r.rowid = st.getColumn(0).getInt64();
  r.Show = Text_At(st, kShow);
  r.Space = Text_At(st, kSpace);
  r.User = Text_At(st, kUser);
  r.DialNumber = Text_At(st, kDialNumber);
  r.time = Text_At(st, kTime);
  r.Authorize = Text_At(st, kAuthorize);
  r.Start = Text_At(st, kStart);
  r.Extension = Text_At(st, kExtension);
  r.Next = Text_At(st, kNext);
  r.Trunk = Text_At(st, kTrunk);
  r.LongMin_Text = Text_At(st, kLongMin);
  r.LongMin = Duration_Text_Seconds(r.LongMin_Text).value_or(0);
  r.Min = Text_At(st, kMin);
  r.Charge_Text = Text_At(st, kCharge);
  r.Charge = Money_Of(r.Charge_Text);
  r.Rate_Text = Text_At(st, kRate);
  r.Rate = Money_Of(r.Rate_Text);
  r.Total_Text = Text_At(st, kTotal);
  r.Total = Money_Of(r.Total_Text);
  r.status = Text_At(st, kStatus);
  r.Destination = Text_At(st, kDestination);
  r.DestinationGroup = Text_At(st, kDestinationGroup);
  r.Department = Text_At(st, kDepartment);
  r.Destype = Destype_Number(Text_At(st, kDestype));
  r.StatusThai = Text_At(st, kStatusThai);
  r.StatusEnglish = Text_At(st, kStatusEnglish);
  r.DestinationThai = Text_At(st, kDestinationThai);
  r.DestinationEnglish = Text_At(st, kDestinationEnglish);
  r.DepThai = Text_At(st, kDepThai);
  r.DepEnglish = Text_At(st, kDepEnglish);
  r.NameThai = Text_At(st, kNameThai);
  r.NameEnglish = Text_At(st, kNameEnglish);
  r.DialCode = Text_At(st, kDialCode);
  return true;
}

}  // namespace

MonthPlan Plan_Report_Months(std::int64_t start_date, std::int64_t start_time, std::int64_t end_date,
                             std::int64_t end_time) {
  MonthPlan plan;
  if (end_date < start_date || (end_date == start_date && end_time < start_time)) return plan;
  int year = static_cast<int>(start_date / 10000), month = static_cast<int>(start_date / 100 % 100);
  const std::int64_t last_month = end_date / 100;
  for (std::int64_t ym = start_date / 100; ym <= last_month;) {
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
    const std::int64_t last_day = ym * 100 + std::max(1, Days_In_Month(year, month));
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

MonthReadOutcome Read_Month_Calls(const std::vector<MonthSlice>& months, const CallQuery& query,
                                  const std::function<bool(const CallRow&)>& on_row,
                                  const MonthReadOptions& options) {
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
  const std::string sql = Select_Sql(query);

  MonthReadOutcome out;
  for (const MonthSlice& m : months) {
    const std::filesystem::path file = Record_File(m.month_file);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
      ++out.files_missing;
      continue;
    }
    std::size_t bad = 0;
    try {
      // The connection and its statement end with this block, whatever
      // happens, and never leave this thread: on_row sees only the row.
      std::unique_ptr<SQLite::Database> db = Open_Database(file, DbAccess::ReadOnlyOneThread);
      db->setBusyTimeout(options.busy_timeout_ms);
      db->exec("PRAGMA case_sensitive_like = ON");
      SQLite::Statement st(*db, sql);
      st.bind(1, m.first_date);
      st.bind(2, m.first_time);
      st.bind(3, m.last_date);
      st.bind(4, m.last_time);
      int i = 5;
      for (const auto& e : query.equals) st.bind(i++, e.value);
      for (const auto& n : query.not_equals) st.bind(i++, n.value);
      for (const auto& b : query.begins_with) st.bind(i++, Like_Literal(b.prefix) + "%");
      for (const auto& e : query.ends_with) st.bind(i++, "%" + Like_Literal(e.suffix));
      for (const auto& c : query.contains) st.bind(i++, "%" + Like_Literal(c.text) + "%");
      CallRow row;
      while (st.executeStep()) {
        if (!Read_Row(st, row)) {
          ++bad;
          continue;
        }
        ++out.rows_read;
        if (!on_row(row)) {
          out.stopped = true;
          break;
        }
      }
      ++out.files_read;
    } catch (const SQLite::Exception& e) {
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

void Note_Read_Outcome(ReportTable& table, const MonthPlan& plan, const MonthReadOutcome& outcome) {
  if (plan.capped)
    table.Leave_Out("months after the first " + std::to_string(kMaxReportMonthFiles), "more months than are read",
                    plan.notice);
  for (const auto& f : outcome.failed)
    table.Leave_Out(f.month_file, f.reason,
                    "The month file " + f.month_file + " could not be read (" + f.reason +
                        "); its calls are missing and the report is incomplete.");
  if (outcome.bad_rows > 0)
    table.Leave_Out(std::to_string(outcome.bad_rows) + " stored calls", "date or time not of the calendar",
                    std::to_string(outcome.bad_rows) +
                        " stored calls could not be read and are left out; the report is incomplete.");
}

}  // namespace ovira
