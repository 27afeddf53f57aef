#pragma once
// The main window's menu tree with its captions in both interface
// languages, and the tool tips of its picture buttons. The language switch
// copies one language's texts into the run state; the window shows them.
#include <span>
#include <string>
#include <string_view>

namespace ovira {

struct MainRunState;

struct MainMenuEntry {
  std::string_view name;     // the control name; "-" is a separator
  std::string_view parent;   // the top-level menu; empty for a top-level menu
  std::string_view thai;     // caption while the interface is Thai
  std::string_view english;  // caption otherwise
  std::string_view shortcut;  // "Ctrl+X" ...; empty for none
};

// Every menu and entry in order: each top-level menu, then its entries.
std::span<const MainMenuEntry> Main_Menu_Tree();

// The picture buttons that carry a tool tip in each language (the print
// button's tip names the printer instead).
std::span<const MainMenuEntry> Main_Button_Tips();

// The caption of the nine site parameter entries, the same in both languages.
std::string Multi_Site_Caption(int site);

// Fill the run state's texts with one language's captions and tool tips.
void Set_Main_Texts_English(MainRunState& run);
void Set_Main_Texts_Thai(MainRunState& run);
// The language's texts: Thai for "Thai", English for any other word.
void Set_Main_Texts(MainRunState& run, std::string_view str_Language);

// A text of the run state by control name; empty before the texts are set.
std::string Main_Text(const MainRunState& run, std::string_view name);

}  // namespace ovira
