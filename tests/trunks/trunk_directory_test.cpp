/*
 * Checks how trunk rows are found, inserted, updated and deleted in the DataTrunk table of a
 * temporary database. The fixture fills the table, the INI files and the port maps; a test adds
 * rows with Row(), calls the directory functions and reads the table back through Column(), which
 * keeps NULL apart from empty text. Columns are numbered from 1 while a TrunkRow is indexed from
 * 0, hence the "- 1" at each access. Deletes are followed into the INI files too, because a
 * trunk's codes and section live outside the table.
 */
#include "main/trunks/trunk_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/intake/trunk_lookup.h"
#include "main/store/schemas.h"
#include "trunks/trunk_fixture.h"

namespace ovira {
namespace {

using test::TrunkDirectoryTest;
using Strings = std::vector<std::string>;

TEST_F(TrunkDirectoryTest, FindReadsEveryColumnInOrderAndNullAsEmpty) {
  // A trunk whose every field holds its own name (padded), Type and number aside.
  test::TrunkFields all;
  for (const std::string& name : Trunk_Field_Names()) all[name] = " " + name + " ";
  // The padded lower-case type still counts as a trunk: types are compared trimmed and without
  // regard to case, yet the row hands back the stored spelling, "trk".
  all["Type"] = " trk ";
  all["PortNumber"] = " 900 ";
  Row(all);
  const auto row = Find_Trunk_By_Number(*db, "900  ");
  ASSERT_TRUE(row.has_value());
  for (int c = 1; c <= kTrunkFieldCount; ++c) {
    SCOPED_TRACE(c);
    const std::string& name = Trunk_Field_Names()[static_cast<size_t>(c - 1)];
    const std::string expected = c == kTrunkColType ? "trk" : c == kTrunkColPortNumber ? "900" : name;
    EXPECT_EQ((*row)[static_cast<size_t>(c - 1)], expected);
  }
  // Trunk 702 was stored with a few fields only: the rest read as empty.
  const auto sparse = Find_Trunk_By_Number(*db, "702");
  ASSERT_TRUE(sparse.has_value());
  EXPECT_EQ((*sparse)[kTrunkColPortName - 1], "");
  EXPECT_EQ((*sparse)[kTrunkFieldCount - 1], "");
}

TEST_F(TrunkDirectoryTest, FindTakesTrunkRowsOnlyAndTheFirstInTableOrder) {
  Row({{"Type", "Dep"}, {"PortNumber", "800"}, {"PortName", "group"}});
  Row({{"Type", "TRK"}, {"PortNumber", "800"}, {"PortName", "first"}});
  Row({{"Type", "Trk"}, {"PortNumber", "800"}, {"PortName", "second"}});
  struct Case {
    const char* number;
    const char* name;  // nullptr: not found
  } cases[] = {{"800", "first"}, {" 800 ", "first"}, {"80", nullptr}, {"", nullptr}, {"701", "City 1"}};
  // Number 800 stands on a Dep row first, which is passed over. "80" finds nothing, so a prefix is
  // no match, and "" finds nothing although the root and the group have no number.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const auto row = Find_Trunk_By_Number(*db, c.number);
    ASSERT_EQ(row.has_value(), c.name != nullptr);
    if (row) {
      EXPECT_EQ((*row)[kTrunkColPortName - 1], c.name);
    }
  }
}

TEST_F(TrunkDirectoryTest, InsertWritesTextsTrimmedAndFlagsAsOneOrZero) {
  TrunkRow row{};
  row[kTrunkColType - 1] = "Trk";
  row[kTrunkColInner - 1] = " [ PABX ] ";
  row[kTrunkColPortNumber - 1] = " 703 ";
  row[kTrunkColNoLineReverse - 1] = " 1 ";
  row[kTrunkColLineReverse - 1] = "x";
  row[11 - 1] = " 9 ";  // aPreNumber
  row[13 - 1] = "1";    // aPreCutNumber
  row[122 - 1] = "yes"; // pTelNet
  ASSERT_TRUE(Insert_Trunk_Row(*db, row).ok);
  // The new row has the highest rowid and Column() sorts by rowid, so back() is the row just
  // inserted. " 1 " trims to "1"; "x", "yes" and the untouched TieLine become "0"; an untouched
  // text is stored empty, not NULL.
  EXPECT_EQ(Column("Inner").back(), "[ PABX ]");
  EXPECT_EQ(Column("PortNumber").back(), "703");
  EXPECT_EQ(Column("NoLineReverse").back(), "1");
  EXPECT_EQ(Column("LineReverse").back(), "0");
  EXPECT_EQ(Column("TieLine").back(), "0");
  EXPECT_EQ(Column("aPreNumber").back(), "9");
  EXPECT_EQ(Column("aPreCutNumber").back(), "1");
  EXPECT_EQ(Column("aZoneCode").back(), "");
  EXPECT_EQ(Column("pTelNet").back(), "0");
}

TEST_F(TrunkDirectoryTest, UpdateWritesEveryRowOfTheNumberButNeverTypeOrInner) {
  // A Dep row carrying the number as " 701" is hit as well: the update picks rows by trimmed
  // number whatever their type, unlike the lookup, so two rows are written.
  Row({{"Type", "Dep"}, {"Inner", "odd"}, {"PortNumber", " 701"}});
  TrunkRow panel{};
  panel[kTrunkColType - 1] = "changed";
  panel[kTrunkColInner - 1] = "changed";
  panel[kTrunkColPortName - 1] = " City 1b ";
  panel[kTrunkColPortNumber - 1] = "701 ";
  panel[kTrunkColZoneCode - 1] = "3002";
  panel[kTrunkColAddress - 1] = "[ PABX ]\\< 701 >";
  panel[kTrunkColTieLine - 1] = "1";
  panel[18 - 1] = "02";  // bPreNumber
  panel[23 - 1] = "1";   // bTieLine
  const TrunkWriteResult r = Update_Trunk_Panel(*db, panel);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.rows, 2);
  EXPECT_EQ(Column("Type"), (Strings{"HOT", "Dep", "Trk", "Trk", "Dep"}));
  EXPECT_EQ(Column("Inner"), (Strings{"<null>", "[ PABX ]", "[ PABX ]", "[ Sales ]", "odd"}));
  EXPECT_EQ(Column("PortName"), (Strings{"[ PABX ]", "[ Sales ]", "City 1b", "<null>", "City 1b"}));
  // 701 began with LineReverse "1". The panel leaves that flag empty, so it is written as "0": an
  // empty field overwrites the stored value, and a caller must fill the panel before saving it.
  EXPECT_EQ(Column("LineReverse"), (Strings{"<null>", "<null>", "0", "<null>", "0"}));
  EXPECT_EQ(Column("TieLine"), (Strings{"<null>", "<null>", "1", "<null>", "1"}));
  EXPECT_EQ(Column("bTieLine"), (Strings{"<null>", "<null>", "1", "<null>", "1"}));
  // Every rule is written, the empty ones as empty texts and "0" flags.
  EXPECT_EQ(Column("pPreNumber"), (Strings{"<null>", "<null>", "", "<null>", ""}));
  EXPECT_EQ(Column("pOutgoing"), (Strings{"<null>", "<null>", "0", "<null>", "0"}));

