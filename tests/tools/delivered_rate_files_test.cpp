// The rate tables a new installation starts with: the committed files are
// the generator's output, load whole through the program's own loaders and
// agree with the built-in numbering plan, areas and matrix.
#include "rate_tables/delivered_rate_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "main/rating/longdx_matrix.h"
#include "main/rating/mobile_block_plan.h"
#include "main/rating/rate_code_files.h"
#include "main/trunks/zone_codes.h"
#include "platform/file_io.h"
#include "shared/text.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

const fs::path kCommitted = fs::path(OVIRA_TEST_DATA_DIR) / ".." / "data" / "Rate";

class DeliveredRateFiles : public ::testing::Test {
 protected:
  DeliveredRateFiles() {
    app.Make_Folder("Rate");
    for (const auto& [name, content] : files) app.Write("Rate/" + name, content);
    report = Load_Rate_Tables(tables, matrix);
  }
  test::TempApp app;
  const std::map<std::string, std::string> files = tools::Delivered_Rate_Files();
  RateCodeTables tables;
  LongDxMatrix matrix;
  RateLoadReport report;
};

TEST_F(DeliveredRateFiles, CommittedFilesAreTheGeneratorsOutputByteForByte) {
  std::set<std::string> committed;
  for (const auto& entry : fs::directory_iterator(kCommitted)) committed.insert(entry.path().filename().string());
  std::set<std::string> generated;
  for (const auto& [name, content] : files) {
    generated.insert(name);
    EXPECT_EQ(Read_File(kCommitted / name).value_or("<missing>"), content)
        << name << " differs from the generator's output: run make_rate_tables data/Rate";
  }
  EXPECT_EQ(committed, generated);
  EXPECT_EQ(generated.size(), 9u);
  for (const auto& [name, content] : files) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(content.empty());
    EXPECT_TRUE(content.ends_with("\r\n"));
    EXPECT_EQ(Split_Text(content, "\r\n").size(), Split_Text(content, "\n").size()) << "every line ends CR LF";
    EXPECT_FALSE(content.starts_with("\xEF\xBB\xBF")) << "no byte-order mark";
  }
}

// Nothing is skipped or cut, every table stays under its limit, and the only
// note is the international table's unset rates.
TEST_F(DeliveredRateFiles, LoadWholeUnderEveryLimit) {
  EXPECT_EQ(report.problems, std::vector<std::string>{std::string(kRatesNotSet)});
  const std::pair<const char*, const RateCodeTable*> loaded[] = {
      {"Code-Internal.txt", &tables.Internal},   {"Code-Incoming.txt", &tables.Incoming},
      {"Code-Local.txt", &tables.Local},         {"Code-Mobile.txt", &tables.Mobile},
      {"Code-Longdx.txt", &tables.Longdx},       {"Code-International.txt", &tables.International},
      {"Code-Tieline.txt", &tables.Tieline},     {"Code-Telnet.txt", &tables.Telnet}};
  for (const auto& [name, table] : loaded) {
    SCOPED_TRACE(name);
    const std::size_t lines = Split_Text(files.at(name), "\r\n").size() - 1;
    EXPECT_GE(lines, 1u);
    EXPECT_EQ(table->rows.size(), lines);
    EXPECT_EQ(table->Rows_In_Use(), lines) << "no row without a name";
    EXPECT_LT(lines, table->capacity);
    for (const CodeRow& row : table->rows) {
      EXPECT_FALSE(row.Cell(2).empty());
      EXPECT_EQ(Char_Count(row.Cell(7)), 4u) << row.Cell(2);
      for (int column = 8; column <= 16; ++column) EXPECT_EQ(row.Cell(column), "0.00") << row.Cell(2);
      for (int column = 17; column <= 20; ++column) EXPECT_EQ(row.Cell(column), "");
    }
  }
  LongDxMatrix built_in;
  Set_Default_LongDx_Matrix(built_in);
  EXPECT_EQ(matrix.str_LongDx_Matrix, built_in.str_LongDx_Matrix);
}

// The first-run window offers the rows after the first as the areas 3001
// onwards: the calling areas in zone order, named as the zone window names
// them; the group of unplaced calls closes the table.
TEST_F(DeliveredRateFiles, LongDistanceRowsAreTheCallingAreasInZoneOrder) {
  const auto& zones = Province_Zones();
  ASSERT_EQ(tables.Longdx.rows.size(), zones.size() + 2);
  EXPECT_EQ(tables.Longdx.rows.front().Cell(7), "3000");
  for (std::size_t i = 0; i < zones.size(); ++i) {
    const CodeRow& row = tables.Longdx.rows[i + 1];
    EXPECT_EQ(row.Cell(7), zones[i].code);
    EXPECT_EQ(row.Cell(7), std::to_string(3001 + i));
    EXPECT_EQ(row.Cell(1), zones[i].name);
    EXPECT_TRUE(row.Cell(5).empty());
  }
  EXPECT_EQ(tables.Longdx.rows[1].Cell(2), "Bangkok");
  EXPECT_EQ(tables.Longdx.rows[42].Cell(2), "Chiang Mai");
  EXPECT_EQ(tables.Longdx.rows.back().Cell(7), "9999");
}

