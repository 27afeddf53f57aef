#pragma once
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collector/collector_settings.h"
#include "collector/collector_timings.h"
#include "collector/link_log.h"
#include "collector/record_files.h"
#include "collector/record_framing.h"
#include "collector/tcp_input_host.h"
#include "collector/tcp_records.h"
#include "platform/clock.h"

namespace ovira {

class ProgramInstance;
class StatusLinkClient;
class SerialInput;
class TcpClientInput;
class TcpServerInput;

// What the collector window shows; the window draws it after every change
// and hands the operator's actions back to the Collector.
struct CollectorDisplay {
  std::string caption;
  int32_t back_colour = static_cast<int32_t>(0x8000000Fu);
  bool visible = false;
  bool focus_list = false;  // set when the window is shown; the window clears it
  int width_twips = 14000;
  int height_twips = 7125;
  bool size_buttons = false;
  bool hold = false;                 // Check1
  bool port_lamp_green = false;      // ShapeComport: dark green, else red
  bool link_lamp_green = false;      // Shape_TCP_LINK
  bool input_lamp = false;           // ShapeIPLedIn: green, else white
  bool output_lamp = false;          // ShapeIPLedOut: red, else white
  std::string port_label;            // LabelComport
  std::string exchange_note;         // shown while the TCP server has no exchange address to accept
  std::string auto_hide_text = "0";  // LblAutoHide
  std::string label1;
  std::string device_number;
  std::string device_parity;
  std::string reconnect_countdown;   // LabelTimeReConnect
  std::string socket_state = "0";    // LabelTimeReConnect_State (black when "7")
  std::string reconnect_status;      // Label_ReConnect_Show_Status
  // The TCP server's controls.
  bool server_controls = false;      // Label2, Label3, the close lamp, Text2, Text3, Check2 shown
  std::string server_count = "0";    // Label2: gSockInstance
  std::string server_slot = "0";     // Label3: the data slot
  bool server_close_lamp = false;    // Shape_IPServer_Close: red, else white
  std::string server_idle;           // Text2
  std::string server_limit;          // Text3
  bool server_get_close = false;     // Check2
  bool server_editors_enabled = false;
  std::deque<std::string> list;  // List1, newest at the back
  unsigned long list_version = 0;  // changes whenever the list does
};

// One running collector: start-up, the record path from the serial port to
// the hand-off file and archive, the status link, the close and second-copy
// rules and the window's behaviour. Needs a QCoreApplication.
class Collector : public QObject, private RecordSink, private TcpLineSink, private TcpInputHost {
  Q_OBJECT
 public:
  struct Hooks {
    std::function<void()> display_changed;
    // Ends the process at once (third failed link check, a second copy, the
    // seventh exit click).
    std::function<void()> end_now;
    // Ends the program after an accepted close request.
    std::function<void()> close_program;
    // The system beep (the NEC polling gives up).
    std::function<void()> beep;
  };

  Collector(int site, CollectorTimings timings, Hooks hooks, const Clock& clock = Program_Clock(),
            QObject* parent = nullptr);
  ~Collector() override;

  // The start-up; registers the instance, opens the input, starts the link
  // and the timers.
  void Start();

  // A close request (the main program's close by title): refused unless
  // [Password] Status is exactly "ON". True when the collector closes.
  bool Close_Request();

  // Operator actions of the window.
  void Hold_Changed(bool ticked);
  void Auto_Hide_Label_Click();
  void List_Click(int row);
  void List_Double_Click();
  void Label1_Double_Click();
  void Size_Label_Double_Click();
  void Size_Command(int which);  // 1 "<", 2 ">", 3 "^", 4 "v"
  // The port settings entry, in two halves around the port settings window
  // so that the window waits without holding the event loop: with an
  // administrator logged on, Begin closes the input and reports it down
  // (false, and nothing done, otherwise); the window's Save stores new
  // settings in the state; End opens the input again with the settings then
  // in memory.
  bool Begin_Port_Settings();
  void End_Port_Settings();
  // Both halves around a window that has closed when run_dialog returns.
  void Port_Label_Double_Click(const std::function<void(CollectorState&)>& run_dialog);

