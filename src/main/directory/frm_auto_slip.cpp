/*
 * Lets the user switch the recording of slips into a text file on or off, name that file, and see
 * which extensions have slips. FrmAutoSlip starts from the settings held in the shared
 * NumberLists, writes both keys when Close is pressed and then reloads them into the same object.
 * Its List button opens FrmAutoSlipList, which reloads the slip list and shows the numbers picked
 * by Slip_Extensions. Each window has a single-shot timer that closes it when the actions it
 * watches stop.
 */
#include "main/directory/frm_auto_slip.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/number_lists.h"
#include "shared/slip_file.h"
#include "shared/settings_file.h"
#include "shared/sorted_list.h"
#include "shared/text.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {
namespace {

// In milliseconds, used by both windows.
constexpr int kActivityCloseMs = 60000;

}  // namespace

std::vector<std::string> Slip_Extensions(const NumberLists& lists) {
  std::vector<std::string> out;
  for (const std::string& line : lists.str_Slip_List.slot_list()) {
    const size_t eq = line.find('=');
    // A line without "=" or with nothing before it holds no number and is skipped; "101=1" gives
    // the number "101".
    if (eq == std::string::npos || eq == 0) continue;
    const std::string number = Trim_Blanks(line.substr(0, eq));
    // The line only supplies the number; whether it belongs in the result is decided by
    // Is_Slip_Extension, which has to answer "1".
    if (Is_Slip_Extension(lists, number) == "1") out.push_back(number);
  }
  Sort_List(out);
  return out;
}

FrmAutoSlip::FrmAutoSlip(NumberLists& lists, QWidget* parent) : QDialog(parent), lists_(lists) {
  setWindowTitle(QStringLiteral("Auto Slip ..."));
  // No title-bar buttons: the window ends with Close or its own timer.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* layout = new QVBoxLayout(this);
  auto* path = new QHBoxLayout;
  label1_ = new QLabel(QStringLiteral("Record Text File : "), this);
  label1_->setObjectName(QStringLiteral("Label1"));
  text1_ = new QLineEdit(QString::fromStdString(lists_.AutoSlip_File), this);
  text1_->setObjectName(QStringLiteral("Text1"));
  text1_->setAlignment(Qt::AlignCenter);
  path->addWidget(label1_);
  path->addWidget(text1_, 1);
  layout->addLayout(path);
  check1_ = new QCheckBox(QStringLiteral("Enable  -  Record Slip into Text File"), this);
  check1_->setObjectName(QStringLiteral("Check1"));
  // Only the value 1 ticks the box; any other number leaves it clear.
  check1_->setChecked(Val_Number(lists_.AutoSlip_Enable) == 1);
  layout->addWidget(check1_);
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("LblMessage"));
  message_->setStyleSheet(QStringLiteral("color: #b00000"));
  layout->addWidget(message_);
  auto* buttons = new QHBoxLayout;
  command1_ = new QPushButton(QStringLiteral("List"), this);
  command1_->setObjectName(QStringLiteral("Command1"));
  command1_->setAutoDefault(false);
  close_ = new QPushButton(QStringLiteral("Close"), this);
  close_->setObjectName(QStringLiteral("CmdClose"));
  close_->setDefault(true);
  buttons->addWidget(command1_);
  buttons->addStretch();
  buttons->addWidget(close_);
  layout->addLayout(buttons);
  // The clicked signal comes only from the user, not from setChecked, so the button's first state
  // has to be set here.
  command1_->setVisible(check1_->isChecked());
  setFixedSize(Twips_To_Px(this, 6500), sizeHint().height());

  connect(check1_, &QCheckBox::clicked, this, [this] {
    Restart_Timer1();
    command1_->setVisible(check1_->isChecked());
  });
  connect(text1_, &QLineEdit::textEdited, this, [this] { Restart_Timer1(); });
  connect(text1_, &QLineEdit::cursorPositionChanged, this, [this] { Restart_Timer1(); });
  connect(command1_, &QPushButton::clicked, this, [this] {
    // This window's timer rests while the list is open, so that it cannot close underneath its
    // child. The count starts again from the full time once the list has closed.
    timer1_.stop();
    Open_Modal(new FrmAutoSlipList(lists_, this), [this](const std::string&) { Restart_Timer1(); });
  });
  connect(close_, &QPushButton::clicked, this, [this] {
    const std::string file = Trim_Blanks(text1_->text().toStdString());
    // An empty file would put both keys back to their defaults on the next load.
    if (file.empty()) {
      message_->setText(QStringLiteral("Give the slip file."));
      return;
    }
    // The file key is written only if the enable key succeeded, and written is true only when both
    // did.
    const bool written =
        Write_Ini_String("Systems", "AutoSlip_Enable", check1_->isChecked() ? "1" : "0", Configuration_Ini()) &&
        Write_Ini_String("Systems", "AutoSlip_File", file, Configuration_Ini());
    // The reload runs after a failed write too, so the settings in memory are taken afresh instead
    // of being assumed from the input. On failure the window stays open with the text as typed.
    Load_Auto_Slip_Settings(lists_);
    if (!written) {
      message_->setText(QStringLiteral("The setting could not be written."));
      return;
    }
    Set_Dialog_Result(this, "Save");
    accept();
  });
  // Untouched for 60 seconds: closed, nothing stored.
  timer1_.setSingleShot(true);
  connect(&timer1_, &QTimer::timeout, this, [this] { reject(); });
  Restart_Timer1();
}

