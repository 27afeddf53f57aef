// The main window's menu bar and command buttons: they forward to the
// commands, and show the menu and button state the commands keep.
#include <QAction>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolBar>

#include "main/config/frm_menu_speed_reload.h"
#include "main/config/frm_reload.h"
#include "main/config/frm_web_service.h"
#include "main/lists/frm_list_windows.h"
#include "main/options/frm_option_windows.h"
#include "main/directory/frm_auto_slip.h"
#include "main/directory/frm_ext_set.h"
#include "main/directory/frm_group_set.h"
#include "main/email/frm_email_report.h"
#include "main/email/frm_q_email_send.h"
#include "main/rates/frm_rate_windows.h"
#include "main/sites/frm_eng_format_pabx.h"
#include "main/sites/frm_parameter_multi_channel.h"
#include "main/sites/frm_thai_zone_set.h"
#include "main/sites/frm_time_set.h"
#include "main/startup/collector_restart.h"
#include "main/startup/main_texts.h"
#include "main/trunks/frm_trunk_set.h"
#include "main/users/frm_change_password.h"
#include "main/users/frm_log_on.h"
#include "main/users/frm_menu_user_account.h"
#include "main/window/frm_main.h"
#include "main/window/ui/property_list_view.h"
#include "main/report_windows/frm_billing.h"
#include "main/startup/ui/registered_window.h"
#include "shared/appearance_settings.h"
#include "shared/frm_announce.h"
#include "shared/number_lists.h"
#include "shared/record_helpers.h"
#include "platform/app_path.h"
#include "shared/ui/modal_window.h"
#include "shared/text.h"

