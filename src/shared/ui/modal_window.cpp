/*
 * Opens dialogs without blocking and reports their results through a callback. The result travels
 * as a dynamic property of the dialog, written by Set_Dialog_Result and read when the callback
 * runs. The self-close timer is a named child of its window, so it can be found again without a
 * field to hold it.
 */
#include "shared/ui/modal_window.h"

#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <QVariant>
#include <memory>

namespace ovira {

namespace {

constexpr const char* kResultProperty = "ovira_dialog_result";
constexpr const char* kSelfCloseTimer = "ovira_self_close";

}  // namespace

void Open_Modal(QDialog* dialog, std::function<void(const std::string& result)> done) {
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::ApplicationModal);
  if (done) {
    // Shared, because each connection below keeps its own copy of finish, and the flag must be
    // common to both for the callback to run once.
    auto called = std::make_shared<bool>(false);
    auto finish = [dialog, done = std::move(done), called] {
      if (*called) return;
      *called = true;
      done(Dialog_Result(dialog));
    };
    // finished() comes from done()/accept()/reject(); a window closed by
    // close() or by its self-close reaches the callback through its end.
    QObject::connect(dialog, &QDialog::finished, dialog, finish);
    QObject::connect(dialog, &QObject::destroyed, dialog, [finish] { finish(); });
  }
  dialog->open();
}

void Set_Dialog_Result(QDialog* dialog, const std::string& result) {
  dialog->setProperty(kResultProperty, QString::fromStdString(result));
}

// A property that was never set gives an invalid QVariant, which turns into an empty string.
std::string Dialog_Result(const QDialog* dialog) { return dialog->property(kResultProperty).toString().toStdString(); }

void Self_Close_After(QWidget* window, int ms) {
  auto* timer = window->findChild<QTimer*>(QLatin1String(kSelfCloseTimer), Qt::FindDirectChildrenOnly);
  // A later call reuses the timer, so a window has one countdown, which start(ms) begins again.
  if (!timer) {
    timer = new QTimer(window);
    timer->setObjectName(QLatin1String(kSelfCloseTimer));
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, window, [window] { window->close(); });
  }
  timer->start(ms);
}

// Starts over with the interval set before; a window without the timer is left alone.
void Restart_Self_Close(QWidget* window) {
  if (auto* timer = window->findChild<QTimer*>(QLatin1String(kSelfCloseTimer), Qt::FindDirectChildrenOnly))
    timer->start();
}

void Warn_At_Close(QWidget* closing, const QString& text) {
  // Parented to the closing window's parent, so the box is not destroyed along with that window.
  auto* box = new QMessageBox(QMessageBox::Warning, closing->windowTitle(), text, QMessageBox::Ok,
                              closing->parentWidget());
  box->setObjectName(QStringLiteral("CloseWarning"));
  Open_Modal(box);
}

}  // namespace ovira
