#pragma once
// What the site windows share on screen: their painting, control names,
// warnings, and the boxes that stay read-only until a double click opens
// them (the view of a LockableBox).
#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "main/sites/site_parameters.h"

class QLineEdit;
class QWidget;

namespace ovira {

QString Site_Q(const std::string& text);
// A short notice in a message window over the given window.
void Show_Site_Warning(QWidget* over, const QString& text);

class LockableEdit final : public QObject {
 public:
  LockableEdit(QLineEdit* edit, LockableKind kind, std::string back_colour);

  QLineEdit* edit() const { return edit_; }
  const LockableBox& box() const { return box_; }
  // Shows a text; the box stays as open or locked as it is.
  void Set_Text(const std::string& text);
  std::string Text() const;
  // Runs after every double click or Enter that changed the box.
  std::function<void(LockableBox::Outcome)> on_outcome;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Apply(LockableBox::Outcome outcome);

  QLineEdit* edit_;
  LockableBox box_;
  std::string back_colour_;
};

}  // namespace ovira
