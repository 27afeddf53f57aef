/*
 * Checks the work done on many trunks at once: expanding a typed range, adding, moving, deleting
 * by group or in steps, and cloning one trunk's panel into others. The text rules come first, as
 * tables of cases without a database. The later tests run on the fixture's directory and follow
 * each change through the table, the port maps and the INI files, which have to stay in step. Bulk
 * deletes carry a rowid from one step to the next, so their steps have to run in order.
 */
#include "main/trunks/trunk_maintenance.h"

#include <SQLiteCpp/Transaction.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/intake/directory_tables.h"
#include "main/intake/trunk_lookup.h"
#include "shared/trunk_dial_rates.h"
#include "trunks/trunk_fixture.h"

namespace ovira {
namespace {

using test::TrunkDirectoryTest;
using Strings = std::vector<std::string>;

// Both ends are included, and numbers shorter than width get leading zeros: Numbers(1, 100, 4)
// runs from "0001" to "0100". The size is checked first because the subtraction is unsigned and
// would wrap for a longer number.
Strings Numbers(long from, long to, int width = 0) {
  Strings out;
  for (long n = from; n <= to; ++n) {
    std::string s = std::to_string(n);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    out.push_back(s);
  }
  return out;
}

Strings With_Prefix(const std::string& prefix, Strings numbers) {
  for (std::string& n : numbers) n = prefix + n;
  return numbers;
}

TEST(TrunkRange, ExpandsTheTypedText) {
  struct Case {
    const char* text;
    Strings ports;
  } cases[] = {
      {"701", {"701"}},
      {"A100200-A100209", With_Prefix("A", Numbers(100200, 100209))},
      {"100200-09", Numbers(100200, 100209)},
      {"100-120", Numbers(100, 120)},
      {"0001-0100", Numbers(1, 100, 4)},
      {"A100-B105", With_Prefix("A", Numbers(100, 105))},  // the letter of the lower text is used
      {"98-102", {"98"}},                                   // upper text longer: the first number only
      {"1-10", {"1"}},
      {"5-3", {"5"}},
      {"100-100", {"100"}},
      {"AB-CD", {"AB"}},  // no digit where they differ
      {"7-8-9", {"7"}},   // a second "-" stays in the upper text
  };
  // A shorter upper text replaces the last digits of the lower one: "100200-09" ends at 100209.
  // The lower text's width is kept, so "0001-0100" yields four digits each. A range that runs
  // backwards, or whose upper text is longer, falls back to the first number. The result is an
  // optional, and an empty one would compare unequal to the list.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Expand_Trunk_Range(c.text, kDirectoryLoadLimit), c.ports);
  }
  // A range of more numbers than the table holds is not expanded at all.
  EXPECT_EQ(Expand_Trunk_Range("00000-19998", kDirectoryLoadLimit)->size(), 19999u);
  // The limit is 19,999 numbers. 00000 to 19998 is exactly that many and is expanded; one more
  // gives no value, which callers must tell apart from a list with one number.
  EXPECT_FALSE(Expand_Trunk_Range("00000-19999", kDirectoryLoadLimit).has_value());
  // These 22-digit numbers do not fit in 64 bits, so the range has to be turned down without
  // overflowing.
  EXPECT_FALSE(Expand_Trunk_Range("0000000000000000000000-9999999999999999999999", kDirectoryLoadLimit));
}

TEST(TrunkRange, TakesTheTypedTextAndRemembersWhatTheBoxOffersNext) {
  struct Case {
    const char* typed;
    const char* taken;
    const char* remembered;
  } cases[] = {
      {" 70 1 ", "701", " 70 1 "}, {"-701", "701", "701"}, {"701-", "701", "701"},
      {"-", "", ""},               {"  ", "", ""},         {"-701-", "701", "701"},
      {"70\n1", "", ""},           {"701\r", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The text is passed by reference and may be rewritten, so each case works on its own copy.
    // Blanks are dropped from the taken text but stay in the remembered one; a dash at either end
    // is dropped from both; a line break empties both.
    std::string remembered = c.typed;
    EXPECT_EQ(Take_Trunk_Add_Text(remembered), c.taken);
    EXPECT_EQ(remembered, c.remembered);
  }
}

TEST(TrunkClone, NameRule) {
  struct Case {
    const char* name;
    const char* port;
    const char* target;
    const char* result;  // nullptr: the name stays
  } cases[] = {
      {"CO 701", "701", "702", "CO 702"}, {"701 Main", "701", "702", "702"}, {"Main line", "701", "702", nullptr},
      {"CO 701 x", "701", "1000", "CO 1000"}, {"", "701", "702", nullptr},  {"Main", "", "702", "702"},
      {"co 701", "CO", "702", nullptr},    // case counts
      {"CO 701", "701", "701", "CO 701"},   // the panel's own trunk
  };
  // The name is cut where the source number begins and the target is put there, so whatever
  // follows is lost: "CO 701 x" becomes "CO 1000". An empty source number is found at the very
  // start, which turns "Main" into "702". A name without the number gives no value.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "|" + c.port);
    const auto name = Clone_Trunk_Name(c.name, c.port, c.target);
    ASSERT_EQ(name.has_value(), c.result != nullptr);
    if (name) {
      EXPECT_EQ(*name, c.result);
    }
  }
}

TEST(TrunkBulkDelete, RangeHoldsPortsWrittenLikeTheirNumber) {
  struct Case {
    const char* lower;
    const char* upper;
    const char* port;
    bool held;
  } cases[] = {
      {"0", "99", "5", true},     {"0", "99", "42", true},   {"0", "99", "99", true},
      {"0", "99", "05", false},   {"0", "99", "100", false}, {"0", "99", "5A", false},
      {"00", "99", "05", true},   {"00", "99", "5", false},  {"000", "099", "007", true},
      {"0", "99", "007", false},  {" 1 0", "2 0", "15", true}, {"10", "20", "1 5", true},
      {"10", "20", "9", false},   {"0", "99", "", false},    {"0", "99", "A", false},
  };
  // A port is held when it equals its number padded to the width of the lower text. With lower
  // "00", 5 is written "05", so "05" is held and "5" is not; with lower "0" it is the other way
  // round. Blanks are ignored in the bounds and in the port: "1 5" lies in 10..20.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lower) + ".." + c.upper + " " + c.port);
    EXPECT_EQ(Read_Trunk_Delete_Range(c.lower, c.upper).Holds(c.port), c.held);
  }
  EXPECT_EQ(Read_Trunk_Delete_Range(" 1 0", "2 0").lower_text, "10");
}

