#include "main/store/call_store.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/decimal.h"
#include "shared/duration_text.h"
#include "shared/text.h"

namespace ovira {

namespace {

constexpr std::string_view kRebuildSuffix = ".rebuild";

// The month file's record of the highest journal identity stored into it.
constexpr std::string_view kCreateMarkSql =
    "CREATE TABLE IF NOT EXISTS \"StoreMark\" (\"Name\" TEXT PRIMARY KEY, \"Value\" INTEGER NOT NULL)";
constexpr std::string_view kReadMarkSql = "SELECT \"Value\" FROM \"StoreMark\" WHERE \"Name\" = 'Journal'";
constexpr std::string_view kWriteMarkSql =
    "INSERT INTO \"StoreMark\" (\"Name\", \"Value\") VALUES ('Journal', ?1) "
    "ON CONFLICT(\"Name\") DO UPDATE SET \"Value\" = max(\"Value\", excluded.\"Value\")";

std::uint64_t Read_Mark(SQLite::Database& db) {
  if (!db.tableExists("StoreMark")) return 0;
  SQLite::Statement q(db, std::string(kReadMarkSql));
  if (!q.executeStep()) return 0;
  const std::int64_t v = q.getColumn(0).getInt64();
  return v > 0 ? static_cast<std::uint64_t>(v) : 0;
}

// Field numbers of [Data], counted from 0.
enum DataField : size_t {
  kShow = 0, kSpace = 1, kUser = 2, kDate = 4, kLongTime = 5, kTime = 6, kExtension = 9, kLongMin = 12,
  kTotal = 16, kDepartment = 20, kDestype = 21,
};

std::string_view Chars_At(std::string_view text, size_t from, size_t count) {
  if (from < 1 || from > text.size()) return {};
  return text.substr(from - 1, count);
}

// Blanks passed over, then the leading digits as a number.
std::int64_t Leading_Digits_Number(std::string_view text) {
  std::int64_t value = 0;
  int digits = 0;
  for (char c : text) {
    if (c == ' ') continue;
    if (c < '0' || c > '9' || digits >= 18) break;
    value = value * 10 + (c - '0');
    ++digits;
  }
  return value;
}

std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (auto p : parts) out += p;
  return out;
}

// "Report-MMYYYY.db" (or ".mdb") with a real month; the name as the store
// writes it, or nothing.
std::optional<std::string> Valid_Month_File(std::string_view name) {
  constexpr std::string_view head = "Report-";
  if (name.substr(0, head.size()) != head || name.size() < head.size() + 6) return std::nullopt;
  const std::string_view digits = name.substr(head.size(), 6);
  const std::string_view tail = name.substr(head.size() + 6);
  if (!Is_All_Digits(digits) || (tail != ".db" && tail != ".mdb")) return std::nullopt;
  const std::string file = Month_File_Name(std::stoi(std::string(digits.substr(0, 2))),
                                           std::stoi(std::string(digits.substr(2, 4))));
  if (file.empty()) return std::nullopt;
  return file;
}

int Class_Of(std::string_view destype) {
  const Decimal d = Decimal::From_Text(destype);
  for (int c = 1; c <= 8; ++c)
    if (d == Decimal::From_Int(c)) return c;
  return 0;
}

bool Is_Missed(std::string_view show) { return Decimal::From_Text(show).Is_Zero(); }

std::string Plus_One(std::string_view count) {
  return std::to_string(Decimal::From_Text(count).Truncated() + 1);
}

std::string Weekday_Of(std::string_view date) {
  using namespace std::chrono;
  const year_month_day ymd{year{static_cast<int>(Leading_Digits_Number(Chars_At(date, 7, 4)))},
                           month{static_cast<unsigned>(Leading_Digits_Number(Chars_At(date, 4, 2)))},
                           day{static_cast<unsigned>(Leading_Digits_Number(Chars_At(date, 1, 2)))}};
  if (!ymd.ok()) return "0";
  return std::to_string(weekday{sys_days{ymd}}.c_encoding() + 1);
}

// The summary rows one transaction touches, per kind, in the order their keys
// first occurred; written back just before the commit.
struct SummaryRowWork {
  std::optional<std::int64_t> rowid;  // nothing: a new row
  SummaryKey key;
  SummaryCells cells;
  unsigned changed_classes = 0;  // bit c-1: the four cells of class c changed
};

unsigned Class_Bit(const SummaryCallValues& call) {
  const int c = Class_Of(call.Destype);
  return c == 0 ? 0u : 1u << (c - 1);
}

struct KindBatch {
  SummaryKind kind;
  std::string schema;
  std::string untouched;  // the text of a value cell no call has written
  std::unordered_map<std::string, size_t> index;
  std::vector<SummaryRowWork> rows;
  std::unique_ptr<SQLite::Statement> find, insert;
  std::array<std::unique_ptr<SQLite::Statement>, 8> update;  // the four cells of one class
  std::int64_t data_version = 0;  // of the file as this connection last left it
};

std::string Key_Text(const SummaryKey& key) {
  std::string k = std::to_string(key.date_key);
  k += '\0';
  k += key.item;
  k += '\0';
  k += key.third;
  return k;
}

std::string Value_Column_List() {
  std::string cols;
  for (const auto& c : Summary_Value_Columns()) {
    if (!cols.empty()) cols += ", ";
    cols += Quote_Name(c);
  }
  return cols;
}

void Prepare_Kind(SQLite::Database& db, KindBatch& b) {
  const std::string table = Quote_Name(b.schema) + "." + Quote_Name(kDataTable);
  const std::string_view third = Summary_Third_Key(b.kind);
  std::string find = "SELECT rowid, " + Value_Column_List() + " FROM " + table + " WHERE \"Date\" = ?1 AND \"Item\" = ?2";
  if (!third.empty()) find += " AND " + Quote_Name(third) + " = ?3";
  find += " ORDER BY rowid LIMIT 1";
  b.find = std::make_unique<SQLite::Statement>(db, find);

  std::string insert = "INSERT INTO " + table + " (\"Date\", \"Item\"";
  if (!third.empty()) insert += ", " + Quote_Name(third);
  insert += ", " + Value_Column_List() + ") VALUES (?, ?";
  if (!third.empty()) insert += ", ?";
  for (size_t i = 0; i < kSummaryValueColumnCount; ++i) insert += ", ?";
  insert += ")";
  b.insert = std::make_unique<SQLite::Statement>(db, insert);

  for (size_t c = 0; c < 8; ++c) {
    std::string update = "UPDATE " + table + " SET ";
    for (size_t i = 0; i < 4; ++i) {
      if (i) update += ", ";
      update += Quote_Name(Summary_Value_Columns()[c * 4 + i]) + " = ?";
    }
    update += " WHERE rowid = ?";
    b.update[c] = std::make_unique<SQLite::Statement>(db, update);
  }
}

void Add_To_Batch(KindBatch& b, const SummaryKey& key, const SummaryCallValues& call) {
  const std::string k = Key_Text(key);
  const auto found = b.index.find(k);
  if (found != b.index.end()) {
    SummaryRowWork& row = b.rows[found->second];
    Add_Call_To_Summary_Cells(row.cells, call);
    row.changed_classes |= Class_Bit(call);
    return;
  }
  SQLite::Statement& q = *b.find;
  q.reset();
  q.clearBindings();
  q.bind(1, static_cast<int64_t>(key.date_key));
  q.bind(2, key.item);
  if (!Summary_Third_Key(b.kind).empty()) q.bind(3, key.third);
  SummaryRowWork row;
  row.key = key;
  if (q.executeStep()) {
    row.rowid = q.getColumn(0).getInt64();
    for (size_t i = 0; i < kSummaryValueColumnCount; ++i) {
      const auto c = q.getColumn(static_cast<int>(i + 1));
      row.cells[i] = c.isNull() ? std::string("-") : c.getString();
    }
    Add_Call_To_Summary_Cells(row.cells, call);
    row.changed_classes |= Class_Bit(call);
  } else {
    row.cells = New_Summary_Cells(call, b.untouched);
  }
  q.reset();
  b.index.emplace(k, b.rows.size());
  b.rows.push_back(std::move(row));
}

// Writes the rows this transaction changed; they stay remembered, with the
// rowids of the new ones, for the next tick.
void Write_Batch(SQLite::Database& db, KindBatch& b) {
  const bool has_third = !Summary_Third_Key(b.kind).empty();
  for (auto& row : b.rows) {
    if (row.rowid) {
      for (size_t c = 0; c < 8; ++c) {
        if (!(row.changed_classes & (1u << c))) continue;
        SQLite::Statement& u = *b.update[c];
        u.reset();
        for (int i = 0; i < 4; ++i) u.bindNoCopy(i + 1, row.cells[c * 4 + static_cast<size_t>(i)]);
        u.bind(5, static_cast<int64_t>(*row.rowid));
        u.exec();
      }
    } else {
      SQLite::Statement& ins = *b.insert;
      ins.reset();
      int i = 1;
      ins.bind(i++, static_cast<int64_t>(row.key.date_key));
      ins.bindNoCopy(i++, row.key.item);
      if (has_third) ins.bindNoCopy(i++, row.key.third);
      for (const auto& cell : row.cells) ins.bindNoCopy(i++, cell);
      ins.exec();
      row.rowid = db.getLastInsertRowid();
    }
    row.changed_classes = 0;
  }
}

// (device, inode) of a file, to notice a file replaced under its name.
std::pair<dev_t, ino_t> File_Identity(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return {0, 0};
  return {st.st_dev, st.st_ino};
}

// A [Data] date (yyyymmdd) back as the "DD/MM/YYYY" text the summary keys
// are read from.
std::string Date_Text(std::int64_t date) {
  if (date < 0 || date > 99999999) date = 0;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", static_cast<int>(date % 100), static_cast<int>(date / 100 % 100),
                static_cast<int>(date / 10000));
  return buf;
}

