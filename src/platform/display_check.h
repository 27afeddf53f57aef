#pragma once
// Whether a windowed program can reach a display, told before the window
// system starts (which otherwise ends the process with an abort and a core
// dump when there is none).
#include <filesystem>
#include <string>

namespace ovira {

struct DisplayEnvironment {
  std::string qt_qpa_platform;  // QT_QPA_PLATFORM
  std::string display;          // DISPLAY
  std::string wayland_display;  // WAYLAND_DISPLAY
  std::filesystem::path x11_sockets = "/tmp/.X11-unix";
  std::string unix_socket_table;  // /proc/net/unix: X servers listen on abstract sockets too
};

// This process's environment.
DisplayEnvironment Display_Environment();

// Empty when a display can be reached (as far as can be told without
// connecting), else the reason in plain words. A platform that needs no
// display (offscreen, minimal, vnc, ...) always can.
std::string No_Display_Reason(const DisplayEnvironment& env);

// The whole text a program prints before it ends for want of a display.
std::string No_Display_Text(const std::string& program, const std::string& reason);

}  // namespace ovira