namespace ovira {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

using Handler = void (MainCommands::*)();

// The name must match an entry of Main_Menu_Tree letter for letter, because
// Build_Menus_And_Buttons pairs the two by plain comparison.
struct MenuHandler {
  std::string_view name;
  Handler handler;
};

// A menu entry whose name is not found here gets no handler from this table and raises no error,
// so a new command needs a row here as well as its place in the menu tree. Odd spellings such as
// MnuChangeLaunguage are keys and have to stay the same in both places.
constexpr MenuHandler kMenuHandlers[] = {
    {"MnuPrinting", &MainCommands::MnuPrinting_Click},
    {"MnuPrintingPreview", &MainCommands::MnuPrintingPreview_Click},
    {"MnuPrintingSetting", &MainCommands::MnuPrintingSetting_Click},
    {"MnuFontOnScreen", &MainCommands::MnuFontOnScreen_Click},
    {"MnuFontOnPrint", &MainCommands::MnuFontOnPrint_Click},
    {"MnuExit", &MainCommands::MnuExit_Click},
    {"MnuLogon", &MainCommands::MnuLogon_Click},
    {"MnuLogoff", &MainCommands::MnuLogoff_Click},
    {"MnuChangePassword", &MainCommands::MnuChangePassword_Click},
    {"MnuUserAccount", &MainCommands::MnuUserAccount_Click},
    {"MnuConfigPort", &MainCommands::MnuConfigPort_Click},
    {"MnuChangeExchange", &MainCommands::MnuChangeExchange_Click},
    {"MnuPabxName", &MainCommands::MnuPabxName_Click},
    {"MnuAutoSlip", &MainCommands::MnuAutoSlip_Click},
    {"MnuQEmail", &MainCommands::MnuQEmail_Click},
    {"MnuStartupPC", &MainCommands::MnuStartupPC_Click},
    {"MnuShowComport", &MainCommands::MnuShowComport_Click},
    {"MnuWebService", &MainCommands::MnuWebService_Click},
    {"MnuCallShowAll", &MainCommands::MnuCallShowAll_Click},
    {"MnuChangeTimer", &MainCommands::MnuChangeTimer_Click},
    {"MnuChangeRate", &MainCommands::MnuChangeRate_Click},
    {"MnuReload", &MainCommands::MnuReload_Click},
    {"MnuChangeLaunguage", &MainCommands::MnuChangeLaunguage_Click},
};

// The picture counts only when the caption is empty. Rows with a caption carry SP_CustomBase as a
// filler that is not read. A null handler means that the click is connected separately.
struct ButtonEntry {
  std::string_view name;
  std::string_view caption;  // empty: a picture button, its tool tip as its text
  QStyle::StandardPixmap picture;
  Handler handler;
};

// The row order is the order from left to right in the command bar. Refresh_Menus_And_Buttons
// walks the same table, so each name here is also a key of buttons_.
const ButtonEntry kButtons[] = {
    {"CmdScanData", "", QStyle::SP_BrowserReload, &MainCommands::CmdScanData_Click},
    {"CmdDetail", "", QStyle::SP_FileDialogDetailedView, &MainCommands::CmdDetail_Click},
    {"CmdAnarize", "", QStyle::SP_FileDialogInfoView, &MainCommands::CmdAnarize_Click},
    {"CmdSummary", "", QStyle::SP_FileDialogListView, &MainCommands::CmdSummary_Click},
    {"CmdTraffic", "", QStyle::SP_DriveNetIcon, &MainCommands::CmdTraffic_Click},
    {"CmdDepartment", "", QStyle::SP_DirHomeIcon, &MainCommands::CmdDepartment_Click},
    {"CmdExtension", "", QStyle::SP_ComputerIcon, &MainCommands::CmdExtension_Click},
    {"CmdTrunk", "", QStyle::SP_DriveHDIcon, &MainCommands::CmdTrunk_Click},
    {"CmdProperty", "", QStyle::SP_FileDialogContentsView, &MainCommands::CmdProperty_Click},
    {"CmdText", "Text Excel", QStyle::SP_CustomBase, nullptr},
    {"CmdSearch", "", QStyle::SP_FileDialogStart, &MainCommands::CmdSearch_Click},
    {"CmdPrintMain", "", QStyle::SP_DialogSaveButton, &MainCommands::CmdPrintMain_Click},
    {"CmdSetTools", "< Tools >", QStyle::SP_CustomBase, &MainCommands::CmdSetTools_Click},
    {"CmdSizeUp", "^", QStyle::SP_CustomBase, &MainCommands::CmdSizeUp_Click},
    {"CmdSizeDown", "v", QStyle::SP_CustomBase, &MainCommands::CmdSizeDown_Click},
    {"CmdSizeLeft", "<", QStyle::SP_CustomBase, &MainCommands::CmdSizeLeft_Click},
    {"CmdSizeRight", ">", QStyle::SP_CustomBase, &MainCommands::CmdSizeRight_Click},
    {"CmdDoSendEmail", "< E-mail >", QStyle::SP_CustomBase, &MainCommands::CmdDoSendEmail_Click},
};

// The buttons that the property list disables, with the menus.
constexpr std::string_view kListButtons[] = {"CmdDepartment", "CmdExtension", "CmdTrunk", "CmdSearch", "CmdProperty",
                                              "CmdSummary",    "CmdDetail",    "CmdAnarize", "CmdTraffic"};

}  // namespace

