#include "main/rating/rate_code_lookups.h"

#include <algorithm>

#include "shared/text.h"

namespace ovira {

namespace {

// Walks the rows in use of a table and returns the first that the test
// accepts, or nullptr.
template <typename Test>
const CodeRow* First_Row(const RateCodeTable& table, Test test) {
  std::size_t limit = std::min(table.capacity, table.rows.size());
  for (std::size_t i = 0; i < limit; ++i) {
    const CodeRow& row = table.rows[i];
    if (Trim_Blanks_View(row.Cell(1)).empty()) break;
    if (test(row)) return &row;
  }
  return nullptr;
}

bool Begins_With(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

void Select(const CodeRow& row, CodeRecord& code) {
  code.row = row;
  code.row_selected = true;
}

bool Find_Group_Row(const RateCodeTable& table, const CurrentCall& call, CodeRecord& code) {
  const std::string& group = call.str_Call_DestinationGroup;
  const CodeRow* row = First_Row(table, [&](const CodeRow& r) { return Trim_Blanks_View(r.Cell(7)) == group; });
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
  auto by_prefix = [&](const CodeRow& r) {
    return !working_number.empty() && Begins_With(working_number, Trim_Blanks_View(r.Cell(5)));
  };
  auto by_number = [&](const CodeRow& r) { return working_number == Trim_Blanks_View(r.Cell(5)); };
  const CodeRow* row = First_Row(tables.Local, by_prefix);
  if (row == nullptr) row = First_Row(tables.International, by_prefix);
  if (row == nullptr) row = First_Row(tables.Tieline, by_number);
  if (row == nullptr) row = First_Row(tables.Telnet, by_number);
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
  std::string dialled = "001" + call.str_Call_DialNumber;
  const CodeRow* row =
      First_Row(tables.International, [&](const CodeRow& r) { return Begins_With(dialled, Trim_Blanks_View(r.Cell(5))); });
  if (row == nullptr) return false;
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
  if (length < 4) return;
  std::string code = Mid_Chars(authorize, 3, length - 4);
  Walk_Owner_List(owners.code, [&](const OwnerPair& entry) {
    if (entry.key == code) {
      std::string front = "[ " + entry.name + " ] => ";
      call.str_Call_DestinationThai = front + call.str_Call_DestinationThai;
      call.str_Call_DestinationEnglish = front + call.str_Call_DestinationEnglish;
    }
    return true;
  });
}

}  // namespace ovira
