// The kept calls of an Analysis run: texts kept once and found again by
// their bytes, calls given back exactly as they were kept, and the hand-off
// that keeps rows on a second thread in the order they were read.
#include "main/reports/engine/analysis_calls.h"
#include "main/reports/engine/row_hand_off.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace ovira {
namespace {

TEST(KeptTexts, EachTextOnceWhateverItsLengthOrBytes) {
  KeptTexts texts;
  // Texts that share their first bytes, differ only past them, hold zero
  // bytes, or are longer than any size the table notes.
  const std::vector<std::string> distinct = {
      "",
      "0",
      "12345678901",
      "123456789012",
      "123456789013",
      std::string("a\0b", 3),
      std::string("a\0c", 3),
      std::string(300, 'x'),
      std::string(300, 'x') + "y",
      std::string(299, 'x') + "y",
  };
  // Enough further texts to make the table grow several times.
  std::vector<std::string> all = distinct;
  for (int i = 0; i < 5000; ++i) all.push_back("02" + std::to_string(1'000'000 + i));
  for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(texts.Id(all[i]), i) << i;
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(texts.Id(all[i]), i) << i;
    EXPECT_EQ(texts[static_cast<std::uint32_t>(i)], all[i]) << i;
  }
  EXPECT_EQ(texts.size(), all.size());
  texts.clear();
  EXPECT_EQ(texts.size(), 0u);
  EXPECT_EQ(texts.Id("0"), 0u);
}

// A copy finds its texts in its own table, after the first is gone.
TEST(KeptTexts, ACopyFindsItsOwnTexts) {
  std::vector<std::string> all;
  for (int i = 0; i < 300; ++i) all.push_back("[ PABX ]\\[ Division " + std::to_string(i) + " ]\\< 100 >");
  all.push_back("02123");
  auto first = std::make_unique<KeptTexts>();
  for (const std::string& t : all) first->Id(t);
  KeptTexts copy = *first;
  KeptTexts assigned;
  assigned.Id("another");
  assigned = *first;
  first.reset();
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(copy.Id(all[i]), i) << i;
    EXPECT_EQ(assigned.Id(all[i]), i) << i;
    EXPECT_EQ(copy[static_cast<std::uint32_t>(i)], all[i]) << i;
  }
  EXPECT_EQ(copy.Id("[ PABX ]\\[ Division 300 ]\\< 100 >"), all.size());
}

TEST(AnalysisCallList, GivesBackEveryCallAsItWasKept) {
  struct Case {
    const char* show;
    const char* user;
    const char* number;
    const char* department;
    std::int64_t seconds;
    const char* total;
    int destype;
  };
  const Case cases[] = {
      {"1", "201", "021234", "[ PABX ]\\[ A ]\\< 201 >", 65, "1.005", 3},
      {"0", "201", "021234", "[ PABX ]\\[ A ]\\< 201 >", 0, "0", 3},
      {"1", "202", "021234", "[ PABX ]\\[ B ]\\< 202 >", 7, "2.50", 3},
      {"1", "201", "0899999999999", "[ PABX ]\\[ A ]\\< 201 >", 5, "0.10", 4},
      // Seconds past what a kept call holds in place are kept beside it.
      {"1", "203", "1", "", 5'000'000'000, "9999999.999999", 3},
      {"1", "203", "1", "", -5'000'000'000, "-1", 3},
      {"2", "203", "1", "", 2147483647, "0", 3},
      {"1", "203", "1", "", 60, "2147.483648", 3},
      {"1", "203", "1", "", 60, "-2147.483648", 3},
  };
  AnalysisCallList list;
  for (const Case& c : cases) {
    CallRow r;
    r.Show = c.show;
    r.User = c.user;
    r.Extension = c.user;
    r.DialNumber = c.number;
    r.Trunk = std::string("T") + c.user;
    r.DepThai = c.department;
    r.DepEnglish = std::string(c.department) + " en";
    r.DestinationGroup = "1100";
    r.Authorize = "";
    r.LongMin = c.seconds;
    r.Total = Decimal::From_Text(c.total);
    r.Destype = c.destype;
    list.push_back(r);
  }
  ASSERT_EQ(list.size(), std::size(cases));
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Case& c = cases[i];
    const AnalysisCall call = list[i];
    EXPECT_EQ(call.Show, c.show) << i;
    EXPECT_EQ(call.User, c.user) << i;
    EXPECT_EQ(call.Extension, c.user) << i;
    EXPECT_EQ(call.DialNumber, c.number) << i;
    EXPECT_EQ(call.Trunk, std::string("T") + c.user) << i;
    EXPECT_EQ(call.DepThai, c.department) << i;
    EXPECT_EQ(call.DepEnglish, std::string(c.department) + " en") << i;
    EXPECT_EQ(call.LongMin, c.seconds) << i;
    EXPECT_EQ(call.Total, Decimal::From_Text(c.total)) << i;
    EXPECT_EQ(call.Destype, c.destype) << i;
  }
  // Calls to one dialled number share its number in the list.
  EXPECT_EQ(list.Number_Of(0), list.Number_Of(2));
  EXPECT_NE(list.Number_Of(0), list.Number_Of(3));
  EXPECT_EQ(list.Numbers(), 3u);
  // A copy holds the same calls.
  const AnalysisCallList copy = list;
  EXPECT_EQ(copy[4].LongMin, 5'000'000'000);
  EXPECT_EQ(copy[3].DialNumber, "0899999999999");
}

TEST(RowHandOff, KeepsEveryRowInReadOrderOnAnotherThread) {
  std::vector<int> kept;
  RowHandOff<int> hand_off(7, 3, [&](std::span<const int> rows) { kept.insert(kept.end(), rows.begin(), rows.end()); });
  for (int i = 0; i < 1000; ++i) hand_off.Next() = i;
  hand_off.Finish();
  ASSERT_EQ(kept.size(), 1000u);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(kept[static_cast<std::size_t>(i)], i);
}

TEST(RowHandOff, WhatTheKeeperThrowsReachesTheReader) {
  int kept = 0;
  RowHandOff<int> hand_off(4, 2, [&](std::span<const int> rows) {
    for (int row : rows) {
      if (row == 10) throw std::runtime_error("full");
      ++kept;
    }
  });
  // The reader goes on past the failure without waiting for ever.
  for (int i = 0; i < 100; ++i) hand_off.Next() = i;
  EXPECT_THROW(hand_off.Finish(), std::runtime_error);
  EXPECT_EQ(kept, 10);
}

TEST(RowHandOff, AReaderThatStopsEarlyLeavesNoThreadBehind) {
  std::vector<int> kept;
  try {
    RowHandOff<int> hand_off(4, 2, [&](std::span<const int> rows) { kept.insert(kept.end(), rows.begin(), rows.end()); });
    for (int i = 0; i < 9; ++i) hand_off.Next() = i;
    throw std::runtime_error("the read failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(kept.size(), 9u);
}

}  // namespace
}  // namespace ovira