// Run this once, before the first Refresh_Menus_And_Buttons takes effect: that method returns at
// once while menu_actions_ is empty. A second run would add a second set of menus and a second
// bar. Menu entries are made here with empty texts and get their captions from the refresh.
void FrmMain::Build_Menus_And_Buttons() {
  MainRunState& run = state_.run;
  // Texts already in the run state are kept; the language setting chooses them only when there are
  // none yet.
  if (run.Main_Texts.empty()) Set_Main_Texts(run, state_.system_keys.str_Language);

  // Holds the top-level menu added last. An entry goes under this menu whatever its parent field
  // says, since that field is only tested for being empty. The tree therefore has to list each
  // top-level menu directly before its own entries, and has to begin with one.
  QMenu* menu = nullptr;
  for (const MainMenuEntry& e : Main_Menu_Tree()) {
    if (e.parent.empty()) {
      menu = menuBar()->addMenu(QString());
      menu->setObjectName(QString::fromUtf8(e.name.data(), static_cast<int>(e.name.size())));
      menu->menuAction()->setObjectName(menu->objectName());
      // The map keeps the menu's own action, so that the refresh can caption or disable a whole
      // menu, such as MnuSystem, in the same way as a single entry.
      menu_actions_[std::string(e.name)] = menu->menuAction();
      continue;
    }
    // Separators are not put in menu_actions_, so the refresh never looks for a text for them.
    if (e.name == "-") {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(QString());
    const std::string name(e.name);
    action->setObjectName(Q(name));
    if (!e.shortcut.empty())
      action->setShortcut(QKeySequence(QString::fromUtf8(e.shortcut.data(), static_cast<int>(e.shortcut.size()))));
    menu_actions_[name] = action;
    // Stays null when no row of kMenuHandlers has this name; the entry is then either a site entry
    // or left unconnected here.
    Handler handler = nullptr;
    for (const MenuHandler& h : kMenuHandlers)
      if (h.name == e.name) handler = h.handler;
    if (handler) {
      // The handler is captured by value, because the local variable is gone by the time the entry
      // is clicked.
      connect(action, &QAction::triggered, this, [this, handler] { (commands_.*handler)(); });
    } else if (name.starts_with("MnuMultiSite")) {
      // Only the last character is read: MnuMultiSite3 gives '3' - '0' = 3. This holds for site
      // numbers of one digit.
      const int site = name.back() - '0';
      // Qt flips the tick of a checkable entry by itself on a click. The tick that counts is the
      // one in bMnuMultiSite_Ticked, which the refresh puts back on the entry.
      action->setCheckable(true);
      connect(action, &QAction::triggered, this, [this, site] { commands_.MnuMultiSite_Click(site); });
    }
    // The web service and reload entries are connected by their own units.
  }
  // An entry has to be checkable before the refresh can show a tick on it. The map's [] operator
  // would add a null pointer for an unknown name, so these names must exist in the menu tree.
  menu_actions_["MnuAutoSlip"]->setCheckable(true);
  for (const char* name : {"MnuShowComport", "MnuWebService", "MnuStartupPC"}) menu_actions_[name]->setCheckable(true);

  command_bar_ = addToolBar(QStringLiteral("Commands"));
  command_bar_->setObjectName(QStringLiteral("CommandBar"));
  command_bar_->setMovable(false);
  command_bar_->setFloatable(false);
  // One plain widget holds all the buttons, so their spacing and margins come from this layout and
  // not from the tool bar's own style.
  auto* row = new QWidget(command_bar_);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->setSpacing(3);
  for (const ButtonEntry& b : kButtons) {
    auto* button = new QPushButton(row);
    const std::string name(b.name);
    button->setObjectName(Q(name));
    // A click on a button leaves the keyboard focus where it was, for instance in the list.
    button->setFocusPolicy(Qt::NoFocus);
    if (b.caption.empty()) {
      button->setIcon(style()->standardIcon(b.picture));
    } else {
      button->setText(QString::fromUtf8(b.caption.data(), static_cast<int>(b.caption.size())));
    }
    // The one-character captions (^, v, < and >) get a narrow fixed width, two capital Ms plus 8
    // pixels, instead of the wider default of a push button. A longer caption such as "< Tools >"
    // keeps its natural width.
    if (b.caption.size() == 1) button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 8);
    layout->addWidget(button);
    buttons_[name] = button;
    if (b.handler) {
      const Handler handler = b.handler;
      connect(button, &QPushButton::clicked, this, [this, handler] { (commands_.*handler)(); });
    }
  }
  // The stretch takes up the spare width on the right, which keeps the buttons together on the
  // left.
  layout->addStretch();
  command_bar_->addWidget(row);
  // CmdText has a null handler in kButtons because its export needs this window as owner and a
  // refresh afterwards, which a plain command method is not given.
  connect(buttons_["CmdText"], &QPushButton::clicked, this, [this] {
    // The export goes back to the live list; the window follows.
    Open_Department_Export(commands_, this, [this] { Refresh(); });
  });

  // The commands reach the window only through the hooks set from here on. Each one captures this
  // window, so none may be called after the window has gone. The result tells the command whether
  // a window really opened.
  commands_.open_window = [this](MainCommands::Window window, MainCommands::WindowDone done) {
    return Open_Window(window, std::move(done));
  };
  // The queue window runs the mail queue modally and closes itself at its end.
  commands_.run_email_queue = [this] {
    Open_Email_Queue_Window(commands_, state_, program_.clock(), timings_, this, Mail_Sender_Options(timings_));
  };
  commands_.clear_live_list = [this] { live_list_->Clear(); };
  commands_.relayout = [this] { Form_Resize(); };
  commands_.apply_screen_font = [this] { Apply_Screen_Font(); };
}

