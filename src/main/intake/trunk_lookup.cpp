#include "main/intake/trunk_lookup.h"

#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>

#include "shared/text.h"

namespace ovira {

namespace {

// Offsets of a rule's seven cells from its xPreNumber cell.
enum RuleCell { kPreNumber = 0, kZoneCode, kPreCutNumber, kInternal, kOutgoing, kTieLine, kTelNet, kRuleCells };
// 0-based index of rule g's xPreNumber cell (rule a is column 11).
constexpr size_t Rule_Base(int g) { return 10 + static_cast<size_t>(kRuleCells) * static_cast<size_t>(g); }

std::string& Cell(TrunkRow& row, int column) { return row[static_cast<size_t>(column - 1)]; }

bool Flag_On(std::string_view cell) { return Trim_Blanks_View(cell) == "1"; }

// The row a new trunk is stored with: a trunk below the root, in the site's
// zone, without name, line-kind flag or rule.
TrunkRow New_Trunk_Row(std::string_view key, std::string_view zone) {
  TrunkRow row{};
  Cell(row, kTrunkColType) = "Trk";
  Cell(row, kTrunkColInner) = "[ PABX ]";
  Cell(row, kTrunkColPortNumber) = std::string(key);
  Cell(row, kTrunkColZoneCode) = Trim_Blanks(zone);
  Cell(row, kTrunkColAddress) = "[ PABX ]\\< " + std::string(key) + " >";
  return row;
}

// Stores the new trunk and returns its rowid. Throws on a database failure.
std::int64_t Add_New_Trunk(SQLite::Database& db, const TrunkRow& row) {
  SQLite::Statement ins(db,
                        "INSERT INTO \"DataTrunk\" (\"Type\", \"Inner\", \"PortNumber\", \"ZoneCode\", \"Address\") "
                        "VALUES (?1, ?2, ?3, ?4, ?5)");
  ins.bind(1, row[kTrunkColType - 1]);
  ins.bind(2, row[kTrunkColInner - 1]);
  ins.bind(3, row[kTrunkColPortNumber - 1]);
  ins.bind(4, row[kTrunkColZoneCode - 1]);
  ins.bind(5, row[kTrunkColAddress - 1]);
  ins.exec();
  return db.getLastInsertRowid();
}

enum class RowOutcome { Found, Unknown };

// The directory's row into the call's: most of a trunk's 122 cells are
// empty rules, which are emptied rather than assigned.
void Take_Row(TrunkRow& to, const TrunkRow& from) {
  for (std::size_t i = 0; i < from.size(); ++i) {
    if (from[i].empty())
      to[i].clear();
    else
      to[i] = from[i];
  }
}

// Puts the key's row into the call's trunk record, adding the trunk first
// when it is new and the directory has room.
RowOutcome Take_Trunk_Row(CurrentCall& call, TrunkLookup& lk, std::string key) {
  if (const int r = Find_Trunk_Row_Number(lk.trunks, key)) {
    Take_Row(call.CurrentTrunkRecord, lk.trunks.rows[static_cast<size_t>(r - 1)]);
    return RowOutcome::Found;
  }
  const std::string zone = lk.system_keys.str_Current_Zone;
  if (!Trunk_Table_Has_Room(lk.trunks)) {
    call.CurrentTrunkRecord = Unknown_Trunk_Record(key, zone);
    Report_Unknown_Trunk(lk.status, key, kTrunkDirectoryFullText, {});
    return RowOutcome::Unknown;
  }
  // The new trunk is stored under its trimmed key; the table in memory gains
  // the row only once it has been stored and read back by its own rowid.
  call.str_Call_Trunk = Trim_Blanks(call.str_Call_Trunk);
  const std::string stored_key = call.str_Call_Trunk;
  try {
    SQLite::Database* db = lk.database.DataPhone_Connection.get();
    if (!db) throw std::runtime_error("the directory database is not open");
    const std::int64_t rowid = Add_New_Trunk(*db, New_Trunk_Row(stored_key, zone));
    std::optional<TrunkRow> row = Read_Trunk_Row_At(*db, rowid);
    if (!row) throw std::runtime_error("the stored row did not read back as a trunk");
    const int r = Append_Trunk_Row(lk.trunks, std::move(*row));
    Take_Row(call.CurrentTrunkRecord, lk.trunks.rows[static_cast<size_t>(r - 1)]);
    return RowOutcome::Found;
  } catch (const std::exception& e) {
    call.CurrentTrunkRecord = Unknown_Trunk_Record(stored_key, zone);
    Report_Unknown_Trunk(lk.status, stored_key, kTrunkAddFailedText, e.what());
    return RowOutcome::Unknown;
  }
}

void Cut_Prefix(CurrentCall& call, size_t prefix_chars) {
  call.str_Call_DialNumber = Mid_Chars(call.str_Call_DialNumber, static_cast<long>(prefix_chars) + 1);
}

void Set_Line_Flags(CurrentCall& call, const char* no_reverse, const char* reverse, const char* tie, const char* net) {
  Cell(call.CurrentTrunkRecord, kTrunkColNoLineReverse) = no_reverse;
  Cell(call.CurrentTrunkRecord, kTrunkColLineReverse) = reverse;
  Cell(call.CurrentTrunkRecord, kTrunkColTieLine) = tie;
  Cell(call.CurrentTrunkRecord, kTrunkColTelNet) = net;
}

// The call becomes internal: its dialled number is its trunk.
void Make_Internal(CurrentCall& call, TrunkLookup& lk) {
  call.str_Call_Destype = "1";
  call.str_Call_Trunk = call.str_Call_DialNumber;
  Find_Trunk_Row(call, lk, call.str_Call_Trunk);
}

// The access-code rules a to p. Returns whether any rule matched.
bool Apply_Access_Code_Rules(CurrentCall& call, TrunkLookup& lk) {
  bool matched = false;
  bool acted = false;
  for (int g = 0; g < kTrunkRuleGroups && !acted; ++g) {
    // A rule without a prefix is no rule.
    if (Trim_Blanks_View(call.CurrentTrunkRecord[Rule_Base(g) + kPreNumber]).empty()) continue;
    // The rule's cells as they stand when it is taken; an Internal action
    // replaces the trunk record, but not the rule being applied.
    std::array<std::string, kRuleCells> rule;
    for (int c = 0; c < kRuleCells; ++c) rule[c] = Trim_Blanks(call.CurrentTrunkRecord[Rule_Base(g) + c]);
    const std::string& prefix = rule[kPreNumber];
    if (prefix.empty()) continue;
    const size_t n = Char_Count(prefix);
    const bool cut = Flag_On(rule[kPreCutNumber]);

    if (call.str_Call_Destype != "2" && Left_Chars(call.str_Call_DialNumber, static_cast<long>(n)) == prefix) {
      matched = true;
      Cell(call.CurrentTrunkRecord, kTrunkColZoneCode) = rule[kZoneCode];
      if (Flag_On(rule[kOutgoing])) {
        if (cut) Cut_Prefix(call, n);
        acted = true;
      } else if (Flag_On(rule[kInternal])) {
        if (cut) Cut_Prefix(call, n);
        Make_Internal(call, lk);
        acted = true;
      } else if (Flag_On(rule[kTieLine])) {
        if (cut) Cut_Prefix(call, n);
        Set_Line_Flags(call, "0", "0", "1", "0");
        acted = true;
      } else if (Flag_On(rule[kTelNet])) {
        if (cut) Cut_Prefix(call, n);
        Set_Line_Flags(call, "0", "0", "0", "1");
        acted = true;
      }
    }

    // The record's dial code names the access code for every kind of call;
    // it is never cut off the dialled number.
    if (prefix == call.str_Call_DialCode) {
      matched = true;
      Cell(call.CurrentTrunkRecord, kTrunkColZoneCode) = rule[kZoneCode];
      if (!acted) {
        if (Flag_On(rule[kInternal])) {
          Make_Internal(call, lk);
          acted = true;
        } else if (Flag_On(rule[kTieLine])) {
          Set_Line_Flags(call, "0", "0", "1", "0");
          acted = true;
        } else if (Flag_On(rule[kTelNet])) {
          Set_Line_Flags(call, "0", "0", "0", "1");
          acted = true;
        }
      }
    }
  }
  return matched;
}

// A special rate of type "0" names the zone the call is priced in; any other
// type prices the call by the rate itself.
void Take_Special_Rate(CurrentCall& call) {
  if (call.SpecialRate_Match.str_Special_Rate_Mode == "0") {
    Cell(call.CurrentTrunkRecord, kTrunkColZoneCode) = call.SpecialRate_Match.str_Special_Rate_Parameter;
    call.str_Call_Trunk_Zone = Trim_Blanks(call.SpecialRate_Match.str_Special_Rate_Parameter);
  } else {
    call.str_Special_Rate_Use = "YES";
  }
}

// The seconds of the trunk's line kind: the last flag that is on wins; a
// trunk without any flag is an ordinary line.
void Set_Line_Kind(CurrentCall& call, const TimerSetRow& seconds) {
  int group = 0;
  for (int g = 0; g < 4; ++g)
    if (Flag_On(call.CurrentTrunkRecord[static_cast<size_t>(kTrunkColNoLineReverse - 1 + g)])) group = g;
  for (size_t t = 0; t < call.TimerSetLineKind.size(); ++t)
    call.TimerSetLineKind[t] = seconds[static_cast<size_t>(group) * 8 + t];
}

}  // namespace

TrunkRow Unknown_Trunk_Record(std::string_view key, std::string_view zone) { return New_Trunk_Row(key, zone); }

void Find_Trunk_Row(CurrentCall& call, TrunkLookup& lookup, std::string_view key) {
  std::string k(key);  // the key may be the call's own trunk text
  call.str_Call_Trunk = k;
  Take_Trunk_Row(call, lookup, std::move(k));
}

void Find_Current_Trunk(CurrentCall& call, TrunkLookup& lk) {
  // The key: an internal call to a short number is known by the called
  // extension with the site's extension add code; any other call by the
  // site's trunk add code and the record's trunk.
  Trim_Blanks_In_Place(lk.site.str_Current_TrkAdd);
  Trim_Blanks_In_Place(call.str_Call_Trunk);
  if (call.str_Call_Destype == "1") {
    if (Char_Count(call.str_Call_DialNumber) <= 5) {
      call.str_Call_DialNumber = Trim_Blanks(lk.site.str_Current_ExtAdd) + call.str_Call_DialNumber;
      call.str_Call_Trunk = call.str_Call_DialNumber;
    }
  } else if (!lk.site.str_Current_TrkAdd.empty()) {
    // Without an add code the key is the trunk itself, trimmed above.
    call.str_Call_Trunk = Trim_Blanks(lk.site.str_Current_TrkAdd + call.str_Call_Trunk);
  }

  call.str_Special_Rate_Use = "NO";
  const RowOutcome outcome = Take_Trunk_Row(call, lk, call.str_Call_Trunk);

  // The add codes belong to the trunk key, whether or not the directory
  // could take the trunk.
  if (call.str_Call_Destype == "2") {
    const std::string& key = call.str_Call_Trunk;
    if (Char_Count(call.str_Call_Extension) <= 5) {
      call.str_Call_Extension = Get_NEC_Trunk_Code(lk.port_codes, key) + call.str_Call_Extension;
      call.str_Call_User = call.str_Call_Extension;
    }
    if (!call.str_Call_DialNumber.empty() && Char_Count(call.str_Call_DialNumber) <= 3)
      call.str_Call_DialNumber = Get_Add_Dial_Code(lk.port_codes, key) + call.str_Call_DialNumber;
  }

  // An unknown trunk has no rules and takes no special rate.
  call.bSpecial_Rates_Due = outcome == RowOutcome::Found && !Apply_Access_Code_Rules(call, lk);
  Set_Line_Kind(call, lk.timers.TimerSetCurrent);
}

void Apply_Special_Rates(CurrentCall& call, const SpecialRateLists& lists) {
  if (!call.bSpecial_Rates_Due) return;
  const std::optional<int> end = Call_End_Time_Of_Key(call.str_Call_End_Key);
  Match_Trunk_Special_Rate(lists, call.CurrentTrunkRecord[kTrunkColPortNumber - 1], call.str_Call_DialCode, end,
                           call.SpecialRate_Match);
  if (call.SpecialRate_Match.str_Trunk_Special_Rate_Found == "YES") Take_Special_Rate(call);
  Match_Dial_Special_Rate(lists, call.str_Call_DialNumber, end, call.SpecialRate_Match);
  if (call.SpecialRate_Match.str_Dial_Special_Rate_Found == "YES") Take_Special_Rate(call);
}

}  // namespace ovira
