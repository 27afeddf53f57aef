/*
 * Checks the tree built from type and address pairs, the choices and buttons derived from it, the
 * ticked-trunk list and the saving of a trunk panel. Build_Trunk_Tree places rows by their
 * address, and a node's path gives that address back, so the tests compare whole lists of paths.
 * Rows that cannot be placed are kept by index instead of being lost. The panel test at the end
 * needs the database fixture; the others work on plain values.
 */
#include "main/trunks/trunk_tree.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "main/intake/trunk_lookup.h"
#include "trunks/trunk_fixture.h"

namespace ovira {
namespace {

using Strings = std::vector<std::string>;

// Every node as "path" in node order.
Strings Paths(const TrunkTree& tree) {
  Strings out;
  for (int n = 0; n < static_cast<int>(tree.nodes.size()); ++n) out.push_back(Trunk_Node_Path(tree, n));
  return out;
}

TEST(TrunkTree, ARootOnlyTableGivesTheRootAlone) {
  const TrunkTree tree = Build_Trunk_Tree({{"HOT", ""}});
  EXPECT_EQ(Paths(tree), Strings{"[ PABX ]"});
  EXPECT_EQ(tree.trunk_rows, 0);
  EXPECT_TRUE(tree.skipped.empty());
}

TEST(TrunkTree, NodePathsAreTheRowsAddressesInListOrder) {
  // The rows come shuffled, with a trunk ahead of both its group and the root, so a parent need
  // not be listed before its children.
  const TrunkTree tree = Build_Trunk_Tree({
      {"TRK", "[ PABX ]\\[ Sales ]\\< 2 >"},
      {"HOT", ""},
      {"TRK", "[ PABX ]\\< 701 >"},
      {"DEP", "[ PABX ]\\[ Sales ]"},
      {"TRK", "[ PABX ]\\[ Sales ]\\< 10 >"},
      {"DEP", "[ PABX ]\\[ admin ]"},
      {"TRK", "[ PABX ]\\[ admin ]\\< 5 >"},
  });
  // Groups first (case ignored), then trunks, each run in text order: 10 before 2.
  EXPECT_EQ(Paths(tree), (Strings{"[ PABX ]", "[ PABX ]\\[ admin ]", "[ PABX ]\\[ Sales ]",
                                  "[ PABX ]\\[ admin ]\\< 5 >", "[ PABX ]\\[ Sales ]\\< 10 >",
                                  "[ PABX ]\\[ Sales ]\\< 2 >", "[ PABX ]\\< 701 >"}));
  EXPECT_EQ(tree.trunk_rows, 4);
  EXPECT_TRUE(tree.skipped.empty());
  // by_text finds a node by the last part of its path, brackets included, while the group choices
  // below come without brackets and start with the root.
  EXPECT_EQ(tree.nodes[tree.by_text.at("< 701 >")].kind, TrunkNodeKind::Trunk);
  EXPECT_EQ(tree.nodes[tree.by_text.at("[ Sales ]")].kind, TrunkNodeKind::Group);
  EXPECT_EQ(Trunk_Group_Choices(tree), (Strings{"PABX", "admin", "Sales"}));
}

TEST(TrunkTree, RowsTheTreeCannotPlaceArePassedOver) {
  struct Case {
    const char* name;
    TrunkEntryRow odd;
  } cases[] = {
      {"a second row at the same address", {"TRK", "[ PABX ]\\< 701 >"}},
      {"a trunk whose group has no row", {"TRK", "[ PABX ]\\[ Gone ]\\< 9 >"}},
      {"a trunk below a trunk", {"TRK", "[ PABX ]\\< 701 >\\< 9 >"}},
      {"an address outside the root", {"TRK", "< 9 >"}},
      {"a group below a group", {"DEP", "[ PABX ]\\[ Sales ]\\[ Sub ]"}},
      {"another type", {"XYZ", "[ PABX ]\\< 9 >"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The odd row stands among good ones, and the tree must come out the same in each case: one
    // bad row neither stops the build nor disturbs the rows after it.
    const TrunkTree tree = Build_Trunk_Tree({{"HOT", ""}, {"DEP", "[ PABX ]\\[ Sales ]"},
                                             {"TRK", "[ PABX ]\\< 701 >"}, c.odd,
                                             {"TRK", "[ PABX ]\\[ Sales ]\\< 702 >"}});
    EXPECT_EQ(Paths(tree), (Strings{"[ PABX ]", "[ PABX ]\\[ Sales ]", "[ PABX ]\\[ Sales ]\\< 702 >",
                                    "[ PABX ]\\< 701 >"}));
    ASSERT_EQ(tree.skipped.size(), 1u);
    // skipped holds indexes into entries, whose text is "type=address". The size is asserted first
    // because the index 0 is read here.
    EXPECT_EQ(tree.entries[static_cast<size_t>(tree.skipped[0])], c.odd.type + "=" + c.odd.address);
  }
}

TEST(TrunkTree, MoreEntriesThanTheTreeShowsAreReported) {
  std::vector<TrunkEntryRow> rows{{"HOT", ""}};
  for (int i = 0; i < kTrunkTreeEntryLimit; ++i) rows.push_back({"TRK", "[ PABX ]\\< " + std::to_string(i) + " >"});
  const TrunkTree tree = Build_Trunk_Tree(rows);
  EXPECT_TRUE(tree.too_many);
  // trunk_rows counts the trunk rows given, not those shown: it equals the limit although two
  // fewer trunks have a node.
  EXPECT_EQ(tree.trunk_rows, kTrunkTreeEntryLimit);
  // The root, then the trunk run up to the entry before the limit.
  EXPECT_EQ(static_cast<int>(tree.nodes.size()), kTrunkTreeEntryLimit - 1);
}

TEST(TrunkTree, NumbersOfPaths) {
  struct Case {
    const char* path;
    const char* number;
  } cases[] = {{"[ PABX ]\\< 701 >", "701"},
               {"[ PABX ]\\[ Sales ]\\<  7 01 >", "7 01"},
               {"[ PABX ]\\[ Sales ]", ""},
               {"[ PABX ]", ""},
               {"", ""}};
  // Blanks just inside the angle brackets are dropped but inner ones stay, "<  7 01 >" to "7 01".
  // A path that does not end in a trunk has no number.
  for (const Case& c : cases) EXPECT_EQ(Trunk_Path_Number(c.path), c.number) << c.path;
}

TEST(TrunkChecks, TickedTrunksInTickingOrderOrSorted) {
  struct Case {
    bool sorted;
    Strings expected;
  } cases[] = {{false, {"20", "3", "100", "3"}}, {true, {"100", "20", "3", "3"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sorted);
    TrunkChecks checks(c.sorted);
    // A port ticked twice is kept twice. Sorting is by text, so "100" comes before "20" and "20"
    // before "3". Unticking "99", which was never ticked, changes nothing.
    for (const char* port : {"20", "3", "100", "3", "7"}) checks.Tick(port);
    checks.Untick("7");
    checks.Untick("99");
    EXPECT_EQ(checks.ports(), c.expected);
    checks.Untick("3");  // the first equal one only
    // begin() and end() come from two calls, so ports() has to return a reference to the same
    // list; with a copy the iterators would not belong together.
    EXPECT_EQ(std::count(checks.ports().begin(), checks.ports().end(), "3"), 1);
  }
}

TEST(TrunkTree, ButtonsByNodeKind) {
  struct Case {
    TrunkNodeKind kind;
    bool add, remove, move, save;
  } cases[] = {{TrunkNodeKind::Root, true, false, false, false},
               {TrunkNodeKind::Group, true, true, false, false},
               {TrunkNodeKind::Trunk, false, true, true, true}};
  for (const Case& c : cases) {
    // Add is off on a trunk, since nothing can lie below one, and the root can be neither removed
    // nor moved. The four flags are compared as one list so that a failure shows them together.
    const TrunkNodeButtons b = Trunk_Node_Buttons(c.kind);
    EXPECT_EQ((Strings{b.add ? "1" : "0", b.remove ? "1" : "0", b.move ? "1" : "0", b.save ? "1" : "0"}),
              (Strings{c.add ? "1" : "0", c.remove ? "1" : "0", c.move ? "1" : "0", c.save ? "1" : "0"}))
        << static_cast<int>(c.kind);
  }
}

using TrunkPanelSaveTest = test::TrunkDirectoryTest;

TEST_F(TrunkPanelSaveTest, AddCodesLoseTheirBlanksAndChangeEvenWithoutARow) {
  struct Case {
    const char* name;
    const char* port;
    const char* ext;
    const char* dial;
    int rows;
    const char* ext_after;
    const char* dial_after;
  } cases[] = {
      {"blanks removed", "701", "12 3", " 0 2", 1, "123", "02"},
      {"emptied boxes remove the codes", "701", "  ", "", 1, "", ""},
      {"no row: the codes change all the same", "799", "5", "6", 0, "5", "6"},
  };
  // No reset takes place between the cases: the second one finds the codes "123" and "02" left by
  // the first, so its empty boxes really have something to remove.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrunkRow panel{};
    panel[kTrunkColPortNumber - 1] = c.port;
    const TrunkPanelSave save = Save_Trunk_Panel(*db, maps, panel, c.ext, c.dial);
    EXPECT_TRUE(save.write.ok);
    EXPECT_EQ(save.write.rows, c.rows);
    // The save hands back the code without its blanks, the same text that now stands in the NEC
    // trunk map. The dial code goes to the other map.
    EXPECT_EQ(save.ext_add, c.ext_after);
    EXPECT_EQ(Get_NEC_Trunk_Code(maps, c.port), c.ext_after);
    EXPECT_EQ(Get_Add_Dial_Code(maps, c.port), c.dial_after);
  }
  EXPECT_EQ(Get_Add_Dial_Code(maps, "702"), "03");
}

}  // namespace
}  // namespace ovira
