#pragma once
// Two small Summary grids as a web Summary request leaves them: the grid
// ordered by cost, and the sort's copy in item order. Their department
// names are Thai and English, and the last row of each holds a mark, so a
// reader that stops at the first empty row shows up.
#include "main/reports/engine/summary_grid.h"
#include "shared/decimal.h"

namespace ovira::test {

struct SummaryGridPair {
  SummaryGrid data;
  SummaryGrid sort_copy;
};

inline SummaryGridPair Summary_Grid_Pair() {
  SummaryGridPair p;
  const char* items[] = {"[ PABX ]\\[ ฝ่ายบัญชี ]", "[ PABX ]\\[ Sales ]"};
  for (SummaryGrid* g : {&p.data, &p.sort_copy}) {
    // Sales costs more, so the grid has it first and the copy second.
    const std::size_t sales = g == &p.data ? 1 : 2, accounts = g == &p.data ? 2 : 1;
    g->Row(accounts).label = items[0];
    g->Row(sales).label = items[1];
    g->Add_Connected(accounts, 1, Decimal::From_Text("3.50"), 65);
    g->Add_Missed(accounts, 1);
    g->Add_Connected(sales, 4, Decimal::From_Text("1234.25"), 3725);
    g->Add_Connected(sales, 8, Decimal::From_Text("12"), 30);
    g->Add_Missed(sales, 8);
    g->Add_Missed(sales, 8);
    g->Row(kSummaryGridRows).label = g == &p.data ? "last row of the grid" : "last row of the copy";
  }
  return p;
}

}  // namespace ovira::test
