/*
 * Carries out the trunk window's larger jobs: adding a range of trunks or a group, moving a trunk,
 * deleting by group or in steps, and copying the panel onto other trunks. For an add,
 * Take_Trunk_Add_Text cleans the typed text, Expand_Trunk_Range turns it into numbers, and
 * Add_Trunks writes them. A trunk's place in the tree is held twice, in Inner and in Address, so
 * adding and moving set both. Database work runs in transactions, while special rates live in
 * TrunkSetting.ini and are copied only after the commit.
 */
#include "main/trunks/trunk_maintenance.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <algorithm>
#include <exception>
#include <set>

#include "main/intake/directory_tables.h"
#include "main/intake/trunk_lookup.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "main/trunks/trunk_tree.h"
#include "main/trunks/zone_codes.h"
#include "platform/diag_log.h"
#include "platform/ini_file.h"
#include "shared/list_slots.h"
#include "shared/text.h"
#include "shared/trunk_dial_rates.h"

namespace ovira {
namespace {

// Clone_Trunk_Panel copies every column from this one to the last, so a column added in that span
// is copied too.
constexpr int kFirstFlagColumn = kTrunkColNoLineReverse;

std::string Table() { return Quote_Name(kDataTrunkTable); }

// The leading digits of a text as a number; 0 without any.
// The leading digits of a text as a number (held at a bound far above any
// range that could be added); 0 without any.
unsigned long long Leading_Value(std::string_view text) {
  // Holding the value at the bound keeps value * 10 plus a digit far inside 64 bits, however many
  // digits are typed. Two numbers above it become equal, and Expand_Trunk_Range then returns the
  // lower text alone.
  constexpr unsigned long long kBound = 1'000'000'000'000'000ULL;
  unsigned long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = std::min(kBound, value * 10 + static_cast<unsigned long long>(c - '0'));
  }
  return value;
}

std::string Padded(unsigned long long value, size_t width) {
  // Only fills up, never cuts: 7 at width 2 gives "07", and 123 at width 2 stays "123".
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

// A number as a text would show it plainly: "-" when below 0, the whole
// digits, and the fraction without its trailing zeros.
std::string Plain_Number(const ScannedNumber& n) {
  std::string frac = n.frac_digits;
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  std::string out = n.int_digits.empty() ? "0" : n.int_digits;
  if (!frac.empty()) out += "." + frac;
  // A zero carries no sign, so "-0" comes out as "0", while a negative fraction keeps its sign, as
  // in "-0.5".
  if (n.negative && out != "0") out.insert(0, "-");
  return out;
}

}  // namespace

// ---- Adding ------------------------------------------------------------------

std::string Take_Trunk_Add_Text(std::string& remembered) {
  std::string text = Remove_Every(Trim_Blanks(remembered), " ");
  // A text that names no number also clears the remembered one, so that it is not offered again.
  if (text.empty() || text == "-" || Has_Line_Break(text)) {
    remembered.clear();
    return {};
  }
  // A range with one end missing becomes a single number: "100-" and "-100" both give "100". The
  // remembered text follows the cut.
  if (text.back() == '-') {
    text.pop_back();
    remembered = text;
  }
  // The emptiness test is needed because the cut above may have used up the text: "--" becomes "-"
  // there and empty here, and front() needs a character.
  if (!text.empty() && text.front() == '-') {
    text.erase(0, 1);
    remembered = text;
  }
  return text;
}

std::optional<std::vector<std::string>> Expand_Trunk_Range(std::string_view text, size_t max_ports) {
  const size_t dash = text.find('-');
  if (dash == std::string_view::npos) return std::vector<std::string>{std::string(text)};
  const std::string lower(text.substr(0, dash));
  std::string upper(text.substr(dash + 1));
  // A shorter upper end borrows the missing front from the lower one: "2001-15" reads as 2001 to
  // 2015.
  if (upper.size() < lower.size()) upper = lower.substr(0, lower.size() - upper.size()) + upper;
  // A longer upper end has no common front to count from, so "98-102" yields just "98".
  if (upper.size() > lower.size()) return std::vector<std::string>{lower};
  // The split: the first place where the two differ with a digit in the
  // upper text; a difference at anything else belongs to the common part.
  size_t split = lower.size();
  // For "2001" and "2015" the texts first differ at index 2, which leaves the prefix "20" and the
  // values 1 and 15.
  for (size_t i = 0; i < lower.size(); ++i) {
    if (lower[i] != upper[i] && upper[i] >= '0' && upper[i] <= '9') {
      split = i;
      break;
    }
  }
  if (split == lower.size()) return std::vector<std::string>{lower};
  const std::string prefix = lower.substr(0, split);
  const unsigned long long a = Leading_Value(std::string_view(lower).substr(split));
  const unsigned long long b = Leading_Value(std::string_view(upper).substr(split));
  // A range that runs backwards or has no digits to count gives the lower text alone, as equal
  // ends do.
  if (a >= b) return std::vector<std::string>{lower};
  // Both ends count, so the range holds b - a + 1 numbers: with max_ports 10, 1 to 10 passes and 1
  // to 11 gives nullopt. The test comes before the reserve, which keeps a huge range from taking
  // memory.
  if (b - a >= max_ports) return std::nullopt;
  // The width comes from the upper value and brings back zeros lost in counting: 1 at width 2
  // becomes "01", so "20" in front gives "2001".
  const size_t width = std::to_string(b).size();
  std::vector<std::string> ports;
  ports.reserve(static_cast<size_t>(b - a + 1));
  for (unsigned long long n = a;; ++n) {
    ports.push_back(prefix + Padded(n, width));
    if (n == b) break;
  }
  return ports;
}

TrunkAddResult Add_Trunks(SQLite::Database& db, std::string_view group_text, const std::vector<std::string>& ports,
                          std::string_view zone, int limit) {
  TrunkAddResult result;
  try {
    SQLite::Transaction transaction(db);
    // Numbers are held upper-cased: a trunk's special rates live in the
    // INI section named by its number, and section names match without
    // regard to case, so "a100" beside "A100" would share (and wipe) them.
    std::set<std::string> held;
    // Numbers of every Type are read, so a new trunk cannot take a number that a row of another
    // kind holds.
    SQLite::Statement numbers(db, "SELECT trim(ifnull(PortNumber, '')) FROM " + Table());
    while (numbers.executeStep()) held.insert(Upper_Ascii(numbers.getColumn(0).getString()));
    std::vector<std::string> fresh;
    for (const std::string& raw : ports) {
      const std::string port = Trim_Blanks(raw);
      if (port.empty() || Has_Line_Break(port)) continue;
      // The set also grows with the new ports, so a repeat within the list is caught: of "a1" and
      // "A1" the second lands in existing.
      if (!held.insert(Upper_Ascii(port)).second) {
        result.existing.push_back(port);
        continue;
      }
      fresh.push_back(port);
    }
    SQLite::Statement count(db, "SELECT count(*) FROM " + Table() + " WHERE upper(trim(ifnull(Type, ''))) = 'TRK'");
    count.executeStep();
    const long long trunks = count.getColumn(0).getInt64();
    // The limit counts trunk rows only, and the range goes in whole or not at all. With 95 trunks
    // held and a limit of 100, six fresh numbers make 101 and are refused. The return leaves the
    // transaction uncommitted, and existing keeps what was found.
    if (trunks + static_cast<long long>(fresh.size()) > limit) {
      result.too_many = true;
      Diag_Log(DiagEvent::Directory, "trunk range of " + std::to_string(fresh.size()) + " refused: " +
                                         std::to_string(trunks) + " trunks held, at most " + std::to_string(limit));
      return result;
    }
    std::vector<TrunkRow> rows;
    for (const std::string& port : fresh) {
      // Cells not set below stay empty, and Insert_Trunk_Rows_Now turns the flags among them into
      // "0". The reference holds only until the next emplace_back, which may move the rows.
      TrunkRow& row = rows.emplace_back();
      row[kTrunkColType - 1] = "Trk";
      row[kTrunkColInner - 1] = std::string(group_text);
      row[kTrunkColPortNumber - 1] = port;
      row[kTrunkColZoneCode - 1] = std::string(zone);
      // The group text goes in as given, whereas Trunk_Address would put brackets around a bare
      // name. "[ Sales ]" and port 101 give "[ PABX ]\[ Sales ]\< 101 >".
      row[kTrunkColAddress - 1] =
          std::string(kTrunkRootText) + "\\" + std::string(group_text) + "\\" + Trunk_Node_Text(port);
    }
    Insert_Trunk_Rows_Now(db, rows);
    result.added = fresh;
    transaction.commit();
    result.ok = true;
  } catch (const std::exception& e) {
    // The list was filled before the commit, so a commit that fails must empty it again.
    result.added.clear();
    result.error = e.what();
    Diag_Log(DiagEvent::Directory, "trunks not added: " + result.error);
  }
  return result;
}

TrunkWriteResult Add_Trunk_Group(SQLite::Database& db, std::string_view name) {
  // This refusal returns ok false with an empty error, unlike a database failure, which brings its
  // reason.
  if (Has_Line_Break(name)) {
    Diag_Log(DiagEvent::Directory, "trunk group not added: its name holds a line break");
    return {};
  }
  TrunkRow row{};
  row[kTrunkColType - 1] = "Dep";
  row[kTrunkColInner - 1] = std::string(kTrunkRootText);
  // The name is stored with its brackets, the form Move_Trunk_By_Port compares its target with.
  row[kTrunkColPortName - 1] = Trunk_Group_Text(name);
  row[kTrunkColAddress - 1] = std::string(kTrunkRootText) + "\\" + Trunk_Group_Text(name);
  return Insert_Trunk_Row(db, row);
}

// ---- Moving ------------------------------------------------------------------

TrunkMoveResult Move_Trunk_By_Port(SQLite::Database& db, std::string_view port, std::string_view target) {
  const std::string number = Trim_Blanks(port);
  if (number.empty()) return TrunkMoveResult::NotFound;
  try {
    SQLite::Transaction transaction(db);
    SQLite::Statement group(db, "SELECT trim(ifnull(PortName, '')) FROM " + Table() +
                                    " WHERE upper(trim(ifnull(Type, ''))) IN ('HOT', 'DEP')"
                                    " AND upper(trim(ifnull(PortName, ''))) = ? ORDER BY rowid LIMIT 1");
    // The target is a bare name and gets its brackets here. Both sides are upper-cased, so "sales"
    // finds "[ Sales ]".
    group.bind(1, Upper_Ascii(Trunk_Group_Text(Trim_Blanks(target))));
    if (!group.executeStep()) return TrunkMoveResult::NotFound;
    // From here on the stored spelling is used, not the one asked for, so the trunk's address
    // matches its group's text exactly.
    const std::string g = group.getColumn(0).getString();
    // Only the first row with the number is moved; the update goes by rowid, so a later row with
    // the same number stays where it is.
    SQLite::Statement row(db, "SELECT rowid FROM " + Table() +
                                  " WHERE trim(ifnull(PortNumber, '')) = ? ORDER BY rowid LIMIT 1");
    row.bind(1, number);
    if (!row.executeStep()) return TrunkMoveResult::NotFound;
    const std::int64_t rowid = row.getColumn(0).getInt64();
    // The root counts as a target of its own: "PABX" becomes "[ PABX ]", and the group part is
    // then left out so that the root does not appear twice in the address.
    const std::string address = std::string(kTrunkRootText) + "\\" +
                                (g == kTrunkRootText ? "" : g + "\\") + Trunk_Node_Text(number);
    SQLite::Statement move(db, "UPDATE " + Table() + " SET Address = ?, Inner = ? WHERE rowid = ?");
    move.bind(1, address);
    move.bind(2, g);
    move.bind(3, rowid);
    move.exec();
    transaction.commit();
    return TrunkMoveResult::Moved;
  } catch (const std::exception& e) {
    Diag_Log(DiagEvent::Directory, "trunk " + number + " not moved: " + e.what());
    return TrunkMoveResult::Failed;
  }
}

// ---- Deleting ----------------------------------------------------------------

DirectoryDeleteResult Delete_Trunk_Group(SQLite::Database& db, PortCodeMaps& maps, std::string_view group_text) {
  const std::string text = Trim_Blanks(group_text);
  DirectoryDeleteResult nothing;
  nothing.ok = true;
  // The root text begins every address built here and an empty text is found in any address, so
  // either would select the whole tree.
  if (text.empty() || text == kTrunkRootText) return nothing;
  std::set<std::int64_t> rowids;
  try {
    // Finds the text anywhere in the address, which takes in the group's own row and everything
    // below it. The closing bracket keeps "[ A ]" from matching "[ A 2 ]".
    SQLite::Statement q(db, "SELECT rowid FROM " + Table() + " WHERE instr(trim(ifnull(Address, '')), ?) > 0");
    q.bind(1, text);
    while (q.executeStep()) rowids.insert(q.getColumn(0).getInt64());
  } catch (const std::exception& e) {
    Diag_Log(DiagEvent::Directory, std::string("trunk group not read: ") + e.what());
    DirectoryDeleteResult failed;
    failed.error = e.what();
    return failed;
  }
  if (rowids.empty()) return nothing;
  // Rows are picked by rowid because a group row has no number to be matched by.
  return Delete_Trunk_Rows(db, maps, [&rowids](const DirectoryRowKey& row) { return rowids.count(row.rowid) > 0; });
}

bool TrunkDeleteRange::Holds(std::string_view port) const {
  const std::string bare = Remove_Every(port, " ");
  const ScannedNumber n = Scan_Number(bare);
  const double v = Val_Number(bare);
  // Both ends belong to the range, and the comparison is by value, so the spelling still has to be
  // tested below.
  if (v < Val_Number(lower_text) || v > Val_Number(upper_text)) return false;
  std::string written = Plain_Number(n);
  const size_t width = Char_Count(lower_text);
  if (written.size() < width) written.insert(0, width - written.size(), '0');
  // The port must be spelled as the range would write it, padded to the lower end's width. From
  // "001" to "020", "007" is held, but "7" is written as "007" and is not. A port with a letter
  // fails too, since the written form has none.
  return written == bare;
}

TrunkDeleteRange Read_Trunk_Delete_Range(std::string_view lower, std::string_view upper) {
  return {Remove_Every(lower, " "), Remove_Every(upper, " ")};
}

TrunkDeleteStep Delete_Trunks_Step(SQLite::Database& db, PortCodeMaps& maps,
                                   const std::optional<TrunkDeleteRange>& range, std::int64_t after_rowid) {
  TrunkDeleteStep step;
  // When no row follows, this value stays, the window below is empty and nothing is deleted. To go
  // on, the caller passes last_rowid back in while rows_remain is true.
  step.last_rowid = after_rowid;
  try {
    // Rows of every kind count towards the step, matching or not, so the work of one call stays
    // bounded even where few trunks fall in the range.
    SQLite::Statement visit(db, "SELECT rowid FROM " + Table() + " WHERE rowid > ? ORDER BY rowid LIMIT ?");
    visit.bind(1, after_rowid);
    visit.bind(2, kTrunkDeleteStepRows);
    while (visit.executeStep()) {
      step.last_rowid = visit.getColumn(0).getInt64();
      ++step.visited;
    }
    // Asked before the deletion, yet still right after it, because the deletion touches no row
    // beyond last_rowid.
    SQLite::Statement more(db, "SELECT EXISTS (SELECT 1 FROM " + Table() + " WHERE rowid > ?)");
    more.bind(1, step.last_rowid);
    more.executeStep();
    step.rows_remain = more.getColumn(0).getInt() != 0;
  } catch (const std::exception& e) {
    Diag_Log(DiagEvent::Directory, std::string("trunk rows not read for deleting: ") + e.what());
    step.deleted.error = e.what();
    return step;
  }
  const std::int64_t first = after_rowid, last = step.last_rowid;
  // The window repeats the rows just visited. After rowid 10, a visit of 11, 15 and 16 selects
  // from above 10 up to 16. Without a range every trunk in it goes; otherwise Holds decides by
  // number.
  step.deleted = Delete_Trunk_Rows(db, maps, [&](const DirectoryRowKey& row) {
    return row.rowid > first && row.rowid <= last && Upper_Ascii(row.type) == "TRK" &&
           (!range || range->Holds(row.number));
  });
  return step;
}

// ---- Copying the panel onto ticked trunks ------------------------------------

std::optional<std::string> Clone_Trunk_Name(std::string_view panel_name, std::string_view panel_port,
                                            std::string_view target_port) {
  const std::string name = Trim_Blanks(panel_name);
  const std::string port = Trim_Blanks(panel_port);
  if (name.empty()) return std::nullopt;
  // Without a panel number the position is 1, nothing of the name is kept, and the clone is named
  // by its target number alone.
  const long at = port.empty() ? 1 : Find_Chars(name, port);
  if (at == 0) return std::nullopt;
  return Left_Chars(name, at - 1) + std::string(target_port);
}

TrunkCloneResult Clone_Trunk_Panel(SQLite::Database& db, PortCodeMaps& maps, const TrunkRow& panel,
                                   std::string_view ext_add, std::string_view dial_add,
                                   const std::vector<std::string>& ports) {
  TrunkCloneResult result;
  // Tested before the first write, so a refused zone leaves rows, add codes and special rates as
  // they were.
  if (!Trunk_Zone_Storable(panel[kTrunkColZoneCode - 1])) {
    result.zone_refused = true;
    return result;
  }
  const TrunkRow values = Normalise_Trunk_Row(panel);
  const std::string& panel_port = values[kTrunkColPortNumber - 1];
  const auto& names = Trunk_Field_Names();
  // PortName is left out of the list because it differs from target to target and may not be
  // written at all; set_list puts it in front when asked.
  std::vector<int> columns{kTrunkColZoneCode};
  for (int c = kFirstFlagColumn; c <= kTrunkFieldCount; ++c) columns.push_back(c);
  auto set_list = [&](bool with_name) {
    std::string sets = with_name ? Quote_Name(names[kTrunkColPortName - 1]) + " = ?" : "";
    for (int c : columns) sets += (sets.empty() ? "" : ", ") + Quote_Name(names[static_cast<size_t>(c - 1)]) + " = ?";
    return sets;
  };
  const std::string where = " WHERE trim(ifnull(PortNumber, '')) = ?";
  try {
    SQLite::Transaction transaction(db);
    // Two statements are prepared once and reused: the one without PortName serves targets for
    // which Clone_Trunk_Name gives nothing, and those keep their own name.
    SQLite::Statement named(db, "UPDATE " + Table() + " SET " + set_list(true) + where);
    SQLite::Statement unnamed(db, "UPDATE " + Table() + " SET " + set_list(false) + where);
    for (const std::string& raw : ports) {
      const std::string port = Trim_Blanks(raw);
      // The add codes are stored for each listed port, even one that turns out below to have no
      // row.
      Store_Port_Add_Codes(maps, port, ext_add, dial_add);
      const auto name = Clone_Trunk_Name(values[kTrunkColPortName - 1], panel_port, port);
      SQLite::Statement& upd = name ? named : unnamed;
      // The binding order must follow the statement text: the name where there is one, the columns
      // in list order, then the port for the WHERE clause.
      int mark = 0;
      if (name) upd.bind(++mark, *name);
      for (int c : columns) upd.bind(++mark, values[static_cast<size_t>(c - 1)]);
      upd.bind(++mark, port);
      // An update that hits no row is not an error; the port is reported and the others go on.
      if (upd.exec() == 0) result.without_row.push_back(port);
      upd.reset();
    }
    transaction.commit();
    result.ok = true;
  } catch (const std::exception& e) {
    result.error = e.what();
    Diag_Log(DiagEvent::Directory, "trunks not cloned from " + panel_port + ": " + result.error);
    return result;
  }
  // Runs after the commit, so a database failure leaves the INI sections alone. Its outcome is
  // kept apart: ok may be true while sections_ok is false.
  result.sections_ok = Copy_Trunk_Setting_Section(panel_port, ports);
  return result;
}

bool Copy_Trunk_Setting_Section(std::string_view source, const std::vector<std::string>& targets) {
  const auto file = Trunk_Setting_File();
  if (targets.empty() || !List_File_Exists(file)) return true;
  // A source without a section has no special rates, so the targets lose theirs to end up equal to
  // it.
  if (TrunkSetting_Section_Exists(source) != "OK") return TrunkSetting_Delete_Sections(targets);
  // The source is read in full before anything is rewritten, so it may itself be among the targets
  // and gets its own values back.
  const IniSnapshot ini = IniSnapshot::Read(file);
  std::vector<IniEntry> entries;
  for (const std::string& target : targets)
    for (size_t k = 1; k <= kTrunkSettingKeys; ++k)
      entries.push_back({target, std::to_string(k), Trim_Blanks(ini.Get(source, std::to_string(k), ""))});
  if (Ini_Replace_Sections(file, targets, entries)) return true;
  Diag_Log(DiagEvent::Settings, "cannot rewrite " + file.string());
  return false;
}

}  // namespace ovira