// The summary files that could not be brought up to date, with the reason,
// for the log and the queue's status line. Kept for the whole process: the
// store's connections come and go, the trouble stays until a write succeeds.
struct SummaryTroubles {
  std::mutex lock;
  struct Trouble {
    std::string name;  // the file name, as the log and the status line show it
    std::string reason;
  };
  std::map<std::string, Trouble> files;  // by path
};

SummaryTroubles& Troubles() {
  static SummaryTroubles t;
  return t;
}

void Summary_Failed(const std::filesystem::path& path, const std::string& file, const std::string& reason) {
  SummaryTroubles& t = Troubles();
  std::lock_guard<std::mutex> hold(t.lock);
  const auto found = t.files.find(path.string());
  if (found != t.files.end() && found->second.reason == reason) return;  // logged already
  t.files[path.string()] = {file, reason};
  Diag_Log(DiagEvent::Store, "summary file " + file + " cannot be written: " + reason +
                                 "; the calls are stored in their month file and " + file +
                                 " is brought up to date once it can be written");
}

void Summary_Caught_Up(const std::filesystem::path& path, const std::string& file) {
  SummaryTroubles& t = Troubles();
  std::lock_guard<std::mutex> hold(t.lock);
  if (t.files.erase(path.string()) == 0) return;
  Diag_Log(DiagEvent::Store, "summary file " + file + " is up to date with its month file again");
}

