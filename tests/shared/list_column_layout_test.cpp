/*
 * Pins down how the list's column layout travels between Setting/Form.ini and memory. The file
 * holds three blocks of twenty lines, which become the Show, Size and Field arrays.
 * List_Column_Widths then goes from a column to its field code, and from that code to the field's
 * flag and size. Tests that touch the disk work in a temporary application folder: they seed the
 * file or leave it out, load, and compare the widths or the bytes left behind. The save tests load
 * first, because Save_Form_Layout takes the edited layout and brings the one in memory into line
 * with the file.
 */
#include "shared/list_column_layout.h"

#include <gtest/gtest.h>

#include "support/temp_app.h"

namespace ovira {
namespace {

// Every line ends in a bare LF. An empty value list gives the header line alone, which is how a
// stray line gets in front of the real blocks.
std::string Block(const std::string& header, std::vector<std::string> values) {
  std::string s = header + "\n";
  for (const auto& v : values) s += v + "\n";
  return s;
}

std::vector<std::string> Numbers(std::initializer_list<int> v) {
  std::vector<std::string> out;
  for (int n : v) out.push_back(std::to_string(n));
  return out;
}

// Show and Size are ordered by field code, Serial by list column. These vectors count from 0 and
// the layout's arrays from 1, so field 3 is kSize[2], 15 units wide.
const std::vector<std::string> kShow = Numbers({1, 0, 1, 1, 1, 0, 0, 0, 1, 0, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0});
const std::vector<std::string> kSize = Numbers({2, 4, 15, 8, 6, 6, 10, 7, 7, 7, 7, 5, 5, 5, 5, 8, 10, 13, 8, 20});
const std::vector<std::string> kSerial =
    Numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});

// Three headers plus three times twenty values make the 63 lines. Two headers are bare and one is
// bracketed, so the reader has to take both forms.
TEST(ListColumnLayout, DefaultFileIsTheSixtyThreeLines) {
  EXPECT_EQ(Default_Form_Ini(), Block("Show", kShow) + Block("Size", kSize) + Block("[Serial]", kSerial));
}

TEST(ListColumnLayout, MissingFileIsWrittenAndRead) {
  test::TempApp app;
  // Loading does not create this folder, so without it there would be no written file to compare.
  app.Make_Folder("Setting");
  ListColumnLayout layout;
  Load_Form_Layout(layout);
  EXPECT_EQ(app.Read("Setting/Form.ini"), Default_Form_Ini());
  const auto w = List_Column_Widths(layout);
  // Column 1 shows field 1 with flag 1 and size 2, so 360 twips. Column 20 shows field 20, whose
  // flag is 0, so its size of 20 does not count.
  EXPECT_EQ(w[1], 2 * 180);
  EXPECT_EQ(w[2], 0);  // User hidden
  EXPECT_EQ(w[3], 15 * 180);
  EXPECT_EQ(w[20], 0);
}

