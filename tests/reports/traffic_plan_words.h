#pragma once
// A Traffic source plan written as the files it reads, for case tables.
#include <string>

#include "main/reports/engine/traffic_planner.h"

namespace ovira::test {

// The reads of a plan, one word per file read: "R03" a month file read in
// its three slices, "D03" and "H03" the month's DDep and HDep files. A raw
// word that does not cover exactly the three slices in order shows them.
inline std::string Files_Read(const TrafficSourcePlan& plan) {
  std::string out;
  for (std::size_t i = 0; i < plan.reads.size(); ++i) {
    const TrafficRead& r = plan.reads[i];
    const std::string mm = r.month_file.substr(7, 2);
    std::string word;
    if (r.kind == TrafficReadKind::Day_Summary) {
      word = "D" + mm;
    } else if (r.kind == TrafficReadKind::Hour_Summary) {
      word = "H" + mm;
    } else {
      const bool three = i + 2 < plan.reads.size() && r.slice == TrafficSlice::First_Day &&
                         plan.reads[i + 1] == TrafficRead{r.kind, r.month_file, r.query, r.key, TrafficSlice::Days_Between} &&
                         plan.reads[i + 2] == TrafficRead{r.kind, r.month_file, r.query, r.key, TrafficSlice::Last_Day};
      word = "R" + mm;
      if (three) i += 2;
      else word += "/" + std::to_string(static_cast<int>(r.slice));
    }
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

}  // namespace ovira::test
