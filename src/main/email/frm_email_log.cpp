/*
 * Pages through the mail log by month. Each arrow label moves the model one step and then calls
 * Show_Month, which redraws the month, the ">>>" arrow and the list from the model, so the window
 * keeps no month of its own. The constructor fills the window once before Finish_Layout fixes its
 * size.
 */
#include "main/email/frm_email_log.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "shared/ui/screen_units.h"

namespace ovira {

void MailClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // Only a left release counts. The callback is tested first because calling an empty
  // std::function throws std::bad_function_call.
  if (event->button() == Qt::LeftButton && clicked) clicked();
}

FrmEmailLog::FrmEmailLog(MainSettings& settings, const Clock& clock)
    : EmailDialog(settings, nullptr, nullptr), model_(clock) {
  setWindowTitle(QStringLiteral(" Show log file..."));
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("List1"));
  list_->setMinimumSize(Twips_To_Px(this, 9000), Twips_To_Px(this, 4500));
  layout->addWidget(list_);
  auto* bottom = new QHBoxLayout;
  back_ = new MailClickLabel(QStringLiteral("<<<"), this);
  back_->setObjectName(QStringLiteral("Label1"));
  month_ = new QLabel(this);
  month_->setObjectName(QStringLiteral("Label3"));
  month_->setStyleSheet(QStringLiteral("color: blue"));
  forward_ = new MailClickLabel(QStringLiteral(">>>"), this);
  forward_->setObjectName(QStringLiteral("Label2"));
  for (QLabel* l : {static_cast<QLabel*>(back_), static_cast<QLabel*>(forward_)}) l->setCursor(Qt::PointingHandCursor);
  bottom->addWidget(back_);
  bottom->addStretch(1);
  bottom->addWidget(month_);
  bottom->addStretch(1);
  bottom->addWidget(forward_);
  layout->addLayout(bottom);
  back_->clicked = [this] {
    model_.Back();
    Show_Month();
  };
  forward_->clicked = [this] {
    model_.Forward();
    Show_Month();
  };
  Show_Month();
  Finish_Layout();
}

void FrmEmailLog::Show_Month() {
  month_->setText(Email_Q(model_.Month_Label()));
  // Hidden keeps its place, so "<<<" and the month do not move.
  QSizePolicy keep = forward_->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  forward_->setSizePolicy(keep);
  // The model decides whether there is a step forward. Show_Month runs after both Back and
  // Forward, so the arrow can come back as well as go.
  forward_->setVisible(model_.forward_visible());
  list_->clear();
  for (const std::string& line : model_.lines()) list_->addItem(Email_Q(line));
}

}  // namespace ovira
