/*
 * Judges from environment variables, and from the sockets a local X server listens on, whether a
 * window could be opened, without connecting to anything. The environment is first gathered into a
 * plain struct; the judgement then reads that struct and the socket folder it names, and an empty
 * reason means the program may go on. The last step wraps a reason into the printed message.
 */
#include "platform/display_check.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace ovira {

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The display number of a local X display (":0", ":1.0", "unix:2"); -1 for
// any other form (a display on another host or forwarded over ssh).
int Local_Display_Number(const std::string& display) {
  size_t at = 0;
  if (display.rfind("unix:", 0) == 0) at = 5;
  else if (!display.empty() && display[0] == ':') at = 1;
  else return -1;
  int n = 0;
  size_t i = at;
  for (; i < display.size() && display[i] >= '0' && display[i] <= '9'; ++i) n = n * 10 + (display[i] - '0');
  // Digits must follow at once, with nothing but a screen part after them: ":1.0" stops at the dot
  // with 1, while ":" and ":1x" give -1.
  if (i == at || (i < display.size() && display[i] != '.')) return -1;
  return n;
}

}  // namespace

DisplayEnvironment Display_Environment() {
  DisplayEnvironment env;
  env.qt_qpa_platform = Env("QT_QPA_PLATFORM");
  env.display = Env("DISPLAY");
  env.wayland_display = Env("WAYLAND_DISPLAY");
  std::ifstream unix_table("/proc/net/unix");
  std::stringstream text;
  text << unix_table.rdbuf();
  env.unix_socket_table = text.str();
  return env;
}

std::string No_Display_Reason(const DisplayEnvironment& env) {
  const std::string& qpa = env.qt_qpa_platform;
  const bool wants_x = qpa.rfind("xcb", 0) == 0;
  const bool wants_wayland = qpa.rfind("wayland", 0) == 0;
  if (!qpa.empty() && !wants_x && !wants_wayland) return "";
  if (wants_wayland) return env.wayland_display.empty() ? "QT_QPA_PLATFORM asks for Wayland, but WAYLAND_DISPLAY is not set" : "";
  if (!wants_x && !env.wayland_display.empty()) return "";
  if (env.display.empty()) return "no display is set (DISPLAY is empty)";
  const int n = Local_Display_Number(env.display);
  if (n < 0) return "";
  const std::string socket = "X" + std::to_string(n);
  std::error_code ec;
  if (std::filesystem::exists(env.x11_sockets / socket, ec)) return "";
  // The line break closes the path, so that looking for X1 does not match the entry of X10.
  if (env.unix_socket_table.find("/.X11-unix/" + socket + "\n") != std::string::npos) return "";
  return "no X server runs on display " + env.display;
}

std::string No_Display_Text(const std::string& program, const std::string& reason) {
  return program + " cannot open its windows: " + reason +
         ".\nStart it in a desktop session, set DISPLAY to a running X server, or set QT_QPA_PLATFORM=offscreen to "
         "run it without a screen.\n";
}

}  // namespace ovira