namespace {
// A dialog made without a parent is adopted; one that already has a parent is left alone. The
// Qt::Dialog flag is added because setParent replaces the window flags, and without a window flag
// the dialog would be embedded as a plain child. setParent also hides a widget, so this has to
// come before the dialog is shown.
QDialog* Owned_By(QWidget* owner, QDialog* dialog) {
  if (!dialog->parentWidget()) dialog->setParent(owner, dialog->windowFlags() | Qt::Dialog);
  return dialog;
}

// The list window each of the four list entries opens.
MaintenanceRole List_Window_Role(MainCommands::Window window) {
  // Meant for the four list windows only: the default branch stands for AutoMapDept, and any other
  // value would end up there too.
  switch (window) {
    case MainCommands::Window::Freecall: return MaintenanceRole::OpenFreecall;
    case MainCommands::Window::Cutout: return MaintenanceRole::OpenCutout;
    case MainCommands::Window::DialRate: return MaintenanceRole::OpenDialRate;
    default: return MaintenanceRole::OpenAutoMapDept;
  }
}

}  // namespace

// Tries three sources in turn: windows with an opener of their own, dialogs built by New_Window,
// and last the open_more_windows hook. The result is true only if a window opened. The order
// matters for done, which can be handed over only once.
bool FrmMain::Open_Window(MainCommands::Window window, MainCommands::WindowDone done) {
  if (const std::optional<bool> opened = Open_With_Own_Opener(window, done)) return *opened;
  // There are three outcomes: no value means that the window is not known to New_Window, a null
  // pointer means that it is known but cannot open now, and anything else is a dialog ready to be
  // shown.
  const std::optional<QDialog*> dialog = New_Window(window);
  // With no hook set, an unknown window simply counts as not opened.
  if (!dialog) return open_more_windows && open_more_windows(window, std::move(done));
  // A site window of no site does not open.
  if (!*dialog) return false;
  // A window the main window does not own could close, and call back into
  // it, after the main window has gone.
  Open_Modal(Owned_By(this, *dialog), std::move(done));
  return true;
}

// A result without a value means "not handled here". done is taken by reference and moved only in
// the cases that handle the window, so in the default case the caller still has it intact for the
// next step.
std::optional<bool> FrmMain::Open_With_Own_Opener(MainCommands::Window window, MainCommands::WindowDone& done) {
  switch (window) {
    case MainCommands::Window::FontOnScreen:
      Open_Font_Window(FontWindowKind::Screen, std::move(done));
      return true;
    case MainCommands::Window::FontOnPrint:
      Open_Font_Window(FontWindowKind::Printer, std::move(done));
      return true;
    case MainCommands::Window::PrinterSetting:
      Open_Printer_Window(std::move(done));
      return true;
    case MainCommands::Window::Freecall:
    case MainCommands::Window::Cutout:
    case MainCommands::Window::AutoMapDept:
    case MainCommands::Window::DialRate:
      // A null list window gives false, which still counts as handled: Open_Window returns false
      // and does not go on to the other sources.
      return Open_List_Window(List_Window_Role(window), {state_, state_.directory.departments, this},
                              std::move(done)) != nullptr;
    case MainCommands::Window::SpeedReload:
      Open_Modal(Owned_By(this, new FrmMenuSpeedReload(state_, &state_.announce, host_.get())),
                 [this, done = std::move(done)](const std::string& result) {
                   // The user account entry is worked out again when this window closes: a status
                   // of 1 shows it, any other number hides it. This is done before done runs, so
                   // the caller already sees the new state. The menu itself changes at the next
                   // refresh.
                   state_.run.bMnuUserAccount_Visible =
                       Val_Number(state_.user_levels.str_Level_Login_Action_Status) == 1;
                   if (done) done(result);
                 });
      return true;
    default:
      return std::nullopt;
  }
}

