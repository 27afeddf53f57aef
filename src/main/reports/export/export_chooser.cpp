/*
 * Holds the chooser's rules apart from its widgets. A caller puts a base name and extension into
 * the shared state, Prepare_Chooser_Names fills the gaps, and the start folder and name box text
 * are derived from the result. Accept_Export_Name later judges the edited text without changing
 * the state, so the caller must store the answer.
 */
#include "main/reports/export/export_chooser.h"

#include "shared/text.h"

namespace ovira {

ExportChooserState& Program_Export_Chooser_State() {
  static ExportChooserState state;
  return state;
}

void Prepare_Chooser_Names(ExportChooserState& state) {
  if (state.str_Export_Base_Name.empty()) state.str_Export_Base_Name = "*";
  if (state.str_Export_Extension.empty()) state.str_Export_Extension = "TXT";
  for (char& c : state.str_Export_Extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

std::filesystem::path Chooser_Start_Folder(const ExportChooserState& state, const std::filesystem::path& app_folder) {
  if (!state.str_Export_Folder.empty()) return state.str_Export_Folder;
  return app_folder / "Export";
}

std::string Chooser_Name_Box(const std::filesystem::path& folder, const ExportChooserState& state) {
  std::string box = folder.string();
  if (!box.ends_with('/')) box += '/';
  return box + state.str_Export_Base_Name + "." + state.str_Export_Extension;
}

ChooserAnswer Accept_Export_Name(std::string_view name_box, std::string_view extension,
                                 const std::filesystem::path& shown_folder) {
  ChooserAnswer answer;
  const std::string name = Trim_Blanks(name_box);
  // Returning here leaves remember_folder unset, so the folder remembered earlier stays.
  if (name.empty() || name.find('*') != std::string::npos) return answer;
  const std::size_t slash = name.rfind('/');
  const std::string file_part = Trim_Blanks(slash == std::string::npos ? name : name.substr(slash + 1));
  // The whole extension, after the file part's last dot.
  const std::size_t dot = file_part.rfind('.');
  // "a.b.TXT" passes for "txt", "a.txt.bak" does not. The npos test must come first: npos + 1
  // wraps to 0, and a bare "txt" would then match as its own extension.
  if (dot == std::string::npos || Upper_Ascii(file_part.substr(dot + 1)) != Upper_Ascii(extension)) return answer;
  std::filesystem::path file = name;
  if (file.is_relative()) file = shown_folder / file;
  // The folder is remembered even when the file part is refused next.
  answer.remember_folder = slash == std::string::npos ? std::string() : file.parent_path().string();
  if (file_part.starts_with('.')) return answer;
  answer.accepted = true;
  answer.file = file;
  return answer;
}

}  // namespace ovira
