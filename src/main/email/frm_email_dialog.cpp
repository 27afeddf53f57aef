/*
 * Gives the mail windows their common base and small helpers for boxes, buttons and text
 * conversion. The constructor settles where messages go, Tell shows them there, and Finish_Layout
 * paints and fixes the window once a derived constructor has added its widgets.
 */
#include "main/email/frm_email_dialog.h"

#include <QLineEdit>
#include <QPushButton>

#include "shared/text.h"
#include "shared/ui/screen_units.h"

namespace ovira {

QString Email_Q(const std::string& t) { return QString::fromStdString(t); }
std::string Email_Text(const QLineEdit* e) { return e->text().toStdString(); }

QLineEdit* Email_Edit(QWidget* parent, const char* name, const std::string& text) {
  auto* e = new QLineEdit(Email_Q(text), parent);
  // The object name lets a widget be found with findChild, apart from its caption or text.
  e->setObjectName(QString::fromLatin1(name));
  return e;
}

QPushButton* Email_Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

EmailDialog::EmailDialog(MainSettings& settings, AnnounceState* announce, AnnounceHost* host)
    : settings_(settings), back_color_(Val_Int32(settings.appearance.int_Back_Color)) {
  // Without a host from the caller the dialog makes and owns one; host_ only points, whichever it
  // is.
  if (!host) {
    own_host_ = std::make_unique<QtAnnounceHost>(this, back_color_);
    host = own_host_.get();
  }
  announce_ = announce ? announce : &own_announce_;
  host_ = host;
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
}

void EmailDialog::Finish_Layout() {
  Paint_Back_Colour(this, settings_.appearance.int_Back_Color);
  adjustSize();
  // The size is taken from the finished layout and then locked, so widgets added after this call
  // would not enlarge the window.
  setFixedSize(sizeHint());
}

void EmailDialog::Tell(const std::string& text) {
  Show_Announce_Msg(*announce_, *host_, "", text, "", "Click OK to continue ...", 2);
}

}  // namespace ovira
