#include "main/email/frm_q_email_send.h"

#include <QFont>
#include <QListWidget>
#include <QPointer>

#include "main/startup/main_commands.h"
#include "main/startup/main_state.h"
#include "shared/main_settings.h"
#include "shared/ui/screen_units.h"

namespace ovira {
namespace {

constexpr const char* kWindowClosed = "the mail run's window was closed before the mail went out";

SummaryReportInputs Summary_Inputs(const Clock& clock) {
  SummaryReportInputs inputs;
  inputs.build.clock = &clock;
  return inputs;
}

// Detail files take their columns from the layout the live list shows.
DetailReportInputs Detail_Inputs(const MainRunState& run, const MainSettings& settings, const Clock& clock) {
  DetailReportInputs inputs;
  // Account codes show as stored only while the administrator is logged on
  // when the schedule is built.
  inputs.str_Admin_Log_On = &run.str_Admin_Log_On;
  inputs.run.layout = &settings.list_layout;
  inputs.run.clock = &clock;
  return inputs;
}

}  // namespace

FrmQEMailSend::FrmQEMailSend(MainRunState& run, const MainSettings& settings, const Clock& clock,
                             EmailQueueTimings timings, MailSenderOptions options,
                             std::unique_ptr<DetailReportMail> detail, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      sender_(options),
      summary_(sender_, settings.email, Summary_Inputs(clock)),
      detail_(detail ? std::move(detail) : std::make_unique<ProgramDetailReportMail>(sender_, settings.email, Detail_Inputs(run, settings, clock))) {
  setObjectName(QStringLiteral("FrmQEMailSend"));
  setModal(true);
  Paint_Back_Colour(this, settings.appearance.int_Back_Color);
  setFixedSize(Twips_To_Px(this, 15105), Twips_To_Px(this, 8520));
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("ListEmailAction"));
  list_->setGeometry(Twips_To_Px(this, 360), Twips_To_Px(this, 360), Twips_To_Px(this, 14400),
                     Twips_To_Px(this, 7740));
  QFont font(QStringLiteral("Sans Serif"));
  font.setPointSizeF(9.75);
  font.setBold(true);
  list_->setFont(font);
  list_->setStyleSheet(QStringLiteral("QListWidget { background: rgb(224,224,224); color: black; }"));
  EmailQueueRunner::Hooks hooks;
  hooks.list_line = [this](const std::string& line) {
    list_->addItem(QString::fromStdString(line));
    list_->scrollToBottom();
  };
  hooks.finished = [this] { accept(); };
  runner_ = std::make_unique<EmailQueueRunner>(run, summary_, *detail_, clock, timings, std::move(hooks));
  // A window closed before its run's end stops the run there and then.
  connect(this, &QDialog::finished, this, [this] {
    if (runner_->ended()) return;
    sender_.Stop_All(kWindowClosed);
    runner_->Stop(kWindowClosed);
  });
  runner_->Start();
}

void FrmQEMailSend::Stop_Run(const std::string& why) {
  // The mail under way answers first, to the runner that logs it; then the
  // runner stops what waits for its mail step.
  sender_.Stop_All(why);
  runner_->Stop(why);
  if (isVisible()) done(QDialog::Rejected);
}

// The runner goes first: its timers and callbacks reach the sender and the list.
FrmQEMailSend::~FrmQEMailSend() {
  sender_.Stop_All(kWindowClosed);
  runner_->Stop(kWindowClosed);
  runner_.reset();
}

FrmQEMailSend* Open_Email_Queue_Window(MainCommands& commands, MainState& state, const Clock& clock,
                                       const MainTimings& timings, QWidget* parent, MailSenderOptions options) {
  auto* queue = new FrmQEMailSend(state.run, state, clock, Email_Queue_Timings(timings), std::move(options), nullptr,
                                  parent);
  queue->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(queue, &QDialog::finished, queue,
                   [&commands](int result) { commands.Email_Queue_Done(result == QDialog::Accepted); });
  commands.stop_email_queue = [window = QPointer<FrmQEMailSend>(queue)](const std::string& why) {
    if (window) window->Stop_Run(why);
  };
  queue->open();
  return queue;
}

}  // namespace ovira
