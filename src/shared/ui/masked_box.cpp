#include "shared/ui/masked_box.h"

#include <QKeyEvent>

namespace ovira {

MaskedBox::MaskedBox(QWidget* parent) : QLineEdit(parent) {
  setEchoMode(QLineEdit::Password);
  connect(this, &QLineEdit::textEdited, this, [this] { Touch(); });
}

void MaskedBox::Show_Stored(bool stored) {
  stored_ = stored;
  touched_ = false;
  clear();
  setPlaceholderText(stored ? QString::fromLatin1(kMask) : QString());
}

std::optional<std::string> MaskedBox::New_Secret() const {
  if (!touched_) return std::nullopt;
  return text().toStdString();
}

std::string MaskedBox::Model_Text() const {
  if (!touched_ && stored_) return kMask;
  return text().toStdString();
}

void MaskedBox::keyPressEvent(QKeyEvent* event) {
  // On the empty box a delete changes no text, so it is taken here: the
  // user means the stored secret.
  if (text().isEmpty() && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) &&
      event->modifiers() == Qt::NoModifier) {
    Touch();
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void MaskedBox::Touch() {
  if (touched_) return;
  touched_ = true;
  setPlaceholderText(QString());
}

}  // namespace ovira
