#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace ovira {

// The program's one message window, without widgets: the coded messages, the
// free-text kinds and everything the window does on opening, on its buttons
// and on its two timers. The window class only draws this model and forwards
// clicks and timer ticks to it.

// Where the parts A, B and C of a coded message stand among its seven lines.
enum class AnnounceLayout {
  Standard,  // "", A, "", "", B, "", C
  File,      // "", A, "", B, "", "", C
};

// What a coded message fills in between a fixed head and tail.
enum class AnnounceFill {
  None,
  ArgumentInA,        // A = a + argument + a_tail
  DepartmentListInB,  // B = b + program folder + "/Department-List yyyy-mm-dd.txt" + b_tail
  ExportPathInB,      // B = b + str_Export_File_Path + b_tail
  InputInB,           // B = b + str_Announce_Input + b_tail
};

struct AnnounceMessageCode {
  std::string_view code;
  AnnounceLayout layout;
  AnnounceFill fill;
  std::string_view a;
  std::string_view a_tail;
  std::string_view b;
  std::string_view b_tail;
  std::string_view c;
  bool input_box;  // shows the input box holding str_Announce_Input
};

// The coded messages, compared exactly (upper case as stored).
std::span<const AnnounceMessageCode> AnnounceMessageCodes();
const AnnounceMessageCode* Find_Announce_Code(std::string_view key);

// Values shared between the window and its callers; they outlive the window.
struct AnnounceState {
  std::string str_Announce_Code;  // "1" free text, else a code, optionally "|argument"
  std::string str_Announce_Line1;
  std::string str_Announce_Line2;
  std::string str_Announce_Line3;
  std::string str_Announce_Line4;
  int16_t int_Announce_Kind = 0;  // kind of the last free-text message
  std::string str_Announce_Answer;
  std::string str_Announce_Input;
  std::string str_Export_File_Path;
};

// A code split at its first "|" after the blanks around it are gone; a code
// that begins or ends with "|" loses every "|" first.
struct AnnounceKey {
  std::string key;
  std::string argument;
};
AnnounceKey Split_Announce_Code(std::string_view code);

// The kinds of a free-text message; any other number is shown as kind 2.
int16_t Announce_Kind_Shown(int16_t kind);

// One open message window.
class AnnounceDialogModel {
 public:
  enum class Control { None, Ok, Cancel, Input };

  // Opens the window on the shared values: reads the code and sets the
  // message, buttons and timers as the window's opening does.
  AnnounceDialogModel(AnnounceState& state, const Clock& clock, std::filesystem::path program_folder);

  // Seven lines joined by CR LF.
  const std::string& message() const { return message_; }
  bool ok_visible() const { return true; }
  bool cancel_visible() const { return cancel_visible_; }
  bool input_visible() const { return input_visible_; }
  const std::string& input_text() const { return input_text_; }
  Control default_button() const { return default_button_; }
  Control first_focus() const { return first_focus_; }
  // The message keeps the window's own icon and colours (no printer at start).
  bool keeps_own_look() const { return own_look_; }
  // The caller waits for the window; false only for the outdated-collector notice.
  bool modal() const { return modal_; }
  bool timeout_on() const { return timer1_on_; }
  bool blink_on() const { return blink_; }
  int blink_interval_ms() const { return timer2_interval_ms_; }
  bool closed() const { return closed_; }

  void Set_Input_Text(std::string text) { input_text_ = std::move(text); }
  void Ok();
  void Cancel();
  void Message_Double_Click();
  // The 60-second time-out.
  void Timeout_Tick();
  // One tick of the blinking of a free-text message.
  void Blink_Tick();

  static constexpr int kTimeoutMs = 60000;

 private:
  void Set_Free_Text(bool with_first_lines);

  AnnounceState& state_;
  std::string message_;
  bool cancel_visible_ = false;
  bool input_visible_ = false;
  std::string input_text_;
  Control default_button_ = Control::None;
  Control first_focus_ = Control::None;
  bool own_look_ = false;
  bool modal_ = true;
  bool timer1_on_ = true;
  bool timer2_on_ = false;
  int timer2_interval_ms_ = 500;
  bool blink_ = false;
  bool closed_ = false;
};

// Shows a message window. Showing never waits: no nested event loop runs, so
// the program's timers (the record pipeline among them) go on while a window
// is open, and on_closed runs once the window has closed.
class AnnounceHost {
 public:
  virtual ~AnnounceHost() = default;
  virtual void Show(std::shared_ptr<AnnounceDialogModel> model, std::function<void()> on_closed) = 0;
};

// A host without a screen: it keeps the open windows for the code that acts
// on them (tests, programs without windows).
class HeadlessAnnounceHost final : public AnnounceHost {
 public:
  struct Open {
    std::shared_ptr<AnnounceDialogModel> model;
    std::function<void()> on_closed;
  };
  void Show(std::shared_ptr<AnnounceDialogModel> model, std::function<void()> on_closed) override;
  std::vector<Open>& open() { return open_; }
  // Runs the close handlers of windows that have closed and forgets them.
  void Settle();

 private:
  std::vector<Open> open_;
};

// A free-text message; done(true) when it was answered OK.
void Show_Announce_Msg(AnnounceState& state, AnnounceHost& host, std::string_view line1, std::string_view line2,
                       std::string_view line3, std::string_view line4, int16_t kind,
                       std::function<void(bool ok)> done = {});

// A coded message ("5030NO", "4010NO|Corvex1"); fill str_Announce_Input first
// where the code shows it. done runs when the window has closed.
void Show_Announce_Code(AnnounceState& state, AnnounceHost& host, std::string_view code,
                        std::function<void()> done = {});

}  // namespace ovira
