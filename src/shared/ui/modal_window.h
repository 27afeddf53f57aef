#pragma once
// The one way a window waits for the user: it opens with open() or show(),
// never exec(), so no nested event loop runs and the program's timers go on;
// a completion callback receives the window's result (what it stored as its
// result before closing, empty when it was closed without one).
#include <functional>
#include <string>

class QDialog;
class QString;
class QWidget;

namespace ovira {

inline constexpr int kSmallDialogCloseMs = 60000;

// Opens the dialog application-modal and deletes it once it has closed;
// done(result) runs once, after it has closed.
void Open_Modal(QDialog* dialog, std::function<void(const std::string& result)> done = {});

// The result a dialog hands its caller (its Save stores "Save", ...).
void Set_Dialog_Result(QDialog* dialog, const std::string& result);
std::string Dialog_Result(const QDialog* dialog);

// A small dialog closes itself after this time, counted from its opening,
// even while the user types. A window that restarts the count on use calls
// Restart_Self_Close.
void Self_Close_After(QWidget* window, int ms = kSmallDialogCloseMs);
void Restart_Self_Close(QWidget* window);

// A window that is closing could not store what it holds: a warning of its
// own ("CloseWarning"), over the window's parent, tells the user so.
void Warn_At_Close(QWidget* closing, const QString& text);

}  // namespace ovira
