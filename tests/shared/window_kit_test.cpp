// The window kit: screen units and colours, the modal pattern with its
// completion, the self-close of small dialogs, the texts table and the
// order of sorted lists.
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/sorted_list.h"
#include "shared/ui/modal_window.h"
#include "shared/ui/screen_units.h"
#include "shared/window_texts.h"
#include "support/event_pump.h"
#include "support/widget_app.h"

namespace ovira {
namespace {

TEST(ScreenUnits, TwipsAtTheLogicalResolution) {
  EXPECT_EQ(Twips_To_Px_At(96, 1440), 96);
  EXPECT_EQ(Twips_To_Px_At(96, 180), 12);
  EXPECT_EQ(Twips_To_Px_At(120, 375), 31);  // 31.25 rounds down
  EXPECT_EQ(Twips_To_Px_At(96, 0), 0);
  test::Widget_App();
  QWidget w;
  EXPECT_EQ(Twips_To_Px(&w, 2880), 2 * w.logicalDpiX());
}

TEST(ScreenUnits, ColourNumbersAreBlueGreenRed) {
  test::Widget_App();
  QPalette palette;
  palette.setColor(QPalette::Button, QColor(1, 2, 3));
  struct Case {
    const char* number;
    QColor colour;
  } cases[] = {
      {"255", QColor(255, 0, 0)},
      {"16711680", QColor(0, 0, 255)},
      {"16761024", QColor(0xC0, 0xC0, 0xFF)},
      {"-2147483633", QColor(1, 2, 3)},  // the system button face, as stored negative
      {"2147483663", QColor(1, 2, 3)},   // and as stored unsigned
      {"", QColor(0, 0, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(Colour_Of_Number(c.number, palette), c.colour) << c.number;
  EXPECT_EQ(Colour_Of_Number(0x00C00000u), QColor(0, 0, 0xC0));
}

TEST(ModalWindow, OpensWithoutWaitingAndHandsTheResultToItsCompletion) {
  test::Widget_App();
  struct Case {
    const char* what;
    std::function<void(QDialog*)> close;
    std::string result;
  } cases[] = {
      {"saved", [](QDialog* d) { Set_Dialog_Result(d, "Save"); d->accept(); }, "Save"},
      {"cancelled", [](QDialog* d) { d->reject(); }, ""},
      {"closed by its window", [](QDialog* d) { d->close(); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QPointer<QDialog> dialog = new QDialog;
    std::vector<std::string> results;
    Open_Modal(dialog, [&](const std::string& r) { results.push_back(r); });
    // open() returned at once: the caller runs on while the window is up.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(results.empty());
    c.close(dialog);
    ASSERT_TRUE(test::Pump_Until([&] { return dialog.isNull(); }));
    EXPECT_EQ(results, std::vector<std::string>{c.result});
  }
}

TEST(ModalWindow, ASmallDialogClosesItselfEvenWhileTheUserTypes) {
  test::Widget_App();
  QPointer<QDialog> dialog = new QDialog;
  auto* box = new QLineEdit(dialog);
  bool done = false;
  Open_Modal(dialog, [&](const std::string&) { done = true; });
  Self_Close_After(dialog, 300);
  QTest::keyClicks(box, "123");
  EXPECT_FALSE(dialog.isNull());
  ASSERT_TRUE(test::Pump_Until([&] { return dialog.isNull(); }));
  EXPECT_TRUE(done);
}

TEST(WindowTexts, EachTextInTheInterfaceLanguage) {
  constexpr WindowText kTexts[] = {{"Save", "บันทึก", "Save"}, {"Exit", "ออก", "Exit"}};
  EXPECT_EQ(Window_Text(kTexts, "Save", "Thai"), "บันทึก");
  EXPECT_EQ(Window_Text(kTexts, "Exit", "English"), "Exit");
  EXPECT_EQ(Window_Text(kTexts, "Exit", "anything else"), "Exit");
  EXPECT_EQ(Window_Text(kTexts, "Missing", "Thai"), "");
}

TEST(SortedList, ThaiCollationWithoutCaseTiesByCodePoint) {
  std::vector<std::string> items = {"b", "B", "a", "ข", "ก", "< 101 >", "[ PABX ]", "A"};
  Sort_List(items);
  // "[" before "<" as the collation orders them; the Thai script before
  // the Latin one, as Thai collation has it; upper case before lower case
  // only to break a tie.
  EXPECT_EQ(items, (std::vector<std::string>{"[ PABX ]", "< 101 >", "ก", "ข", "A", "a", "B", "b"}));
  EXPECT_TRUE(Sorted_List_Less("apple", "Banana"));
  EXPECT_FALSE(Sorted_List_Less("a", "a"));
}

}  // namespace
}  // namespace ovira
