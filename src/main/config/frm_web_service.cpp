/*
 * Shows the web service's address text and takes the user's request to start or stop it. The model
 * holds port, language and company names; port and language go into it as they change, the names
 * only when the button is pressed. Port_Changed redraws the address text from the model. The
 * button closes the window with the result "OK" once Confirm accepts, and the shape's colour tells
 * whether the service runs.
 */
#include "main/config/frm_web_service.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/local_addresses.h"
#include "platform/system_info.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {
namespace {

QString Q(const std::string& t) { return QString::fromStdString(t); }
// Half a second per change, so blue comes back once a second.
constexpr int kBlinkMs = 500;

}  // namespace

// Fills in this computer's own name and addresses; the other constructor takes them as given and
// does the work.
FrmWebService::FrmWebService(MainSettings& settings, bool running)
    : FrmWebService(settings, running, Get_Computer_Name(), Get_Local_IP_Addresses()) {}

FrmWebService::FrmWebService(MainSettings& settings, bool running, std::string computer,
                             std::vector<std::string> addresses)
    : model_(settings, running, std::move(computer), std::move(addresses)) {
  setWindowTitle(QStringLiteral("Web service ..."));
  auto* layout = new QVBoxLayout(this);
  auto* frame = new QGroupBox(this);
  auto* inner = new QVBoxLayout(frame);
  text_ = new QLabel(frame);
  text_->setObjectName(QStringLiteral("Label1"));
  text_->setAlignment(Qt::AlignCenter);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  inner->addWidget(text_);
  layout->addWidget(frame, 1);

  auto* names = new QFormLayout;
  thai_ = new QLineEdit(Q(model_.thai), this);
  thai_->setObjectName(QStringLiteral("TextThai"));
  english_ = new QLineEdit(Q(model_.english), this);
  english_->setObjectName(QStringLiteral("TextEnglish"));
  names->addRow(QStringLiteral("Company (Thai) :"), thai_);
  names->addRow(QStringLiteral("Company (English) :"), english_);
  layout->addLayout(names);

  auto* row = new QHBoxLayout;
  shape_ = new QWidget(this);
  shape_->setObjectName(QStringLiteral("Shape1"));
  shape_->setFixedSize(Twips_To_Px(this, 300), Twips_To_Px(this, 300));
  shape_->setAutoFillBackground(true);
  port_ = new QLineEdit(Q(model_.port), this);
  port_->setObjectName(QStringLiteral("Text1"));
  port_->setMaximumWidth(Twips_To_Px(this, 1000));
  language_ = new QComboBox(this);
  language_->setObjectName(QStringLiteral("Combo1"));
  // The order is the meaning: the index chosen here goes to Choose_Language as it is, and
  // language() picks the entry shown at the start.
  language_->addItems({QStringLiteral("ภาษาไทย"), QStringLiteral("English"), QStringLiteral("ไทย - English")});
  language_->setCurrentIndex(model_.language());
  button_ = new QPushButton(model_.running() ? QStringLiteral("< Stop >") : QStringLiteral("On Service"), this);
  button_->setObjectName(QStringLiteral("Command1"));
  row->addWidget(shape_);
  row->addWidget(port_);
  row->addWidget(language_, 1);
  row->addWidget(button_);
  layout->addLayout(row);
  refusal_ = new QLabel(this);
  refusal_->setObjectName(QStringLiteral("LblRefusal"));
  refusal_->setStyleSheet(QStringLiteral("color: #b00000;"));
  layout->addWidget(refusal_);

  // The values can be changed only while the service is stopped.
  for (QWidget* w : std::initializer_list<QWidget*>{port_, language_, thai_, english_}) w->setEnabled(!model_.running());
  // Red stays when the service is stopped; when it runs, the timer takes over from red at its
  // first tick.
  QPalette red = shape_->palette();
  red.setColor(QPalette::Window, Qt::red);
  shape_->setPalette(red);
  if (model_.running()) {
    connect(&blink_, &QTimer::timeout, this, [this] {
      blink_on_ = !blink_on_;
      QPalette p = shape_->palette();
      // The off colour is the window's own, so the shape seems to vanish between the blue phases.
      p.setColor(QPalette::Window, blink_on_ ? QColor(0, 0, 255) : palette().color(QPalette::Window));
      shape_->setPalette(p);
    });
    blink_.start(kBlinkMs);
  }
  connect(port_, &QLineEdit::textEdited, this, [this](const QString& t) {
    // The model must have the new port before Port_Changed, which builds the text from the model.
    model_.port = t.toStdString();
    Port_Changed();
  });
  connect(language_, &QComboBox::activated, this, [this](int index) {
    Restart_Self_Close(this);
    model_.Choose_Language(index);
  });
  connect(button_, &QPushButton::clicked, this, [this] {
    model_.thai = thai_->text().toStdString();
    model_.english = english_->text().toStdString();
    // A refusal leaves the window open with the reason in red; the typed names are already in the
    // model by then.
    if (!model_.Confirm()) {
      refusal_->setText(Q(model_.refusal()));
      return;
    }
    Set_Dialog_Result(this, "OK");
    accept();
  });
  setMinimumWidth(Twips_To_Px(this, 6990));
  // Called once by hand, because the port box was filled before its signal was connected and the
  // address text is still empty.
  Port_Changed();
  Self_Close_After(this);
}

void FrmWebService::Port_Changed() {
  Restart_Self_Close(this);
  text_->setText(Q(model_.Address_Text()));
  model_.Fill_Browse_Address();
}

}  // namespace ovira
