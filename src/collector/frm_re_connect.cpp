/*
 * Shows the reconnect time in a small modeless window and hands the typed text to the collector
 * when the window closes. Both ways of closing, done and closeEvent, lead to Save_Once, whose flag
 * limits the window to one save.
 */
#include "collector/frm_re_connect.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "collector/collector.h"
#include "collector/frm_serial_communication.h"

namespace ovira {

FrmReConnect::FrmReConnect(Collector& collector, const QColor& back, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      collector_(collector) {
  setObjectName("FrmReConnect");
  setWindowTitle("Re Connecting Time ...");
  setModal(false);
  // The window frees itself when closed, so its opener keeps no pointer to it.
  setAttribute(Qt::WA_DeleteOnClose);
  QFont font("MS Sans Serif");
  font.setPointSizeF(9.75);
  font.setBold(true);
  setFont(font);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, back);
  setPalette(pal);
  setAutoFillBackground(true);
  Label1 = new ClickLabel("Time for Re Connect to Server :", this);
  // Puts back 60 ticks, 60 x 10 s or ten minutes; nothing is saved until the window closes.
  Label1->on_double_click = [this] { Text1->setText("60"); };
  Text1 = new QLineEdit(QString::fromStdString(collector_.state().str_Reconnect_Ticks), this);
  Text1->setAlignment(Qt::AlignCenter);
  Text1->setFixedWidth(60);
  auto* row = new QHBoxLayout(this);
  row->addWidget(Label1);
  row->addWidget(Text1);
  row->addWidget(new QLabel(" x 10 Sec.", this));
}

// Closing by the title bar arrives here twice, because QDialog::closeEvent itself ends in done()
// for a visible dialog.
void FrmReConnect::Save_Once() {
  if (saved_) return;
  saved_ = true;
  collector_.Save_Reconnect_Ticks(Text1->text().toStdString());
}

// Escape comes this way too, so it saves the typed text rather than dropping it.
void FrmReConnect::done(int result) {
  Save_Once();
  QDialog::done(result);
}

void FrmReConnect::closeEvent(QCloseEvent* e) {
  Save_Once();
  QDialog::closeEvent(e);
}

}  // namespace ovira
