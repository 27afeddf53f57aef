/*
 * Translates between DataTrunk rows and the trunk window's structures. Reads and matches go
 * through shared SQL fragments that trim and turn NULL into an empty text, and inserts and panel
 * updates go through Normalise_Trunk_Row, so both sides compare the same form. The write commands
 * catch database errors and report them in their result, while the plain reads and
 * Insert_Trunk_Rows_Now let them pass to the caller. Deletions only choose rows here;
 * Delete_Trunk_Rows carries them out.
 */
#include "main/trunks/trunk_directory.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <exception>
#include <set>

#include "main/intake/directory_tables.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "platform/diag_log.h"
#include "shared/text.h"

namespace ovira {
namespace {

constexpr int kFirstRuleColumn = 11;
// The rules lie side by side from kFirstRuleColumn on, each this many columns wide;
// Is_Trunk_Flag_Column relies on that even spacing.
constexpr int kRuleWidth = 7;
constexpr int kFirstPanelColumn = 3;  // PortName; Type and Inner stay as they are

const std::string& Number_Sql() {
  // NULL reads as an empty text, so a row without a number compares equal to "". Callers that
  // match by number have to keep an empty one out.
  static const std::string sql = "trim(ifnull(PortNumber, ''))";
  return sql;
}

const std::string& Is_Trunk_Sql() {
  static const std::string sql = "upper(trim(ifnull(Type, ''))) = 'TRK'";
  return sql;
}

DirectoryDeleteResult Nothing_Deleted() {
  DirectoryDeleteResult result;
  result.ok = true;
  return result;
}

}  // namespace

std::string Trunk_Group_Text(std::string_view group_name) { return "[ " + std::string(group_name) + " ]"; }

std::string Trunk_Node_Text(std::string_view number) { return "< " + std::string(number) + " >"; }

std::string Trunk_Address(std::string_view group_name, std::string_view number) {
  std::string address(kTrunkRootText);
  address += '\\';
  if (!group_name.empty()) address += Trunk_Group_Text(group_name) + "\\";
  return address + Trunk_Node_Text(number);
}

bool Is_Trunk_Flag_Column(int column) {
  if (column >= 7 && column <= 10) return true;
  if (column < kFirstRuleColumn || column > kTrunkFieldCount) return false;
  // Stems in a rule: PreNumber, ZoneCode, then the five flags.
  return (column - kFirstRuleColumn) % kRuleWidth >= 2;
}

TrunkRow Normalise_Trunk_Row(const TrunkRow& row) {
  TrunkRow out;
  for (int c = 1; c <= kTrunkFieldCount; ++c) {
    // Columns count from 1 as in the table, the row's cells from 0, hence the c - 1 here and in
    // the loops below.
    const std::string value = Trim_Blanks(row[static_cast<size_t>(c - 1)]);
    out[static_cast<size_t>(c - 1)] = Is_Trunk_Flag_Column(c) ? (value == "1" ? "1" : "0") : value;
  }
  return out;
}

std::optional<TrunkRow> Find_Trunk_By_Number(SQLite::Database& db, std::string_view number) {
  // Where several trunks hold the same number, the lowest rowid wins, so repeated calls give the
  // same row.
  SQLite::Statement q(db, Select_Trunk_Fields_Sql() + " WHERE " + Is_Trunk_Sql() + " AND " + Number_Sql() +
                              " = ? ORDER BY rowid LIMIT 1");
  q.bind(1, Trim_Blanks(number));
  if (!q.executeStep()) return std::nullopt;
  return Read_Trunk_Row(q);
}

void Insert_Trunk_Rows_Now(SQLite::Database& db, const std::vector<TrunkRow>& rows) {
  const auto& names = Trunk_Field_Names();
  std::string columns, marks;
  for (const std::string& name : names) {
    columns += (columns.empty() ? "" : ", ") + Quote_Name(name);
    marks += marks.empty() ? "?" : ", ?";
  }
  // The columns are named in the order of Trunk_Field_Names, which is also the order of the cells,
  // so mark c takes cell c - 1.
  SQLite::Statement ins(db, "INSERT INTO " + Quote_Name(kDataTrunkTable) + " (" + columns + ") VALUES (" + marks +
                                ")");
  for (const TrunkRow& row : rows) {
    const TrunkRow values = Normalise_Trunk_Row(row);
    for (int c = 1; c <= kTrunkFieldCount; ++c) ins.bind(c, values[static_cast<size_t>(c - 1)]);
    ins.exec();
    // A statement that has run must be reset before it can be bound and run again for the next
    // row. Old bindings need no clearing, since each mark is bound anew.
    ins.reset();
  }
}

TrunkWriteResult Insert_Trunk_Row(SQLite::Database& db, const TrunkRow& row) {
  TrunkWriteResult result;
  try {
    // Leaving the block by an exception before the commit destroys the transaction object, which
    // rolls the insert back.
    SQLite::Transaction transaction(db);
    Insert_Trunk_Rows_Now(db, {row});
    transaction.commit();
    result.ok = true;
    result.rows = 1;
  } catch (const std::exception& e) {
    result.error = e.what();
    Diag_Log(DiagEvent::Directory, "trunk row not added: " + result.error);
  }
  return result;
}

TrunkWriteResult Update_Trunk_Panel(SQLite::Database& db, const TrunkRow& panel) {
  TrunkWriteResult result;
  const TrunkRow values = Normalise_Trunk_Row(panel);
  const std::string& number = values[kTrunkColPortNumber - 1];
  // Without this test an empty number would match the rows that hold none, group rows among them,
  // and overwrite them with the panel. Writing nothing counts as success with 0 rows.
  if (number.empty()) {
    result.ok = true;
    return result;
  }
  try {
    const auto& names = Trunk_Field_Names();
    std::string sets;
    for (int c = kFirstPanelColumn; c <= kTrunkFieldCount; ++c)
      sets += (sets.empty() ? "" : ", ") + Quote_Name(names[static_cast<size_t>(c - 1)]) + " = ?";
    SQLite::Transaction transaction(db);
    SQLite::Statement upd(db, "UPDATE " + Quote_Name(kDataTrunkTable) + " SET " + sets + " WHERE " + Number_Sql() +
                                  " = ?");
    int mark = 0;
    for (int c = kFirstPanelColumn; c <= kTrunkFieldCount; ++c) upd.bind(++mark, values[static_cast<size_t>(c - 1)]);
    // The number comes last because its mark stands in the WHERE clause, behind those of the SET
    // list.
    upd.bind(++mark, number);
    result.rows = upd.exec();
    transaction.commit();
    result.ok = true;
  } catch (const std::exception& e) {
    // The update may have counted its rows before the commit failed; after the rollback none of
    // them is written.
    result.rows = 0;
    result.error = e.what();
    Diag_Log(DiagEvent::Directory, "trunk " + number + " not saved: " + result.error);
  }
  return result;
}

DirectoryDeleteResult Delete_Trunk_By_Number(SQLite::Database& db, PortCodeMaps& maps, std::string_view number) {
  const std::string wanted = Trim_Blanks(number);
  // An empty number would select the trunk rows without a number, so it ends here as a success
  // that deletes nothing.
  if (wanted.empty()) return Nothing_Deleted();
  return Delete_Trunk_Rows(db, maps, [&wanted](const DirectoryRowKey& row) {
    return Upper_Ascii(row.type) == "TRK" && row.number == wanted;
  });
}

DirectoryDeleteResult Delete_Trunk_By_Address(SQLite::Database& db, PortCodeMaps& maps, std::string_view address) {
  // The deletion unit sees numbers, not addresses: find the numbers of the
  // trunk rows at this address first. Nothing else writes the table while
  // the trunk window is open.
  std::set<std::string> numbers;
  try {
    SQLite::Statement q(db, "SELECT " + Number_Sql() + " FROM " + Quote_Name(kDataTrunkTable) + " WHERE " +
                                Is_Trunk_Sql() + " AND trim(ifnull(Address, '')) = ?");
    q.bind(1, Trim_Blanks(address));
    while (q.executeStep()) numbers.insert(q.getColumn(0).getString());
  } catch (const std::exception& e) {
    Diag_Log(DiagEvent::Directory, std::string("trunk address not read: ") + e.what());
    DirectoryDeleteResult failed;
    failed.error = e.what();
    return failed;
  }
  // A trunk row at the address may have no number. Left in the set, the empty text would also
  // select numberless trunks at other addresses.
  numbers.erase("");
  if (numbers.empty()) return Nothing_Deleted();
  return Delete_Trunk_Rows(db, maps, [&numbers](const DirectoryRowKey& row) {
    return Upper_Ascii(row.type) == "TRK" && numbers.count(row.number) > 0;
  });
}

std::vector<TrunkEntryRow> Read_Trunk_Entry_Rows(SQLite::Database& db) {
  std::vector<TrunkEntryRow> rows;
  // Rowid order gives the caller the rows in table order, which SQL does not promise without the
  // clause.
  SQLite::Statement q(db, "SELECT upper(trim(ifnull(Type, ''))), trim(ifnull(Address, '')) FROM " +
                              Quote_Name(kDataTrunkTable) + " ORDER BY rowid");
  while (q.executeStep()) rows.push_back({q.getColumn(0).getString(), q.getColumn(1).getString()});
  return rows;
}

void Read_Trunk_List_Rows(SQLite::Database& db, std::vector<TrunkListRow>& rows) {
  SQLite::Statement q(db,
                      "SELECT upper(trim(ifnull(Type, ''))), trim(ifnull(PortName, '')), trim(ifnull(PortNumber, '')), "
                      "trim(ifnull(Address, '')) FROM " +
                          Quote_Name(kDataTrunkTable) + " ORDER BY rowid");
  while (q.executeStep())
    rows.push_back({q.getColumn(0).getString(), q.getColumn(1).getString(), q.getColumn(2).getString(),
                    q.getColumn(3).getString()});
}

}  // namespace ovira
