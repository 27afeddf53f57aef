#pragma once
#include <SQLiteCpp/Database.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ovira {

// The main program's one connection to the directory database, open from
// start-up to shutdown; every reader and writer of the directory uses it.
struct DirectoryDatabase {
  std::unique_ptr<SQLite::Database> DataPhone_Connection;
};

// <app>/Data/DataPhone.db, the directory database in use.
std::filesystem::path DataPhone_File();
// <app>/Data/DataPhone_Older.db, the database in use before the last upgrade.
std::filesystem::path DataPhone_Older_File();
// <app>/New.ocx: an upgrade database delivered by an older setup; the layout
// now comes from code, so such a file is only thrown away.
std::filesystem::path Upgrade_Delivery_File();

enum class UpgradeOutcome {
  NotDue,        // already upgraded; the file is left as it is
  Upgraded,      // rows of the previous file copied into a file of the current layout
  FreshInstall,  // no directory file: a new one made from the layout
  Failed,        // nothing changed that the next start cannot redo
};

struct UpgradeResult {
  UpgradeOutcome outcome = UpgradeOutcome::NotDue;
  std::string step;   // the step that failed
  std::string error;  // its reason
};

// Called before each step of an upgrade with the step's name ("build",
// "copy DataExtension", "copy DataTrunk", "sync", "keep older", "swap",
// "mark done"); a step that throws fails the upgrade there.
using UpgradeStepHook = std::function<void(std::string_view step)>;

// The start-up's directory database step. The upgrade is due while
// [Systems] strTrunkSet16 is empty, or when the file's layout version is
// older than the program's. Then a new file is built from the layout in a
// temporary file beside the old one, every column that the old and the new
// tables share is copied (rows in rowid order, root rows and rows without a
// Type left out, values trimmed, NULL as empty text), the new file is synced
// and renamed over DataPhone.db, the old content is kept as
// DataPhone_Older.db, and only then the key is set to "1". Any failure leaves
// DataPhone.db and the key as they were. A missing DataPhone.db is a fresh
// install. A failure is written to the diagnostic log.
UpgradeResult Upgrade_Directory_Database(const UpgradeStepHook& hook = {});

// Opens DataPhone_Connection on DataPhone.db (read-write, 15-s busy time-out)
// when it is not open. False, with the reason in *error, when it fails.
bool Open_DataPhone_Connection(DirectoryDatabase& directory, std::string* error = nullptr);
void Close_DataPhone_Connection(DirectoryDatabase& directory);

// The rows one step of the record loop or of a reload adds to the
// directory (new extensions and trunks, each read back by its rowid) go in
// one transaction, committed before the step gives the event loop back: a
// batch that meets many new extensions syncs the file once a step instead
// of once a row. No other writer of the connection runs inside a step. When
// the connection is closed or already in a transaction, rows are written as
// they come. Rolled back when destroyed without Commit.
class DirectoryStepWrite {
 public:
  explicit DirectoryStepWrite(DirectoryDatabase& directory);
  ~DirectoryStepWrite();
  DirectoryStepWrite(const DirectoryStepWrite&) = delete;
  DirectoryStepWrite& operator=(const DirectoryStepWrite&) = delete;
  // Ends the transaction. False (logged) when it could not be committed:
  // its rows are rolled back, and tables in memory that took them must be
  // read again.
  bool Commit();

 private:
  SQLite::Database* db_ = nullptr;  // the connection while a transaction of this step is open
};

}  // namespace ovira
