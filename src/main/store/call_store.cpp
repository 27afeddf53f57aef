#include "main/store/call_store.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <fcntl.h>
#include <pthread.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "main/store/store_parts.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "platform/kill_point.h"
#include "shared/text.h"

namespace ovira {

using namespace store_parts;

namespace {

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
    // Each connection here is used by one thread at a time.
    db_ = Open_Or_Create_Database(month_path_, Month_Schema(), DbAccess::ReadWriteOneThread);
    // Write-ahead log: a commit is one append to the log. The month file is
    // the truth, but its commits are synced only before the journal lets go
    // of their entries (CallStoreSession::Make_Stored_Durable), not each.
    db_->exec("PRAGMA journal_mode = WAL");
    db_->exec("PRAGMA synchronous = NORMAL");
    // The log is copied into the file by a connection of its own beside the
    // writing (Checkpoint_Behind), so the next tick's rows do not wait for
    // the copy's syncs. The hook, in place of the automatic copy, counts the
    // log's pages.
    sqlite3_wal_hook(db_->getHandle(), &MonthConnection::Log_Pages, this);
    insert_ = std::make_unique<SQLite::Statement>(*db_, Insert_Row_Sql(*Month_Schema().Find_Table(kDataTable)));
    db_->exec(std::string(kCreateMarkSql));
    write_mark_ = std::make_unique<SQLite::Statement>(*db_, std::string(kWriteMarkSql));
    std::string columns;
    for (const auto& name : Data_Field_Names()) columns += ", " + Quote_Name(name);
    read_rows_sql_ = "SELECT rowid" + columns + " FROM " + Quote_Name(kDataTable) + " WHERE rowid > ?1 ORDER BY rowid";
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

  ~MonthConnection() {
    Join_Summaries();
    if (checkpoint_.joinable()) checkpoint_.join();
    sqlite3_wal_hook(db_->getHandle(), nullptr, nullptr);
    Rollback();
  }

  const std::filesystem::path& Month_Path() const { return month_path_; }

  // Still the right connection for this month's entries?
  bool Serves(const std::string& month_file, const CallStoreInputs& in) const {
    const bool rebuilt = in.rebuild && in.rebuild->Active() && in.rebuild->Month_File() == month_file;
    if (month_file != month_file_ || rebuilt != rebuilt_) return false;
    return File_Identity(month_path_) == month_identity_;
  }

