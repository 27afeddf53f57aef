/*
 * Builds the parameter dialog of one site from its stored values, then saves them and passes the
 * effects on through the callbacks and pointers in context_. Save collects the boxes, stores them,
 * restarts the collector and refreshes the menu ticks; its button closes the dialog only when it
 * returns true. done runs as the dialog ends and calls Save itself when the device number box has
 * changed and saved_ is false. saved_ links the two: Save sets it, and a newly confirmed device
 * number clears it.
 */
#include "main/sites/frm_parameter_multi_channel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "main/sites/frm_time_set.h"
#include "main/trunks/zone_codes.h"
#include "platform/diag_log.h"
#include "shared/text.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {

namespace {

// Compared with the stored "Status" entry at opening and written to it by done, so both uses need
// exactly this text.
constexpr const char* kStatusOff = "Communication - OFF";

QLineEdit* Centred_Box(const QString& name, const std::string& text, QWidget* parent) {
  auto* box = new QLineEdit(Site_Q(text), parent);
  box->setObjectName(name);
  box->setAlignment(Qt::AlignCenter);
  return box;
}

}  // namespace

// back_colour_ is read from context_, not from the parameter, so context_ must stay declared
// before it in the class.
FrmParameterMultiChannel::FrmParameterMultiChannel(SiteWindowContext context, int site, QWidget* parent)
    : QDialog(parent), context_(std::move(context)), site_(site),
      back_colour_(context_.settings.appearance.int_Back_Color) {
  setObjectName(QStringLiteral("FrmParameterMultiChannel"));
  setWindowTitle(QStringLiteral(" Parameter Serial - [ %1 ]").arg(site));
  if (parent && !parent->windowIcon().isNull()) setWindowIcon(parent->windowIcon());
  Paint_Back_Colour(this, back_colour_);
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);
  const SiteParameters values = Site_Parameters_Of(context_.settings.sites, site_);

  auto* layout = new QVBoxLayout(this);
  auto* frame = new QGroupBox(this);
  auto* grid = new QGridLayout(frame);
  int row = 0;
  active_ = new QCheckBox(QStringLiteral("Enable to Active Communication Serial - [ %1 ]").arg(site), frame);
  active_->setObjectName(QStringLiteral("Check1"));
  active_->setChecked(values.active);
  // Only the exact off text gives "Show"; any other stored value, an empty one included, gives
  // "Hide".
  const std::string status = Stored_Setting(Site_Row(site_, "Status"));
  show_ = new QPushButton(status == kStatusOff ? QStringLiteral("Show") : QStringLiteral("Hide"), frame);
  show_->setObjectName(QStringLiteral("Command2"));
  // An inactive site has no collector to show.
  show_->setVisible(values.active);
  grid->addWidget(active_, row, 0, 1, 3);
  grid->addWidget(show_, row++, 3);

  controls_ = new FormatControls(frame, context_.settings.sites, site_, back_colour_,
                                 {QStringLiteral("Check2"), QStringLiteral("Command4"), QStringLiteral("Text6"),
                                  QStringLiteral("Text7")});
  // Must come before Choose at the end of the constructor, which reads this tick to decide whether
  // "Set +++" shows.
  controls_->account_switch()->setChecked(values.account_switch);
  auto* grand_row = new QHBoxLayout;
  grand_row->addWidget(controls_->prefix_label());
  grand_row->addWidget(controls_->prefix());
  grand_row->addWidget(controls_->digits_label());
  grand_row->addWidget(controls_->digits());
  grand_row->addStretch(1);
  grand_row->addWidget(controls_->fields());
  grid->addLayout(grand_row, row++, 0, 1, 4);

  grid->addWidget(new QLabel(QStringLiteral("PABX Format :"), frame), row, 0);
  grid->addWidget(controls_->format(), row, 1, 1, 2);
  grid->addWidget(controls_->device(), row++, 3);

  timer_ = new QPushButton(QStringLiteral("@ Timer"), frame);
  timer_->setObjectName(QStringLiteral("Command3"));
  grid->addWidget(timer_, row, 0);
  grid->addWidget(new QLabel(QStringLiteral("Zone Code :"), frame), row, 1, Qt::AlignRight);
  zone_ = Centred_Box(QStringLiteral("Text1"), values.zone, frame);
  grid->addWidget(zone_, row++, 2);
  name_ = Centred_Box(QStringLiteral("Text3"), values.name, frame);
  ext_ = Centred_Box(QStringLiteral("Text4"), values.ext_add, frame);
  trk_ = Centred_Box(QStringLiteral("Text5"), values.trk_add, frame);
  const std::pair<QString, QLineEdit*> rows[] = {{QStringLiteral("Site's Name  -  Code :"), name_},
                                                 {QStringLiteral("Extension  -  Add Code ++ :"), ext_},
                                                 {QStringLiteral("Trunk Route  -  Add Code ++ :"), trk_}};
  for (const auto& [label, box] : rows) {
    grid->addWidget(new QLabel(label, frame), row, 0, 1, 2, Qt::AlignRight);
    grid->addWidget(box, row++, 2, 1, 2);
  }
  grid->addWidget(controls_->account_switch(), row, 0, 1, 3);
  grid->addWidget(controls_->set_codes(), row++, 3);
  // Stays empty until Show_Hide puts the collector's answer into it.
  socket_ = new QLabel(frame);
  socket_->setObjectName(QStringLiteral("Label6"));
  QPalette grey = socket_->palette();
  grey.setColor(QPalette::WindowText, Qt::gray);
  socket_->setPalette(grey);
  grid->addWidget(socket_, row++, 3, Qt::AlignRight);
  layout->addWidget(frame);

  save_ = new QPushButton(QStringLiteral("Save"), this);
  save_->setObjectName(QStringLiteral("Command1"));
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(save_);
  layout->addLayout(bottom);

  // A device number confirmed now reaches the collector through a restart,
  // by Save or at the close.
  controls_->device_stored = [this] { saved_ = false; };

  connect(show_, &QPushButton::clicked, this, [this] { Show_Hide(); });
  connect(timer_, &QPushButton::clicked, this, [this] {
    Open_Modal(new FrmTimeSet(context_.settings.timers, site_, back_colour_, context_.settings.system_keys.str_Language,
                              this));
  });
  // accept leads on to done, which finds saved_ true and does not save or restart again. After a
  // refused zone the dialog stays open with the typed values.
  connect(save_, &QPushButton::clicked, this, [this] {
    if (Save(this)) accept();
  });
  // Runs last so that the controls are all in the layout and the switch is ticked when their
  // visibility is decided.
  controls_->Choose(values.format_entry);
}

