// The exchange's own zone: which texts are zones, and writing it into every
// trunk row.
#include "main/sites/exchange_zone.h"

#include <gtest/gtest.h>

#include "trunks/trunk_fixture.h"

namespace ovira {
namespace {

// Exactly four digits from 3000 to 3073; a zone followed by other
// characters is no zone.
TEST(ZoneStorable, ExactlyFourDigitsFrom3000To3073) {
  // The refused texts just miss in different ways: 2999 and 3074 lie one past either end, "30010"
  // and "300" have the wrong length, and "3001x" would pass a parser that stops at the first
  // non-digit. Outer spaces are dropped, so " 3005 " is stored as "3005".
  const struct {
    const char* typed;
    const char* stored;  // nullptr: refused
  } cases[] = {
      {"3000", "3000"}, {"3073", "3073"}, {" 3005 ", "3005"}, {"2999", nullptr}, {"3074", nullptr},
      {"3001x", nullptr}, {"3001 2", nullptr}, {"30010", nullptr}, {"+3001", nullptr}, {"300", nullptr},
      {"", nullptr},     {"abcd", nullptr},
  };
  for (const auto& c : cases) {
    const auto zone = Zone_Storable(c.typed);
    if (c.stored) {
      ASSERT_TRUE(zone) << c.typed;
      EXPECT_EQ(*zone, c.stored);
    } else {
      EXPECT_FALSE(zone) << c.typed;
    }
  }
}

class ExchangeZoneTest : public test::TrunkDirectoryTest {
 protected:
  SystemKeysInMemory keys;
};

TEST_F(ExchangeZoneTest, SaveWritesTheZoneAndOnRequestEveryTrunkRow) {
  keys.str_Current_Zone = "3001";
  keys.str_Current_Pabx = "NEC SMDS";
  const auto zones_before = Column("ZoneCode");

  // The trunk rows are asked for here too, so this shows that a refusal comes before both writes:
  // the key and the rows stay as they were.
  ZoneSave saved = Save_Exchange_Zone(keys, "3074", true, db.get());
  EXPECT_TRUE(saved.refused);
  EXPECT_EQ(keys.str_Current_Zone, "3001");
  EXPECT_EQ(Column("ZoneCode"), zones_before);

  // With the flag false the key and the file take the new zone while the rows keep theirs.
  saved = Save_Exchange_Zone(keys, " 3010 ", false, db.get());
  EXPECT_FALSE(saved.refused);
  EXPECT_EQ(keys.str_Current_Zone, "3010");
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Systems", "Zone", ""), "3010");
  EXPECT_EQ(Column("ZoneCode"), zones_before);

  saved = Save_Exchange_Zone(keys, "3073", true, db.get());
  EXPECT_FALSE(saved.trunks_failed);
  EXPECT_EQ(Column("ZoneCode"), std::vector<std::string>(4, "3073"));  // root, group and both trunks
}

TEST_F(ExchangeZoneTest, WithoutTheTableTheZoneIsStillSaved) {
  // A null database counts as a failure of the trunk rows alone, reported apart from a refusal.
  const ZoneSave saved = Save_Exchange_Zone(keys, "3020", true, nullptr);
  EXPECT_FALSE(saved.refused);
  EXPECT_TRUE(saved.trunks_failed);
  EXPECT_EQ(keys.str_Current_Zone, "3020");
  // Dropping the table makes the update fail on an open database, which must give false and a log
  // line, not an exception.
  db->exec("DROP TABLE DataTrunk");
  EXPECT_FALSE(Set_All_Trunk_Zones(*db, "3021"));
  EXPECT_TRUE(app.Diag_Has("directory", "trunk zones not written"));
}

}  // namespace
}  // namespace ovira
