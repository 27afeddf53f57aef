// The Summary report by destination: a call's carrier and call-class group,
// and the rows the four groupings add each call to, over a fixture month
// written through the store.
#include "main/reports/engine/summary_destinations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "summary_store_fixture.h"
#include "support/money.h"

namespace ovira {
namespace {

using test::Entry;

using test::Money;

TEST(SummaryDestinationGroups, CarrierByPrefixThenByGroup) {
  struct Case {
    const char *dial, *group, *label;
  };
  // A known prefix decides first, even with group 1000 or an empty group; only 9999 overrides it.
  // Without a prefix, groups 4000 to 4999 give "[ OTHER - XXX ]" and 3999 or 5000 give "[ OTHER -
  // DIAL ]". "154" is one digit short of 1549, so it falls through to its group.
  const Case cases[] = {
      {"0012125551234", "4001", "[ CAT - 001 ]"}, {"009441234", "4100", "[ CAT - 009 ]"},
      {"009441234", "9999", "[ OTHER - DIAL ]"},  // no prefix counts for group 9999
      {"007", "1000", "[ TOT - 007 ]"},           {"0081", "", "[ TOT - 008 ]"},
      {"005", "4001", "[ AIS - 005 ]"},           {"0041", "4001", "[ DTAC - 004 ]"},
      {"0061", "4001", "[ TRUE - 006 ]"},         {"15491234", "3000", "[ TT&T - 1549 ]"},
      {"  0011 ", " 4001 ", "[ CAT - 001 ]"},     {"154", "4999", "[ OTHER - XXX ]"},
      {"0021234", "4000", "[ OTHER - XXX ]"},     {"0021234", "5000", "[ OTHER - DIAL ]"},
      {"-", "3999", "[ OTHER - DIAL ]"},          {"-", "", "[ OTHER - DIAL ]"},
  };
  for (const auto& c : cases) EXPECT_EQ(Carrier_Label(c.dial, c.group), c.label) << c.dial << " " << c.group;
  EXPECT_EQ(Carrier_Labels().back(), "[ OTHER - XXX ]");
}

TEST(SummaryDestinationGroups, CallClassGroupByValueAndTheExchangesOwnZone) {
  struct Case {
    const char *group, *zone, *label;
  };
  // The order of the tests shows where two could apply: 1099 in zone 1099 is Internal, so that
  // range is tried before the zone match. An empty group in an empty zone is Local because the two
  // texts are equal, while an empty group in zone 3001 has no label.
  const Case cases[] = {
      {"1050", "3001", "[ Internal ]"}, {"3001", "3001", "[ Local ]"},     {"3001", "3002", "[ Long Dx ]"},
      {"1100", "3001", "[ Local ]"},    {"9999", "3001", "[ Local ]"},     {"2500", "3001", "[ Incoming ]"},
      {"3511", "3001", "[ Mobile ]"},   {"4001", "3001", "[ Over Sea ]"},  {"5000", "3001", "[ Tie Line ]"},
      {"6999", "3001", "[ Tel Net ]"},  {"7000", "3001", ""},              {"", "3001", ""},
      {"abc", "3001", ""},              {"", "", "[ Local ]"},             {"1099", "1099", "[ Internal ]"},
  };
  for (const auto& c : cases) EXPECT_EQ(Class_Group_Label(c.group, c.zone), c.label) << c.group << " " << c.zone;
}

class SummaryDestinationsTest : public test::SummaryStoreTest {
 protected:
  void SetUp() override {
    // Set before the base SetUp, so that whatever it prepares already sees the switch. The zone is
    // set after it, and makes calls of group 3001 Local.
    switches.bMaster = false;
    SummaryStoreTest::SetUp();
    inputs.str_Current_Zone = "3001";
  }
  // A show of "0" makes the call a missed one. The duration is left to Entry, which is where the
  // 65 expected for each connected call comes from.
  static std::string Call(const std::string& dial, const std::string& group, const std::string& destype,
                          const std::string& total, const std::string& show = "1") {
    return Entry({{test::fDialNumber, dial},
                  {test::fDestinationGroup, group},
                  {test::fDestype, destype},
                  {test::fTotal, total},
                  {test::fShow, show}});
  }
  // The costs are distinct powers of two, so any row's sum tells exactly which calls it holds:
  // 20.00 can only be 4.00 + 16.00, and 11.00 only 1.00 + 2.00 + 8.00. Keep this when adding a
  // call.
  void Store_Calls() {
    Store({Call("0012125551234", "4001", "6", "1.00"), Call("009441234", "4100", "6", "2.00"),
           Call("009441234", "9999", "6", "4.00"), Call("0021234", "4200", "6", "8.00"),
           Call("021234567", "3001", "3", "16.00"), Call("053123456", "3511", "5", "32.00"),
           Call("053123456", "3511", "5", "0.00", "0"), Call("101", "1050", "1", "64.00"),
           Call("021234567", "7000", "3", "128.00")});
  }
  // Tests build several times over calls stored once, so the start must drop the figures of the
  // build before. Every slice then adds its share to the same grid.
  void Build(const char* mode, const std::vector<std::string>& labels, const char* entry1 = "") {
    Start_Summary_Build(run);
    run.str_Build_Mode = mode;
    run.criteria.str_Report_Select_List.Set(1, entry1);
    Labels(labels);
    for (SummarySlice s : kSummarySlices) Do_Sum_Raw_Destinations(run, inputs, s, "Report-012024.db");
  }
  // Each named row's whole total over classes 1 to 9: cost and missed calls.
  std::vector<std::pair<std::string, std::int64_t>> Row_Totals() const {
    std::vector<std::pair<std::string, std::int64_t>> out;
    for (std::size_t r = 1; r <= run.grid.Named_Rows(); ++r) {
      SummaryFigures all;
      // Adding up the classes hides which column a call went to; the last test checks the columns
      // themselves.
      for (int c = 1; c <= kSummaryClasses; ++c) all += run.grid.Row(r).Class(c);
      out.emplace_back(all.cost.Format_Plain(), all.missed);
    }
    return out;
  }
};

using RowTotals = std::vector<std::pair<std::string, std::int64_t>>;

TEST_F(SummaryDestinationsTest, EachGroupingAddsACallToTheRowOfItsGroupOnly) {
  Store_Calls();
  struct Case {
    const char* mode;
    std::vector<std::string> labels;
    const char* entry1;
    RowTotals want;
  };
  // In "DEP" the number alone picks the row and the first match takes the call, so the second <
  // 3511 > stays at zero; entry 1 filters nothing there. In "CAT" entry 1, trimmed, is a filter:
  // the 4001 call went by 001, so under 009 only the 4100 call's 2.00 remains. "SUB" adds nothing,
  // even to labels that would match.
  const std::vector<Case> cases = {
      {"ALL",
       {"[ Internal ]", "[ Local ]", "[ Mobile ]", "[ Over Sea ]", "[ Long Dx ]"},
       "[ ALL ]",
       {{"64.00", 0}, {"20.00", 0}, {"32.00", 1}, {"11.00", 0}, {"0.00", 0}}},
      // Group 9999 and the exchange's own zone are Local, whatever the call's class.
      {"ALL", {"[ Local ]"}, "[ Some Destination ]", {{"20.00", 0}}},
      {"SEA",
       {"[ CAT - 001 ]", "[ CAT - 009 ]", "[ TOT - 007 ]", "[ OTHER - XXX ]", "[ OTHER - DIAL ]"},
       "[ Over Sea ]",
       // Every call without a prefix and outside 4000-4999 is "[ OTHER - DIAL ]", which a selection never lists;
       // listed here, it shows that such calls are grouped there.
       {{"1.00", 0}, {"2.00", 0}, {"0.00", 0}, {"8.00", 0}, {"244.00", 1}}},
      {"DEP",
       {"< 3511 > : Chiang Mai", "< 3001 > : Bangkok", "< 3511 > : again", "< 4001 > : USA"},
       "[ Mobile ]",
       {{"32.00", 1}, {"16.00", 0}, {"0.00", 0}, {"1.00", 0}}},
      {"CAT", {"< 4001 > : USA", "< 4100 > : UK"}, "  [ CAT - 009 ]  ", {{"0.00", 0}, {"2.00", 0}}},
      {"SUB", {"[ Local ]", "< 3511 > : Chiang Mai"}, "", {{"0.00", 0}, {"0.00", 0}}},
  };
  for (const auto& c : cases) {
    Build(c.mode, c.labels, c.entry1);
    EXPECT_EQ(Row_Totals(), c.want) << c.mode << " " << c.entry1;
    EXPECT_EQ(run.grid.Named_Rows(), c.labels.size()) << c.mode;
    // A call that finds no row, such as the 128.00 one under "ALL", is not counted as skipped.
    EXPECT_EQ(run.skipped.Total(), 0u) << c.mode;
  }
}

TEST_F(SummaryDestinationsTest, TheGroupPicksTheRowAndTheCallsOwnClassTheColumns) {
  Store_Calls();
  // The search for a row ends at the empty label, so the 16.00 call of group 3001 never reaches
  // row 3.
  Build("DEP", {"< 3511 > : Chiang Mai", "", "< 3001 > : below an empty row"});
  // One connected call of 32.00 and one missed call; the missed one adds no cost, time or
  // connected count.
  EXPECT_EQ(run.grid.Row(1).Class(5), (SummaryFigures{Money("32.00"), 1, 65, 1}));
  EXPECT_TRUE(Summary_Row_Total(run.grid.Row(3)).Is_Zero());
  Build("ALL", {"[ Over Sea ]"});
  // Three calls of different groups share this row, all in column 6 by their own class. The 4.00
  // call of group 9999 has class 6 too but belongs to the Local row, so it is absent here.
  EXPECT_EQ(run.grid.Row(1).Class(6), (SummaryFigures{Money("11.00"), 3, 3 * 65, 0}));
  EXPECT_EQ(run.grid.Row(1).Class(3), SummaryFigures{});
}

}  // namespace
}  // namespace ovira
