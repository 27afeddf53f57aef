#include "main/directory/frm_auto_slip.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "shared/number_lists.h"
#include "shared/slip_file.h"
#include "shared/settings_file.h"
#include "shared/sorted_list.h"
#include "shared/text.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"
#include "shared/window_texts.h"

namespace ovira {
namespace {

constexpr std::array<WindowText, 11> kTexts{{
    {"Title", "ใบแจ้งการโทร", "Call slips"},
    {"Enable", "พิมพ์ใบแจ้งการโทรอัตโนมัติ", "Write call slips"},
    {"File", "แฟ้มใบแจ้ง", "Slip file"},
    {"List", "รายการหมายเลข", "Extensions"},
    {"Save", "บันทึก", "Save"},
    {"Cancel", "ยกเลิก", "Cancel"},
    {"NoFile", "กรุณาระบุแฟ้ม", "Give the slip file."},
    {"NotWritten", "บันทึกไม่ได้", "The setting could not be written."},
    {"ListTitle", "หมายเลขที่พิมพ์ใบแจ้ง", "Extensions with call slips"},
    {"Remove", "ยกเลิกใบแจ้ง", "Turn off"},
    {"Close", "ปิด", "Close"},
}};

QString Slip_Text(std::string_view name, std::string_view language) {
  return QString::fromUtf8(Window_Text(kTexts, name, language));
}

}  // namespace

std::vector<std::string> Slip_Extensions(const NumberLists& lists) {
  std::vector<std::string> out;
  for (const std::string& line : lists.str_Slip_List.slot_list()) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    const std::string number = Trim_Blanks(line.substr(0, eq));
    if (Is_Slip_Extension(lists, number) == "1") out.push_back(number);
  }
  Sort_List(out);
  return out;
}

FrmAutoSlip::FrmAutoSlip(NumberLists& lists, std::string language, QWidget* parent)
    : QDialog(parent), lists_(lists), language_(std::move(language)) {
  setWindowTitle(Slip_Text("Title", language_));
  auto* layout = new QVBoxLayout(this);
  enable_ = new QCheckBox(Slip_Text("Enable", language_), this);
  enable_->setObjectName(QStringLiteral("CheckAutoSlip"));
  enable_->setChecked(Auto_Slip_On(lists_));
  file_ = new QLineEdit(QString::fromStdString(lists_.AutoSlip_File), this);
  file_->setObjectName(QStringLiteral("TextSlipFile"));
  auto* form = new QFormLayout;
  form->addRow(QString(), enable_);
  form->addRow(Slip_Text("File", language_), file_);
  layout->addLayout(form);
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("LblMessage"));
  message_->setStyleSheet(QStringLiteral("color: #b00000"));
  layout->addWidget(message_);
  auto* buttons = new QHBoxLayout;
  list_ = new QPushButton(Slip_Text("List", language_), this);
  list_->setObjectName(QStringLiteral("CmdList"));
  save_ = new QPushButton(Slip_Text("Save", language_), this);
  save_->setObjectName(QStringLiteral("CmdSave"));
  cancel_ = new QPushButton(Slip_Text("Cancel", language_), this);
  cancel_->setObjectName(QStringLiteral("CmdCancel"));
  buttons->addWidget(list_);
  buttons->addStretch();
  buttons->addWidget(save_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  resize(Twips_To_Px(this, 6500), sizeHint().height());

  connect(list_, &QPushButton::clicked, this, [this] {
    Restart_Self_Close(this);
    Open_Modal(new FrmAutoSlipList(lists_, language_, this));
  });
  connect(save_, &QPushButton::clicked, this, [this] {
    const std::string file = Trim_Blanks(file_->text().toStdString());
    // An empty file would put both keys back to their defaults on the next load.
    if (file.empty()) {
      message_->setText(Slip_Text("NoFile", language_));
      return;
    }
    const bool written =
        Write_Ini_String("Systems", "AutoSlip_Enable", enable_->isChecked() ? "1" : "0", Configuration_Ini()) &&
        Write_Ini_String("Systems", "AutoSlip_File", file, Configuration_Ini());
    Load_Auto_Slip_Settings(lists_);
    if (!written) {
      message_->setText(Slip_Text("NotWritten", language_));
      return;
    }
    Set_Dialog_Result(this, "Save");
    accept();
  });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  Self_Close_After(this);
}

FrmAutoSlipList::FrmAutoSlipList(NumberLists& lists, std::string language, QWidget* parent)
    : QDialog(parent), lists_(lists) {
  setWindowTitle(Slip_Text("ListTitle", language));
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("ListSlip"));
  layout->addWidget(list_);
  auto* buttons = new QHBoxLayout;
  remove_ = new QPushButton(Slip_Text("Remove", language), this);
  remove_->setObjectName(QStringLiteral("CmdRemove"));
  close_ = new QPushButton(Slip_Text("Close", language), this);
  close_->setObjectName(QStringLiteral("CmdClose"));
  buttons->addWidget(remove_);
  buttons->addStretch();
  buttons->addWidget(close_);
  layout->addLayout(buttons);
  resize(Twips_To_Px(this, 4000), Twips_To_Px(this, 5000));

  connect(remove_, &QPushButton::clicked, this, [this] {
    Restart_Self_Close(this);
    if (QListWidgetItem* item = list_->currentItem()) {
      Write_Slip_Flag(item->text().toStdString(), false);
      Fill();
    }
  });
  connect(close_, &QPushButton::clicked, this, [this] { close(); });
  Fill();
  Self_Close_After(this);
}

void FrmAutoSlipList::Fill() {
  Load_Slip_List(lists_);
  list_->clear();
  for (const std::string& number : Slip_Extensions(lists_)) list_->addItem(QString::fromStdString(number));
  remove_->setEnabled(list_->count() > 0);
  if (list_->count() > 0) list_->setCurrentRow(0);
}

std::vector<std::string> FrmAutoSlipList::Shown() const {
  std::vector<std::string> out;
  for (int i = 0; i < list_->count(); ++i) out.push_back(list_->item(i)->text().toStdString());
  return out;
}

}  // namespace ovira