  void Begin() {
    Join_Summaries();
    db_->exec("BEGIN IMMEDIATE");
    open_ = true;
    tick_rows_.clear();
    tick_fields_.clear();
    tick_calls_.clear();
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

  // Inserts the call's row; its values stay with the connection until the
  // summaries have summed them.
  void Store(EntryFields&& f) {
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
    tick_rows_.emplace_back(rowid, tick_fields_.size());
    tick_fields_.push_back(std::move(f));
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

  // Starts bringing every summary file up to the month file, each on a
  // thread of its own, and returns: the month's rows are committed, so the
  // next tick's rows go in meanwhile. The threads read the month through
  // connections of their own, which see committed rows only. A summary that
  // cannot be written is logged by name, shown, and tried again at the next
  // store.
  void Catch_Up_Summaries() {
    Join_Summaries();
    summing_ = std::thread([this] {
      ::pthread_setname_np(::pthread_self(), "ovira-summary");
      // The tick's summary values, worked out once for every kind.
      tick_calls_.clear();
      if (tick_in_order_ && !tick_rows_.empty()) {
        tick_calls_.reserve(tick_rows_.size());
        for (const auto& [rowid, at] : tick_rows_)
          tick_calls_.push_back(Classed(Summary_Call_Values(tick_fields_[at])));
      }
      std::vector<std::thread> kinds;
      kinds.reserve(summaries_.size());
      for (auto& s : summaries_) kinds.emplace_back([this, &s] { Catch_Up_One(s); });
      for (auto& k : kinds) k.join();
    });
  }

  // Copies the log into the month file on a thread of its own once it has
  // grown past kCheckpointPages, unless a copy is still going. The copy
  // runs beside the next ticks' writing, which it never blocks.
  void Checkpoint_Behind() {
    if (log_pages_.load() < kCheckpointPages || checkpoint_running_.load()) return;
    if (checkpoint_.joinable()) checkpoint_.join();
    checkpoint_running_ = true;
    checkpoint_ = std::thread([this] {
      ::pthread_setname_np(::pthread_self(), "ovira-checkpoint");
      try {
        if (!checkpointer_) checkpointer_ = Open_Database(month_path_, DbAccess::ReadWriteOneThread);
        checkpointer_->exec("PRAGMA wal_checkpoint(PASSIVE)");
      } catch (const std::exception& e) {
        // The log only grows meanwhile; the next copy tries again.
        checkpointer_.reset();
        Diag_Log(DiagEvent::Store, "cannot copy the log of " + month_file_ + " into the file: " + e.what());
      }
      checkpoint_running_ = false;
    });
  }

  // Waits until the summaries are as far as the month's last commit.
  void Join_Summaries() {
    if (summing_.joinable()) summing_.join();
  }

 private:
  static constexpr int kCheckpointPages = 1000;

  static int Log_Pages(void* self, sqlite3*, const char*, int pages) {
    static_cast<MonthConnection*>(self)->log_pages_ = pages;
    return SQLITE_OK;
  }

  void Catch_Up_One(SummaryFile& s) {
    if (s.db && File_Identity(s.path) != s.identity) Close_Summary(s);  // deleted or replaced meanwhile
    if (!s.db && !Open_Summary(s)) return;
    try {
      Catch_Up(s);
      Summary_Caught_Up(s.path, s.name);
    } catch (const std::exception& e) {
      Close_Summary(s);
      Summary_Failed(s.path, s.name, e.what());
    }
  }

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
      s.db = Open_Database(s.path, DbAccess::ReadWriteOneThread);
      // A summary is brought up to its month again after any loss, so its
      // commits need no sync of their own.
      s.db->exec("PRAGMA journal_mode = WAL");
      s.db->exec("PRAGMA synchronous = NORMAL");
      // The key rows are looked up for every call: a file made before its
      // key index was part of the layout gets it here.
      Create_Missing_Indexes(*s.db, Summary_Schema(s.batch.kind));
      s.month_reader = Open_Database(month_path_, DbAccess::ReadOnlyOneThread);
      if (!s.db->tableExists(std::string(kSummaryMarkTable))) {
        const std::int64_t month_rows = s.month_reader->execAndGet("SELECT ifnull(max(rowid), 0) FROM " +
                                                        Quote_Name(kDataTable)).getInt64();
        s.db->exec("BEGIN IMMEDIATE");
        s.db->exec(Create_Table_Sql(*Summary_Schema(s.batch.kind).Find_Table(kSummaryMarkTable)));
        Write_Summary_Mark(*s.db, static_cast<std::uint64_t>(month_rows));
        s.db->exec("COMMIT");
      }
      Prepare_Kind(*s.db, s.batch);
      s.read_rows = std::make_unique<SQLite::Statement>(*s.month_reader, read_rows_sql_);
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
    s.read_rows.reset();
    s.month_reader.reset();
    KindBatch& b = s.batch;
    b.find.reset();
    b.insert.reset();
    b.update_all.reset();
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
    const bool from_tick = !tick_calls_.empty() &&
                           static_cast<std::int64_t>(mark) == tick_rows_.front().first - 1;
    SQLite::Statement& q = *s.read_rows;
    q.reset();
    q.bind(1, static_cast<std::int64_t>(from_tick ? tick_rows_.back().first : static_cast<std::int64_t>(mark)));
    EntryFields f;
    f.month_file = month_file_;
    try {
      if (from_tick) {
        for (size_t k = 0; k < tick_rows_.size(); ++k)
          Add_To_Batch(b, Summary_Key_Of(b.kind, tick_fields_[tick_rows_[k].second]), tick_calls_[k]);
        last = static_cast<std::uint64_t>(tick_rows_.back().first);
      }
      while (q.executeStep()) {
        last = static_cast<std::uint64_t>(q.getColumn(0).getInt64());
        for (size_t i = 0; i < kDataFieldCount; ++i) {
          const auto c = q.getColumn(static_cast<int>(i + 1));
          f.values[i] = c.isNull() ? std::string() : c.getString();
        }
        f.values[kDate] = Date_Text(q.getColumn(static_cast<int>(kDate + 1)).getInt64());
        Add_To_Batch(b, Summary_Key_Of(b.kind, f), Classed(Summary_Call_Values(f)));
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
  std::thread summing_;  // brings the summaries up to the last commit, a thread per summary file
  std::atomic<int> log_pages_{0};     // pages in the month's log after its last commit
  std::unique_ptr<SQLite::Database> checkpointer_;  // used by checkpoint_ only
  std::thread checkpoint_;
  std::atomic<bool> checkpoint_running_{false};
  std::unique_ptr<SQLite::Statement> insert_;
  std::unique_ptr<SQLite::Statement> write_mark_;
  std::string read_rows_sql_;  // the month's rows past a mark, for the summaries to sum
  // The rows of the last transaction, by rowid, with the values stored
  // (which stay alive until the summaries are caught up), and whether their
  // rowids follow one another.
  std::vector<std::pair<std::int64_t, size_t>> tick_rows_;  // rowid, and where in tick_fields_
  std::vector<EntryFields> tick_fields_;
  std::vector<ClassedCall> tick_calls_;  // their summary values, worked out once for every kind
  bool tick_in_order_ = true;
  std::uint64_t mark_ = 0;      // as the open transaction found it
  std::uint64_t new_mark_ = 0;  // what its commit records
  bool open_ = false;
};

}  // namespace

struct CallStoreSession::Open {
  std::unique_ptr<MonthConnection> month;
  // The month stored before: calls around a month's end come in both.
  std::unique_ptr<MonthConnection> previous;
};

struct CallStoreSession::Unsynced {
  std::mutex lock;
  std::set<std::filesystem::path> files;
  std::map<std::filesystem::path, ino_t> log_named;  // the log whose name is synced, by month file
};

CallStoreSession::CallStoreSession() : unsynced_(std::make_shared<Unsynced>()) {}
CallStoreSession::~CallStoreSession() = default;
CallStoreSession::CallStoreSession(CallStoreSession&&) noexcept = default;
CallStoreSession& CallStoreSession::operator=(CallStoreSession&&) noexcept = default;
void CallStoreSession::Close() { open_.reset(); }
bool CallStoreSession::Make_Stored_Durable() {
  if (!unsynced_) return true;
  std::lock_guard<std::mutex> hold(unsynced_->lock);
  if (unsynced_->files.empty()) return true;
  bool ok = true;
  std::set<std::filesystem::path> folders;
  for (const auto& f : unsynced_->files) {
    // A commit is whole on disk once its frames of the log are: the copy
    // into the file syncs the file before the log is used again. A log that
    // is gone was copied in whole; a log made anew needs its name synced.
    const std::filesystem::path wal = f.string() + "-wal";
    const int fd = ::open(wal.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    const bool synced = ::fdatasync(fd) == 0 && ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!synced) {
      ok = false;
      continue;
    }
    ino_t& seen = unsynced_->log_named[f];
    if (seen != st.st_ino) {
      folders.insert(f.parent_path());
      seen = st.st_ino;
    }
  }
  for (const auto& d : folders)
    if (!Sync_Folder(d)) ok = false;
  if (!ok) {
    Diag_Log(DiagEvent::Store, "cannot sync the month files; their calls stay in the journal");
    for (const auto& d : folders)
      for (auto& [file, seen] : unsynced_->log_named)
        if (file.parent_path() == d) seen = 0;
    return false;
  }
  unsynced_->files.clear();
  return true;
}

void CallStoreSession::Finish_Summaries() {
  if (!open_) return;
  for (auto* c : {open_->month.get(), open_->previous.get()})
    if (c) c->Join_Summaries();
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

void store_parts::Catch_Up_Summaries_Of_Month(const std::string& month_file, const CallStoreInputs& in) {
  MonthConnection connection(month_file, in);
  connection.Catch_Up_Summaries();
  connection.Join_Summaries();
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
        std::unique_ptr<MonthConnection>& previous = session.open_->previous;
        std::swap(month_db, previous);
        if (!month_db || !month_db->Serves(month, in)) {
          month_db.reset();
          month_db = std::make_unique<MonthConnection>(month, in);
        }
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
        month_db->Store(std::move(*split[k]));
        ++rows;
      }
      month_db->Commit();
      // The month holds the calls; its summaries and the journal do not know yet.
      if (rows > 0) Kill_Point("month-committed", static_cast<long>(rows));
      if (session.unsynced_) {
        std::lock_guard<std::mutex> hold(session.unsynced_->lock);
        session.unsynced_->files.insert(month_db->Month_Path());
      }
      month_db->Catch_Up_Summaries();
      month_db->Checkpoint_Behind();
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