std::uint64_t Read_Summary_Mark(SQLite::Database& db) {
  SQLite::Statement q(db, "SELECT max(\"Value\") FROM " + Quote_Name(kSummaryMarkTable) + " WHERE \"Name\" = 'Data'");
  if (!q.executeStep() || q.getColumn(0).isNull()) return 0;
  const std::int64_t v = q.getColumn(0).getInt64();
  return v > 0 ? static_cast<std::uint64_t>(v) : 0;
}

void Write_Summary_Mark(SQLite::Database& db, std::uint64_t mark) {
  const std::string table = Quote_Name(kSummaryMarkTable);
  SQLite::Statement u(db, "UPDATE " + table + " SET \"Value\" = ?1 WHERE \"Name\" = 'Data'");
  u.bind(1, static_cast<std::int64_t>(mark));
  if (u.exec() > 0) return;
  SQLite::Statement ins(db, "INSERT INTO " + table + " (\"Name\", \"Value\") VALUES ('Data', ?1)");
  ins.bind(1, static_cast<std::int64_t>(mark));
  ins.exec();
}

// One summary file of a month, on a connection of its own: it commits apart
// from the month file, and a failure here never stops the month's rows.
struct SummaryFile {
  std::string name;  // the file name, for messages
  std::filesystem::path path;
  std::pair<dev_t, ino_t> identity{0, 0};
  std::unique_ptr<SQLite::Database> db;  // none while it cannot be opened
  KindBatch batch;
};

