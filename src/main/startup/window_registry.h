#pragma once
// The windows of the main program that the idle close may ask to close: the
// report, criteria, directory and trunk windows. The registry keeps their
// open codes and flags in the run state, which the intake, the save timer
// and the idle close read, and carries the close request to them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "main/startup/work_modes.h"

namespace ovira {

// Where a window writes its open code.
using OpenCodeVariable = std::string MainRunState::*;

class WindowRegistry {
 public:
  using Handle = int;

  explicit WindowRegistry(MainRunState& run) : run_(run) {}
  WindowRegistry(const WindowRegistry&) = delete;
  WindowRegistry& operator=(const WindowRegistry&) = delete;
  // A fresh program state takes the other's windows and keeps its own run
  // state.
  WindowRegistry& operator=(WindowRegistry&& other) noexcept {
    open_ = std::move(other.open_);
    next_ = other.next_;
    return *this;
  }

  // A window has opened: its code ("EngDep") goes into its variable, the
  // idle count starts again, and a settings window (setting_name not empty,
  // e.g. "Department") also sets bSetting_Window_Open and
  // str_Open_Setting_Window. unload asks the window to close itself (its
  // hidden TxtUnload box being emptied).
  Handle Opened(OpenCodeVariable variable, std::string code, std::function<void()> unload,
                std::string setting_name = {});
  // It has closed: its variable is emptied, and for a settings window the
  // flag and str_Open_Setting_Window are cleared. A handle closed once is
  // forgotten.
  void Closed(Handle handle);
  // A use of the window that counts: the idle count goes to 0.
  void Activity();
  // The close request of the idle close: every open window whose code,
  // upper-cased, is this code is asked to close. False when none is open.
  bool Ask_Close(std::string_view code);
  bool Is_Open(std::string_view code) const;
  std::size_t open_count() const { return open_.size(); }

 private:
  struct Entry {
    Handle handle;
    OpenCodeVariable variable;
    std::string code;
    std::function<void()> unload;
    bool setting_window;
  };
  MainRunState& run_;
  std::vector<Entry> open_;
  Handle next_ = 1;
};

}  // namespace ovira
