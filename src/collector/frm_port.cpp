/*
 * Lets the user edit the collector's input settings in a modal dialog with a serial half and a
 * TCP/IP half. The constructor loads the stored values once into values_ and fills the widgets
 * from it; Cmdok_Click copies the widgets back into values_ and hands it to Save_Port_Dialog
 * together with the shared state. The TCP/IP box decides which half can be edited, and the
 * user/password box unfolds the log-in part. Height changes go through Set_Height, which keeps the
 * window size and the log-in part in step.
 */
#include "collector/frm_port.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "collector/collector_settings.h"
#include "shared/ui/screen_units.h"

namespace ovira {

namespace {
// The window has two heights: the tall one makes room for the log-in part, and Set_Height takes
// that exact value as the sign to show it.
constexpr int kShortTwips = 4830;
constexpr int kTallTwips = 5640;

// The dialog stores positions in these lists, not their texts, so the order of the entries must
// match the indexes that Load_Port_Dialog and Save_Port_Dialog use.
QComboBox* List_Of(QWidget* parent, std::initializer_list<const char*> entries) {
  auto* box = new QComboBox(parent);
  for (const char* e : entries) box->addItem(e);
  return box;
}
}  // namespace

int Frmport::Px(int twips) const { return Twips_To_Px(this, twips); }

Frmport::Frmport(CollectorState& state, const QColor& back, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      state_(state) {
  setObjectName("Frmport");
  setWindowTitle("  Communication Setting ...");
  setModal(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, back);
  setPalette(pal);
  // Makes Qt paint the widget's background from the palette colour set above.
  setAutoFillBackground(true);

  values_ = Load_Port_Dialog(state_, state_.str_Device_Parity);
  auto* grid = new QGridLayout;
  Cmbport = new QComboBox(this);
  for (const auto& p : values_.ports) Cmbport->addItem(QString::fromStdString(p));
  Cmbspeed = List_Of(this, {"1200", "2400", "4800", "9600", "19200"});
  Cmbparity = List_Of(this, {"None", "Even", "Odd"});
  Cmblength = List_Of(this, {"6 Bits", "7 Bits", "8 Bits"});
  Cmbstop = List_Of(this, {"1 Bit", "2 Bits"});
  int row = 0;
  // The first entry spells out its type so that the braces of the others can be deduced from it.
  // row goes on counting for the widgets placed below.
  for (auto [caption, box] : {std::pair<const char*, QComboBox*>{"Port", Cmbport},
                              {"Data Speed", Cmbspeed},
                              {"Parity", Cmbparity},
                              {"Data Length", Cmblength},
                              {"Stop Bit", Cmbstop}}) {
    grid->addWidget(new QLabel(caption, this), row, 0);
    grid->addWidget(box, row, 1, 1, 3);
    ++row;
  }
  Cmbport->setCurrentIndex(values_.port);
  Cmbspeed->setCurrentIndex(values_.speed);
  Cmbparity->setCurrentIndex(values_.parity);
  Cmblength->setCurrentIndex(values_.length);
  Cmbstop->setCurrentIndex(values_.stop);

  ChkIP = new QCheckBox("TCP/IP", this);
  ChkUserPwd = new QCheckBox("Set User / Pwd", this);
  grid->addWidget(ChkIP, row, 0, 1, 2);
  grid->addWidget(ChkUserPwd, row, 2, 1, 2);
  ++row;
  TxtTcpIp = new QLineEdit(QString::fromStdString(values_.ip_address), this);
  TxtTcpPort = new QLineEdit(QString::fromStdString(values_.ip_port), this);
  CmbIPParity = List_Of(this, {"None", "Even", "Odd"});
  grid->addWidget(TxtTcpIp, row, 0, 1, 2);
  grid->addWidget(new QLabel(":", this), row, 2);
  auto* port_row = new QHBoxLayout;
  port_row->addWidget(TxtTcpPort);
  port_row->addWidget(CmbIPParity);
  grid->addLayout(port_row, row, 3);
  ++row;
  Cmdcancel = new QPushButton("Cancel", this);
  Cmdok = new QPushButton("Save", this);
  // Enter in one of the text fields then saves the dialog.
  Cmdok->setDefault(true);
  grid->addWidget(Cmdcancel, row, 0, 1, 2);
  grid->addWidget(Cmdok, row, 2, 1, 2);

  LogOnPart = new QWidget(this);
  auto* log_on = new QGridLayout(LogOnPart);
  auto* line = new QFrame(LogOnPart);
  line->setFrameShape(QFrame::HLine);
  log_on->addWidget(line, 0, 0, 1, 2);
  TxtUser = new QLineEdit(QString::fromStdString(values_.user), LogOnPart);
  TxtPwd = new MaskedBox(LogOnPart);
  TxtPwd->Show_Stored(values_.password_stored);
  log_on->addWidget(new QLabel("User :", LogOnPart), 1, 0);
  log_on->addWidget(TxtUser, 1, 1);
  log_on->addWidget(new QLabel("Pwd :", LogOnPart), 2, 0);
  log_on->addWidget(TxtPwd, 2, 1);

  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addWidget(LogOnPart);
  outer->addStretch();

  ChkIP->setChecked(values_.ip);
  ChkUserPwd->setVisible(values_.ip);
  CmbIPParity->setCurrentIndex(values_.device_parity);
  CmbIPParity->setVisible(values_.device_parity_shown);
  // Setting a check box from code does not emit clicked, so the handler is called by hand to bring
  // the enabled fields, the log-in part and the height into line with the loaded values.
  ChkIP_Click();

  connect(ChkIP, &QCheckBox::clicked, this, [this] { ChkIP_Click(); });
  connect(ChkUserPwd, &QCheckBox::clicked, this, [this] { ChkUserPwd_Click(); });
  connect(Cmdok, &QPushButton::clicked, this, [this] { Cmdok_Click(); });
  connect(Cmdcancel, &QPushButton::clicked, this, &QDialog::reject);
  setFixedWidth(Px(5000));
}

// Sets the height, records it for height_twips() and shows the log-in part when the height is the
// tall one.
void Frmport::Set_Height(int twips) {
  height_twips_ = twips;
  LogOnPart->setVisible(twips == kTallTwips);
  setFixedHeight(Px(twips));
}

void Frmport::ChkIP_Click() {
  // The port field gives up 255 twips, 1350 down to 1095, to make room for the parity list beside
  // it.
  TxtTcpPort->setFixedWidth(Px(values_.device_parity_shown ? 1095 : 1350));
  const bool ip = ChkIP->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(TxtTcpIp), static_cast<QWidget*>(TxtTcpPort),
                     static_cast<QWidget*>(CmbIPParity)})
    w->setEnabled(ip);
  for (QComboBox* b : {Cmbport, Cmbspeed, Cmbparity, Cmblength, Cmbstop}) b->setEnabled(!ip);
  ChkUserPwd->setVisible(ip);
  // This emits no clicked signal, so ChkUserPwd_Click does not run and the height has to be reset
  // here. Text already typed in the log-in fields stays there while they are hidden, and
  // Cmdok_Click still passes it on.
  ChkUserPwd->setChecked(false);
  Set_Height(kShortTwips);
}

void Frmport::ChkUserPwd_Click() { Set_Height(ChkUserPwd->isChecked() ? kTallTwips : kShortTwips); }

// Overwrites the fields of values_ that have a widget; the others, such as the port list, stay as
// loaded.
void Frmport::Cmdok_Click() {
  values_.ip = ChkIP->isChecked();
  values_.port = Cmbport->currentIndex();
  values_.speed = Cmbspeed->currentIndex();
  values_.parity = Cmbparity->currentIndex();
  values_.length = Cmblength->currentIndex();
  values_.stop = Cmbstop->currentIndex();
  values_.ip_address = TxtTcpIp->text().toStdString();
  values_.ip_port = TxtTcpPort->text().toStdString();
  values_.user = TxtUser->text().toStdString();
  values_.device_parity = CmbIPParity->currentIndex();
  // The password goes beside values_ and not in it. The store comes before accept(), so the state
  // is up to date when the dialog reports its end.
  Save_Port_Dialog(values_, TxtPwd->New_Secret(), state_);
  accept();
}

}  // namespace ovira
