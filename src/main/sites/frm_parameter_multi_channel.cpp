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

#include "main/sites/frm_menu_site_code.h"
#include "main/sites/frm_time_set.h"
#include "shared/text.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {

namespace {

constexpr const char* kStatusOff = "Communication - OFF";

QLineEdit* Centred_Box(const QString& name, const std::string& text, QWidget* parent) {
  auto* box = new QLineEdit(Site_Q(text), parent);
  box->setObjectName(name);
  box->setAlignment(Qt::AlignCenter);
  return box;
}

}  // namespace

FrmParameterMultiChannel::FrmParameterMultiChannel(SiteWindowContext context, int site, QWidget* parent)
    : QDialog(parent), context_(std::move(context)), site_(site),
      back_colour_(context_.settings.appearance.int_Back_Color) {
  setObjectName(QStringLiteral("FrmParameterMultiChannel"));
  setWindowTitle(QStringLiteral(" Parameter Serial - [ %1 ]").arg(site));
  if (parent && !parent->windowIcon().isNull()) setWindowIcon(parent->windowIcon());
  Paint_Site_Window(this, back_colour_);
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
  const std::string status = Stored_Setting(Site_Row(site_, "Status"));
  show_ = new QPushButton(status == kStatusOff ? QStringLiteral("Show") : QStringLiteral("Hide"), frame);
  show_->setObjectName(QStringLiteral("Command2"));
  // An inactive site has no collector to show.
  show_->setVisible(values.active);
  grid->addWidget(active_, row, 0, 1, 3);
  grid->addWidget(show_, row++, 3);

  prefix_label_ = new QLabel(QStringLiteral("Authorize Prefix Code :"), frame);
  digits_label_ = new QLabel(QStringLiteral("Digits :"), frame);
  auto* prefix = Centred_Box(QStringLiteral("Text6"), values.prefix, frame);
  auto* digits = Centred_Box(QStringLiteral("Text7"), values.digits, frame);
  auto* fields = Centred_Box(QStringLiteral("TxtField"), values.fields, frame);
  for (QLineEdit* box : {prefix, digits, fields}) {
    QPalette p = box->palette();
    p.setColor(QPalette::Text, Qt::blue);
    box->setPalette(p);
    box->setMaximumWidth(Twips_To_Px(this, 1200));
  }
  auto* grand_row = new QHBoxLayout;
  grand_row->addWidget(prefix_label_);
  grand_row->addWidget(prefix);
  grand_row->addWidget(digits_label_);
  grand_row->addWidget(digits);
  grand_row->addStretch(1);
  grand_row->addWidget(fields);
  grid->addLayout(grand_row, row++, 0, 1, 4);

  grid->addWidget(new QLabel(QStringLiteral("PABX Format :"), frame), row, 0);
  format_ = new QComboBox(frame);
  format_->setObjectName(QStringLiteral("CmbFormat"));
  for (const std::string& name : Window_Format_List()) format_->addItem(Site_Q(name));
  format_->setMinimumContentsLength(28);
  grid->addWidget(format_, row, 1, 1, 2);
  auto* device = new QLineEdit(frame);
  device->setObjectName(QStringLiteral("TxtDeviceNumber"));
  device->setMaximumWidth(Twips_To_Px(this, 600));
  grid->addWidget(device, row++, 3);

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
  switch_ = new QCheckBox(QStringLiteral(" NEC > Add : Site Account Code + Extension"), frame);
  switch_->setObjectName(QStringLiteral("Check2"));
  switch_->setChecked(values.account_switch);
  set_codes_ = new QPushButton(QStringLiteral("Set +++"), frame);
  set_codes_->setObjectName(QStringLiteral("Command4"));
  grid->addWidget(switch_, row, 0, 1, 3);
  grid->addWidget(set_codes_, row++, 3);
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

  fields_ = new LockableEdit(fields, LockableKind::FieldCount, back_colour_);
  prefix_ = new LockableEdit(prefix, LockableKind::Code, back_colour_);
  digits_ = new LockableEdit(digits, LockableKind::Code, back_colour_);
  device_ = new LockableEdit(device, LockableKind::DeviceNumber, back_colour_);
  opening_device_ = Stored_Device_Number(site_);
  device_->Set_Text(opening_device_);
  device_->on_outcome = [this](LockableBox::Outcome outcome) {
    if (outcome == LockableBox::Outcome::Refused) return Show_Site_Warning(this, Site_Q(device_->box().refusal()));
    if (outcome != LockableBox::Outcome::Committed) return;
    // Stored at once; the collector takes it at its next start.
    Store_Device_Number(site_, device_->Text());
    saved_ = false;
    format_->setFocus();
  };

  connect(show_, &QPushButton::clicked, this, [this] { Show_Hide(); });
  connect(switch_, &QCheckBox::clicked, this,
          [this](bool ticked) { set_codes_->setVisible(ticked && !switch_->isHidden()); });
  connect(format_, &QComboBox::activated, this, [this](int entry) { Choose(entry); });
  connect(timer_, &QPushButton::clicked, this, [this] {
    Open_Child(new FrmTimeSet(context_.settings.timers, site_, back_colour_, context_.settings.system_keys.str_Language,
                              this));
  });
  connect(set_codes_, &QPushButton::clicked, this,
          [this] { Open_Child(new FrmMenuSiteCode(context_.settings.sites, site_, back_colour_, this)); });
  connect(save_, &QPushButton::clicked, this, [this] {
    Save();
    accept();
  });
  format_->setCurrentIndex(values.format_entry);
  Choose(values.format_entry);
}