// Builds the dialog but does not show it. Some dialogs are given this window as parent here; the
// others have none and are adopted by Owned_By in Open_Window.
std::optional<QDialog*> FrmMain::New_Window(MainCommands::Window window) {
  const std::string& language = state_.system_keys.str_Language;
  QDialog* dialog = nullptr;
  switch (window) {
    case MainCommands::Window::LogOn:
      // The title is the caption of the log-on menu entry without its outer blanks, so it follows
      // the language of the menus.
      dialog = new FrmLogOn(commands_.Log_On_Context(), Q(Trim_Blanks(Main_Text(state_.run, "MnuLogon"))), language,
                            [this](const std::string& notice) { commands_.Show_Maintenance_Notice(notice); });
      break;
    case MainCommands::Window::Billing:
      // It registers itself for the idle close; intake holds back while it is open.
      dialog = new FrmBilling({state_, *host_, program_.clock(), report_windows}, this);
      break;
    case MainCommands::Window::ChangePassword:
      dialog = new FrmChangePassword(language);
      break;
    case MainCommands::Window::UserAccount:
      dialog = new FrmMenuUserAccount(state_.user_levels.UserLevelTable, state_.directory.departments.paths, language,
                                      state_.directory.departments.english);
      break;
    case MainCommands::Window::EmailReport:
      // A confirmed manual run closes it with "Manual"; the queue then starts.
      dialog = new FrmEmailReport(state_, state_.run, state_.directory_database.DataPhone_Connection.get(),
                                  &state_.announce, host_.get());
      break;
    case MainCommands::Window::WebService:
      // The flag is true for every caption except this exact text, an empty caption included. The
      // leading blank and the two blanks before the bracket count, so the text has to stay the
      // same as the one stored in MnuWebService_Caption.
      dialog = new FrmWebService(state_, state_.run.MnuWebService_Caption != " Web Service  < Stop >");
      break;
    case MainCommands::Window::SearchSet:
      dialog = new FrmSearchSet(state_.find, state_.appearance.int_Back_Color, language);
      break;
    case MainCommands::Window::ShowAllCall:
      dialog = new FrmShowAllCall(state_.calling_show, state_.reload.str_SignAddCodeDial,
                                  state_.appearance.int_Back_Color, language);
      break;
    case MainCommands::Window::FormSetting:
      // Only the exact mode "Detail" gives true; any other text, an empty one included, gives
      // false.
      dialog = new FrmForm(state_.list_layout, state_.report_views, state_.run.str_Form_Setting_Mode == "Detail",
                           state_.appearance.int_Back_Color, language);
      break;
    case MainCommands::Window::ColorBackground:
      dialog = new FrmColorBackground(state_.appearance);
      break;
    case MainCommands::Window::GroupSet:
    case MainCommands::Window::ExtSet:
      dialog = New_Directory_Window(window);
      break;
    case MainCommands::Window::AutoSlip:
      dialog = new FrmAutoSlip(state_.number_lists, this);
      break;
    case MainCommands::Window::TrunkSet:
      dialog = New_Trunk_Window();
      break;
    case MainCommands::Window::Reload:
      dialog = New_Reload_Window();
      break;
    case MainCommands::Window::ChangeRate:
      dialog = new FrmChangeRate(state_.calculation, state_.number_lists, state_.appearance.int_Back_Color, language, this);
      break;
    case MainCommands::Window::ParameterMultiChannel:
    case MainCommands::Window::TimeSet:
      // This can be null when no valid site is chosen. The null is returned as a value, so that
      // Open_Window gives up instead of asking the open_more_windows hook.
      dialog = New_Site_Window(window);
      break;
    case MainCommands::Window::FormatPabx:
      dialog = new FrmEngFormatPabx(state_.sites, state_.appearance.int_Back_Color, this);
      break;
    case MainCommands::Window::ZoneSet:
      dialog = new FrmThaiZoneSet(state_.system_keys, state_.directory_database.DataPhone_Connection.get(),
                                  state_.appearance.int_Back_Color, this);
      break;
    default:
      // No value, as opposed to a null dialog, sends Open_Window on to the open_more_windows hook.
      return std::nullopt;
  }
  return dialog;
}

