/*
 * Takes a new exchange zone from the user and hands it to Save_Exchange_Zone, which decides
 * whether it is accepted. A single-shot timer rejects the window when its time is up; opening the
 * zone picture stops that timer, and closing the picture starts it again from the full time. A
 * blank or refused entry leaves the window open, while any other save closes it with the result
 * "Save", even when the trunk rows failed.
 */
#include "main/sites/frm_thai_zone_set.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "main/sites/exchange_zone.h"
#include "main/sites/frm_site_kit.h"
#include "main/trunks/frm_thai_zone_area.h"
#include "shared/text.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {

FrmThaiZoneSet::FrmThaiZoneSet(SystemKeysInMemory& keys, SQLite::Database* db, const std::string& back_colour,
                               QWidget* parent)
    : QDialog(parent), keys_(keys), db_(db) {
  setObjectName(QStringLiteral("FrmThaiZoneSet"));
  setWindowTitle(QStringLiteral(" Zone Setting ..."));
  if (parent && !parent->windowIcon().isNull()) setWindowIcon(parent->windowIcon());
  Paint_Back_Colour(this, back_colour);

  auto* layout = new QVBoxLayout(this);
  auto* frame = new QGroupBox(this);
  auto* form = new QFormLayout(frame);
  zone_ = new QLineEdit(Site_Q(keys_.str_Current_Zone), frame);
  zone_->setObjectName(QStringLiteral("TxtZone"));
  zone_->setReadOnly(true);
  zone_->setAlignment(Qt::AlignCenter);
  new_zone_ = new QLineEdit(frame);
  new_zone_->setObjectName(QStringLiteral("TxtNewZone"));
  new_zone_->setAlignment(Qt::AlignCenter);
  new_zone_->setMaxLength(16);
  form->addRow(QStringLiteral("Location Zone :"), zone_);
  form->addRow(QStringLiteral("New Zone :"), new_zone_);
  all_trunks_ = new QCheckBox(QStringLiteral(" Set - All Trunks"), frame);
  all_trunks_->setObjectName(QStringLiteral("Check1"));
  form->addRow(all_trunks_);
  layout->addWidget(frame);

  auto* bottom = new QHBoxLayout;
  help_ = new QLabel(QStringLiteral("HELP"), this);
  help_->setObjectName(QStringLiteral("Label3"));
  help_->setToolTip(QStringLiteral("Double click for help"));
  QPalette blue = help_->palette();
  blue.setColor(QPalette::WindowText, Qt::blue);
  help_->setPalette(blue);
  // A QLabel has no double click signal, so eventFilter watches for the event instead.
  help_->installEventFilter(this);
  save_ = new QPushButton(QStringLiteral("Save"), this);
  save_->setObjectName(QStringLiteral("CmdSave"));
  // As the default button, Save also answers Enter typed in the new zone box.
  save_->setDefault(true);
  bottom->addWidget(help_);
  bottom->addStretch(1);
  bottom->addWidget(save_);
  layout->addLayout(bottom);
  setMinimumWidth(Twips_To_Px(this, 4200));

  connect(save_, &QPushButton::clicked, this, [this] { Save(); });
  // A minute after opening (or after the picture closed) the window closes
  // without saving, typing or not.
  close_.setSingleShot(true);
  connect(&close_, &QTimer::timeout, this, [this] { reject(); });
  close_.start(kZoneSetCloseMs);
}

bool FrmThaiZoneSet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == help_ && event->type() == QEvent::MouseButtonDblClick) {
    Show_Picture();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// While picture_ is set, a further double click does nothing, so one picture at most is open. The
// timer is stopped so that the window cannot close underneath its own picture.
void FrmThaiZoneSet::Show_Picture() {
  if (picture_) return;
  close_.stop();
  picture_ = new FrmThaiZoneArea(this);
  Open_Modal(picture_, [this](const std::string&) {
    // Clearing the pointer lets the picture be opened again and keeps Picture() from returning a
    // window that has closed.
    picture_ = nullptr;
    close_.start(kZoneSetCloseMs);
  });
}

void FrmThaiZoneSet::Save() {
  // A blank entry is no attempt to save: nothing is called and the closing timer runs on.
  if (Trim_Blanks(new_zone_->text().toStdString()).empty()) return;
  setCursor(Qt::WaitCursor);
  const ZoneSave saved = Save_Exchange_Zone(keys_, new_zone_->text().toStdString(), all_trunks_->isChecked(), db_);
  unsetCursor();
  if (saved.refused) {
    // Not a zone: the box is emptied for another try.
    new_zone_->clear();
    return;
  }
  // The zone is read back from keys_, so the box shows the value held there and not the raw
  // typing.
  zone_->setText(Site_Q(keys_.str_Current_Zone));
  new_zone_->clear();
  if (saved.trunks_failed) {
    // The message belongs to the parent window, because this one closes right below and would take
    // a child message with it.
    auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Read database error !"),
                                QStringLiteral("Database get data error ........."), QMessageBox::Ok,
                                parentWidget());
    box->setObjectName(QStringLiteral("ReadDatabaseError"));
    Open_Modal(box);
  }
  // The result is set before accept(), so it is already in place when the closing is signalled.
  Set_Dialog_Result(this, "Save");
  accept();
}

}  // namespace ovira
