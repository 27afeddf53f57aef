/*
 * Supplies the choices of the font window, works out its starting values and stores what the user
 * picked. The screen and printer kinds share this code but use separate name, style and size texts
 * in SystemKeysInMemory. The screen window starts from the list's actual font, the printer window
 * from its stored texts. Saving checks the size, limits it for the printer, and then writes the
 * settings.
 */
#include "main/reports/print/font_setting.h"

#include <charconv>

#include "main/reports/print/list_page_layout.h"
#include "shared/text.h"

namespace ovira {

const std::vector<std::string>& Font_Setting_Names() {
  static const std::vector<std::string> names = {
      "Angsana New",       "AngsanaUPC",        "Arial",           "Arial Black",      "Arial Narrow",
      "Arial Unicode MS",  "Batang",            "Book Antiqua",    "Bookman Old Style", "Browallia New",
      "BrowalliaUPC",      "Century",           "Century Gothic",  "Comic Sans MS",    "Cordia New",
      "CordiaUPC",         "Courier",           "Courier New",     "DilleniaUPC",      "Estrangelo Edessa",
      "EucrosiaUPC",       "Fixedsys",          "FreesiaUPC",      "Garamond",         "Georgia",
      "Haettenschweiler",  "Impact",            "IrisUPC",         "JasmineUPC",       "KodchiangUPC",
      "Latha",             "LilyUPC",           "Microsoft Sans Serif", "Monotype Corsiva", "MS Mincho",
      "MS Outlook",        "MS Sans Serif",     "MS Serif",        "MS SystemEx",      "MT Extra",
      "Palatino Linotype", "Roman",             "Script",          "SimSun",           "Small Fonts",
      "Sylfaen",           "Symbol",            "System",          "Tahoma",           "Terminal",
      "Times New Roman",   "Trebuchet MS",      "Verdana",         "Webdings",         "Wingdings",
      "Wingdings 2",       "Wingdings 3"};
  return names;
}

const std::vector<std::string>& Font_Setting_Styles() {
  static const std::vector<std::string> styles = {"Regular", "Italic", "Bold", "Bold Italic"};
  return styles;
}

const std::vector<std::string>& Font_Setting_Sizes() {
  static const std::vector<std::string> sizes = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                                 "20", "22", "24", "26", "28", "36", "48", "72"};
  return sizes;
}

std::string Style_Of_Flags(bool bold, bool italic) {
  // The combined case comes first, or bold italic would end as "Bold". The texts match the entries
  // of Font_Setting_Styles.
  if (bold && italic) return "Bold Italic";
  if (bold) return "Bold";
  if (italic) return "Italic";
  return "Regular";
}

std::string Font_Size_Text(double size) {
  // The shortest form, with "." whatever the locale.
  char buffer[32];
  // 10.0 gives "10" and 10.5 gives "10.5". No terminator is written, so the string is built from
  // the range up to `end`.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, size);
  if (ec != std::errc()) return "10";
  return std::string(buffer, end);
}

std::string Printer_Start_Style(std::string_view stored) {
  std::string style = "Regular";
  // Later tests override earlier ones: "Bold Italic" first sets "Bold" and is corrected by the
  // last line. Case matters, and a text that matches none stays "Regular".
  if (stored.starts_with("Bold")) style = "Bold";
  if (stored.starts_with("Italic")) style = "Italic";
  if (stored.starts_with("Bold Italic")) style = "Bold Italic";
  return style;
}

FontWindowChoice Font_Window_Start(FontWindowKind kind, const SystemKeysInMemory& keys, const ScreenListFont& list_font) {
  if (kind == FontWindowKind::Screen)
    return {list_font.name, Style_Of_Flags(list_font.bold, list_font.italic), Font_Size_Text(list_font.size)};
  // Only the style is brought to a listed form; name and size appear as stored.
  return {keys.str_Print_Font, Printer_Start_Style(keys.str_Print_Font_Style), keys.str_Print_Font_Size};
}

bool Font_Size_Accepted(std::string_view text) {
  const std::string_view t = Trim_Blanks_View(text);
  if (t.empty()) return false;
  double value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // The whole text must be the number, so "12pt" is refused. A leading "+" is refused too, as
  // from_chars does not take one.
  if (ec != std::errc() || end != t.data() + t.size()) return false;
  // Both limits are accepted. A parsed "nan" fails the comparisons and is refused.
  return value >= 1 && value <= 1638;
}

bool Save_Font_Choice(FontWindowKind kind, const FontWindowChoice& choice, SystemKeysInMemory& keys) {
  const bool screen = kind == FontWindowKind::Screen;
  // References, so the assignments below change `keys` directly.
  std::string& name = screen ? keys.str_Screen_Font : keys.str_Print_Font;
  std::string& style = screen ? keys.str_Screen_Font_Style : keys.str_Print_Font_Style;
  std::string& size = screen ? keys.str_Screen_Font_Size : keys.str_Print_Font_Size;
  name = Trim_Blanks(choice.name);
  style = Trim_Blanks(choice.style);
  // A refused size keeps the previous one, while the new name and style are still stored.
  if (Font_Size_Accepted(choice.size)) {
    size = Trim_Blanks(choice.size);
    // A printer size outside what a page can hold is stored at the nearest
    // size that prints rows.
    if (!screen) size = Font_Size_Text(Clamp_Print_Font_Size(Val_Number(size)));
  }
  // False means the save failed; `keys` already holds the new choice by then.
  return Save_System_Settings(keys);
}

}  // namespace ovira
