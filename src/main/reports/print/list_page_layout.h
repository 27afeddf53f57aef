#pragma once
// Paged lists on paper: the page frame every printed list shares (right edge
// and page bottom by paper and orientation, the heading lines, the title
// block, the line step and the column widths from the list's twips), laid out
// as positioned texts. Nothing here draws: the painter of the windows
// library measures and draws the texts on a printer or on the preview's page
// picture. All lengths are inches from the top-left corner of the page.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/settings_file.h"
#include "shared/text_rows_model.h"

namespace ovira {

// Printer codes: paper 1 Letter, 9 A4 (any other is laid out as A4);
// orientation 1 portrait, 2 landscape.
inline constexpr int kPaperLetter = 1;
inline constexpr int kPaperA4 = 9;
inline constexpr int kPortrait = 1;
inline constexpr int kLandscape = 2;

// The paper codes of the stored words: "Letter" is 1, anything else 9;
// "Land" is landscape, anything else portrait.
int Paper_Code(std::string_view str_Paper_Size);
int Orientation_Code(std::string_view str_Paper_Orientation);

struct PageFrame {
  double right = 7.6;    // rows and right-aligned heading lines end here
  double bottom = 10.6;  // a row whose line top lies below this goes to the next page
  double width = 8.2;    // the preview's page picture, also the width the company name is centred on
  double height = 11.5;
};
PageFrame Page_Frame(int orientation, int paper);

struct PrintFont {
  std::string name = "System";
  double size = 10;
  bool bold = false;
  bool italic = false;
};
// Printed lists and reports take printer font sizes from 6 to 40: the
// column divisor 2350 - 50 x size reaches 0 at 47, and past 40 a page holds
// no row.
inline constexpr double kPrintFontSizeMin = 6;
inline constexpr double kPrintFontSizeMax = 40;
double Clamp_Print_Font_Size(double size);

// The printer font of the stored keys: name, size (10 when the size is no
// number above 0, else kept within 6 to 40) and the four style words,
// compared exactly; any other style word leaves bold and italic off.
PrintFont Print_Font(const SystemKeysInMemory& keys);

// The line step: size / 100 + 0.1 inch, kept in single precision so that the
// page breaks come out as the frame's documented rows per page.
float Line_Step(double size);
// A column of twips in inches at the font size: twips / (2350 - 50 x size).
double Column_Inches(double twips, double size);

// The first line of the title block and of the rows of a later page.
inline constexpr double kFirstLineTop = 1.3;
// Left edge of every row's first column and of the title block.
inline constexpr double kRowLeft = 0.2;
inline constexpr double kTitleLeft = 0.8;

// Colour numbers as the settings store them: blue in the high byte, red in
// the low one. Heading lines and the title block are blue; a cell takes the
// colour its list shows it in.
using PrintColour = std::uint32_t;
inline constexpr PrintColour kPrintBlue = 0xFF0000;

struct PrintColumn {
  double twips = 0;  // 0: hidden, takes no room and is never printed
  ColumnAlignment alignment = ColumnAlignment::Left;
};

// A list to print: its visible columns in their order, and its rows (the
// list's own heading rows among them) with one cell per column.
struct PrintList {
  std::string window;                // names a PDF written in place of a printer
  std::string company;               // centred on every page
  std::array<std::string, 3> title;  // the title block of the first page
  std::vector<PrintColumn> columns;
  std::vector<std::vector<std::string>> rows;
  // The fore colour of each cell, beside `rows`; a cell without one (a
  // shorter or missing row) is blue.
  std::vector<std::vector<PrintColour>> fore;
  // A column (index into `columns`) whose blank cells mark the gaps between
  // the list's sections: from the fourth blank cell in a row on, each blank
  // one begins a new page with the head and the title block, so a section
  // after four or more blank rows starts a page of its own. -1: no sections.
  int section_column = -1;
};

// Blank cells in a row of the section column that begin a new page.
inline constexpr int kSectionBlankRun = 4;

// What the frame adds to the font size of its heading lines and title block,
// and the mark removal of printed cells.
struct PrintExtras {
  std::string printed_at;  // "dd-mm-yyyy hh:mm"
  double date_size_less = 0;
  double company_size_more = 0;
  double title_size_more = 0;
  bool remove_cover_marks = false;  // "< " and " >" go, "[ " and " ]" become a blank
};

enum class TextPlace { Left, Right, Centre };

// One text on a page. Left: starts at x. Right: ends at x + box when it is
// narrower than the box, else starts at x. Centre: centred in the box when it
// is narrower, else starts at x. A cell is cut at clip (the next printed
// cell's left edge); clip 0 cuts nothing.
struct PageText {
  std::string text;
  double x = 0;
  double y = 0;
  double box = 0;
  double clip = 0;
  double size = 10;
  TextPlace place = TextPlace::Left;
  PrintColour fore = kPrintBlue;
};

// A filled bar (the chart pages' bars): its top-left corner, its length and
// height, and its colour as 0xRRGGBB. Bars are drawn under the texts.
struct PageBar {
  double x = 0;
  double y = 0;
  double length = 0;
  double height = 0;
  std::uint32_t rgb = 0x0000FF;
};

struct ListPage {
  int number = 1;
  std::vector<PageText> texts;  // heading lines and title block first, then the cells row by row
  std::vector<PageBar> bars;
  int first_row = 0;            // index of the first list row on the page
  int row_count = 0;            // list rows on the page
};

// The head of every page: "Page n" and "Print  <printed_at>" ending at the
// frame's right edge, the company centred on its width.
void Add_Page_Head(ListPage& page, const std::string& company, const PageFrame& frame, double size,
                   const PrintExtras& extras);
// The first page's title block at the title's left edge: caption, title and
// date line at the three tops (rounded to two decimals).
void Add_Title_Block(ListPage& page, const std::array<std::string, 3>& title, const std::array<double, 3>& tops,
                     double size, const PrintExtras& extras);

// Lays the rows out on pages of the frame. max_pages above 0 stops after that
// many pages (the preview draws one), at a page end or a section break
// alike. Positions of cells and title lines are rounded to two decimals.
// The row that breaks a section stands on the line below the new page's
// title block; page numbers run on across page and section breaks.
std::vector<ListPage> Lay_Out_List_Pages(const PrintList& list, const PageFrame& frame, const PrintFont& font,
                                         const PrintExtras& extras, int max_pages = 0);

// The pages of one item of a run over a selection, for one print document
// of every item: laid out as Lay_Out_List_Pages lays them (the title block
// and the page numbers start again with the item), each page closed by the
// sheet-number footer "- n -" in the body font, centred on the page at the
// page bottom + 0.4 inch. The sheet number counts on from sheet_number,
// through the whole run, and is left at the item's last sheet.
std::vector<ListPage> Lay_Out_Item_Pages(const PrintList& list, const PageFrame& frame, const PrintFont& font,
                                         const PrintExtras& extras, int& sheet_number);

// The distance of the sheet-number footer below the page bottom.
inline constexpr double kSheetFooterBelow = 0.4;

// The cell text as printed when the cover marks are removed.
std::string Without_Cover_Marks(std::string text);

}  // namespace ovira
