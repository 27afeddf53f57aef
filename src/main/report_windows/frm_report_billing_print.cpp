// The Billing window on paper: its list with each cell in its colour, and
// the "All Report" run that prints every item of the selection as one
// document (billing_print_all.h holds the run itself).
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

#include "main/report_windows/frm_billing_type_print.h"
#include "main/report_windows/frm_report_billing.h"
#include "main/startup/print_job.h"
#include "platform/diag_log.h"
#include "shared/announce.h"
#include "shared/ui/screen_units.h"

namespace ovira {

namespace {

constexpr std::string_view kWaitPrinting = "Please wait printing now !";
constexpr std::string_view kNotPrinted = "These items were not printed :";
constexpr std::string_view kClickOk = "Click OK to continue ...";

}  // namespace

// On a Thai window the last kBillingTrailingRows rows of the list stay off the paper. The cut is
// made in the print list alone, so the table in run() and the list on the screen keep them.
PrintList FrmReportBilling::Print_List() const {
  PrintList list = Print_List_Of(run().table, Title_Line(), true);
  if (Thai()) Leave_Out_Last_Rows(list, kBillingTrailingRows);
  return list;
}

// Without the "All Report" tick the base window prints the list shown. With it nothing prints from
// here directly: the run starts from the answer of the type dialog.
void FrmReportBilling::Print_Confirmed() {
  if (!check_print_all_->isChecked()) {
    FrmReportWindow::Print_Confirmed();
    return;
  }
  QPointer<FrmReportBilling> self(this);
  Open_Billing_Type_Print(state_.appearance.int_Back_Color, language(), this, [self](const std::string& answer) {
    // Closed without "O.K": nothing prints.
    if (!self || answer.empty() || self->Busy()) return;
    // Busy() was asked again above because other work may have begun while the dialog stood open.
    // Only the answer kPrintFillData turns fill on; any other text that is not empty prints with
    // fill off.
    self->Start_Print_All(answer == kPrintFillData);
  });
}

// Gives a function that builds into the run handed to it and returns the job caption of the
// result. build_run_item, when set, takes the place of the normal build. The options, display and
// inputs are gathered once, in this call, and not again for each item. The print run and the
// export run both use it.
std::function<std::string(ReportRun&)> FrmReportBilling::Run_Item_Build() const {
  std::function<BillingResult(ReportRun&)> build = build_run_item;
  if (!build) {
    build = [options = Options(), display = Display(), inputs = Report_Inputs_Of(state_, context_.clock)](
                ReportRun& r) { return Do_Build_Billing_Report(r, inputs, options, display); };
  }
  return [build](ReportRun& r) { return build(r).job_caption; };
}

void FrmReportBilling::Start_Print_All(bool fill) {
  state_.run.int_Idle_Minutes = 0;
  // The printer's orientation and paper are put back when the run ends.
  saved_orientation_ = state_.run.int_Orientation_Code;
  saved_paper_ = state_.run.int_Paper_Size_Code;

  BillingPrintAll::Services services;
  services.stepping = stepping_.services();
  services.build = Run_Item_Build();
  // The plain this is enough here: print_all_ belongs to the window, so the service does not
  // outlive it.
  services.print_list = [this](const ReportTable& table, const std::string& label) {
    return Print_List_Of(table, Title_With_Mark(Title_In_Window_Language(Without_Line_Breaks(label)), table), true);
  };

  // Paired with the End_Busy in Finish_Print_All, which every started run has to reach.
  Begin_Busy();
  print_all_ = std::make_unique<BillingPrintAll>(run().criteria, language(), Dial_Code(), fill,
                                                 Current_Print_Job(state_, "Billing"),
                                                 Print_Extras(state_, context_.clock), std::move(services));
  check_print_all_->setEnabled(false);
  // The notice is made at the first run and only shown again by later ones; as a child of the
  // window it is deleted with it.
  if (!cmd_wait_printing_) {
    cmd_wait_printing_ = new QPushButton(this);
    cmd_wait_printing_->setObjectName(QStringLiteral("CmdWaitPrinting"));
    QFont look(QStringLiteral("Tahoma"));
    look.setPointSizeF(18);
    look.setBold(true);
    cmd_wait_printing_->setFont(look);
    // A twip is 1/1440 inch, so at 96 dots an inch 15 twips make a pixel: the notice would stand
    // at 304, 176 and measure 400 by 105.
    cmd_wait_printing_->setGeometry(Twips_To_Px(this, 4560), Twips_To_Px(this, 2640), Twips_To_Px(this, 6000),
                                    Twips_To_Px(this, 1575));
  }
  cmd_wait_printing_->setText(QString::fromUtf8(kWaitPrinting.data(), static_cast<qsizetype>(kWaitPrinting.size())));
  cmd_wait_printing_->show();
  cmd_wait_printing_->raise();
  Diag_Log(DiagEvent::Print, std::string("billing print of every item started") + (fill ? " (items with cost only)" : ""));

  QPointer<FrmReportBilling> self(this);
  Schedule(context_.timings.print_all_ms, [self] {
    if (self) self->Print_All_Tick();
  });
}

// Each tick arms the next one itself, so two steps never overlap. A tick that finds no run does
// nothing and ends the chain.
void FrmReportBilling::Print_All_Tick() {
  if (!print_all_) return;
  state_.run.int_Idle_Minutes = 0;
  // One item a tick, so that the window paints between items.
  if (!print_all_->Step()) {
    Finish_Print_All();
    return;
  }
  QPointer<FrmReportBilling> self(this);
  Schedule(context_.timings.print_all_ms, [self] {
    if (self) self->Print_All_Tick();
  });
}

void FrmReportBilling::Finish_Print_All() {
  // Taken out of the member first, so print_all_ is empty from here on, while the pages and
  // notices stay readable until this method returns.
  const std::unique_ptr<BillingPrintAll> finished = std::move(print_all_);
  PrintOutcome out;
  if (context_.print_device) {
    out = finished->Print(*context_.print_device);
  } else {
    // Nothing is printed, yet the steps below still run: the settings are put back, the notice
    // goes and the busy mark ends.
    out.error = "no print device";
  }
  state_.run.int_Orientation_Code = saved_orientation_;
  state_.run.int_Paper_Size_Code = saved_paper_;
  cmd_wait_printing_->hide();
  End_Busy();

  Diag_Log(DiagEvent::Print,
           "billing print of every item ended: " + std::to_string(out.pages) + " of " +
               std::to_string(finished->pages().size()) + " pages printed" +
               (out.pdf.empty() ? std::string() : " to " + out.pdf.filename().string()) +
               (out.ok ? std::string() : " (" + out.error + ")"));
  // Where the pages went without a printer, then what was left out.
  Tell_Print_To_Pdf(state_.announce, Host(), out);
  // Asked after printing, because the answer depends on the outcome as well as on the items
  // walked.
  const std::vector<std::string> not_printed = finished->Not_Printed(out);
  if (!not_printed.empty() || !finished->notices().empty()) {
    Show_Announce_Msg(state_.announce, Host(), not_printed.empty() ? "" : kNotPrinted,
                      Joined_Texts(not_printed), Joined_Texts(finished->notices()), kClickOk, 2);
  }

  // The window goes on with the last item of the selection.
  bool moved = false;
  while (stepping_.Next(Dial_Code())) moved = true;
  Apply_Step();
  // From the second of five items Next succeeds three times and the last item is loaded. A window
  // that stood on the last item already keeps its list.
  if (moved) Start_Reload();
}

}  // namespace ovira
