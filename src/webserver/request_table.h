#pragma once
#include <string>
#include <vector>

#include "webserver/connection_slots.h"

namespace ovira {

// The last request of every connection number: item 1 (index 0) the
// command, then the form fields as they came, still encoded. A row keeps its
// request until the next request on the same number replaces it.
class RequestTable {
 public:
  explicit RequestTable(int rows = kMaxConnectionSlots);
  // A number outside the table is passed over.
  void Set_Row(int slot, std::vector<std::string> items);
  // Empty for a number outside the table.
  const std::vector<std::string>& Row(int slot) const;
  // Once a log-in is handled its values are not kept: every LOGIN and
  // PASSWORD item of the row becomes its name, "=" and "****".
  void Mask_Log_In(int slot);
  int Rows() const { return static_cast<int>(rows_.size()); }

 private:
  std::vector<std::vector<std::string>> rows_;  // index slot - 1
};

// The lines of the request list window: an empty line, then for rows 1 to
// 30 "[" row "] : " and, for items 1 to 9, a TAB, "<" number ">" and the
// item, log-in values masked.
std::vector<std::string> Web_Talk_Lines(const RequestTable& table);

}  // namespace ovira