// Adds ways to look at the whole table to the fixture, whose SetUp still runs first. A test
// therefore starts with four rows: the root, the group Sales, 701 and 702.
class TrunkMaintenanceTest : public TrunkDirectoryTest {
 protected:
  // Trunk rows of a directory as "number@address (inner)", table order.
  Strings Trunks() {
    Strings out;
    SQLite::Statement q(*db, "SELECT PortNumber, Address, Inner FROM DataTrunk WHERE Type = 'Trk' ORDER BY rowid");
    while (q.executeStep())
      out.push_back(q.getColumn(0).getString() + "@" + q.getColumn(1).getString() + " (" + q.getColumn(2).getString() +
                    ")");
    return out;
  }

  // The condition is pasted into the SQL as it stands, so Count("1") counts the whole table. A
  // count(*) query yields one row even when nothing matches, so the result of the step needs no
  // check.
  int Count(const std::string& where) {
    SQLite::Statement q(*db, "SELECT count(*) FROM DataTrunk WHERE " + where);
    q.executeStep();
    return q.getColumn(0).getInt();
  }

  // One transaction holds the inserts; otherwise SQLite would commit each of up to some 20,000
  // rows separately. Numbers run upwards from first, and the rows get no Inner.
  void Add_Plain_Trunks(int how_many, int first = 10000) {
    SQLite::Transaction t(*db);
    for (int i = 0; i < how_many; ++i)
      Row({{"Type", "Trk"}, {"PortNumber", std::to_string(first + i)},
           {"Address", "[ PABX ]\\< " + std::to_string(first + i) + " >"}});
    t.commit();
  }
};

