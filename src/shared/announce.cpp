/*
 * Works out what a message box shows and how it ends, without drawing anything. The Show functions
 * put the request into the shared AnnounceState and build a model from it; the model's constructor
 * turns code, lines and kind into text, buttons and timers. Clicks and timer ticks then close the
 * model, and OK and Cancel write the answer back into the same state. A host holds the model and
 * runs the callback after it has closed, so the state must live at least that long.
 */
#include "shared/announce.h"

#include <algorithm>
#include <cstdio>

#include "platform/app_path.h"
#include "shared/text.h"

namespace ovira {

namespace {

using L = AnnounceLayout;
using F = AnnounceFill;

constexpr std::string_view kTryAgain = "Try Again  !!!";
constexpr std::string_view kNoPrinterA = "Sorry, No default printer on your System !!!";
constexpr std::string_view kNoPrinterB = "Please check and set default Printer on System.";
constexpr std::string_view kSavedA = "Create and save file Completed @";

// A tail is used only when `fill` puts a text into the same part, and closes the line behind it.
// So "4010NO|a.txt" shows "Sorry, Can not found file  -  a.txt   !!!".
constexpr AnnounceMessageCode kCodes[] = {
    {"5912NO", L::Standard, F::None, kNoPrinterA, "", kNoPrinterB, "", kTryAgain, false},
    {"29NO", L::Standard, F::None, "Sorry, Can not close this App. Now !!!", "", "Please, Log on ... System ", "",
     kTryAgain, false},
    {"39NO", L::Standard, F::None, "Sorry, Can not enter to this menu  !!!", "", "Please, Log on ... System ", "",
     kTryAgain, false},
    {"4010NO", L::Standard, F::ArgumentInA, "Sorry, Can not found file  -  ", "   !!!",
     "Please, Check this file in System Path ...", "", kTryAgain, false},
    {"5011NO", L::File, F::DepartmentListInB, "Create and save file @", "", "< ", ".txt >", "Please Check it  !!!",
     false},
    {"5012NO", L::Standard, F::None, kNoPrinterA, "", kNoPrinterB, "", kTryAgain, false},
    {"5017NO", L::Standard, F::None, "Sorry, Please Upgrade all file - Corvexx.ocx  !!!", "", "Close this App ... ",
     "", kTryAgain, false},
    {"5022NO", L::File, F::ExportPathInB, kSavedA, "", "< ", " >", "Please Check it  !!!", false},
    {"5023NO", L::File, F::ExportPathInB, kSavedA, "", "< ", " >", "Now, Please Check it !!!", false},
    {"5024NO", L::File, F::InputInB, kSavedA, "", "< ", " >", "Now, Please Check it !!!", false},
    {"5030NO", L::Standard, F::None, "Sorry, Can not enter to this menu  !!!", "", "Please, Log in ... Your Password ",
     "", kTryAgain, false},
    {"5031NO", L::Standard, F::None, "This menu for change name of Header Report", "",
     "Please, Insert new name in this box and press OK.", "", "Please Check it", true},
    {"5033NO", L::Standard, F::None, "Cannot run Application Double ... !!!", "",
     "Please, Check your App. on System again ... ", "", kTryAgain, false},
};

constexpr std::string_view kFreeTextCode = "1";
constexpr std::string_view kNoPrinterAtStart = "5912NO";
constexpr std::string_view kOutdatedCollector = "5017NO";
constexpr std::string_view kCrLf = "\r\n";

// Puts a line break between the lines and none after the last. Empty entries count as lines; they
// set the vertical position of the text, so each caller passes exactly seven.
std::string Seven_Lines(std::initializer_list<std::string_view> lines) {
  std::string out;
  bool first = true;
  for (auto line : lines) {
    if (!first) out += kCrLf;
    out += line;
    first = false;
  }
  return out;
}

// Gives the path without an extension, such as "Department-List 2031-03-07" in the folder; the
// tail of the table entry adds ".txt".
std::string Department_List_Name(const Clock& clock, const std::filesystem::path& folder) {
  const LocalDateTime t = clock.Now();
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", t.year, t.month, t.day);
  return (folder / ("Department-List " + std::string(date))).string();
}

}  // namespace

std::span<const AnnounceMessageCode> AnnounceMessageCodes() { return kCodes; }

// The key must match exactly. The pointer leads into the constant table, so it stays valid;
// nullptr means an unknown or empty key.
const AnnounceMessageCode* Find_Announce_Code(std::string_view key) {
  for (const auto& c : kCodes)
    if (c.code == key) return &c;
  return nullptr;
}

AnnounceKey Split_Announce_Code(std::string_view code) {
  std::string text = Trim_Blanks(code);
  // A bar at either end is taken as a frame, not as a separator: "|29NO|" becomes "29NO" with no
  // argument.
  if (!text.empty() && (text.front() == '|' || text.back() == '|')) std::erase(text, '|');
  const size_t bar = text.find('|');
  if (bar == std::string::npos) return {text, {}};
  // Only the first bar separates, so "4010NO|a|b" gives the argument "a|b".
  return {text.substr(0, bar), text.substr(bar + 1)};
}

// Any other kind becomes 2, plain information: 5 turns into 2, while 9 stays 9.
int16_t Announce_Kind_Shown(int16_t kind) {
  return (kind == 0 || kind == 1 || kind == 9 || kind == 10) ? kind : int16_t{2};
}

// Takes one of three ways: the printer message with its own look, free text from the state's four
// lines, or a message from the table. The state must be filled before this runs, because the text
// is put together here.
AnnounceDialogModel::AnnounceDialogModel(AnnounceState& state, const Clock& clock,
                                         std::filesystem::path program_folder)
    : state_(state) {
  state_.str_Announce_Code = Trim_Blanks(state_.str_Announce_Code);
  const AnnounceKey key = Split_Announce_Code(state_.str_Announce_Code);

  if (key.key == kNoPrinterAtStart) {
    // Used without a null check, so this code must stay in the table.
    const auto& m = *Find_Announce_Code(key.key);
    message_ = Seven_Lines({"", m.a, "", "", m.b, "", m.c});
    own_look_ = true;
    return;
  }

  if (key.key == kFreeTextCode) {
    // Set in advance, so that closing by a double click, which writes no answer, counts as a no.
    state_.str_Announce_Answer = "NO";
    timer1_on_ = false;
    timer2_on_ = true;
    blink_ = true;
    switch (state_.int_Announce_Kind) {
      case 0:
        cancel_visible_ = true;
        // The cautious choice has the focus, and the timeout takes it too.
        default_button_ = first_focus_ = Control::Cancel;
        timer1_on_ = true;
        break;
      case 1:
        // This kind has no timeout: the question waits until it is answered.
        cancel_visible_ = true;
        default_button_ = Control::Ok;
        break;
      case 10:
        input_visible_ = true;
        // A free-text question starts with an empty box, unlike the table message with a box,
        // which starts with the last input.
        input_text_.clear();
        default_button_ = Control::Ok;
        first_focus_ = Control::Input;
        // The question stays on screen while it is answered: blinking
        // would take it away every second from the one who types.
        timer2_on_ = false;
        blink_ = false;
        break;
      default:  // 2 and 9: information
        timer1_on_ = true;
        break;
    }
    Set_Free_Text(true);
    return;
  }

  modal_ = key.key != kOutdatedCollector;
  const AnnounceMessageCode* m = Find_Announce_Code(key.key);
  if (!m) return;  // unknown or empty code: an empty message with OK
  // Copies, because the fill below appends to them and the table is constant.
  std::string a(m->a), b(m->b);
  switch (m->fill) {
    case AnnounceFill::None:
      break;
    case AnnounceFill::ArgumentInA:
      a += key.argument;
      a += m->a_tail;
      break;
    case AnnounceFill::DepartmentListInB:
      b += Department_List_Name(clock, program_folder);
      b += m->b_tail;
      break;
    case AnnounceFill::ExportPathInB:
      b += state_.str_Export_File_Path;
      b += m->b_tail;
      break;
    case AnnounceFill::InputInB:
      b += state_.str_Announce_Input;
      b += m->b_tail;
      break;
  }
  if (m->layout == AnnounceLayout::File)
    message_ = Seven_Lines({"", a, "", b, "", "", m->c});
  else
    message_ = Seven_Lines({"", a, "", "", b, "", m->c});
  if (m->input_box) {
    input_visible_ = true;
    input_text_ = state_.str_Announce_Input;
  }
}

// Without the first lines, these become empty but keep their place, so the fourth text neither
// moves nor blinks.
void AnnounceDialogModel::Set_Free_Text(bool with_first_lines) {
  const std::string none;
  const std::string& l1 = with_first_lines ? state_.str_Announce_Line1 : none;
  const std::string& l2 = with_first_lines ? state_.str_Announce_Line2 : none;
  const std::string& l3 = with_first_lines ? state_.str_Announce_Line3 : none;
  message_ = Seven_Lines({"", l1, l2, "", l3, "", state_.str_Announce_Line4});
}

void AnnounceDialogModel::Ok() {
  // The first answer stands: a late click or tick cannot change it once the dialog is closed.
  if (closed_) return;
  state_.str_Announce_Input = Trim_Blanks(input_text_);
  state_.str_Announce_Answer = "OK";
  closed_ = true;
}

// Leaves str_Announce_Input as it was; what was typed is dropped.
void AnnounceDialogModel::Cancel() {
  if (closed_) return;
  state_.str_Announce_Answer = "NO";
  closed_ = true;
}

// Leaves the answer untouched, so a free-text message keeps the "NO" its constructor set.
void AnnounceDialogModel::Message_Double_Click() { closed_ = true; }

// Gives the answer for someone who does not react: no to a question of kind 0, OK to information
// of kind 2 or 9.
void AnnounceDialogModel::Timeout_Tick() {
  if (closed_ || !timer1_on_) return;
  // Turned off first, so the timeout acts once at most.
  timer1_on_ = false;
  switch (state_.int_Announce_Kind) {
    case 0:
      Cancel();
      break;
    case 2:
    case 9:
      Ok();
      break;
    default:
      break;
  }
}

void AnnounceDialogModel::Blink_Tick() {
  if (closed_ || !timer2_on_ || !blink_) return;
  // The interval also tells which half is on screen: from 500 ms up the lines are showing and now
  // go for 250 ms, then they return for 750 ms. That makes one blink a second, provided the caller
  // sets its timer to the new interval after each tick.
  if (timer2_interval_ms_ >= 500) {
    Set_Free_Text(false);
    timer2_interval_ms_ = 250;
  } else {
    Set_Free_Text(true);
    timer2_interval_ms_ = 750;
  }
}

// Only stores the dialog; the callback runs in a later Settle, never from here.
void HeadlessAnnounceHost::Show(std::shared_ptr<AnnounceDialogModel> model, std::function<void()> on_closed) {
  open_.push_back({std::move(model), std::move(on_closed)});
}

void HeadlessAnnounceHost::Settle() {
  // Closed dialogs are taken out of open_ before any callback runs, because a callback may show
  // another message and so change open_ during the walk. A dialog opened that way waits for the
  // next Settle.
  std::vector<Open> done;
  std::erase_if(open_, [&](Open& o) {
    if (!o.model->closed()) return false;
    done.push_back(std::move(o));
    return true;
  });
  for (auto& o : done)
    if (o.on_closed) o.on_closed();
}

void Show_Announce_Msg(AnnounceState& state, AnnounceHost& host, std::string_view line1, std::string_view line2,
                       std::string_view line3, std::string_view line4, int16_t kind, std::function<void(bool ok)> done) {
  state.str_Announce_Code = std::string(kFreeTextCode);
  state.str_Announce_Line1 = line1;
  state.str_Announce_Line2 = line2;
  state.str_Announce_Line3 = line3;
  state.str_Announce_Line4 = line4;
  // Reduced before the model is built, so the constructor's default case sees only 2 and 9 from
  // here.
  state.int_Announce_Kind = Announce_Kind_Shown(kind);
  auto model = std::make_shared<AnnounceDialogModel>(state, Program_Clock(), App_Path());
  // The answer is read when the dialog closes, not now. `state` is captured by reference and must
  // outlive the dialog.
  host.Show(std::move(model), [&state, done = std::move(done)] {
    if (done) done(state.str_Announce_Answer == "OK");
  });
}

// Sets only the code. A message that shows the export path or the last input takes it from the
// state, so the caller fills those fields first. The callback gets no answer and has to read it
// from the state.
void Show_Announce_Code(AnnounceState& state, AnnounceHost& host, std::string_view code, std::function<void()> done) {
  state.str_Announce_Code = std::string(code);
  auto model = std::make_shared<AnnounceDialogModel>(state, Program_Clock(), App_Path());
  host.Show(std::move(model), std::move(done));
}

}  // namespace ovira
