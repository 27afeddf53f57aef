#include "main/window/frm_main.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QTimer>

#include "main/reports/engine/call_filters.h"
#include "main/window/frm_wait.h"
#include "platform/ini_file.h"
#include "shared/frm_announce.h"
#include "shared/printer_choice.h"
#include "shared/settings_file.h"
#include "shared/settings_table.h"
#include "shared/sites.h"
#include "shared/text.h"
#include "shared/ui/column_fit.h"
#include "shared/ui/screen_units.h"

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

// The colour number the message windows take: the system button face keeps
// its marker, any other colour its blue-green-red number.
int Back_Colour_Number(const std::string& colour_text) {
  const ScreenColour c = Colour_From_Number(colour_text);
  if (c.system_button_face) return static_cast<int>(0x8000000Fu);
  return c.blue << 16 | c.green << 8 | c.red;
}

}  // namespace

FrmMain::FrmMain(MainProgram& program)
    : program_(program), state_(program.state()), timings_(program.timings()), commands_(program) {
  setWindowTitle(QStringLiteral("Ovira"));
  setObjectName(QStringLiteral("FrmMain"));
  auto* central = new QWidget(this);
  central->setAutoFillBackground(true);
  panel_ = new QWidget(central);
  auto* grid = new QGridLayout(panel_);
  grid->setContentsMargins(6, 4, 6, 0);
  grid->setVerticalSpacing(1);
  auto label = [&](const char* name, int row, int col) {
    auto* l = new QLabel(panel_);
    l->setObjectName(QLatin1String(name));
    grid->addWidget(l, row, col);
    return l;
  };
  lbl_status_com_ = label("LblStatusCom", 0, 0);
  lbl_log_on_ = label("LblLogOn", 0, 1);
  lbl_count_all_ = label("LblCountAll", 1, 0);
  lbl_err_show_ = label("LblErrShow", 1, 1);
  label_type0_ = label("LabelType0", 1, 2);
  label_dbase_ = label("LabelDBase", 2, 0);
  // The queue state and the e-mail schedule share one place; a click on the
  // one shown shows the other.
  lbl_email_ = label("LblEmail", 2, 0);
  lbl_email_->hide();
  for (int n = 1; n <= kSiteCount; ++n)
    site_status_[n] = label(("SiteStatus" + std::to_string(n)).c_str(), 3 + (n - 1) / 3, (n - 1) % 3);

  // The live list: a table over the ring's model, its titles in its own
  // title row, so the header stays hidden.
  MainState& state = state_;
  LiveListSources sources{state.display_ring, state.list_layout, state.calling_show, state.reload,
                          state.system,       state.system_keys, state.sites,        state.run,
                          state.directory.extensions};
  live_list_ = std::make_unique<LiveListModel>(sources);
  // The find criteria narrow the list while the find label reads "Find".
  live_list_->find_filter = [this](const ListCall& call, const std::array<std::string, kListColumns + 1>&) {
    const FindFields fields{call.field[kFieldDialNumber], call.field[kFieldExtension], call.field[kFieldTrunk],
                            call.field[kFieldDestinationGroup]};
    return Do_Find_Pattern_Filter(state_.day_counters.LblFind, state_.find, fields);
  };
  open_column_layout = [this](std::function<void(const std::string&)> done) {
    commands_.Open_Column_Layout(std::move(done));
  };
  open_call_kind_window = [this] { commands_.MnuCallShowAll_Click(); };
  list_view_ = new QTableView(central);
  list_view_->setObjectName(QStringLiteral("Listview_PABX"));
  list_view_->setModel(live_list_.get());
  list_view_->horizontalHeader()->hide();
  list_view_->verticalHeader()->hide();
  list_view_->verticalHeader()->setDefaultSectionSize(list_view_->fontMetrics().height() + 4);
  list_view_->setShowGrid(false);
  list_view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_view_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_view_->setWordWrap(false);
  list_view_->installEventFilter(this);
  connect(list_view_, &QAbstractItemView::doubleClicked, this, [this] { Listview_PABX_DblClick(); });
  setCentralWidget(central);
  resize(900, 600);

  host_ = std::make_unique<QtAnnounceHost>(this, back_color_);
  program_.Attach_View(*host_, View_Hooks());
  Build_Menus_And_Buttons();
  Attach_Print_And_Labels();
  Apply_Background_Colour();
  Refresh();
}

