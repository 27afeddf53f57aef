// What a Billing report loads: the loader and item of each group, the typed
// number's pattern, the class and carrier tests, and the six loaders over
// small month files.
#include "main/reports/engine/billing_loaders.h"

#include <gtest/gtest.h>

#include "reports/billing_fixture.h"

namespace ovira::billing_test {
namespace {

using L = BillingLoader;

// The group picks the loader, and the title or the label supplies the item. For a department, an
// All or Some label, trimmed first, means the title is the item; another label is the item itself.
// For an extension, the number between the angle brackets is used: 2101 from the title under a
// Some label, 305 from the label "< 305 > : Ann".
TEST(BillingDispatch, LoaderAndItemByGroupTitleAndLabel) {
  struct Case {
    const char* group;
    const char* title;
    const char* label;
    // The order counts: a trunk title such as "< 801 > : Port A" loads by number first and then by
    // name. When the name is blank, missing or the same as the number there is one load, so the
    // same calls are not asked for twice.
    std::vector<BillingLoad> loads;
    bool caption;
    // An empty list of loads does not by itself mean an unusable title: "[ All Extension ]" has no
    // loads and is still usable, while "[ Some Extension ]" with no number in its title is not.
    bool unusable;
  };
  const Case cases[] = {
      {"DEP", "[ PABX ]\\[ Sales ]", "[ All Department ]", {{L::Department, "[ PABX ]\\[ Sales ]"}}, false, false},
      {"DEP", "[ PABX ]\\[ Sales ]", " [ Some Department ] ", {{L::Department, "[ PABX ]\\[ Sales ]"}}, false, false},
      {"DEP", "[ PABX ]\\[ Sales ]", "[ PABX ]\\[ East ]", {{L::Department, "[ PABX ]\\[ East ]"}}, false, false},
      {"EXT", "[ All Extension ]", "[ All Extension ]", {}, false, false},
      {"EXT", "[ PABX ]\\[ Sales ]\\< 2101 >", "[ Some Extension ]", {{L::User, "2101"}}, false, false},
      {"EXT", "[ PABX ]\\[ Sales ]", "< 305 > : Ann", {{L::User, "305"}}, false, false},
      {"EXT", "[ PABX ]\\[ Sales ]", "[ Some Extension ]", {}, false, true},
      {"TRK", "< 801 > : Port A", "[ ALL ]", {{L::Trunk, "801"}, {L::Trunk, "Port A"}}, false, false},
      {"TRK", "[ Group ]\\< 801 > : 801", "[ Group ]", {{L::Trunk, "801"}}, false, false},
      {"TRK", "< 801 > :  ", "< 801 >", {{L::Trunk, "801"}}, false, false},
      {"TRK", "< 801 >", "< 801 >", {{L::Trunk, "801"}}, false, false},
      {"TRK", "Line 1", "Line 1", {}, false, true},
      {"DES", "[ ALL ]", "[ ALL ]", {}, false, false},
      {"DES", "[ Local ]", "[ Local ]", {{L::Call_Type, "[ Local ]"}}, true, false},
      {"DES", "< 4321 > : USA", "[ Some Destination ]", {{L::Destination_Group, "4321"}}, true, false},
      {"DIAL", "02-123?", " 02-123? ", {{L::Dial_Number, "02-123?"}}, false, false},
  };
  for (const auto& c : cases) {
    ReportCriteria rc;
    rc.str_Report_Group = c.group;
    rc.str_Report_Title = c.title;
    rc.str_Report_Select_List.Set(1, c.label);
    const BillingDispatch d = Billing_Dispatch(rc);
    EXPECT_EQ(d.loads, c.loads) << c.group << " " << c.title;
    EXPECT_EQ(d.destination_caption, c.caption) << c.group << " " << c.title;
    // Only whether an unusable title is reported is compared, so its wording can change without
    // touching the cases.
    EXPECT_EQ(!d.unusable_title.empty(), c.unusable) << c.group << " " << c.title;
  }
}

// Site "1" turns into an empty filter, which does not mean all sites. It is "0" that loads the
// calls of every site, as SiteAndDialCodeSelectExactly shows.
TEST(BillingDispatch, SiteFilterOfTheReportSite) {
  EXPECT_EQ(Billing_Space_Filter("0"), "0");
  EXPECT_EQ(Billing_Space_Filter("1"), "");
  EXPECT_EQ(Billing_Space_Filter("3"), "3");
}

// A mark at the front alone gives Ends_With, one at the back alone Begins_With, both Contains, and
// neither Equals. A hyphen inside the number is dropped when an end is marked, so "02-123?" looks
// for 02123, but becomes a plus when none is, so " 02-123 " looks for 02+123. A lone "+" counts as
// both ends and leaves an empty text to contain, which matches all numbers. Percent and underscore
// stay ordinary characters.
TEST(BillingDialNumberPattern, EndsOfTheNormalisedNumberChooseTheMatch) {
  using M = DialNumberPattern::Match;
  const struct {
    const char* typed;
    DialNumberPattern want;
  } cases[] = {
      {"+0812+", {M::Contains, "0812"}}, {"x5555", {M::Ends_With, "5555"}},     {"02-123?", {M::Begins_With, "02123"}},
      {" 02-123 ", {M::Equals, "02+123"}}, {"+", {M::Contains, ""}},       {"abc", {M::Equals, "ABC"}},
      {"50%_", {M::Equals, "50%_"}},     {"/12\\", {M::Contains, "12"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Billing_Dial_Number_Pattern(c.typed), c.want) << c.typed;
}

CallRow Call(std::string group, std::string number = "021234567") {
  CallRow c;
  c.DestinationGroup = std::move(group);
  c.DialNumber = std::move(number);
  return c;
}

// The rows sit on the edges of the ranges: 1099 is still Internal and 1100 is already Local. The
// zone passed in, 3010, moves its own group from Long Dx to Local, while its neighbour 3011 stays
// out of Local. A group with text after its digits, "4321 USA", is classed by the digits. A
// carrier item needs both an Over Sea group and the carrier's prefix, so 0091234 passes [ CAT -
// 009 ] in group 4321 but not in 3012. OTHER takes what no named carrier claims.
TEST(BillingClassItem, GroupRangesZoneAndCarriers) {
  const struct {
    const char* item;
    const char* group;
    const char* number;
    bool passes;
  } cases[] = {
      {"[ Internal ]", "1000", "", true},       {"[ Internal ]", "1099", "", true},
      {"[ Internal ]", "1100", "", false},      {"[ Incoming ]", "2000", "", true},
      {"[ Incoming ]", "3000", "", false},      {"[ Local ]", "1100", "", true},
      {"[ Local ]", "1999", "", true},          {"[ Local ]", "3010", "", true},
      {"[ Local ]", "9999", "", true},          {"[ Local ]", "1099", "", false},
      {"[ Local ]", "2000", "", false},         {"[ Local ]", "3011", "", false},
      {"[ Long Dx ]", "3000", "", true},        {"[ Long Dx ]", "3499", "", true},
      {"[ Long Dx ]", "3010", "", false},       {"[ Mobile ]", "3500", "", true},
      {"[ Mobile ]", "4000", "", false},        {"[ Over Sea ]", "4999", "", true},
      {"[ Tie Line ]", "5000", "", true},       {"[ Tel Net ]", "6999", "", true},
      {"[ Tel Net ]", "7000", "", false},       {"[ Over Sea ]", "4321 USA", "", true},
      {"[ CAT - 009 ]", "4321", "0091234", true}, {"[ CAT - 009 ]", "3012", "0091234", false},
      {"[ CAT - 009 ]", "4321", "0011234", false}, {"[ TT&T - 1549 ]", "4321", "15491234", true},
      {"[ OTHER - XXX ]", "4321", "0011234", false}, {"[ OTHER - XXX ]", "4321", "0081234", false},
      {"[ OTHER - XXX ]", "4321", "15491234", false}, {"[ OTHER - XXX ]", "4321", "0021234", true},
      {"[ local ]", "1", "", true},  // no class item: every call
  };
  for (const auto& c : cases)
    EXPECT_EQ(Passes_Class_Item(c.item, Call(c.group, c.number), "3010"), c.passes) << c.item << " " << c.group;
}

// Unlike a class item, the label does not pick a group; it only narrows calls whose group was
// already chosen, so all the calls here have group 4321. A label that names no carrier lets every
// number through, even "anything".
TEST(BillingCarrierLabel, OnlyCarrierLabelsNarrowTheGroup) {
  const struct {
    const char* label;
    const char* number;
    bool passes;
  } cases[] = {
      {"[ TT&T - 1549 ]", "15491234", true}, {"[ TT&T - 1549 ]", "0011234", false},
      {"[ AIS - 005 ]", "0051234", true},    {"[ AIS - 005 ]", "0061234", false},
      {"[ OTHER - XXX ]", "0021234", true},  {"[ OTHER - XXX ]", "0041234", false},
      {"[ Some Destination ]", "0011234", true}, {"< 4321 > : USA", "anything", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Passes_Carrier_Label(c.label, Call("4321", c.number)), c.passes) << c.label << " " << c.number;
}

// Calls whose values hold quotes, wildcards and letters of either case.
class BillingLoaderTest : public BillingTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first: it makes the Record folder and sets the switches that
    // Store uses.
    BillingTest::SetUp();
    // The first five calls are near twins, so a loose match shows up as an extra user. If the
    // underscore were a wildcard, "2_1" would also find 201 and 211, and "50%_" would also find
    // 50xy12. O'Neil and o'neil differ only by case and hold a quote. The last three calls, with
    // an odd destination type, an empty one, or neither user nor extension, must appear in none of
    // the loads.
    Store({
        Entry({{test::fUser, "201"}, {fDepEnglish, "[ PABX ]\\< 201 >"}, {test::fTrunk, "801"}, {test::fDialNumber, "0812345678"},
               {fDestinationGroup, "1100"}}),
        Entry({{test::fUser, "2_1"}, {fDepEnglish, "[ PABX ]\\< 2_1 >"}, {test::fTrunk, "8%1"}, {test::fDialNumber, "50%_12"},
               {fDestinationGroup, "4321"}}),
        Entry({{test::fUser, "O'Neil"}, {fDepEnglish, "[ PABX ]\\< O'Neil >"}, {test::fTrunk, "Port 'A'"}, {test::fDialNumber, "5555abc"},
               {fDestinationGroup, "4321"}}),
        Entry({{test::fUser, "o'neil"}, {fDepEnglish, "[ PABX ]\\< o'neil >"}, {test::fTrunk, "port 'a'"}, {test::fDialNumber, "5555ABC"},
               {fDestinationGroup, "4322"}}),
        Entry({{test::fUser, "211"}, {fDepEnglish, "[ PABX ]\\< 211 >"}, {test::fTrunk, "811"}, {test::fDialNumber, "50xy12"},
               {fDestinationGroup, "3011"}}),
        Entry({{test::fUser, "unclassified"}, {test::fDestype, "9"}}),
        Entry({{test::fUser, "no class"}, {test::fDestype, ""}}),
        Entry({{test::fUser, ""}, {test::fExtension, ""}}),
    });
  }
};

TEST_F(BillingLoaderTest, EachLoaderSelectsItsItemLiterally) {
  const struct {
    const char* group;
    const char* title;
    const char* label;
    // Users in load order, which is part of what is checked. The trunk title "< 8%1 > : Port 'A'"
    // makes two loads, so 2_1 comes before O'Neil.
    std::vector<std::string> loaded;
  } cases[] = {
      {"EXT", "< 2_1 >", "< 2_1 > : Two", {"2_1"}},
      {"EXT", "< O'Neil >", "< O'Neil > : Neil", {"O'Neil"}},
      {"EXT", "[ PABX ]\\< o'neil >", "[ Some Extension ]", {"o'neil"}},
      {"TRK", "< 8%1 > : Port 'A'", "< 8%1 >", {"2_1", "O'Neil"}},  // the number's calls, then the name's
      {"TRK", "< port 'a' >", "< port 'a' >", {"o'neil"}},
      {"DES", "< 4321 > : USA", "[ Some Destination ]", {"2_1", "O'Neil"}},
      {"DES", "[ Local ]", "[ Local ]", {"201"}},
      {"DES", "[ Long Dx ]", "[ Long Dx ]", {"211"}},
      {"DES", "[ Over Sea ]", "[ Over Sea ]", {"2_1", "O'Neil", "o'neil"}},
      {"DIAL", "", "+50%_+", {"2_1"}},
      {"DIAL", "", "+abc", {"o'neil"}},  // typed letters are made upper case, and matched by case
      {"DIAL", "", "0812?", {"201"}},
      {"DIAL", "", "5555abc", {"o'neil"}},
      {"DIAL", "", "50%_12", {"2_1"}},
      {"DIAL", "", "+", {"201", "2_1", "O'Neil", "o'neil", "211"}},
      {"DEP", "[ PABX ]", "[ All Department ]", {"201", "2_1", "O'Neil", "o'neil", "211"}},
  };
  // One run is built again for each case, so a list that still held calls of the case before would
  // fail here.
  for (const auto& c : cases) {
    Select(c.group, c.title, c.label);
    Build();
    EXPECT_EQ(Loaded(), c.loaded) << c.group << " " << c.title << " " << c.label;
    // Checked apart from the users, so that a load which was cut short but happened to give the
    // right list does not pass.
    EXPECT_FALSE(run.table.Incomplete()) << c.group << " " << c.title;
  }
}

TEST_F(BillingLoaderTest, DestinationGroupOfACarrierLabelKeepsThatCarriersCalls) {
  // These are added to the calls from the set-up. None of those has group 4400, so the loads below
  // can hold only these two.
  Store({Entry({{test::fUser, "cat"}, {test::fDialNumber, "0011234"}, {fDestinationGroup, "4400"}}),
         Entry({{test::fUser, "tt&t"}, {test::fDialNumber, "15491234"}, {fDestinationGroup, "4400"}})});
  // The title chooses the group and the label narrows it to one carrier: of the two calls in 4400,
  // only the number starting 1549 is left.
  Select("DES", "< 4400 > : Japan", "[ TT&T - 1549 ]");
  Build();
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"tt&t"}));
  // With the group's own label there is no carrier to narrow by, so the same title now gives both
  // calls.
  Select("DES", "< 4400 > : Japan", "< 4400 > : Japan");
  Build();
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"cat", "tt&t"}));
}

