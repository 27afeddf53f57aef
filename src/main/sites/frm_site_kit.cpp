/*
 * Keeps a LockableBox and a QLineEdit in step. Typing goes from the edit into the box, a double
 * click or Enter is decided by the box, and Apply then copies the box's text and open state back
 * onto the edit before telling on_outcome. Text and notice helpers stand beside it.
 */
#include "main/sites/frm_site_kit.h"

#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>

#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {

QString Site_Q(const std::string& text) { return QString::fromStdString(text); }

void Show_Site_Warning(QWidget* over, const QString& text) {
  auto* box = new QMessageBox(QMessageBox::Information, over ? over->window()->windowTitle() : QString(), text,
                              QMessageBox::Ok, over ? over->window() : nullptr);
  box->setObjectName(QStringLiteral("SiteWarning"));
  Open_Modal(box);
}

// The edit is the parent and so destroys this object along with itself.
LockableEdit::LockableEdit(QLineEdit* edit, LockableKind kind, std::string back_colour)
    : QObject(edit), edit_(edit), box_(kind, edit->text().toStdString()), back_colour_(std::move(back_colour)) {
  edit_->installEventFilter(this);
  // textEdited fires for typing only, not for setText, so Apply and Set_Text do not feed back into
  // the box.
  connect(edit_, &QLineEdit::textEdited, this, [this](const QString& t) { box_.Set_Text(t.toStdString()); });
  connect(edit_, &QLineEdit::returnPressed, this, [this] { Apply(box_.Enter()); });
  Apply(LockableBox::Outcome::Nothing);
}

void LockableEdit::Set_Text(const std::string& text) {
  box_.Set_Text(text);
  edit_->setText(Site_Q(text));
}

std::string LockableEdit::Text() const { return box_.text(); }

bool LockableEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::MouseButtonDblClick) {
    Apply(box_.Double_Click());
    // Swallowing the event keeps the edit from selecting a word as well.
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void LockableEdit::Apply(LockableBox::Outcome outcome) {
  edit_->setText(Site_Q(box_.text()));
  edit_->setReadOnly(!box_.open());
  QPalette p = edit_->palette();
  // Without a colour of its own, a locked box takes its parent widget's, so the edit must then
  // have a parent.
  const QColor locked = back_colour_.empty() ? edit_->parentWidget()->palette().color(QPalette::Window)
                                             : Colour_Of_Number(back_colour_, p);
  p.setColor(QPalette::Base, box_.open() ? QColor(Qt::white) : locked);
  edit_->setPalette(p);
  if (outcome == LockableBox::Outcome::Nothing) return;
  if (on_outcome) on_outcome(outcome);
}

}  // namespace ovira