// The dialog receives pointers into state_ and a callback on this window, so both have to outlive
// it. It is made without a parent and is adopted by Owned_By.
QDialog* FrmMain::New_Trunk_Window() {
  const std::string& language = state_.system_keys.str_Language;
  QDialog* dialog = new FrmTrunkSet({state_.directory_database.DataPhone_Connection.get(), state_.port_codes,
                                     state_.special_rates, language, &state_.announce, host_.get(),
                                     &state_.run.str_Default_Trunk_Range, state_.system_keys.str_Current_Zone,
                                     [this] { state_.windows.Activity(); }});
  // The idle close finds the window by this code and closes it.
  Register_Window(state_.windows, dialog, &MainRunState::str_Open_Trunk_Window, language == "Thai" ? "ThaTrk" : "ENGTRK",
                  "Trunk");
  return dialog;
}

// The directory windows take part in the idle close and mark every use.
QDialog* FrmMain::New_Directory_Window(MainCommands::Window window) {
  const std::string& language = state_.system_keys.str_Language;
  const bool thai = language == "Thai";
  // The callback reports each use to the window register, which keeps the idle close informed. The
  // context is moved into whichever of the two windows is built.
  DirectoryWindowContext context{state_.directory_database.DataPhone_Connection.get(), &state_.number_lists,
                                 [this] { state_.windows.Activity(); }};
  QDialog* dialog = nullptr;
  // Every value other than GroupSet builds the extension window, so New_Window may pass only
  // GroupSet and ExtSet. In both branches a language other than Thai gets the English code.
  if (window == MainCommands::Window::GroupSet) {
    dialog = new FrmGroupSet(std::move(context), language, this);
    Register_Window(state_.windows, dialog, &MainRunState::str_Open_Department_Window, thai ? "ThaDep" : "EngDep",
                    "Department");
  } else {
    dialog = new FrmExtSet(std::move(context), language, this);
    Register_Window(state_.windows, dialog, &MainRunState::str_Open_Extension_Window, thai ? "ThaExt" : "EngExt",
                    "Extension");
  }
  return dialog;
}

// Builds the reload window together with the callbacks it needs, among them the one that opens the
// deletion window on top of it.
QDialog* FrmMain::New_Reload_Window() {
  const std::string& language = state_.system_keys.str_Language;
  // The lambda holds nothing but this window, so the copies kept in the contexts stay usable after
  // this method has returned.
  auto tell = [this](const std::string& text) {
    Show_Announce_Msg(state_.announce, *host_, "", text, "", "Click OK to continue ...", 2);
  };
  ReloadWindowContext context{App_Path() / "Record", state_.appearance.int_Back_Color, language,
                              [this] { Reset_Recent_Ring_10(state_.recent_rings); }, tell, {}};
  // Set after the context is built because it needs tell as well. Everything inside runs only when
  // the deletion window is asked for.
  context.open_deletion = [this, tell](QWidget* owner) {
    // The date is taken anew at each opening, not when the reload window is built, so a window
    // left open past midnight still passes on the right day. The fifth of March 2024 becomes
    // "05/03/2024".
    DeletionWindowContext deletion{state_.appearance.int_Back_Color, state_.summary_switches,
                                   QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")).toStdString(),
                                   tell, {}};
    // The question returns nothing; the yes or no comes back through answered, so the deletion has
    // to continue from that callback.
    deletion.ask = [this](const std::string& text, std::function<void(bool)> answered) {
      Show_Announce_Msg(state_.announce, *host_, "", text, "", "Click OK to continue ...", 0, std::move(answered));
    };
    // The owner is the widget handed in by the caller, not the main window, and so the deletion
    // window belongs to the window it was opened from.
    Open_Modal(new FrmDeleteDataSpecial(std::move(deletion), owner));
  };
  return new FrmReLoad(std::move(context));
}

