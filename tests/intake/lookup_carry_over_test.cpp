#include <gtest/gtest.h>

#include <string>

#include "intake/lookup_fixture.h"
#include "shared/text.h"

namespace ovira {
namespace {

class LookupCarryOverTest : public test::LookupTest {
 protected:
  // The lookups as a parser runs them: clear, cut, trunk, zone, extension,
  // and special-rate matching once the call's times are complete.
  void Parse(const std::string& trunk, const std::string& dial, const std::string& extension) {
    New_Call(trunk, "", dial, extension);
    Find_Current_Trunk(call, trunk_lookup);
    call.str_Call_Trunk_Zone = Trim_Blanks(Trunk_Cell(kTrunkColZoneCode));
    Find_Current_Extension(call, extension_lookup);
    Apply_Special_Rates(call, special_rates);
  }
};

// A call whose trunk and extension lookups end on a full directory or a
// failed insert carries nothing of the call before it: not its trunk, zone,
// line kind or special rate, nor its owner's names and rate sets.
TEST_F(LookupCarryOverTest, ACallAfterAFailedOrLimitedLookupCarriesNothingOfThePreviousCall) {
  Trunk({{"PortNumber", "801"}, {"PortName", "Sales line"}, {"ZoneCode", "3010"}, {"TelNet", "1"}});
  Extension({{"ExtNumber", "< 101 >"}, {"NameThai", "สมชาย"}, {"NameEng", "Somchai"},
             {"InnerFullPathEng", "[ PABX ]\\[ Sales ]\\< 101 >"}, {"TypeExt", "Opr"}, {"LocalSet", "5"},
             {"InternationalSet", "7"}});
  Load();
  special_rates.Assign_Trunk_Rules({"801>-|1|00150,10070,10070"});

  const char* troubles[] = {"full", "failed insert"};
  for (const std::string trouble : troubles) {
    SCOPED_TRACE(trouble);
    Load();
    if (trouble == "full") {
      Fill_Trunks(kDirectoryAddLimit);
      Fill_Extensions(kDirectoryAddLimit);
    } else {
      Close_DataPhone_Connection(database);
    }

    Parse("801", "021234567", "101");
    ASSERT_EQ(call.str_Call_Trunk_Zone, "3010");
    ASSERT_EQ(call.str_Special_Rate_Use, "YES");
    ASSERT_EQ(Ext_Cell(14), "5");  // LocalSet

    Parse("802", "021234567", "102");
    EXPECT_EQ(Trunk_Cell(kTrunkColPortNumber), "802");
    EXPECT_EQ(Trunk_Cell(kTrunkColPortName), "");
    EXPECT_EQ(call.str_Call_Trunk_Zone, "3000");  // the site's zone
    EXPECT_EQ(Flags(), "....");
    EXPECT_EQ(call.TimerSetLineKind, Kind_Group(0));
    EXPECT_EQ(call.str_Special_Rate_Use, "NO");
    EXPECT_EQ(call.SpecialRate_Match, SpecialRateMatch{});
    EXPECT_EQ(Ext_Cell(kExtColExtNumber), "< 102 >");
    EXPECT_EQ(Ext_Cell(kExtColNameThai), "");
    EXPECT_EQ(Ext_Cell(kExtColNameEng), "");
    EXPECT_EQ(Ext_Cell(kExtColInnerFullPathEng), "[ PABX ]\\< 102 >");
    EXPECT_EQ(Ext_Cell(11), "");  // not an operator
    for (int column = 12; column <= 19; ++column) EXPECT_EQ(Ext_Cell(column), "") << column;

    if (trouble != "full") {
      ASSERT_TRUE(Open_DataPhone_Connection(database));
    }
  }
}

}  // namespace
}  // namespace ovira
