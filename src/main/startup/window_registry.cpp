/*
 * Keeps the list of open windows and mirrors it into the run state, where other code reads the
 * codes and flags. Opened hands out a handle, Closed takes it back and works out the run state
 * again from the windows left, and Ask_Close passes a close request to the windows with a given
 * code.
 */
#include "main/startup/window_registry.h"

#include <algorithm>

#include "platform/diag_log.h"
#include "shared/text.h"

namespace ovira {

WindowRegistry::Handle WindowRegistry::Opened(OpenCodeVariable variable, std::string code,
                                              std::function<void()> unload, std::string setting_name) {
  const Handle handle = next_++;
  // Copied here, because code is moved into the entry below.
  run_.*variable = code;
  run_.int_Idle_Minutes = 0;
  const bool setting_window = !setting_name.empty();
  if (setting_window) {
    run_.bSetting_Window_Open = true;
    run_.str_Open_Setting_Window = std::move(setting_name);
  }
  open_.push_back({handle, variable, std::move(code), std::move(unload), setting_window});
  return handle;
}

void WindowRegistry::Closed(Handle handle) {
  const auto it = std::find_if(open_.begin(), open_.end(), [handle](const Entry& e) { return e.handle == handle; });
  // Handles are not reused, so closing one twice ends here and can't touch a newer window.
  if (it == open_.end()) return;
  // Moved out before the erase, since the variable and the settings flag are still needed
  // afterwards.
  const Entry closed = std::move(*it);
  open_.erase(it);
  // Another window of the same variable may still be open (an edition
  // opened after this one): it keeps its code.
  const auto same_variable = std::find_if(open_.begin(), open_.end(),
                                          [&closed](const Entry& e) { return e.variable == closed.variable; });
  run_.*closed.variable = same_variable == open_.end() ? std::string() : same_variable->code;
  if (closed.setting_window &&
      std::none_of(open_.begin(), open_.end(), [](const Entry& e) { return e.setting_window; })) {
    run_.bSetting_Window_Open = false;
    // Cleared only with the last settings window; until then the name stays that of the one opened
    // last.
    run_.str_Open_Setting_Window.clear();
  }
}

void WindowRegistry::Activity() { run_.int_Idle_Minutes = 0; }

bool WindowRegistry::Ask_Close(std::string_view code) {
  const std::string wanted = Upper_Ascii(code);
  // The windows close (and leave the registry) while they are asked.
  std::vector<std::function<void()>> to_ask;
  for (const Entry& e : open_)
    if (Upper_Ascii(e.code) == wanted && e.unload) to_ask.push_back(e.unload);
  for (const auto& unload : to_ask) {
    // One window that throws must not keep the others from being asked.
    try {
      unload();
    } catch (const std::exception& ex) {
      Diag_Log(DiagEvent::Timing, "window " + wanted + " did not close: " + ex.what());
    }
  }
  // True means that a window was asked, not that it has closed.
  return !to_ask.empty();
}

bool WindowRegistry::Is_Open(std::string_view code) const {
  const std::string wanted = Upper_Ascii(code);
  return std::any_of(open_.begin(), open_.end(), [&wanted](const Entry& e) { return Upper_Ascii(e.code) == wanted; });
}

}  // namespace ovira
