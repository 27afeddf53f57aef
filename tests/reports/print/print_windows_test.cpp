// The print kit's windows driven offscreen: the preview (zoom steps, scroll
// bar and wheel, self-close), the two font windows and the printer window
// with printers the test names, and the keys they write.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>

#include "main/reports/print/frm_font_setting.h"
#include "main/reports/print/frm_list_page_painter.h"
#include "main/reports/print/frm_preview.h"
#include "main/reports/print/frm_printer_setting.h"
#include "shared/ui/modal_window.h"
#include "support/event_pump.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

QTimer* Self_Close_Timer(QWidget* w) {
  return w->findChild<QTimer*>(QStringLiteral("ovira_self_close"), Qt::FindDirectChildrenOnly);
}

std::string S(const QString& q) { return q.toStdString(); }

class PreviewWindow : public test::WindowTest {
 protected:
  // A page of the list frame with a heading and a few rows, drawn at 96 dpi.
  QImage Page() {
    PrintList list;
    list.company = "Example Telephone Co.";
    list.title = {"Ovira", "PABX : NORTHER-2", ""};
    list.columns = {{1850, ColumnAlignment::Left}, {3700, ColumnAlignment::Left}, {1850, ColumnAlignment::Right}};
    list.rows.push_back({"", "", ""});
    list.rows.push_back({"Ext.", "Dial Number", "Cost"});
    for (int i = 0; i < 30; ++i) list.rows.push_back({"201", "02234561" + std::to_string(i % 10), "3.00"});
    PrintJob job;
    job.frame = Page_Frame(kPortrait, kPaperLetter);
    PrintExtras extras;
    extras.printed_at = "04-03-2026 09:03";
    const auto pages = Lay_Out_List_Pages(list, job.frame, job.font, extras);
    return Render_List_Page(pages.front(), job, 96);
  }
  QSize Inner(const FrmPreview& w) {
    const int frame = 2 * w.PreviewPict()->frameWidth();
    return w.PreviewPict()->size() - QSize(frame, frame);
  }
};

// The painter draws each text in its colour: a missed call's red cell red,
// a counted call's cell blue.
TEST_F(PreviewWindow, EachCellIsDrawnInItsColour) {
  PrintList list;
  list.columns = {{5550, ColumnAlignment::Left}};
  list.rows = {{"MISSED CALL 0812345678"}, {"COUNTED CALL 0812345678"}};
  list.fore = {{0x0000FF}};
  PrintJob job;
  job.frame = Page_Frame(kPortrait, kPaperA4);
  const auto pages = Lay_Out_List_Pages(list, job.frame, job.font, PrintExtras{});
  const QImage page = Render_List_Page(pages.front(), job, 96);
  // Pixels of each kind on the band of one row (rows start at 1.7 inch,
  // 0.2 inch apart).
  auto count = [&](double top, auto is_kind) {
    int n = 0;
    for (int y = static_cast<int>(top * 96); y < static_cast<int>((top + 0.2) * 96); ++y)
      for (int x = 0; x < page.width(); ++x)
        if (is_kind(page.pixelColor(x, y))) ++n;
    return n;
  };
  auto red = [](const QColor& c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; };
  auto blue = [](const QColor& c) { return c.blue() > 150 && c.red() < 100 && c.green() < 100; };
  EXPECT_GT(count(1.7, red), 0);
  EXPECT_EQ(count(1.7, blue), 0);
  EXPECT_GT(count(1.9, blue), 0);
  EXPECT_EQ(count(1.9, red), 0);
}

