/*
 * Finds the rate row and the display names for a call. Row lookups use an index per column, built
 * at the first lookup and kept inside the table; when several rows fit, the earliest one wins, not
 * the one with the longest prefix. What is found is copied into the code record or the call, so
 * neither points into the table. The owner lists are walked in order instead, and
 * Find_Code_Owner_Name must run after Find_Phone_Book_Name, which would overwrite the owner put in
 * front.
 */
#include "main/rating/rate_code_lookups.h"

#include <algorithm>

#include "shared/text.h"

namespace ovira {

namespace {

// The table's index on a column, built afresh when the table is no longer
// the one it was built from.
const RateColumnIndex& Index_Of(const RateCodeTable& table, int column) {
  std::shared_ptr<const RateColumnIndex>& held = table.indexes.Of(column);
  // A grown, moved or resized table fails this test and is indexed again; a cell changed in place
  // passes it, which is why such a change needs Forget().
  if (held && held->rows_at == table.rows.data() && held->rows == table.rows.size() &&
      held->capacity == table.capacity)
    return *held;
  auto index = std::make_shared<RateColumnIndex>();
  index->rows_at = table.rows.data();
  index->rows = table.rows.size();
  index->capacity = table.capacity;
  const std::size_t in_use = table.Rows_In_Use();
  for (std::size_t i = 0; i < in_use; ++i) {
    const std::string_view key = Trim_Blanks_View(table.rows[i].Cell(column));
    // A row without a number (one that only names its class) is found by
    // no number: an empty prefix would begin every dialled number.
    if (key.empty()) continue;
    // try_emplace keeps the entry already there, so of several rows with the same text the first
    // stays.
    index->first.try_emplace(std::string(key), i);
    index->longest = std::max(index->longest, key.size());
  }
  for (const auto& [key, row] : index->first) {
    // With "02" in row 4 and "0231" in row 1 this gives "0" and "023" no row, "02" row 4 and
    // "0231" row 1. The map has no fixed order: try_emplace spares a row already entered, and
    // insert_or_assign replaces a kNoRow left by a longer text.
    for (std::size_t length = 1; length < key.size(); ++length)
      index->beginnings.try_emplace(key.substr(0, length), RateColumnIndex::kNoRow);
    index->beginnings.insert_or_assign(key, row);
  }
  held = std::move(index);
  return *held;
}

// The first row whose column equals the text.
const CodeRow* Row_Equal(const RateCodeTable& table, int column, std::string_view text) {
  const RateColumnIndex& index = Index_Of(table, column);
  // Only the keys were trimmed, so the text must come without outer blanks. An empty text finds
  // nothing, as empty keys are not indexed.
  const auto found = index.first.find(text);
  return found == index.first.end() ? nullptr : &table.rows[found->second];
}

// The first row whose column begins the text (never for an empty text).
const CodeRow* Row_Prefix(const RateCodeTable& table, int column, std::string_view text) {
  if (text.empty()) return nullptr;
  const RateColumnIndex& index = Index_Of(table, column);
  std::size_t best = table.rows.size();
  const std::size_t longest = std::min(index.longest, text.size());
  // For "023145" and the rows "02" (4) and "0231" (1), length 2 sets best to 4 and length 4 lowers
  // it to 1. With the row numbers exchanged, the shorter "02" would win.
  for (std::size_t length = 1; length <= longest; ++length) {
    const auto found = index.beginnings.find(text.substr(0, length));
    if (found == index.beginnings.end()) break;
    if (found->second != RateColumnIndex::kNoRow) best = std::min(best, found->second);
  }
  return best < table.rows.size() ? &table.rows[best] : nullptr;
}

bool Begins_With(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

void Select(const CodeRow& row, CodeRecord& code) {
  code.row = row;
  code.row_selected = true;
}

bool Find_Group_Row(const RateCodeTable& table, const CurrentCall& call, CodeRecord& code) {
  const CodeRow* row = Row_Equal(table, 7, call.str_Call_DestinationGroup);
  if (row == nullptr) return false;
  Select(*row, code);
  return true;
}

// The owner lists are read up to their first 10,000 entries.
constexpr std::size_t kOwnerNameEntries = 10000;

// Every entry of an owner list up to the one that ends it.
template <typename Visit>
void Walk_Owner_List(const std::vector<OwnerPair>& list, Visit visit) {
  std::size_t limit = std::min(kOwnerNameEntries, list.size());
  for (std::size_t i = 0; i < limit; ++i) {
    if (list[i].key.empty()) return;
    if (!visit(list[i])) return;
  }
}

}  // namespace

bool Find_Rate_Code_Row(const RateCodeTables& tables, std::string_view working_number, CodeRecord& code) {
  // The order of the tables decides before any prefix length: a Local match hides a longer one in
  // International.
  const CodeRow* row = Row_Prefix(tables.Local, 5, working_number);
  if (row == nullptr) row = Row_Prefix(tables.International, 5, working_number);
  if (row == nullptr) row = Row_Equal(tables.Tieline, 5, working_number);
  if (row == nullptr) row = Row_Equal(tables.Telnet, 5, working_number);
  if (row == nullptr) return false;
  Select(*row, code);
  return true;
}

bool Find_Mobile_Row(const RateCodeTables& tables, const CurrentCall& call, CodeRecord& code) {
  return Find_Group_Row(tables.Mobile, call, code);
}

bool Find_LongDx_Row(const RateCodeTables& tables, const CurrentCall& call, CodeRecord& code) {
  return Find_Group_Row(tables.Longdx, call, code);
}

bool Find_Incoming_Country(const RateCodeTables& tables, CurrentCall& call, CodeRecord& code) {
  const std::string dialled = "001" + call.str_Call_DialNumber;
  const CodeRow* row = Row_Prefix(tables.International, 5, dialled);
  if (row == nullptr) return false;
  // Only the group is copied and row_selected is left alone, so the record does not pass for a
  // fully selected row.
  code.row.Cell(7) = row->Cell(7);
  call.str_Call_DestinationGroup = Trim_Blanks(row->Cell(7));
  call.str_Call_DestinationThai = Trim_Blanks(row->Cell(1));
  call.str_Call_DestinationEnglish = Trim_Blanks(row->Cell(2));
  return true;
}

void Find_Phone_Book_Name(const OwnerTables& owners, std::string_view number, CurrentCall& call) {
  Walk_Owner_List(owners.call, [&](const OwnerPair& entry) {
    std::string key = Upper_Ascii(entry.key);
    bool match;
    if (key.find('X') != std::string::npos) {
      std::string pattern;
      // The X marks and blanks are dropped and the rest is used as a prefix: "02 1xx" becomes
      // "021" and matches "0215". The first match ends the walk, so a narrow entry must stand
      // before a wider one.
      for (char c : key)
        if (c != 'X' && c != ' ') pattern += c;
      match = !number.empty() && Begins_With(number, pattern);
    } else {
      match = entry.key == number;
    }
    if (!match) return true;
    std::string arrow = Trim_Blanks(call.str_Call_Destype) == "2" ? " <= [ " : " => [ ";
    std::string name = arrow + entry.name + " ]";
    call.str_Call_DestinationThai = name;
    call.str_Call_DestinationEnglish = name;
    return false;
  });
}

void Find_Code_Owner_Name(const OwnerTables& owners, std::string_view authorize, CurrentCall& call) {
  // The account code is stored as "< " + code + " >".
  long length = static_cast<long>(Char_Count(authorize));
  // "< 1234 >" has 8 characters, so 4 are taken from the third on. Below 4 the count would turn
  // negative; at exactly 4 the code is empty and matches no entry.
  if (length < 4) return;
  std::string code = Mid_Chars(authorize, 3, length - 4);
  Walk_Owner_List(owners.code, [&](const OwnerPair& entry) {
    if (entry.key == code) {
      std::string front = "[ " + entry.name + " ] => ";
      // A later entry goes in front of an earlier one: owners A and B give "[ B ] => [ A ] => "
      // and then the name.
      call.str_Call_DestinationThai = front + call.str_Call_DestinationThai;
      call.str_Call_DestinationEnglish = front + call.str_Call_DestinationEnglish;
    }
    return true;
  });
}

}  // namespace ovira
