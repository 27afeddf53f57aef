/*
 * Checks the announcement window through its model, with no real window, timer or user. A test
 * fills the shared announce state, opens a model on it, then plays the user or the clock by
 * calling ticks, Ok or a double click. The model keeps working on that same state, so answers and
 * typed text are read back from the state, not from the model. A coded message takes its text from
 * its code, while free text takes lines, buttons and time-out from the kind. The last test goes
 * one level up, through a host that holds the open windows and runs their callbacks.
 */
#include "shared/announce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "support/temp_app.h"

namespace ovira {
namespace {

// Joins with CR LF. The flag, rather than a test for empty output, marks the first line, because
// most expected messages begin with an empty one: {"", "a"} must give "\r\na", and a test on the
// output would lose that leading break.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  bool first = true;
  for (const auto& l : lines) {
    out += (first ? "" : "\r\n") + l;
    first = false;
  }
  return out;
}

// A fixed day, since message 5011NO puts the date into a file name: this clock gives
// "Department-List 2026-03-07.txt".
const FixedClock kClock(LocalDateTime::From(std::chrono::sys_days{std::chrono::year{2026} / 3 / 7}, 9, 5, 0));

// The key selects the message and the argument fills it in, so "4010NO|Corvex2.ocx" is message
// 4010NO about the file Corvex2.ocx. A bar with nothing after it leaves the argument empty.
TEST(AnnounceCodes, SplitAtTheFirstBarAfterTrimming) {
  struct {
    std::string code, key, argument;
  } cases[] = {
      {"5030NO", "5030NO", ""},
      {"  5030NO  ", "5030NO", ""},
      {"|5030NO", "5030NO", ""},
      {"5030NO|", "5030NO", ""},
      {"4010NO|Corvex2.ocx", "4010NO", "Corvex2.ocx"},
      {"4010NO|a|b", "4010NO", "a|b"},        // a further bar stays in the argument
      {"|4010NO|a|", "4010NOa", ""},          // a leading bar: every bar goes
      {"", "", ""},
  };
  for (const auto& c : cases) {
    AnnounceKey k = Split_Announce_Code(c.code);
    EXPECT_EQ(k.key, c.key) << c.code;
    EXPECT_EQ(k.argument, c.argument) << c.code;
  }
}

// The kinds 0, 1, 2, 9 and 10 pass unchanged. A number between or outside them, negative ones
// included, is shown as 2, so a wrong kind still gives a window that closes by itself.
TEST(AnnounceCodes, KindsOtherThanTheFiveBecomeInformation) {
  for (int16_t k : {0, 1, 2, 9, 10}) EXPECT_EQ(Announce_Kind_Shown(k), k);
  for (int16_t k : {-1, 3, 5, 8, 11}) EXPECT_EQ(Announce_Kind_Shown(k), 2) << k;
}

// The state outlives the models that a test opens on it, and one test may open several in turn.
// What an earlier window left in the state is therefore seen by the next.
class AnnounceWindow : public ::testing::Test {
 protected:
  test::TempApp app;
  AnnounceState state;
  // The code has to be in the state before the model is built, because the message is ready as
  // soon as the model exists. The folder passed here comes back in the text of 5011NO.
  AnnounceDialogModel Open(const std::string& code) {
    state.str_Announce_Code = code;
    return AnnounceDialogModel(state, kClock, "/opt/Ovira");
  }
};

// The two paths set first show where a message gets its file: 5022NO and 5023NO name the export
// path, 5024NO the announce input. An unknown code, or one in the wrong case, opens with an empty
// message but still times out like the others.
TEST_F(AnnounceWindow, CodedMessagesShowTheirTextsInTheirLayouts) {
  state.str_Export_File_Path = "/opt/Ovira/Export/Billing.txt";
  state.str_Announce_Input = "/opt/Ovira/Export/Report.xlsx";
  const std::string again = "Try Again  !!!";
  struct {
    std::string code, message;
  } cases[] = {
      {"29NO", Lines({"", "Sorry, Can not close this App. Now !!!", "", "", "Please, Log on ... System ", "", again})},
      {"39NO", Lines({"", "Sorry, Can not enter to this menu  !!!", "", "", "Please, Log on ... System ", "", again})},
      {"4010NO|Corvex2.ocx", Lines({"", "Sorry, Can not found file  -  Corvex2.ocx   !!!", "", "",
                                    "Please, Check this file in System Path ...", "", again})},
      {"5011NO", Lines({"", "Create and save file @", "", "< /opt/Ovira/Department-List 2026-03-07.txt >", "", "",
                        "Please Check it  !!!"})},
      {"5012NO", Lines({"", "Sorry, No default printer on your System !!!", "", "",
                        "Please check and set default Printer on System.", "", again})},
      {"5017NO", Lines({"", "Sorry, Please Upgrade all file - Corvexx.ocx  !!!", "", "", "Close this App ... ", "",
                        again})},
      {"5022NO", Lines({"", "Create and save file Completed @", "", "< /opt/Ovira/Export/Billing.txt >", "", "",
                        "Please Check it  !!!"})},
      {"5023NO", Lines({"", "Create and save file Completed @", "", "< /opt/Ovira/Export/Billing.txt >", "", "",
                        "Now, Please Check it !!!"})},
      {"5024NO", Lines({"", "Create and save file Completed @", "", "< /opt/Ovira/Export/Report.xlsx >", "", "",
                        "Now, Please Check it !!!"})},
      {"5030NO", Lines({"", "Sorry, Can not enter to this menu  !!!", "", "", "Please, Log in ... Your Password ",
                        "", again})},
      {"|5030NO", Lines({"", "Sorry, Can not enter to this menu  !!!", "", "", "Please, Log in ... Your Password ",
                         "", again})},
      {"5031NO", Lines({"", "This menu for change name of Header Report", "", "",
                        "Please, Insert new name in this box and press OK.", "", "Please Check it"})},
      {"5033NO", Lines({"", "Cannot run Application Double ... !!!", "", "",
                        "Please, Check your App. on System again ... ", "", again})},
      {"5912NO", Lines({"", "Sorry, No default printer on your System !!!", "", "",
                        "Please check and set default Printer on System.", "", again})},
      {"5030no", ""},  // codes compare exactly
      {"9999NO", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    auto m = Open(c.code);
    EXPECT_EQ(m.message(), c.message) << c.code;
    EXPECT_FALSE(m.cancel_visible()) << c.code;
    EXPECT_TRUE(m.timeout_on()) << c.code;
    EXPECT_EQ(m.modal(), c.code != "5017NO") << c.code;
    EXPECT_EQ(m.keeps_own_look(), c.code == "5912NO") << c.code;
    EXPECT_EQ(m.input_visible(), c.code == "5031NO") << c.code;
  }
  // The loop above proves that the listed codes have the right text; this one proves that the list
  // is complete. A code added to the table without a case here fails. Case codes are split first,
  // so that "4010NO|Corvex2.ocx" counts for 4010NO.
  for (const auto& code : AnnounceMessageCodes())  // every code of the table is checked above
    EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), [&](const auto& c) { return Split_Announce_Code(c.code).key == code.code; }))
        << code.code;
}

