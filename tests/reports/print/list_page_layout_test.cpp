// The page frame of printed lists: where pages break, where columns stand
// and how cells are cut, for each paper and orientation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "main/reports/print/list_page_layout.h"

namespace ovira {
namespace {

// A list of n rows of one left-aligned column, its rows numbered.
PrintList Numbered_Rows(int n) {
  PrintList list;
  list.columns = {{1850, ColumnAlignment::Left}};
  for (int i = 1; i <= n; ++i) list.rows.push_back({std::to_string(i)});
  return list;
}

// The cells of a page (its texts below the title block and headings).
std::vector<PageText> Cells(const ListPage& page) {
  std::vector<PageText> out;
  for (const PageText& t : page.texts)
    if (t.x != kTitleLeft && t.y >= kFirstLineTop - 1e-9 && t.size == 10 && t.place != TextPlace::Centre &&
        t.text.rfind("Page ", 0) != 0 && t.text.rfind("Print  ", 0) != 0)
      out.push_back(t);
  return out;
}

struct PaperCase {
  const char* name;
  int orientation;
  int paper;
  int first_page_rows;
  int later_page_rows;
  double last_line_top;  // of a full page
};

class RowsPerPage : public ::testing::TestWithParam<PaperCase> {};

// At the default size the line step is 0.2 inch; the first page's rows
// begin on the third title line (1.7), later pages at 1.3, and a row is
// placed only while its line top is not below the page bottom.
TEST_P(RowsPerPage, FirstAndLaterPagesHoldTheFramesRows) {
  const PaperCase c = GetParam();
  const PageFrame frame = Page_Frame(c.orientation, c.paper);
  const int total = c.first_page_rows + 2 * c.later_page_rows + 1;
  const auto pages = Lay_Out_List_Pages(Numbered_Rows(total), frame, PrintFont{}, PrintExtras{});
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages[0].row_count, c.first_page_rows);
  EXPECT_EQ(pages[1].row_count, c.later_page_rows);
  EXPECT_EQ(pages[2].row_count, c.later_page_rows);
  EXPECT_EQ(pages[3].row_count, 1);
  EXPECT_EQ(pages[1].first_row, c.first_page_rows);
  const auto first = Cells(pages[0]);
  ASSERT_FALSE(first.empty());
  EXPECT_DOUBLE_EQ(first.front().y, 1.7);
  EXPECT_DOUBLE_EQ(first.back().y, c.last_line_top);
  const auto later = Cells(pages[1]);
  EXPECT_DOUBLE_EQ(later.front().y, 1.3);
  EXPECT_DOUBLE_EQ(later.back().y, c.last_line_top);
  // Page numbers run on.
  EXPECT_EQ(pages[3].texts.front().text, "Page 4");
}

// The pages of the items of one run: each item's pages are laid out as a
// list's (its own title block, "Page" counted from 1), and every page ends
// with the sheet footer "- n -", numbered through the whole run, centred on
// the page 0.4 inch below its bottom.
TEST_P(RowsPerPage, ItemPagesEndWithTheSheetFooterNumberedThroughTheRun) {
  const PaperCase c = GetParam();
  const PageFrame frame = Page_Frame(c.orientation, c.paper);
  PrintList first = Numbered_Rows(c.first_page_rows + c.later_page_rows + 1);
  first.title = {"Billing Report", "Report :  [ Sales ]", ""};
  PrintList second = Numbered_Rows(2);
  second.title = {"Billing Report", "Report :  [ Stock ]", ""};
  int sheet = 0;
  const auto a = Lay_Out_Item_Pages(first, frame, PrintFont{}, PrintExtras{}, sheet);
  EXPECT_EQ(sheet, 3);
  const auto b = Lay_Out_Item_Pages(second, frame, PrintFont{}, PrintExtras{}, sheet);
  EXPECT_EQ(sheet, 4);
  ASSERT_EQ(a.size(), 3u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(a[0].row_count, c.first_page_rows);
  EXPECT_EQ(a[1].row_count, c.later_page_rows);
  EXPECT_EQ(a[2].row_count, 1);
  EXPECT_EQ(b[0].texts.front().text, "Page 1");
  EXPECT_EQ(a[2].texts.front().text, "Page 3");
  std::vector<std::string> footers;
  for (const auto* pages : {&a, &b})
    for (const ListPage& p : *pages) {
      const PageText& f = p.texts.back();
      footers.push_back(f.text);
      EXPECT_DOUBLE_EQ(f.x, 0);
      EXPECT_DOUBLE_EQ(f.y, std::round((frame.bottom + 0.4) * 100) / 100);
      EXPECT_DOUBLE_EQ(f.box, frame.width);
      EXPECT_EQ(f.place, TextPlace::Centre);
      EXPECT_DOUBLE_EQ(f.size, 10);
      EXPECT_GT(f.y, Cells(p).back().y);
    }
  EXPECT_EQ(footers, (std::vector<std::string>{"- 1 -", "- 2 -", "- 3 -", "- 4 -"}));
  // The title block starts again with the second item.
  EXPECT_EQ(b[0].texts[4].text, "Report :  [ Stock ]");
  EXPECT_DOUBLE_EQ(b[0].texts[4].y, 1.5);
}

INSTANTIATE_TEST_SUITE_P(Paper, RowsPerPage,
                         ::testing::Values(PaperCase{"A4Portrait", kPortrait, kPaperA4, 45, 47, 10.5},
                                           PaperCase{"LetterPortrait", kPortrait, kPaperLetter, 42, 44, 9.9},
                                           PaperCase{"A4Landscape", kLandscape, kPaperA4, 30, 32, 7.5},
                                           PaperCase{"LetterLandscape", kLandscape, kPaperLetter, 30, 32, 7.5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PageFrame, EdgesAndPicturesByPaperAndOrientation) {
  struct Case {
    int orientation, paper;
    double right, bottom, width, height;
  };
  for (const Case& c : {Case{kPortrait, kPaperLetter, 7.6, 10, 8.2, 10.8}, Case{kPortrait, kPaperA4, 7.6, 10.6, 8.2, 11.5},
                        Case{kPortrait, 5, 7.6, 10.6, 8.2, 11.5},  // Legal: laid out as the taller page
                        Case{kLandscape, kPaperLetter, 10, 7.6, 10.8, 8.2},
                        Case{kLandscape, kPaperA4, 10.6, 7.6, 11.5, 8.2}}) {
    const PageFrame f = Page_Frame(c.orientation, c.paper);
    EXPECT_EQ(f.right, c.right) << c.orientation << "/" << c.paper;
    EXPECT_EQ(f.bottom, c.bottom) << c.orientation << "/" << c.paper;
    EXPECT_EQ(f.width, c.width) << c.orientation << "/" << c.paper;
    EXPECT_EQ(f.height, c.height) << c.orientation << "/" << c.paper;
  }
}

// Columns from twips: 1850 twips to the inch at size 10, 1950 at 8, 1750 at
// 12; the line step grows with the size, so fewer rows fit.
TEST(PageColumns, WidthsAndLineStepFollowTheFontSize) {
  struct Case {
    double size;
    double inches_of_3900_twips;
    float step;
    int first_page_rows_a4;
  };
  for (const Case& c : {Case{10, 3900.0 / 1850, 0.2f, 45}, Case{8, 2.0, 0.18f, 50}, Case{12, 3900.0 / 1750, 0.22f, 41}}) {
    EXPECT_DOUBLE_EQ(Column_Inches(3900, c.size), c.inches_of_3900_twips) << c.size;
    EXPECT_FLOAT_EQ(Line_Step(c.size), c.step) << c.size;
    PrintFont font;
    font.size = c.size;
    const auto pages = Lay_Out_List_Pages(Numbered_Rows(200), Page_Frame(kPortrait, kPaperA4), font, PrintExtras{});
    EXPECT_EQ(pages.front().row_count, c.first_page_rows_a4) << c.size;
  }
}

struct ColumnCase {
  const char* name;
  int orientation;
  int paper;
  std::vector<double> lefts;  // the cells' left edges, in column order; the rest is past the right edge
};

class ColumnPositions : public ::testing::TestWithParam<ColumnCase> {};

// Six columns of 3,700 twips (2 inches each at size 10) and a hidden one:
// every row starts at 0.2; a hidden column takes no room; a column whose
// left edge lies right of the frame's right edge is not printed.
TEST_P(ColumnPositions, CellsStandWhereTheirColumnsBegin) {
  const ColumnCase c = GetParam();
  PrintList list;
  list.columns = {{3700, ColumnAlignment::Left}, {0, ColumnAlignment::Left},   {3700, ColumnAlignment::Left},
                  {3700, ColumnAlignment::Left}, {3700, ColumnAlignment::Left}, {3700, ColumnAlignment::Left},
                  {3700, ColumnAlignment::Left}};
  list.rows = {{"a", "hidden", "b", "c", "d", "e", "f"}, {"a", "hidden", "b", "c", "d", "e", "f"}};
  const auto pages = Lay_Out_List_Pages(list, Page_Frame(c.orientation, c.paper), PrintFont{}, PrintExtras{});
  ASSERT_EQ(pages.size(), 1u);
  const auto cells = Cells(pages[0]);
  std::vector<double> lefts;
  for (const PageText& t : cells)
    if (t.y == cells.back().y) lefts.push_back(t.x);
  EXPECT_EQ(lefts, c.lefts);
  for (const PageText& t : cells) EXPECT_NE(t.text, "  hidden");
}

INSTANTIATE_TEST_SUITE_P(Paper, ColumnPositions,
                         ::testing::Values(ColumnCase{"Portrait", kPortrait, kPaperA4, {0.2, 2.2, 4.2, 6.2}},
                                           ColumnCase{"PortraitLetter", kPortrait, kPaperLetter, {0.2, 2.2, 4.2, 6.2}},
                                           ColumnCase{"LandscapeA4", kLandscape, kPaperA4, {0.2, 2.2, 4.2, 6.2, 8.2, 10.2}},
                                           ColumnCase{"LandscapeLetter", kLandscape, kPaperLetter,
                                                      {0.2, 2.2, 4.2, 6.2, 8.2}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A cell runs on until the next printed cell of its row begins; an empty
// next cell does not stop it.
TEST(PageCells, ALongCellIsCutAtTheNextPrintedCell) {
  PrintList list;
  list.columns = {{1850, ColumnAlignment::Left}, {1850, ColumnAlignment::Left}, {1850, ColumnAlignment::Right},
                  {1850, ColumnAlignment::Left}};
  list.rows = {{"a rather long department name", "x", "12.00", ""},
               {"another long department name", "", "7.00", "last"}};
  const auto cells = Cells(Lay_Out_List_Pages(list, Page_Frame(kPortrait, kPaperA4), PrintFont{}, PrintExtras{})[0]);
  ASSERT_EQ(cells.size(), 6u);
  struct Expect {
    std::string text;
    double x, clip;
    TextPlace place;
  };
  const std::vector<Expect> expected = {{"  a rather long department name", 0.2, 1.2, TextPlace::Left},
                                        {"  x", 1.2, 2.2, TextPlace::Left},
                                        {"12.00", 2.2, 0, TextPlace::Right},
                                        {"  another long department name", 0.2, 2.2, TextPlace::Left},
                                        {"7.00", 2.2, 3.2, TextPlace::Right},
                                        {"  last", 3.2, 0, TextPlace::Left}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(cells[i].text, expected[i].text) << i;
    EXPECT_DOUBLE_EQ(cells[i].x, expected[i].x) << i;
    EXPECT_DOUBLE_EQ(cells[i].clip, expected[i].clip) << i;
    EXPECT_EQ(cells[i].place, expected[i].place) << i;
    EXPECT_DOUBLE_EQ(cells[i].box, 1.0) << i;
  }
}

TEST(PageHeading, HeadingLinesTitleBlockAndOnePagePreview) {
  PrintList list = Numbered_Rows(100);
  list.company = "Example Co.";
  list.title = {"  Ovira  ", "PABX : NORTHER-2", ""};
  PrintExtras extras;
  extras.printed_at = "04-03-2026 09:03";
  extras.company_size_more = 4;
  extras.date_size_less = 2;
  extras.title_size_more = 1;
  const PageFrame frame = Page_Frame(kLandscape, kPaperA4);
  const auto pages = Lay_Out_List_Pages(list, frame, PrintFont{}, extras, 1);
  ASSERT_EQ(pages.size(), 1u);  // the preview draws the first page only
  const auto& t = pages[0].texts;
  ASSERT_GE(t.size(), 6u);
  EXPECT_EQ(t[0].text, "Page 1");
  EXPECT_EQ(t[0].place, TextPlace::Right);
  EXPECT_DOUBLE_EQ(t[0].box, frame.right);
  EXPECT_DOUBLE_EQ(t[0].size, 9);
  EXPECT_EQ(t[1].text, "Print  04-03-2026 09:03");
  EXPECT_DOUBLE_EQ(t[1].y, 0.4);
  EXPECT_DOUBLE_EQ(t[1].size, 8);
  EXPECT_EQ(t[2].text, "Example Co.");
  EXPECT_EQ(t[2].place, TextPlace::Centre);
  EXPECT_DOUBLE_EQ(t[2].box, frame.width);
  EXPECT_DOUBLE_EQ(t[2].size, 14);
  EXPECT_EQ(t[3].text, "Ovira");
  EXPECT_DOUBLE_EQ(t[3].x, kTitleLeft);
  EXPECT_DOUBLE_EQ(t[3].y, 1.3);
  EXPECT_DOUBLE_EQ(t[4].y, 1.5);
  EXPECT_DOUBLE_EQ(t[4].size, 11);
}

// A cell keeps the colour its list gives it (a missed call red); a cell
// without one, the heading lines and the title block are blue.
TEST(PageCells, CellsTakeTheirListColoursAndHeadingsStayBlue) {
  constexpr PrintColour kRed = 0x0000FF;
  constexpr PrintColour kBlack = 0x000000;
  PrintList list;
  list.title = {"Billing Report", "Report :  [ Sales ]", ""};
  list.columns = {{1850, ColumnAlignment::Left}, {1850, ColumnAlignment::Right}};
  list.rows = {{"missed", "0.00"}, {"Total All Cost", "12.00"}, {"counted", "3.00"}};
  list.fore = {{kRed, kRed}, {kBlack}};
  const auto pages = Lay_Out_List_Pages(list, Page_Frame(kPortrait, kPaperA4), PrintFont{}, PrintExtras{});
  ASSERT_EQ(pages.size(), 1u);
  const auto cells = Cells(pages[0]);
  ASSERT_EQ(cells.size(), 6u);
  const std::vector<PrintColour> expected = {kRed, kRed, kBlack, kPrintBlue, kPrintBlue, kPrintBlue};
  for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i].fore, expected[i]) << cells[i].text;
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(pages[0].texts[i].fore, kPrintBlue) << pages[0].texts[i].text;
}

TEST(PrintFontKeys, StoredStyleWordsAndSizes) {
  struct Case {
    const char* style;
    const char* size;
    bool bold, italic;
    double expected_size;
  };
  for (const Case& c : {Case{"Regular", "10", false, false, 10}, Case{"Bold", "12", true, false, 12},
                        Case{"Italic", "9", false, true, 9}, Case{"Bold Italic", "8", true, true, 8},
                        Case{"bold", "x", false, false, 10}}) {
    SystemKeysInMemory keys;
    keys.str_Print_Font = "Tahoma";
    keys.str_Print_Font_Style = c.style;
    keys.str_Print_Font_Size = c.size;
    const PrintFont f = Print_Font(keys);
    EXPECT_EQ(f.name, "Tahoma");
    EXPECT_EQ(f.bold, c.bold) << c.style;
    EXPECT_EQ(f.italic, c.italic) << c.style;
    EXPECT_EQ(f.size, c.expected_size) << c.size;
  }
}

// Sizes the font window offers (48, 72) or a hand-edited file holds are
// kept within 6 to 40 on load, so that every page of a list holds rows.
TEST(PrintFontKeys, SizesKeptWithinWhatAPageHolds) {
  struct Case {
    const char* stored;
    double size;
  };
  for (const Case& c : {Case{"1", 6}, Case{"5.5", 6}, Case{"6", 6}, Case{"10", 10}, Case{"40", 40}, Case{"47", 40},
                        Case{"48", 40}, Case{"72", 40}, Case{"0", 10}, Case{"-3", 10}, Case{"", 10}}) {
    SystemKeysInMemory keys;
    keys.str_Print_Font_Size = c.stored;
    const PrintFont font = Print_Font(keys);
    EXPECT_EQ(font.size, c.size) << c.stored;
    const auto pages = Lay_Out_List_Pages(Numbered_Rows(200), Page_Frame(kLandscape, kPaperLetter), font, PrintExtras{});
    ASSERT_FALSE(pages.empty()) << c.stored;
    for (const ListPage& page : pages) EXPECT_GT(page.row_count, 0) << c.stored << " page " << page.number;
    EXPECT_GT(Column_Inches(1850, font.size), 0) << c.stored;
  }
}

TEST(PageCells, CoverMarksRemovedOnlyWhenAskedFor) {
  PrintList list;
  list.columns = {{1850, ColumnAlignment::Right}};
  list.rows = {{"[ PABX ]\\< 201 >"}};
  PrintExtras extras;
  const auto kept = Cells(Lay_Out_List_Pages(list, Page_Frame(kPortrait, kPaperA4), PrintFont{}, extras)[0]);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].text, "[ PABX ]\\< 201 >");
  extras.remove_cover_marks = true;
  const auto bare = Cells(Lay_Out_List_Pages(list, Page_Frame(kPortrait, kPaperA4), PrintFont{}, extras)[0]);
  ASSERT_EQ(bare.size(), 1u);
  EXPECT_EQ(bare[0].text, " PABX \\201");
}

// A list whose second column marks its sections: rows "a" and "b", then
// `blanks` rows with a blank item cell, then row "c".
PrintList Sectioned(int blanks) {
  PrintList list;
  list.columns = {{900, ColumnAlignment::Left}, {1850, ColumnAlignment::Left}, {1850, ColumnAlignment::Right}};
  list.section_column = 1;
  list.title = {"Summary Report", "Report :  [ All Department ]", "From ..."};
  list.rows = {{"", "a", "1.00"}, {"", "b", "2.00"}};
  for (int i = 0; i < blanks; ++i) list.rows.push_back({"", "", ""});
  list.rows.push_back({"", "c", "3.00"});
  return list;
}

const PageText* Find_Text(const ListPage& page, const std::string& text) {
  for (const PageText& t : page.texts)
    if (t.text == text) return &t;
  return nullptr;
}

// Three blank item cells in a row run on; the fourth begins a page with the
// head and the title block, each further one another page. The breaking
// row stands on the line below the title block, the next row one line on.
TEST(ListSections, FourBlankItemRowsBeginAPage) {
  struct Case {
    int blanks;
    std::size_t pages;
  };
  const float step = Line_Step(10);
  for (const Case& c : std::vector<Case>{{3, 1}, {4, 2}, {5, 3}, {8, 6}}) {
    const auto pages = Lay_Out_List_Pages(Sectioned(c.blanks), Page_Frame(kPortrait, kPaperA4), PrintFont{}, {});
    ASSERT_EQ(pages.size(), c.pages) << c.blanks;
    int rows = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      rows += pages[i].row_count;
      EXPECT_EQ(pages[i].texts.front().text, "Page " + std::to_string(i + 1)) << c.blanks;
      const PageText* title = Find_Text(pages[i], "Report :  [ All Department ]");
      ASSERT_NE(title, nullptr) << c.blanks << " page " << i;
      EXPECT_DOUBLE_EQ(title->y, std::round((1.3 + step) * 100) / 100);
    }
    EXPECT_EQ(rows, c.blanks + 3) << c.blanks;
    if (c.blanks >= 4) {
      const PageText* next = Find_Text(pages.back(), "  c");
      ASSERT_NE(next, nullptr) << c.blanks;
      EXPECT_DOUBLE_EQ(next->y, std::round((1.3 + 4.0 * step) * 100) / 100) << c.blanks;
      EXPECT_EQ(pages.back().first_row, c.blanks + 1);
    }
  }
  // Without a section column the blank rows run on.
  PrintList plain = Sectioned(8);
  plain.section_column = -1;
  EXPECT_EQ(Lay_Out_List_Pages(plain, Page_Frame(kPortrait, kPaperA4), PrintFont{}, {}).size(), 1u);
}

// "1 page" and the preview stop at the first page end or section break,
// whichever comes first.
TEST(ListSections, OnePageEndsAtTheFirstBreakOfEitherKind) {
  const PageFrame frame = Page_Frame(kPortrait, kPaperA4);
  const auto section_first = Lay_Out_List_Pages(Sectioned(4), frame, PrintFont{}, {}, 1);
  ASSERT_EQ(section_first.size(), 1u);
  EXPECT_EQ(Find_Text(section_first[0], "  c"), nullptr);
  PrintList long_list = Sectioned(0);
  for (int i = 0; i < 60; ++i) long_list.rows.push_back({"", "x", "1"});
  long_list.rows.insert(long_list.rows.end(), 4, {"", "", ""});
  const auto page_first = Lay_Out_List_Pages(long_list, frame, PrintFont{}, {}, 1);
  ASSERT_EQ(page_first.size(), 1u);
  EXPECT_EQ(page_first[0].row_count, 45);
}

}  // namespace
}  // namespace ovira
