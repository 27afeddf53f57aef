// The summary rows of a store tick, summed in memory and written once per
// row, and the summary files that could not be brought up to date.
#include <sys/stat.h>

#include <map>
#include <mutex>

#include "main/store/store_parts.h"
#include "platform/diag_log.h"
#include "shared/decimal.h"

namespace ovira {

namespace store_parts {

std::uint64_t Read_Mark(SQLite::Database& db) {
  if (!db.tableExists("StoreMark")) return 0;
  SQLite::Statement q(db, std::string(kReadMarkSql));
  if (!q.executeStep()) return 0;
  const std::int64_t v = q.getColumn(0).getInt64();
  // A negative value would turn into a huge unsigned mark, so it counts as 0, like a missing table
  // or row.
  return v > 0 ? static_cast<std::uint64_t>(v) : 0;
}

namespace {

// Class 1 is bit 0 and class 3 is the value 4; a call without a class marks nothing as changed.
unsigned Class_Bit(const ClassedCall& call) { return call.klass == 0 ? 0u : 1u << (call.klass - 1); }

// The zero bytes keep the parts apart: item "1" with third "23" must not meet item "12" with third
// "3".
std::string Key_Text(const SummaryKey& key) {
  std::string k = std::to_string(key.date_key);
  k += '\0';
  k += key.item;
  k += '\0';
  k += key.third;
  return k;
}

// This order is the order of SummaryCells, which the reads and inserts below rely on when they
// count columns.
std::string Value_Column_List() {
  std::string cols;
  for (const auto& c : Summary_Value_Columns()) {
    if (!cols.empty()) cols += ", ";
    cols += Quote_Name(c);
  }
  return cols;
}

}  // namespace

// Must run before Add_To_Batch and Write_Batch, which use these statements unchecked. They belong
// to this connection, so a new connection needs them prepared again.
void Prepare_Kind(SQLite::Database& db, KindBatch& b) {
  const std::string table = Quote_Name(b.schema) + "." + Quote_Name(kDataTable);
  const std::string_view third = Summary_Third_Key(b.kind);
  std::string find = "SELECT rowid, " + Value_Column_List() + " FROM " + table + " WHERE \"Date\" = ?1 AND \"Item\" = ?2";
  if (!third.empty()) find += " AND " + Quote_Name(third) + " = ?3";
  // If a key occurs in several rows, the one with the lowest rowid is read and updated.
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
      // For c = 2 these are columns 8 to 11, the four cells of class 3; the rowid is then the
      // fifth parameter.
      update += Quote_Name(Summary_Value_Columns()[c * 4 + i]) + " = ?";
    }
    update += " WHERE rowid = ?";
    b.update[c] = std::make_unique<SQLite::Statement>(db, update);
  }
  std::string update_all = "UPDATE " + table + " SET ";
  for (size_t i = 0; i < kSummaryValueColumnCount; ++i) {
    if (i) update_all += ", ";
    update_all += Quote_Name(Summary_Value_Columns()[i]) + " = ?";
  }
  update_all += " WHERE rowid = ?";
  b.update_all = std::make_unique<SQLite::Statement>(db, update_all);
}

void Add_To_Batch(KindBatch& b, const SummaryKey& key, const ClassedCall& call) {
  const std::string k = Key_Text(key);
  const auto found = b.index.find(k);
  // A remembered row is summed in memory without reading the file, so it stays right only while
  // nobody else changes the file.
  if (found != b.index.end()) {
    SummaryRowWork& row = b.rows[found->second];
    Add_Classed_Call(row.cells, call);
    row.changed_classes |= Class_Bit(call);
    return;
  }
  SQLite::Statement& q = *b.find;
  q.reset();
  q.clearBindings();
  q.bind(1, static_cast<int64_t>(key.date_key));
  q.bind(2, key.item);
  // The statement has a third parameter only for kinds with a third key; binding one that does not
  // exist throws.
  if (!Summary_Third_Key(b.kind).empty()) q.bind(3, key.third);
  SummaryRowWork row;
  row.key = key;
  if (q.executeStep()) {
    row.rowid = q.getColumn(0).getInt64();
    for (size_t i = 0; i < kSummaryValueColumnCount; ++i) {
      // Column 0 is the rowid, so cell i sits in column i + 1.
      const auto c = q.getColumn(static_cast<int>(i + 1));
      row.cells[i] = c.isNull() ? std::string("-") : c.getString();
    }
    Add_Classed_Call(row.cells, call);
    row.changed_classes |= Class_Bit(call);
  } else {
    // No class is marked: a row without a rowid is inserted whole.
    row.cells = New_Classed_Cells(call, b.untouched);
  }
  // Ends the read, so the statement does not keep its cursor open until the next lookup.
  q.reset();
  // The size before the push is the new row's position. Positions stay valid when the vector
  // grows, pointers would not.
  b.index.emplace(k, b.rows.size());
  b.rows.push_back(std::move(row));
}

