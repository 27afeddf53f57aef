#pragma once
// A report or settings window in the registry of open windows for as long
// as it lives: its code is set when it opens and cleared when it is gone,
// and the idle close's request closes it.
#include <functional>
#include <string>

#include "main/startup/window_registry.h"

class QWidget;

namespace ovira {

// Registers the window now; it is deleted once closed, and leaves the
// registry then. setting_name marks a settings window ("Department").
void Register_Window(WindowRegistry& registry, QWidget* window, OpenCodeVariable variable, std::string code,
                     std::string setting_name = {});
// The same for a window that answers the close request its own way (it
// closes a moment later): unload runs while the window is alive.
void Register_Window(WindowRegistry& registry, QWidget* window, OpenCodeVariable variable, std::string code,
                     std::string setting_name, std::function<void()> unload);

}  // namespace ovira