TEST_F(TrunkMaintenanceTest, AddsARangeBelowAGroupAndLeavesHeldNumbersAlone) {
  // A group row that holds "b100" is enough to keep "B100" from being added.
  Row({{"Type", "Dep"}, {"PortNumber", "b100"}, {"PortName", "[ Odd ]"}});
  const TrunkAddResult r = Add_Trunks(*db, "[ Sales ]", {"702", "A100", "a100", "A101", "B100", "A100", "0212\n66"},
                                      "3005", 19999);
  ASSERT_TRUE(r.ok);
  // The first "A100" is added, and from then on "a100" and the second "A100" count as existing, so
  // repeats within one request are caught too. The number with a line break shows up in neither
  // list.
  EXPECT_EQ(r.added, (Strings{"A100", "A101"}));
  // Group rows count, and numbers are compared without regard to case: their
  // special-rate sections would be one.
  EXPECT_EQ(r.existing, (Strings{"702", "a100", "B100", "A100"}));
  EXPECT_EQ(Trunks(), (Strings{"701@[ PABX ]\\< 701 > ([ PABX ])", "702@[ PABX ]\\[ Sales ]\\< 702 > ([ Sales ])",
                               "A100@[ PABX ]\\[ Sales ]\\< A100 > ([ Sales ])",
                               "A101@[ PABX ]\\[ Sales ]\\< A101 > ([ Sales ])"}));
  const auto row = Find_Trunk_By_Number(*db, "A101");
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ((*row)[kTrunkColZoneCode - 1], "3005");

  ASSERT_TRUE(Add_Trunk_Group(*db, "Sales").ok);  // a second group of the same name
  EXPECT_EQ(Count("Type = 'Dep' AND PortName = '[ Sales ]' AND Address = '[ PABX ]\\[ Sales ]'"), 2);
  // A line break at the end of the name is turned down just like one in the middle, and the count
  // below shows that neither name reached the table.
  EXPECT_FALSE(Add_Trunk_Group(*db, "Sa\nles").ok);
  EXPECT_FALSE(Add_Trunk_Group(*db, "Sales\r").ok);
  EXPECT_EQ(Count("PortName LIKE '%' || char(10) || '%' OR PortName LIKE '%' || char(13) || '%'"), 0);
}

TEST_F(TrunkMaintenanceTest, RefusesARangeThatWouldPassTheTrunksTheTableLoads) {
  Add_Plain_Trunks(kDirectoryLoadLimit - 3);  // with 701 and 702: one below the limit
  // There are 19,996 plain trunks plus two from the fixture, 19,998 in all. Two more would make
  // 20,000, above the limit of 19,999, so the whole request is refused: not even "100", which
  // would still fit, is written.
  const TrunkAddResult refused = Add_Trunks(*db, "[ Sales ]", {"100", "101"}, "3000", kDirectoryLoadLimit);
  EXPECT_TRUE(refused.too_many);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(Count("PortNumber IN ('100', '101')"), 0);
  // Numbers already held do not count towards the limit.
  const TrunkAddResult last = Add_Trunks(*db, "[ Sales ]", {"701", "100"}, "3000", kDirectoryLoadLimit);
  EXPECT_TRUE(last.ok);
  EXPECT_EQ(last.added, (Strings{"100"}));
  // The table may be filled exactly to the limit. Types are trimmed and upper-cased here so that a
  // trunk counts however its type is written.
  EXPECT_EQ(Count("upper(trim(Type)) = 'TRK'"), kDirectoryLoadLimit);
}

