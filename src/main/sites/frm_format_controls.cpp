/*
 * Creates the format list and its option controls without laying them out, and keeps their
 * visibility in step with the chosen entry. Choose applies a format: a pick by the user reaches it
 * through activated, and an owner calls it with the stored entry once the account switch is
 * ticked. A confirmed device number is stored at once and announced through device_stored, while
 * the other boxes are left for the owning window to read and save.
 */
#include "main/sites/frm_format_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "main/sites/frm_menu_site_code.h"
#include "shared/text.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {

namespace {

// A prefix or digits value as its box shows it: "-" for none.
std::string Code_Shown(const std::string& stored) { return Trim_Blanks(stored).empty() ? "-" : stored; }

}  // namespace

FormatControls::FormatControls(QWidget* window, SiteSettings& sites, int site, const std::string& back_colour,
                               const FormatControlNames& names)
    : QObject(window), window_(window), sites_(sites), site_(site), back_colour_(back_colour) {
  format_ = new QComboBox(window);
  format_->setObjectName(QStringLiteral("CmbFormat"));
  for (const std::string& name : Window_Format_List()) format_->addItem(Site_Q(name));
  format_->setMinimumContentsLength(28);

  auto* device = new QLineEdit(window);
  device->setObjectName(QStringLiteral("TxtDeviceNumber"));
  device->setMaximumWidth(Twips_To_Px(window, 600));
  switch_ = new QCheckBox(QStringLiteral(" NEC > Add : Site Account Code + Extension"), window);
  switch_->setObjectName(names.account_switch);
  set_codes_ = new QPushButton(QStringLiteral("Set +++"), window);
  set_codes_->setObjectName(names.set_codes);

  // The per-site lists are indexed by the site number itself, so site 1 reads element 1.
  const size_t n = static_cast<size_t>(site_);
  prefix_label_ = new QLabel(QStringLiteral("Authorize Prefix Code :"), window);
  digits_label_ = new QLabel(QStringLiteral("Digits :"), window);
  auto* fields = new QLineEdit(window);
  fields->setObjectName(QStringLiteral("TxtField"));
  auto* prefix = new QLineEdit(Site_Q(Code_Shown(sites_.str_Site_Grandstream_Prefix[n])), window);
  prefix->setObjectName(names.prefix);
  auto* digits = new QLineEdit(Site_Q(Code_Shown(sites_.str_Site_Grandstream_Digits[n])), window);
  digits->setObjectName(names.digits);
  for (QLineEdit* box : {fields, prefix, digits}) {
    box->setAlignment(Qt::AlignCenter);
    box->setMaximumWidth(Twips_To_Px(window, 1200));
    QPalette p = box->palette();
    p.setColor(QPalette::Text, Qt::blue);
    box->setPalette(p);
  }
  fields_ = new LockableEdit(fields, LockableKind::FieldCount, back_colour_);
  prefix_ = new LockableEdit(prefix, LockableKind::Code, back_colour_);
  digits_ = new LockableEdit(digits, LockableKind::Code, back_colour_);
  device_ = new LockableEdit(device, LockableKind::DeviceNumber, back_colour_);
  fields_->Set_Text(Field_Count_Shown(sites_.str_Site_Grandstream_Fields[n]));
  // Kept apart from the stored number, which a confirmation overwrites, so that Device_Changed
  // still compares with the value at opening.
  opening_device_ = Stored_Device_Number(site_);
  device_->Set_Text(opening_device_);

  // A refusal warns and leaves the stored number alone; of the other outcomes only Committed goes
  // on to store.
  device_->on_outcome = [this](LockableBox::Outcome outcome) {
    if (outcome == LockableBox::Outcome::Refused) return Show_Site_Warning(window_, Site_Q(device_->box().refusal()));
    if (outcome != LockableBox::Outcome::Committed) return;
    // Stored at once; the collector takes it at its next start.
    Store_Device_Number(site_, device_->Text());
    format_->setFocus();
    if (device_stored) device_stored();
  };
  // clicked comes from the user's click and not from setChecked, so an owner that sets the tick in
  // code needs Choose to bring the button up.
  connect(switch_, &QCheckBox::clicked, this,
          [this](bool ticked) { set_codes_->setVisible(ticked && !switch_->isHidden()); });
  connect(set_codes_, &QPushButton::clicked, this,
          [this] { Open_Modal(new FrmMenuSiteCode(sites_, site_, back_colour_, window_)); });
  connect(format_, &QComboBox::activated, this, [this](int entry) { Choose(entry); });
}

// setCurrentIndex does not emit activated, so moving the list here does not call Choose a second
// time.
void FormatControls::Choose(int entry) {
  if (format_->currentIndex() != entry) format_->setCurrentIndex(entry);
  const FormatOptions o = Format_Options_Of(format_->itemText(entry).toStdString(), switch_->isChecked());
  device_->edit()->setVisible(o.nec);
  switch_->setVisible(o.nec);
  set_codes_->setVisible(o.set_button);
  // Picking the Grandstream entry again also reloads the three boxes, and unsaved typing in them
  // is replaced.
  if (o.grandstream) {
    const size_t n = static_cast<size_t>(site_);
    fields_->Set_Text(Field_Count_Shown(sites_.str_Site_Grandstream_Fields[n]));
    prefix_->Set_Text(Code_Shown(sites_.str_Site_Grandstream_Prefix[n]));
    digits_->Set_Text(Code_Shown(sites_.str_Site_Grandstream_Digits[n]));
  }
  for (QWidget* w : std::initializer_list<QWidget*>{fields_->edit(), prefix_->edit(), digits_->edit(), prefix_label_,
                                                    digits_label_})
    w->setVisible(o.grandstream);
}

// isHidden reads the flag Choose set on the box, so the answer holds even before the window is on
// screen, when isVisible would be false.
bool FormatControls::Grandstream_Shown() const { return !fields_->edit()->isHidden(); }

// Compares text, confirmed or not: opened on "5", a box with " 5 " is unchanged, while "05" or an
// unconfirmed "7" counts as changed.
bool FormatControls::Device_Changed() const {
  return Trim_Blanks(device_->edit()->text().toStdString()) != opening_device_;
}

}  // namespace ovira