TEST(BillingLoadsOfSites, SiteAndDialCodeSelectExactly) {
  test::TempApp app;
  app.Make_Folder("Record");
  SummaryBuildSwitches switches;
  switches.bMaster = false;
  // The codes 9 and 99 share their first digit, so a match on the beginning alone would load both
  // for "9".
  ASSERT_TRUE(Store_Call_Entries(
                  std::vector<std::string>{
                      Entry({{test::fUser, "site1"}, {test::fSpace, "1"}, {test::fDialCode, ""}}),
                      Entry({{test::fUser, "site3"}, {test::fSpace, "3"}, {test::fDialCode, "9"}}),
                      Entry({{test::fUser, "site3 code 99"}, {test::fSpace, "3"}, {test::fDialCode, "99"}}),
                  },
                  CallStoreInputs{switches})
                  .ok);
  // An empty dial code is not the same as "ALL": it selects just the calls stored without a code.
  // At site 3 both calls have one, so the last case loads nothing.
  const struct {
    const char* pabx;
    const char* dial_code;
    std::vector<std::string> loaded;
  } cases[] = {
      {"0", "ALL", {"site1", "site3", "site3 code 99"}},
      {"1", "ALL", {"site1"}},
      {"3", "ALL", {"site3", "site3 code 99"}},
      {"0", "", {"site1"}},
      {"0", "9", {"site3"}},
      {"3", "", {}},
  };
  for (const auto& c : cases) {
    // A new run for each case keeps the criteria and calls of one from reaching the next.
    ReportRun run;
    run.criteria.str_Report_Group = "DIAL";
    run.criteria.str_Report_Select_List.Set(1, "+");
    run.criteria.str_Report_PABX = c.pabx;
    run.criteria.str_Report_Start_Date = "01/01/2024";
    run.criteria.str_Report_Start_Time = "00:00:00";
    run.criteria.str_Report_End_Date = "31/01/2024";
    run.criteria.str_Report_End_Time = "23:59:59";
    BillingOptions options;
    options.dial_code = c.dial_code;
    Do_Build_Billing_Report(run, ReportInputs{}, options, BillingDisplay{});
    std::vector<std::string> loaded;
    for (const auto& call : run.calls) loaded.push_back(call.User);
    EXPECT_EQ(loaded, c.loaded) << c.pabx << " / " << c.dial_code;
  }
}

