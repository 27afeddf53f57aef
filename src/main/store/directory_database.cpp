#include "main/store/directory_database.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <stdexcept>
#include <system_error>
#include <utility>
#include <unistd.h>
#include <vector>

#include "main/store/database.h"
#include "main/store/schemas.h"
#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/settings_file.h"
#include "shared/status_keys.h"
#include "shared/text.h"

namespace ovira {

namespace {

struct StepFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void Remove_Quietly(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::remove(file, ec);
}

void Remove_Delivery_File() {
  // An upgrade database delivered again after the upgrade is thrown away.
  Remove_Quietly(Upgrade_Delivery_File());
}

bool Same_Name(const std::string& a, const std::string& b) { return sqlite3_stricmp(a.c_str(), b.c_str()) == 0; }

// Copies the rows of one table of the previous file into the new file: the
// columns that both hold, in the new layout's order; the new file's own rows
// stay in front. Returns the number of rows copied.
int Copy_Shared_Columns(SQLite::Database& older, SQLite::Database& newer, const TableDef& table) {
  const auto old_cols = Table_Columns(older, table.name);
  if (old_cols.empty()) return 0;
  std::vector<std::string> shared;
  for (const auto& c : table.columns)
    for (const auto& o : old_cols)
      if (Same_Name(c.name, o)) {
        shared.push_back(c.name);
        break;
      }
  int type_at = -1;
  for (size_t i = 0; i < shared.size(); ++i)
    if (shared[i] == "Type") type_at = static_cast<int>(i);
  // Without a Type column every row counts as one without a type: none is copied.
  if (type_at < 0) return 0;

  std::string cols, marks;
  for (size_t i = 0; i < shared.size(); ++i) {
    if (i) {
      cols += ", ";
      marks += ", ";
    }
    cols += Quote_Name(shared[i]);
    marks += "?";
  }
  SQLite::Statement sel(older, "SELECT " + cols + " FROM " + Quote_Name(table.name) + " ORDER BY rowid");
  SQLite::Statement ins(newer, "INSERT INTO " + Quote_Name(table.name) + " (" + cols + ") VALUES (" + marks + ")");
  int copied = 0;
  while (sel.executeStep()) {
    const auto type = sel.getColumn(type_at);
    if (type.isNull()) continue;                                    // no type at all: not a directory row
    if (Upper_Ascii(Trim_Blanks(type.getString())) == "HOT") continue;  // the new file has its own root
    ins.reset();
    for (size_t i = 0; i < shared.size(); ++i) {
      const auto v = sel.getColumn(static_cast<int>(i));
      ins.bind(static_cast<int>(i) + 1, v.isNull() ? std::string() : Trim_Blanks(v.getString()));
    }
    ins.exec();
    ++copied;
  }
  return copied;
}

UpgradeResult Fail(std::string step, std::string error) {
  Diag_Log(DiagEvent::Directory, "directory database upgrade failed at step \"" + step + "\": " + error +
                      "; DataPhone.db and strTrunkSet16 are left as they were");
  return {UpgradeOutcome::Failed, std::move(step), std::move(error)};
}

}  // namespace

std::filesystem::path DataPhone_File() { return App_File("Data/DataPhone.db"); }
std::filesystem::path DataPhone_Older_File() { return App_File("Data/DataPhone_Older.db"); }
std::filesystem::path Upgrade_Delivery_File() { return App_File("New.ocx"); }

UpgradeResult Upgrade_Directory_Database(const UpgradeStepHook& hook) {
  const auto ini = Configuration_Ini();
  const SettingKey& done_row = Run_State_Row("Systems", "strTrunkSet16");
  const bool key_set = !Trim_Blanks(Load_Setting(done_row, ini)).empty();
  const auto file = DataPhone_File();
  const DatabaseSchema& layout = Directory_Schema();
  std::string step;
  auto run = [&](std::string name) {
    step = std::move(name);
    if (hook) hook(step);
  };
  auto mark_done = [&] {
    run("mark done");
    if (!key_set && !Save_Setting(done_row, "1", ini))
      throw StepFailure("cannot write [Systems] strTrunkSet16");
  };

  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);

  // No directory file: a fresh install from the layout.
  if (!std::filesystem::exists(file, ec)) {
    try {
      run("build");
      std::string error;
      if (!Create_Database_File(file, layout, &error)) throw StepFailure(error);
      mark_done();
    } catch (const std::exception& e) {
      return Fail(step, e.what());
    }
    Remove_Delivery_File();
    Diag_Log(DiagEvent::Directory, "no directory database found: a new DataPhone.db was created");
    return {UpgradeOutcome::FreshInstall, {}, {}};
  }

