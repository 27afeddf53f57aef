/*
 * Runs the small input box that asks for a new group name or a trunk range through a table of
 * cases. Each case opens the box in one mode, optionally replaces the offered text, closes it in
 * one of five ways and compares the answer and the values left in the input structure. Accepting
 * stores the text in the field that belongs to the mode; cancelling in whatever way leaves both
 * fields alone.
 */
#include "main/trunks/frm_trunk_set_add.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shared/ui/modal_window.h"
#include "support/event_pump.h"
#include "support/widget_app.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

enum class Close { OkButton, EnterKey, CancelButton, EscKey, TimeOut };

TEST(FrmTrunkSetAdd, AnswersByModeAndWayOfClosing) {
  test::Widget_App();
  struct Case {
    const char* name;
    const char* mode;
    // The spaces around a typed text are not kept: "  Sales " is stored as "Sales".
    const char* typed;  // nullptr: the offer left as it is
    Close close;
    // expected
    const char* caption;
    // What the text box holds on opening: a fixed name for a group, the range last used for
    // trunks.
    const char* offer;
    // Expected twice, as the result given to the callback and in the input structure.
    const char* answer;
    // Group and range as the input holds them after closing; "old" and "A100-A109" are the
    // starting values and so mean unchanged.
    const char* group;
    const char* range;
  } cases[] = {
      {"group, OK without editing", "GGGGG", nullptr, Close::OkButton, "New Group ...", "Name Group", "OK",
       "Name Group", "A100-A109"},
      {"group, Enter with a name", "GGGGG", "  Sales ", Close::EnterKey, "New Group ...", "Name Group", "OK", "Sales",
       "A100-A109"},
      {"group, Cancel keeps the old name", "GGGGG", "Other", Close::CancelButton, "New Group ...", "Name Group", "NO",
       "old", "A100-A109"},
      {"trunks, the last range is offered", "TTTTT", " 200-209 ", Close::OkButton, "Trunk / Route Number ...",
       "A100-A109", "OK", "old", "200-209"},
      {"trunks, Esc keeps the range", "TTTTT", "300", Close::EscKey, "Trunk / Route Number ...", "A100-A109", "NO",
       "old", "A100-A109"},
      {"trunks, the time-out is a cancel", "TTTTT", "300", Close::TimeOut, "Trunk / Route Number ...", "A100-A109",
       "NO", "old", "A100-A109"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The dialog writes its answer back into this object, so it is made anew for each case and has
    // to outlive the dialog.
    TrunkAddInput input{c.mode, "", "old", "A100-A109"};
    std::optional<std::string> result;
    auto* dialog = new FrmTrunkSetAdd(input);
    Open_Modal(dialog, [&result](const std::string& r) { result = r; });
    EXPECT_EQ(dialog->windowTitle().toStdString(), c.caption);
    EXPECT_EQ(dialog->Text1()->text().toStdString(), c.offer);
    if (std::string(c.mode) == "GGGGG") test::Save_Screenshot(dialog, "frm_trunk_set_add");
    if (c.typed) {
      dialog->Text1()->clear();
      QTest::keyClicks(dialog->Text1(), c.typed);
    }
    switch (c.close) {
      case Close::OkButton: QTest::mouseClick(dialog->CmdOk(), Qt::LeftButton); break;
      case Close::EnterKey: QTest::keyClick(dialog->Text1(), Qt::Key_Return); break;
      case Close::CancelButton: QTest::mouseClick(dialog->CmdCancel(), Qt::LeftButton); break;
      case Close::EscKey: QTest::keyClick(dialog->Text1(), Qt::Key_Escape); break;
      case Close::TimeOut:
        // The self-close timer fires at once instead of after 60 s.
        for (QTimer* t : dialog->findChildren<QTimer*>()) t->start(0);
        break;
    }
    ASSERT_TRUE(test::Pump_Until([&] { return result.has_value(); }));
    EXPECT_EQ(*result, c.answer);
    EXPECT_EQ(input.str_Trunk_Add_Answer, c.answer);
    EXPECT_EQ(input.str_New_Group_Name, c.group);
    EXPECT_EQ(input.str_Default_Trunk_Range, c.range);
  }
}

}  // namespace
}  // namespace ovira
