/*
 * Deletes the picked rows of a directory table in two passes inside one transaction: the first
 * reads the whole table and asks the filter about each row, the second deletes by rowid and
 * reports each row to the hook. Trunk deletion carries on after the commit, taking the ports'
 * codes out of the shared maps and rewriting the files; extension deletion ends with the rows.
 * When the database step fails, no map or file is touched.
 */
#include "main/store/directory_deletions.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <cstdint>
#include <exception>
#include <utility>

#include "main/store/database.h"
#include "main/store/schemas.h"
#include "platform/diag_log.h"
#include "shared/text.h"
#include "shared/trunk_dial_rates.h"
#include "shared/user_levels.h"

namespace ovira {
namespace {

struct Picked {
  std::int64_t rowid = 0;
  DirectoryRowKey key;
};

// NULL and blank cells both come out as an empty string, so a filter cannot tell them apart.
std::string Column_Text(SQLite::Statement& q, int column) {
  return q.getColumn(column).isNull() ? std::string() : Trim_Blanks(q.getColumn(column).getString());
}

DirectoryDeleteResult Delete_Rows(SQLite::Database& db, std::string_view table, std::string_view inner_column,
                                  std::string_view number_column, const DirectoryRowFilter& pick,
                                  const DeleteStepHook& step) {
  DirectoryDeleteResult result;
  try {
    SQLite::Transaction transaction(db);
    // Picks are gathered before the first delete, so the filter judges the table as it stood and
    // the SELECT never steps over rows being removed.
    std::vector<Picked> picked;
    SQLite::Statement q(db, "SELECT rowid, Type, " + Quote_Name(inner_column) + ", " + Quote_Name(number_column) +
                                " FROM " + Quote_Name(table) + " ORDER BY rowid");
    while (q.executeStep()) {
      const std::int64_t rowid = q.getColumn(0).getInt64();
      Picked p{rowid, {Column_Text(q, 1), Column_Text(q, 2), Column_Text(q, 3), rowid}};
      if (pick(p.key)) picked.push_back(std::move(p));
    }
    SQLite::Statement del(db, "DELETE FROM " + Quote_Name(table) + " WHERE rowid = ?");
    for (const Picked& p : picked) {
      del.bind(1, p.rowid);
      del.exec();
      del.reset();
      // An exception from the hook lands in the catch below; by then the transaction object has
      // been destroyed uncommitted, which rolls back the earlier deletes.
      if (step) step(p.key);
      result.numbers.push_back(p.key.number);
    }
    transaction.commit();
    result.ok = true;
  } catch (const std::exception& e) {
    // Numbers gathered before the failure belong to rows that the rollback has restored.
    result.numbers.clear();
    result.error = e.what();
    Diag_Log(DiagEvent::Directory, "deletion from " + std::string(table) + " undone: " + result.error);
  }
  return result;
}

}  // namespace

bool Is_Root_Trunk(const DirectoryRowKey& row) {
  // Only the type ignores case; the inner value must match exactly.
  return Upper_Ascii(row.type) == "TRK" && row.inner == kWholeExchangeScope;
}

bool Is_Extension(const DirectoryRowKey& row) { return Upper_Ascii(row.type) == "EXT"; }

DirectoryDeleteResult Delete_Trunk_Rows(SQLite::Database& db, PortCodeMaps& maps, const DirectoryRowFilter& pick,
                                        const DeleteStepHook& step) {
  DirectoryDeleteResult result = Delete_Rows(db, kDataTrunkTable, "Inner", "PortNumber", pick, step);
  if (!result.ok || result.numbers.empty()) return result;
  std::vector<std::string> ports;
  for (const std::string& port : result.numbers)
    if (!port.empty()) ports.push_back(port);
  for (const std::string& port : ports) {
    Delete_Add_Dial_Code(maps, port);
    Delete_NEC_Trunk_Code(maps, port);
  }
  result.files_ok = Save_Add_Dial_File(maps);
  // The call stands left of && so that it runs even when the save before it failed; files_ok then
  // stays false. The row deletion is already committed, so ok remains true either way.
  result.files_ok = Save_NEC_Trunk_File(maps) && result.files_ok;
  result.files_ok = TrunkSetting_Delete_Sections(ports) && result.files_ok;
  Diag_Log(DiagEvent::Directory, std::to_string(result.numbers.size()) + " trunk rows deleted" +
                                     (result.files_ok ? "" : "; their add codes or trunk sections were not all removed"));
  return result;
}

DirectoryDeleteResult Delete_Extension_Rows(SQLite::Database& db, const DirectoryRowFilter& pick,
                                            const DeleteStepHook& step) {
  DirectoryDeleteResult result = Delete_Rows(db, kDataExtensionTable, "InnerEng", "ExtNumber", pick, step);
  if (result.ok && !result.numbers.empty())
    Diag_Log(DiagEvent::Directory, std::to_string(result.numbers.size()) + " extension rows deleted");
  return result;
}

}  // namespace ovira
