#pragma once
// The export file chooser without its window: the texts it shares with the
// exports, the name box it prefills and the rule by which Save accepts a
// name. The chooser never makes a folder and never tests whether the file
// exists; it only builds, checks and hands back a path.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ovira {

// Texts shared between the chooser and the exports; they outlive the window.
struct ExportChooserState {
  std::string str_Export_Base_Name;  // default name, no folder, no extension
  std::string str_Export_Extension;  // extension without its dot
  std::string str_Export_File_Name;  // the accepted path; empty: write nothing
  std::string str_Export_Folder;     // folder of the last accepted name of this run
};

// The program's one set of these texts.
ExportChooserState& Program_Export_Chooser_State();

inline constexpr std::string_view kChooserRefusal = "Please check file name for save again !";
inline constexpr std::string_view kChooserNoDrive = "Sorry, Can not Open This Drive";

// What the opening makes of the caller's texts: an empty base name becomes
// "*" (which Save refuses until the user types a name), an empty extension
// "TXT"; the extension is kept in lower case.
void Prepare_Chooser_Names(ExportChooserState& state);

// Where the folder list opens: the folder accepted last in this run, else
// <app>/Export.
std::filesystem::path Chooser_Start_Folder(const ExportChooserState& state, const std::filesystem::path& app_folder);

// The name box for a folder: the folder, "/" unless it ends with one, the
// base name, "." and the extension.
std::string Chooser_Name_Box(const std::filesystem::path& folder, const ExportChooserState& state);

struct ChooserAnswer {
  bool accepted = false;
  std::filesystem::path file;  // set when accepted
  // The folder the next opening starts in: unset when the name was refused
  // before its folder was looked at, empty when the name had no folder (the
  // next opening starts in <app>/Export again).
  std::optional<std::string> remember_folder;
};

// Save's rule for the name box's text. Refused: a name holding "*"; a name
// whose extension (all of it) differs from `extension` regardless of case;
// a file part without "." or beginning with ".". A name or folder that is
// not absolute lies in `shown_folder`, the folder the list shows.
ChooserAnswer Accept_Export_Name(std::string_view name_box, std::string_view extension,
                                 const std::filesystem::path& shown_folder);

}  // namespace ovira