// Both edit the site whose per-site menu entry was used last; none when no
// site was.
QDialog* FrmMain::New_Site_Window(MainCommands::Window window) {
  const std::string& language = state_.system_keys.str_Language;
  const long long site = Val_Whole(state_.run.str_Parameter_Site);
  // Sites are numbered from 1 to kSiteCount; 0 or kSiteCount + 1 gives null, and Open_Window then
  // returns false. The test is made on the wide number, before the casts to int below, so a huge
  // value cannot be cut down to a valid site.
  if (site < 1 || site > kSiteCount) return nullptr;
  if (window == MainCommands::Window::TimeSet)
    return new FrmTimeSet(state_.timers, static_cast<int>(site), state_.appearance.int_Back_Color, language, this);
  // The window can show, hide or restart a collector through these callbacks. It also gets the
  // address of the site ticks, the same array from which the refresh sets the menu ticks.
  SiteWindowContext context{
      state_, [this](int n, bool show) { return commands_.Show_Site_Collector(n, show); },
      [this](int n, bool start_again) { Restart_Collector(program_, n, start_again); },
      &state_.run.bMnuMultiSite_Ticked, nullptr};
  return new FrmParameterMultiChannel(std::move(context), static_cast<int>(site), this);
}

// property_view_ is itself the state: it is non-null exactly while the property list is shown. A
// call that asks for the present state does nothing, which matters because every refresh ends with
// this call.
void FrmMain::Show_Property_View(bool shown) {
  if (shown == (property_view_ != nullptr)) return;
  if (shown) {
    auto* view = new PropertyListView(commands_, state_, state_.system_keys.str_Language, centralWidget());
    // The view takes over the rectangle of the normal list, which is hidden below, so the two
    // appear in the same place.
    view->setGeometry(list_view_->geometry());
    // Set before the font is applied, so that the member already points to the new view at that
    // moment.
    property_view_ = view;
    Apply_Screen_Font();
    list_view_->hide();
    view->show();
  } else {
    delete property_view_;
    // Cleared at once, because the test at the top and later calls go by this pointer.
    property_view_ = nullptr;
    list_view_->show();
  }
}

// Uses find, not the [] operator, so asking for an unknown name adds no null entry to the map. The
// caller gets null and has to check for it.
QAction* FrmMain::Menu_Action(const std::string& name) const {
  const auto it = menu_actions_.find(name);
  return it == menu_actions_.end() ? nullptr : it->second;
}

// Looks up without adding, as Menu_Action does, and gives null for an unknown name.
QPushButton* FrmMain::Command_Button(const std::string& name) const {
  const auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : it->second;
}