// Code "1" opens the free text window. Kind 0 times out to "NO", kinds 2 and 9 to "OK", while
// kinds 1 and 10 wait for the user.
TEST_F(AnnounceWindow, FreeTextKindsSetButtonsAndTimeOut) {
  using C = AnnounceDialogModel::Control;
  struct {
    int16_t kind;
    bool cancel, input;
    C default_button, focus;
    std::string answer_after_60s;  // "" = stays open
  } cases[] = {
      {0, true, false, C::Cancel, C::Cancel, "NO"},
      {1, true, false, C::Ok, C::None, ""},
      {2, false, false, C::None, C::None, "OK"},
      {9, false, false, C::None, C::None, "OK"},
      {10, false, true, C::Ok, C::Input, ""},
  };
  for (const auto& c : cases) {
    state.int_Announce_Kind = c.kind;
    // Starts from the opposite answer, so that the "NO" found after opening must have been written
    // by the opening itself.
    state.str_Announce_Answer = "OK";
    auto m = Open("1");
    EXPECT_EQ(state.str_Announce_Answer, "NO") << c.kind;  // set on opening
    EXPECT_EQ(m.cancel_visible(), c.cancel) << c.kind;
    EXPECT_EQ(m.input_visible(), c.input) << c.kind;
    EXPECT_EQ(m.default_button(), c.default_button) << c.kind;
    EXPECT_EQ(m.first_focus(), c.focus) << c.kind;
    // One tick stands for the whole waiting time, so the test needs no real delay.
    m.Timeout_Tick();
    EXPECT_EQ(m.closed(), !c.answer_after_60s.empty()) << c.kind;
    if (m.closed()) {
      EXPECT_EQ(state.str_Announce_Answer, c.answer_after_60s) << c.kind;
    }
  }
}

