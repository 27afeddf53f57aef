// The main window's print kit, printer and font windows, and what its status
// labels do when clicked (the handlers are MainCommands').
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QTableView>

#include "main/report_windows/frm_report_anarize.h"
#include "main/report_windows/frm_report_billing.h"
#include "main/report_windows/frm_report_summary.h"
#include "main/report_windows/frm_report_traffic.h"
#include "main/reports/print/frm_font_setting.h"
#include "main/reports/print/frm_printer_setting.h"
#include "main/window/frm_main.h"
#include "main/window/live_list_print.h"
#include "platform/clock.h"
#include "shared/frm_announce.h"
#include "shared/printer_choice.h"
#include "shared/system_settings.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"

namespace ovira {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Hands the events of the watched widgets to one function.
class EventHook final : public QObject {
 public:
  EventHook(QObject* parent, std::function<bool(QObject*, QEvent*)> hook) : QObject(parent), hook_(std::move(hook)) {}
  // The function's answer goes straight back to Qt: true keeps the event from the watched widget,
  // false lets it through.
  bool eventFilter(QObject* watched, QEvent* event) override { return hook_(watched, event); }

 private:
  std::function<bool(QObject*, QEvent*)> hook_;
};

}  // namespace

// Runs once from the constructor, after the other labels, panel_'s grid and the central widget
// exist: it adds to the grid and installs filters on those labels.
void FrmMain::Attach_Print_And_Labels() {
  print_device_ = std::make_unique<QtListPrintDevice>(Program_Clock());
  // The rows are gathered when the function is called, so a print takes the list as it stands
  // then. The device stays owned by this window; the commands get a bare pointer.
  commands_.Set_List_Printing(print_device_.get(), [this] { return Live_List_Rows_For_Print(*live_list_); });
  // The criteria window's runs open their report windows, each over the
  // program's state and this window's printer.
  const auto context = [this] { return ReportWindowContext{state_, *host_, program_.clock(), print_device_.get(), {}, {}}; };
  // A hook that is already set is kept; only empty ones get the standard report window.
  if (!report_windows.billing) report_windows.billing = Billing_Report_Hook(context);
  if (!report_windows.summary) report_windows.summary = Summary_Report_Hook(context);
  if (!report_windows.analysis) report_windows.analysis = Analysis_Report_Hook(context);
  if (!report_windows.traffic) report_windows.traffic = Traffic_Report_Hook(context);
  // The print button and the print menus ask first; what follows the
  // question waits until it is answered.
  commands_.confirm_print = [this](const std::string& source, std::function<void()> done) {
    // Only the exact text "Property" selects the property list; any other source means the live
    // list. The preview below follows the same rule.
    if (source == "Property")
      commands_.Confirm_Print_Property_List(std::move(done));
    else
      commands_.Confirm_Print_Live_List(std::move(done));
  };
  commands_.preview = [this](const std::string& source) {
    if (source == "Property")
      commands_.Preview_Property_List();
    else
      commands_.Preview_Live_List();
  };

  auto* grid = qobject_cast<QGridLayout*>(panel_->layout());
  lbl_find_ = new QLabel(panel_);
  lbl_find_->setObjectName("LblFind");
  lbl_timer_unload_ = new QLabel(panel_);
  lbl_timer_unload_->setObjectName("LblTimerUnLoad");
  if (grid) {
    // Row 2 has these two cells free, because the queue label and the e-mail label share column 0.
    grid->addWidget(lbl_find_, 2, 1);
    grid->addWidget(lbl_timer_unload_, 2, 2);
  }
  // A child of the central widget outside any layout, so it can be dragged about. It is created
  // after the live list and therefore stacks above it.
  list_show_ip_status_ = new QListWidget(centralWidget());
  list_show_ip_status_->setObjectName("ListShowIPStatus");
  list_show_ip_status_->setGeometry(Twips_To_Px(this, 240), Twips_To_Px(this, 1200), Twips_To_Px(this, 3600),
                                    Twips_To_Px(this, 1800));
  list_show_ip_status_->hide();
  // Without tracking, move events arrive only while a button is held, so the move branch of
  // Status_Label_Event sees drags and not plain hovering.
  list_show_ip_status_->viewport()->setMouseTracking(false);

  // No Qt parent, since label_hook_ is the owner.
  label_hook_ = std::make_unique<EventHook>(nullptr, [this](QObject* w, QEvent* e) { return Status_Label_Event(w, e); });
  QObject* hook = label_hook_.get();
  // For the address list the viewport is watched, not the list itself: a scroll area gets its
  // mouse events there.
  for (QObject* o : std::initializer_list<QObject*>{label_type0_, lbl_count_all_, lbl_err_show_, lbl_find_,
                                                    lbl_status_com_, lbl_timer_unload_, lbl_log_on_,
                                                    label_dbase_, lbl_email_, list_show_ip_status_->viewport()})
    o->installEventFilter(hook);
}

