#include "shared/list_entry_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovira {
namespace {

TEST(ListEntryRules, EachListCleansTypedTextItsOwnWay) {
  struct Case {
    const char* typed;
    const char* free_call;
    const char* cut_out;
    const char* dial_rate;
  } cases[] = {
      {" ( 1 ) 2.3_x ", "123", "123X", "123"},
      {"12xx", "12", "12X", "12"},
      {"12 x x", "12", "12X", "12"},
      {"12+", "12", "12X", "12"},
      {"5 + +", "5", "5X", "5"},
      {"1xxxxx", "1", "1X", "1"},  // five X: "XXXX" then "XX" shortened
      {"(02)123", "02123", "02123", "02123"},
      {"02-123", "02-123", "02-123", "02-123"},
      {"1,23", "1,23", "1,23", "123"},
      {"{[9]}#", "9#", "9#", "9#"},
      {"12>3|4", "12>3|4", "12>3|4", "1234"},
      {"   ", "", "", ""},
      // A pasted line break would make one entry two in the file.
      {"0212\n66", "", "", ""},
      {"0212\r\n66", "", "", ""},
      {"0212\r", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Clean_Free_Call_Entry(c.typed), c.free_call) << c.typed;
    EXPECT_EQ(Clean_Cut_Out_Entry(c.typed), c.cut_out) << c.typed;
    EXPECT_EQ(Clean_Dial_Rate_Entry(c.typed), c.dial_rate) << c.typed;
  }
}

struct Taken {
  bool well_formed = true;
  std::vector<std::string> entries;
};

Taken Take(const std::string& cleaned, size_t room = 100000) {
  Taken t;
  t.well_formed = Take_List_Entries(cleaned, [&](const std::string& e) {
    if (t.entries.size() >= room) return false;
    t.entries.push_back(e);
    return true;
  });
  return t;
}

std::vector<std::string> Rules_Numbers(int from, int to, int width = 0) {
  std::vector<std::string> out;
  for (int n = from; n <= to; ++n) {
    std::string s = std::to_string(n);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    out.push_back(s);
  }
  return out;
}

TEST(ListEntryRules, CommaDashAndListRanges) {
  struct Case {
    const char* cleaned;
    bool well_formed;
    std::vector<std::string> entries;
  } cases[] = {
      {"123", true, {"123"}},
      {"1,23", true, {"123"}},              // comma at the 2nd: every comma goes
      {",77", true, {"77"}},
      {"12,345", true, {"12"}},             // comma at the 3rd: cut there
      {"12,3-5", true, {"12"}},             // the comma rule runs before the range
      {"123-", true, {"123"}},              // a trailing dash drops every dash
      {"1-2-", true, {"12"}},
      {"120-35", true, Rules_Numbers(120, 135)},
      {"20-29", true, Rules_Numbers(20, 29)},
      {"100-050", true, {"100"}},           // the end is not above the start
      {"100-99", true, Rules_Numbers(100, 199)},  // 99 is the tail of 1xx
      {"0098-101", true, Rules_Numbers(98, 101, 4)},  // every number keeps the start's width
      {"5-100", false, {}},                 // the end is longer than the start
      {"02-123", false, {}},
      {"a100-200", true, {"a100"}},         // no leading digits: value 0 both ends
      {"123456789012345678901-03", true,
       {"123456789012345678901", "123456789012345678902", "123456789012345678903"}},
  };
  for (const Case& c : cases) {
    const Taken t = Take(c.cleaned);
    EXPECT_EQ(t.well_formed, c.well_formed) << c.cleaned;
    EXPECT_EQ(t.entries, c.entries) << c.cleaned;
  }
}

TEST(ListEntryRules, ARangeStopsWhenTheListIsFull) {
  const Taken t = Take("120-35", 3);
  EXPECT_TRUE(t.well_formed);
  EXPECT_EQ(t.entries, (std::vector<std::string>{"120", "121", "122"}));
  EXPECT_TRUE(Take("1000000000-9999999999", 5).entries.size() == 5);  // ends at once, however wide the range
}

TEST(ListEntryRules, LeadingValue) {
  struct Case {
    const char* text;
    const char* value;
  } cases[] = {{"007", "7"}, {"000", "0"}, {"12a3", "12"}, {"a12", "0"}, {"", "0"}, {"0120", "120"}};
  for (const Case& c : cases) EXPECT_EQ(Leading_Value(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace ovira
