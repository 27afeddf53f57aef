#pragma once
#include <QDialog>

#include <memory>
#include <string>

#include "shared/announce.h"
#include "shared/frm_announce.h"
#include "shared/main_settings.h"

class QLineEdit;
class QPushButton;

namespace ovira {

// The base of the mail dialogs: fixed size, without minimise and maximise
// buttons, painted in the program's background colour; the message window
// is the program's or one of its own.
class EmailDialog : public QDialog {
 protected:
  EmailDialog(MainSettings& settings, AnnounceState* announce, AnnounceHost* host);
  // Paints the window and fixes its size once its controls are laid out.
  void Finish_Layout();
  // Shows a text in the message window (answered by itself after a minute).
  void Tell(const std::string& text);

  MainSettings& settings_;
  int back_color_ = 0;
  AnnounceState own_announce_;
  std::unique_ptr<QtAnnounceHost> own_host_;
  AnnounceState* announce_ = nullptr;
  AnnounceHost* host_ = nullptr;
};

// The pieces the mail dialogs build their controls from.
QString Email_Q(const std::string& text);
std::string Email_Text(const QLineEdit* edit);
QLineEdit* Email_Edit(QWidget* parent, const char* name, const std::string& text = {});
QPushButton* Email_Button(QWidget* parent, const char* name, const char* caption);

}  // namespace ovira
