/*
 * Opens the option windows over plain settings structs, works them by mouse and keyboard, and
 * checks what reaches the structs and the stored settings. The find, call-kind and layout windows
 * hold changes in their widgets until the confirming button and report a result string; the colour
 * window stores each click at once and reports nothing. The fixture records the close and its
 * result, so a test can tell a refused save from a finished one.
 */
#include "main/options/frm_option_windows.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

// A click on a check box's indicator (the box may be wider than its
// caption, so its middle may be no part of the button).
void Tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

class OptionWindows : public test::WindowTest {
 protected:
  template <class D>
  D* Open(D* dialog) {
    // The callback runs when the window closes. A refused OK never reaches it, so closed stays
    // false.
    Open_Modal(dialog, [this](const std::string& r) {
      closed = true;
      result = r;
    });
    return dialog;
  }
  // Carries out deletions left pending by a close. Do not use the window after this unless it
  // refused to close.
  static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  // Sends real keys, so the box's own checks run on each one, and the old text is removed before
  // the new text is typed.
  static void Retype(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
  }
  // A test that opens a second window must reset this first, or it still holds the first window's
  // close.
  bool closed = false;
  std::string result;
};

TEST_F(OptionWindows, FindWindowStoresNormalisedPatternsOnOk) {
  FindCriteria find;
  // Clearing comes first, since it would wipe the values set below.
  Clear_Find_Criteria(find);
  find.str_Find_In_Trunk = "1";
  find.str_Find_Pattern_2 = "02+++";
  auto* w = Open(new FrmSearchSet(find, "16761024", "English"));
  EXPECT_TRUE(w->Check(3)->isChecked());
  EXPECT_EQ(w->Text(2)->text(), "02+++");  // shown in the stored form
  // The stored number carries red in its lowest byte: 16761024 is hex FFC0C0, so red and green are
  // C0 and blue is FF.
  EXPECT_EQ(w->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xFF));

  // Ticking Dial Number clears Trunk; Extension then clears Dial Number.
  Tick(w->Check(1));
  EXPECT_TRUE(w->Check(1)->isChecked());
  EXPECT_FALSE(w->Check(3)->isChecked());
  Tick(w->Check(2));
  EXPECT_FALSE(w->Check(1)->isChecked());
  // Ticking Dial Number again clears Extension, so just one of the three is stored as 1.
  Tick(w->Check(1));
  // On OK the blanks are dropped and the dash becomes a plus, giving 02+12345. In the next box
  // each x becomes a plus, giving +555+.
  QTest::keyClicks(w->Text(1), " 02-123 45 ");
  QTest::keyClicks(w->Text(8), "x555x");
  test::Save_Screenshot(w, "frm_search_set");
  QTest::mouseClick(w->CmdOK(), Qt::LeftButton);
  Settle();
  EXPECT_TRUE(closed);
  EXPECT_EQ(result, "Search");
  EXPECT_EQ(find.str_Find_In_DialNumber, "1");
  EXPECT_EQ(find.str_Find_In_Extension, "0");
  EXPECT_EQ(find.str_Find_In_Trunk, "0");
  EXPECT_EQ(find.str_Find_Pattern_1, "02+12345");
  EXPECT_EQ(find.str_Find_Pattern_2, "02+++");
  EXPECT_EQ(find.str_Find_Pattern_8, "+555+");
}

TEST_F(OptionWindows, FindWindowCancelStoresNothing) {
  FindCriteria find;
  Clear_Find_Criteria(find);
  auto* w = Open(new FrmSearchSet(find, "", "Thai"));
  Tick(w->Check(4));
  QTest::keyClicks(w->Text(5), "12");
  QTest::mouseClick(w->CmdCancel(), Qt::LeftButton);
  Settle();
  EXPECT_TRUE(closed);
  // An empty result is how the caller sees that nothing was confirmed; the tick and the typed
  // pattern are lost with the window.
  EXPECT_EQ(result, "");
  EXPECT_EQ(find.str_Find_In_DestinationGroup, "0");
  EXPECT_EQ(find.str_Find_Pattern_5, "");
}

