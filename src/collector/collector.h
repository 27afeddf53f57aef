#pragma once
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "collector/collector_settings.h"
#include "collector/collector_timings.h"
#include "collector/record_files.h"
#include "collector/record_framing.h"
#include "platform/clock.h"

namespace ovira {

class ProgramInstance;
class StatusLinkClient;
class SerialInput;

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
  std::string auto_hide_text = "0";  // LblAutoHide
  std::string label1;
  std::string device_number;
  std::string device_parity;
  std::deque<std::string> list;  // List1, newest at the back
  unsigned long list_version = 0;  // changes whenever the list does
};

// One running collector: start-up, the record path from the serial port to
// the hand-off file and archive, the status link, the close and second-copy
// rules and the window's behaviour. Needs a QCoreApplication.
class Collector : public QObject, private RecordSink {
  Q_OBJECT
 public:
  struct Hooks {
    std::function<void()> display_changed;
    // Ends the process at once (third failed link check, a second copy, the
    // seventh exit click).
    std::function<void()> end_now;
    // Ends the program after an accepted close request.
    std::function<void()> close_program;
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
  // The port settings entry: with an administrator logged on, the input is
  // closed and reported down, run_dialog shows the port settings window
  // until it is closed (its Save stores new settings in the state), and the
  // input is opened again with the settings then in memory.
  void Port_Label_Double_Click(const std::function<void(CollectorState&)>& run_dialog);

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

 private:
  void List_Add(std::string_view entry, bool trim_first) override;
  void Hand_Off(std::string_view line) override;
  void Archive(std::string_view line) override;
  void Overflow(size_t bytes) override;

  void Changed();
  void Show_Window();
  void Hide_Window();
  void Apply_Window_Colour();
  void Open_Input();
  SerialInput& Serial();
  void Received(std::string_view bytes);
  void Send_Word(std::string_view word);

  int site_;
  CollectorTimings timings_;
  Hooks hooks_;
  CollectorState state_;
  CollectorDisplay display_;
  RecordFiles files_;
  std::unique_ptr<SerialFramer> framer_;
  std::unique_ptr<ProgramInstance> instance_;
  std::unique_ptr<StatusLinkClient> link_;
  std::unique_ptr<SerialInput> serial_;
  QTimer timer1_, timer2_, timer3_, timer5_, lamp_in_;
};

}  // namespace ovira