// A coded message has no kind of its own and follows the one left in the state by the last free
// text. After kind 1 or 10 it stays open. Opening it does not reset the answer either: "kept"
// survives until a time-out writes over it.
TEST_F(AnnounceWindow, CodedMessageTimesOutByTheLastFreeTextKind) {
  struct {
    int16_t last_kind;
    bool closes;
    std::string answer;
  } cases[] = {{0, true, "NO"}, {1, false, "kept"}, {2, true, "OK"}, {9, true, "OK"}, {10, false, "kept"}};
  for (const auto& c : cases) {
    state.int_Announce_Kind = c.last_kind;
    state.str_Announce_Answer = "kept";
    auto m = Open("29NO");
    m.Timeout_Tick();
    EXPECT_EQ(m.closed(), c.closes) << c.last_kind;
    EXPECT_EQ(state.str_Announce_Answer, c.answer) << c.last_kind;
  }
}

// A double click on the message closes the window but drops the typed text, and the answer stays
// at the "NO" set on opening. Ok stores the text without its outer blanks.
TEST_F(AnnounceWindow, InputIsTakenTrimmedOnOkAndKeptOnDoubleClick) {
  state.int_Announce_Kind = 10;
  state.str_Announce_Input = "before";
  auto closed_by_click = Open("1");
  closed_by_click.Set_Input_Text("  typed  ");
  closed_by_click.Message_Double_Click();
  EXPECT_TRUE(closed_by_click.closed());
  EXPECT_EQ(state.str_Announce_Input, "before");
  EXPECT_EQ(state.str_Announce_Answer, "NO");

  // The state still holds "before" here, which shows that a kind 10 question does not offer the
  // old input, unlike the title change of 5031NO.
  auto m = Open("1");
  EXPECT_EQ(m.input_text(), "");  // the box opens empty
  m.Set_Input_Text("  typed  ");
  m.Ok();
  EXPECT_EQ(state.str_Announce_Input, "typed");
  EXPECT_EQ(state.str_Announce_Answer, "OK");
}

// For 5031NO the input field of the state works both ways: it fills the box on opening and takes
// the new title on Ok. Leaving by double click must keep the old title.
TEST_F(AnnounceWindow, HeaderTitleChangeShowsTheCurrentTitle) {
  state.str_Announce_Input = "Old Title";
  auto edited = Open("5031NO");
  EXPECT_EQ(edited.input_text(), "Old Title");
  edited.Set_Input_Text(" New Title ");
  edited.Ok();
  EXPECT_EQ(state.str_Announce_Input, "New Title");

  state.str_Announce_Input = "Old Title";
  auto left = Open("5031NO");
  left.Set_Input_Text("New Title");
  left.Message_Double_Click();
  EXPECT_EQ(state.str_Announce_Input, "Old Title");
}