// A month database with its summary databases, kept open from tick to tick
// of a run together with the summary rows already read, so that a key met
// again needs no lookup. Each tick of the month commits the month's rows
// (and its journal mark) first; then each summary file sums, in a
// transaction of its own, the month's rows past its mark and moves the mark.
// So the month file is the truth and a summary that falls behind (a stop
// between the commits, a damaged or locked file) catches up at a later
// store. A summary file that another program changed in between (its data
// version moved) loses its remembered rows; a month file replaced under its
// name, another month or a failure of the month closes the whole connection.
class MonthConnection {
 public:
  MonthConnection(const std::string& month_file, const CallStoreInputs& in) : month_file_(month_file) {
    rebuilt_ = in.rebuild && in.rebuild->Active() && in.rebuild->Month_File() == month_file;
    std::error_code ec;
    std::filesystem::create_directories(Record_File(month_file).parent_path(), ec);
    month_path_ = Path_Of(month_file, in);
    db_ = Open_Or_Create_Database(month_path_, Month_Schema());
    // Write-ahead log: a commit is one append to the log. The month file is
    // the truth, so each commit is synced before the journal lets go of its
    // entries.
    db_->exec("PRAGMA journal_mode = WAL");
    db_->exec("PRAGMA synchronous = FULL");
    insert_ = std::make_unique<SQLite::Statement>(*db_, Insert_Row_Sql(*Month_Schema().Find_Table(kDataTable)));
    db_->exec(std::string(kCreateMarkSql));
    write_mark_ = std::make_unique<SQLite::Statement>(*db_, std::string(kWriteMarkSql));
    std::string columns;
    for (const auto& name : Data_Field_Names()) columns += ", " + Quote_Name(name);
    read_rows_ = std::make_unique<SQLite::Statement>(
        *db_, "SELECT rowid" + columns + " FROM " + Quote_Name(kDataTable) + " WHERE rowid > ?1 ORDER BY rowid");
    month_identity_ = File_Identity(month_path_);
    for (SummaryKind kind : kSummaryKinds) {
      if (!Summary_Kind_Built(in.switches, kind)) continue;
      SummaryFile s;
      s.name = Summary_File_Name(kind, month_file);
      s.path = Path_Of(s.name, in);
      s.batch.kind = kind;
      s.batch.schema = "main";
      s.batch.untouched = rebuilt_ ? "0" : "-";
      summaries_.push_back(std::move(s));
    }
    for (auto& s : summaries_) Open_Summary(s);
  }

  ~MonthConnection() { Rollback(); }

  // Still the right connection for this month's entries?
  bool Serves(const std::string& month_file, const CallStoreInputs& in) const {
    const bool rebuilt = in.rebuild && in.rebuild->Active() && in.rebuild->Month_File() == month_file;
    if (month_file != month_file_ || rebuilt != rebuilt_) return false;
    return File_Identity(month_path_) == month_identity_;
  }

  void Begin() {
    db_->exec("BEGIN IMMEDIATE");
    open_ = true;
    tick_rows_.clear();
    tick_in_order_ = true;
    mark_ = Read_Mark(*db_);
    new_mark_ = mark_;
  }

  // False: the entry with this identity is stored already.
  bool Take_Identity(std::uint64_t id) {
    if (id == 0) return true;
    if (id <= mark_) return false;
    new_mark_ = std::max(new_mark_, id);
    return true;
  }

  void Store(const EntryFields& f) {
    SQLite::Statement& ins = *insert_;
    ins.reset();
    for (size_t i = 0; i < kDataFieldCount; ++i) {
      if (i == kDate) {
        ins.bind(static_cast<int>(i + 1), static_cast<int64_t>(Date_Number(f.values[i])));
      } else if (i == kLongTime) {
        ins.bind(static_cast<int>(i + 1), static_cast<int64_t>(Time_Number(f.values[i])));
      } else {
        ins.bindNoCopy(static_cast<int>(i + 1), f.values[i]);
      }
    }
    ins.exec();
    const std::int64_t rowid = db_->getLastInsertRowid();
    if (!tick_rows_.empty() && rowid != tick_rows_.back().first + 1) tick_in_order_ = false;
    tick_rows_.emplace_back(rowid, &f);
  }

  // Commits the month's rows and its journal mark.
  void Commit() {
    if (new_mark_ > mark_) {
      write_mark_->reset();
      write_mark_->bind(1, static_cast<std::int64_t>(new_mark_));
      write_mark_->exec();
    }
    db_->exec("COMMIT");
    open_ = false;
  }

  // Brings every summary file up to the month file. One that cannot be
  // written is logged by name, shown, and tried again at the next store.
  void Catch_Up_Summaries() {
    for (auto& s : summaries_) {
      if (s.db && File_Identity(s.path) != s.identity) Close_Summary(s);  // deleted or replaced meanwhile
      if (!s.db && !Open_Summary(s)) continue;
      try {
        Catch_Up(s);
        Summary_Caught_Up(s.path, s.name);
      } catch (const std::exception& e) {
        Close_Summary(s);
        Summary_Failed(s.path, s.name, e.what());
      }
    }
    tick_rows_.clear();  // their values belong to the caller
  }

 private:
  static std::filesystem::path Path_Of(const std::string& name, const CallStoreInputs& in) {
    return in.rebuild ? in.rebuild->Path_Of(name) : Record_File(name);
  }

