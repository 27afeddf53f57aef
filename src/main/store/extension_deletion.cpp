#include "main/store/extension_deletion.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "main/store/call_store.h"
#include "main/store/database.h"
#include "main/store/store_parts.h"
#include "platform/diag_log.h"
#include "shared/decimal.h"
#include "shared/duration_text.h"
#include "shared/text.h"

namespace ovira {

using namespace store_parts;

namespace {

std::string Without_Blanks(std::string_view text) {
  std::string out;
  for (char c : Trim_Blanks(text))
    if (c != ' ') out.push_back(c);
  return out;
}

// A number of digits only, else -1.
long long Digits_Value(std::string_view text) {
  if (!Is_All_Digits(text) || text.size() > 9) return -1;
  return Val_Whole(text);
}

std::string Padded(long long n, std::size_t width) {
  std::string s = std::to_string(n);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

// "DD/MM/YYYY" written back with the converted year; nothing when refused.
std::optional<std::int64_t> Check_Date(std::string& box) {
  box = Without_Blanks(box);
  if (box.size() != 10 || box[2] != '/' || box[5] != '/') return std::nullopt;
  const long long day = Digits_Value(box.substr(0, 2));
  const long long month = Digits_Value(box.substr(3, 2));
  long long year = Digits_Value(box.substr(6, 4));
  if (day < 1 || day > 31 || month < 1 || month > 12 || year < 0) return std::nullopt;
  if (year > 2500) year -= 543;
  if (year < 2000 || year > 2080) return std::nullopt;
  box = box.substr(0, 6) + std::to_string(year);
  return year * 10000 + month * 100 + day;
}

bool Check_Time(std::string& box, int lowest) {
  box = Without_Blanks(box);
  if (box.size() != 5 || box[2] != ':') return false;
  const long long hour = Digits_Value(box.substr(0, 2));
  const long long minute = Digits_Value(box.substr(3, 2));
  return hour >= lowest && hour <= 23 && minute >= lowest && minute <= 59;
}

}  // namespace

ExtensionListInput Parse_Extension_List(std::string_view text) {
  ExtensionListInput in;
  for (char c : Without_Blanks(text)) {
    if (c == '_') c = '-';
    if (c == ':' || c == ';') c = ',';
    in.cleaned.push_back(c);
  }
  std::vector<std::string> items;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = in.cleaned.find(',', from);
    std::string item = Trim_Blanks(std::string_view(in.cleaned).substr(from, comma - from));
    if (items.size() < kDeletionItemLimit)
      items.push_back(std::move(item));
    else
      items.back() = std::move(item);  // the last item typed takes the last place
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  auto add = [&in](std::string extension) {
    if (in.extensions.size() >= kDeletionExtensionLimit) {
      in.too_many = true;
      return false;
    }
    in.extensions.push_back(std::move(extension));
    return true;
  };
  for (const std::string& item : items) {
    if (item.empty()) continue;
    const std::size_t dash = item.find('-');
    if (dash == std::string::npos) {
      if (!add(item)) break;
    } else if (dash == 0 || item.back() == '-') {
      std::string bare;
      for (char c : item)
        if (c != '-') bare.push_back(c);
      if (!add(bare)) break;
    } else {
      // A range: its numbers keep the width of its first number, so that
      // 0100-0102 names 0100, 0101 and 0102 and never 101 or 102.
      const std::string first = item.substr(0, dash);
      const long long a = Val_Whole(first);
      const long long b = Val_Whole(item.substr(dash + 1));
      if (b < a) continue;
      if (static_cast<unsigned long long>(b - a) >= kDeletionExtensionLimit) {
        in.too_many = true;
        break;
      }
      bool room = add(first);
      for (long long n = a + 1; room && n <= b; ++n) room = add(Padded(n, first.size()));
      if (!room) break;
    }
  }
  return in;
}

std::optional<DeletionRequest> Check_Deletion_Form(DeletionForm& form) {
  ExtensionListInput list = Parse_Extension_List(form.extensions);
  form.extensions = list.cleaned;
  if (list.too_many) return std::nullopt;
  DeletionRequest r;
  r.extensions = std::move(list.extensions);
  const auto start = Check_Date(form.start_date);
  if (!start || !Check_Time(form.start_time, 0)) return std::nullopt;
  const auto end = Check_Date(form.end_date);
  if (!end || *end < *start || !Check_Time(form.end_time, 1)) return std::nullopt;
  r.start = *start;
  r.end = *end;
  return r;
}

std::vector<std::string> Deletion_Month_Files(std::int64_t start, std::int64_t end) {
  std::vector<std::string> files;
  int year = static_cast<int>(start / 10000);
  int month = static_cast<int>(start / 100 % 100);
  const std::int64_t last = end / 100;
  while (static_cast<std::int64_t>(year) * 100 + month <= last) {
    const std::string name = Month_File_Name(month, year);
    if (name.empty()) break;
    files.push_back(name);
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  return files;
}

namespace {

// A deleted call: its [Data] rowid and values as the summaries read them.
struct DeletedCall {
  std::int64_t rowid = 0;
  EntryFields fields;
};

std::string Key_Text(const SummaryKey& key) { return std::to_string(key.date_key) + '\0' + key.item + '\0' + key.third; }

long long Count_Of(const std::string& cell) { return Decimal::From_Text(cell).Truncated(); }

// Takes a call off the cells that summed it: the inverse of adding it.
void Take_Off(SummaryCells& cells, const ClassedCall& call) {
  if (call.klass == 0) return;
  const size_t at = static_cast<size_t>(call.klass - 1) * 4;
  if (call.missed) {
    cells[at + 3] = std::to_string(std::max(0LL, Count_Of(cells[at + 3]) - 1));
    return;
  }
  cells[at] = (Decimal::From_Text(cells[at]) - Decimal::From_Text(call.values.Total)).Round(2).Format_Plain();
  cells[at + 1] = std::to_string(std::max(0LL, Count_Of(cells[at + 1]) - 1));
  const long long seconds = std::max(0LL, Duration_Text_Seconds(cells[at + 2]).value_or(0) -
                                              Duration_Text_Seconds(call.values.LongMin).value_or(0));
  cells[at + 2] = std::to_string(seconds / 60) + ":" + Padded(seconds % 60, 2);
}

// A class no call is left in reads as a cell no call has written, in the
// row's own way of showing those ("-" or "0").
void Clear_Empty_Classes(SummaryCells& cells) {
  const bool dashes = std::find(cells.begin(), cells.end(), "-") != cells.end();
  for (size_t at = 0; at < cells.size(); at += 4) {
    if (Count_Of(cells[at + 1]) != 0 || Count_Of(cells[at + 3]) != 0) continue;
    for (size_t i = 0; i < 4; ++i) cells[at + i] = dashes ? "-" : "0";
  }
}

struct AttachedSummary {
  SummaryKind kind;
  std::string schema;
  std::int64_t mark = std::numeric_limits<std::int64_t>::max();  // rows up to it are summed
  bool has_mark = false;
};

std::string Value_Columns() {
  std::string cols;
  for (const auto& c : Summary_Value_Columns()) cols += (cols.empty() ? "" : ", ") + Quote_Name(c);
  return cols;
}

// Each row the statement gives, as the summaries read it.
template <typename Take>
void Each_Call(SQLite::Statement& q, Take take) {
  while (q.executeStep()) {
    DeletedCall c;
    c.rowid = q.getColumn(0).getInt64();
    for (int i = 0; i < kDataFieldCount; ++i) {
      const auto col = q.getColumn(i + 1);
      c.fields.values[static_cast<size_t>(i)] = col.isNull() ? std::string() : col.getString();
    }
    c.fields.values[kDate] = Date_Text(q.getColumn(static_cast<int>(kDate) + 1).getInt64());
    take(std::move(c));
  }
}

std::string Select_Calls_Sql(std::string_view where) {
  std::string sql = "SELECT rowid";
  for (const auto& f : Data_Field_Names()) sql += ", " + Quote_Name(f);
  return sql + " FROM main." + Quote_Name(kDataTable) + std::string(where) + " ORDER BY rowid";
}

// Takes the deleted calls off one summary file's rows, inside the month's
// transaction. A row no summed call is left in goes.
void Take_Off_Summary(SQLite::Database& db, const AttachedSummary& s, const std::vector<DeletedCall>& deleted,
                      const std::unordered_set<std::int64_t>& deleted_rowids) {
  const std::string table = Quote_Name(s.schema) + "." + Quote_Name(kDataTable);
  const std::string_view third = Summary_Third_Key(s.kind);
  std::string find = "SELECT rowid, " + Value_Columns() + " FROM " + table + " WHERE \"Date\" = ?1 AND \"Item\" = ?2";
  if (!third.empty()) find += " AND " + Quote_Name(third) + " = ?3";
  SQLite::Statement q(db, find + " ORDER BY rowid LIMIT 1");
  struct Row {
    std::int64_t rowid;
    SummaryKey key;
    SummaryCells cells;
  };
  std::map<std::string, Row> rows;
  for (const DeletedCall& c : deleted) {
    if (c.rowid > s.mark) continue;  // not summed yet: the store sums what is left
    const SummaryKey key = Summary_Key_Of(s.kind, c.fields);
    const std::string k = Key_Text(key);
    auto it = rows.find(k);
    if (it == rows.end()) {
      q.reset();
      q.bind(1, static_cast<std::int64_t>(key.date_key));
      q.bind(2, key.item);
      if (!third.empty()) q.bind(3, key.third);
      if (!q.executeStep()) continue;  // the summary never had it
      Row row{q.getColumn(0).getInt64(), key, {}};
      for (size_t i = 0; i < row.cells.size(); ++i) {
        const auto col = q.getColumn(static_cast<int>(i) + 1);
        row.cells[i] = col.isNull() ? std::string("-") : col.getString();
      }
      it = rows.emplace(k, std::move(row)).first;
    }
    Take_Off(it->second.cells, Classed(Summary_Call_Values(c.fields)));
  }
  if (rows.empty()) return;
  // Which of the touched rows still hold a summed call that stays.
  std::set<std::string> kept;
  SQLite::Statement rest(db, Select_Calls_Sql(" WHERE rowid <= ?1"));
  rest.bind(1, s.mark);
  Each_Call(rest, [&](DeletedCall c) {
    if (deleted_rowids.count(c.rowid)) return;
    const std::string k = Key_Text(Summary_Key_Of(s.kind, c.fields));
    if (rows.count(k)) kept.insert(k);
  });
  std::string set;
  for (const auto& c : Summary_Value_Columns()) set += (set.empty() ? "" : ", ") + Quote_Name(c) + " = ?";
  SQLite::Statement update(db, "UPDATE " + table + " SET " + set + " WHERE rowid = ?");
  SQLite::Statement remove(db, "DELETE FROM " + table + " WHERE rowid = ?1");
  for (auto& [k, row] : rows) {
    if (!kept.count(k)) {
      remove.reset();
      remove.bind(1, row.rowid);
      remove.exec();
      continue;
    }
    Clear_Empty_Classes(row.cells);
    update.reset();
    int i = 1;
    for (const auto& cell : row.cells) update.bind(i++, cell);
    update.bind(i, row.rowid);
    update.exec();
  }
}

// A file that another connection holds in its write-ahead log: its month
// cannot be changed all at once now.
struct MonthInUse : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The month file and the built summary files beside it that exist.
struct MonthFiles {
  std::filesystem::path month;
  std::vector<std::pair<SummaryKind, std::filesystem::path>> summaries;
};

MonthFiles Files_Of_Month(const std::string& month_file, const SummaryBuildSwitches& switches) {
  MonthFiles files{Record_File(month_file), {}};
  for (SummaryKind kind : kSummaryKinds) {
    auto file = Record_File(Summary_File_Name(kind, month_file));
    std::error_code ec;
    if (Summary_Kind_Built(switches, kind) && std::filesystem::is_regular_file(file, ec))
      files.summaries.emplace_back(kind, std::move(file));
  }
  return files;
}

bool Busy_Error(const SQLite::Exception& e) {
  const int code = e.getErrorCode() & 0xff;
  return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// One commit covers a month and its summaries together only while every one
// of their files keeps a rollback journal: in a write-ahead log each file
// would commit on its own. A file another connection holds in its log cannot
// leave it, and then nothing of the month may be touched. The store takes
// its own journal mode back when it next opens the files.
void Leave_Write_Ahead_Log(const std::filesystem::path& file) {
  try {
    SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
    db.setBusyTimeout(kDatabaseBusyTimeoutMs);
    const std::string mode = Upper_Ascii(db.execAndGet("PRAGMA journal_mode = DELETE").getString());
    if (mode != "DELETE") throw MonthInUse(file.filename().string() + " stays in journal mode " + mode);
  } catch (const SQLite::Exception& e) {
    if (Busy_Error(e)) throw MonthInUse(file.filename().string() + ": " + e.what());
    throw;
  }
}

// Inside the month's transaction: every file still keeps a rollback journal
// (another program may have taken one back into its log in between).
void Expect_Rollback_Journal(SQLite::Database& db, const std::string& schema, const std::filesystem::path& file) {
  const std::string mode =
      Upper_Ascii(db.execAndGet("PRAGMA " + Quote_Name(schema) + ".journal_mode").getString());
  if (mode != "DELETE") throw MonthInUse(file.filename().string() + " went back to journal mode " + mode);
}

std::size_t Delete_In_Month(const std::string& month_file, const DeletionRequest& request,
                            const std::unordered_set<std::string>& extensions, const SummaryBuildSwitches& switches) {
  const MonthFiles files = Files_Of_Month(month_file, switches);
  SQLite::Database db(files.month.string(), SQLite::OPEN_READWRITE);
  db.setBusyTimeout(kDatabaseBusyTimeoutMs);
  std::vector<AttachedSummary> summaries;
  for (const auto& [kind, file] : files.summaries) {
    AttachedSummary s{kind, "sum" + std::to_string(summaries.size())};
    SQLite::Statement attach(db, "ATTACH DATABASE ?1 AS " + Quote_Name(s.schema));
    attach.bind(1, file.string());
    attach.exec();
    summaries.push_back(s);
  }
  SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
  Expect_Rollback_Journal(db, "main", files.month);
  for (std::size_t i = 0; i < summaries.size(); ++i)
    Expect_Rollback_Journal(db, summaries[i].schema, files.summaries[i].second);
  for (AttachedSummary& s : summaries) {
    const std::string mark_table = Quote_Name(s.schema) + "." + Quote_Name(kSummaryMarkTable);
    SQLite::Statement has(db, "SELECT count(*) FROM " + Quote_Name(s.schema) +
                                  ".sqlite_master WHERE type = 'table' AND name = ?1");
    has.bind(1, std::string(kSummaryMarkTable));
    s.has_mark = has.executeStep() && has.getColumn(0).getInt() > 0;
    if (s.has_mark) {
      SQLite::Statement m(db, "SELECT max(\"Value\") FROM " + mark_table + " WHERE \"Name\" = 'Data'");
      if (m.executeStep() && !m.getColumn(0).isNull()) s.mark = m.getColumn(0).getInt64();
    }
  }
  std::vector<DeletedCall> deleted;
  std::unordered_set<std::int64_t> deleted_rowids;
  SQLite::Statement q(db, Select_Calls_Sql(" WHERE \"Date\" >= ?1 AND \"Date\" <= ?2"));
  q.bind(1, request.start);
  q.bind(2, request.end);
  Each_Call(q, [&](DeletedCall c) {
    if (!extensions.count(Trim_Blanks(c.fields.values[kExtension]))) return;
    deleted_rowids.insert(c.rowid);
    deleted.push_back(std::move(c));
  });
  if (deleted.empty()) return 0;
  for (const AttachedSummary& s : summaries) Take_Off_Summary(db, s, deleted, deleted_rowids);
  SQLite::Statement remove(db, "DELETE FROM main." + Quote_Name(kDataTable) + " WHERE rowid = ?1");
  for (const DeletedCall& c : deleted) {
    remove.reset();
    remove.bind(1, c.rowid);
    remove.exec();
  }
  // A later call may take a rowid given back here: a summary's mark may not
  // stay above the rows that remain, or that call would never be summed.
  const std::int64_t highest =
      db.execAndGet("SELECT ifnull(max(rowid), 0) FROM main." + Quote_Name(kDataTable)).getInt64();
  for (const AttachedSummary& s : summaries) {
    if (!s.has_mark) continue;
    SQLite::Statement lower(db, "UPDATE " + Quote_Name(s.schema) + "." + Quote_Name(kSummaryMarkTable) +
                                    " SET \"Value\" = ?1 WHERE \"Name\" = 'Data' AND \"Value\" > ?1");
    lower.bind(1, highest);
    lower.exec();
  }
  tx.commit();
  return deleted.size();
}

}  // namespace

DeletionResult Delete_Extension_Calls(const DeletionRequest& request, const SummaryBuildSwitches& switches) {
  DeletionResult result;
  const std::unordered_set<std::string> extensions(request.extensions.begin(), request.extensions.end());
  std::vector<std::string> months;
  for (const std::string& month_file : Deletion_Month_Files(request.start, request.end)) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(Record_File(month_file), ec)) months.push_back(month_file);
  }
  auto stop = [&result](const std::string& month_file, const std::exception& e) {
    result.ok = false;
    result.in_use = dynamic_cast<const MonthInUse*>(&e) != nullptr;
    result.failed_month = month_file;
    result.error = month_file + ": " + e.what();
    Diag_Log(DiagEvent::Store, "deletion of extensions' calls stopped at " + result.error);
  };
  // Every file of the period leaves the write-ahead log before any month
  // loses a row, so that a file in use stops the deletion untouched.
  for (const std::string& month_file : months) {
    const MonthFiles files = Files_Of_Month(month_file, switches);
    try {
      Leave_Write_Ahead_Log(files.month);
      for (const auto& summary : files.summaries) Leave_Write_Ahead_Log(summary.second);
    } catch (const std::exception& e) {
      stop(month_file, e);
      return result;
    }
  }
  for (const std::string& month_file : months) {
    try {
      result.rows += Delete_In_Month(month_file, request, extensions, switches);
      result.months.push_back(month_file);
    } catch (const std::exception& e) {
      stop(month_file, e);
      break;
    }
  }
  if (result.rows > 0)
    Diag_Log(DiagEvent::Store, "deleted " + std::to_string(result.rows) + " calls of listed extensions");
  return result;
}

}  // namespace ovira
