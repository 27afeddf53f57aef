/*
 * Shows the request table as a list in a dialog of fixed size. The constructor fills the list
 * once, and after that a repeating timer calls Refresh, which clears the list and builds it again.
 * The dialog holds only a reference to the table, so the table must outlive it.
 */
#include "webserver/frm_web_talk.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "webserver/request_table.h"

namespace ovira {

FrmWebTalk::FrmWebTalk(const RequestTable& table, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      table_(table),
      list_(new QListWidget(this)),
      timer_(new QTimer(this)) {
  setWindowTitle("Web Talk ...");
  if (parent) {
    setWindowIcon(parent->windowIcon());
    setPalette(parent->palette());
  }
  list_->setObjectName("List1");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  setFixedSize(900, 520);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  timer_->setObjectName("Timer1");
  connect(timer_, &QTimer::timeout, this, &FrmWebTalk::Refresh);
  timer_->start(1500);
  // The timer's first tick comes only after 1.5 seconds; without this call the window would open
  // empty.
  Refresh();
}

void FrmWebTalk::Refresh() {
  list_->clear();
  for (const std::string& line : Web_Talk_Lines(table_)) list_->addItem(QString::fromStdString(line));
}

}  // namespace ovira