TEST_F(AnnounceWindow, FreeTextBlinksItsFirstThreeLinesAndKeepsTheFourthButAQuestionStaysStill) {
  state.str_Announce_Line1 = "one";
  state.str_Announce_Line2 = "two";
  state.str_Announce_Line3 = "three";
  state.str_Announce_Line4 = "Click OK to continue ...";
  state.int_Announce_Kind = 2;
  auto m = Open("1");
  const std::string full = Lines({"", "one", "two", "", "three", "", "Click OK to continue ..."});
  // Has as many line breaks as the full text, so the fourth line keeps its place while the others
  // vanish.
  const std::string blank = Lines({"", "", "", "", "", "", "Click OK to continue ..."});
  EXPECT_EQ(m.message(), full);
  EXPECT_TRUE(m.blink_on());
  EXPECT_EQ(m.blink_interval_ms(), 500);
  // The interval read after a tick is how long the state just shown lasts: 250 ms blank, then 750
  // ms with text, one second for a full round. The first text, before any tick, stands for 500 ms.
  struct {
    std::string message;
    int next_ms;
  } ticks[] = {{blank, 250}, {full, 750}, {blank, 250}, {full, 750}};
  for (const auto& t : ticks) {
    m.Blink_Tick();
    EXPECT_EQ(m.message(), t.message);
    EXPECT_EQ(m.blink_interval_ms(), t.next_ms);
  }
  // Neither a coded message nor a question waiting for its answer in the
  // input box blinks: the question stays readable while it is answered.
  state.int_Announce_Kind = 10;
  auto question = Open("1");
  auto coded = Open("29NO");
  // The tick is called although blinking is off, to show that a stray one changes nothing.
  for (AnnounceDialogModel* still : {&coded, &question}) {
    EXPECT_FALSE(still->blink_on());
    const std::string before = still->message();
    still->Blink_Tick();
    EXPECT_EQ(still->message(), before);
  }
  EXPECT_EQ(question.message(), full);
}

TEST_F(AnnounceWindow, ShowAnnounceMsgAnswersThroughItsCallback) {
  HeadlessAnnounceHost host;
  // Kind 5 is not a known kind and is shown as 2, so its time-out answers true. Kind 0 times out
  // to "NO", which reaches the callback as false.
  struct {
    int16_t kind;
    bool by_timeout;
    bool expected;
  } cases[] = {{5, true, true}, {0, true, false}, {2, false, true}};
  for (const auto& c : cases) {
    std::optional<bool> answer;
    Show_Announce_Msg(state, host, "", "Saved.", "", "Click OK to continue ...", c.kind, [&](bool ok) { answer = ok; });
    ASSERT_EQ(host.open().size(), 1u);
    EXPECT_FALSE(answer);  // showing never waits for the answer
    auto& m = *host.open()[0].model;
    if (c.by_timeout)
      m.Timeout_Tick();
    else
      m.Ok();
    // A closed window is cleared away by Settle; the list and the answer are checked after it for
    // that reason.
    host.Settle();
    EXPECT_TRUE(host.open().empty());
    EXPECT_EQ(answer, c.expected) << c.kind;
  }
  EXPECT_EQ(state.int_Announce_Kind, 2);  // kind 2 shown last

  // A question of kind 1 is never answered by the time-out.
  bool called = false;
  // This question stays open at index 0 to the end of the test, which is why the coded message
  // after it is found at index 1.
  Show_Announce_Msg(state, host, "", "Delete?", "", "", 1, [&](bool) { called = true; });
  host.open()[0].model->Timeout_Tick();
  host.Settle();
  EXPECT_FALSE(called);
  // And a coded message right after it stays open as well.
  Show_Announce_Code(state, host, "39NO", [&] { called = true; });
  host.open()[1].model->Timeout_Tick();
  host.Settle();
  EXPECT_EQ(host.open().size(), 2u);
  // Both callbacks set the same flag. It was still false after the question's time-out and the
  // question is not answered since, so it can now come only from the coded message.
  host.open()[1].model->Ok();
  host.Settle();
  EXPECT_TRUE(called);
}

}  // namespace
}  // namespace ovira