TEST_F(TrunkMaintenanceTest, MovesOneTrunkAndKeepsEverythingElse) {
  Row({{"Type", "Dep"}, {"Inner", "[ PABX ]"}, {"PortName", "[ Hotel ]"}, {"Address", "[ PABX ]\\[ Hotel ]"}});
  struct Case {
    const char* port;
    const char* target;
    TrunkMoveResult result;
    const char* row;  // 701's row afterwards
  } cases[] = {
      {"701", "hotel", TrunkMoveResult::Moved, "701@[ PABX ]\\[ Hotel ]\\< 701 > ([ Hotel ])"},
      {" 701 ", "PABX", TrunkMoveResult::Moved, "701@[ PABX ]\\< 701 > ([ PABX ])"},
      {"701", "Nowhere", TrunkMoveResult::NotFound, "701@[ PABX ]\\< 701 > ([ PABX ])"},
      {"999", "Hotel", TrunkMoveResult::NotFound, "701@[ PABX ]\\< 701 > ([ PABX ])"},
      {"", "Hotel", TrunkMoveResult::NotFound, "701@[ PABX ]\\< 701 > ([ PABX ])"},
  };
  // The cases share one directory without a reset, so their order matters: 701 goes to Hotel, then
  // back below the root, and the refused moves must leave it there. "hotel" finds the group
  // without regard to case, and the row takes the group's own spelling.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.port) + " to " + c.target);
    EXPECT_EQ(Move_Trunk_By_Port(*db, c.port, c.target), c.result);
    // 701 is the first trunk in table order before and after a move, which shows that its row is
    // changed in place rather than deleted and added again.
    EXPECT_EQ(Trunks().front(), c.row);
  }
  const auto row = Find_Trunk_By_Number(*db, "701");
  EXPECT_EQ((*row)[kTrunkColPortName - 1], "City 1");
  EXPECT_EQ(Count("Type = 'Dep' AND PortName = '[ Hotel ]'"), 1);
}

TEST_F(TrunkMaintenanceTest, DeletedTrunksTakeTheirAddCodesAndSectionsSoANewTrunkOfTheNumberStartsClean) {
  Row({{"Type", "Trk"}, {"Inner", "[ Sales ]"}, {"PortNumber", "703"}, {"Address", "[ PABX ]\\[ Sales ]\\< 703 >"}});
  app.Write("Setting/TrunkSetting.ini", "[701]\nRate=1\n[702]\nRate=2\n[703]\nRate=3\n");
  // The group goes with its trunks.
  const DirectoryDeleteResult group = Delete_Trunk_Group(*db, maps, "[ Sales ]");
  ASSERT_TRUE(group.ok);
  EXPECT_EQ(Count("1"), 2);  // the root and 701
  EXPECT_EQ(app.Read("Setting/TrunkSetting.ini"), "[701]\nRate=1\n");
  EXPECT_EQ(app.Read("Setting/AddDial.ini"), "[DATA]\n701=02\n");
  EXPECT_EQ(app.Read("Setting/NECTRK.ini"), "[DATA]\n701=9\n");
  // The root deletes nothing.
  EXPECT_TRUE(Delete_Trunk_Group(*db, maps, "[ PABX ]").ok);
  // 701 lies directly below the root and must survive: naming the root is ok but is not taken as
  // its group of trunks.
  EXPECT_EQ(Count("1"), 2);

  ASSERT_TRUE(Add_Trunks(*db, "[ Sales ]", {"702"}, "3000", kDirectoryLoadLimit).ok);
  // The codes are asked from the maps, not from the files. A delete that cleaned the files alone
  // would let the new 702 inherit the codes of the old one.
  EXPECT_EQ(Get_Add_Dial_Code(maps, "702"), "");
  EXPECT_EQ(Get_NEC_Trunk_Code(maps, "702"), "");
  EXPECT_EQ(TrunkSetting_Section_Exists("702"), "NO");
}