// Copies state to the widgets in one direction only: commands change the run state, and this
// method then makes menus, buttons and list follow. After the first check it relies on every name
// used below having been registered by Build_Menus_And_Buttons, as the [] operator would give a
// null pointer for a missing one.
void FrmMain::Refresh_Menus_And_Buttons() {
  if (menu_actions_.empty()) return;
  const MainRunState& run = state_.run;
  for (auto& [name, action] : menu_actions_) {
    const std::string text = Main_Text(run, name);
    // An entry without a text of its own keeps the caption it has, rather than turning blank.
    if (!text.empty()) action->setText(Q(text));
  }
  // Comes after the general loop on purpose: this caption depends on a setting and has to replace
  // the one from the text table.
  menu_actions_["MnuShowComport"]->setText(Q(Show_Com_Caption(state_.appearance.bShow_Com_On)));
  menu_actions_["MnuShowComport"]->setChecked(state_.appearance.bShow_Com_On);
  if (!run.MnuWebService_Caption.empty()) menu_actions_["MnuWebService"]->setText(Q(run.MnuWebService_Caption));
  // Ticked only for this exact text, blanks included; for any other caption, an empty one too, the
  // tick is off.
  menu_actions_["MnuWebService"]->setChecked(run.MnuWebService_Caption == " Web Service  < Running >");
  menu_actions_["MnuStartupPC"]->setChecked(run.bMnuStartupPC_Ticked);
  // The property list keeps the configuration, setting and language menus shut.
  for (const char* name : {"MnuSystem", "MnuEdit", "MnuHelp"}) menu_actions_[name]->setEnabled(!run.bProperty_View);
  for (const char* name : {"MnuConfigPort", "MnuChangeExchange", "MnuPabxName", "MnuChangeTimer"})
    menu_actions_[name]->setEnabled(run.bSingle_Site_Menus_Enabled);
  menu_actions_["MnuUserAccount"]->setVisible(run.bMnuUserAccount_Visible);
  menu_actions_["MnuQEmail"]->setEnabled(run.bMnuQEmail_Enabled);
  menu_actions_["MnuStartupPC"]->setEnabled(run.bMnuStartupPC_Enabled);
  // The tick is worked out from the number lists each time, so it shows whether auto slip is
  // really on and not how often the entry was clicked.
  menu_actions_["MnuAutoSlip"]->setChecked(Auto_Slip_On(state_.number_lists));
  // The arrays are indexed by the site number itself, so site 1 uses element 1 and element 0 is
  // not read here. The menu tree needs an entry for each number up to kSiteCount.
  for (int n = 1; n <= kSiteCount; ++n) {
    QAction* site = menu_actions_["MnuMultiSite" + std::to_string(n)];
    site->setVisible(run.bMnuMultiSite_Visible[static_cast<size_t>(n)]);
    site->setChecked(run.bMnuMultiSite_Ticked[static_cast<size_t>(n)]);
  }

  for (const ButtonEntry& b : kButtons) {
    QPushButton* button = buttons_[std::string(b.name)];
    // Only picture buttons take a text from the table, as their tool tip. Captioned buttons keep
    // the fixed caption from kButtons in every language.
    if (b.caption.empty()) {
      const QString tip = Q(Main_Text(run, b.name));
      button->setToolTip(tip);
    }
  }
  // Has to follow the loop, which has just given this picture button the tool tip from the text
  // table.
  buttons_["CmdPrintMain"]->setToolTip(Q(run.CmdPrintMain_ToolTip));
  for (std::string_view name : kListButtons) buttons_[std::string(name)]->setEnabled(!run.bProperty_View);
  for (const char* name : {"CmdSizeUp", "CmdSizeDown", "CmdSizeLeft", "CmdSizeRight"})
    buttons_[name]->setVisible(run.bSize_Buttons_Visible);
  // The opposite of the buttons disabled above: the export button is there only while the property
  // list is shown.
  buttons_["CmdText"]->setVisible(run.bProperty_View);
  buttons_["CmdDoSendEmail"]->setVisible(run.bCmdDoSendEmail_Visible);
  buttons_["CmdDoSendEmail"]->setEnabled(run.bCmdDoSendEmail_Enabled);
  // Any value but the exact "No" shows the button, an empty one included. This is separate from
  // the property list, which only disables it.
  buttons_["CmdAnarize"]->setVisible(run.str_Show_Anarize != "No");

  // The palette is copied, changed and set back, so that the label's other colours stay as they
  // are.
  QPalette p = lbl_log_on_->palette();
  p.setColor(QPalette::WindowText, run.bLblLogOn_Blue ? QColor(0, 0, 255) : QColor(0, 0, 0));
  lbl_log_on_->setPalette(p);
  Show_Property_View(run.bProperty_View);
}

}  // namespace ovira
