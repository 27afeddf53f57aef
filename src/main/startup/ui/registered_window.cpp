/*
 * Ties a registry entry to the life of a Qt window: opening adds it, the window's destroyed signal
 * removes it. The shorter overload passes the window's own close() as the close request.
 */
#include "main/startup/ui/registered_window.h"

#include <QPointer>
#include <QWidget>

namespace ovira {

void Register_Window(WindowRegistry& registry, QWidget* window, OpenCodeVariable variable, std::string code,
                     std::string setting_name) {
  QPointer<QWidget> alive(window);
  Register_Window(registry, window, variable, std::move(code), std::move(setting_name), [alive] { alive->close(); });
}

void Register_Window(WindowRegistry& registry, QWidget* window, OpenCodeVariable variable, std::string code,
                     std::string setting_name, std::function<void()> unload) {
  // Without this, closing would only hide the window, and destroyed would not remove its entry.
  window->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<QWidget> alive(window);
  const WindowRegistry::Handle handle = registry.Opened(
      variable, std::move(code),
      [alive, unload = std::move(unload)] {
        if (alive) unload();
      },
      std::move(setting_name));
  QObject::connect(window, &QObject::destroyed, [&registry, handle] { registry.Closed(handle); });
}

}  // namespace ovira
