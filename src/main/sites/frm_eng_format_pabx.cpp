/*
 * Builds the format dialog of site 1 from its stored values and hands the values back for storing
 * when the dialog ends. The constructor fills the shared format controls and the two add-code
 * boxes, then lets Choose decide which controls show. There is no save button: done reads the
 * boxes and stores them whichever result the dialog ends with.
 */
#include "main/sites/frm_eng_format_pabx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {

FrmEngFormatPabx::FrmEngFormatPabx(SiteSettings& sites, const std::string& back_colour, QWidget* parent)
    : QDialog(parent), sites_(sites) {
  setObjectName(QStringLiteral("FrmEngFormatPabx"));
  setWindowTitle(QStringLiteral(" PABX Format ...."));
  if (parent && !parent->windowIcon().isNull()) setWindowIcon(parent->windowIcon());
  Paint_Back_Colour(this, back_colour);
  const FirstSiteFormat values = First_Site_Format_Of(sites_);

  auto* layout = new QVBoxLayout(this);
  auto* frame = new QGroupBox(this);
  auto* grid = new QGridLayout(frame);
  controls_ = new FormatControls(frame, sites_, 1, back_colour,
                                 {QStringLiteral("Check16"), QStringLiteral("Command2"), QStringLiteral("Text1"),
                                  QStringLiteral("Text2")});
  // Ticked before Choose runs below, since Choose reads the tick to decide whether "Set +++"
  // shows. setChecked does not emit clicked, so the switch's own click handler stays out of it.
  controls_->account_switch()->setChecked(values.account_switch);
  grid->addWidget(new QLabel(QStringLiteral("Select format of your PABX"), frame), 0, 0, 1, 2);
  grid->addWidget(controls_->format(), 1, 0, 1, 3);
  grid->addWidget(controls_->device(), 1, 3);
  grid->addWidget(controls_->prefix_label(), 2, 0);
  grid->addWidget(controls_->prefix(), 2, 1);
  grid->addWidget(controls_->fields(), 2, 3);
  grid->addWidget(controls_->digits_label(), 3, 0);
  grid->addWidget(controls_->digits(), 3, 1);
  grid->addWidget(controls_->account_switch(), 4, 0, 1, 3);
  grid->addWidget(controls_->set_codes(), 4, 3);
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

  connect(more_, &QPushButton::clicked, this, [this] {
    // isHidden reads the widget's own flag, set by the hide above, so the first click expands the
    // lower part and turns ">>" into "<<".
    const bool expand = lower_->isHidden();
    lower_->setVisible(expand);
    more_->setText(expand ? QStringLiteral("<<") : QStringLiteral(">>"));
    adjustSize();
  });
  // A format chosen by hand offers the account-code list at once.
  connect(controls_->format(), &QComboBox::activated, this, [this] {
    // FormatControls connected its own handler to this signal first and Qt runs handlers in
    // connection order, so Choose has already set the switch's visibility for the new entry.
    if (!controls_->account_switch()->isHidden()) controls_->set_codes()->show();
  });
  controls_->Choose(values.format_entry);
  setMinimumWidth(Twips_To_Px(this, 7000));
}

void FrmEngFormatPabx::done(int result) {
  // Only the first call reads and stores the boxes; a repeated one goes straight to QDialog::done.
  if (!closed_) {
    closed_ = true;
    FirstSiteFormat values;
    values.format_entry = controls_->format()->currentIndex();
    values.ext_add = ext_->text().toStdString();
    values.trk_add = trk_->text().toStdString();
    values.account_switch = controls_->account_switch()->isChecked();
    values.fields = controls_->fields()->text().toStdString();
    values.prefix = controls_->prefix()->text().toStdString();
    values.digits = controls_->digits()->text().toStdString();
    Save_First_Site_Format(sites_, values, controls_->Grandstream_Shown());
    // Set before QDialog::done, which hides the dialog and emits finished.
    Set_Dialog_Result(this, controls_->Device_Changed() ? "DeviceChanged" : "Closed");
  }
  QDialog::done(result);
}

}  // namespace ovira