  // Opens (creating when missing) a summary file. A file made before the
  // mark existed was kept in step with its month by the old single commit:
  // it is marked as holding every row the month file holds now, before this
  // connection adds any.
  bool Open_Summary(SummaryFile& s) {
    try {
      std::string error;
      if (!Create_Database_File(s.path, Summary_Schema(s.batch.kind), &error)) throw std::runtime_error(error);
      s.db = Open_Database(s.path, DbAccess::ReadWrite);
      // A summary is brought up to its month again after any loss, so its
      // commits need no sync of their own.
      s.db->exec("PRAGMA journal_mode = WAL");
      s.db->exec("PRAGMA synchronous = NORMAL");
      // The key rows are looked up for every call: an index on the key keeps
      // that from reading the whole table. Readers never see it.
      std::string key_columns = "\"Date\", \"Item\"";
      if (!Summary_Third_Key(s.batch.kind).empty()) key_columns += ", " + Quote_Name(Summary_Third_Key(s.batch.kind));
      s.db->exec("CREATE INDEX IF NOT EXISTS \"SummaryKey\" ON " + Quote_Name(kDataTable) + " (" + key_columns + ")");
      if (!s.db->tableExists(std::string(kSummaryMarkTable))) {
        const std::int64_t month_rows = db_->execAndGet("SELECT ifnull(max(rowid), 0) FROM " +
                                                        Quote_Name(kDataTable)).getInt64();
        s.db->exec("BEGIN IMMEDIATE");
        s.db->exec(Create_Table_Sql(*Summary_Schema(s.batch.kind).Find_Table(kSummaryMarkTable)));
        Write_Summary_Mark(*s.db, static_cast<std::uint64_t>(month_rows));
        s.db->exec("COMMIT");
      }
      Prepare_Kind(*s.db, s.batch);
      s.batch.rows.clear();
      s.batch.index.clear();
      s.batch.data_version = Data_Version(*s.db);
      s.identity = File_Identity(s.path);
      return true;
    } catch (const std::exception& e) {
      Close_Summary(s);
      Summary_Failed(s.path, s.name, e.what());
      return false;
    }
  }

  static void Close_Summary(SummaryFile& s) {
    KindBatch& b = s.batch;
    b.find.reset();
    b.insert.reset();
    for (auto& u : b.update) u.reset();
    b.rows.clear();
    b.index.clear();
    s.db.reset();  // rolls back what it holds
  }

  // Sums the month's rows past the summary's mark and moves the mark, in
  // one transaction of the summary file.
  void Catch_Up(SummaryFile& s) {
    KindBatch& b = s.batch;
    if (Data_Version(*s.db) != b.data_version) {
      b.rows.clear();
      b.index.clear();
    }
    SQLite::Transaction tx(*s.db, SQLite::TransactionBehavior::IMMEDIATE);
    const std::uint64_t mark = Read_Summary_Mark(*s.db);
    std::uint64_t last = mark;
    // The rows this connection has just committed follow the mark: they are
    // summed from memory, exactly as they would be read back.
    const bool from_tick = tick_in_order_ && !tick_rows_.empty() &&
                           static_cast<std::int64_t>(mark) == tick_rows_.front().first - 1;
    SQLite::Statement& q = *read_rows_;
    q.reset();
    q.bind(1, static_cast<std::int64_t>(from_tick ? tick_rows_.back().first : static_cast<std::int64_t>(mark)));
    EntryFields f;
    f.month_file = month_file_;
    try {
      if (from_tick) {
        for (const auto& [rowid, row] : tick_rows_) Add_To_Batch(b, Summary_Key_Of(b.kind, *row), Summary_Call_Values(*row));
        last = static_cast<std::uint64_t>(tick_rows_.back().first);
      }
      while (q.executeStep()) {
        last = static_cast<std::uint64_t>(q.getColumn(0).getInt64());
        for (size_t i = 0; i < kDataFieldCount; ++i) {
          const auto c = q.getColumn(static_cast<int>(i + 1));
          f.values[i] = c.isNull() ? std::string() : c.getString();
        }
        f.values[kDate] = Date_Text(q.getColumn(static_cast<int>(kDate + 1)).getInt64());
        Add_To_Batch(b, Summary_Key_Of(b.kind, f), Summary_Call_Values(f));
      }
      q.reset();
    } catch (...) {
      q.reset();
      b.rows.clear();  // sums of rows that are not written
      b.index.clear();
      throw;
    }
    if (last == mark) return;  // nothing new; the transaction ends empty
    try {
      Write_Batch(*s.db, b);
      b.find->reset();
      Write_Summary_Mark(*s.db, last);
      tx.commit();
    } catch (...) {
      b.rows.clear();
      b.index.clear();
      throw;
    }
    b.data_version = Data_Version(*s.db);
  }