// A rollback does not undo the rowids and cells kept in memory, so the batch cannot be used
// further after one.
void Write_Batch(SQLite::Database& db, KindBatch& b) {
  const bool has_third = !Summary_Third_Key(b.kind).empty();
  for (auto& row : b.rows) {
    // Clearing the lowest set bit leaves something only if two or more are set: 5 & 4 is 4, while
    // 4 & 3 is 0. A row with no change gives 0 too, and the next branch then writes nothing.
    if (row.rowid && (row.changed_classes & (row.changed_classes - 1)) != 0) {
      // Several classes changed: one statement for the whole row.
      SQLite::Statement& u = *b.update_all;
      u.reset();
      int i = 1;
      // Bound without a copy, so the cells must stay in place until exec. After the 32 cells i is
      // 33, the rowid's parameter.
      for (const auto& cell : row.cells) u.bindNoCopy(i++, cell);
      u.bind(i, static_cast<int64_t>(*row.rowid));
      u.exec();
    } else if (row.rowid) {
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
      // Later ticks then update this row instead of inserting its key a second time.
      row.rowid = db.getLastInsertRowid();
    }
    row.changed_classes = 0;
  }
}

std::pair<dev_t, ino_t> File_Identity(const std::filesystem::path& file) {
  struct stat st {};
  // The pair 0, 0 stands for no file and is also what a SummaryFile starts with.
  if (::stat(file.c_str(), &st) != 0) return {0, 0};
  return {st.st_dev, st.st_ino};
}

namespace {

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

}  // namespace

void Summary_Failed(const std::filesystem::path& path, const std::string& file, const std::string& reason) {
  SummaryTroubles& t = Troubles();
  std::lock_guard<std::mutex> hold(t.lock);
  const auto found = t.files.find(path.string());
  // Repeated attempts with the same reason stay silent; a different reason replaces the old one
  // and is logged.
  if (found != t.files.end() && found->second.reason == reason) return;  // logged already
  t.files[path.string()] = {file, reason};
  Diag_Log(DiagEvent::Store, "summary file " + file + " cannot be written: " + reason +
                                 "; the calls are stored in their month file and " + file +
                                 " is brought up to date once it can be written");
}

void Summary_Caught_Up(const std::filesystem::path& path, const std::string& file) {
  SummaryTroubles& t = Troubles();
  std::lock_guard<std::mutex> hold(t.lock);
  // Does nothing for a file without recorded trouble, so it may follow each successful write.
  if (t.files.erase(path.string()) == 0) return;
  Diag_Log(DiagEvent::Store, "summary file " + file + " is up to date with its month file again");
}

std::uint64_t Read_Summary_Mark(SQLite::Database& db) {
  SQLite::Statement q(db, "SELECT max(\"Value\") FROM " + Quote_Name(kSummaryMarkTable) + " WHERE \"Name\" = 'Data'");
  // max() returns a row even when no mark exists, with NULL in it, so the NULL test is what finds
  // a missing mark.
  if (!q.executeStep() || q.getColumn(0).isNull()) return 0;
  const std::int64_t v = q.getColumn(0).getInt64();
  return v > 0 ? static_cast<std::uint64_t>(v) : 0;
}

// Belongs in the transaction that writes the summed rows: if only one of the two were committed,
// calls would be summed twice or left out. Unlike the month file's mark, this one can also be
// lowered.
void Write_Summary_Mark(SQLite::Database& db, std::uint64_t mark) {
  const std::string table = Quote_Name(kSummaryMarkTable);
  SQLite::Statement u(db, "UPDATE " + table + " SET \"Value\" = ?1 WHERE \"Name\" = 'Data'");
  u.bind(1, static_cast<std::int64_t>(mark));
  // The insert runs only when there was no mark row to update.
  if (u.exec() > 0) return;
  SQLite::Statement ins(db, "INSERT INTO " + table + " (\"Name\", \"Value\") VALUES ('Data', ?1)");
  ins.bind(1, static_cast<std::int64_t>(mark));
  ins.exec();
}

}  // namespace store_parts

std::string Summary_Trouble_Text() {
  // The names are joined under the lock, since another thread may add or remove entries meanwhile.
  store_parts::SummaryTroubles& t = store_parts::Troubles();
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

}  // namespace ovira
