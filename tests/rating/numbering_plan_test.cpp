/*
 * Checks the three number tables and their lookups: fixed-line exchange ranges, mobile blocks and
 * area codes for numbers too short to have a full key. The tables are first checked as data, for
 * size, order, bounds and overlaps, and then through Find_Fixed_Line_Group,
 * Find_Mobile_Block_Group and Find_Short_Number_Group. The first two take a numeric key and return
 * an empty group when no range holds it, while the third writes into a group passed by the caller.
 * Fixed-line ranges must not overlap at all; the mobile table has one permitted overlap, where the
 * order of the entries decides.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "main/rating/fixed_line_plan.h"
#include "main/rating/mobile_block_plan.h"
#include "main/rating/short_number_plan.h"

namespace ovira {
namespace {

// ---- Fixed-line exchanges ---------------------------------------------------

TEST(FixedLinePlan, RowsKeepTheStatedShape) {
  auto rows = FixedLineRangeTable();
  EXPECT_EQ(rows.size(), 275u);
  // Rows for a single exchange have equal bounds, which shows that both bounds are inclusive.
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const FixedLineRange& r) { return r.low == r.high; }), 36);
  std::map<int, int> per_province;
  int last_province = 0;
  for (const FixedLineRange& r : rows) {
    EXPECT_LE(r.low, r.high);
    EXPECT_GE(r.low, 32000);
    EXPECT_LE(r.high, 77999);
    // Equal neighbours are allowed, because a province may have several rows.
    EXPECT_GE(r.province, last_province) << "rows go in ascending province order";
    last_province = r.province;
    ++per_province[r.province];
  }
  // Province 1 has no rows in this table, so the count starts at 2.
  for (int n = 2; n <= 73; ++n) {
    EXPECT_GE(per_province[n], 1) << n;
    EXPECT_LE(per_province[n], 12) << n;
  }
  // Reading per_province[n] above creates an entry for a province that is absent, so this size
  // cannot reveal a missing one; the lower bound in the loop does that. What it catches is a row
  // for a province outside 2 to 73.
  EXPECT_EQ(per_province.size(), 72u);
}

// Owner of every key, checking that no key lies in two rows.
std::map<long, int> Key_Owners() {
  // Expands each range into its single keys. The map then answers ownership for one key at a time,
  // and keys in no row are simply absent.
  std::map<long, int> owner;
  for (const FixedLineRange& r : FixedLineRangeTable())
    for (long k = r.low; k <= r.high; ++k) {
      // emplace does not replace an existing entry, so on an overlap the first province stays and
      // both can be named in the message.
      auto [it, fresh] = owner.emplace(k, r.province);
      EXPECT_TRUE(fresh) << "key " << k << " in provinces " << it->second << " and " << r.province;
    }
  return owner;
}

TEST(FixedLinePlan, CoversItsBlocksExceptTheFourGapsAndNothingElse) {
  const std::map<long, int> owner = Key_Owners();
  const std::vector<std::pair<long, long>> blocks{{32000, 39999}, {42000, 45999}, {53000, 56999}, {73000, 77999}};
  // Keys inside the blocks that belong to no province. The lookup has to answer them with an empty
  // group, as it does for 53203.
  const std::vector<std::pair<long, long>> gaps{{53200, 53206}, {74700, 74706}, {75120, 75199}, {75680, 75688}};
  auto in = [](long k, const std::vector<std::pair<long, long>>& spans) {
    return std::any_of(spans.begin(), spans.end(), [k](auto s) { return s.first <= k && k <= s.second; });
  };
  // The scan starts below the first block and ends above the last, so keys wrongly placed outside
  // the blocks are found too. It asserts instead of expecting, to stop at the first wrong key and
  // not report thousands.
  for (long k = 30000; k <= 79999; ++k) {
    bool expected = in(k, blocks) && !in(k, gaps);
    ASSERT_EQ(owner.count(k) == 1, expected) << "key " << k;
  }
}

TEST(FixedLinePlan, AreaCodeBlocksHoldTheirProvinces) {
  const std::map<long, int> owner = Key_Owners();
  // Block (first two key digits) -> provinces, with the stated exceptions.
  const std::map<int, std::set<int>> stated{
      {32, {2, 3, 4}},         {33, {18}},           {34, {5, 6, 7, 8}},     {35, {9, 10, 11}},
      {36, {12, 13, 14}},      {37, {15, 16, 17}},   {38, {18, 19, 20}},     {39, {21, 22, 19}},
      {42, {23, 24, 25, 26, 27, 28, 29}},            {43, {30, 31, 32, 33}}, {44, {34, 35, 36, 37}},
      {45, {38, 39, 40, 41}},  {53, {42, 43, 44, 45}}, {54, {46, 47, 48, 49}}, {55, {50, 51, 52, 53, 54}},
      {56, {55, 56, 57, 58, 59}}, {73, {60, 61, 62}}, {74, {63, 64, 65}},     {75, {66, 67, 68, 71}},
      {76, {69, 70}},          {77, {71, 72, 73}}};
  std::map<int, std::set<int>> found;
  // Integer division leaves the first two digits of the five-digit key: 39945 / 1000 is 39.
  for (auto [key, province] : owner) found[static_cast<int>(key / 1000)].insert(province);
  EXPECT_EQ(found, stated);
  // Within block 39 province 19 owns just this run of ten keys; the loop after it checks that it
  // owns no other key there.
  for (long k = 39940; k <= 39949; ++k) EXPECT_EQ(owner.at(k), 19) << k;
  for (long k = 39000; k <= 39999; ++k) {
    if (k < 39940 || k > 39949) {
      EXPECT_NE(owner.at(k), 19) << k;
    }
  }
  // The comparison of whole blocks would accept any number of 3071 keys in block 75, so the single
  // keys are collected and compared one by one.
  std::set<long> to_3071_in_75;
  for (auto [key, province] : owner)
    if (key / 1000 == 75 && province == 71) to_3071_in_75.insert(key);
  EXPECT_EQ(to_3071_in_75, (std::set<long>{75258, 75259, 75419, 75429, 75472, 75610}));
}

// Most keys sit on either side of a range boundary: 34452 alone belongs to 3005, while 34451 and
// 34453 belong to 3006. The last case is negative, 1321 - 100000 = -98679, and must match nothing.
TEST(FixedLinePlan, KeysGiveTheirGroups) {
  struct Case {
    // Keys are passed as double, so the lookup must also cope with values that no five-digit key
    // can have.
    double key;
    const char* group;
  } cases[] = {
      {32150, "3002"}, {32149, "3003"}, {32170, "3003"}, {32999, "3003"}, {34452, "3005"}, {34451, "3006"},
      {34453, "3006"}, {75419, "3071"}, {75418, "3066"}, {75420, "3066"}, {75610, "3071"}, {75609, "3068"},
      {75611, "3068"}, {33000, "3018"}, {33999, "3018"}, {39945, "3019"}, {75258, "3071"}, {77500, "3073"},
      {53203, ""},     {74703, ""},     {75150, ""},     {75685, ""},     {31000, ""},     {41999, ""},
      {321, ""},       {0, ""},         {1321 - 100000.0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Find_Fixed_Line_Group(c.key), c.group) << c.key;
}

// ---- Mobile blocks ------------------------------------------------------------

// The codes and their numbers of alternatives in the complete table.
const std::vector<std::pair<std::string, int>> kStatedCodes{
    {"3500", 12}, {"3511", 88}, {"3512", 42}, {"3513", 40}, {"3514", 38}, {"3515", 35}, {"3516", 34},
    {"3517", 33}, {"3521", 15}, {"3522", 2},  {"3523", 2},  {"3524", 2},  {"3525", 2},  {"3526", 2},
    {"3527", 2},  {"3531", 39}, {"3532", 11}, {"3533", 10}, {"3534", 12}, {"3535", 7},  {"3536", 10},
    {"3537", 6},  {"3541", 1},  {"3551", 1},  {"3552", 1},  {"3553", 1},  {"3554", 1},  {"3555", 1},
    {"3556", 1},  {"3557", 1},  {"3562", 2},  {"3563", 3},  {"3564", 3},  {"3565", 3},  {"3566", 3},
    {"3567", 3},  {"3571", 5},  {"3572", 1},  {"3573", 1},  {"3574", 1},  {"3575", 1},  {"3576", 1},
    {"3577", 1},  {"3581", 13}, {"3582", 5},  {"3583", 4},  {"3584", 6},  {"3585", 5},  {"3586", 7},
    {"3587", 7},  {"3591", 9},  {"3592", 5},  {"3593", 6},  {"3594", 3},  {"3595", 4},  {"3596", 5},
    {"3597", 3},  {"3601", 79}, {"3602", 31}, {"3603", 31}, {"3604", 27}, {"3605", 23}, {"3606", 29},
    {"3607", 25}, {"3621", 5},  {"3641", 54}, {"3642", 20}, {"3643", 19}, {"3644", 24}, {"3645", 20},
    {"3646", 21}, {"3647", 20}};

// The stated counts are upper limits for the table, not exact sizes, except for 3500 and 3571,
// whose counts must be met in full.
TEST(MobileBlockPlan, EntriesStayWithinTheStatedShape) {
  auto entries = MobileBlockTable();
  // The map allows lookup by code; the vector keeps the list in its written order.
  std::map<std::string, int> stated(kStatedCodes.begin(), kStatedCodes.end());
  int stated_total = 0;
  for (auto& [code, count] : kStatedCodes) stated_total += count;
  EXPECT_EQ(kStatedCodes.size(), 72u);
  EXPECT_EQ(stated_total, 990);

  std::map<std::string, int> alternatives;
  int total = 0, singles = 0;
  std::string last_code;
  for (const MobileBlockEntry& e : entries) {
    EXPECT_GE(e.count, 1);
    // An entry holds at most four ranges, so a longer code is spread over several entries. The 12
    // ranges of 3500 take four entries with 4, 4, 3 and 1.
    EXPECT_LE(e.count, 4);
    EXPECT_TRUE(stated.count(std::string(e.code))) << e.code;
    // Comparing strings is enough for the order because all codes have four digits. Equality is
    // allowed for codes that continue in the next entry.
    EXPECT_GE(std::string(e.code), last_code) << "codes ascend and stand together";
    last_code = e.code;
    for (const KeyRange& r : e.Alternatives()) {
      EXPECT_LE(r.low, r.high);
      EXPECT_GE(r.low, 80000);
      EXPECT_LE(r.high, 98599);
      singles += r.low == r.high;
    }
    // Sums over all entries of a code, since the stated number applies to the code and not to one
    // entry.
    alternatives[std::string(e.code)] += e.count;
    total += e.count;
  }
  EXPECT_EQ(entries.front().code, "3500");
  EXPECT_LE(entries.size(), 357u);
  EXPECT_LE(total, 990);
  EXPECT_LE(singles, 284);
  for (auto& [code, count] : alternatives) EXPECT_LE(count, stated[code]) << code;
  EXPECT_EQ(alternatives["3500"], 12);
  EXPECT_EQ(alternatives["3571"], 5);
}

// The range 87796 to 87963 of 3607 runs across keys already given to earlier codes. The first
// match in table order wins: 87796 is free and gives 3607, but 87797 still gives 3601 and 87800
// gives 3511. Reordering the entries would change these groups.
TEST(MobileBlockPlan, OnlyTheLateRangeOf3607OverlapsEarlierAlternatives) {
  std::set<long> taken;
  for (const MobileBlockEntry& e : MobileBlockTable())
    for (const KeyRange& r : e.Alternatives()) {
      bool late_3607 = e.code == "3607" && r.low == 87796 && r.high == 87963;
      for (long k = r.low; k <= r.high; ++k) {
        // insert reports false for a key seen before, in whichever entry that was, so overlaps
        // within one code are found as well.
        if (!taken.insert(k).second) {
          EXPECT_TRUE(late_3607) << "key " << k << " taken twice";
        }
      }
    }
}

TEST(MobileBlockPlan, StatedEntriesStandAsListed) {
  auto entries = MobileBlockTable();
  // Turns the ranges into plain pairs, which can be compared with a written list in one step.
  auto ranges = [](const MobileBlockEntry& e) {
    std::vector<std::pair<long, long>> v;
    for (const KeyRange& r : e.Alternatives()) v.emplace_back(r.low, r.high);
    return v;
  };
  using R = std::vector<std::pair<long, long>>;
  // Must stop the test when it fails, because the lines below index the first five entries
  // directly.
  ASSERT_GE(entries.size(), 5u);
  EXPECT_EQ(ranges(entries[0]), (R{{80000, 80049}, {80800, 80899}, {82429, 82429}, {82550, 82599}}));
  EXPECT_EQ(ranges(entries[1]), (R{{82630, 82799}, {82900, 82999}, {83859, 83859}, {83930, 83949}}));
  EXPECT_EQ(ranges(entries[2]), (R{{84220, 84259}, {84586, 84587}, {88100, 88999}}));
  EXPECT_EQ(ranges(entries[3]), (R{{90200, 98599}}));
  EXPECT_EQ(entries[4].code, "3511");
  EXPECT_EQ(ranges(entries[4]), (R{{80050, 80113}, {80600, 80646}, {80650, 80669}}));
  EXPECT_EQ(entries.back().code, "3647");
  EXPECT_EQ(ranges(entries.back()), (R{{86746, 86749}, {89197, 89198}}));
}

// The runs cover 81100 to 81129, 81200 to 81239 and 89300 to 89399 without a gap, since codes
// change there within a few keys. A key such as 81102, alone between two runs of 3511, shows why
// ranges cannot be merged by eye.
TEST(MobileBlockPlan, KeysGiveTheStatedCodes) {
  // Runs of keys and the code each key of the run gets.
  struct Run {
    long low, high;
    const char* code;
  } runs[] = {
      {81100, 81101, "3511"}, {81102, 81102, "3521"}, {81103, 81104, "3511"}, {81105, 81106, "3521"},
      {81107, 81107, "3511"}, {81108, 81109, "3521"}, {81110, 81110, "3511"}, {81111, 81112, "3524"},
      {81113, 81113, "3511"}, {81114, 81115, "3525"}, {81116, 81116, "3511"}, {81117, 81119, "3522"},
      {81120, 81121, "3523"}, {81122, 81123, "3511"}, {81124, 81126, "3526"}, {81127, 81129, "3527"},
      {81200, 81201, "3541"}, {81202, 81204, "3641"}, {81205, 81209, "3601"}, {81210, 81219, "3551"},
      {81220, 81221, "3552"}, {81222, 81223, "3553"}, {81224, 81225, "3554"}, {81226, 81227, "3555"},
      {81228, 81229, "3556"}, {81230, 81230, "3557"}, {81231, 81232, "3564"}, {81233, 81233, "3565"},
      {81234, 81234, "3641"}, {81235, 81235, "3644"}, {81236, 81237, "3562"}, {81238, 81238, "3563"},
      {81239, 81239, "3621"}, {89300, 89349, "3571"}, {89350, 89354, "3572"}, {89355, 89359, "3573"},
      {89360, 89364, "3575"}, {89365, 89369, "3571"}, {89370, 89374, "3574"}, {89375, 89379, "3571"},
      {89380, 89384, "3577"}, {89385, 89389, "3571"}, {89390, 89394, "3576"}, {89395, 89399, "3571"},
      {89990, 89996, "3511"}, {89997, 89999, "3514"}, {90000, 90099, "3601"}, {90100, 90199, "3581"},
      {90200, 98599, "3500"}, {87790, 87795, "3601"}, {87796, 87796, "3607"}, {87797, 87799, "3601"},
      {87800, 87800, "3511"}, {80049, 80049, "3500"}, {80050, 80050, "3511"}, {82429, 82429, "3500"},
      {82428, 82428, "3607"}, {82430, 82430, "3607"}, {81660, 81660, "3603"},
  };
  // Tests every key of a run and not only its ends, so a foreign key in the middle is noticed.
  for (const Run& r : runs)
    for (long k = r.low; k <= r.high; ++k) ASSERT_EQ(Find_Mobile_Block_Group(k), r.code) << "key " << k;
  // Keys outside the table get an empty group here, 98600 being the first one above it. The
  // classifier still makes a number like "0999999999" mobile group 3500, so that answer does not
  // come from this table.
  for (double key : {0.0, 60000.0, 69999.0, 98600.0, 99999.0, 155555.0})
    EXPECT_EQ(Find_Mobile_Block_Group(key), "") << key;
}

// ---- Area-code-only numbers -----------------------------------------------------

TEST(ShortNumberPlan, TableHoldsTheAreaCodesInTheirOrder) {
  auto rows = AreaCodeOnlyTable();
  // Asserted because the loop below relies on the position 20 as the change from three to two
  // characters.
  ASSERT_EQ(rows.size(), 24u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The longer codes stand before the shorter ones. A search from the top can then match "034"
    // before the general "03" is tried.
    EXPECT_EQ(rows[i].plain.size(), i < 20 ? 3u : 2u);
    // The second form puts "01" in place of the leading zero: "034" becomes "0134".
    EXPECT_EQ(std::string(rows[i].form01), "01" + std::string(rows[i].plain.substr(1)));
    EXPECT_LE(rows[i].zone_low, rows[i].zone_high);
    EXPECT_GE(rows[i].zone_low, 3002);
    EXPECT_LE(rows[i].zone_high, 3073);
  }
  // Area 033 has no row, so a short number such as "0331" is not placed, and the classifier test
  // expects it as unclassified.
  EXPECT_TRUE(std::none_of(rows.begin(), rows.end(), [](const AreaCodeOnlyRow& r) { return r.plain == "033"; }));
}

// An area code in front is compared with the own zone: "0341" gives 3006 when the own zone is
// 3006, since that zone belongs to the area, and the general group 3000 when it is 3001. Short
// mobile numbers give 3500, and an empty number or a single digit gives the own zone.
TEST(ShortNumberPlan, PlacesShortNumbersByTheirFirstCharacters) {
  struct Case {
    const char* own_zone;
    const char* number;
    const char* group;  // "(untouched)" leaves the group as it was
  } cases[] = {
      {"3006", "0341", "3006"}, {"3006", "034", "3006"},   {"3006", "0321", "3000"}, {"3006", "03", "3006"},
      {"3006", "04", "3000"},   {"3006", "01341", "3006"}, {"3006", "0134", "3006"}, {"3006", "013", "3006"},
      {"3006", "014", "3000"},  {"3006", "01", "3006"},    {"3006", "0331", "(untouched)"},
      {"3006", "191", "3006"},  {"3006", "11", "3006"},    {"3006", "5", "3006"},    {"3006", "", "3006"},
      {"3006", "55", "(untouched)"}, {"3006", "555", "(untouched)"}, {"3006", "08123", "3500"},
      {"3006", "06", "3500"},   {"3006", "0999", "3500"},  {"3006", "0131", "(untouched)"},
      {"3006", "012", "(untouched)"}, {"3001", "0341", "3000"}, {"3001", "03", "3000"},
      {"3073", "077", "3073"},  {"3071", "07", "3071"},    {"3002", "0132", "3002"},
  };
  for (const Case& c : cases) {
    // Set anew for each case, because the lookup may leave the group alone and an earlier result
    // would then pass for a new one.
    std::string group = "(untouched)";
    // The group is both input and output: callers must give it a meaningful value first, as it
    // stays unchanged when no rule fits.
    Find_Short_Number_Group(c.number, c.own_zone, group);
    EXPECT_EQ(group, c.group) << "number " << c.number << " own zone " << c.own_zone;
  }
}

}  // namespace
}  // namespace ovira
