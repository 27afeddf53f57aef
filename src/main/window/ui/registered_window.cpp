/*
 * Ties a window to its registry entry: the registry can close the window, and the window's
 * destruction, which closing brings about, removes the entry. The registry must outlive the
 * window.
 */
#include "main/window/ui/registered_window.h"

#include <QPointer>
#include <QWidget>

namespace ovira {

void Register_Window(WindowRegistry& registry, QWidget* window, OpenCodeVariable variable, std::string code,
                     std::string setting_name) {
  window->setAttribute(Qt::WA_DeleteOnClose);
  // The guarded pointer turns null when the window is destroyed, so a late close request does
  // nothing.
  QPointer<QWidget> alive(window);
  const WindowRegistry::Handle handle = registry.Opened(
      variable, std::move(code),
      [alive] {
        if (alive) alive->close();
      },
      std::move(setting_name));
  QObject::connect(window, &QObject::destroyed, [&registry, handle] { registry.Closed(handle); });
}

}  // namespace ovira
