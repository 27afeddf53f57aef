/*
 * Runs the collector of one site: bytes from the serial port go through a framer and come back
 * through the sink methods as list entries, hand-off lines and archive lines, while the TCP inputs
 * deliver their lines through sink methods of their own. Start builds the framer, the inputs, the
 * registration and the status link, so it has to run before the operator actions and timer ticks
 * that use them. Timers drive the lamps, hiding, retries and the second-copy check. The handlers
 * share state_ and display_, and Changed tells the window to draw again.
 */
#include "collector/collector.h"

#include <algorithm>

#include "collector/serial_input.h"
#include "collector/status_link.h"
#include "collector/tcp_client_input.h"
#include "collector/tcp_server_input.h"
#include "platform/diag_log.h"
#include "platform/instance_registry.h"
#include "shared/settings_table.h"
#include "shared/text.h"

namespace ovira {

namespace {
constexpr int kDesignHeightTwips = 7125;
constexpr int kAutoHideSeconds = 1200;
constexpr const char* kCommunicationOn = "Communication - ON";
}  // namespace

// Sets the intervals and connects the timers but starts none of them; Start and later events do
// that.
Collector::Collector(int site, CollectorTimings timings, Hooks hooks, const Clock& clock, QObject* parent)
    : QObject(parent),
      site_(site),
      timings_(timings),
      hooks_(std::move(hooks)),
      clock_(clock),
      files_(std::to_string(site), clock),
      link_log_("site " + std::to_string(site), {}, Link_State_File(site)) {
  timer1_.setInterval(timings_.show_poll);
  timer2_.setInterval(timings_.port_retry);
  timer3_.setInterval(timings_.auto_hide);
  timer5_.setInterval(timings_.copy_check);
  lamp_in_.setInterval(timings_.lamp);
  // Starting a running timer begins its interval again, so steady input keeps the lamp lit, and it
  // goes out one interval after the last data.
  lamp_in_.setSingleShot(true);
  lamp_out_.setInterval(timings_.lamp);
  lamp_out_.setSingleShot(true);
  connect(&lamp_out_, &QTimer::timeout, this, [this] {
    display_.output_lamp = false;
    Changed();
  });

  connect(&timer1_, &QTimer::timeout, this, &Collector::Timer1_Tick);
  connect(&timer2_, &QTimer::timeout, this, &Collector::Timer2_Tick);
  connect(&timer3_, &QTimer::timeout, this, &Collector::Timer3_Tick);
  connect(&timer5_, &QTimer::timeout, this, &Collector::Timer5_Tick);
  copy_wait_.setInterval(timings_.copy_wait);
  connect(&copy_wait_, &QTimer::timeout, this, [this] {
    if (Older_Copy_Running()) return;
    // older_copies_ is empty by now, so Open_Input passes its own check and opens the input
    // instead of starting this wait again.
    copy_wait_.stop();
    Open_Input();
    Changed();
  });
  connect(&lamp_in_, &QTimer::timeout, this, [this] {
    display_.input_lamp = false;
    Changed();
  });
}

Collector::~Collector() {
  // The window may be gone already; what the exchange sent last is still
  // written when its connection closes here.
  hooks_ = Hooks{};
  // The members still exist while the destructor body runs, so callbacks made during the stop can
  // reach the files and the link log.
  Stop_Input("closed by the collector: it ends");
}

void Collector::Changed() {
  if (hooks_.display_changed) hooks_.display_changed();
}

void Collector::Start() {
  state_ = CollectorState{};
  // The settings come first because the rest of Start reads them: the PABX model goes to the
  // framer, the section name to the registration and the collector number to the link.
  Load_Collector_Settings(state_, site_, kDesignHeightTwips);
  display_ = CollectorDisplay{};
  display_.caption = state_.str_Base_Caption;
  display_.device_number = state_.str_Device_Number;
  display_.device_parity = state_.str_Device_Parity;
  display_.width_twips = state_.int_Window_Width_Twips;
  display_.height_twips = state_.int_Window_Height_Twips;
  framer_ = std::make_unique<SerialFramer>(state_.int_Pabx_Model, static_cast<RecordSink&>(*this));
  display_.reconnect_countdown = state_.str_Reconnect_Countdown;
  display_.reconnect_status = "Make Reconnecting : 0";
  client_ = std::make_unique<TcpClientInput>(static_cast<TcpInputHost&>(*this), timings_, clock_);
  server_ = std::make_unique<TcpServerInput>(static_cast<TcpInputHost&>(*this), timings_, clock_);
  server_->Load_Settings();

  // The copies already running are noted before this one registers: the
  // input waits for them to end (a restart's old copy reads its last
  // record to its end first).
  older_copies_ = Registered_Instances(state_.str_Collector_Section);
  // Registered before anything else, so that a second copy's check finds
  // this one from the start.
  instance_ = std::make_unique<ProgramInstance>(state_.str_Collector_Section, state_.str_Base_Caption,
                                                [this](const std::string&) { Close_Request(); });
  instance_->Listen();

  // Made before Open_Input, so that Send_Word finds a link object while the input opens, although
  // the link connects only afterwards.
  link_ = std::make_unique<StatusLinkClient>(
      state_.str_Collector_Number, timings_.link_first, timings_.link,
      StatusLinkClient::Hooks{
          [this] { return !display_.port_lamp_green; },
          [this](bool green) {
            if (display_.link_lamp_green == green) return;
            display_.link_lamp_green = green;
            Changed();
          },
          [this] { Show_On(); },
          [this] { Show_Off(); },
          [this] {
            if (hooks_.end_now) hooks_.end_now();
          }});

  Open_Input();

  display_.caption = Set_Window_Caption(state_);
  instance_->Set_Title(state_.str_Base_Caption);
  Apply_Window_Colour();
  display_.link_lamp_green = false;
  link_->Connect_Status_Link();
  link_->Start_Checks();
  timer1_.start();
  timer2_.start();
  timer5_.start();
  client_->Start_Reconnect_Timer();
  Changed();
}

bool Collector::Older_Copy_Running() {
  if (older_copies_.empty()) return false;
  const std::vector<long> now = Registered_Instances(state_.str_Collector_Section);
  // Process numbers are only removed here, so a copy that starts later does not hold this one
  // back. With 41 and 57 noted and only 57 still registered, 41 goes and the answer is true.
  std::erase_if(older_copies_, [&now](long pid) { return std::find(now.begin(), now.end(), pid) == now.end(); });
  return !older_copies_.empty();
}

void Collector::Open_Input() {
  if (Older_Copy_Running()) {
    // End_Port_Settings can come here while the wait is already running. Without this test each
    // such call would log the line again and restart the interval.
    if (!copy_wait_.isActive()) {
      Diag_Log(DiagEvent::Collector, state_.str_Collector_Section +
                                         " is still running in another copy; the input opens once it has ended");
      copy_wait_.start();
    }
    display_.port_lamp_green = false;
    display_.port_label = "Waiting for the running " + state_.str_Collector_Section + " to end";
    return;
  }
  switch (Choose_Input_Path(state_.str_Collector_Use, state_.int_Pabx_Model)) {
    case InputPath::Serial:
      Serial().Open_Comm_Port(state_.str_Collector_Port, state_.str_Collector_Settings);
      break;
    case InputPath::TcpServer:
      server_->Start_IP_Server();
      break;
    case InputPath::TcpClient:
      client_->Connect_TCP_Client();
      break;
  }
}

// Makes the serial input at its first use, so serial_ stays null on a site that has not needed
// one. Code that only wants to close the port therefore tests serial_ and does not call this.
SerialInput& Collector::Serial() {
  if (!serial_) {
    serial_ = std::make_unique<SerialInput>(SerialInput::Hooks{
        [this](const std::string& label) {
          display_.port_label = label;
          Changed();
        },
        [this](bool green) {
          display_.port_lamp_green = green;
          Changed();
        },
        [this](std::string_view word) { Send_Word(word); },
        [this](const std::string& status) { Input_Port_Status(status); },
        [this](std::string_view bytes) { Received(bytes); },
        [this] {
          // Cut short, the tail may read as a whole record of another
          // number: it is kept in the archive only.
          if (framer_) Keep_Unended_Record(static_cast<TcpLineSink&>(*this), framer_->Take_Tail(), false, "port");
        },
        [this](std::string_view link, std::string_view cause) { link_log_.Down(link, cause); },
        [this](std::string_view link) { link_log_.Up(link); }});
  }
  return *serial_;
}

void Collector::Port_Label_Double_Click(const std::function<void(CollectorState&)>& run_dialog) {
  if (!Begin_Port_Settings()) return;
  if (run_dialog) run_dialog(state_);
  End_Port_Settings();
}

bool Collector::Begin_Port_Settings() {
  // A refusal returns before anything has changed, so the caller must not go on to
  // End_Port_Settings.
  if (!Read_Password_Status(state_)) return false;
  // Nothing is read while the window is open: the log says so, and says
  // how long once the link is open again.
  link_log_.Down(Link_Name(), "closed while its port settings window is open");
  client_->Stop_Reconnect_Timer();
  display_.port_lamp_green = false;
  Send_Word("PORT=OFF");
  const bool serial = state_.str_Collector_Use != "IP";
  if (serial) {
    if (serial_) serial_->Close();
    // Timer2_Tick opens the port again when its status is "ERR", which must not happen while the
    // settings window is open.
    timer2_.stop();
  } else {
    client_->Stop("closed while its port settings window is open");
    server_->Stop();
  }
  // While this text is not empty, Show_Off and Timer3_Tick put off their own hiding of the
  // collector window.
  state_.str_Settings_Dialog_Open = "DO";
  timer3_.stop();
  Write_Collector_Key(state_, "PortShow", "1");
  Changed();
  return true;
}

void Collector::End_Port_Settings() {
  display_.device_parity = state_.str_Device_Parity;
  Write_Collector_Key(state_, "PortShow", "0");
  state_.str_Settings_Dialog_Open.clear();
  if (state_.str_Collector_Use != "IP") {
    if (serial_ == nullptr || !Serial().Is_Open()) Open_Input();
    timer2_.start();
  } else {
    // The settings window may have moved the site from a serial port to IP, so a serial input left
    // from before is closed before the TCP one opens.
    if (serial_) serial_->Close();
    Open_Input();
  }
  client_->Start_Reconnect_Timer();
  Changed();
}

std::string Collector::Link_Name() const {
  if (state_.str_Collector_Use == "IP") return state_.str_Collector_IP + ":" + state_.str_Collector_IPPort;
  return Serial_Link_Name(state_.str_Collector_Port);
}

void Collector::Send_Word(std::string_view word) {
  // Words sent before Start has made the link are dropped.
  if (link_) link_->Send_Word(word);
}

void Collector::Received(std::string_view bytes) {
  display_.input_lamp = true;
  lamp_in_.start();
  // The framer has this object as its record sink, so the lines it completes arrive in List_Add,
  // Hand_Off and Archive. One Sync_Hand_Off after Feed then serves the whole read.
  framer_->Feed(bytes);
  files_.Sync_Hand_Off();
  Changed();
}

void Collector::List_Add(std::string_view entry, bool trim_first) {
  // Trimming comes before adding, so the list settles at one entry above the limit: with a limit
  // of 100, 101 entries are cut to 100 and the new one makes 101 again.
  if (trim_first) {
    while (static_cast<int>(display_.list.size()) > state_.int_List_Max_Lines) display_.list.pop_front();
  }
  display_.list.emplace_back(entry);
  ++display_.list_version;
}

void Collector::Hand_Off(std::string_view line) { files_.Hand_Off(line); }
void Collector::Archive(std::string_view line) { files_.Archive(line); }

void Collector::Overflow(size_t bytes) {
  Diag_Log(DiagEvent::Collector, std::to_string(bytes) + " bytes without a record end went to the archive");
}

void Collector::Tcp_List_Add(std::string_view entry, ListTrim trim) {
  // A negative limit counts as 0; converted to size_t unchanged, it would become a huge number and
  // nothing would be trimmed.
  const auto most = static_cast<size_t>(std::max(state_.int_List_Max_Lines, 0));
  if (trim == ListTrim::BeforeOne) {
    List_Add(entry, true);
    return;
  }
  display_.list.emplace_back(entry);
  // AfterTwo drops entries in pairs: with a limit of 100, the 101st entry brings the list down to
  // 99, and the next trim comes two entries later. The inner test for an empty list matters with a
  // limit of 0, where the single entry goes and no second one exists.
  const size_t step = trim == ListTrim::AfterTwo ? 2 : 1;
  while (display_.list.size() > most) {
    for (size_t i = 0; i < step && !display_.list.empty(); ++i) display_.list.pop_front();
  }
  ++display_.list_version;
}

void Collector::Tcp_Hand_Off(std::string_view line) { files_.Hand_Off(line); }
void Collector::Tcp_Archive(std::string_view line) { files_.Archive(line); }

void Collector::Input_Port_Status(const std::string& status) {
  // Timer2_Tick reads this copy to decide whether the serial port must be opened again, so it is
  // set even when the file is not rewritten.
  state_.str_Port_Status = status;
  // Reported at every connection attempt and check: the settings file is
  // rewritten only when the state changes.
  Save_Setting_If_Changed(Collector_Key_Row(state_, "StatusPort"), status);
}

void Collector::Input_Received_Lamp() {
  display_.input_lamp = true;
  lamp_in_.start();
}

void Collector::Input_Sent_Lamp() {
  display_.output_lamp = true;
  lamp_out_.start();
}

void Collector::Input_Beep() {
  if (hooks_.beep) hooks_.beep();
}

void Collector::Input_End_Now() {
  if (hooks_.end_now) hooks_.end_now();
}

void Collector::Save_Reconnect_Ticks(std::string_view typed) {
  state_.str_Reconnect_Ticks = Reconnect_Ticks_Text(typed);
  Write_Collector_Key(state_, "str_Do_ReConnect_To_Server_Time", state_.str_Reconnect_Ticks);
  // Only a countdown above the new setting is cut: at 45, a new setting of 30 makes it 30, while
  // 50 leaves it at 45.
  if (Val_Whole(state_.str_Reconnect_Countdown) > Val_Whole(state_.str_Reconnect_Ticks)) {
    state_.str_Reconnect_Countdown = state_.str_Reconnect_Ticks;
    display_.reconnect_countdown = state_.str_Reconnect_Countdown;
  }
  Changed();
}

void Collector::Server_Label2_Double_Click() { server_->Label2_DblClick(); }
void Collector::Server_Commit_Idle(std::string_view typed) { server_->Commit_AutoClose_Time(typed); }
void Collector::Server_Commit_Limit(std::string_view typed) { server_->Commit_Max_Sockets(typed); }
void Collector::Server_Check2_Click(bool ticked) {
  // Using Check2 starts the time until the editors lock again from zero.
  state_.int_IP_Server_Unlock_Ms = 0;
  server_->Check2_Click(ticked);
}

void Collector::Lock_Server_Editors() {
  display_.server_editors_enabled = false;
  state_.int_IP_Server_Unlock_Ms = 0;
  // What was typed and not confirmed is lost.
  display_.server_idle = server_->settings().strIP_Server_AutoClose_Time;
  display_.server_limit = server_->settings().strIP_Server_AutoClose_All_Socket;
}

void Collector::Version_Label_Double_Click() {
  state_.int_IP_Server_Unlock_Ms = 0;
  display_.label1 = "0";
  if (!display_.server_editors_enabled)
    display_.server_editors_enabled = true;
  else
    Lock_Server_Editors();
  Changed();
}

void Collector::Apply_Window_Colour() { display_.back_colour = Colour_Value(Read_Window_Colour_Text()); }

// The null tests are needed because the destructor also comes here when Start never ran, and
// because the serial input is made only on demand.
void Collector::Stop_Input(std::string_view cause) {
  if (serial_) serial_->Close();
  if (client_) client_->Stop(cause);
  if (server_) server_->Stop();
}

bool Collector::Close_Request() {
  if (!Read_Password_Status(state_)) return false;
  // The input stops while the status link is still there, so a word sent during the stop can go
  // out. The timers end before the link closes, which also keeps Timer2_Tick from opening the
  // serial port again.
  Stop_Input("closed by the collector: it was asked to close");
  timer1_.stop();
  timer2_.stop();
  timer3_.stop();
  timer5_.stop();
  if (link_) link_->Close();
  if (hooks_.close_program) hooks_.close_program();
  return true;
}

void Collector::Show_Window() {
  display_.visible = true;
  display_.focus_list = true;
  state_.str_Show_State = "Show";
}

void Collector::Hide_Window() {
  display_.visible = false;
  state_.str_Show_State = "Hide";
}

void Collector::Hold_Changed(bool ticked) {
  // Show_Off calls this with false every time; without the early return it would send "NEED=OFF"
  // even when no hold was set.
  if (display_.hold == ticked) return;
  display_.hold = ticked;
  if (!ticked) {
    state_.int_Auto_Hide_Seconds = 0;
    display_.auto_hide_text = "0";
    Send_Word("NEED=OFF");
    Hide_Window();
  }
  Changed();
}

void Collector::Show_On() {
  if (state_.str_Show_State != "Show") Show_Window();
  // Cancels a hide that Show_Off or Timer1_Tick has left to Timer3_Tick.
  timer3_.stop();
  Changed();
}

void Collector::Show_Off() {
  Hold_Changed(false);
  // With the settings window open, hiding is left to Timer3_Tick, which hides the collector at its
  // first tick after that window has closed.
  if (state_.str_Settings_Dialog_Open.empty())
    Hide_Window();
  else
    timer3_.start();
  Changed();
}

void Collector::Timer1_Tick() {
  Apply_Window_Colour();
  if (display_.server_editors_enabled) {
    // The server editors lock again by themselves a while after unlocking.
    state_.int_IP_Server_Unlock_Ms += timings_.show_poll;
    if (state_.int_IP_Server_Unlock_Ms >= timings_.unlock) Lock_Server_Editors();
    display_.label1 = std::to_string(state_.int_IP_Server_Unlock_Ms);
  } else {
    state_.int_IP_Server_Unlock_Ms = 0;
  }
  std::string status = Read_Collector_Key(state_, "Status");
  // A missing status is stored as on and read back, so a new site's window is shown. Any other
  // text, including one that still reads empty, counts as off.
  if (status.empty()) {
    Write_Collector_Key(state_, "Status", kCommunicationOn);
    status = Read_Collector_Key(state_, "Status");
  }
  if (status == kCommunicationOn) {
    if (state_.str_Show_State == "Hide") {
      Show_Window();
      timer3_.stop();
    }
  } else if (state_.str_Show_State == "Show") {
    timer3_.start();
  }
  Changed();
}

void Collector::Timer2_Tick() {
  // Clears the count that List_Double_Click keeps, so its three double-clicks must fall between
  // two of these ticks.
  state_.int_List_DblClick_Count = 0;
  files_.Retry();
  files_.Sync_Hand_Off();
  // This opens the port without going through Open_Input and its check for older copies, so
  // copy_wait_ is tested here; otherwise two copies could read the same port.
  if (state_.str_Port_Status == "ERR" && state_.str_Collector_Use != "IP" && !copy_wait_.isActive())
    Serial().Open_Comm_Port(state_.str_Collector_Port, state_.str_Collector_Settings);
}

void Collector::Timer3_Tick() {
  if (display_.hold) {
    // Counts ticks, not measured time: 1200 of them make 20 minutes when the auto_hide interval is
    // one second. While the settings window is open the count runs past 1200, and the first tick
    // after it has closed hides the collector.
    ++state_.int_Auto_Hide_Seconds;
    if (state_.int_Auto_Hide_Seconds >= kAutoHideSeconds && state_.str_Settings_Dialog_Open.empty()) {
      Hide_Window();
      timer3_.stop();
      state_.int_Auto_Hide_Seconds = 0;
      // Clears the hold as if the operator had unticked it, which also sends "NEED=OFF".
      Hold_Changed(false);
    }
    display_.auto_hide_text = std::to_string(state_.int_Auto_Hide_Seconds);
  } else if (state_.str_Settings_Dialog_Open.empty()) {
    Hide_Window();
    timer3_.stop();
  }
  Changed();
}

void Collector::Timer5_Tick() {
  // The exit click count also marks the first tick. A tick that finds 0 goes on to the check for
  // another copy; the 1 stored here makes later ticks return at once, and it discards clicks
  // counted since the tick before.
  const int noted = state_.int_Exit_Click_Count;
  state_.int_Exit_Click_Count = 1;
  if (noted != 0) return;
  // Another registered copy of this site: this one ends, so that of two
  // copies the later one (whose own check comes later) keeps running.
  if (!Registered_Instances(state_.str_Collector_Section).empty()) {
    // The input is read to its end first; then unregistered at once, so
    // that the other copy, waiting for this one, opens the input, and its
    // own check, which may come while this process is still ending, finds
    // only itself.
    Stop_Input("closed by the collector: another copy of it takes over");
    instance_.reset();
    if (hooks_.end_now) hooks_.end_now();
    return;
  }
  // Once the copy check is done, the tick only resets the exit clicks, so it moves to its later
  // interval.
  timer5_.setInterval(timings_.copy_later);
}

void Collector::Auto_Hide_Label_Click() {
  // Timer5_Tick sets the count to 1, so after a tick six clicks reach 7, provided that no further
  // tick falls between them. Before the first tick it takes seven.
  if (++state_.int_Exit_Click_Count >= 7) {
    if (hooks_.end_now) hooks_.end_now();
  }
}

void Collector::List_Click(int row) {
  // The list may have been trimmed or cleared since the row was chosen, so a row outside it is
  // ignored.
  if (row < 0 || row >= static_cast<int>(display_.list.size())) return;
  display_.label1 = std::to_string(Char_Count(display_.list[static_cast<size_t>(row)]));
  Changed();
}

void Collector::List_Double_Click() {
  if (++state_.int_List_DblClick_Count < 3) return;
  display_.list.clear();
  ++display_.list_version;
  display_.label1.clear();
  state_.int_List_DblClick_Count = 0;
  Changed();
}

void Collector::Label1_Double_Click() {
  display_.label1.clear();
  Changed();
}

void Collector::Size_Label_Double_Click() {
  if (!Read_Password_Status(state_)) return;
  if (display_.size_buttons) {
    display_.size_buttons = false;
    // Texts and rows pair up by position: the width goes to "ShowWide", the height to "ShowHigh"
    // and "0" to "PortShow". Both lists must keep the same order.
    Save_Setting_Texts(Configuration_Ini(),
                       {&Collector_Key_Row(state_, "ShowWide"), &Collector_Key_Row(state_, "ShowHigh"),
                        &Collector_Key_Row(state_, "PortShow")},
                       {std::to_string(display_.width_twips), std::to_string(display_.height_twips), "0"});
  } else {
    display_.size_buttons = true;
    Write_Collector_Key(state_, "PortShow", "1");
  }
  Changed();
}

void Collector::Size_Command(int which) {
  constexpr int kStep = 240;
  // The limit is tested before the step, so a size can end just below it: a height of 7125 goes
  // down in steps of 240 to 5205, then to 4965, and stays there. The new size is saved only when
  // Size_Label_Double_Click puts the buttons away.
  constexpr int kLeast = 5000;
  switch (which) {
    case 1:
      if (display_.width_twips > kLeast) display_.width_twips -= kStep;
      break;
    case 2:
      display_.width_twips += kStep;
      break;
    case 3:
      if (display_.height_twips > kLeast) display_.height_twips -= kStep;
      break;
    case 4:
      display_.height_twips += kStep;
      break;
    default:
      return;
  }
  Changed();
}

}  // namespace ovira