// What the program asks of its main window: the wait and processing
// windows, showing and hiding, the list and colours, the message timeout
// and the end of the program.
MainWindowHooks FrmMain::View_Hooks() {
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
  hooks.Show_List_From_Ring = [this] { Show_List_From_Ring(); };
  hooks.Apply_Background_Colour = [this] {
    Apply_Background_Colour();
    Refresh();
  };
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
  return hooks;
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
  list_view_->setModel(nullptr);
}

void FrmMain::Refresh() {
  const MainState& s = state_;
  if (s.appearance.int_Back_Color != applied_colour_) Apply_Background_Colour();
  setWindowTitle(Q(s.run.str_Main_Caption));
  lbl_status_com_->setText(Q(s.run.LblStatusCom));
  lbl_log_on_->setText(Q(s.run.LblLogOn));
  lbl_count_all_->setText(Q(s.day_counters.LblCountAll));
  lbl_err_show_->setText(Q(s.day_counters.LblErrShow));
  label_type0_->setText(s.pending_schedule.LabelType0.empty() ? QStringLiteral("0") : Q(s.pending_schedule.LabelType0));
  lbl_email_->setText(Q(s.run.LblEmail));
  label_dbase_->setText(Q(s.pending_schedule.LabelDBase));
  for (int n = 1; n <= kSiteCount; ++n) site_status_[n]->setText(Site_Status_Text(s, n));
  Refresh_Status_Labels();
  Refresh_Menus_And_Buttons();
}

void FrmMain::Apply_Background_Colour() {
  const std::string& colour = state_.appearance.int_Back_Color;
  applied_colour_ = colour;
  if (!Trim_Blanks(colour).empty()) back_color_ = Back_Colour_Number(colour);
  const QColor back = Colour_Of_Number(static_cast<uint32_t>(back_color_), palette());
  QWidget* central = centralWidget();
  QPalette p = central->palette();
  p.setColor(QPalette::Window, back);
  central->setPalette(p);
  QPalette lp = list_view_->palette();
  lp.setColor(QPalette::Base, back);
  lp.setColor(QPalette::AlternateBase, back);
  list_view_->setPalette(lp);
}

void FrmMain::Apply_List_Columns() {
  const auto widths = live_list_->Column_Widths_Twips();
  for (int i = 1; i <= kListColumns; ++i) {
    const int px = Twips_To_Px(list_view_, widths[static_cast<size_t>(i)]);
    // A width of 0 hides the column; it keeps its place.
    list_view_->setColumnHidden(i - 1, px <= 0);
    if (px > 0) list_view_->setColumnWidth(i - 1, px);
  }
}

void FrmMain::Apply_Screen_Font() {
  const FontChoice f = Screen_Font_Of(state_.system_keys);
  if (f.family.empty() || f.point_size <= 0) return;
  QFont font(Q(f.family));
  font.setPointSizeF(f.point_size);
  font.setBold(f.bold);
  font.setItalic(f.italic);
  // The property list shows in the same font as the live list.
  if (property_view_ && property_view_->font() != font) property_view_->setFont(font);
  if (font == list_view_->font()) return;
  list_view_->setFont(font);
  list_view_->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 4);
}

void FrmMain::Show_List_From_Ring() {
  // The list is hidden while its rows change, so it repaints once.
  const bool was_visible = list_view_->isVisible();
  list_view_->setUpdatesEnabled(false);
  Form_Resize();
  Apply_Screen_Font();
  Apply_List_Columns();
  live_list_->Rebuild();
  const std::vector<std::string> lines = live_list_->Redraw();
  // The layout's widths are where the columns start: each is widened to
  // its title and longest entry, and one with neither (the site column of a
  // single site) takes no room.
  Fit_Columns(*list_view_);
  Write_Web_Monitor_File(state_.display_ring, lines, state_.run.bWeb_Server_Running);
  list_view_->scrollToTop();
  list_view_->setUpdatesEnabled(true);
  if (was_visible) list_view_->viewport()->update();
}