TEST(ListColumnLayout, FilesAsFoundOrRecovered) {
  // Takes the vector by value, so nested calls leave the shared defaults alone. The position
  // counts from 1, like the field codes.
  auto with = [](std::vector<std::string> v, int at, const std::string& value) {
    v[at - 1] = value;
    return v;
  };
  std::vector<std::string> short_serial(kSerial.begin(), kSerial.end() - 1);
  struct Case {
    const char* name;
    std::string file;
    bool replaced;
    // Expected widths (in units of 180 twips) of list columns 1..3.
    double w1, w2, w3;
  };
  // In the first case column 1 holds code 3 and takes size entry 3 (15), column 2 code 9 (7) and
  // column 3 code 4 (8). In the fourth, field 1 has size 2 but its flag of 2 does not show it.
  const Case cases[] = {
      {"serial 3, 9, 4 first keeps each code's width and visibility",
       Block("[Show]", kShow) + Block("[Size]", kSize) +
           Block("[Serial]", with(with(with(kSerial, 1, "3"), 2, "9"), 3, "4")),
       false, 15, 7, 8},
      {"blocks in another order, CR LF lines, blanks around values",
       Block("junk before", {}) + Block("[Serial]\r", kSerial) + Block("Size\r", with(kSize, 1, " 3 \r")) +
           Block("Show\r", kShow),
       false, 3, 0, 15},
      {"last block one line short", Block("Show", kShow) + Block("Size", kSize) + Block("[Serial]", short_serial),
       true, 2, 0, 15},
      {"show 1 with size 0 and show 2", Block("Show", with(with(kShow, 1, "2"), 3, "1")) +
                                            Block("Size", with(kSize, 3, "0")) + Block("[Serial]", kSerial),
       false, 0, 0, 0},
      {"field code outside 1..20 hides the column",
       Block("Show", kShow) + Block("Size", kSize) + Block("[Serial]", with(with(kSerial, 1, "25"), 3, "x")), false,
       0, 0, 0},
      {"byte-order mark before the first header", "\xEF\xBB\xBF" + Default_Form_Ini(), false, 2, 0, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempApp app;
    app.Write("Setting/Form.ini", c.file);
    ListColumnLayout layout;
    Load_Form_Layout(layout);
    // A readable file must stay byte for byte as found, odd line ends and bad codes included. Only
    // the one with 19 of its last 20 values gives way to the defaults.
    EXPECT_EQ(app.Read("Setting/Form.ini"), c.replaced ? Default_Form_Ini() : c.file);
    const auto w = List_Column_Widths(layout);
    EXPECT_EQ(w[1], c.w1 * 180);
    EXPECT_EQ(w[2], c.w2 * 180);
    EXPECT_EQ(w[3], c.w3 * 180);
  }
}

TEST(ListColumnLayout, BlockMissingFromTheFileLeavesItsArray) {
  ListColumnLayout layout;
  layout.int_List_Column_Field[1] = "kept";
  ASSERT_TRUE(Read_Form_Layout_Text(Block("Show", kShow) + Block("Size", kSize), layout));
  EXPECT_EQ(layout.int_List_Column_Field[1], "kept");
  EXPECT_EQ(layout.int_List_Column_Size[3], "15");
  // An absent block is accepted, but a block that starts and ends too early fails the read.
  EXPECT_FALSE(Read_Form_Layout_Text("Show\n1\n", layout));
  EXPECT_EQ(layout.int_List_Column_Show[1], "1");  // a failed read changes nothing
}

// The defaults must reach memory even when they cannot be stored, and loading must not create the
// folder on the way.
TEST(ListColumnLayout, NoSettingFolderStillGivesTheDefaultLayout) {
  test::TempApp app;
  ListColumnLayout layout;
  Load_Form_Layout(layout);
  EXPECT_EQ(List_Column_Widths(layout)[3], 15 * 180);
  EXPECT_FALSE(std::filesystem::exists(app / "Setting"));
}

// A layout unlike the default in every block: field 9 twice, a width with
// blanks around it and one typed as "5x".
ListColumnLayout Edited_Layout() {
  ListColumnLayout l;
  for (int n = 1; n <= kListFieldCount; ++n) {
    l.int_List_Column_Show[n] = n % 7 == 0 ? "0" : "1";
    l.int_List_Column_Size[n] = std::to_string(n + 1);
    l.int_List_Column_Field[n] = std::to_string(kListFieldCount + 1 - n);
  }
  l.int_List_Column_Show[4] = " 1 ";
  l.int_List_Column_Size[2] = "  7 ";
  l.int_List_Column_Size[5] = "5x";
  l.int_List_Column_Field[1] = "9";
  l.int_List_Column_Field[2] = "9";
  return l;
}

TEST(ListColumnLayout, SavedFileIsTheBracketedLayoutByteForByte) {
  test::TempApp app;
  app.Make_Folder("Setting");
  app.Write("Setting/Form.ini", Default_Form_Ini());  // bare headers before the save
  ListColumnLayout layout;
  Load_Form_Layout(layout);
  ASSERT_TRUE(Save_Form_Layout(Edited_Layout(), layout));

  std::string expected = "[Show]\r\n";
  // Flags are trimmed and then written with one blank on each side, so field 4 looks like the
  // rest. Sizes are trimmed without padding, and "5x" goes out as typed.
  for (int n = 1; n <= 20; ++n) expected += n % 7 == 0 ? " 0 \r\n" : " 1 \r\n";
  expected += "[Size]\r\n";
  for (int n = 1; n <= 20; ++n) expected += (n == 2 ? std::string("7") : n == 5 ? "5x" : std::to_string(n + 1)) + "\r\n";
  expected += "[Serial]\r\n";
  for (int i = 1; i <= 20; ++i) expected += (i <= 2 ? std::string("9") : std::to_string(21 - i)) + "\r\n";
  EXPECT_EQ(app.Read("Setting/Form.ini"), expected);

  // Memory holds what the file holds, and a fresh load reads the same.
  EXPECT_EQ(layout.int_List_Column_Show[4], "1");
  EXPECT_EQ(layout.int_List_Column_Size[2], "7");
  ListColumnLayout reread;
  Load_Form_Layout(reread);
  EXPECT_EQ(reread.int_List_Column_Show, layout.int_List_Column_Show);
  EXPECT_EQ(reread.int_List_Column_Size, layout.int_List_Column_Size);
  EXPECT_EQ(reread.int_List_Column_Field, layout.int_List_Column_Field);
  const auto w = List_Column_Widths(reread);
  EXPECT_EQ(w[1], 10 * 180);  // field 9 (width 10) in columns 1 and 2
  EXPECT_EQ(w[2], 10 * 180);
  EXPECT_EQ(w[3], 19 * 180);  // field 18
  EXPECT_EQ(w[7], 0);         // field 14 hidden (its flag is 0)
}

TEST(ListColumnLayout, EmptyFileHidesEveryColumnUntilTheLayoutIsSaved) {
  test::TempApp app;
  app.Make_Folder("Setting");
  app.Write("Setting/Form.ini", "");
  ListColumnLayout layout;
  Load_Form_Layout(layout);
  // An empty file is not treated like a missing one: no defaults are filled in, so a fresh layout
  // has nothing to show.
  for (double w : List_Column_Widths(layout)) EXPECT_EQ(w, 0);
  ListColumnLayout shown = layout;
  for (int n = 1; n <= kListFieldCount; ++n) {
    shown.int_List_Column_Show[n] = "1";
    shown.int_List_Column_Size[n] = "4";
    shown.int_List_Column_Field[n] = std::to_string(n);
  }
  ASSERT_TRUE(Save_Form_Layout(shown, layout));
  ListColumnLayout reread;
  Load_Form_Layout(reread);
  for (int i = 1; i <= kListFieldCount; ++i) EXPECT_EQ(List_Column_Widths(reread)[i], 4 * 180) << i;
}

TEST(ListColumnLayout, UnwritableFileLeavesTheLayoutInMemory) {
  test::TempApp app;  // no Setting folder: the file cannot be written
  ListColumnLayout layout;
  Load_Form_Layout(layout);
  const ListColumnLayout before = layout;
  // Edited_Layout has code 9 in column 1 where the default has 1, so a layout taken over despite
  // the failed write would show up below.
  EXPECT_FALSE(Save_Form_Layout(Edited_Layout(), layout));
  EXPECT_EQ(layout.int_List_Column_Field, before.int_List_Column_Field);
}

}  // namespace
}  // namespace ovira