TEST_F(TrunkMaintenanceTest, BulkDeleteOverAFullTableFinishesStepByStep) {
  app.Write("Setting/TrunkSetting.ini", "[701]\nRate=1\n[10001]\nRate=2\n[19990]\nRate=3\n");
  Add_Plain_Trunks(kDirectoryLoadLimit - 2);  // 19,999 trunks in 20,001 rows
  std::int64_t after = 0;
  std::vector<bool> remain;
  // Three steps are expected. The bound of five makes the test fail rather than run on if
  // rows_remain never turns false.
  for (int step = 0; step < 5; ++step) {
    const TrunkDeleteStep s = Delete_Trunks_Step(*db, maps, std::nullopt, after);
    ASSERT_TRUE(s.deleted.ok);
    remain.push_back(s.rows_remain);
    // Each step goes on behind the last rowid that the one before it looked at.
    after = s.last_rowid;
    if (!s.rows_remain) break;
  }
  EXPECT_EQ(remain, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(Count("upper(trim(Type)) = 'TRK'"), 0);
  EXPECT_EQ(Count("1"), 2);  // the root and the group stay
  // Sections go together with their headings, which leaves this file empty, while AddDial.ini
  // keeps its [DATA] heading.
  EXPECT_EQ(app.Read("Setting/TrunkSetting.ini"), "");
  EXPECT_EQ(app.Read("Setting/AddDial.ini"), "[DATA]\n");
}

TEST_F(TrunkMaintenanceTest, RangeStepsReachRowsPastTheFirstStep) {
  Add_Plain_Trunks(kTrunkDeleteStepRows + 100, 200000);  // kept: none of them is in 0..99
  Row({{"Type", "Trk"}, {"PortNumber", "42"}, {"Address", "[ PABX ]\\< 42 >"}});
  Row({{"Type", "Trk"}, {"PortNumber", "042"}, {"Address", "[ PABX ]\\< 042 >"}});
  const auto range = Read_Trunk_Delete_Range("0", "99");
  const TrunkDeleteStep first = Delete_Trunks_Step(*db, maps, range, 0);
  // visited counts the rows looked at, not those deleted. This step deletes none and still reports
  // more rows, so a caller has to loop on rows_remain and not stop when a step comes back without
  // numbers.
  EXPECT_EQ(first.visited, kTrunkDeleteStepRows);
  EXPECT_TRUE(first.rows_remain);
  EXPECT_EQ(Count("PortNumber = '42'"), 1);
  // Starting again from 0 would visit the same kept rows and never reach 42. "042" stays because
  // 42 is not written that way when the lower text is "0".
  const TrunkDeleteStep second = Delete_Trunks_Step(*db, maps, range, first.last_rowid);
  EXPECT_FALSE(second.rows_remain);
  EXPECT_EQ(second.deleted.numbers, (Strings{"42"}));
  EXPECT_EQ(Count("PortNumber IN ('701', '702', '042')"), 3);

  // A table that one step visits whole leaves nothing to go on with.
  EXPECT_FALSE(Delete_Trunks_Step(*db, maps, range, second.last_rowid).rows_remain);
}

TEST_F(TrunkMaintenanceTest, CloneWritesThePanelIntoEveryTickedTrunkWithItsSection) {
  app.Write("Setting/TrunkSetting.ini", "[701]\n1=09|1|00300\n3=001|2|5\n[702]\n1=old\n[800]\n1=keep\n");
  Row({{"Type", "Trk"}, {"Inner", "[ Sales ]"}, {"PortNumber", "703"}, {"PortName", "Own"},
       {"Address", "[ PABX ]\\[ Sales ]\\< 703 >"}});
  TrunkRow panel = *Find_Trunk_By_Number(*db, "701");
  panel[kTrunkColPortName - 1] = "CO 701";
  panel[kTrunkColAddress - 1] = "changed";  // never written by a clone
  panel[10] = "9";                          // rule a: access code 9, Cut Code
  panel[12] = "1";
  // The first code is for the NEC trunk map and loses its blank, "1 2" to "12"; the empty second
  // one removes 702's add code "03". 999 has no row, and 703 already has a name of its own to be
  // replaced.
  const TrunkCloneResult r = Clone_Trunk_Panel(*db, maps, panel, "1 2", "", {"702", "999", "703"});
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.sections_ok);
  // A target without a row is reported here but does not make the clone fail.
  EXPECT_EQ(r.without_row, (Strings{"999"}));
  for (const char* port : {"702", "703"}) {
    SCOPED_TRACE(port);
    const auto row = Find_Trunk_By_Number(*db, port);
    // The source number in the name gives way to each target's number, so the clones do not all
    // end up as "CO 701".
    EXPECT_EQ((*row)[kTrunkColPortName - 1], std::string("CO ") + port);
    EXPECT_EQ((*row)[kTrunkColZoneCode - 1], "3001");
    EXPECT_EQ((*row)[kTrunkColLineReverse - 1], "1");
    EXPECT_EQ((*row)[10], "9");
    EXPECT_EQ((*row)[12], "1");
    EXPECT_EQ((*row)[kTrunkColAddress - 1].find("changed"), std::string::npos);
    EXPECT_EQ(Get_NEC_Trunk_Code(maps, port), "12");
    EXPECT_EQ(Get_Add_Dial_Code(maps, port), "");
  }
  EXPECT_EQ(Get_NEC_Trunk_Code(maps, "999"), "12");  // codes follow the port, row or not
  EXPECT_EQ(Trunks()[1], "702@[ PABX ]\\[ Sales ]\\< 702 > ([ Sales ])");

  // The targets' special rates are the source's, read back as the pipeline reads them.
  SpecialRateLists rates;
  Load_TrunkSetting(rates);
  Strings rules = rates.str_Trunk_Setting_List();
  // The list gives "port>value" without the keys, in file order. 702's old rule is gone, and the
  // targets' sections now stand behind [800] in the order the targets were given.
  EXPECT_EQ(rules, (Strings{"701>09|1|00300", "701>001|2|5", "800>keep", "702>09|1|00300", "702>001|2|5",
                            "999>09|1|00300", "999>001|2|5", "703>09|1|00300", "703>001|2|5"}));
  // Every other section stays as it was, byte for byte.
  const std::string text = app.Read("Setting/TrunkSetting.ini");
  // 702 is the first target, so the text before its heading is what the clone had to leave alone.
  EXPECT_EQ(text.substr(0, text.find("[702]")), "[701]\n1=09|1|00300\n3=001|2|5\n[800]\n1=keep\n");
}

TEST_F(TrunkMaintenanceTest, CloneFromATrunkWithoutSectionRemovesTheTargetsSections) {
  app.Write("Setting/TrunkSetting.ini", "[702]\n1=a|1|1\n[800]\n1=keep\n");
  TrunkRow panel = *Find_Trunk_By_Number(*db, "701");
  // 701 has no section here. Having no special rates is copied like anything else: 702 loses its
  // own section instead of keeping rates the source does not have.
  ASSERT_TRUE(Clone_Trunk_Panel(*db, maps, panel, "", "", {"702"}).ok);
  EXPECT_EQ(app.Read("Setting/TrunkSetting.ini"), "[800]\n1=keep\n");
  // Without the file nothing is written.
  std::filesystem::remove(app / "Setting/TrunkSetting.ini");
  ASSERT_TRUE(Clone_Trunk_Panel(*db, maps, panel, "", "", {"702"}).ok);
  EXPECT_FALSE(std::filesystem::exists(app / "Setting/TrunkSetting.ini"));
}

}  // namespace
}  // namespace ovira
