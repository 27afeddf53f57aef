/*
 * Runs the directory's commands straight against the DataExtension table, with no window, and
 * checks the text they leave in it. A test builds a small tree from the root down, since each add
 * needs the rowid of its parent, then gives a command and reads the rows back with plain SQL.
 * Snapshots of the whole table, taken before and after, also bring out changes in rows that should
 * have stayed alone. Further tests compare a hand-made row with one made by the call lookup, check
 * how row types are recognised, and read slip flags back from Slip.ini.
 */
#include "main/directory/extension_directory.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "intake/lookup_fixture.h"
#include "shared/number_lists.h"
#include "shared/slip_file.h"

namespace ovira {
namespace {

// The stored text of every column but the rate sets, keyed by name, NULL as "(null)".
using StoredRow = std::map<std::string, std::string>;

// The helpers return rowids, and these stay valid as handles through renames and moves, while
// paths and names change.
class ExtensionDirectoryTest : public test::LookupTest {
 protected:
  // Makes a new object on the same database each time, so no check depends on something an earlier
  // command left in the object.
  ExtensionDirectory dir() { return ExtensionDirectory(Db()); }

  // Gives 0 when there is no root row.
  std::int64_t Root() {
    for (const DirectoryRow& r : dir().Rows())
      if (r.kind == DirectoryNodeKind::Root) return r.rowid;
    return 0;
  }
  // Uses EXPECT because GoogleTest's ASSERT macros work only in functions returning void. A
  // refused add is therefore reported, but the test carries on with the rowid it got.
  std::int64_t Dep(std::int64_t parent, const std::string& thai, const std::string& eng) {
    const DirectoryChange c = dir().Add_Department(parent, thai, eng);
    EXPECT_TRUE(c.ok) << c.message;
    return c.rowid;
  }
  // Sets only the number and the English name; everything else keeps the defaults of
  // ExtensionEntry. The number is given bare and stored wrapped, "300" as "< 300 >".
  std::int64_t Ext(const std::string& number, std::int64_t dep, const std::string& name = "") {
    ExtensionEntry e;
    e.number = number;
    e.name_eng = name;
    const DirectoryChange c = dir().Add_Extension(e, dep);
    EXPECT_TRUE(c.ok) << c.message;
    return c.rowid;
  }
  // Reads the columns by whatever names the table has, the rate sets included, so a new column
  // joins the snapshots by itself. A rowid that does not exist gives an empty map.
  StoredRow Stored_Row(std::int64_t rowid) {
    StoredRow out;
    SQLite::Statement q(Db(), "SELECT * FROM DataExtension WHERE rowid = ?");
    q.bind(1, rowid);
    if (!q.executeStep()) return out;
    // NULL becomes "(null)" so that it stays distinct from an empty text.
    for (int i = 0; i < q.getColumnCount(); ++i)
      out[q.getColumnName(i)] = q.getColumn(i).isNull() ? "(null)" : q.getColumn(i).getString();
    return out;
  }
  // Every stored row by rowid.
  std::map<std::int64_t, StoredRow> Snapshot() {
    // Keyed by rowid, so comparing two snapshots shows added and removed rows as well as changed
    // columns.
    std::map<std::int64_t, StoredRow> all;
    for (const auto& row : test::Rows_Of(Db(), "SELECT rowid FROM DataExtension"))
      all[std::stoll(*row[0])] = Stored_Row(std::stoll(*row[0]));
    return all;
  }
};

// Each row form as it is stored, every column named.
TEST_F(ExtensionDirectoryTest, RowFormsAsStored) {
  const std::int64_t sales = Dep(Root(), "ขาย", "Sales");
  const std::int64_t north = Dep(sales, "เหนือ", "North");
  // Every field is filled, in the order number, room, Thai name, English name, account code, type
  // and rates. The eight rates all differ, so two swapped rate columns would show.
  ExtensionEntry full{"2101", "R12", "สมชาย", "Somchai", "5501", "Opr", {"1", "2", "3", "4", "5", "6", "7", "9"}};
  const std::int64_t in_north = dir().Add_Extension(full, north).rowid;
  // Directly below the root the two kinds differ: an extension stores NULL in InnerThai and
  // InnerEng, while a department stores "[ PABX ]" there.
  const std::int64_t at_root = Ext("300", Root());

  const std::string N = "(null)";
  // A case lists just the columns it wants checked; columns left out, such as the names of
  // extension 300, are not compared.
  struct Case {
    const char* name;
    std::int64_t rowid;
    StoredRow expected;
  } cases[] = {
      {"the root as the schema made it", Root(),
       {{"Type", "HOT"}, {"ExtNumber", N}, {"RoomNumber", N}, {"NameThai", N}, {"NameEng", N}, {"InnerThai", N},
        {"InnerEng", N}, {"InnerFullPathThai", "[ PABX ]"}, {"InnerFullPathEng", "[ PABX ]"}}},
      {"a top department: Inner is the root's text", sales,
       {{"Type", "Dep"}, {"ExtNumber", N}, {"RoomNumber", N}, {"NameThai", "ขาย"}, {"NameEng", "Sales"},
        {"InnerThai", "[ PABX ]"}, {"InnerEng", "[ PABX ]"}, {"InnerFullPathThai", "[ PABX ]\\[ ขาย ]"},
        {"InnerFullPathEng", "[ PABX ]\\[ Sales ]"}}},
      {"a department below a department", north,
       {{"Type", "Dep"}, {"ExtNumber", N}, {"RoomNumber", N}, {"NameThai", "เหนือ"}, {"NameEng", "North"},
        {"InnerThai", "[ ขาย ]"}, {"InnerEng", "[ Sales ]"},
        {"InnerFullPathThai", "[ PABX ]\\[ ขาย ]\\[ เหนือ ]"}, {"InnerFullPathEng", "[ PABX ]\\[ Sales ]\\[ North ]"}}},
      {"an extension in a department", in_north,
       {{"Type", "Ext"}, {"ExtNumber", "< 2101 >"}, {"RoomNumber", "R12"}, {"NameThai", "สมชาย"},
        {"NameEng", "Somchai"}, {"InnerThai", "[ เหนือ ]"}, {"InnerEng", "[ North ]"},
        {"InnerFullPathThai", "[ PABX ]\\[ ขาย ]\\[ เหนือ ]\\< 2101 >"},
        {"InnerFullPathEng", "[ PABX ]\\[ Sales ]\\[ North ]\\< 2101 >"}, {"AuthorizeCode", "5501"},
        {"TypeExt", "Opr"}, {"InternalSet", "1"}, {"IncommingSet", "2"}, {"LocalSet", "3"}, {"MobileSet", "4"},
        {"LongDxSet", "5"}, {"InternationalSet", "6"}, {"TielineSet", "7"}, {"TelnetSet", "9"}}},
      {"an extension below the root", at_root,
       {{"Type", "Ext"}, {"ExtNumber", "< 300 >"}, {"InnerThai", N}, {"InnerEng", N},
        {"InnerFullPathThai", "[ PABX ]\\< 300 >"}, {"InnerFullPathEng", "[ PABX ]\\< 300 >"},
        {"AuthorizeCode", N}}},
  };
  for (const Case& c : cases) {
    const StoredRow got = Stored_Row(c.rowid);
    // at() throws for a missing column, so a misspelt name or a row that was never stored fails
    // the test instead of passing as empty.
    for (const auto& [column, value] : c.expected) EXPECT_EQ(got.at(column), value) << c.name << ": " << column;
  }
  // The root stays the first row.
  EXPECT_EQ(dir().Rows().front().kind, DirectoryNodeKind::Root);
}

// An extension the pipeline adds and the same extension typed in by hand are
// stored alike.
TEST_F(ExtensionDirectoryTest, HandAddedExtensionMatchesThePipelinesRow) {
  // The department has the same name in both languages because the map below gives a single path,
  // and the row is expected to carry it as its Thai and its English path alike.
  const std::int64_t sales = Dep(Root(), "Sales", "Sales");
  // Sends numbers beginning with 77 to Sales; all four numbers used below begin so.
  number_lists.AutoMapTable = {{"77", "[ PABX ]\\[ Sales ]"}};
  // The digit also ends the numbers: the first pass uses 7700 and 7710, the second 7701 and 7711.
  // The passes share one table, so the numbers must not repeat.
  for (const char* add : {"0", "1"}) {  // the account code set from the number, or not
    SCOPED_TRACE(add);
    system.str_Special_AutoSet_AuthorizeCode_Same_Extension = add;
    const std::string pipeline_number = std::string("770") + add;
    const std::string hand_number = std::string("771") + add;
    // Called in each pass after the setting has changed and before the lookup runs.
    Load();
    call.str_Call_Extension = pipeline_number;
    call.str_Call_User = pipeline_number;
    call.str_Call_Authorize = "";
    Find_Current_Extension(call, extension_lookup);
    ExtensionEntry hand;
    hand.number = hand_number;
    // The row from the lookup has the number in RoomNumber too, so the hand-made entry has to give
    // it to match.
    hand.room = hand_number;
    if (std::string(add) == "1") hand.authorize = hand_number;
    const std::int64_t hand_row = dir().Add_Extension(hand, sales).rowid;

    StoredRow by_pipeline;
    // The lookup hands back no rowid here, so its row is found by the wrapped number.
    for (const DirectoryRow& r : dir().Rows())
      if (r.Cell(kExtColExtNumber) == "< " + pipeline_number + " >") by_pipeline = Stored_Row(r.rowid);
    // Stops here if the lookup added no row; the comparison below would say less about the cause.
    ASSERT_FALSE(by_pipeline.empty());
    StoredRow by_hand = Stored_Row(hand_row);
    // Only the number differs.
    for (StoredRow* row : {&by_pipeline, &by_hand})
      for (auto& [column, value] : *row) {
        // Each row is searched for its own number, and both numbers are four characters long,
        // which is what the replace counts on. "< 7701 >" and "< 7711 >" both become "< NNNN >";
        // columns without the number stay as they are.
        const size_t at = value.find(row == &by_pipeline ? pipeline_number : hand_number);
        if (at != std::string::npos) value.replace(at, 4, "NNNN");
      }
    // Compares whole rows, so the type, the rates and the NULLs have to agree as well.
    EXPECT_EQ(by_pipeline, by_hand);
    EXPECT_EQ(by_hand.at("InnerFullPathThai"), "[ PABX ]\\[ Sales ]\\< NNNN >");
  }
}

// A rename rewrites every path below, however deep, and the Inner text of
// the rows directly below; rows elsewhere stay as they were.
TEST_F(ExtensionDirectoryTest, RenameRewritesEveryPathBelowAndNothingElse) {
  // A chain of four departments with an extension at the top and one at the bottom, so both the
  // direct children and the deepest rows are covered.
  const std::int64_t a = Dep(Root(), "ก", "A");
  const std::int64_t b = Dep(a, "ข", "B");
  const std::int64_t c = Dep(b, "ค", "C");
  const std::int64_t d = Dep(c, "ง", "D");
  const std::int64_t ext_a = Ext("100", a);
  const std::int64_t ext_d = Ext("400", d);
  // Look-alikes that must not change: a sibling whose name begins alike, its
  // extension, and a root extension.
  const std::int64_t other = Dep(Root(), "กก", "A A");
  const std::int64_t ext_other = Ext("500", other);
  const std::int64_t ext_root = Ext("600", Root());
  const auto before = Snapshot();

  const DirectoryChange r = dir().Rename_Department(a, "จ", "Z");
  ASSERT_TRUE(r.ok) << r.message;
  auto after = Snapshot();

  // Only the columns that change are listed. B and extension 100 get a new Inner text because A is
  // directly above them; C, D and extension 400 keep theirs, which names B, C and D, and change in
  // their paths only.
  struct Change {
    std::int64_t rowid;
    StoredRow columns;
  } changes[] = {
      {a, {{"NameThai", "จ"}, {"NameEng", "Z"}, {"InnerFullPathThai", "[ PABX ]\\[ จ ]"},
           {"InnerFullPathEng", "[ PABX ]\\[ Z ]"}}},
      {b, {{"InnerThai", "[ จ ]"}, {"InnerEng", "[ Z ]"}, {"InnerFullPathThai", "[ PABX ]\\[ จ ]\\[ ข ]"},
           {"InnerFullPathEng", "[ PABX ]\\[ Z ]\\[ B ]"}}},
      {c, {{"InnerFullPathThai", "[ PABX ]\\[ จ ]\\[ ข ]\\[ ค ]"}, {"InnerFullPathEng", "[ PABX ]\\[ Z ]\\[ B ]\\[ C ]"}}},
      {d,
       {{"InnerFullPathThai", "[ PABX ]\\[ จ ]\\[ ข ]\\[ ค ]\\[ ง ]"},
        {"InnerFullPathEng", "[ PABX ]\\[ Z ]\\[ B ]\\[ C ]\\[ D ]"}}},
      {ext_a, {{"InnerThai", "[ จ ]"}, {"InnerEng", "[ Z ]"}, {"InnerFullPathThai", "[ PABX ]\\[ จ ]\\< 100 >"},
               {"InnerFullPathEng", "[ PABX ]\\[ Z ]\\< 100 >"}}},
      {ext_d,
       {{"InnerFullPathThai", "[ PABX ]\\[ จ ]\\[ ข ]\\[ ค ]\\[ ง ]\\< 400 >"},
        {"InnerFullPathEng", "[ PABX ]\\[ Z ]\\[ B ]\\[ C ]\\[ D ]\\< 400 >"}}},
  };
  // The expected table is the old one with the listed columns replaced, so any change that is not
  // listed makes the comparison fail.
  auto expected = before;
  for (const Change& ch : changes)
    for (const auto& [column, value] : ch.columns) expected[ch.rowid][column] = value;
  EXPECT_EQ(after, expected);
  // The comparison above covers these rows too; checking them singly points straight at the
  // look-alike that changed.
  for (std::int64_t untouched : {Root(), other, ext_other, ext_root}) EXPECT_EQ(after.at(untouched), before.at(untouched));
}

// Refusals leave the table as it was.
TEST_F(ExtensionDirectoryTest, RefusedCommandsChangeNothing) {
  // Sales serves twice: its extension blocks a delete, and its names are taken. The cases clash
  // once on the English name alone and once on the Thai name alone, so either one is enough for a
  // refusal.
  const std::int64_t sales = Dep(Root(), "ขาย", "Sales");
  const std::int64_t empty = Dep(Root(), "ว่าง", "Empty");
  const std::int64_t parent = Dep(Root(), "แม่", "Parent");
  Dep(parent, "ลูก", "Child");
  const std::int64_t e2101 = Ext("2101", sales);
  const std::int64_t e2102 = Ext("2102", Root());
  ExtensionEntry dup;
  // The blanks around it must not make it a different number: it still counts as 2101, which is in
  // use.
  dup.number = " 2101 ";
  ExtensionEntry broken_number;
  // The cases try each form of line break: a line feed alone here, both characters in the
  // extension's name below, and a carriage return alone in the rename.
  broken_number.number = "2103\n2104";
  ExtensionEntry broken_name;
  broken_name.number = "2105";
  broken_name.name_eng = "Som\r\nchai";

  // The commands are kept as functions and run in the loop further down, after the snapshot. They
  // capture by reference, so the rowids and entries above must stay unchanged until then.
  struct Case {
    const char* name;
    std::function<DirectoryChange()> command;
  } cases[] = {
      {"a number in use, added elsewhere", [&] { return dir().Add_Extension(dup, empty); }},
      {"a number in use, given by an edit", [&] { return dir().Edit_Extension(e2102, dup); }},
      {"an empty number", [&] { return dir().Add_Extension(ExtensionEntry{}, sales); }},
      {"a department with an extension below", [&] { return dir().Delete_Department(sales); }},
      {"a department with a department below", [&] { return dir().Delete_Department(parent); }},
      {"the root is no department", [&] { return dir().Delete_Department(Root()); }},
      {"an extension is no department", [&] { return dir().Delete_Department(e2101); }},
      {"a sibling of the same English name", [&] { return dir().Add_Department(Root(), "อื่น", "Sales"); }},
      {"a rename onto a sibling", [&] { return dir().Rename_Department(empty, "ขาย", "Other"); }},
      {"a name with a bracket", [&] { return dir().Add_Department(Root(), "ก", "A]"); }},
      {"a name on two lines", [&] { return dir().Add_Department(Root(), "ก", "Ware\nhouse"); }},
      {"a rename on two lines", [&] { return dir().Rename_Department(empty, "ว่าง\r", "Empty"); }},
      {"a number on two lines", [&] { return dir().Add_Extension(broken_number, sales); }},
      {"a name of an extension on two lines", [&] { return dir().Add_Extension(broken_name, sales); }},
      {"an edit onto two lines", [&] { return dir().Edit_Extension(e2102, broken_name); }},
      {"an extension into an extension", [&] { return dir().Move_Extension(e2102, e2101); }},
      {"a department is no extension", [&] { return dir().Delete_Extension(sales); }},
  };
  // Taken once for all cases, as none may change anything. A command that went through by mistake
  // would therefore fail the cases after it as well.
  const auto before = Snapshot();
  for (const Case& c : cases) {
    const DirectoryChange r = c.command();
    EXPECT_FALSE(r.ok) << c.name;
    // A refusal needs a text, since the windows show the user a message when a command is refused.
    EXPECT_FALSE(r.message.empty()) << c.name;
    EXPECT_EQ(Snapshot(), before) << c.name;
  }
  EXPECT_TRUE(dir().Has_Rows_Below(sales));
  // Matches the deletes: Sales is refused because of its extension, while a department with
  // nothing below may go.
  EXPECT_FALSE(dir().Has_Rows_Below(empty));
}

TEST_F(ExtensionDirectoryTest, EditMoveAndDelete) {
  const std::int64_t sales = Dep(Root(), "ขาย", "Sales");
  const std::int64_t empty = Dep(Root(), "ว่าง", "Empty");
  const std::int64_t ext = Ext("2101", sales, "Old");

  // The same number again in an edit is no duplicate.
  ExtensionEntry e = Entry_Of_Extension_Row(dir().Row_At(ext)->row);
  e.name_eng = "New";
  ASSERT_TRUE(dir().Edit_Extension(ext, e).ok);
  EXPECT_EQ(Stored_Row(ext).at("NameEng"), "New");
  // The number is still wrapped just once after going from row to entry and back, and the edit has
  // not moved the extension.
  EXPECT_EQ(Stored_Row(ext).at("InnerFullPathEng"), "[ PABX ]\\[ Sales ]\\< 2101 >");

  ASSERT_TRUE(dir().Move_Extension(ext, empty).ok);
  EXPECT_EQ(Stored_Row(ext).at("InnerEng"), "[ Empty ]");
  EXPECT_EQ(Stored_Row(ext).at("InnerFullPathThai"), "[ PABX ]\\[ ว่าง ]\\< 2101 >");
  // A move rewrites the Inner text and the paths and leaves the extension's own fields alone.
  EXPECT_EQ(Stored_Row(ext).at("NameEng"), "New");

  // Now empty, the old department goes; after the extension goes, so does the other.
  ASSERT_TRUE(dir().Delete_Department(sales).ok);
  ASSERT_TRUE(dir().Delete_Extension(ext).ok);
  ASSERT_TRUE(dir().Delete_Department(empty).ok);
  // The root is all that remains, so no command left a stray row behind.
  ASSERT_EQ(dir().Rows().size(), 1u);
  EXPECT_EQ(dir().Rows().front().kind, DirectoryNodeKind::Root);
}

// Types written in other cases by hand count as the same kinds.
TEST(DirectoryKinds, TypeComparedUpperCasedAndTrimmed) {
  // Needs no database, hence no fixture. " dep " passes despite its blanks and small letters; an
  // unknown type such as "Trk" and an empty one both give Other rather than an error.
  struct Case {
    const char* type;
    DirectoryNodeKind kind;
  } cases[] = {{"HOT", DirectoryNodeKind::Root},       {" dep ", DirectoryNodeKind::Department},
               {"EXT", DirectoryNodeKind::Extension},  {"Ext", DirectoryNodeKind::Extension},
               {"Trk", DirectoryNodeKind::Other},      {"", DirectoryNodeKind::Other}};
  for (const Case& c : cases) EXPECT_EQ(Kind_Of_Type(c.type), c.kind) << c.type;
}

// Slip.ini written here reads back through the slip list.
TEST_F(ExtensionDirectoryTest, SlipFlagsReadBack) {
  // Unlike the window tests, this fixture does not make the folder, so the test does it before the
  // first write.
  app.Make_Folder("Setting");
  ASSERT_TRUE(Write_Slip_Flag("2101", true));
  ASSERT_TRUE(Write_Slip_Flag("2102", true));
  // The second write replaces the first: the flag is turned off by storing 0, not by removing the
  // line.
  ASSERT_TRUE(Write_Slip_Flag("2102", false));
  // A blank number leaves no key to write, and "a=b" would be read back as key "a", because the
  // first equals sign ends the key. Both are refused.
  EXPECT_FALSE(Write_Slip_Flag(" ", true));
  EXPECT_FALSE(Write_Slip_Flag("a=b", true));
  // Write_Slip_Flag is given no list to update, so the flags have to be loaded from the file
  // before they can be asked for.
  Load_Slip_List(number_lists);
  EXPECT_EQ(Is_Slip_Extension(number_lists, "2101"), "1");
  EXPECT_EQ(Is_Slip_Extension(number_lists, "2102"), "0");
  // "210" is only the beginning of 2101; numbers must match whole.
  EXPECT_EQ(Is_Slip_Extension(number_lists, "210"), "0");
  // Also looks at the raw text, so that a writer and a reader sharing the same mistake would not
  // pass unnoticed.
  const std::string text = app.Read("Setting/Slip.ini");
  EXPECT_NE(text.find("[Slip]"), std::string::npos);
  EXPECT_NE(text.find("2101=1"), std::string::npos);
  EXPECT_NE(text.find("2102=0"), std::string::npos);
}

}  // namespace
}  // namespace ovira