TEST_F(OptionWindows, CallKindWindowHidesAllWithoutMissedCalls) {
  CallingShowFlags flags;
  for (std::string* f : {&flags.str_Calling_Show_Type_1, &flags.str_Calling_Show_Type_2, &flags.str_Calling_Show_Type_3,
                         &flags.str_Calling_Show_Type_4, &flags.str_Calling_Show_Type_5, &flags.str_Calling_Show_Type_6,
                         &flags.str_Calling_Show_Type_7, &flags.str_Calling_Show_Type_8})
    *f = "1";
  flags.str_Calling_Show_Mistake = "0";
  flags.str_Calling_Show_AllMistake = "1";  // without Mis Call it cannot stand
  flags.str_Calling_Show_DialCode = "7";    // a hand edit: shown unticked
  auto* w = Open(new FrmShowAllCall(flags, "#", "16777215", "English"));
  // Qt reports a child as visible only when its window is shown, so the window must be shown
  // before the visibility checks.
  w->show();
  EXPECT_FALSE(w->Check(11)->isVisible());
  EXPECT_FALSE(w->Check(11)->isChecked());
  EXPECT_TRUE(w->Check(10)->text().endsWith("#"));
  // Ticking Mis Call brings the ALL box back unticked: the stored 1 was dropped when the window
  // opened, not just hidden.
  Tick(w->Check(9));
  EXPECT_TRUE(w->Check(11)->isVisible());
  EXPECT_FALSE(w->Check(11)->isChecked());
  Tick(w->Check(11));
  Tick(w->Check(5));
  test::Save_Screenshot(w, "frm_show_all_call");
  QTest::mouseClick(w->CmdShow(), Qt::LeftButton);
  Settle();
  EXPECT_EQ(result, "Save");
  EXPECT_EQ(flags.str_Calling_Show_Type_5, "0");
  EXPECT_EQ(flags.str_Calling_Show_Type_4, "1");
  EXPECT_EQ(flags.str_Calling_Show_Mistake, "1");
  EXPECT_EQ(flags.str_Calling_Show_AllMistake, "1");
  // The unreadable 7 was shown unticked, so the save turns it into a plain 0.
  EXPECT_EQ(flags.str_Calling_Show_DialCode, "0");

  // Unticking Mis Call clears ALL again.
  closed = false;
  // Opens on the flags the first window just saved, so Mis Call starts ticked and this click
  // clears it.
  auto* again = Open(new FrmShowAllCall(flags, "+", "", "Thai"));
  again->show();
  Tick(again->Check(9));
  EXPECT_FALSE(again->Check(11)->isVisible());
  QTest::mouseClick(again->CmdShow(), Qt::LeftButton);
  Settle();
  EXPECT_EQ(flags.str_Calling_Show_AllMistake, "0");
}

TEST_F(OptionWindows, LayoutWindowRefusesBadBoxesThenSaves) {
  ListColumnLayout layout;
  Load_Form_Layout(layout);
  ReportViewWidths views;
  views.Thai_Billing_View_Space = "10";
  auto* w = Open(new FrmForm(layout, views, false, "16761024", "English"));
  w->show();
  EXPECT_FALSE(w->Text1()->isVisible());
  EXPECT_TRUE(w->ChkShow(1)->isEnabled());
  EXPECT_EQ(w->TxtSize(3)->text(), "15");
  // 51 is out of range for a column size, so the box turns yellow at once; the refusal itself
  // comes with OK.
  Retype(w->TxtSize(3), "51");
  EXPECT_EQ(w->TxtSize(3)->palette().color(QPalette::Base), QColor(255, 255, 0));
  Retype(w->TxtSerial(2), "0");
  // The box is hidden outside billing mode, so its text is set directly. OK still checks it and
  // raises 3 to the lower limit of 5.
  w->Text1()->setText("3");
  QTest::mouseClick(w->CmdOK(), Qt::LeftButton);
  Settle();
  EXPECT_FALSE(closed);
  EXPECT_EQ(w->Text1()->text(), "5");  // corrected even though the save was refused
  // A refused save writes nothing, not even the corrected value; it is stored by the next OK that
  // succeeds.
  EXPECT_EQ(Get("Form-Billing", "Thai_Billing_View_Space"), "<absent>");

  Retype(w->TxtSize(3), "12");
  EXPECT_EQ(w->TxtSize(3)->palette().color(QPalette::Base), QColor(255, 255, 255));
  Retype(w->TxtSerial(2), "9");
  Tick(w->ChkShow(2));  // User shown
  test::Save_Screenshot(w, "frm_form");
  QTest::mouseClick(w->CmdOK(), Qt::LeftButton);
  Settle();
  EXPECT_TRUE(closed);
  EXPECT_EQ(result, "Save");
  EXPECT_EQ(Get("Form-Billing", "Thai_Billing_View_Space"), "5");
  EXPECT_EQ(layout.int_List_Column_Show[2], "1");
  EXPECT_EQ(layout.int_List_Column_Size[3], "12");
  EXPECT_EQ(layout.int_List_Column_Field[2], "9");
  // The file must equal the text built from the struct, so the two cannot drift apart.
  EXPECT_EQ(app.Read("Setting/Form.ini"), Form_Layout_File_Text(layout));
}