bool FrmMain::Ready_For_Keys() {
  MainRunState& run = state_.run;
  run.int_Log_Off_Idle_Minutes = 0;
  return run.str_Work_State == "Make_Ready" && !run.bBusy;
}

void FrmMain::Form_KeyUp(int key, bool from_list) {
  if (!Ready_For_Keys()) return;
  MainRunState& run = state_.run;
  if (key == Qt::Key_S) {
    if (!from_list) {
      if (list_view_->isVisible()) list_view_->setFocus();
    } else if (Rule_R_Allows(state_.user_levels.str_Level_Login_Action_Status, state_.log_on.str_Log_On_Level) &&
               open_call_kind_window) {
      open_call_kind_window();
    }
    return;
  }
  const std::optional<std::string> choice = Site_Key_Choice(key, state_.sites);
  if (!choice) return;
  const std::string& site = *choice;
  const int n = site == "0" ? 1 : static_cast<int>(Val_Whole(site));
  lbl_status_com_->setToolTip(Q("Double click - Communication Monitoring ... [ " + std::to_string(n) + " ]"));
  Switch_To_Set_Mode(run, program_.TimerPoolingSource);
  run.str_Show_Site = site;
  run.LblStatusCom = site == "0" ? "PABX : " + state_.sites.str_Site_Pabx[1]
                                 : "PABX [" + site + "] : " + state_.sites.str_Site_Pabx[static_cast<size_t>(n)];
  state_.main_timers.bShapeComport_Green =
      Trim_Blanks(Stored_Setting(Site_Row(n, "StatusPort"))) == "OK";
  run.bBusy = true;
  live_list_->Clear();
  run.str_Deferred_Action = "Lang";
  Arm_Timer(program_.TimerReload, timings_.TimerReload);
  Refresh();
}

void FrmMain::Listview_PABX_DblClick() {
  if (!Ready_For_Keys()) return;
  MainRunState& run = state_.run;
  Switch_To_Set_Mode(run, program_.TimerPoolingSource);
  auto back_to_live = [this] {
    Scan_Data_Click(state_.run, state_.intake, program_.TimerPoolingSource, timings_.TimerPoolingSource);
    Refresh();
  };
  if (run.str_Admin_Log_On != "YES" || !open_column_layout) {
    back_to_live();
    return;
  }
  open_column_layout([this, back_to_live](const std::string& result) {
    if (result.empty()) {
      back_to_live();
      return;
    }
    Apply_List_Columns();
    state_.run.bBusy = true;
    live_list_->Clear();
    state_.run.str_Deferred_Action = "Connection";
    Arm_Timer(program_.TimerReload, timings_.TimerReload);
  });
}

void FrmMain::keyReleaseEvent(QKeyEvent* event) {
  if (!event->isAutoRepeat()) Form_KeyUp(event->key(), false);
  QMainWindow::keyReleaseEvent(event);
}

bool FrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_view_ && event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat()) Form_KeyUp(key->key(), true);
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void FrmMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Form_Resize();
}

void FrmMain::Form_Resize() {
  // The list takes the window less its two margins; the labels sit in the
  // height margin above it. A window smaller than its margins keeps what
  // was set before.
  QWidget* central = centralWidget();
  if (!central || !list_view_) return;
  const int width_margin = Twips_To_Px(this, state_.appearance.int_Main_Width_Margin);
  const int height_margin = Twips_To_Px(this, state_.appearance.nMain_Height_Margin);
  const int w = central->width() - width_margin;
  // The menu bar and the button row stand above the central area, so the
  // margin is taken from its height.
  const int h = central->height() - height_margin;
  if (w <= 0 || h <= 0) return;
  const int top = std::max(central->height() - h - Twips_To_Px(this, 120), 0);
  panel_->setGeometry(0, 0, central->width(), top);
  list_view_->setGeometry(width_margin / 2, top, w, std::min(h, central->height() - top));
  if (property_view_) property_view_->setGeometry(list_view_->geometry());
}

void FrmMain::closeEvent(QCloseEvent* event) {
  // The program decides (ready state, administrator, question); the window
  // stays until it has.
  event->ignore();
  if (!program_.shutdown_done()) program_.Form_Unload_Request();
}

}  // namespace ovira