  // The reconnect window's value as typed, saved when it closes: a whole
  // number of 1 or more, else "60". A shorter setting shortens the running
  // countdown at once.
  void Save_Reconnect_Ticks(std::string_view typed);
  // The TCP server's Label2 double-click, its editors and Check2.
  void Server_Label2_Double_Click();
  void Server_Commit_Idle(std::string_view typed);
  void Server_Commit_Limit(std::string_view typed);
  void Server_Check2_Click(bool ticked);
  // A double-click on the version label unlocks the server editors, a
  // second one locks them; they lock again by themselves after a while.
  void Version_Label_Double_Click();

  // Received on the status link.
  void Show_On();
  void Show_Off();

  // Timer ticks, public so that tests can drive them.
  void Timer1_Tick();
  void Timer2_Tick();
  void Timer3_Tick();
  void Timer5_Tick();

  const CollectorDisplay& display() const { return display_; }
  void List_Focused() { display_.focus_list = false; }
  CollectorState& state() { return state_; }
  const StatusLinkClient* link() const { return link_.get(); }
  bool timer3_active() const { return timer3_.isActive(); }
  // True while the input waits for a copy of this site started earlier to end.
  bool waiting_for_older_copy() const { return !older_copies_.empty(); }
  TcpClientInput& client() { return *client_; }
  TcpServerInput& server() { return *server_; }

 private:
  void List_Add(std::string_view entry, bool trim_first) override;
  void Hand_Off(std::string_view line) override;
  void Archive(std::string_view line) override;
  void Overflow(size_t bytes) override;
  void Tcp_List_Add(std::string_view entry, ListTrim trim) override;
  void Tcp_Hand_Off(std::string_view line) override;
  void Tcp_Archive(std::string_view line) override;
  CollectorState& Input_State() override { return state_; }
  CollectorDisplay& Input_Display() override { return display_; }
  void Input_Changed() override { Changed(); }
  void Input_Send_Word(std::string_view word) override { Send_Word(word); }
  void Input_Port_Status(const std::string& status) override;
  TcpLineSink& Input_Lines() override { return *this; }
  void Input_Read_Done() override { files_.Sync_Hand_Off(); }
  void Input_Link_Down(std::string_view link, std::string_view cause) override { link_log_.Down(link, cause); }
  void Input_Link_Up(std::string_view link) override { link_log_.Up(link); }
  void Input_Link_Dropped(std::string_view link, std::string_view cause) override { link_log_.Dropped(link, cause); }
  // The site's link as its diagnostic lines name it: the exchange's address,
  // or the serial device.
  std::string Link_Name() const;
  void Input_Received_Lamp() override;
  void Input_Sent_Lamp() override;
  void Input_Beep() override;
  void Input_End_Now() override;
  // The input is closed for the cause the diagnostic log names.
  void Stop_Input(std::string_view cause);
  void Lock_Server_Editors();

  void Changed();
  void Show_Window();
  void Hide_Window();
  void Apply_Window_Colour();
  void Open_Input();
  // Drops the earlier copies that have ended; true while one still runs.
  bool Older_Copy_Running();
  SerialInput& Serial();
  void Received(std::string_view bytes);
  void Send_Word(std::string_view word);

  int site_;
  CollectorTimings timings_;
  Hooks hooks_;
  const Clock& clock_;
  CollectorState state_;
  CollectorDisplay display_;
  RecordFiles files_;
  std::unique_ptr<SerialFramer> framer_;
  std::unique_ptr<ProgramInstance> instance_;
  std::unique_ptr<StatusLinkClient> link_;
  std::unique_ptr<SerialInput> serial_;
  std::unique_ptr<TcpClientInput> client_;
  std::unique_ptr<TcpServerInput> server_;
  QTimer timer1_, timer2_, timer3_, timer5_, lamp_in_, lamp_out_;
  // Copies of this site registered before this one started: the input opens
  // only once they have ended, so that two copies never read at once.
  std::vector<long> older_copies_;
  QTimer copy_wait_;
  LinkLog link_log_;
};

}  // namespace ovira
