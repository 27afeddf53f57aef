#include "rate_tables/delivered_rate_files.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <vector>

#include "main/rating/longdx_matrix.h"
#include "main/rating/mobile_block_plan.h"
#include "main/trunks/zone_codes.h"
#include "rate_tables/rate_table_data.h"

namespace ovira::tools {

namespace {

constexpr std::string_view kEol = "\r\n";
// The per-call amount and the eight per-minute rate slots.
constexpr int kAmounts = 9;

struct Row {
  std::string thai, english, number, group;
};

// One "|" row: names, two unused cells, number, charge mode (none: the
// calculation set decides), group, then the amounts.
std::string Row_Line(const Row& row) {
  std::string line = row.thai + "|" + row.english + "|||" + row.number + "||" + row.group;
  for (int i = 0; i < kAmounts; ++i) line += "|0.00";
  return line + std::string(kEol);
}

std::string Lines(const std::vector<Row>& rows) {
  std::string text;
  for (const Row& row : rows) text += Row_Line(row);
  return text;
}

// Rows that only name a class, kept for one file.
std::vector<Row> Naming_Rows_Of(std::string_view file) {
  std::vector<Row> rows;
  for (const NamingRow& n : Naming_Rows())
    if (n.file == file) rows.push_back({std::string(n.thai), std::string(n.english), {}, std::string(n.group)});
  return rows;
}

// Naming rows and generated rows together, in group-code order: the first-run
// window offers the long-distance rows after the first one as the areas 3001
// onwards, and a lookup by group takes the first row of a group.
std::vector<Row> By_Group(std::vector<Row> rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.group < b.group; });
  return rows;
}

std::string Longdx_Text() {
  std::vector<Row> rows = Naming_Rows_Of("Code-Longdx.txt");
  const auto& zones = Province_Zones();
  const auto english = Area_English_Names();
  if (english.size() != zones.size()) throw std::logic_error("one English name per calling area");
  for (std::size_t i = 0; i < zones.size(); ++i)
    rows.push_back({std::string(zones[i].name), std::string(english[i]), {}, std::string(zones[i].code)});
  return Lines(By_Group(std::move(rows)));
}

const MobileRegion& Region_Of(std::string_view code) {
  for (const MobileRegion& region : Mobile_Regions())
    if (code.size() == 4 && region.digit == code[3]) return region;
  throw std::logic_error("a mobile block code without a named region: " + std::string(code));
}

std::string Mobile_Text() {
  std::set<std::string> codes{"3500"};  // a mobile number the plan does not place
  for (const MobileBlockEntry& entry : MobileBlockTable()) codes.emplace(entry.code);
  std::vector<Row> rows = Naming_Rows_Of("Code-Mobile.txt");
  for (const std::string& code : codes) {
    const MobileRegion& region = Region_Of(code);
    rows.push_back({std::string(region.thai), std::string(region.english), {}, code});
  }
  return Lines(By_Group(std::move(rows)));
}

// The prefix with an end mark that sorts after every digit, so that a longer
// prefix stands before the shorter one it begins with: a lookup takes the
// first row whose prefix begins the number.
std::string Prefix_Order_Key(const std::string& prefix) { return prefix + "~"; }

// Every country behind every carrier's access code, each carrier's rows
// together in the order of the carriers; a destination keeps one group
// whichever carrier carries the call. No access code begins another, so the
// prefix order within a carrier's rows is the whole table's.
std::string International_Text() {
  std::vector<std::string> names;  // group 4001 onwards, in data order
  std::vector<Row> countries;
  for (const CountryCode& c : Country_Codes()) {
    auto at = std::find(names.begin(), names.end(), c.english);
    if (at == names.end()) at = names.insert(names.end(), std::string(c.english));
    const std::size_t group = 4001 + static_cast<std::size_t>(at - names.begin());
    if (group > 4999) throw std::logic_error("more international groups than group codes");
    countries.push_back({std::string(c.thai), std::string(c.english), std::string(c.digits), std::to_string(group)});
  }
  std::stable_sort(countries.begin(), countries.end(), [](const Row& a, const Row& b) {
    return Prefix_Order_Key(a.number) < Prefix_Order_Key(b.number);
  });
  std::vector<Row> rows;
  for (std::string_view access : kInternationalAccessCodes)
    for (Row row : countries) {
      row.number.insert(0, access);
      rows.push_back(std::move(row));
    }
  return Lines(rows);
}

// The built-in long-distance matrix, line by line.
std::string LongDx_Matrix_Text() {
  LongDxMatrix matrix;
  Set_Default_LongDx_Matrix(matrix);
  std::string text;
  for (int n = 1; n <= LongDxMatrix::kLines && !matrix.Line(n).empty(); ++n) text += matrix.Line(n) + std::string(kEol);
  return text;
}

}  // namespace

std::map<std::string, std::string> Delivered_Rate_Files() {
  std::map<std::string, std::string> files;
  for (std::string_view file : {"Code-Internal.txt", "Code-Incoming.txt", "Code-Local.txt", "Code-Tieline.txt",
                                "Code-Telnet.txt"})
    files[std::string(file)] = Lines(Naming_Rows_Of(file));
  files["Code-Longdx.txt"] = Longdx_Text();
  files["Code-Mobile.txt"] = Mobile_Text();
  files["Code-International.txt"] = International_Text();
  files["Rate-LongDx.txt"] = LongDx_Matrix_Text();
  return files;
}

}  // namespace ovira::tools
