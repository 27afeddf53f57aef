#include "main/window/frm_main.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>

#include "main/window/frm_wait.h"
#include "shared/frm_announce.h"
#include "shared/printer_choice.h"
#include "shared/text.h"

namespace ovira {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

QString Site_Status_Text(const MainState& s, int n) {
  const bool active = s.sites.str_Site_MultiAction[n] == "1";
  QString text = QStringLiteral("Site %1").arg(n);
  if (!s.sites.str_Site_Pabx[n].empty()) text += QStringLiteral("  ") + Q(s.sites.str_Site_Pabx[n]);
  text += active ? QStringLiteral("  active") : QStringLiteral("  off");
  const std::string& port = s.site_link.str_Site_Port_Status[n];
  if (active) text += QStringLiteral("  link ") + (port.empty() ? QStringLiteral("-") : Q(port));
  return text;
}

}  // namespace

FrmMain::FrmMain(MainProgram& program) : program_(program), commands_(program) {
  setWindowTitle(QStringLiteral("Ovira"));
  setObjectName(QStringLiteral("FrmMain"));
  auto* central = new QWidget(this);
  auto* grid = new QGridLayout(central);
  auto label = [&](const char* name, int row, int col) {
    auto* l = new QLabel(central);
    l->setObjectName(QLatin1String(name));
    grid->addWidget(l, row, col);
    return l;
  };
  lbl_status_com_ = label("LblStatusCom", 0, 0);
  lbl_log_on_ = label("LblLogOn", 0, 1);
  lbl_count_all_ = label("LblCountAll", 1, 0);
  lbl_err_show_ = label("LblErrShow", 1, 1);
  label_type0_ = label("LabelType0", 2, 0);
  lbl_email_ = label("LblEmail", 2, 1);
  for (int n = 1; n <= kSiteCount; ++n) site_status_[n] = label(("SiteStatus" + std::to_string(n)).c_str(), 2 + n, 0);
  label_dbase_ = label("LabelDBase", 3 + kSiteCount, 0);
  setCentralWidget(central);
  resize(900, 600);

  host_ = std::make_unique<QtAnnounceHost>(this, back_color_);
  MainWindowHooks hooks;
  hooks.Show_Wait_Window = [this] {
    const MainTimings& timings = program_.timings();
    wait_ = new FrmWait([this] { return program_.state().run.bStart_Up_Done; }, [this] { program_.Wait_Label_Click(); },
                        timings.WaitWindowCheck, timings.WaitWindowMax);
    wait_->show();
  };
  hooks.Hide_Main_Window = [this] { hide(); };
  hooks.Show_Main_Window = [this] {
    showMaximized();
    Refresh();
  };
  hooks.Default_Printer_Name = [] { return Default_Printer_Name(); };
  hooks.Refresh = [this] { Refresh(); };
  hooks.After_Announce_Shown = [this] {
    const int timeout = program_.timings().AnnounceTimeout;
    if (timeout == AnnounceDialogModel::kTimeoutMs) return;
    if (FrmAnnounceMsg* window = host_->last(); window && window->Timer1()->isActive())
      window->Timer1()->start(std::max(timeout, 1));
  };
  hooks.End_Program = [](int code) { QCoreApplication::exit(code); };
  hooks.Show_Processing = [this](const ProcessingView& view) {
    // A run begins with a window of its own; one that is still closing after
    // the run before is left to close.
    if (!processing_ || processing_->TimerClose()->isActive()) {
      FrmProcessing::Options options;
      options.main_window_maximised = isMaximized();
      options.bAutoShowProcess_Action = program_.state().system.bAutoShowProcess_Action;
      options.back_color = back_color_;
      processing_ = new FrmProcessing(view, options, this);
      processing_->show();
    }
    if (view.ended)
      processing_->Show_End(view);
    else
      processing_->Show_Progress(view);
  };
  program_.Attach_View(*host_, std::move(hooks));
  Refresh();
}

FrmMain::~FrmMain() {
  // Message windows still open tell the program they have gone; let them do
  // it while the program is still there.
  // (The dialog classes carry no meta-object of their own, so a cast by
  // meta-object would take every dialog, the processing window too.)
  for (QDialog* dialog : findChildren<QDialog*>())
    if (auto* window = dynamic_cast<FrmAnnounceMsg*>(dialog)) delete window;
  if (wait_) delete wait_.data();
  program_.Detach_View();
}

void FrmMain::Refresh() {
  const MainState& s = program_.state();
  const std::string& colour = s.appearance.int_Back_Color;
  if (!colour.empty() && colour.size() <= 8 && colour.find_first_not_of("0123456789") == std::string::npos)
    back_color_ = static_cast<int>(Val_Whole(colour));
  setWindowTitle(Q(s.run.str_Main_Caption));
  lbl_status_com_->setText(Q(s.run.LblStatusCom));
  lbl_log_on_->setText(Q(s.run.LblLogOn));
  lbl_count_all_->setText(Q(s.day_counters.LblCountAll));
  lbl_err_show_->setText(Q(s.day_counters.LblErrShow));
  label_type0_->setText(s.pending_schedule.LabelType0.empty() ? QStringLiteral("0") : Q(s.pending_schedule.LabelType0));
  lbl_email_->setText(Q(s.run.LblEmail));
  label_dbase_->setText(Q(s.pending_schedule.LabelDBase));
  for (int n = 1; n <= kSiteCount; ++n) site_status_[n]->setText(Site_Status_Text(s, n));
}

void FrmMain::closeEvent(QCloseEvent* event) {
  // The program decides (ready state, administrator, question); the window
  // stays until it has.
  event->ignore();
  if (!program_.shutdown_done()) program_.Form_Unload_Request();
}

}  // namespace ovira