// The window starts inside January, takes in all of February and ends inside March, so the first,
// middle and last month each need a different slice. Calls stand on both sides of each end, one
// second apart.
TEST_F(BillingTest, TheSlicesOfEachMonthCoverExactlyTheReportWindow) {
  Store({Entry({{test::fUser, "24/01"}, {test::fDate, "24/01/2024"}, {test::fLongTime, "12:00:00"}}),
         Entry({{test::fUser, "25/01 07:59:59"}, {test::fDate, "25/01/2024"}, {test::fLongTime, "07:59:59"}}),
         Entry({{test::fUser, "25/01 08:00:00"}, {test::fDate, "25/01/2024"}, {test::fLongTime, "08:00:00"}}),
         Entry({{test::fUser, "31/01 23:59:59"}, {test::fDate, "31/01/2024"}, {test::fLongTime, "23:59:59"}})});
  Store({Entry({{test::fUser, "15/02"}, {test::fDate, "15/02/2024"}}, "Report-022024.db")});
  // The call of 09/03 at 23:00:00 is later in the day than the end time but on an earlier day. It
  // must load, because the end time limits the last day only.
  Store({Entry({{test::fUser, "09/03"}, {test::fDate, "09/03/2024"}, {test::fLongTime, "23:00:00"}},
               "Report-032024.db"),
         Entry({{test::fUser, "10/03 18:00:00"}, {test::fDate, "10/03/2024"}, {test::fLongTime, "18:00:00"}},
               "Report-032024.db"),
         Entry({{test::fUser, "10/03 18:00:01"}, {test::fDate, "10/03/2024"}, {test::fLongTime, "18:00:01"}},
               "Report-032024.db")});
  // 25/01 at 07:59:59 and 10/03 at 18:00:01 each miss the window by one second. The call of 24/01
  // has a clock time after 08:00:00 but is still out, since its day comes before the first one.
  Range("25/01/2024", "08:00:00", "10/03/2024", "18:00:00");
  Build();
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"25/01 08:00:00", "31/01 23:59:59", "15/02", "09/03",
                                                "10/03 18:00:00"}));

  Range("25/01/2024", "07:59:59", "25/01/2024", "08:00:00");  // one day, both ends included
  Build();
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"25/01 07:59:59", "25/01 08:00:00"}));
}

}  // namespace
}  // namespace ovira::billing_test
