#pragma once
// The font windows' rules without a screen: the built-in lists, where each
// window takes its starting values from, and what Save stores. One model
// serves the screen font window and the printer font window.
#include <string>
#include <string_view>
#include <vector>

#include "shared/settings_file.h"

namespace ovira {

enum class FontWindowKind { Screen, Printer };

// The fixed lists, in their order (not the fonts installed on the machine).
const std::vector<std::string>& Font_Setting_Names();
const std::vector<std::string>& Font_Setting_Styles();
const std::vector<std::string>& Font_Setting_Sizes();

inline constexpr std::string_view kFontSampleText = "Billing System ภาษาไทย";

struct FontWindowChoice {
  std::string name;
  std::string style;
  std::string size;
};

// The live list's font as the screen font window starts from it.
struct ScreenListFont {
  std::string name;
  bool bold = false;
  bool italic = false;
  double size = 10;
};

// "Regular", "Bold", "Italic" or "Bold Italic" of the two flags.
std::string Style_Of_Flags(bool bold, bool italic);
// A size as the window shows it: "10", a fractional size with its decimals.
std::string Font_Size_Text(double size);
// The stored printer style as the window opens it: "Regular", then "Bold"
// when it begins with "Bold", "Italic" when it begins with "Italic", "Bold
// Italic" when it begins with "Bold Italic" (exact case).
std::string Printer_Start_Style(std::string_view stored);

// Name, style and size the window opens with.
FontWindowChoice Font_Window_Start(FontWindowKind kind, const SystemKeysInMemory& keys, const ScreenListFont& list_font);

// A size a font can take: a number from 1 to 1638 (a typed "12,5" or "abc"
// is none).
bool Font_Size_Accepted(std::string_view text);

// Save: the trimmed choice becomes the window's three values in memory and
// the [Systems] keys are written from memory. A size no font can take keeps
// the size held before; a printer size is kept within 6 to 40. False when the settings file was not written.
bool Save_Font_Choice(FontWindowKind kind, const FontWindowChoice& choice, SystemKeysInMemory& keys);

}  // namespace ovira
