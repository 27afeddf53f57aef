#include "main/store/database.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <system_error>

#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"

namespace ovira {

namespace {

// SQLite keeps memory statistics under one lock for the whole process,
// taken on every allocation: the store's threads would queue for it, and
// nothing reads the statistics. It can only be switched off before SQLite
// starts, so this runs while the program loads.
[[maybe_unused]] const int kNoMemoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

// Wraps a text in a quote character, doubling the quotes inside.
std::string Quote_With(std::string_view text, char quote) {
  std::string out(1, quote);
  for (char c : text) {
    out += c;
    if (c == quote) out += quote;
  }
  out += quote;
  return out;
}

// A program-chosen default value as an SQL literal.
std::string Quote_Text(std::string_view text) { return Quote_With(text, '\''); }

std::string Column_Sql(const ColumnDef& c) {
  std::string sql = Quote_Name(c.name);
  sql += c.type == ColumnType::Integer ? " INTEGER" : " TEXT";
  if (c.default_text) sql += " DEFAULT " + Quote_Text(*c.default_text);
  return sql;
}

std::string Qualified(std::string_view schema, std::string_view table) {
  return Quote_Name(schema) + "." + Quote_Name(table);
}

void Insert_Seed_Rows(SQLite::Database& db, const TableDef& table) {
  for (const auto& row : table.seed_rows) {
    std::string cols, marks;
    for (const auto& [name, value] : row) {
      (void)value;
      if (!cols.empty()) {
        cols += ", ";
        marks += ", ";
      }
      cols += Quote_Name(name);
      marks += "?";
    }
    SQLite::Statement ins(db, "INSERT INTO " + Quote_Name(table.name) + " (" + cols + ") VALUES (" + marks + ")");
    int i = 1;
    for (const auto& [name, value] : row) ins.bind(i++, value);
    ins.exec();
  }
}

void Set_User_Version(SQLite::Database& db, int version) {
  db.exec("PRAGMA user_version = " + std::to_string(version));
}

std::string Temporary_Name(const std::filesystem::path& file) {
  std::random_device rd;
  return file.string() + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(rd());
}

void Remove_With_Journal(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::remove(file, ec);
  std::filesystem::remove(file.string() + "-journal", ec);
}

}  // namespace

std::string Quote_Name(std::string_view name) { return Quote_With(name, '"'); }

std::string Create_Table_Sql(const TableDef& table, std::string_view schema) {
  std::string sql = "CREATE TABLE " + Qualified(schema, table.name) + " (";
  for (size_t i = 0; i < table.columns.size(); ++i) {
    if (i) sql += ", ";
    sql += Column_Sql(table.columns[i]);
  }
  return sql + ")";
}

std::string Insert_Row_Sql(const TableDef& table, std::string_view schema) {
  std::string cols, marks;
  for (size_t i = 0; i < table.columns.size(); ++i) {
    if (i) {
      cols += ", ";
      marks += ", ";
    }
    cols += Quote_Name(table.columns[i].name);
    marks += "?";
  }
  return "INSERT INTO " + Qualified(schema, table.name) + " (" + cols + ") VALUES (" + marks + ")";
}

std::vector<std::string> Table_Columns(SQLite::Database& db, std::string_view table, std::string_view schema) {
  SQLite::Statement q(db, "SELECT name FROM pragma_table_info(?1, ?2) ORDER BY cid");
  q.bind(1, std::string(table));
  q.bind(2, std::string(schema));
  std::vector<std::string> out;
  while (q.executeStep()) out.push_back(q.getColumn(0).getString());
  return out;
}

int User_Version(SQLite::Database& db) { return db.execAndGet("PRAGMA user_version").getInt(); }

std::string Create_Index_Sql(const IndexDef& index, std::string_view schema) {
  std::string sql = "CREATE INDEX IF NOT EXISTS " + Qualified(schema, index.name) + " ON " + Quote_Name(index.table) + " (";
  for (size_t i = 0; i < index.columns.size(); ++i) {
    if (i) sql += ", ";
    sql += Quote_Name(index.columns[i]);
  }
  return sql + ")";
}

void Create_Missing_Indexes(SQLite::Database& db, const DatabaseSchema& schema) {
  for (const auto& index : schema.indexes) db.exec(Create_Index_Sql(index));
}

bool Has_Index(SQLite::Database& db, std::string_view index) {
  SQLite::Statement q(db, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?1");
  q.bind(1, std::string(index));
  return q.executeStep() && q.getColumn(0).getInt() > 0;
}

void Create_Schema(SQLite::Database& db, const DatabaseSchema& schema) {
  SQLite::Transaction tx(db);
  for (const auto& t : schema.tables) {
    db.exec(Create_Table_Sql(t));
    Insert_Seed_Rows(db, t);
  }
  Create_Missing_Indexes(db, schema);
  Set_User_Version(db, schema.version);
  tx.commit();
}

void Migrate_Schema(SQLite::Database& db, const DatabaseSchema& schema) {
  if (User_Version(db) >= schema.version) return;
  SQLite::Transaction tx(db);
  for (const auto& t : schema.tables) {
    const auto have = Table_Columns(db, t.name);
    if (have.empty()) {
      db.exec(Create_Table_Sql(t));
      Insert_Seed_Rows(db, t);
      continue;
    }
    for (const auto& c : t.columns) {
      bool found = false;
      for (const auto& h : have)
        if (sqlite3_stricmp(h.c_str(), c.name.c_str()) == 0) found = true;
      if (!found) db.exec("ALTER TABLE " + Quote_Name(t.name) + " ADD COLUMN " + Column_Sql(c));
    }
  }
  Create_Missing_Indexes(db, schema);
  Set_User_Version(db, schema.version);
  tx.commit();
}

std::unique_ptr<SQLite::Database> Open_Database(const std::filesystem::path& file, DbAccess access) {
  int flags = SQLite::OPEN_READWRITE;
  if (access == DbAccess::ReadOnly) flags = SQLite::OPEN_READONLY;
  if (access == DbAccess::ReadOnlyOneThread) flags = SQLite::OPEN_READONLY | SQLite::OPEN_NOMUTEX;
  if (access == DbAccess::ReadWriteOneThread) flags = SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX;
  auto db = std::make_unique<SQLite::Database>(file, flags, kDatabaseBusyTimeoutMs);
  // Column names are double-quoted throughout; by default SQLite takes a
  // quoted name that matches no column as a text value, so a file missing a
  // column would read as zeros without a word. Make it an error instead.
  sqlite3_db_config(db->getHandle(), SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db->getHandle(), SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  return db;
}

namespace {

// What a rollback journal left beside a database file holds, read as SQLite
// reads it when the file is next opened.
enum class LeftoverJournal {
  Empty,          // no bytes: SQLite passes it by and never removes it
  NoTransaction,  // a header never completed (first byte zero): passed by too
  Committed,      // its transaction spanned several files and was committed
                  // (the shared journal it names is gone): removed, not played
  Unfinished,     // played back: the transaction is undone
};

// The big-endian number of four bytes.
std::uint32_t Journal_Number(const unsigned char* b) {
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
}

// The shared journal a child journal names at its end, when it names one:
// its name, then the name's length and checksum and the journal's mark.
std::optional<std::string> Shared_Journal_Name(std::ifstream& in, std::uint64_t size) {
  static constexpr unsigned char kMark[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
  unsigned char tail[16];
  if (size < 20 || !in.seekg(static_cast<std::streamoff>(size - 16)) ||
      !in.read(reinterpret_cast<char*>(tail), sizeof tail))
    return std::nullopt;
  if (!std::equal(std::begin(kMark), std::end(kMark), tail + 8)) return std::nullopt;
  const std::uint32_t length = Journal_Number(tail);
  if (length == 0 || length > 65536 || length + 20 > size) return std::nullopt;
  std::string name(length, '\0');
  if (!in.seekg(static_cast<std::streamoff>(size - 16 - length)) || !in.read(name.data(), length)) return std::nullopt;
  std::uint32_t sum = 0;
  for (unsigned char c : name) sum += c;
  if (sum != Journal_Number(tail + 4)) return std::nullopt;
  name.resize(std::strlen(name.c_str()));
  if (name.empty()) return std::nullopt;
  return name;
}

LeftoverJournal Leftover_Journal_Kind(const std::filesystem::path& journal) {
  std::error_code ec;
  const std::uint64_t size = std::filesystem::file_size(journal, ec);
  if (ec || size == 0) return LeftoverJournal::Empty;
  std::ifstream in(journal, std::ios::binary);
  char first = 0;
  if (!in.read(&first, 1)) return LeftoverJournal::Unfinished;  // SQLite decides
  if (first == 0) return LeftoverJournal::NoTransaction;
  const std::optional<std::string> shared = Shared_Journal_Name(in, size);
  if (shared && !std::filesystem::exists(*shared, ec) && !ec) return LeftoverJournal::Committed;
  return LeftoverJournal::Unfinished;
}

// Removes a journal SQLite passes by, under the file's write lock, so that
// no writer's journal in the making is taken; false when a writer holds the
// file or the journal is no longer one to remove.
bool Remove_Idle_Journal(const std::filesystem::path& file, const std::filesystem::path& journal,
                         LeftoverJournal kind) {
  const auto db = Open_Database(file, DbAccess::ReadWrite);
  db->setBusyTimeout(0);
  try {
    db->exec("BEGIN IMMEDIATE");
  } catch (const SQLite::Exception&) {
    return false;  // a live writer holds it
  }
  const bool idle = Leftover_Journal_Kind(journal) == kind;
  std::error_code ec;
  const bool removed = idle && std::filesystem::remove(journal, ec);
  db->exec("ROLLBACK");
  return removed;
}

// The shared journal of a transaction over several files ("<file>-mj...")
// that nothing needs any more: SQLite removes one once the last journal
// that names it is played back, but a stop before any journal was written
// to name it leaves it for good. It is removed once none of the journals
// it lists is left, and no journal beside it names it, under the write
// lock of the file whose commit made it (a commit in progress holds it).
// False when it is still needed or cannot be removed.
bool Remove_Idle_Shared_Journal(const std::filesystem::path& shared) {
  const std::string name = shared.filename().string();
  const std::filesystem::path file = shared.parent_path() / name.substr(0, name.rfind("-mj"));
  std::error_code ec;
  std::unique_ptr<SQLite::Database> db;
  if (std::filesystem::is_regular_file(file, ec)) {
    db = Open_Database(file, DbAccess::ReadWrite);
    db->setBusyTimeout(0);
    try {
      db->exec("BEGIN IMMEDIATE");
    } catch (const SQLite::Exception&) {
      return false;  // a live writer holds it
    }
  }
  const auto release = [&db] {
    if (db) db->exec("ROLLBACK");
  };
  // Its content: the names of the journals it lists, each ended by a zero
  // byte. Whatever cannot be looked at counts as needing it.
  const std::optional<std::string> listed = Read_File(shared);
  bool needed = !listed;
  for (size_t at = 0; listed && at < listed->size() && !needed;) {
    const size_t end = std::min(listed->find('\0', at), listed->size());
    if (end > at && (std::filesystem::exists(listed->substr(at, end - at), ec) || ec)) needed = true;
    at = end + 1;
  }
  std::filesystem::directory_iterator it(shared.parent_path(), ec);
  for (const std::filesystem::directory_iterator end; !needed && !ec && it != end; it.increment(ec)) {
    if (!it->path().filename().string().ends_with("-journal")) continue;
    std::error_code size_ec;
    const std::uint64_t size = std::filesystem::file_size(it->path(), size_ec);
    std::ifstream in(it->path(), std::ios::binary);
    const std::optional<std::string> names = size_ec ? std::nullopt : Shared_Journal_Name(in, size);
    if (names && std::filesystem::path(*names).filename() == name) needed = true;
  }
  if (ec) needed = true;
  const bool removed = !needed && std::filesystem::remove(shared, ec);
  release();
  return removed;
}

}  // namespace

std::vector<std::string> Settle_Hot_Journals(const std::filesystem::path& folder) {
  constexpr std::string_view kJournalSuffix = ".db-journal";
  std::vector<std::string> settled;
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  std::vector<std::filesystem::path> shared_journals;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (const size_t mark = name.rfind(".db-mj"); mark != std::string::npos && mark > 0) {
      shared_journals.push_back(it->path());
      continue;
    }
    if (!name.ends_with(kJournalSuffix)) continue;
    std::filesystem::path file = it->path();
    file.replace_filename(name.substr(0, name.size() - std::string_view("-journal").size()));
    if (std::filesystem::is_regular_file(file, ec)) files.push_back(std::move(file));
  }
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& file : files) {
    const std::string name = file.filename().string();
    const std::filesystem::path journal = file.string() + "-journal";
    const LeftoverJournal kind = Leftover_Journal_Kind(journal);
    try {
      if (kind == LeftoverJournal::Empty || kind == LeftoverJournal::NoTransaction) {
        if (!Remove_Idle_Journal(file, journal, kind)) continue;
        Diag_Log(DiagEvent::Store, std::string(kind == LeftoverJournal::Empty ? "an empty" : "a never completed") +
                                       " leftover database journal of " + name +
                                       " is removed; the stored data stand");
        settled.push_back(name);
        continue;
      }
      // The first read of a connection that may write rolls a hot journal
      // back, or removes one whose transaction was committed (a journal a
      // live writer still holds is not hot, and is left).
      const auto db = Open_Database(file, DbAccess::ReadWrite);
      db->execAndGet("SELECT count(*) FROM sqlite_master");
    } catch (const std::exception& e) {
      Diag_Log(DiagEvent::Store, "cannot settle the journal of " + name + ": " + e.what());
      continue;
    }
    if (std::filesystem::exists(journal, ec)) continue;
    if (kind == LeftoverJournal::Committed)
      Diag_Log(DiagEvent::Store, "a leftover database journal of " + name +
                                     " is removed: its transaction had been committed, and the stored data stand");
    else
      Diag_Log(DiagEvent::Store, "the unfinished transaction of " + name +
                                     " is rolled back (a leftover database journal); the data stored before it stand");
    settled.push_back(name);
  }
  // Once every journal is settled, the shared journals none of them needs.
  std::sort(shared_journals.begin(), shared_journals.end());
  for (const std::filesystem::path& shared : shared_journals) {
    const std::string name = shared.filename().string();
    try {
      if (!std::filesystem::exists(shared, ec) || !Remove_Idle_Shared_Journal(shared)) continue;
    } catch (const std::exception& e) {
      Diag_Log(DiagEvent::Store, "cannot settle the leftover shared journal " + name + ": " + e.what());
      continue;
    }
    Diag_Log(DiagEvent::Store,
             "a leftover shared journal " + name + " that no database journal names is removed; the stored data stand");
    settled.push_back(name);
  }
  return settled;
}

bool Create_Database_File(const std::filesystem::path& file, const DatabaseSchema& schema, std::string* error) {
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) return true;
  const std::filesystem::path tmp = Temporary_Name(file);
  try {
    {
      SQLite::Database db(tmp, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, kDatabaseBusyTimeoutMs);
      // Nobody else opens the file before it is whole and synced below, and
      // a stop before that leaves only the temporary name: its steps need no
      // rollback journal and no sync of their own.
      db.exec("PRAGMA journal_mode=OFF");
      db.exec("PRAGMA synchronous=OFF");
      Create_Schema(db, schema);
    }
    if (!Sync_File(tmp)) throw std::runtime_error("cannot sync " + tmp.string());
    // A hard link never replaces a file that another program created in the
    // meantime; that file is then used as it is.
    std::filesystem::create_hard_link(tmp, file, ec);
    bool linked = !ec;
    // A file system without hard links: rename, as long as the name is free.
    if (!linked && !std::filesystem::exists(file)) linked = ::rename(tmp.c_str(), file.c_str()) == 0;
    const bool exists_now = std::filesystem::exists(file);
    Remove_With_Journal(tmp);
    if (!linked && !exists_now) throw std::runtime_error("cannot create " + file.string() + ": " + ec.message());
    Sync_Folder(file.parent_path());
    return true;
  } catch (const std::exception& e) {
    Remove_With_Journal(tmp);
    if (error) *error = e.what();
    return false;
  }
}

std::unique_ptr<SQLite::Database> Open_Or_Create_Database(const std::filesystem::path& file,
                                                          const DatabaseSchema& schema, DbAccess access) {
  std::string error;
  if (!Create_Database_File(file, schema, &error)) throw std::runtime_error(error);
  auto db = Open_Database(file, access);
  Migrate_Schema(*db, schema);
  return db;
}

bool Month_File_Month_Valid(int month, int year) { return month >= 1 && month <= 12 && year >= 2000 && year <= 2099; }

std::string Month_File_Name(int month, int year) {
  if (!Month_File_Month_Valid(month, year)) return "";
  char buf[32];
  std::snprintf(buf, sizeof buf, "Report-%02d%04d.db", month, year);
  return buf;
}

std::optional<std::string> Archive_Month_File(std::string_view name) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  auto same = [&](std::string_view part, std::string_view expected) {
    if (part.size() != expected.size()) return false;
    for (size_t i = 0; i < part.size(); ++i)
      if (upper(part[i]) != expected[i]) return false;
    return true;
  };
  if (name.size() != 15 || !same(name.substr(0, 5), "DATA-") || !same(name.substr(11), ".TXT")) return std::nullopt;
  int digits[6];
  for (size_t i = 0; i < 6; ++i) {
    const char c = name[5 + i];
    if (c < '0' || c > '9') return std::nullopt;
    digits[i] = c - '0';
  }
  const std::string file = Month_File_Name(digits[0] * 10 + digits[1],
                                           digits[2] * 1000 + digits[3] * 100 + digits[4] * 10 + digits[5]);
  if (file.empty()) return std::nullopt;
  return file;
}