void FrmParameterMultiChannel::Open_Child(QDialog* child) { Open_Modal(child); }

void FrmParameterMultiChannel::Choose(int entry) {
  const FormatOptions o = Format_Options_Of(format_->itemText(entry).toStdString(), switch_->isChecked());
  device_->edit()->setVisible(o.nec);
  switch_->setVisible(o.nec);
  set_codes_->setVisible(o.set_button);
  if (o.grandstream) {
    // The stored values, not edits made while the boxes were hidden.
    const SiteSettings& s = context_.settings.sites;
    const size_t n = static_cast<size_t>(site_);
    fields_->Set_Text(Field_Count_Shown(s.str_Site_Grandstream_Fields[n]));
    prefix_->Set_Text(s.str_Site_Grandstream_Prefix[n]);
    digits_->Set_Text(s.str_Site_Grandstream_Digits[n]);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{fields_->edit(), prefix_->edit(), digits_->edit(), prefix_label_,
                                                    digits_label_})
    w->setVisible(o.grandstream);
}

void FrmParameterMultiChannel::Show_Hide() {
  const bool show = show_->text() == QStringLiteral("Show");
  const std::string socket = context_.show_collector ? context_.show_collector(site_, show) : std::string();
  socket_->setText(Site_Q(socket));
  show_->setText(show ? QStringLiteral("Hide") : QStringLiteral("Show"));
}

void FrmParameterMultiChannel::Save() {
  SiteParameters v;
  v.active = active_->isChecked();
  v.zone = zone_->text().toStdString();
  v.format_entry = format_->currentIndex();
  v.name = name_->text().toStdString();
  v.ext_add = ext_->text().toStdString();
  v.trk_add = trk_->text().toStdString();
  v.account_switch = switch_->isChecked();
  v.fields = fields_->edit()->text().toStdString();
  v.prefix = prefix_->edit()->text().toStdString();
  v.digits = digits_->edit()->text().toStdString();
  SiteSettings& s = context_.settings.sites;
  const size_t n = static_cast<size_t>(site_);
  if (!Save_Site_Parameters(s, site_, v))
    Show_Site_Warning(parentWidget(), QStringLiteral("The site's settings could not be written to Configuration.ini."));
  zone_->setText(Site_Q(s.str_Site_Zone[n]));
  name_->setText(Site_Q(s.str_Site_Name[n]));
  ext_->setText(Site_Q(s.str_Site_ExtAdd[n]));
  trk_->setText(Site_Q(s.str_Site_TrkAdd[n]));
  // The collector reads its section only when it starts; an inactive site
  // stays closed.
  const bool active = Val_Number(s.str_Site_MultiAction[n]) > 0;
  if (context_.restart_collector) context_.restart_collector(site_, active);
  if (context_.menu_ticks)
    for (int k = 1; k <= kSiteCount; ++k)
      (*context_.menu_ticks)[static_cast<size_t>(k)] = Val_Number(s.str_Site_MultiAction[static_cast<size_t>(k)]) > 0;
  saved_ = true;
}

void FrmParameterMultiChannel::done(int result) {
  if (!closed_) {
    closed_ = true;
    Save_Setting(Site_Row(site_, "Status"), kStatusOff);
    const bool device_changed = Trim_Blanks(device_->edit()->text().toStdString()) != opening_device_;
    if (context_.device_changed) *context_.device_changed = device_changed;
    // A committed device number reaches the collector through a restart;
    // a Save made after the commit has already restarted it.
    if (device_changed && !saved_) Save();
  }
  QDialog::done(result);
}

}  // namespace ovira
