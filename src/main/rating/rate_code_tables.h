#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace ovira {

// One row of a rate-code table: 20 text columns, numbered 1 to 20 by Cell().
// Columns read here: 1 Thai name, 2 English name, 5 number prefix (Local,
// International) or whole number (Tieline, Telnet), 6 charge mode, 7 group
// code, 8 amount, 9 to 16 per-minute rates.
struct CodeRow {
  std::array<std::string, 20> columns{};

  const std::string& Cell(int column) const { return columns.at(static_cast<std::size_t>(column - 1)); }
  std::string& Cell(int column) { return columns.at(static_cast<std::size_t>(column - 1)); }
};

// The in-memory rate-code table of one Code-<kind>.txt, as its loader fills
// it: rows from the first on. A row whose column 1 is empty after trimming
// ends the table for every reader, whatever the rows behind it hold; rows
// beyond the capacity are never read. A table never loaded is empty.
struct RateCodeTable {
  std::size_t capacity = 1000;
  std::vector<CodeRow> rows;

  // Number of rows in use: up to the first row with an empty column 1, at
  // most the capacity.
  std::size_t Rows_In_Use() const;
};

// The eight tables, one per call class.
struct RateCodeTables {
  RateCodeTable Internal;
  RateCodeTable Incoming;
  RateCodeTable Local;
  RateCodeTable Mobile;
  RateCodeTable Longdx;
  RateCodeTable International{3000, {}};
  RateCodeTable Tieline;
  RateCodeTable Telnet;
};

// The code row selected for the call being rated. It belongs to one call: the
// classifier empties it before it looks anything up, so a call whose group has
// no row gets empty names and no rate instead of an earlier call's.
struct CodeRecord {
  CodeRow row;
  bool row_selected = false;  // a lookup copied a whole row for this call

  void Clear() { *this = CodeRecord{}; }
  const std::string& Cell(int column) const { return row.Cell(column); }
};

}  // namespace ovira
