/*
 * Turns a list of rows into pages of positioned texts, in inches. The stored keys and printer
 * codes become a font and a frame; the font size then fixes both the line step and the column
 * widths, so a larger size gives fewer rows and wider columns. Rows move down a running y, and a
 * new page opens when y has passed the frame's bottom or when the section column has been blank
 * long enough. The item variant runs the same layout and adds a footer whose count goes on from
 * call to call.
 */
#include "main/reports/print/list_page_layout.h"

#include <cmath>

#include "shared/text.h"

namespace ovira {

namespace {

double Round_2(double v) { return std::round(v * 100.0) / 100.0; }

// The search goes on behind the inserted text, so a replacement is not searched again. With an
// empty replacement it goes on at the same place, and "< < A" loses both marks.
void Replace_All(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

int Paper_Code(std::string_view str_Paper_Size) { return str_Paper_Size == "Letter" ? kPaperLetter : kPaperA4; }

int Orientation_Code(std::string_view str_Paper_Orientation) {
  return str_Paper_Orientation == "Land" ? kLandscape : kPortrait;
}

// Only the long edge depends on the paper; the short one is 7.6 for both, and landscape swaps the
// two.
PageFrame Page_Frame(int orientation, int paper) {
  const bool letter = paper == kPaperLetter;
  const double long_edge = letter ? 10.0 : 10.6;
  const double picture_long = letter ? 10.8 : 11.5;
  if (orientation == kLandscape) return {long_edge, 7.6, picture_long, 8.2};
  return {7.6, long_edge, 8.2, picture_long};
}

double Clamp_Print_Font_Size(double size) {
  return size < kPrintFontSizeMin ? kPrintFontSizeMin : size > kPrintFontSizeMax ? kPrintFontSizeMax : size;
}

PrintFont Print_Font(const SystemKeysInMemory& keys) {
  PrintFont font;
  font.name = keys.str_Print_Font.empty() ? std::string("System") : keys.str_Print_Font;
  const double size = Val_Number(keys.str_Print_Font_Size);
  // The limits apply only to a size above 0: 4 becomes 6, while 0 becomes 10.
  font.size = size > 0 ? Clamp_Print_Font_Size(size) : 10;
  const std::string& style = keys.str_Print_Font_Style;
  font.bold = style == "Bold" || style == "Bold Italic";
  font.italic = style == "Italic" || style == "Bold Italic";
  return font;
}

// At size 21 the step is 0.31, stored as slightly more. On a 10.6 inch page the line after the
// 30th row from 1.3 would stand on the bottom itself; the small excess puts it past, so the page
// ends at 30 rows.
float Line_Step(double size) { return static_cast<float>(size / 100.0 + 0.1); }

// At size 10 an inch takes 1850 twips, at size 40 only 350. A size of 47 or more gives 0, as a
// hidden column does, instead of a division by zero or a negative width.
double Column_Inches(double twips, double size) {
  const double per_inch = 2350.0 - 50.0 * size;
  if (twips <= 0 || per_inch <= 0) return 0;
  return twips / per_inch;
}

// "[ ]" shares one blank between both marks: the third pass puts a blank back, so the fourth still
// finds " ]" and one blank remains.
std::string Without_Cover_Marks(std::string text) {
  Replace_All(text, "< ", "");
  Replace_All(text, " >", "");
  Replace_All(text, "[ ", " ");
  Replace_All(text, " ]", " ");
  return text;
}

void Add_Page_Head(ListPage& page, const std::string& company, const PageFrame& frame, double size,
                   const PrintExtras& extras) {
  page.texts.push_back({"Page " + std::to_string(page.number), 0, 0.2, frame.right, 0, size - 1, TextPlace::Right});
  page.texts.push_back(
      {"Print  " + extras.printed_at, 0, 0.4, frame.right, 0, size - extras.date_size_less, TextPlace::Right});
  page.texts.push_back({company, 0, 0.8, frame.width, 0, size + extras.company_size_more, TextPlace::Centre});
}

void Add_Title_Block(ListPage& page, const std::array<std::string, 3>& title, const std::array<double, 3>& tops,
                     double size, const PrintExtras& extras) {
  for (std::size_t i = 0; i < title.size(); ++i)
    page.texts.push_back(
        {Trim_Blanks(title[i]), kTitleLeft, Round_2(tops[i]), 0, 0, size + extras.title_size_more, TextPlace::Left});
}

// A list without rows gives no pages, not even a head.
std::vector<ListPage> Lay_Out_List_Pages(const PrintList& list, const PageFrame& frame, const PrintFont& font,
                                         const PrintExtras& extras, int max_pages) {
  std::vector<ListPage> pages;
  const double s = font.size;
  const float step = Line_Step(s);
  std::vector<double> widths;
  for (const PrintColumn& c : list.columns) widths.push_back(Column_Inches(c.twips, s));

  auto start_page = [&](bool with_title, double top) {
    ListPage page;
    page.number = static_cast<int>(pages.size()) + 1;
    Add_Page_Head(page, list.company, frame, s, extras);
    if (with_title) {
      // At size 10 the three tops are 1.3, 1.5 and 1.7.
      const double second = top + step;
      Add_Title_Block(page, list.title, {top, second, second + step}, s, extras);
    }
    pages.push_back(std::move(page));
  };

  double y = kFirstLineTop;
  bool heading_due = true;
  bool first_page = true;
  int blank_run = 0;
  // Each cell of a row is cut where the next one of the same page begins.
  auto cut_cells = [](ListPage& page, size_t from) {
    // The last cell of the row keeps clip 0 and may run on freely.
    for (size_t t = from; t + 1 < page.texts.size(); ++t) page.texts[t].clip = page.texts[t + 1].x;
  };
  for (size_t r = 0; r < list.rows.size(); ++r) {
    if (heading_due) {
      // Tested before the page is opened, so row r is left out and no empty page follows the
      // limit.
      if (max_pages > 0 && static_cast<int>(pages.size()) >= max_pages) break;
      start_page(first_page, y);
      pages.back().first_row = static_cast<int>(r);
      // The rows of the first page begin on the line of the third title
      // line; the list's own first row (a blank or its heading) takes it.
      if (first_page) y += 2.0 * step;
      first_page = false;
      heading_due = false;
    }
    const std::vector<std::string>& row = list.rows[r];
    // Taken after the head and title block are in place, so that cut_cells touches this row's
    // cells only.
    size_t row_start = pages.back().texts.size();
    bool ended = false;
    double x = kRowLeft;
    for (size_t i = 0; i < widths.size() && !ended; ++i) {
      const double w = widths[i];
      // x no longer grows from here, so the columns after this one are skipped too, and a section
      // column out there is not counted.
      if (x > frame.right) continue;
      // The text is read for a hidden column as well, because the section column may have no
      // width; a cell missing from a short row counts as blank.
      std::string text = i < row.size() ? Trim_Blanks(row[i]) : std::string();
      const bool blank = text.empty();
      if (!blank && w > 0) {
        const ColumnAlignment a = list.columns[i].alignment;
        const TextPlace place = a == ColumnAlignment::Right    ? TextPlace::Right
                                : a == ColumnAlignment::Centre ? TextPlace::Centre
                                                               : TextPlace::Left;
        if (place == TextPlace::Left) text = "  " + text;
        if (extras.remove_cover_marks) text = Without_Cover_Marks(std::move(text));
        const std::vector<PrintColour>* fore = r < list.fore.size() ? &list.fore[r] : nullptr;
        const PrintColour colour = fore && i < fore->size() ? (*fore)[i] : kPrintBlue;
        pages.back().texts.push_back({std::move(text), Round_2(x), Round_2(y), w, 0, s, place, colour});
      }
      if (static_cast<int>(i) == list.section_column) {
        // The run carries on over page ends and is not reset by a break, so a fifth blank cell
        // breaks again.
        blank_run = blank ? blank_run + 1 : 0;
        if (blank_run >= kSectionBlankRun) {
          // Cells left of the section column already stand on the old page; they are cut here,
          // before row_start moves to the new one.
          cut_cells(pages.back(), row_start);
          // The breaking row belongs to the page that is not opened.
          if (max_pages > 0 && static_cast<int>(pages.size()) >= max_pages) {
            ended = true;
            continue;
          }
          // A section page: the head and the title block, the breaking row
          // on the line below it.
          start_page(true, kFirstLineTop);
          pages.back().first_row = static_cast<int>(r);
          y = kFirstLineTop + 3.0 * step;
          row_start = pages.back().texts.size();
        }
      }
      x += w;
    }
    if (ended) break;
    cut_cells(pages.back(), row_start);
    ++pages.back().row_count;
    y += step;
    // Tested after the row is placed. At size 10 on portrait A4 a later page has lines from 1.3 to
    // 10.5, 47 rows; the first page starts at 1.7 and has 45. The next page opens only when
    // another row comes.
    if (y > frame.bottom) {
      y = kFirstLineTop;
      heading_due = true;
    }
  }
  return pages;
}

std::vector<ListPage> Lay_Out_Item_Pages(const PrintList& list, const PageFrame& frame, const PrintFont& font,
                                         const PrintExtras& extras, int& sheet_number) {
  std::vector<ListPage> pages = Lay_Out_List_Pages(list, frame, font, extras);
  const double footer_top = Round_2(frame.bottom + kSheetFooterBelow);
  // The footer is added after the cells are cut, so it clips none of them. A run starting with
  // sheet_number 0 prints "- 1 -" first.
  for (ListPage& page : pages)
    page.texts.push_back(
        {"- " + std::to_string(++sheet_number) + " -", 0, footer_top, frame.width, 0, font.size, TextPlace::Centre});
  return pages;
}

}  // namespace ovira
