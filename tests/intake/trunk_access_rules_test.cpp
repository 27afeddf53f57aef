#include <gtest/gtest.h>

#include <string>

#include "intake/lookup_fixture.h"
#include "main/intake/trunk_lookup.h"

namespace ovira {
namespace {

// The access-code rules of a trunk as the per-call lookup applies them: one
// directory, one trunk per situation, every call run through
// Find_Current_Trunk and then its special-rate step.
class TrunkAccessRulesTest : public test::LookupTest {};

TEST_F(TrunkAccessRulesTest, RuleEdgeCases) {
  // Access code 9 with its own zone, outgoing, with and without the cut.
  Trunk({{"PortNumber", "701"}, {"ZoneCode", "3001"},
         {"aPreNumber", "9"}, {"aZoneCode", "3002"}, {"aPreCutNumber", "1"}, {"aOutgoing", "1"}});
  Trunk({{"PortNumber", "702"}, {"ZoneCode", "3001"},
         {"aPreNumber", "9"}, {"aZoneCode", "3002"}, {"aPreCutNumber", "0"}, {"aOutgoing", "1"}});
  // A shorter code that acts first hides a longer one behind it.
  Trunk({{"PortNumber", "703"}, {"ZoneCode", "3001"},
         {"aPreNumber", "0"}, {"aZoneCode", "3003"}, {"aOutgoing", "1"},
         {"bPreNumber", "02"}, {"bZoneCode", "3004"}, {"bTieLine", "1"}});
  // Access code 8 turns the call internal; the rest of the number is the trunk.
  Trunk({{"PortNumber", "704"}, {"ZoneCode", "3001"},
         {"aPreNumber", "8"}, {"aZoneCode", "3005"}, {"aPreCutNumber", "1"}, {"aInternal", "1"}});
  Trunk({{"PortNumber", "12"}, {"ZoneCode", "3012"}, {"LineReverse", "1"}});
  // A zone-only rule, then a rule that matches too and acts.
  Trunk({{"PortNumber", "705"}, {"ZoneCode", "3001"},
         {"aPreNumber", "5"}, {"aZoneCode", "3006"},
         {"bPreNumber", "55"}, {"bZoneCode", "3007"}, {"bPreCutNumber", "1"}, {"bTelNet", "1"}});
  // Dial-code rules for incoming calls: the access code equals the dial code.
  Trunk({{"PortNumber", "706"}, {"ZoneCode", "3001"},
         {"aPreNumber", "7"}, {"aZoneCode", "3008"}, {"aPreCutNumber", "1"}, {"aTieLine", "1"}});
  // An empty access code with every other field set.
  Trunk({{"PortNumber", "707"}, {"ZoneCode", "3001"},
         {"aPreNumber", "  "}, {"aZoneCode", "3009"}, {"aPreCutNumber", "1"}, {"aInternal", "1"},
         {"aTieLine", "1"}, {"aTelNet", "1"}});
  Load();
  // Every trunk has a special rate, so "YES" shows that no rule matched.
  special_rates.Assign_Trunk_Rules({"701>-|1|00100,10100,10100", "702>-|1|00100,10100,10100",
                                    "703>-|1|00100,10100,10100", "705>-|1|00100,10100,10100",
                                    "706>-|1|00100,10100,10100", "707>-|1|00100,10100,10100"});
  special_rates.SpecialRate_Rate_Enable_TGI = true;

  struct Case {
    const char* name;
    const char* trunk;
    const char* destype;
    const char* dial;
    const char* dial_code;
    // expected
    const char* key;
    const char* dial_out;
    const char* destype_out;
    const char* zone;
    const char* flags;
    const char* special;
  } cases[] = {
      {"cut code removes the access code", "701", "", "912", "", "701", "12", "", "3002", "....", "NO"},
      {"without the cut the number stays", "702", "", "912", "", "702", "912", "", "3002", "....", "NO"},
      {"a number equal to the access code becomes empty", "701", "", "9", "", "701", "", "", "3002", "....", "NO"},
      {"the first rule that acts ends the rules", "703", "", "021", "", "703", "021", "", "3003", "....", "NO"},
      {"internal: the rest of the number is the trunk", "704", "", "812", "", "12", "12", "1", "3012", ".1..",
       "NO"},
      {"internal to a trunk the table lacks adds it", "704", "", "8913", "", "913", "913", "1", "3000", "....",
       "NO"},
      {"a zone-only rule, then a rule that acts", "705", "", "5512", "", "705", "12", "", "3007", "0001", "NO"},
      {"a zone-only rule alone sets the zone only", "705", "", "5912", "", "705", "5912", "", "3006", "....", "NO"},
      {"incoming: no match by first digits", "706", "2", "712", "", "706", "712", "2", "3001", "....", "YES"},
      {"incoming: the dial code matches without a cut", "706", "2", "712", "7", "706", "712", "2", "3008", "0010",
       "NO"},
      {"outgoing: the dial code matches too", "706", "", "123", "7", "706", "123", "", "3008", "0010", "NO"},
      {"an empty access code does nothing", "707", "", "123", "", "707", "123", "", "3001", "....", "YES"},
      {"an empty access code never equals an empty dial code", "707", "2", "", "", "707", "", "2", "3001", "....",
       "YES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    New_Call(c.trunk, c.destype, c.dial, "300", c.dial_code);
    Find_Current_Trunk(call, trunk_lookup);
    Apply_Special_Rates(call, special_rates);
    EXPECT_EQ(call.str_Call_Trunk, c.key);
    EXPECT_EQ(Trunk_Cell(kTrunkColPortNumber), c.key);
    EXPECT_EQ(call.str_Call_DialNumber, c.dial_out);
    EXPECT_EQ(call.str_Call_Destype, c.destype_out);
    EXPECT_EQ(Trunk_Cell(kTrunkColZoneCode), c.zone);
    EXPECT_EQ(Flags(), c.flags);
    EXPECT_EQ(call.str_Special_Rate_Use, c.special);
  }
  // The trunk the internal rule named was stored once, below the root.
  const auto stored = Stored("DataTrunk", "PortNumber", "913", "Type, Inner, Address");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(*stored[0][0], "Trk");
  EXPECT_EQ(*stored[0][1], "[ PABX ]");
  EXPECT_EQ(*stored[0][2], "[ PABX ]\\< 913 >");
}

}  // namespace
}  // namespace ovira