// Every group the mobile numbering plan gives has its row, named by the
// region its fourth digit gives the long-distance matrix.
TEST_F(DeliveredRateFiles, EveryMobileBlockGroupHasARow) {
  std::map<std::string, std::string> english;
  for (const CodeRow& row : tables.Mobile.rows) {
    EXPECT_TRUE(english.emplace(row.Cell(7), row.Cell(2)).second) << "one row per group " << row.Cell(7);
    EXPECT_TRUE(row.Cell(5).empty());
  }
  for (const MobileBlockEntry& entry : MobileBlockTable())
    EXPECT_TRUE(english.contains(std::string(entry.code))) << entry.code;
  EXPECT_EQ(english.at("3500"), "Mobile");
  EXPECT_EQ(english.at("3511"), "Mobile - Bangkok and Central");
  EXPECT_EQ(english.at("3607"), "Mobile - Lower South");
}

// A lookup takes the first row whose prefix begins the number, so no row may
// stand behind a shorter prefix that begins its own; every prefix is a
// carrier's access code and digits; one destination, one group.
TEST_F(DeliveredRateFiles, InternationalPrefixesAreNeverShadowed) {
  const auto& rows = tables.International.rows;
  std::map<std::string, std::string> group_of_name;
  std::map<std::string, std::string> name_of_group;
  std::set<std::string> prefixes;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string& prefix = rows[i].Cell(5);
    EXPECT_TRUE(prefixes.insert(prefix).second) << "twice: " << prefix;
    EXPECT_TRUE(std::ranges::any_of(tools::kInternationalAccessCodes, [&](std::string_view access) {
      return prefix.starts_with(access) && prefix.size() > access.size();
    })) << prefix;
    EXPECT_EQ(prefix.find_first_not_of("0123456789"), std::string::npos) << prefix;
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_FALSE(prefix.starts_with(rows[j].Cell(5))) << prefix << " behind " << rows[j].Cell(5);
    const std::string& group = rows[i].Cell(7);
    EXPECT_EQ(group.front(), '4') << group;
    EXPECT_EQ(group_of_name.emplace(rows[i].Cell(2), group).first->second, group) << rows[i].Cell(2);
    EXPECT_EQ(name_of_group.emplace(group, rows[i].Cell(2)).first->second, rows[i].Cell(2)) << group;
    EXPECT_FALSE(rows[i].Cell(1).empty());
  }
  EXPECT_GT(group_of_name.size(), 200u) << "the countries of the world";
}

// Whichever carrier's access code a caller dials, the same countries answer
// to the same country codes, under the same names and groups, and each
// carrier's rows stand together in the carriers' order.
TEST_F(DeliveredRateFiles, EveryCarrierReachesTheSameCountries) {
  using Destination = std::tuple<std::string, std::string, std::string, std::string>;  // digits, names, group
  std::map<std::string, std::vector<Destination>> behind;
  std::vector<std::string> block_order;
  for (const CodeRow& row : tables.International.rows) {
    const std::string& prefix = row.Cell(5);
    const auto access = std::ranges::find_if(tools::kInternationalAccessCodes,
                                             [&](std::string_view code) { return prefix.starts_with(code); });
    ASSERT_NE(access, tools::kInternationalAccessCodes.end()) << prefix;
    const std::string code(*access);
    if (block_order.empty() || block_order.back() != code) block_order.push_back(code);
    behind[code].emplace_back(prefix.substr(code.size()), row.Cell(1), row.Cell(2), row.Cell(7));
  }
  EXPECT_EQ(block_order, std::vector<std::string>(tools::kInternationalAccessCodes.begin(),
                                                  tools::kInternationalAccessCodes.end()));
  const std::vector<Destination>& first = behind["001"];
  EXPECT_NE(std::ranges::find(first, Destination{"44", "สหราชอาณาจักร", "United Kingdom", "4128"}), first.end());
  for (const auto& [code, destinations] : behind) EXPECT_EQ(destinations, first) << "behind " << code;
}

// The start-up names the unpriced international table until one rate is set.
TEST_F(DeliveredRateFiles, RatesNotSetUntilTheOperatorPricesACountry) {
  EXPECT_NE(report.Start_Up_Message().find(kRatesNotSet), std::string::npos);
  std::string priced = files.at("Code-International.txt");
  const std::string uk = "|00144||4128|0.00|0.00";
  const std::size_t at = priced.find(uk);
  ASSERT_NE(at, std::string::npos);
  priced.replace(at, uk.size(), "|00144||4128|0.00|12.00");
  app.Write("Rate/Code-International.txt", priced);
  const RateLoadReport again = Load_Rate_Tables(tables, matrix);
  EXPECT_TRUE(again.problems.empty()) << again.Start_Up_Message();
}

}  // namespace
}  // namespace ovira
