// The one check of a month's name, for the month files and for the raw
// archives a month is rebuilt from.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "main/store/database.h"

namespace ovira {
namespace {

TEST(MonthFileName, OnlyARealMonthOfTheYears2000To2099) {
  struct Case {
    int month, year;
    const char* name;
  };
  const Case cases[] = {
      {1, 2024, "Report-012024.db"}, {12, 2099, "Report-122099.db"}, {1, 2000, "Report-012000.db"},
      {0, 2024, ""},                 {13, 2024, ""},                 {1, 1999, ""},
      {1, 2100, ""},                 {1, 1000, ""},                  {-1, 2024, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Month_File_Name(c.month, c.year), c.name) << c.month << "/" << c.year;
}

TEST(ArchiveMonthFile, DataMmyyyyTxtInAnyCaseNamesItsMonthFile) {
  struct Case {
    const char* archive;
    std::optional<std::string> month_file;
  };
  const Case cases[] = {
      {"DATA-012024.TXT", "Report-012024.db"},
      {"data-122099.txt", "Report-122099.db"},
      {"Data-062030.Txt", "Report-062030.db"},
      {"DATA-002024.TXT", std::nullopt},    // month 00
      {"DATA-132024.TXT", std::nullopt},    // month 13
      {"DATA-011999.TXT", std::nullopt},    // before 2000
      {"DATA-012100.TXT", std::nullopt},    // after 2099
      {"DATA-AB2024.TXT", std::nullopt},    // letters for the month
      {"DATA-01YYYY.TXT", std::nullopt},    // letters for the year
      {"DATA-12024.TXT", std::nullopt},     // 14 characters
      {"DATA- 012024.TXT", std::nullopt},   // a blank inside
      {"DATA-012024.TXT ", std::nullopt},   // a blank after
      {"DATA_012024.TXT", std::nullopt},
      {"DATA-012024.CSV", std::nullopt},
      {"../DATA-012024.TXT", std::nullopt},
      {"XDATA-012024.TXT", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Archive_Month_File(c.archive), c.month_file) << c.archive;
}

}  // namespace
}  // namespace ovira
