/*
 * Holds one request row per connection number, numbered from 1 over a vector indexed from 0, and
 * renders the first rows as masked text, reading them through the same range check.
 */
#include "webserver/request_table.h"

#include <algorithm>
#include <utility>

#include "webserver/http/request_grammar.h"

namespace ovira {

// A negative count is raised to 0 first, since the cast would turn it into a huge size.
RequestTable::RequestTable(int rows) : rows_(static_cast<size_t>(std::max(rows, 0))) {}

void RequestTable::Set_Row(int slot, std::vector<std::string> items) {
  if (slot < 1 || slot > Rows()) return;
  rows_[static_cast<size_t>(slot - 1)] = std::move(items);
}

const std::vector<std::string>& RequestTable::Row(int slot) const {
  // Lives until the program ends, so the returned reference stays valid after the call.
  static const std::vector<std::string> kNone;
  if (slot < 1 || slot > Rows()) return kNone;
  return rows_[static_cast<size_t>(slot - 1)];
}

void RequestTable::Mask_Log_In(int slot) {
  if (slot < 1 || slot > Rows()) return;
  for (std::string& item : rows_[static_cast<size_t>(slot - 1)]) item = http::Mask_Request_Item(item);
}

std::vector<std::string> Web_Talk_Lines(const RequestTable& table) {
  constexpr int kRowsShown = 30;
  constexpr size_t kItemsShown = 9;
  std::vector<std::string> lines{""};
  for (int row = 1; row <= std::min(kRowsShown, table.Rows()); ++row) {
    const std::vector<std::string>& items = table.Row(row);
    std::string line = "[" + std::to_string(row) + "] : ";
    for (size_t k = 0; k < kItemsShown; ++k) {
      line += "\t<" + std::to_string(k + 1) + ">";
      // A missing item still gets its number, so each line has nine columns.
      if (k < items.size()) line += http::Mask_Request_Item(items[k]);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace ovira
