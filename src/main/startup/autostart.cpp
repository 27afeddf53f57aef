/*
 * Keeps a desktop-session autostart entry in step with the place the program runs from.
 * Start_Up_Run_Key_Check compares the running program's path with the one kept in the settings; on
 * a difference it saves the new path and has Set_Run_Key_Value write the entry. Writing, deleting
 * and testing all take the location from Autostart_Entry_File, so they agree on one file per name.
 */
#include "main/startup/autostart.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/settings_file.h"
#include "shared/status_keys.h"
#include "shared/text.h"

namespace ovira {

namespace {

// A path for the Exec line: quoted, with the characters that the desktop
// entry format escapes inside quotes.
std::string Exec_Quoted(const std::string& path) {
  // The path /opt/a$b%c comes out as "/opt/a\\$b%%c": the string escape turns the two backslashes
  // into one, the quoting rule then uses up that one, and %% stands for a plain percent sign,
  // which would otherwise begin a field code.
  std::string out = "\"";
  for (char c : path) {
    if (c == '\\') {
      out += "\\\\\\\\";  // a backslash inside quotes, after the string escape
      continue;
    }
    if (c == '"' || c == '`' || c == '$') out += "\\\\";
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::filesystem::path Autostart_Entry_File(std::string_view name) {
  std::filesystem::path base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home ? home : ".") / ".config";
  }
  return base / "autostart" / (std::string(name) + ".desktop");
}

bool Run_Key_Value_Exists(std::string_view name) {
  std::error_code ec;
  return std::filesystem::is_regular_file(Autostart_Entry_File(name), ec);
}

bool Set_Run_Key_Value(std::string_view name, const std::filesystem::path& folder, bool enable, std::string* error) {
  const auto file = Autostart_Entry_File(name);
  std::error_code ec;
  if (!enable) {
    // For a missing file, remove leaves ec clear, so deleting twice succeeds.
    std::filesystem::remove(file, ec);
    if (ec) {
      if (error) *error = ec.message();
      return false;
    }
    return true;
  }
  std::filesystem::create_directories(file.parent_path(), ec);
  const std::string program = (folder / std::string(name)).string();
  for (char c : program) {
    // A line break would end the Exec line early and make the rest of the path a line of its own.
    // The folder is part of this text, so the Path line is covered too.
    if (c == '\n' || c == '\r') {
      if (error) *error = "program path holds a line break";
      return false;
    }
  }
  const std::string content = "[Desktop Entry]\nType=Application\nName=" + std::string(name) +
                              "\nExec=" + Exec_Quoted(program) + "\nPath=" + folder.string() +
                              "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
  errno = 0;
  if (!Replace_File(file, content)) {
    if (error) *error = "cannot write " + file.string() + ": " + System_Reason(errno);
    return false;
  }
  return true;
}

RunKeyCheck Start_Up_Run_Key_Check(const std::filesystem::path& program_file) {
  RunKeyCheck check;
  const std::string name = program_file.filename().string();
  if (Upper_Ascii(Trim_Blanks(name)) != "OVIRA") return check;
  check.enabled = true;
  const auto config = Configuration_Ini();
  const std::string full = program_file.string();
  const SettingKey& focus = Run_State_Row("Systems", "str_Registry_PathFocus");
  // A deleted entry stays deleted while the program stays in place, since only a changed path
  // writes it again.
  if (Trim_Blanks(Load_Setting(focus, config)) != full) {
    Save_Setting(focus, full, config);
    std::string error;
    if (!Set_Run_Key_Value("Ovira", program_file.parent_path(), true, &error))
      Diag_Log(DiagEvent::Startup, "cannot write the autostart entry: " + error);
  }
  check.ticked = Run_Key_Value_Exists("Ovira");
  return check;
}

}  // namespace ovira
