#include "webserver/frm_server.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "shared/ui/screen_units.h"
#include "webserver/web_report_server.h"

namespace ovira {

namespace {

void Lamp(QLabel* lamp, bool on, const char* on_colour) {
  lamp->setStyleSheet(QString("background:%1; border:1px solid gray;").arg(on ? on_colour : "white"));
}

}  // namespace

FrmServer::FrmServer(WebReportServer& server, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint),
      server_(server),
      label3_(new QLabel(this)),
      shape_request_(new QLabel(this)),
      list_action_(new QListWidget(this)),
      list_keep_login_(new QListWidget(this)) {
  setObjectName("FrmServer");
  setWindowTitle("OviraWS - Version 1.0");
  label3_->setObjectName("Label3");
  shape_request_->setObjectName("ShapeRequest");
  shape_request_->setFixedSize(14, 14);
  Lamp(shape_request_, false, "lime");
  list_action_->setObjectName("List_Action");
  list_keep_login_->setObjectName("List_strKeepLogin");

  auto* lamps = new QHBoxLayout;
  for (int n = 1; n <= 9; ++n) {
    auto* label = new QLabel(this);
    label->setObjectName(QString("LblLogin%1").arg(n));
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(36);
    lbl_login_[static_cast<size_t>(n)] = label;
    lamps->addWidget(label);
  }
  auto* top = new QHBoxLayout;
  top->addWidget(label3_, 1);
  top->addWidget(shape_request_);
  auto* lists = new QHBoxLayout;
  lists->addWidget(list_keep_login_);
  lists->addWidget(list_action_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(lamps);
  layout->addLayout(lists, 1);
  setFixedSize(Twips_To_Px(this, 7810), Twips_To_Px(this, 2670));

  connect(&server_, &WebReportServer::Window_Shown_Changed, this, [this](bool shown) {
    if (shown) {
      Refresh();
      show();
      raise();
    } else {
      hide();
    }
  });
  connect(&server_, &WebReportServer::Sessions_Changed, this, &FrmServer::Refresh);
  connect(&server_, &WebReportServer::Request_Lamp, this, [this](bool on) { Lamp(shape_request_, on, "lime"); });
  Refresh();
}

void FrmServer::Refresh() {
  const bool listening = server_.Server().Listening();
  setWindowTitle(QString::fromStdString(server_.str_Server_Title()));
  label3_->setText(listening ? "Web service is opened" : "");
  const WebSessions& sessions = server_.Sessions();
  for (int n = 1; n <= 9; ++n) {
    const WebSession& s = sessions.Slot(n);
    QLabel* label = lbl_login_[static_cast<size_t>(n)];
    label->setText(s.In_Use() ? QString::number(s.ticks) : QString());
    Lamp(label, s.In_Use(), "lime");
  }
  list_action_->clear();
  for (const std::string& line : sessions.List_Action()) list_action_->addItem(QString::fromStdString(line));
  list_keep_login_->clear();
  for (const std::string& line : sessions.List_strKeepLogin()) list_keep_login_->addItem(QString::fromStdString(line));
}

}  // namespace ovira
