/*
 * Builds one control per option of the model and keeps the two in step. Ticks and typing go
 * straight into the model; Show_State then carries captions, texts and visibility back to the
 * controls after a tick or a refused save. The options are saved only through Save_Clicked, which
 * closes the window when the model accepts. Controls are found by option name in controls_, which
 * the constructor must fill before Show_State first runs.
 */
#include "main/config/frm_menu_speed_reload.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "main/config/frm_menu_save_backup.h"
#include "shared/text.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {
namespace {

QString Q(const std::string& t) { return QString::fromStdString(t); }

}  // namespace

FrmMenuSpeedReload::FrmMenuSpeedReload(MainSettings& settings, AnnounceState* announce, AnnounceHost* host)
    : settings_(settings), model_(settings), back_color_(Val_Int32(settings.appearance.int_Back_Color)) {
  if (!host) {
    own_host_ = std::make_unique<QtAnnounceHost>(this, back_color_);
    host = own_host_.get();
  }
  // The state and the host fall back separately, so a caller may pass one of them and leave the
  // other null.
  announce_ = announce ? announce : &own_announce_;
  host_ = host;
  setWindowTitle(QStringLiteral(" Config ..."));
  auto* layout = new QVBoxLayout(this);
  // The options scroll where the screen is too low for them all; Save stays
  // in sight below them.
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("ScrollOptions"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* options = new QWidget(scroll);
  auto* grid = new QGridLayout(options);
  int row = 0;
  for (const ConfigOption& o : model_.options()) {
    if (o.kind == ConfigOption::Kind::Check) {
      auto* box = new QCheckBox(options);
      box->setObjectName(Q(o.control));
      box->setChecked(model_.Ticked(o.control));
      // Connected after setChecked, so the starting value does not run Show_State while controls_
      // is half filled. The name is copied into the handler because o ends with its loop pass.
      connect(box, &QCheckBox::toggled, this, [this, name = o.control](bool on) {
        model_.Set_Ticked(name, on);
        Show_State();
      });
      grid->addWidget(box, row++, 0, 1, 2);
      controls_[o.control] = box;
      // backup_ is made only beside this option, and the connect below and Show_State use it
      // untested, so the model must keep a check option of this name.
      if (o.control == "Check17") {
        backup_ = new QPushButton(QStringLiteral("Config"), options);
        // Buttons in a dialog are auto-default, and Return on this one would then press it and not
        // Save.
        backup_->setAutoDefault(false);
        backup_->setObjectName(QStringLiteral("Command1"));
        // Its column keeps its room while it is hidden, so ticking
        // "Backup" shows it whole.
        QSizePolicy keep = backup_->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        backup_->setSizePolicy(keep);
        // row has already moved on: if the check box took row 4, row is now 5 and the button
        // belongs in 4.
        grid->addWidget(backup_, row - 1, 2);
      }
      continue;
    }
    auto* label = new QLabel(Q(o.caption), options);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* edit = new QLineEdit(Q(model_.Text(o.control)), options);
    edit->setObjectName(Q(o.control));
    edit->setAlignment(Qt::AlignCenter);
    edit->setMaximumWidth(Twips_To_Px(this, 1500));
    connect(edit, &QLineEdit::textEdited, this,
            [this, name = o.control](const QString& t) { model_.Set_Text(name, t.toStdString()); });
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row++, 1);
    controls_[o.control] = edit;
    labels_[o.control] = label;
  }
  scroll->setWidget(options);
  layout->addWidget(scroll, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  save_ = new QPushButton(QStringLiteral("Save"), this);
  save_->setObjectName(QStringLiteral("CmdExit"));
  // Return saves, from any box of the window.
  save_->setDefault(true);
  buttons->addWidget(save_);
  layout->addLayout(buttons);
  connect(save_, &QPushButton::clicked, this, [this] { Save_Clicked(); });
  connect(backup_, &QPushButton::clicked, this,
          [this] { Open_Modal(new FrmMenuSaveBackup(settings_.system.backup)); });
  setMinimumWidth(Twips_To_Px(this, 6480));
  Show_State();
  // As tall as the options need, but never taller than the screen leaves
  // room for (a 1280 x 800 screen included).
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_ = scroll;
  options_ = options;
  Fit_Options_Width();
  const QScreen* screen = this->screen();
  // A screen with 1040 free pixels gives min(1040, 800) - 80 = 720, one with 728 gives 648, and no
  // screen counts as 800.
  const int room = std::min(screen ? screen->availableGeometry().height() : 800, 800) - 80;
  const int wanted = options->sizeHint().height() + save_->sizeHint().height() + 3 * layout->spacing() +
                     layout->contentsMargins().top() + layout->contentsMargins().bottom();
  resize(minimumSizeHint().width(), std::min(wanted, room));
}

QWidget* FrmMenuSpeedReload::Control(const std::string& name) const {
  const auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}

void FrmMenuSpeedReload::Show_State() {
  for (const ConfigOption& o : model_.options()) {
    QWidget* w = controls_[o.control];
    if (auto* box = qobject_cast<QCheckBox*>(w)) box->setText(Q(model_.Caption(o.control)));
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      // Rewriting an equal text would move the cursor, so only a real difference is written.
      if (edit->text().toStdString() != model_.Text(o.control)) edit->setText(Q(model_.Text(o.control)));
    }
    const bool shown = model_.Shown(o.control);
    w->setVisible(shown);
    // Check options have no entry in labels_; indexing without the count would insert a null label
    // and then call it.
    if (labels_.count(o.control)) labels_[o.control]->setVisible(shown);
  }
  backup_->setVisible(model_.Ticked("Check17"));
  // A caption that grew when ticked widens the options.
  if (scroll_) Fit_Options_Width();
}

void FrmMenuSpeedReload::Fit_Options_Width() {
  // With options 400 wide and a scroll bar 17 wide the minimum is 400 + 17 + 4 = 421.
  scroll_->setMinimumWidth(options_->sizeHint().width() + scroll_->verticalScrollBar()->sizeHint().width() + 4);
}

void FrmMenuSpeedReload::Save_Clicked() {
  if (!model_.Save()) {
    // The boxes are brought back to what the model holds before the reason is shown.
    Show_State();
    Show_Announce_Msg(*announce_, *host_, "", model_.refusal(), "", "Click OK to continue ...", 2);
    return;
  }
  Set_Dialog_Result(this, "Save");
  accept();
}

}  // namespace ovira
