/*
 * Sends calls through Find_Current_Trunk and then Apply_Special_Rates and compares what the two
 * steps leave on the call: the trunk key, the rewritten numbers, the zone, the flags, the line
 * kind and the use of a special rate. Trunk rows are set up first and Load takes them into memory,
 * so rows have to be written before it. The lookup works on a copy of the trunk's row held by the
 * call, and a key that the directory lacks is stored in the database and then read back into
 * memory. The tests cover the rules on one mixed directory, the storing of a new trunk, and the
 * fallback when storing is impossible.
 */
#include "main/intake/trunk_lookup.h"

#include <gtest/gtest.h>

#include <string>

#include "intake/lookup_fixture.h"

namespace ovira {
namespace {

using test::Fields;

// Adds site codes to the shared lookup fixture: A goes in front of trunk keys, so "05" is looked
// up as "A05", and B goes in front of short internal numbers, so "201" becomes "B201".
class TrunkLookupTest : public test::LookupTest {
 protected:
  void SetUp() override {
    LookupTest::SetUp();
    // The blanks are deliberate: keys must come out as "A05", not " A 05", and the first test ends
    // by checking that the site's own value has been trimmed too.
    site.str_Current_TrkAdd = " A ";
    site.str_Current_ExtAdd = "B";
  }
  // Count of stored trunk rows with this port number.
  long Stored_Count(const std::string& port) {
    // An SQL count returns one row even when nothing matches, so the first cell can be read
    // without a check and gives 0 for an unknown port.
    return std::stol(*test::Rows_Of(Db(), "SELECT count(*) FROM DataTrunk WHERE Type = 'Trk' AND PortNumber = '" +
                                              port + "'")[0][0]);
  }
};

// One directory with a trunk for each rule; every case is one call on it.
TEST_F(TrunkLookupTest, KeysAddCodesRulesSpecialRatesAndLineKind) {
  Trunk({{"PortNumber", "A05"}, {"PortName", "Line 5"}, {"ZoneCode", "3010"}, {"NoLineReverse", "1"}});
  // A decoy for the add code: a call on "05" must find A05 with zone 3010, so a 3099 in a result
  // would mean that the bare key was searched first.
  Trunk({{"PortNumber", "05"}, {"ZoneCode", "3099"}, {"LineReverse", "1"}});
  // Another decoy: "10" becomes "A10", which is the beginning of "A101". Keys must match whole, so
  // that call gets a new trunk in zone 3000 and not 3011.
  Trunk({{"PortNumber", "A101"}, {"ZoneCode", "3011"}});
  // Rule a: prefix 9, outgoing, cut; rule b: prefix 9, tie line.
  Trunk({{"PortNumber", "A20"}, {"ZoneCode", "3020"},
         {"aPreNumber", "9"}, {"aZoneCode", "3021"}, {"aOutgoing", "1"}, {"aPreCutNumber", "1"},
         {"bPreNumber", " 9 "}, {"bZoneCode", "3022"}, {"bTieLine", "1"}});
  // Rule a: prefix 8 makes the call internal, cut.
  Trunk({{"PortNumber", "A21"}, {"ZoneCode", "3030"},
         {"aPreNumber", "8"}, {"aZoneCode", "3031"}, {"aInternal", "1"}, {"aPreCutNumber", "1"}});
  // Reached through A21: its prefix rule cuts "8555" to "555", and that rest becomes the trunk key
  // as it stands, with neither A nor B in front.
  Trunk({{"PortNumber", "555"}, {"ZoneCode", "3055"}, {"TelNet", "1"}});
  // Rule a matches without action, rule b acts (tie line); rule c is never reached.
  Trunk({{"PortNumber", "A22"}, {"ZoneCode", "3040"},
         {"aPreNumber", "7"}, {"aZoneCode", "3041"},
         {"bPreNumber", "7"}, {"bZoneCode", "3042"}, {"bTieLine", "1"},
         {"cPreNumber", "7"}, {"cZoneCode", "3043"}, {"cTelNet", "1"}});
  Trunk({{"PortNumber", "A23"}, {"ZoneCode", "3060"}, {"TieLine", "1"}, {"TelNet", "1"}});
  Trunk({{"PortNumber", "A24"}, {"ZoneCode", "3070"}});
  Trunk({{"PortNumber", "A25"}, {"ZoneCode", "3071"}});
  // Rule p alone, whose flag is not exactly "1".
  Trunk({{"PortNumber", "A26"}, {"ZoneCode", "3072"}, {"pPreNumber", "6"}, {"pZoneCode", "3073"}, {"pTelNet", "1 x"}});
  Trunk({{"PortNumber", "A27"}, {"ZoneCode", "3074"}});
  Load();
  // A trunk's rate counts only where no access rule matched. That is why A20, A22 and A26 have
  // one: "NO" in their cases shows that a rule matched, and "YES" on the incoming A20 call that
  // none did.
  special_rates.Assign_Trunk_Rules({"A20>-|1|00100,10100,10100", "A22>-|1|00100,10100,10100", "A24>-|0|4100",
                                    "A25>-|1|00150,10070,10070", "A26>-|1|00100,10100,10100",
                                    "A27>-|1|00400,10400,10400@22:00-06:00"});
  special_rates.SpecialRate_Rate_Enable_TGI = true;
  special_rates.Assign_Dial_Rules({"0899>-|1|00200,10200,10200", "0777>-|0|4200"});
  // Both codes belong to A05 and act on short numbers of incoming calls: extension "12" becomes
  // "912" and caller "123" becomes "02123". "1234" and "123456" stay, and so does an empty caller
  // number.
  Set_NEC_Trunk_Code(port_codes, "A05", "9");
  Set_Add_Dial_Code(port_codes, "A05", "02");

  struct Case {
    const char* name;
    const char* trunk;
    const char* destype;
    const char* dial;
    const char* extension;
    const char* dial_code;
    // The last four digits are the time: 12312330 ends at 23:30, inside the 22:00-06:00 window
    // that runs over midnight, while 12311200 ends at 12:00, outside it.
    const char* end_key;
    // expected
    const char* key;
    const char* dial_out;
    const char* destype_out;
    const char* extension_out;
    const char* zone;
    // In order: NoLineReverse, LineReverse, TieLine, TelNet. A dot marks a flag that neither the
    // trunk nor a rule set; a tie-line rule writes all four, so it gives "0010" where a trunk's
    // own flags give "..11".
    const char* flags;
    // "YES" means that the rate prices the call. A rate of type 0 replaces the zone instead, as
    // 3070 by 4100 on A24, and leaves this at "NO".
    const char* special;
    // The number handed to Kind_Group: 2 for a tie line, 3 for tel net, which wins when both are
    // set, and 0 for neither.
    int line_kind;
  } cases[] = {
      {"outgoing: trunk add code in front", " 05 ", "", "021234567", "300", "", "",
       "A05", "021234567", "", "300", "3010", "1...", "NO", 0},
      {"the key 10 is not the trunk 101: a new trunk", "10", "", "1234", "300", "", "",
       "A10", "1234", "", "300", "3000", "....", "NO", 0},
      {"internal to a short number: extension add code", "x", "1", "201", "300", "", "",
       "B201", "B201", "1", "300", "3000", "....", "NO", 0},
      {"internal to six characters: no add code", " 07 ", "1", "123456", "300", "", "",
       "07", "123456", "1", "300", "3000", "....", "NO", 0},
      {"incoming: trunk codes in front of short numbers", "05", "2", "123", "12", "", "",
       "A05", "02123", "2", "912", "3010", "1...", "NO", 0},
      {"incoming: longer numbers keep their form", "05", "2", "1234", "123456", "", "",
       "A05", "1234", "2", "123456", "3010", "1...", "NO", 0},
      {"incoming: no caller number", "05", "2", "", "12", "", "",
       "A05", "", "2", "912", "3010", "1...", "NO", 0},
      {"prefix with outgoing and cut ends the rules", "20", "", "9021234", "300", "", "",
       "A20", "021234", "", "300", "3021", "....", "NO", 0},
      {"incoming: no prefix test, so its special rate applies", "20", "2", "9021234", "300", "", "",
       "A20", "9021234", "2", "300", "3020", "....", "YES", 0},
      {"incoming: the dial code matches rule a, then rule b acts", "20", "2", "9021234", "300", "9", "",
       "A20", "9021234", "2", "300", "3022", "0010", "NO", 2},
      {"prefix internal: cut, and the rest is the trunk", "21", "", "8555", "300", "", "",
       "555", "555", "1", "300", "3055", "...1", "NO", 3},
      {"dial code internal: no cut", "21", "2", "8555", "300", "8", "",
       "8555", "8555", "1", "300", "3000", "....", "NO", 0},
      {"rule without action, then tie line", "22", "", "7123", "300", "", "",
       "A22", "7123", "", "300", "3042", "0010", "NO", 2},
      {"tie line and tel net: tel net wins", "23", "", "123", "300", "", "",
       "A23", "123", "", "300", "3060", "..11", "NO", 3},
      {"special rate of type 0 names the zone", "24", "", "123", "300", "", "",
       "A24", "123", "", "300", "4100", "....", "NO", 0},
      {"special rate of another type prices the call", "25", "", "123", "300", "", "",
       "A25", "123", "", "300", "3071", "....", "YES", 0},
      {"a rule matched: no special rate; a flag not exactly 1 is off", "26", "", "6123", "300", "", "",
       "A26", "6123", "", "300", "3073", "....", "NO", 0},
      {"dialled-number special rate", "05", "", "0899123", "300", "", "",
       "A05", "0899123", "", "300", "3010", "1...", "YES", 0},
      {"dialled-number special rate of type 0", "05", "", "0777123", "300", "", "",
       "A05", "0777123", "", "300", "4200", "1...", "NO", 0},
      {"night rate: the call ended inside the window", "27", "", "123", "300", "", "12312330",
       "A27", "123", "", "300", "3074", "....", "YES", 0},
      {"night rate: the call ended at noon", "27", "", "123", "300", "", "12311200",
       "A27", "123", "", "300", "3074", "....", "NO", 0},
  };
  // The cases share one directory, and some add trunks to it (A10, B201, 07, 8555), so a new case
  // must not count on one of these keys being absent.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    New_Call(c.trunk, c.destype, c.dial, c.extension, c.dial_code);
    call.str_Call_End_Key = c.end_key;
    // The order matters: the rate step depends on the trunk found here and on whether one of its
    // rules matched, and it may still change the zone in the call's record.
    Find_Current_Trunk(call, trunk_lookup);
    Apply_Special_Rates(call, special_rates);
    EXPECT_EQ(call.str_Call_Trunk, c.key);
    EXPECT_EQ(Trunk_Cell(kTrunkColPortNumber), c.key);
    EXPECT_EQ(call.str_Call_DialNumber, c.dial_out);
    EXPECT_EQ(call.str_Call_Destype, c.destype_out);
    EXPECT_EQ(call.str_Call_Extension, c.extension_out);
    EXPECT_EQ(call.str_Call_User, c.extension_out);
    EXPECT_EQ(Trunk_Cell(kTrunkColZoneCode), c.zone);
    EXPECT_EQ(Flags(), c.flags);
    EXPECT_EQ(call.str_Special_Rate_Use, c.special);
    EXPECT_EQ(call.TimerSetLineKind, Kind_Group(c.line_kind));
  }
  EXPECT_EQ(site.str_Current_TrkAdd, "A");
  // The rules changed the call's copy only.
  EXPECT_EQ(directory.trunks.rows[static_cast<size_t>(Find_Trunk_Row_Number(directory.trunks, "A22") - 1)]
                                 [kTrunkColZoneCode - 1],
            "3040");
  EXPECT_EQ(status.str_Directory_Status, "");
}

// A new trunk is stored first and then taken into memory as the row read
// back by its own rowid; the next call finds it without storing it again.
TEST_F(TrunkLookupTest, ANewTrunkIsStoredReadBackByItsRowidAndFoundAfterwards) {
  Load();
  ASSERT_TRUE(directory.trunks.rows.empty());
  // Whatever the database appends behind the new row must not be taken for it.
  Db().exec("CREATE TRIGGER behind AFTER INSERT ON DataTrunk WHEN NEW.PortNumber = 'B201' "
            "BEGIN INSERT INTO DataTrunk (Type, PortNumber) VALUES ('Trk', 'other'); END");

  // For a short internal number the trunk name "x" plays no part: the dialled "201" with B in
  // front becomes the key.
  New_Call("x", "1", "201");
  Find_Current_Trunk(call, trunk_lookup);
  EXPECT_EQ(test::Rows_Of(Db(), "SELECT Type, Inner, PortName, ZoneCode, Address FROM DataTrunk "
                                "WHERE PortNumber = 'B201'"),
            (std::vector<std::vector<test::Cell>>{{"Trk", "[ PABX ]", std::nullopt, "3000", "[ PABX ]\\< B201 >"}}));
  // The database now holds two new trunk rows, B201 and the trigger's "other", but memory must
  // have grown by the call's own row alone.
  ASSERT_EQ(directory.trunks.rows.size(), 1u);
  EXPECT_EQ(directory.trunks.str_Trunk_Count, "1");
  EXPECT_EQ(call.CurrentTrunkRecord, directory.trunks.rows[0]);
  EXPECT_EQ(Trunk_Cell(kTrunkColAddress), "[ PABX ]\\< B201 >");
  EXPECT_EQ(Find_Trunk_Row_Number(directory.trunks, "other"), 0);
  EXPECT_EQ(Directory_Count_Text(directory), "0 , 1");

  // The same call again: it must find the row in memory, so the stored count and the number of
  // rows both stay at 1.
  New_Call("x", "1", "201");
  Find_Current_Trunk(call, trunk_lookup);
  EXPECT_EQ(Stored_Count("B201"), 1);
  EXPECT_EQ(directory.trunks.rows.size(), 1u);
  EXPECT_EQ(call.CurrentTrunkRecord, directory.trunks.rows[0]);
}

// A call whose trunk the directory cannot take goes on with the unknown
// trunk record: nothing of an earlier call, no row in memory that was not
// stored, a log line once per key, the trouble on the status label.
TEST_F(TrunkLookupTest, AFullDirectoryOrAFailedInsertGivesTheUnknownTrunk) {
  // One state of the directory and the result expected for a call on the missing trunk A77;
  // status_text is compared only in the cases where the trunk is not added.
  struct Case {
    const char* name;
    int rows_before;       // trunks in memory before the call
    const char* trouble;   // "" | "insert" | "read back" | "closed"
    bool added;
    const char* status_text;
  } cases[] = {
      {"18,000 trunks: the new one becomes row 18,001", 18000, "", true, ""},
      {"18,001 trunks: no more are added", 18001, "", false, kTrunkDirectoryFullText.data()},
      {"the insert fails", 3, "insert", false, kTrunkAddFailedText.data()},
      {"the stored row is no trunk", 3, "read back", false, kTrunkAddFailedText.data()},
      {"the directory database is closed", 3, "closed", false, kTrunkAddFailedText.data()},
  };
  Trunk({{"PortNumber", "A23"}, {"ZoneCode", "3060"}, {"TieLine", "1"}, {"TelNet", "1"}});
  Load();
  special_rates.SpecialRate_Rate_Enable_TGI = true;
  special_rates.Assign_Dial_Rules({"0899>-|1|00200,10200,10200"});
  // The first trigger makes the insert itself fail. The second lets it succeed but turns the new
  // row into a department, so reading it back by rowid yields no trunk.
  const std::string trouble_sql[] = {
      "CREATE TRIGGER refuse BEFORE INSERT ON DataTrunk WHEN NEW.PortNumber = 'A77' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END",
      "CREATE TRIGGER retype AFTER INSERT ON DataTrunk WHEN NEW.PortNumber = 'A77' "
      "BEGIN UPDATE DataTrunk SET Type = 'Dep' WHERE rowid = NEW.rowid; END"};

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    status = {};
    // Undoes the case before: its triggers, and the A77 row that the 18,000 case stores, which
    // Load would otherwise bring into memory.
    Db().exec("DROP TRIGGER IF EXISTS refuse; DROP TRIGGER IF EXISTS retype; DELETE FROM DataTrunk WHERE "
              "PortNumber = 'A77'");
    Load();
    // The number is the total including A23, which has to stay findable for the earlier call
    // below.
    Fill_Trunks(c.rows_before);
    if (std::string(c.trouble) == "insert") Db().exec(trouble_sql[0]);
    if (std::string(c.trouble) == "read back") Db().exec(trouble_sql[1]);
    if (std::string(c.trouble) == "closed") Close_DataPhone_Connection(database);

    // An earlier call on a tie-line and tel-net trunk with a special rate.
    New_Call("23", "", "0899123");
    // Leaves tel net, a line kind and a matched rate on the shared call. The asserts prove they
    // are there, so the later checks for blank values can really catch a leftover.
    Find_Current_Trunk(call, trunk_lookup);
    Apply_Special_Rates(call, special_rates);
    ASSERT_EQ(call.TimerSetLineKind, Kind_Group(3));
    ASSERT_EQ(call.str_Special_Rate_Use, "YES");

    // The second round shows that a failure repeats with the same result and that an added trunk
    // is found, not added again: the count stays at rows_before + 1.
    for (int repeat = 0; repeat < 2; ++repeat) {
      New_Call(" 77 ", "", "0899123");
      Find_Current_Trunk(call, trunk_lookup);
      Apply_Special_Rates(call, special_rates);
      EXPECT_EQ(call.str_Call_Trunk, "A77");
      if (c.added) {
        EXPECT_EQ(Find_Trunk_Row_Number(directory.trunks, "A77"), c.rows_before + 1);
        EXPECT_EQ(directory.trunks.str_Trunk_Count, std::to_string(c.rows_before + 1));
        continue;
      }
      EXPECT_EQ(call.CurrentTrunkRecord, Unknown_Trunk_Record("A77", "3000"));
      EXPECT_EQ(Flags(), "....");
      EXPECT_EQ(Trunk_Cell(kTrunkColPortName), "");
      EXPECT_EQ(Trunk_Cell(kTrunkColZoneCode), "3000");
      EXPECT_EQ(call.TimerSetLineKind, Kind_Group(0));
      // The number 0899123 has a rate of its own, which the earlier call did get; with the unknown
      // trunk record it is not applied.
      EXPECT_EQ(call.str_Special_Rate_Use, "NO");
      EXPECT_EQ(call.SpecialRate_Match, SpecialRateMatch{});
      EXPECT_EQ(directory.trunks.rows.size(), static_cast<size_t>(c.rows_before));
      EXPECT_EQ(Find_Trunk_Row_Number(directory.trunks, "A77"), 0);
      EXPECT_EQ(status.str_Directory_Status, c.status_text);
    }
    if (std::string(c.trouble) == "closed") {
      // The count below queries the database, so the connection has to be open again first.
      ASSERT_TRUE(Open_DataPhone_Connection(database));
    }
    if (!c.added) {
      // Stored_Count looks for type Trk, so a row that the retype trigger made a department does
      // not count.
      EXPECT_EQ(Stored_Count("A77"), 0);
    }
    // Two failing calls on the key, one log line.
    EXPECT_EQ(Times_Logged("A77"), c.added ? 0 : 1);
  }
}

}  // namespace
}  // namespace ovira
