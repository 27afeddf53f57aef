#pragma once
// In-memory rate-code tables for the rating tests.
#include <initializer_list>
#include <string>

#include "main/rating/rate_code_tables.h"

namespace ovira::test {

// A row from its Thai and English names, number (column 5), charge mode
// (6), group (7) and amount (8).
inline CodeRow Code_Row(std::string thai, std::string english, std::string number, std::string mode,
                        std::string group, std::string amount = "") {
  CodeRow row;
  row.Cell(1) = std::move(thai);
  row.Cell(2) = std::move(english);
  row.Cell(5) = std::move(number);
  row.Cell(6) = std::move(mode);
  row.Cell(7) = std::move(group);
  row.Cell(8) = std::move(amount);
  return row;
}

}  // namespace ovira::test