void FrmAutoSlip::Restart_Timer1() {
  timer1_.stop();
  timer1_.setInterval(kActivityCloseMs);
  timer1_.start();
}

FrmAutoSlipList::FrmAutoSlipList(NumberLists& lists, QWidget* parent) : QDialog(parent), lists_(lists) {
  setWindowTitle(QStringLiteral("Slip list"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  list1_ = new QListWidget(this);
  list1_->setObjectName(QStringLiteral("List1"));
  list1_->setSortingEnabled(true);
  layout->addWidget(list1_);
  auto* labels = new QHBoxLayout;
  label2_ = new QLabel(QStringLiteral(".\\Setting\\Slip.ini"), this);
  label2_->setObjectName(QStringLiteral("Label2"));
  label1_ = new QLabel(this);
  label1_->setObjectName(QStringLiteral("Label1"));
  labels->addWidget(label2_);
  labels->addStretch();
  labels->addWidget(label1_);
  layout->addLayout(labels);

  // The list the pipeline consults is brought up to date with the file.
  Load_Slip_List(lists_);
  // Each item starts with a tab, which Shown has to take off again.
  for (const std::string& number : Slip_Extensions(lists_)) list1_->addItem(QStringLiteral("\t") + QString::fromStdString(number));
  // Counted after the list is filled, so the total is the number of items really shown.
  label1_->setText(QStringLiteral("Total ") + QString::number(list1_->count()));
  setFixedSize(Twips_To_Px(this, 4000), Twips_To_Px(this, 5000));

  // Mouse presses on a list widget arrive at its viewport, so the filter has to sit there; on the
  // list itself it would miss clicks on the items.
  for (QObject* o : std::initializer_list<QObject*>{list1_->viewport(), label1_, label2_}) o->installEventFilter(this);
  timer1_.setSingleShot(true);
  timer1_.setInterval(kActivityCloseMs);
  connect(&timer1_, &QTimer::timeout, this, [this] { close(); });
  timer1_.start();
}

bool FrmAutoSlipList::eventFilter(QObject* watched, QEvent* event) {
  // A click on the list or a label counts the 60 seconds again.
  if (event->type() == QEvent::MouseButtonPress) {
    timer1_.stop();
    timer1_.setInterval(kActivityCloseMs);
    timer1_.start();
  }
  // The event is passed on and not swallowed, so a click that restarts the timer still selects an
  // item as usual.
  return QDialog::eventFilter(watched, event);
}

// Gives the numbers in the order the widget sorted them. mid(1) drops the leading tab, so "\t101"
// comes back as "101".
std::vector<std::string> FrmAutoSlipList::Shown() const {
  std::vector<std::string> out;
  for (int i = 0; i < list1_->count(); ++i) out.push_back(list1_->item(i)->text().mid(1).toStdString());
  return out;
}

}  // namespace ovira
