/*
 * Checks the tab-separated and xlsx writers on real files, and the route that hands a written
 * sheet to a desktop opener. Sheets are read back into a map from cell name to text, so the
 * expectations concern content and not the packed bytes. Folder listings show that neither a
 * finished nor a failed write leaves an extra file. In the desktop route the opener's answer
 * either reaches the caller's callback or turns into the FileRoute result.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "main/reports/export/text_export.h"
#include "main/reports/export/xlsx_export.h"
#include "reports/export/xlsx_read_back.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

// Tabs stand between cells, so two empty cells give one tab and four cells give three. An empty
// line still ends in its "\n".
TEST(TabSeparatedText, MarkThenCellsJoinedByOneTabPerCell) {
  const ExportLines lines{{"", ""}, {"", "ชื่อ", "", "201"}, {}};
  EXPECT_EQ(Tab_Separated_Text(lines), "\xEF\xBB\xBF\t\n\tชื่อ\t\t201\n\n");
}

TEST(TabSeparatedText, ReplacesAnEarlierFileWhole) {
  test::TempApp app;
  const auto file = app / "out.txt";
  // The old content is longer than the new, so bytes left over from it would show up in the
  // comparison.
  app.Write("out.txt", "an older and much longer content\n");
  ASSERT_TRUE(Write_Tab_Separated_File(file, {{"a", "b"}}));
  // The literal is split because a hex escape takes every hex digit that follows: "\xBFa" would be
  // read as one escape.
  EXPECT_EQ(app.Read("out.txt"), "\xEF\xBB\xBF" "a\tb\n");
  EXPECT_EQ(test::Folder_Names(app.path()), std::vector<std::string>({"out.txt"}));
}

TEST(XlsxFile, EveryTextStandsInItsCellAsAString) {
  test::TempApp app;
  const auto file = app / "book.xlsx";
  // Empty strings and the empty row read back as no cell but keep their place, so "Head & <Co>"
  // lands in B3. "0201" must keep its leading zero, and a single blank counts as text.
  ASSERT_TRUE(Write_Xlsx_File(file, "Sheet1", {{"1", "2"}, {}, {"", "Head & <Co>"}, {"0201", " "}}));
  const auto cells = test::Xlsx_Cells(file);
  EXPECT_EQ(cells, (std::map<std::string, std::string>{
                       {"A1", "1"}, {"B1", "2"}, {"B3", "Head & <Co>"}, {"A4", "0201"}, {"B4", " "}}));
  EXPECT_NE(test::Unzip_Member(file, "xl/workbook.xml").find("name=\"Sheet1\""), std::string::npos);
  EXPECT_EQ(test::Folder_Names(app.path()), std::vector<std::string>({"book.xlsx"}));
}

TEST(XlsxFile, NumberedColumnNamesHeadTheRows) {
  // The 3 sets how many names are put in front; shorter rows are not padded to that width.
  const SheetCells with = With_Numbered_Column_Names({{"a"}, {"b", "c"}}, 3);
  EXPECT_EQ(with, (SheetCells{{"1", "2", "3"}, {"a"}, {"b", "c"}}));
}

// A write that cannot finish leaves neither the file nor a temporary one.
struct FailingTarget {
  const char* name;
  bool target_is_folder;  // true: the name is taken by a folder; false: the folder is missing
};

class ExportFailure : public ::testing::TestWithParam<FailingTarget> {};

TEST_P(ExportFailure, LeavesNothingBehind) {
  test::TempApp app;
  const auto folder = app.Make_Folder("out");
  const std::filesystem::path file =
      GetParam().target_is_folder ? folder / "list.xlsx" : folder / "missing" / "list.xlsx";
  if (GetParam().target_is_folder) std::filesystem::create_directory(file);
  // Taken after the setup, so it already holds "list.xlsx" when a folder has that name and is
  // empty in the other case.
  const auto before = test::Folder_Names(folder);
  EXPECT_FALSE(Write_Xlsx_File(file, "Sheet1", {{"x"}}));
  EXPECT_FALSE(Write_Tab_Separated_File(file, {{"x"}}));
  EXPECT_EQ(test::Folder_Names(folder), before);
  EXPECT_TRUE(app.Diag_Has("export", "not written"));
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Targets, ExportFailure,
                         ::testing::Values(FailingTarget{"taken_by_folder", true}, FailingTarget{"no_folder", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The sheet is written before the opener sees it; without an opener, or
// when the sheet cannot be written, no file is left for the file route.
TEST(XlsxDesktop, WritesTheSheetBeforeHandingItOver) {
  test::TempApp app;
  const auto file = app.Make_Folder("Export") / "List.xlsx";
  std::map<std::string, std::string> seen;
  std::vector<OpenOutcome> told;
  // The opener reads the sheet during the call itself, so `seen` can hold A1 only if the file was
  // complete before it was handed over.
  EXPECT_EQ(Show_Sheet_In_Desktop(
                file, "Sheet1", {{"a"}},
                [&](const std::filesystem::path& f, OpenAnswer answer) {
                  seen = test::Xlsx_Cells(f);
                  answer(OpenOutcome::Unknown);
                },
                [&](OpenOutcome o) { told.push_back(o); }),
            DesktopRoute::Handed);
  EXPECT_EQ(seen.at("A1"), "a");
  EXPECT_EQ(told, std::vector<OpenOutcome>{OpenOutcome::Unknown});
  EXPECT_TRUE(std::filesystem::exists(file));

  const struct {
    const char* name;
    std::filesystem::path file;
    DesktopOpener opener;
  } file_routes[] = {
      {"missing opener", app / "Export" / "m.xlsx",
       [](const std::filesystem::path&, OpenAnswer answer) { answer(OpenOutcome::Missing); }},
      {"no opener", app / "Export" / "n.xlsx", {}},
      {"no folder", app / "gone" / "g.xlsx", [](const std::filesystem::path&, OpenAnswer) {
         ADD_FAILURE() << "nothing to hand over";
       }},
  };
  // Both claimed files are written anew in each round, since the round before may have removed
  // one.
  for (const auto& c : file_routes) {
    app.Write("Export/m.xlsx", "");  // claimed names, as the exports claim them
    app.Write("Export/n.xlsx", "");
    // A Missing answer comes back as the FileRoute result and must not reach the outcome callback
    // as well.
    EXPECT_EQ(Show_Sheet_In_Desktop(c.file, "Sheet1", {{"a"}}, c.opener, [&](OpenOutcome) { ADD_FAILURE(); }),
              DesktopRoute::FileRoute)
        << c.name;
    EXPECT_FALSE(std::filesystem::exists(c.file)) << c.name;
  }
}

}  // namespace
}  // namespace ovira
