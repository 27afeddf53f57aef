#include "main/sites/frm_eng_format_pabx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "main/sites/frm_menu_site_code.h"
#include "shared/text.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {

FrmEngFormatPabx::FrmEngFormatPabx(SiteSettings& sites, const std::string& back_colour, QWidget* parent)
    : QDialog(parent), sites_(sites), back_colour_(back_colour) {
  setObjectName(QStringLiteral("FrmEngFormatPabx"));
  setWindowTitle(QStringLiteral(" PABX Format ...."));
  if (parent && !parent->windowIcon().isNull()) setWindowIcon(parent->windowIcon());
  Paint_Site_Window(this, back_colour);
  const FirstSiteFormat values = First_Site_Format_Of(sites_);

  auto* layout = new QVBoxLayout(this);
  auto* frame = new QGroupBox(this);
  auto* grid = new QGridLayout(frame);
  grid->addWidget(new QLabel(QStringLiteral("Select format of your PABX"), frame), 0, 0, 1, 2);
  format_ = new QComboBox(frame);
  format_->setObjectName(QStringLiteral("CmbFormat"));
  for (const std::string& name : Window_Format_List()) format_->addItem(Site_Q(name));
  format_->setMinimumContentsLength(30);
  grid->addWidget(format_, 1, 0, 1, 3);
  auto* device = new QLineEdit(frame);
  device->setObjectName(QStringLiteral("TxtDeviceNumber"));
  device->setMaximumWidth(Twips_To_Px(this, 600));
  grid->addWidget(device, 1, 3);

  prefix_label_ = new QLabel(QStringLiteral("Authorize Prefix Code :"), frame);
  digits_label_ = new QLabel(QStringLiteral("Digits :"), frame);
  auto* prefix = new QLineEdit(Site_Q(values.prefix), frame);
  prefix->setObjectName(QStringLiteral("Text1"));
  auto* digits = new QLineEdit(Site_Q(values.digits), frame);
  digits->setObjectName(QStringLiteral("Text2"));
  auto* fields = new QLineEdit(Site_Q(values.fields), frame);
  fields->setObjectName(QStringLiteral("TxtField"));
  for (QLineEdit* box : {prefix, digits, fields}) {
    box->setAlignment(Qt::AlignCenter);
    QPalette p = box->palette();
    p.setColor(QPalette::Text, Qt::blue);
    box->setPalette(p);
  }
  grid->addWidget(prefix_label_, 2, 0);
  grid->addWidget(prefix, 2, 1);
  grid->addWidget(digits_label_, 3, 0);
  grid->addWidget(digits, 3, 1);
  grid->addWidget(fields, 2, 3);

  switch_ = new QCheckBox(QStringLiteral(" NEC > Add : Site Account Code + Extension"), frame);
  switch_->setObjectName(QStringLiteral("Check16"));
  switch_->setChecked(values.account_switch);
  set_codes_ = new QPushButton(QStringLiteral("Set +++"), frame);
  set_codes_->setObjectName(QStringLiteral("Command2"));
  grid->addWidget(switch_, 4, 0, 1, 3);
  grid->addWidget(set_codes_, 4, 3);
  layout->addWidget(frame);

  more_ = new QPushButton(QStringLiteral(">>"), this);
  more_->setObjectName(QStringLiteral("Label2"));
  more_->setFlat(true);
  layout->addWidget(more_, 0, Qt::AlignRight);
  lower_ = new QWidget(this);
  auto* lower_form = new QFormLayout(lower_);
  ext_ = new QLineEdit(Site_Q(values.ext_add), lower_);
  ext_->setObjectName(QStringLiteral("Text4"));
  trk_ = new QLineEdit(Site_Q(values.trk_add), lower_);
  trk_->setObjectName(QStringLiteral("Text5"));
  lower_form->addRow(QStringLiteral("Extension  -  Add Code ++ :"), ext_);
  lower_form->addRow(QStringLiteral("Trunk Route  -  Add Code ++ :"), trk_);
  layout->addWidget(lower_);
  lower_->hide();

  fields_ = new LockableEdit(fields, LockableKind::FieldCount, back_colour_);
  prefix_ = new LockableEdit(prefix, LockableKind::Code, back_colour_);
  digits_ = new LockableEdit(digits, LockableKind::Code, back_colour_);
  device_ = new LockableEdit(device, LockableKind::DeviceNumber, back_colour_);
  loaded_device_ = Stored_Device_Number(1);
  device_->Set_Text(loaded_device_);
  device_->on_outcome = [this](LockableBox::Outcome outcome) {
    if (outcome == LockableBox::Outcome::Refused) return Show_Site_Warning(this, Site_Q(device_->box().refusal()));
    if (outcome != LockableBox::Outcome::Committed) return;
    Store_Device_Number(1, device_->Text());
    format_->setFocus();
  };

  connect(more_, &QPushButton::clicked, this, [this] {
    const bool expand = lower_->isHidden();
    lower_->setVisible(expand);
    more_->setText(expand ? QStringLiteral("<<") : QStringLiteral(">>"));
    adjustSize();
  });
  connect(switch_, &QCheckBox::clicked, this, [this](bool ticked) { set_codes_->setVisible(ticked); });
  connect(set_codes_, &QPushButton::clicked, this,
          [this] { Open_Modal(new FrmMenuSiteCode(sites_, 1, back_colour_, this)); });
  connect(format_, &QComboBox::activated, this, [this](int entry) {
    Choose(entry);
    // A format chosen by hand offers the account-code list at once.
    if (!switch_->isHidden()) set_codes_->show();
  });
  format_->setCurrentIndex(values.format_entry);
  Choose(values.format_entry);
  setMinimumWidth(Twips_To_Px(this, 7000));
}

void FrmEngFormatPabx::Choose(int entry) {
  const FormatOptions o = Format_Options_Of(format_->itemText(entry).toStdString(), switch_->isChecked());
  for (QWidget* w : std::initializer_list<QWidget*>{fields_->edit(), prefix_->edit(), digits_->edit(), prefix_label_,
                                                    digits_label_})
    w->setVisible(o.grandstream);
  // The field count shown is the stored one, not an edit made while hidden.
  fields_->Set_Text(Field_Count_Shown(sites_.str_Site_Grandstream_Fields[1]));
  device_->edit()->setVisible(o.nec);
  switch_->setVisible(o.nec);
  set_codes_->setVisible(o.set_button);
}

void FrmEngFormatPabx::done(int result) {
  if (!closed_) {
    closed_ = true;
    FirstSiteFormat values;
    values.format_entry = format_->currentIndex();
    values.ext_add = ext_->text().toStdString();
    values.trk_add = trk_->text().toStdString();
    values.account_switch = switch_->isChecked();
    values.fields = fields_->edit()->text().toStdString();
    values.prefix = prefix_->edit()->text().toStdString();
    values.digits = digits_->edit()->text().toStdString();
    const bool device_changed = Trim_Blanks(device_->edit()->text().toStdString()) != loaded_device_;
    Save_First_Site_Format(sites_, values, !fields_->edit()->isHidden());
    Set_Dialog_Result(this, device_changed ? "DeviceChanged" : "Closed");
  }
  QDialog::done(result);
}

}  // namespace ovira