// Sorts the watched events by widget, then by type. The list's viewport is dealt with completely
// in the first block; whatever comes after it concerns a label. The second press of a fast pair
// arrives as a double click, so two quick clicks on label_type0_ or lbl_find_ run their click
// handler once.
bool FrmMain::Status_Label_Event(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == list_show_ip_status_->viewport()) {
    if (type == QEvent::MouseButtonDblClick) {
      commands_.ListShowIPStatus_DblClick();
      return true;
    }
    if (type == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // The event's own position is relative to the viewport; going through the screen position
      // gives list coordinates, the same ones the move branch passes.
      const QPoint at = list_show_ip_status_->mapFromGlobal(mouse->globalPosition().toPoint());
      commands_.ListShowIPStatus_MouseDown(at.x(), at.y());
      // The press still reaches the list, so its normal handling of a click goes on.
      return false;
    }
    if (type == QEvent::MouseMove) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = list_show_ip_status_->mapFromGlobal(mouse->globalPosition().toPoint());
      // The handler is told whether the left button alone is down. Its answer is an offset, not a
      // position: with the list at (40, 60), an answer of (5, -3) moves it to (45, 57). No answer
      // leaves it where it is.
      if (auto by = commands_.ListShowIPStatus_MouseMove(mouse->buttons() == Qt::LeftButton, at.x(), at.y()))
        list_show_ip_status_->move(list_show_ip_status_->pos() + QPoint(by->first, by->second));
      // Kept from the list, which would otherwise treat the drag as a selection.
      return true;
    }
    return false;
  }
  if (type == QEvent::MouseButtonPress) {
    if (watched == label_type0_) commands_.LabelType_Click(0);
    if (watched == lbl_find_) commands_.LblFind_Click();
    // Neither click changes what the two labels say.
    if (watched == label_dbase_) {
      // Both labels sit in one grid cell, so one must go as the other comes. Refresh() sets the
      // text of both, hidden or not, so the one brought up is as current as the last refresh.
      label_dbase_->hide();
      lbl_email_->show();
    }
    if (watched == lbl_email_) {
      lbl_email_->hide();
      label_dbase_->show();
    }
    return false;
  }
  if (type == QEvent::MouseButtonDblClick) {
    if (watched == lbl_count_all_) commands_.LblCountAll_DblClick();
    if (watched == lbl_err_show_) commands_.LblErrShow_DblClick();
    if (watched == lbl_status_com_) commands_.LblStatusCom_DblClick();
    if (watched == lbl_timer_unload_) commands_.LblTimerUnLoad_DblClick();
    if (watched == lbl_log_on_) commands_.LblLogOn_DblClick();
    return true;
  }
  return false;
}

void FrmMain::Refresh_Status_Labels() {
  const MainState& s = state_;
  // The view hooks are attached before these labels are made, so a Refresh() can come in early;
  // lbl_find_ stands for the whole group here.
  if (!lbl_find_) return;
  lbl_find_->setText(Q(s.day_counters.LblFind));
  lbl_timer_unload_->setText(Q(s.main_timers.LblTimerUnLoad));
  lbl_timer_unload_->setToolTip(Q(Idle_Close_Tool_Tip(s.system.nMaxTimer_Open_Now_UnLoad)));
  lbl_status_com_->setEnabled(s.main_timers.bLblStatusCom_Enabled);
  list_show_ip_status_->setVisible(s.main_timers.bListShowIPStatus_Visible);
  // A hidden list is not refilled; it catches up on the first refresh that shows it.
  if (s.main_timers.bListShowIPStatus_Visible) {
    QStringList lines;
    for (const std::string& line : s.main_timers.ListShowIPStatus) lines << Q(line);
    // The rows are replaced only when they differ, as clearing them would lose the selection and
    // scroll position at each refresh. The count is compared first, so item(i) exists for each
    // index read: with 3 rows shown and 4 new lines, the loop does not run and the list is
    // refilled.
    bool same = list_show_ip_status_->count() == lines.size();
    for (int i = 0; same && i < lines.size(); ++i) same = list_show_ip_status_->item(i)->text() == lines[i];
    if (!same) {
      list_show_ip_status_->clear();
      list_show_ip_status_->addItems(lines);
    }
  }
}

void FrmMain::Open_Font_Window(FontWindowKind kind, MainCommands::WindowDone done) {
  const QFont list_font = list_view_->font();
  // The window starts from the font the list really shows, not from the stored setting.
  ScreenListFont start{list_font.family().toStdString(), list_font.bold(), list_font.italic(), list_font.pointSizeF()};
  auto* window = new FrmFontSetting(kind, state_.system_keys, start,
                                    Colour_Of_Number(static_cast<uint32_t>(back_color_), palette()), this);
  Open_Modal(window, [this, kind, done = std::move(done)](const std::string& result) {
    // The lists take the screen font after the screen window, Cancel too.
    if (kind == FontWindowKind::Screen) Apply_Screen_Font();
    // Called last, after the lists have their font; the default `done` is empty and must not be
    // called.
    if (done) done(result);
  });
}

void FrmMain::Open_Printer_Window(MainCommands::WindowDone done) {
  MainRunState& run = state_.run;
  // The default printer is written to the run state, not just handed to the window, so the tool
  // tip below has a name even when the window leaves the choice alone.
  if (run.str_Current_Printer.empty()) run.str_Current_Printer = Default_Printer_Name();
  auto* window = new FrmPrinterSetting(System_Printer_Names(),
                                       CurrentPrinter{run.str_Current_Printer, run.int_Paper_Size_Code,
                                                      run.int_Orientation_Code},
                                       state_.system_keys, Colour_Of_Number(static_cast<uint32_t>(back_color_), palette()),
                                       this);
  Open_Modal(window, [this, done = std::move(done)](const std::string& result) {
    // Set before Refresh(), which redraws from the state, and before `done`, so the caller finds
    // both up to date.
    state_.run.CmdPrintMain_ToolTip = state_.run.str_Current_Printer;
    Refresh();
    if (done) done(result);
  });
}

}  // namespace ovira