  static std::int64_t Data_Version(SQLite::Database& db) { return db.execAndGet("PRAGMA data_version").getInt64(); }

  void Rollback() {
    if (!open_) return;
    open_ = false;
    try {
      db_->exec("ROLLBACK");
    } catch (const std::exception&) {
      // The connection closes with its owner; SQLite rolls back what it holds.
    }
  }

  std::string month_file_;
  bool rebuilt_ = false;
  std::filesystem::path month_path_;
  std::pair<dev_t, ino_t> month_identity_{0, 0};
  std::unique_ptr<SQLite::Database> db_;
  std::vector<SummaryFile> summaries_;
  std::unique_ptr<SQLite::Statement> insert_;
  std::unique_ptr<SQLite::Statement> write_mark_;
  std::unique_ptr<SQLite::Statement> read_rows_;
  // The rows of the last transaction, by rowid, with the values stored
  // (which stay alive until the summaries are caught up), and whether their
  // rowids follow one another.
  std::vector<std::pair<std::int64_t, const EntryFields*>> tick_rows_;
  bool tick_in_order_ = true;
  std::uint64_t mark_ = 0;      // as the open transaction found it
  std::uint64_t new_mark_ = 0;  // what its commit records
  bool open_ = false;
};

void Remove_Quietly(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::remove(file, ec);
  for (const char* side : {"-journal", "-wal", "-shm"}) std::filesystem::remove(file.string() + side, ec);
}

}  // namespace

std::optional<EntryFields> Split_Queue_Entry(std::string_view entry) {
  const std::string_view text = Trim_Blanks_View(entry);
  EntryFields f;
  size_t piece = 0;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '|') continue;
    const std::string_view part = text.substr(start, i - start);
    start = i + 1;
    if (piece == 0) {
      const auto file = Valid_Month_File(part);
      if (!file) return std::nullopt;
      f.month_file = *file;
    } else if (piece <= kDataFieldCount) {
      f.values[piece - 1] = std::string(part);
    } else if (i < text.size() || !part.empty()) {
      return std::nullopt;  // more than 31 values
    }
    ++piece;
  }
  if (piece != kDataFieldCount + 2) return std::nullopt;
  return f;
}

void Adjust_Data_Values(EntryFields& f) {
  auto& v = f.values;
  if (v[kSpace] == "1") v[kSpace].clear();
  for (size_t i = kUser; i < kDataFieldCount; ++i) v[i] = Trim_Blanks(v[i]);
  if (v[kUser].empty()) v[kUser] = v[kExtension];
  // The department path without the extension's own node "\< ext >".
  const long p = Find_Chars(v[kDepartment], "<");
  if (p > 0) v[kDepartment] = Trim_Blanks(Left_Chars(v[kDepartment], p > 2 ? p - 2 : 0));
}

std::int64_t Date_Number(std::string_view date) {
  return Leading_Digits_Number(Joined({Chars_At(date, 7, 4), Chars_At(date, 4, 2), Chars_At(date, 1, 2)}));
}

std::int64_t Month_Number(std::string_view date) {
  return Leading_Digits_Number(Joined({Chars_At(date, 7, 4), Chars_At(date, 4, 2)}));
}

std::int64_t Time_Number(std::string_view t) {
  return Leading_Digits_Number(Joined({Chars_At(t, 1, 2), Chars_At(t, 4, 2), Chars_At(t, 7, 2)}));
}

