// Whether a windowed program can reach a display, told before the window
// system starts.
#include "platform/display_check.h"

#include <gtest/gtest.h>

#include "support/temp_app.h"

namespace ovira {
namespace {

// The sockets folder and the socket table are handed in, so the result does not depend on the
// machine running the test.
TEST(DisplayCheck, PlainReasonsForEachEnvironment) {
  test::TempApp sockets;
  sockets.Write("X3", "");  // display :3 has a server socket
  struct Case {
    const char* qpa;
    const char* display;
    const char* wayland;
    const char* unix_table;
    const char* reason;
  };
  // An empty reason means no objection. ":3.0" and "unix:3" both come down to display 3 and so to
  // the file X3. Display 7 has no such file, but passes once the table lists its abstract socket,
  // marked by the @. A platform named in the first field decides which variable counts: xcb
  // ignores wayland-0, and wayland ignores :3.
  for (const Case& c : {
           Case{"offscreen", "", "", "", ""},
           Case{"minimal", "", "", "", ""},
           Case{"", "", "", "", "no display is set (DISPLAY is empty)"},
           Case{"xcb", "", "wayland-0", "", "no display is set (DISPLAY is empty)"},
           Case{"", ":3", "", "", ""},
           Case{"", ":3.0", "", "", ""},
           Case{"xcb", "unix:3", "", "", ""},
           Case{"", ":7", "", "", "no X server runs on display :7"},
           Case{"", ":7", "", "0: 00000002 0 0 00010000 0001 01 2 @/tmp/.X11-unix/X7\n", ""},
           Case{"", "localhost:10.0", "", "", ""},  // forwarded: not checked here
           Case{"", "", "wayland-0", "", ""},
           Case{"wayland", ":3", "", "", "QT_QPA_PLATFORM asks for Wayland, but WAYLAND_DISPLAY is not set"},
       }) {
    DisplayEnvironment env{c.qpa, c.display, c.wayland, sockets.path(), c.unix_table};
    EXPECT_EQ(No_Display_Reason(env), c.reason) << c.qpa << " " << c.display << " " << c.wayland;
  }
  // The reason is given without a full stop, because the message adds its own.
  EXPECT_EQ(No_Display_Text("Ovira", "no display is set (DISPLAY is empty)"),
            "Ovira cannot open its windows: no display is set (DISPLAY is empty).\n"
            "Start it in a desktop session, set DISPLAY to a running X server, or set QT_QPA_PLATFORM=offscreen to "
            "run it without a screen.\n");
}

}  // namespace
}  // namespace ovira
