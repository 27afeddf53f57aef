// The Billing window's Text and Excel buttons. Each exports the item shown;
// with "All Report" ticked, every item of the selection from the first to
// the last, whatever item is shown, into one file. Such a run is the item
// walk the print of every item takes too (billing_item_walk.h), one item
// per turn of the event loop, while the window keeps its list and shows the
// notice "Export to File. Please wait !" with the busy flag set; afterwards
// the window shows the last item. An item that cannot be built is left out
// and named; the file is written once every item is walked, so a run that
// is ended early leaves no file behind.
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <stdexcept>

#include "main/report_windows/frm_report_billing.h"
#include "main/reports/export/frm_browse.h"
#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "shared/announce.h"
#include "shared/property_settings.h"

namespace ovira {

namespace {

constexpr std::string_view kClickOk = "Click OK to continue ...";
constexpr std::string_view kNotExported = "These items were not exported :";

}  // namespace

struct FrmReportBilling::ExportRun {
  ExportItems items;  // the items taken so far
  std::unique_ptr<BillingItemWalk> walk;
  ExportWrite write;
};

void FrmReportBilling::Build_Export_Controls() {
  cmd_wait_excel_ = new QPushButton(QStringLiteral("Export to File. Please wait !"), band_);
  cmd_wait_excel_->setObjectName(QStringLiteral("CmdWaitExcel"));
  QFont bold = cmd_wait_excel_->font();
  bold.setBold(true);
  cmd_wait_excel_->setFont(bold);
  cmd_wait_excel_->hide();
  if (auto* row = qobject_cast<QHBoxLayout*>(band_->layout())) row->insertWidget(row->count() - 1, cmd_wait_excel_);
  connect(cmd_text_, &QPushButton::clicked, this, [this] { CmdText_Click(); });
  connect(cmd_excel_, &QPushButton::clicked, this, [this] { CmdExcel_Click(); });
}

BillingExportHeading FrmReportBilling::Export_Heading() const {
  return {Company_Name_For_Language(language()), windowTitle().toStdString(), LabelDate()->text().toStdString()};
}

FrmReportBilling::ExportItems FrmReportBilling::Shown_Export_Items() {
  return {Billing_Export_Item(run().table, state_.list_layout, Title_Line())};
}

void FrmReportBilling::Tell_Export(const ExportResult& result) {
  Announce_Export_Result(result, state_.announce, Host());
}

void FrmReportBilling::Choose_Export_File(const std::string& extension,
                                          std::function<void(const std::filesystem::path&)> chosen) {
  ExportChooser chooser = export_chooser;
  if (!chooser) {
    QPointer<FrmReportBilling> self(this);
    FrmBrowseContext browse{App_Path(), state_.appearance.int_Back_Color, [self](const std::string& text) {
                              if (self)
                                Show_Announce_Msg(self->state_.announce, self->Host(), "", text, "", kClickOk,
                                                  2);
                            }};
    chooser = Browse_Export_Chooser(std::move(browse), this);
  }
  QPointer<FrmReportBilling> self(this);
  chooser(Export_Base_Name("Report", context_.clock.Now()), extension,
          [self, chosen = std::move(chosen)](const std::filesystem::path& file) {
            // A chooser left without a name writes nothing.
            if (self && !file.empty()) chosen(file);
          });
}

void FrmReportBilling::Export_Items(ExportWrite write) {
  if (check_print_all_->isChecked())
    Start_Export_Run(std::move(write));
  else
    write(Shown_Export_Items());
}

void FrmReportBilling::CmdText_Click() {
  state_.run.int_Idle_Minutes = 0;
  if (Busy() || !ready_) return;
  QPointer<FrmReportBilling> self(this);
  Choose_Export_File("txt", [self](const std::filesystem::path& file) {
    if (!self || self->Busy()) return;
    self->Export_Items([self, file](ExportItems items) {
      if (self) self->Tell_Export(Export_Billing_Text(self->Export_Heading(), items, file));
    });
  });
}

void FrmReportBilling::CmdExcel_Click() {
  state_.run.int_Idle_Minutes = 0;
  if (Busy() || !ready_) return;
  QPointer<FrmReportBilling> self(this);
  const bool thai = Thai();
  // The sheet file at a path the chooser gives.
  auto sheet_file = [self, thai](ExportItems items) {
    if (!self) return;
    auto held = std::make_shared<ExportItems>(std::move(items));
    self->Choose_Export_File("xlsx", [self, held, thai](const std::filesystem::path& file) {
      if (self) self->Tell_Export(Export_Billing_Sheet(self->Export_Heading(), *held, file, thai));
    });
  };
  switch (Choose_Excel_Route(check_csv_->isChecked(), state_.system.str_Export_Data_To_XLS_Only)) {
    case ExcelRoute::Csv:
      return Export_Items([self, thai](ExportItems items) {
        if (self)
          self->Tell_Export(
              Export_Billing_Csv(self->Export_Heading(), items, App_Path(), self->context_.clock.Now(), thai));
      });
    case ExcelRoute::File:
      // The file is named before the run starts.
      return Choose_Export_File("xlsx", [self, thai](const std::filesystem::path& file) {
        if (!self || self->Busy()) return;
        self->Export_Items([self, file, thai](ExportItems items) {
          if (self) self->Tell_Export(Export_Billing_Sheet(self->Export_Heading(), items, file, thai));
        });
      });
    case ExcelRoute::Desktop:
      break;
  }
  const bool all = check_print_all_->isChecked();
  Export_Items([self, all, sheet_file](ExportItems items) {
    if (!self || !Billing_Export_Has_Rows(items)) return;
    const DesktopOpener opener = self->desktop_opener ? self->desktop_opener : Default_Desktop_Opener();
    const std::filesystem::path file =
        Claim_Desktop_Sheet_File(App_Path(), Export_Base_Name("Report", self->context_.clock.Now()));
    const DesktopRoute route = Show_Sheet_In_Desktop(
        file, "Sheet1", Billing_Desktop_Sheet(self->Export_Heading(), items), opener, [self, file](OpenOutcome o) {
          if (self && o != OpenOutcome::Opened) self->Tell_Export(Desktop_Sheet_Kept(file));
        });
    if (route == DesktopRoute::Handed) return;
    // No spreadsheet program to show the sheet: the file route instead.
    // After a run, every later sheet export of this program run takes it at
    // once.
    if (all) self->state_.system.str_Export_Data_To_XLS_Only = "1";
    Diag_Log(DiagEvent::Export, "no spreadsheet program for the Billing sheet; the sheet file is asked for");
    sheet_file(std::move(items));
  });
}

void FrmReportBilling::Start_Export_Run(ExportWrite write) {
  if (Busy() || !ready_) return;
  // The first item's title line as the window shows it when it stands there:
  // its own line when it is there now, else the line a step back gives.
  ReportCriteria probe_criteria = run().criteria;
  BillingItemStepping probe(probe_criteria, language(), stepping_.services());
  if (!probe.Set_Up()) return;  // a selection without an item to build
  std::string first_label = probe.view().label;
  if (stepping_.index() == probe.first())
    first_label = Label_Job();
  else if (probe.Next(Dial_Code()) && probe.Previous(Dial_Code()))
    first_label = probe.view().label;

  auto r = std::make_shared<ExportRun>();
  r->write = std::move(write);
  BillingItemWalk::Services services;
  services.stepping = stepping_.services();
  services.build = Run_Item_Build();
  services.take = [this, items = &r->items, layout = state_.list_layout](const ReportRun& item_run,
                                                                         const std::string& label) {
    BillingExportItem item =
        Billing_Export_Item(item_run.table, layout, Title_With_Mark(Title_In_Window_Language(label), item_run.table));
    if (item.rows.empty()) throw std::runtime_error("the report holds no rows");
    items->push_back(std::move(item));
  };
  services.first_label = std::move(first_label);
  r->walk = std::make_unique<BillingItemWalk>(run().criteria, language(), Dial_Code(), std::move(services));
  export_run_ = std::move(r);
  Begin_Busy();
  cmd_wait_excel_->show();
  QPointer<FrmReportBilling> self(this);
  Schedule(0, [self] {
    if (self) self->Export_Run_Step();
  });
}

void FrmReportBilling::Export_Run_Step() {
  if (!export_run_) return;
  state_.run.int_Idle_Minutes = 0;
  if (!export_run_->walk->Step()) return End_Export_Run(true);
  QPointer<FrmReportBilling> self(this);
  Schedule(0, [self] {
    if (self) self->Export_Run_Step();
  });
}

void FrmReportBilling::End_Export_Run(bool complete) {
  std::shared_ptr<ExportRun> r = std::move(export_run_);
  cmd_wait_excel_->hide();
  End_Busy();
  if (!complete || !r) return;
  const std::vector<std::string> left_out = r->walk->Left_Out();
  Diag_Log(DiagEvent::Export, "Billing export run took " + std::to_string(r->items.size()) + " items, left out " +
                                  std::to_string(left_out.size()));
  // The items left out are named first; the file of the others follows.
  if (!left_out.empty() || !r->walk->notices().empty())
    Show_Announce_Msg(state_.announce, Host(), left_out.empty() ? "" : kNotExported, Joined_Texts(left_out),
                      Joined_Texts(r->walk->notices()), kClickOk, 2);
  if (!r->items.empty()) r->write(std::move(r->items));
  // The window stands on the last item, as a run of steps would leave it.
  bool moved = false;
  while (stepping_.Next(Dial_Code())) moved = true;
  if (moved) {
    Apply_Step();
    Start_Reload();
  }
}

}  // namespace ovira