SummaryCallValues Summary_Call_Values(const EntryFields& f) {
  SummaryCallValues c;
  c.Show = f.values[kShow];
  c.Destype = f.values[kDestype];
  const std::string& total = f.values[kTotal];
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

SummaryKey Summary_Key_Of(SummaryKind kind, const EntryFields& f) {
  SummaryKey key;
  key.date_key = Summary_Is_Daily(kind) ? Date_Number(f.values[kDate]) : Month_Number(f.values[kDate]);
  key.item = kind == SummaryKind::DExt || kind == SummaryKind::MExt ? f.values[kUser] : f.values[kDepartment];
  if (kind == SummaryKind::HDep) key.third = std::to_string(Val_Whole(Chars_At(f.values[kTime], 1, 2)));
  if (kind == SummaryKind::WDep) key.third = Weekday_Of(f.values[kDate]);
  return key;
}

SummaryCells New_Summary_Cells(const SummaryCallValues& call, std::string_view untouched) {
  SummaryCells cells;
  cells.fill(std::string(untouched));
  const int c = Class_Of(call.Destype);
  if (c == 0) return cells;
  const size_t at = static_cast<size_t>(c - 1) * 4;
  if (Is_Missed(call.Show)) {
    cells[at + 3] = "1";
  } else {
    cells[at] = call.Total;
    cells[at + 1] = "1";
    cells[at + 2] = call.LongMin;
  }
  return cells;
}

void Add_Call_To_Summary_Cells(SummaryCells& cells, const SummaryCallValues& call) {
  const int c = Class_Of(call.Destype);
  if (c == 0) return;
  const size_t at = static_cast<size_t>(c - 1) * 4;
  if (Is_Missed(call.Show)) {
    cells[at + 3] = Plus_One(cells[at + 3]);
    return;
  }
  cells[at] = (Decimal::From_Text(call.Total) + Decimal::From_Text(cells[at])).Round(2).Format_Plain();
  cells[at + 1] = Plus_One(cells[at + 1]);
  cells[at + 2] = Line_Result_Time_Add(cells[at + 2], call.LongMin);
}

bool MonthRebuild::Begin(std::string_view month_file, const SummaryBuildSwitches& switches) {
  Abort();
  const auto valid = Valid_Month_File(month_file);
  if (!valid) {
    Diag_Log(DiagEvent::Store, "no rebuild of \"" + std::string(month_file) + "\": not a month file name");
    return false;
  }
  std::vector<std::pair<std::string, const DatabaseSchema*>> files{{*valid, &Month_Schema()}};
  for (SummaryKind kind : kSummaryKinds)
    if (Summary_Kind_Built(switches, kind)) files.emplace_back(Summary_File_Name(kind, *valid), &Summary_Schema(kind));
  std::error_code ec;
  std::filesystem::create_directories(Record_File(*valid).parent_path(), ec);
  month_file_ = *valid;
  for (const auto& [name, schema] : files) {
    names_.push_back(name);
    const auto fresh = Path_Of(name);
    Remove_Quietly(fresh);
    std::string error;
    if (!Create_Database_File(fresh, *schema, &error)) {
      Diag_Log(DiagEvent::Store, "cannot start the rebuild of " + name + ": " + error);
      Abort();
      return false;
    }
  }
  // The rebuilt month holds every call the original held, so it keeps the
  // original's mark: journaled entries stored before stay passed over.
  if (const std::uint64_t mark = Stored_Journal_Identity(*valid); mark > 0) {
    try {
      SQLite::Database db(Path_Of(*valid).string(), SQLite::OPEN_READWRITE);
      db.exec(std::string(kCreateMarkSql));
      SQLite::Statement w(db, std::string(kWriteMarkSql));
      w.bind(1, static_cast<std::int64_t>(mark));
      w.exec();
    } catch (const std::exception& e) {
      Diag_Log(DiagEvent::Store, "cannot carry the stored mark into the rebuild of " + *valid + ": " + e.what());
    }
  }
  return true;
}

std::filesystem::path MonthRebuild::Path_Of(std::string_view file_name) const {
  for (const auto& n : names_)
    if (n == file_name) return Record_File(n + std::string(kRebuildSuffix));
  return Record_File(file_name);
}

bool MonthRebuild::Finish() {
  bool all = true;
  for (const auto& n : names_) {
    const auto fresh = Record_File(n + std::string(kRebuildSuffix));
    std::error_code ec;
    // A log left beside the original belongs to the original: it would be
    // replayed into the file that takes its name.
    for (const char* side : {"-wal", "-shm"}) std::filesystem::remove(Record_File(n + side), ec);
    std::filesystem::rename(fresh, Record_File(n), ec);
    if (ec) {
      Diag_Log(DiagEvent::Store, "cannot put the rebuilt " + n + " in place: " + ec.message());
      Remove_Quietly(fresh);
      all = false;
    }
  }
  if (!names_.empty()) Sync_Folder(Record_File(names_.front()).parent_path());
  names_.clear();
  month_file_.clear();
  return all;
}

void MonthRebuild::Abort() {
  for (const auto& n : names_) Remove_Quietly(Record_File(n + std::string(kRebuildSuffix)));
  names_.clear();
  month_file_.clear();
}

struct CallStoreSession::Open {
  std::unique_ptr<MonthConnection> month;
};

CallStoreSession::CallStoreSession() = default;
CallStoreSession::~CallStoreSession() = default;
CallStoreSession::CallStoreSession(CallStoreSession&&) noexcept = default;
CallStoreSession& CallStoreSession::operator=(CallStoreSession&&) noexcept = default;
void CallStoreSession::Close() { open_.reset(); }

std::string Summary_Trouble_Text() {
  SummaryTroubles& t = Troubles();
  std::lock_guard<std::mutex> hold(t.lock);
  if (t.files.empty()) return {};
  std::string names;
  for (const auto& [path, trouble] : t.files) {
    (void)path;
    if (!names.empty()) names += ", ";
    names += trouble.name;
  }
  return "Summary not written: " + names + " (retrying)";
}

std::uint64_t Stored_Journal_Identity(std::string_view month_file) {
  const auto valid = Valid_Month_File(month_file);
  if (!valid) return 0;
  const std::filesystem::path file = Record_File(*valid);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return 0;
  try {
    const auto db = Open_Database(file, DbAccess::ReadOnly);
    return Read_Mark(*db);
  } catch (const std::exception& e) {
    Diag_Log(DiagEvent::Store, "cannot read the stored mark of " + *valid + ": " + e.what());
    return 0;
  }
}

std::uint64_t Highest_Stored_Journal_Identity() {
  std::uint64_t highest = 0;
  std::error_code ec;
  for (const auto& item : std::filesystem::directory_iterator(Record_File("x").parent_path(), ec)) {
    const std::string name = item.path().filename().string();
    if (Valid_Month_File(name) && name.ends_with(".db")) highest = std::max(highest, Stored_Journal_Identity(name));
  }
  return highest;
}

std::size_t Store_Pending_Entries(std::span<const std::string> entries, const CallStoreInputs& in,
                                  CallStoreSession& session, std::span<const std::uint64_t> ids) {
  std::size_t committed = 0;
  while (committed < entries.size()) {
    const std::size_t take = std::min(kStoreTickEntries, entries.size() - committed);
    const std::span<const std::uint64_t> tick_ids =
        committed < ids.size() ? ids.subspan(committed, std::min(take, ids.size() - committed))
                               : std::span<const std::uint64_t>();
    const StoreTickResult r = Store_Call_Entries(entries.subspan(committed, take), in, session, tick_ids);
    committed += std::min(r.committed, take);
    if (!r.ok) break;
  }
  return committed;
}

StoreTickResult Store_Call_Entries(std::span<const std::string> entries, const CallStoreInputs& in) {
  CallStoreSession session;
  return Store_Call_Entries(entries, in, session);
}

StoreTickResult Store_Call_Entries(std::span<const std::string> entries, const CallStoreInputs& in,
                                   CallStoreSession& session, std::span<const std::uint64_t> ids) {
  StoreTickResult result;
  // Split first: an entry that is no call is refused (logged) where it stands
  // and belongs to the month around it.
  std::vector<std::optional<EntryFields>> split;
  split.reserve(entries.size());
  for (const auto& e : entries) {
    auto f = Split_Queue_Entry(e);
    if (f) {
      Adjust_Data_Values(*f);
      // The date as the month file gives it back, so that sums taken from
      // memory equal sums read from the file.
      f->values[kDate] = Date_Text(Date_Number(f->values[kDate]));
    } else if (!Trim_Blanks_View(e).empty()) {
      Diag_Log(DiagEvent::Store, "queue entry refused, not 31 values of a month file: " + e);
      ++result.refused;
    }
    split.push_back(std::move(f));
  }
  if (!session.open_) session.open_ = std::make_unique<CallStoreSession::Open>();
  std::unique_ptr<MonthConnection>& month_db = session.open_->month;
  size_t i = 0;
  while (i < split.size()) {
    if (!split[i]) {
      result.committed = ++i;
      continue;
    }
    const std::string month = split[i]->month_file;
    size_t end = i;
    while (end < split.size() && (!split[end] || split[end]->month_file == month)) ++end;
    try {
      if (!month_db || !month_db->Serves(month, in)) {
        month_db.reset();
        month_db = std::make_unique<MonthConnection>(month, in);
      }
      month_db->Begin();
      size_t rows = 0;
      size_t already = 0;
      for (size_t k = i; k < end; ++k) {
        if (!split[k]) continue;
        if (!month_db->Take_Identity(k < ids.size() ? ids[k] : 0)) {
          ++already;
          continue;
        }
        month_db->Store(*split[k]);
        ++rows;
      }
      month_db->Commit();
      month_db->Catch_Up_Summaries();
      if (already > 0)
        Diag_Log(DiagEvent::Store, std::to_string(already) + " entries were stored in " + month +
                                       " before; they are not stored again");
      result.rows += rows;
      result.committed = end;
    } catch (const std::exception& e) {
      // What this connection remembers may hold sums that were rolled back.
      month_db.reset();
      result.ok = false;
      result.error = "store of " + month + " failed: " + e.what();
      Diag_Log(DiagEvent::Store, result.error + "; " + std::to_string(entries.size() - result.committed) +
                           " entries stay queued");
      return result;
    }
    i = end;
  }
  return result;
}

}  // namespace ovira