// The caption is the only state kept here: "Show" means the click asks for the window to appear,
// and the caption then becomes "Hide". It flips whatever the callback answers; with no callback or
// an empty answer the label is cleared.
void FrmParameterMultiChannel::Show_Hide() {
  const bool show = show_->text() == QStringLiteral("Show");
  const std::string socket = context_.show_collector ? context_.show_collector(site_, show) : std::string();
  socket_->setText(Site_Q(socket));
  show_->setText(show ? QStringLiteral("Hide") : QStringLiteral("Show"));
}

// Returns false only for a refused zone, before the collector or the menu ticks are touched.
// notices_over is this dialog for the button and its parent when done calls, as the dialog is then
// on its way out.
bool FrmParameterMultiChannel::Save(QWidget* notices_over) {
  SiteParameters v;
  v.active = active_->isChecked();
  v.zone = zone_->text().toStdString();
  v.format_entry = controls_->format()->currentIndex();
  v.name = name_->text().toStdString();
  v.ext_add = ext_->text().toStdString();
  v.trk_add = trk_->text().toStdString();
  v.account_switch = controls_->account_switch()->isChecked();
  v.fields = controls_->fields()->text().toStdString();
  v.prefix = controls_->prefix()->text().toStdString();
  v.digits = controls_->digits()->text().toStdString();
  SiteSettings& s = context_.settings.sites;
  const size_t n = static_cast<size_t>(site_);
  const SiteParametersSave outcome = Save_Site_Parameters(s, site_, v);
  if (outcome == SiteParametersSave::Zone_Refused) {
    Diag_Log(DiagEvent::Settings, "site " + std::to_string(site_) + " parameters not saved: zone \"" + v.zone +
                                      "\" is no zone from 3000 to 3073");
    // The refused text is left in the box and selected, so the next typing replaces it.
    zone_->setFocus();
    zone_->selectAll();
    Show_Site_Warning(notices_over, Site_Q(std::string(kZoneRefusedText)));
    return false;
  }
  // A failed write does not stop the save: the boxes, the collector and the ticks are still
  // brought up to date and the result is true. The notice therefore goes over the parent.
  if (outcome == SiteParametersSave::Not_Written)
    Show_Site_Warning(parentWidget(), QStringLiteral("The site's settings could not be written to Configuration.ini."));
  // The boxes are refilled from the settings and so show what those now hold, which need not be
  // the text as typed.
  zone_->setText(Site_Q(s.str_Site_Zone[n]));
  name_->setText(Site_Q(s.str_Site_Name[n]));
  ext_->setText(Site_Q(s.str_Site_ExtAdd[n]));
  trk_->setText(Site_Q(s.str_Site_TrkAdd[n]));
  // The collector reads its section only when it starts; an inactive site
  // stays closed.
  const bool active = Val_Number(s.str_Site_MultiAction[n]) > 0;
  // Called on each save that gets this far, whether or not a value changed; with active false the
  // collector is closed and not started again.
  if (context_.restart_collector) context_.restart_collector(site_, active);
  // The ticks of all sites are worked out afresh, not just this one's. Element 0 is left alone,
  // because sites count from 1 and the array has one element more than there are sites.
  if (context_.menu_ticks)
    for (int k = 1; k <= kSiteCount; ++k)
      (*context_.menu_ticks)[static_cast<size_t>(k)] = Val_Number(s.str_Site_MultiAction[static_cast<size_t>(k)]) > 0;
  // Tells done that the collector has been restarted since the last confirmed device number. With
  // 5 at opening, confirming 7 clears the flag and Save sets it, so closing does nothing more;
  // without that Save, done makes it.
  saved_ = true;
  return true;
}

// closed_ keeps a second call from saving or restarting again.
void FrmParameterMultiChannel::done(int result) {
  if (!closed_) {
    closed_ = true;
    // Written at every close, also when nothing was saved, so the next opening offers "Show"
    // unless the entry has been changed since.
    Save_Setting(Site_Row(site_, "Status"), kStatusOff);
    const bool device_changed = controls_->Device_Changed();
    // Written in both cases, so a true left from an earlier window is reset to false.
    if (context_.device_changed) *context_.device_changed = device_changed;
    // A committed device number reaches the collector through a restart;
    // a Save made after the commit has already restarted it. When the
    // other values cannot be saved, the collector still starts again on
    // what its section holds.
    if (device_changed && !saved_ && !Save(parentWidget()) && context_.restart_collector) {
      // Reached only when the zone was refused. The flag therefore comes from the settings and not
      // from the tick box, whose state was not saved: a stored "1" starts the collector again, a
      // "0" leaves it closed.
      const std::string& active = context_.settings.sites.str_Site_MultiAction[static_cast<size_t>(site_)];
      context_.restart_collector(site_, Val_Number(active) > 0);
    }
  }
  QDialog::done(result);
}

}  // namespace ovira
