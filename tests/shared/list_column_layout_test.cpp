#include "shared/list_column_layout.h"

#include <gtest/gtest.h>

#include "support/temp_app.h"

namespace ovira {
namespace {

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

const std::vector<std::string> kShow = Numbers({1, 0, 1, 1, 1, 0, 0, 0, 1, 0, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0});
const std::vector<std::string> kSize = Numbers({2, 4, 15, 8, 6, 6, 10, 7, 7, 7, 7, 5, 5, 5, 5, 8, 10, 13, 8, 20});
const std::vector<std::string> kSerial =
    Numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});

TEST(ListColumnLayout, DefaultFileIsTheSixtyThreeLines) {
  EXPECT_EQ(Default_Form_Ini(), Block("Show", kShow) + Block("Size", kSize) + Block("[Serial]", kSerial));
}

TEST(ListColumnLayout, MissingFileIsWrittenAndRead) {
  test::TempApp app;
  app.Make_Folder("Setting");
  ListColumnLayout layout;
  Load_Form_Layout(layout);
  EXPECT_EQ(app.Read("Setting/Form.ini"), Default_Form_Ini());
  const auto w = List_Column_Widths(layout);
  EXPECT_EQ(w[1], 2 * 180);
  EXPECT_EQ(w[2], 0);  // User hidden
  EXPECT_EQ(w[3], 15 * 180);
  EXPECT_EQ(w[20], 0);
}

TEST(ListColumnLayout, FilesAsFoundOrRecovered) {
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
  EXPECT_FALSE(Read_Form_Layout_Text("Show\n1\n", layout));
  EXPECT_EQ(layout.int_List_Column_Show[1], "1");  // a failed read changes nothing
}

TEST(ListColumnLayout, NoSettingFolderStillGivesTheDefaultLayout) {
  test::TempApp app;
  ListColumnLayout layout;
  Load_Form_Layout(layout);
  EXPECT_EQ(List_Column_Widths(layout)[3], 15 * 180);
  EXPECT_FALSE(std::filesystem::exists(app / "Setting"));
}

}  // namespace
}  // namespace ovira
