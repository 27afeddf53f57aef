// The print-all choice offscreen in both languages: "O.K" answers "ALL"
// unticked and "FILL" ticked; the close box and its own close answer
// nothing, also after an earlier opening answered.
#include "main/report_windows/frm_billing_type_print.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/event_pump.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

// Drives the small print-choice dialog through its real opening call and checks the string it
// hands to its callback. Answer opens it, finds the visible dialog among the top-level widgets,
// ends it in one of four ways and pumps events until the callback has filled a local optional. The
// second test builds the dialog directly, with no callback, and compares its texts and background
// colour per language.
class FrmBillingTypePrintTest : public test::WindowTest {
 protected:
  enum class Ending { OkUnticked, OkTicked, CloseBox, OwnClose };

  // Opens the choice, ends it the given way and answers what it handed back.
  std::string Answer(const char* language, Ending ending) {
    // The optional keeps "no answer yet" apart from an empty answer, which is a valid result here.
    // The callback writes to this local by reference, so the wait below has to succeed before the
    // function returns.
    std::optional<std::string> answer;
    Open_Billing_Type_Print("16761024", language, nullptr, [&](const std::string& a) { answer = a; },
                            ending == Ending::OwnClose ? 20 : kSmallDialogCloseMs);
    FrmBillingTypePrint* d = nullptr;
    // A dialog from an earlier call may still be in the list, so hidden ones are skipped.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* c = dynamic_cast<FrmBillingTypePrint*>(w); c && c->isVisible()) d = c;
    EXPECT_NE(d, nullptr);
    if (!d) return "?";
    EXPECT_FALSE(d->CheckTypePrint()->isChecked()) << "unticked at every opening";
    switch (ending) {
      case Ending::OkTicked: QTest::mouseClick(d->CheckTypePrint(), Qt::LeftButton); [[fallthrough]];
      case Ending::OkUnticked: QTest::mouseClick(d->Command1(), Qt::LeftButton); break;
      case Ending::CloseBox: d->close(); break;
      case Ending::OwnClose: break;
    }
    EXPECT_TRUE(test::Pump_Until([&] { return answer.has_value(); }));
    return answer.value_or("?");
  }
};

TEST_F(FrmBillingTypePrintTest, OkAnswersAllOrFillAndEveryOtherEndNothing) {
  struct Case {
    Ending ending;
    const char* answer;
  };
  // "FILL" comes directly before the last empty answer, so a choice left over from the previous
  // opening would show up as a mismatch.
  for (const char* language : {"English", "Thai"})
    for (const Case& c : {Case{Ending::OkUnticked, "ALL"}, Case{Ending::OkTicked, "FILL"},
                          Case{Ending::CloseBox, ""}, Case{Ending::OkTicked, "FILL"}, Case{Ending::OwnClose, ""}})
      EXPECT_EQ(Answer(language, c.ending), c.answer) << language << " " << static_cast<int>(c.ending);
}

TEST_F(FrmBillingTypePrintTest, TextsAndPicturesInEachLanguage) {
  struct Case {
    const char* language;
    const char* name;
    const char* caption;
    const char* check;
  };
  for (const Case& c : {Case{"English", "FrmEngBillingTypePrint", " Printing ...",
                             " Print reports that contain data only ..."},
                        Case{"Thai", "FrmThaiBillingTypePrint", " กำลังพิมพ์ ...", " พิมพ์เฉพาะรายงานที่มีข้อมูล ..."}}) {
    // QPointer turns null if closing already destroyed the dialog, and the delete below then does
    // nothing.
    QPointer<FrmBillingTypePrint> d = new FrmBillingTypePrint("16761024", c.language);
    d->show();
    EXPECT_EQ(d->objectName(), c.name);
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(d->CheckTypePrint()->text(), QString::fromUtf8(c.check));
    EXPECT_EQ(d->Command1()->text(), "O.K");
    // The colour text is a decimal number with red in the lowest byte: 16761024 is 0xFFC0C0, so
    // blue is FF and green and red are C0.
    EXPECT_EQ(d->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xFF));
    EXPECT_FALSE(test::Save_Screenshot(d, std::string("frm_billing_type_print_") + c.language).empty());
    d->close();
    delete d;
  }
}

}  // namespace
}  // namespace ovira