TEST_F(PreviewWindow, OpensAtOneAndAHalfAndZoomsInQuarterSteps) {
  const QImage page = Page();
  ASSERT_EQ(page.size(), QSize(787, 1037));  // 8.2 x 10.8 in at 96 dpi
  QPointer<FrmPreview> w = new FrmPreview(page);
  w->ShowPreview();
  ASSERT_TRUE(test::Pump_Until([&] { return w->isVisible(); }));
  EXPECT_EQ(w->windowTitle(), " Preview");
  EXPECT_TRUE(w->isModal());
  EXPECT_DOUBLE_EQ(w->zoom(), 1.5);
  EXPECT_EQ(Inner(*w), QSize(525, 691));
  ASSERT_NE(Self_Close_Timer(w), nullptr);
  EXPECT_EQ(Self_Close_Timer(w)->interval(), 60000);
  EXPECT_FALSE(test::Save_Screenshot(w, "preview_window").empty());

  // Smaller to 2.5, where a further click changes nothing.
  for (double expected : {1.75, 2.0, 2.25, 2.5, 2.5}) {
    QTest::mouseClick(w->CommandLeft(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(w->zoom(), expected);
  }
  EXPECT_EQ(Inner(*w), QSize(315, 415));
  // Larger to 1, the printed size.
  for (double expected : {2.25, 2.0, 1.75, 1.5, 1.25, 1.0, 1.0}) {
    QTest::mouseClick(w->CommandRight(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(w->zoom(), expected);
  }
  EXPECT_EQ(Inner(*w), page.size());
  EXPECT_TRUE(w->PreviewPict()->isVisible());

  // A factor below 0.6 becomes 1, in the caller's variable too.
  double factor = 0.5;
  w->Set_Preview_Zoom(factor);
  EXPECT_DOUBLE_EQ(factor, 1.0);
  EXPECT_DOUBLE_EQ(w->zoom(), 1.0);
  w->close();
  ASSERT_TRUE(test::Pump_Until([&] { return w.isNull(); }));  // deleted once closed
}

// Only a zoom that takes effect starts the 60 s again.
TEST_F(PreviewWindow, ZoomAtItsLimitDoesNotRestartTheSelfClose) {
  QPointer<FrmPreview> w = new FrmPreview(Page());
  w->ShowPreview();
  QTimer* timer = Self_Close_Timer(w);
  ASSERT_NE(timer, nullptr);
  double one = 1.0;
  w->Set_Preview_Zoom(one);
  timer->stop();
  QTest::mouseClick(w->CommandRight(), Qt::LeftButton);  // already at 1
  EXPECT_FALSE(timer->isActive());
  QTest::mouseClick(w->CommandLeft(), Qt::LeftButton);
  EXPECT_TRUE(timer->isActive());
  w->close();
}

// One wheel turn moves the page one scroll unit: toward the user down the
// range, away from the user back; the ends hold.
TEST_F(PreviewWindow, TheWheelStepsTheScrollBarWithinItsRange) {
  QPointer<FrmPreview> w = new FrmPreview(Page());
  w->ShowPreview();
  w->setWindowState(Qt::WindowNoState);
  w->resize(900, 500);
  double one = 1.0;
  w->Set_Preview_Zoom(one);  // the page taller than nine tenths of the window
  QScrollBar* bar = w->GraphicScrollBar();
  ASSERT_TRUE(test::Pump_Until([&] { return bar->isVisible(); }));
  const QPoint centre = w->rect().center();
  auto wheel = [&](int delta) {
    QWheelEvent e(centre, w->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
  };
  EXPECT_EQ(bar->value(), 1);
  wheel(120);  // away from the user at the top: stays
  EXPECT_EQ(bar->value(), 1);
  const int top_at_1 = w->PreviewPict()->y();
  wheel(-120);
  wheel(-360);  // any size of turn is one unit
  EXPECT_EQ(bar->value(), 3);
  const double step = w->height() * 1.2 / 100;
  EXPECT_EQ(w->PreviewPict()->y(), w->height() / 10 - static_cast<int>(std::nearbyint(3 * step)));
  EXPECT_LT(w->PreviewPict()->y(), top_at_1);
  bar->setValue(100);
  wheel(-120);
  EXPECT_EQ(bar->value(), 100);
  wheel(120);
  EXPECT_EQ(bar->value(), 99);

  // Smaller than the window: the bar hides and goes back to the top.
  double small = 2.5;
  w->Set_Preview_Zoom(small);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(bar->value(), 1);
  w->close();
}

class FontWindows : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    keys.str_Language = "English";
    keys.str_Current_Pabx = "NORTHER-2";
    keys.str_Current_Zone = "1";
    keys.str_Screen_Font = "Tahoma";
    keys.str_Screen_Font_Style = "Regular";
    keys.str_Screen_Font_Size = "10";
    keys.str_Paper_Size = "A4";
    keys.str_Paper_Orientation = "Port";
  }
  static std::string Selected(QListWidget* list) {
    return list->currentRow() < 0 ? std::string("<none>") : S(list->currentItem()->text());
  }
  SystemKeysInMemory keys;
};

TEST_F(FontWindows, PrinterWindowOpensOnTheStoredFontAndSavesIt) {
  struct Case {
    const char* name;
    const char* style;
    const char* size;
    const char* style_shown;
    const char* name_selected;
    const char* style_selected;
    const char* size_selected;
  };
  for (const Case& c : {Case{"Tahoma", "Bold Italic", "12", "Bold Italic", "Tahoma", "Bold Italic", "12"},
                        Case{"Tahoma", "bold", "10", "Regular", "Tahoma", "Regular", "10"},
                        Case{"Fancy Font", "Italic", "13", "Italic", "<none>", "Italic", "<none>"}}) {
    keys.str_Print_Font = c.name;
    keys.str_Print_Font_Style = c.style;
    keys.str_Print_Font_Size = c.size;
    auto* w = new FrmFontSetting(FontWindowKind::Printer, keys, {}, QColor(192, 192, 255));
    Open_Modal(w);
    EXPECT_EQ(S(w->windowTitle()), " Font Setting ... Printer");
    EXPECT_EQ(S(w->Text1()->text()), c.name);
    EXPECT_EQ(S(w->Text2()->text()), c.style_shown);
    EXPECT_EQ(S(w->Text3()->text()), c.size);
    EXPECT_EQ(Selected(w->List1()), c.name_selected) << c.name;
    EXPECT_EQ(Selected(w->List2()), c.style_selected) << c.style;
    EXPECT_EQ(Selected(w->List3()), c.size_selected) << c.size;
    QTest::mouseClick(w->CmdSave(), Qt::LeftButton);
    // A name or size not in the lists is stored again as it was.
    EXPECT_EQ(Get("Systems", "FS-Printer"), c.name);
    EXPECT_EQ(Get("Systems", "TFS-Printer"), c.style_shown);
    EXPECT_EQ(Get("Systems", "SFS-Printer"), c.size);
    // The screen keys are written again with the values held.
    EXPECT_EQ(Get("Systems", "FS-Screen"), "Tahoma");
    EXPECT_EQ(Get("Systems", "SFS-Screen"), "10");
    EXPECT_EQ(Get("Systems", "TPS-Printer"), "A4");
  }
}

// Save keeps a printer size within 6 to 40 (48 and 72 are offered but print
// pages without rows); the screen font keeps any size a font can take.
TEST_F(FontWindows, SavedPrinterSizesKeptWithinWhatAPageHolds) {
  struct Case {
    FontWindowKind kind;
    const char* typed;
    const char* key;
    const char* stored;
  };
  for (const Case& c : {Case{FontWindowKind::Printer, "72", "SFS-Printer", "40"},
                        Case{FontWindowKind::Printer, "48", "SFS-Printer", "40"},
                        Case{FontWindowKind::Printer, "4", "SFS-Printer", "6"},
                        Case{FontWindowKind::Printer, "12", "SFS-Printer", "12"},
                        Case{FontWindowKind::Printer, "10.5", "SFS-Printer", "10.5"},
                        Case{FontWindowKind::Screen, "72", "SFS-Screen", "72"}}) {
    ASSERT_TRUE(Save_Font_Choice(c.kind, {"Tahoma", "Regular", c.typed}, keys));
    EXPECT_EQ(Get("Systems", c.key), c.stored) << c.typed;
  }
}

TEST_F(FontWindows, ListClicksChooseAndCancelStoresNothing) {
  keys.str_Print_Font = "Tahoma";
  keys.str_Print_Font_Style = "Regular";
  keys.str_Print_Font_Size = "10";
  QPointer<FrmFontSetting> w = new FrmFontSetting(FontWindowKind::Printer, keys, {}, QColor(192, 192, 255));
  Open_Modal(w);
  const int arial = w->List1()->row(w->List1()->findItems("Arial", Qt::MatchExactly).front());
  w->List1_Click(arial);
  EXPECT_EQ(S(w->Text1()->text()), "Arial");
  // The sample shows "System" at once, the chosen name a moment later.
  EXPECT_EQ(S(w->Text4()->font().family()), "System");
  ASSERT_TRUE(test::Pump_Until([&] { return w->Text4()->font().family() == "Arial"; }));
  w->List2_Click(3);
  w->List3_Click(4);
  EXPECT_EQ(S(w->Text2()->text()), "Bold Italic");
  EXPECT_EQ(S(w->Text3()->text()), "12");
  ASSERT_TRUE(test::Pump_Until([&] { return w->Text4()->font().bold() && w->Text4()->font().italic(); }));
  EXPECT_FALSE(test::Save_Screenshot(w, "font_window_printer").empty());
  QTest::mouseClick(w->CmdCancel(), Qt::LeftButton);
  ASSERT_TRUE(test::Pump_Until([&] { return w.isNull(); }));
  EXPECT_EQ(keys.str_Print_Font, "Tahoma");
  EXPECT_EQ(Get("Systems", "FS-Printer"), "<absent>");
}

// The screen window starts from the list's font and keeps itself open 60 s
// from a click in its font list; the printer window does not.
TEST_F(FontWindows, ScreenWindowStartsFromTheListFont) {
  keys.str_Print_Font = "Courier New";
  keys.str_Print_Font_Style = "Regular";
  keys.str_Print_Font_Size = "9";
  for (FontWindowKind kind : {FontWindowKind::Screen, FontWindowKind::Printer}) {
    auto* w = new FrmFontSetting(kind, keys, ScreenListFont{"Verdana", true, false, 10.5}, QColor(192, 192, 255));
    Open_Modal(w);
    const bool screen = kind == FontWindowKind::Screen;
    EXPECT_EQ(S(w->windowTitle()), screen ? " Font Setting ... Screen " : " Font Setting ... Printer");
    EXPECT_EQ(S(w->Text1()->text()), screen ? "Verdana" : "Courier New");
    EXPECT_EQ(S(w->Text2()->text()), screen ? "Bold" : "Regular");
    EXPECT_EQ(S(w->Text3()->text()), screen ? "10.5" : "9");
    QTimer* timer = Self_Close_Timer(w);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 60000);
    timer->stop();
    w->List1_Click(0);
    EXPECT_EQ(timer->isActive(), screen);
    if (screen) {
      EXPECT_FALSE(test::Save_Screenshot(w, "font_window_screen").empty());
    }
    // A typed size no font can take keeps the size held.
    w->Text3()->setText("abc");
    QTest::mouseClick(w->CmdSave(), Qt::LeftButton);
    EXPECT_EQ(Get("Systems", screen ? "FS-Screen" : "FS-Printer"), "Angsana New");
    EXPECT_EQ(Get("Systems", screen ? "SFS-Screen" : "SFS-Printer"), screen ? "10" : "9");
    EXPECT_EQ(Get("Systems", screen ? "FS-Printer" : "FS-Screen"), screen ? "Courier New" : "Angsana New");
  }
}

class PrinterWindow : public test::WindowTest {
 protected:
  std::string printer = "Front Desk";
  int paper = kPaperA4;
  int orientation = kPortrait;
  SystemKeysInMemory keys;
  FrmPrinterSetting* Open() {
    auto* w = new FrmPrinterSetting({"Office Laser", "Front Desk", "Office Laser"}, {printer, paper, orientation},
                                    keys, QColor(192, 192, 255));
    Open_Modal(w);
    return w;
  }
};

TEST_F(PrinterWindow, OpensOnTheCurrentPrinterAndStoresEachChoiceAtOnce) {
  QPointer<FrmPrinterSetting> w = Open();
  EXPECT_EQ(S(w->windowTitle()), " Printer Setting ....");
  ASSERT_EQ(w->Combo1()->count(), 3);
  EXPECT_EQ(S(w->Combo1()->currentText()), "Front Desk");
  EXPECT_EQ(S(w->Combo2()->currentText()), "A4");
  EXPECT_TRUE(w->Option1()->isChecked());
  EXPECT_FALSE(w->Image1()->isHidden());
  EXPECT_TRUE(w->Image2()->isHidden());
  // Opening stores nothing.
  EXPECT_EQ(Get("Systems", "TPS-Printer"), "<absent>");
  EXPECT_EQ(Get("Systems", "TSS-Printer"), "<absent>");

  QTest::mouseClick(w->Option2(), Qt::LeftButton);
  EXPECT_EQ(orientation, kLandscape);
  EXPECT_EQ(keys.str_Paper_Orientation, "Land");
  EXPECT_EQ(Get("Systems", "TSS-Printer"), "Land");
  EXPECT_TRUE(w->Image1()->isHidden());
  EXPECT_FALSE(w->Image2()->isHidden());
  EXPECT_FALSE(test::Save_Screenshot(w, "printer_window").empty());

  emit w->Combo2()->activated(1);  // "Letter"
  EXPECT_EQ(paper, kPaperLetter);
  EXPECT_EQ(Get("Systems", "TPS-Printer"), "Letter");

  emit w->Combo1()->activated(0);
  EXPECT_EQ(printer, "Office Laser");
  // A printer choice is kept for the run only.
  EXPECT_EQ(Get("Systems", "TPS-Printer"), "Letter");
  EXPECT_EQ(Get("Systems", "TSS-Printer"), "Land");

  QTimer* timer = Self_Close_Timer(w);
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->interval(), 60000);
  timer->stop();
  QTest::mouseClick(w->Option1(), Qt::LeftButton);
  EXPECT_TRUE(timer->isActive());  // each choice starts the 60 s again
  EXPECT_EQ(Get("Systems", "TSS-Printer"), "Port");
  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  ASSERT_TRUE(test::Pump_Until([&] { return w.isNull(); }));
  EXPECT_EQ(Get("Systems", "TSS-Printer"), "Port");
}

// A paper the window does not offer opens an empty paper box; the stored
// key keeps its value until A4 or Letter is chosen.
TEST_F(PrinterWindow, OtherPaperOpensEmptyAndIsLeftAlone) {
  paper = 5;
  orientation = kLandscape;
  printer = "Gone Printer";
  auto* w = Open();
  EXPECT_EQ(w->Combo2()->currentIndex(), -1);
  EXPECT_TRUE(w->Option2()->isChecked());
  EXPECT_EQ(w->Combo1()->currentIndex(), -1);
  emit w->Combo1()->activated(1);
  EXPECT_EQ(printer, "Front Desk");
  EXPECT_EQ(paper, 5);
  EXPECT_EQ(Get("Systems", "TPS-Printer"), "<absent>");
  w->close();
}

}  // namespace
}  // namespace ovira