TEST_F(OptionWindows, LayoutWindowInBillingModeKeepsTheFirstField) {
  ListColumnLayout layout;
  Load_Form_Layout(layout);
  ReportViewWidths views;
  views.Thai_Billing_View_Space = "10";
  auto* w = Open(new FrmForm(layout, views, true, "", "Thai"));
  w->show();
  EXPECT_TRUE(w->Text1()->isVisible());
  EXPECT_TRUE(w->Label1()->isVisible());
  // In billing mode the first field is locked, so its stored show flag and size must come through
  // the save unchanged.
  EXPECT_FALSE(w->ChkShow(1)->isEnabled());
  EXPECT_FALSE(w->TxtSize(1)->isEnabled());
  // 25 is above the upper limit and is stored as 20; together with the 3 that became 5, the
  // accepted range is 5 to 20.
  w->Text1()->setText("25");
  QTest::mouseClick(w->CmdOK(), Qt::LeftButton);
  Settle();
  EXPECT_EQ(result, "Save");
  EXPECT_EQ(views.Thai_Billing_View_Space, "20");
  EXPECT_EQ(layout.int_List_Column_Show[1], "1");
  EXPECT_EQ(layout.int_List_Column_Size[1], "2");
}

TEST_F(OptionWindows, ColourWindowStoresEachClickAtOnce) {
  AppearanceSettings look;
  look.int_Back_Color = "16761024";
  look.str_Graphic_Colour = "Blue";
  auto* w = Open(new FrmColorBackground(look));
  w->show();
  EXPECT_EQ(w->ColourField(28)->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0x00));
  // Green sits in the middle byte, hex 00FF00, which is 65280. The struct, the stored setting and
  // the window's own background all change without a confirming button.
  QTest::mouseClick(w->ColourField(29), Qt::LeftButton);  // green
  EXPECT_EQ(look.int_Back_Color, "65280");
  EXPECT_EQ(Get("ShowColor", "Status"), "65280");
  EXPECT_EQ(w->palette().color(QPalette::Window), QColor(0, 0xFF, 0));
  QTest::mouseClick(w->ColourField(1), Qt::LeftButton);
  EXPECT_EQ(Get("ShowColor", "Status"), "16777215");  // the last click wins
  QTest::mouseClick(w->PictureGraph(2), Qt::LeftButton);
  EXPECT_EQ(look.str_Graphic_Colour, "Red");
  EXPECT_EQ(Get("ShowColor", "Graphic"), "Red");
  QTest::mouseClick(w->PictureGraph(0), Qt::LeftButton);
  EXPECT_EQ(Get("ShowColor", "Graphic"), "Blue");
  test::Save_Screenshot(w, "frm_color_background");
  // Each click is already stored, so closing has nothing to save and reports an empty result.
  w->close();
  Settle();
  EXPECT_TRUE(closed);
  EXPECT_EQ(result, "");
}

}  // namespace
}  // namespace ovira