std::string Summary_File_Name(SummaryKind kind, std::string_view month_file) {
  std::string name(month_file);
  const auto p = name.find("Report");
  if (p != std::string::npos) name.replace(p, 6, Summary_Kind_Name(kind));
  return name;
}

std::filesystem::path Record_File(std::string_view name) { return App_File("Record/" + std::string(name)); }

std::optional<std::int64_t> Find_Summary_Row(SQLite::Database& db, SummaryKind kind, const SummaryKey& key,
                                             std::string_view schema) {
  std::string sql = "SELECT rowid FROM " + Qualified(schema, kDataTable) + " WHERE \"Date\" = ?1 AND \"Item\" = ?2";
  const auto third = Summary_Third_Key(kind);
  if (!third.empty()) sql += " AND " + Quote_Name(third) + " = ?3";
  sql += " ORDER BY rowid LIMIT 1";
  SQLite::Statement q(db, sql);
  q.bind(1, static_cast<int64_t>(key.date_key));
  q.bind(2, key.item);
  if (!third.empty()) q.bind(3, key.third);
  if (!q.executeStep()) return std::nullopt;
  return q.getColumn(0).getInt64();
}

std::int64_t Insert_Summary_Key_Row(SQLite::Database& db, SummaryKind kind, const SummaryKey& key,
                                    std::string_view schema) {
  const auto third = Summary_Third_Key(kind);
  std::string sql = "INSERT INTO " + Qualified(schema, kDataTable) + " (\"Date\", \"Item\"";
  if (!third.empty()) sql += ", " + Quote_Name(third);
  sql += third.empty() ? ") VALUES (?1, ?2)" : ") VALUES (?1, ?2, ?3)";
  SQLite::Statement ins(db, sql);
  ins.bind(1, static_cast<int64_t>(key.date_key));
  ins.bind(2, key.item);
  if (!third.empty()) ins.bind(3, key.third);
  ins.exec();
  return db.getLastInsertRowid();
}

}  // namespace ovira