  const std::filesystem::path tmp = file.string() + ".new-" + std::to_string(::getpid());
  auto discard_tmp = [&] {
    Remove_Quietly(tmp);
    Remove_Quietly(tmp.string() + "-journal");
  };
  int ext_rows = 0, trunk_rows = 0;
  try {
    step = "open";
    int version = 0;
    {
      // Opening read-write lets SQLite roll back a journal left by a crash
      // before anything reads or copies the file.
      auto older = Open_Database(file, DbAccess::ReadWrite);
      version = User_Version(*older);
    }
    if (key_set && version >= layout.version) {
      Remove_Delivery_File();
      return {UpgradeOutcome::NotDue, {}, {}};
    }

    discard_tmp();
    run("build");
    {
      SQLite::Database newer(tmp, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, kDatabaseBusyTimeoutMs);
      Create_Schema(newer, layout);
      auto older = Open_Database(file, DbAccess::ReadWrite);
      SQLite::Transaction tx(newer);
      run("copy DataExtension");
      ext_rows = Copy_Shared_Columns(*older, newer, *layout.Find_Table(kDataExtensionTable));
      run("copy DataTrunk");
      trunk_rows = Copy_Shared_Columns(*older, newer, *layout.Find_Table(kDataTrunkTable));
      tx.commit();
    }
    run("sync");
    if (!Sync_File(tmp)) throw StepFailure("cannot sync the new file");

    run("keep older");
    for (const char* side : {"-journal", "-wal"})
      if (std::filesystem::exists(file.string() + side))
        throw StepFailure(std::string("the old file still has a ") + (side + 1) + " file");
    const auto old_bytes = Read_File(file);
    if (!old_bytes) throw StepFailure("cannot read " + file.string());
    if (!Replace_File(DataPhone_Older_File(), *old_bytes))
      throw StepFailure("cannot write " + DataPhone_Older_File().string());

    run("swap");
    if (!Rename_Durable(tmp, file)) throw StepFailure("cannot rename the new file over " + file.string());

    mark_done();
  } catch (const std::exception& e) {
    discard_tmp();
    return Fail(step, e.what());
  }
  Remove_Delivery_File();
  Diag_Log(DiagEvent::Directory, "directory database upgraded: " + std::to_string(ext_rows) + " extension rows and " +
                      std::to_string(trunk_rows) + " trunk rows copied; the previous file is DataPhone_Older.db");
  return {UpgradeOutcome::Upgraded, {}, {}};
}

bool Open_DataPhone_Connection(DirectoryDatabase& directory, std::string* error) {
  if (directory.DataPhone_Connection) return true;
  try {
    auto db = Open_Database(DataPhone_File(), DbAccess::ReadWrite);
    // Opening does not read the file; make sure it is a database.
    db->execAndGet("SELECT count(*) FROM sqlite_master");
    directory.DataPhone_Connection = std::move(db);
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

void Close_DataPhone_Connection(DirectoryDatabase& directory) { directory.DataPhone_Connection.reset(); }

DirectoryStepWrite::DirectoryStepWrite(DirectoryDatabase& directory) {
  SQLite::Database* db = directory.DataPhone_Connection.get();
  // A transaction somebody else opened is not this step's to end.
  if (!db || sqlite3_get_autocommit(db->getHandle()) == 0) return;
  try {
    db->exec("BEGIN");
    db_ = db;
  } catch (const std::exception&) {
    // Rows are then written one by one, as without the step's transaction.
  }
}

DirectoryStepWrite::~DirectoryStepWrite() {
  if (!db_) return;
  try {
    db_->exec("ROLLBACK");
  } catch (const std::exception&) {
  }
}

bool DirectoryStepWrite::Commit() {
  SQLite::Database* db = std::exchange(db_, nullptr);
  if (!db) return true;
  try {
    db->exec("COMMIT");
    return true;
  } catch (const std::exception& e) {
    Diag_Log(DiagEvent::Directory, std::string("new directory rows could not be stored: ") + e.what() +
                                       "; the directory is read again from " + DataPhone_File().string());
  }
  // SQLite may have rolled back already; then there is nothing left to end.
  if (sqlite3_get_autocommit(db->getHandle()) == 0) {
    try {
      db->exec("ROLLBACK");
    } catch (const std::exception&) {
    }
  }
  return false;
}

}  // namespace ovira
