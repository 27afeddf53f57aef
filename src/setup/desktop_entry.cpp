#include "setup/desktop_entry.h"

#include <sys/stat.h>

#include <QStandardPaths>
#include <QString>

#include "platform/file_io.h"

namespace ovira {

namespace fs = std::filesystem;

fs::path Desktop_Folder() {
  // Qt reads user-dirs.dirs of the XDG user directories and falls back to
  // $HOME/Desktop.
  return fs::path(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString());
}

std::string Desktop_Exec_Argument(std::string_view argument) {
  static constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  const bool quote = argument.empty() || argument.find_first_of(kReserved) != std::string_view::npos;
  std::string quoted;
  if (quote) quoted += '"';
  for (char c : argument) {
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) quoted += '\\';
    quoted += c;
    if (c == '%') quoted += '%';
  }
  if (quote) quoted += '"';
  return Desktop_String_Value(quoted);
}

std::string Desktop_String_Value(std::string_view value) {
  std::string out;
  for (char c : value) {
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string Desktop_Entry_Text(const fs::path& app) {
  std::string text =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Version=1.0\n"
      "Name=Ovira Systems\n"
      "Comment=Call accounting for the telephone exchange\n";
  const std::string program = (app / "Ovira").string();
  // Launchers check that the program of an Exec line exists before they
  // expand its "%%" back to "%", so a folder with "%" in its name is started
  // through env, which they find on the PATH.
  text += "Exec=" + std::string(program.find('%') == std::string::npos ? "" : "env ") + Desktop_Exec_Argument(program) +
          "\n";
  text += "Path=" + Desktop_String_Value(app.string()) + "\n";
  std::error_code ec;
  if (fs::exists(app / "Setting/favicon.ico", ec))
    text += "Icon=" + Desktop_String_Value((app / "Setting/favicon.ico").string()) + "\n";
  text += "Terminal=false\n";
  return text;
}

std::string Write_Desktop_Entry(const fs::path& app, fs::path* written) {
  const fs::path folder = Desktop_Folder();
  if (folder.empty()) return "No desktop folder is known.";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return "The desktop folder \"" + folder.string() + "\" cannot be made: " + ec.message() + ".";
  const fs::path file = folder / kDesktopEntryName;
  if (!Replace_File(file, Desktop_Entry_Text(app)))
    return "The desktop entry \"" + file.string() + "\" cannot be written.";
  // Desktops start only entries marked executable by their owner.
  ::chmod(file.c_str(), 0755);
  if (written) *written = file;
  return {};
}

}  // namespace ovira