  // The root and the group have no number, so a blank key must not pick them. Matching no row is
  // no failure: ok stays true and rows is 0.
  for (const char* number : {"", "  ", "799"}) {
    SCOPED_TRACE(number);
    panel[kTrunkColPortNumber - 1] = number;
    const TrunkWriteResult none = Update_Trunk_Panel(*db, panel);
    EXPECT_TRUE(none.ok);
    EXPECT_EQ(none.rows, 0);
  }
}

// However a trunk is deleted, its row, add codes and trunk section go
// together, and the other trunk keeps all of its own.
TEST_F(TrunkDirectoryTest, ADeletedTrunkLeavesNoAddCodeOrSectionBehind) {
  struct Case {
    const char* name;
    bool by_address;
    const char* key;
    const char* gone;
    const char* kept;
  } cases[] = {
      {"by number", false, " 701 ", "701", "702"},
      {"by address in a group", true, "[ PABX ]\\[ Sales ]\\< 702 >", "702", "701"},
      {"by address below the root", true, " [ PABX ]\\< 701 > ", "701", "702"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before deleted a trunk from the table, the files and the maps, so all three are put
    // back first.
    Reset();
    const DirectoryDeleteResult r =
        c.by_address ? Delete_Trunk_By_Address(*db, maps, c.key) : Delete_Trunk_By_Number(*db, maps, c.key);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.files_ok);
    // The number comes back trimmed, and as a number even when the trunk was picked by its
    // address.
    EXPECT_EQ(r.numbers, Strings{c.gone});
    EXPECT_FALSE(Find_Trunk_By_Number(*db, c.gone).has_value());
    EXPECT_TRUE(Find_Trunk_By_Number(*db, c.kept).has_value());
    EXPECT_EQ(Column("Type"), (Strings{"HOT", "Dep", "Trk"}));
    const std::string kept = c.kept;
    const std::string add = kept == "701" ? "02" : "03";
    const std::string nec = kept == "701" ? "9" : "8";
    EXPECT_EQ(app.Read("Setting/AddDial.ini"), "[DATA]\n" + kept + "=" + add + "\n");
    EXPECT_EQ(app.Read("Setting/NECTRK.ini"), "[DATA]\n" + kept + "=" + nec + "\n");
    EXPECT_EQ(TrunkSetting_Section_Exists(c.gone), "NO");
    EXPECT_EQ(TrunkSetting_Section_Exists(c.kept), "OK");
  }
}

TEST_F(TrunkDirectoryTest, DeletesThatMatchNothingChangeNothing) {
  // Each key goes to both functions. The empty key must not pick the rows that have no number or
  // address, and "[ PABX ]\< 702 >" fails because 702 lies in Sales: the whole address has to
  // agree, not just its number.
  for (const char* key : {"", "70", "[ PABX ]\\[ Sales ]", "[ PABX ]\\< 702 >"}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(Delete_Trunk_By_Number(*db, maps, key).ok);
    EXPECT_TRUE(Delete_Trunk_By_Address(*db, maps, key).ok);
  }
  // "70" is no trunk; the group's address and trunk 702 at the wrong address pick nothing.
  EXPECT_EQ(Column("Type"), (Strings{"HOT", "Dep", "Trk", "Trk"}));
  EXPECT_EQ(app.Read("Setting/AddDial.ini"), "[DATA]\n701=02\n702=03\n");
  EXPECT_EQ(TrunkSetting_Section_Exists("702"), "OK");
}

}  // namespace
}  // namespace ovira
