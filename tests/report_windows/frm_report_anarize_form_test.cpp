// The Analysis list's column-width dialog, offscreen: it shows the widths
// held in memory, "OK" stores the trimmed texts in memory and in
// Configuration.ini and answers "Set", and every other way out stores
// nothing. Also the widths a stored text gives.
#include "main/report_windows/frm_report_anarize_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "shared/ui/screen_units.h"
#include "support/event_pump.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

// Runs the width dialog against a MainState and a settings file that SetUp fills with defaults.
// Open shows the dialog and finds it, Retype edits a box as a user would, and the tests then
// compare memory, file and str_Dialog_Set after each way out. The closed flag, set by the dialog's
// callback, tells when it has ended. The last test needs no dialog: it checks how a stored text
// becomes a column width in twips.
class AnarizeForm : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    state.system_keys.str_Language = "English";
    state.appearance.int_Back_Color = "16761024";
    Load_Analyze_View(state.report_views);  // the defaults, written back
  }
  // The planted "left over" lets a test see that opening clears the previous answer. The callback
  // ignores its text, because the tests read the answer from str_Dialog_Set.
  FrmReportWidthForm* Open(int close_after_ms = kSmallDialogCloseMs) {
    closed = false;
    state.run.str_Dialog_Set = "left over";
    Open_Anarize_Form(state, nullptr, [this](const std::string&) { closed = true; }, close_after_ms);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = dynamic_cast<FrmReportAnarizeForm*>(w); d && d->isVisible()) return d;
    return nullptr;
  }
  // The old text is deleted by its own key press, so an empty new text, for which keyClicks sends
  // nothing, still empties the box.
  static void Retype(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
  }
  // Carries out pending deleteLater calls at once, without waiting for an event loop to reach
  // them.
  static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  MainState state;
  bool closed = false;
};

TEST_F(AnarizeForm, OkStoresTheTrimmedTextsAndAnswersSet) {
  // Only memory is changed here, while the file still has the default "14". Box 4 showing "20"
  // therefore proves the dialog reads memory.
  state.report_views.Anarize_View[5] = "20";  // the last OK of this run
  state.report_views.Anarize_View[1] = "0";
  auto* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), " Analyze Report Form ...");
  EXPECT_EQ(state.run.str_Dialog_Set, "");
  const std::vector<std::string> labels = {"Start Space", "Item",    "Space", "Destination", "Calls",
                                           "Connect",     "Miscall", "Cost",  "Time"};
  const std::vector<std::string> shown = {"2", "7", "1", "20", "4", "4", "4", "6", "6"};
  // Box n shows width n + 1: box 4 holds Anarize_View[5]. Width 1 has no box.
  for (int n = 1; n <= 9; ++n) {
    EXPECT_EQ(w->Label(n)->text().toStdString(), labels[static_cast<size_t>(n - 1)]);
    EXPECT_EQ(w->Text(n)->text().toStdString(), shown[static_cast<size_t>(n - 1)]) << n;
  }
  EXPECT_TRUE(w->CmdCancel()->isDefault());
  // The four texts cover trimming, a non-number, a fraction and an emptied box. None is rejected
  // or corrected, as the stored list below shows.
  Retype(w->Text(1), " 3 ");
  Retype(w->Text(2), "x");
  Retype(w->Text(3), "3.5");
  Retype(w->Text(9), "");
  test::Save_Screenshot(w, "frm_report_anarize_form");
  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  Settle();
  EXPECT_TRUE(closed);
  EXPECT_EQ(state.run.str_Dialog_Set, "Set");

  // The same shift applies on storing: " 3 " from box 1 lands in Anarize_View_2 as "3". Unedited
  // widths are written as well, such as the "20" that was only in memory.
  const Keys stored = {{"Anarize_View_1", "0"}, {"Anarize_View_2", "3"}, {"Anarize_View_3", "x"},
                       {"Anarize_View_4", "3.5"}, {"Anarize_View_5", "20"}, {"Anarize_View_6", "4"},
                       {"Anarize_View_7", "4"}, {"Anarize_View_8", "4"}, {"Anarize_View_9", "6"},
                       {"Anarize_View_10", ""}};
  EXPECT_EQ(Section("Form-Analyze"), stored);
  for (const auto& [key, value] : stored)
    EXPECT_EQ(Report_Width_Text(state.report_views, Analyze_Width_Table(), key), value) << key;
  // The emptied width stays empty at the next start: the defaults come
  // back only when the first key is empty.
  ReportViewWidths next_start;
  Load_Analyze_View(next_start);
  EXPECT_EQ(next_start.Anarize_View[10], "");
  EXPECT_EQ(next_start.Anarize_View[2], "3");
}

TEST_F(AnarizeForm, EveryOtherWayOutStoresNothing) {
  struct Case {
    const char* name;
    int close_after_ms;
    std::function<void(FrmReportWidthForm*)> leave;
  };
  // Enter counts as a way out without storing because Cancel is the default button. The last case
  // does nothing itself and relies on its 50 ms limit.
  const Case cases[] = {
      {"Cancel", kSmallDialogCloseMs, [](FrmReportWidthForm* w) { QTest::mouseClick(w->CmdCancel(), Qt::LeftButton); }},
      {"Enter in a field", kSmallDialogCloseMs, [](FrmReportWidthForm* w) { QTest::keyClick(w->Text(4), Qt::Key_Return); }},
      {"close box", kSmallDialogCloseMs, [](FrmReportWidthForm* w) { w->close(); }},
      {"its own close", 50, [](FrmReportWidthForm*) {}},
  };
  // Both snapshots are taken once, before the first opening, so a store by one case is not taken
  // as the new starting point for the next.
  const std::string file_before = app.Read("Setting/Configuration.ini");
  const ReportViewWidths memory_before = state.report_views;
  for (const Case& c : cases) {
    auto* w = Open(c.close_after_ms);
    ASSERT_NE(w, nullptr) << c.name;
    // An edit must be pending, otherwise a dialog that wrongly stored its boxes would write back
    // the same values and pass.
    Retype(w->Text(4), "30");
    c.leave(w);
    ASSERT_TRUE(test::Pump_Until([this] { return closed; })) << c.name;
    Settle();
    EXPECT_EQ(state.run.str_Dialog_Set, "") << c.name;
    EXPECT_EQ(app.Read("Setting/Configuration.ini"), file_before) << c.name;
    EXPECT_EQ(state.report_views.Anarize_View, memory_before.Anarize_View) << c.name;
  }
}

TEST_F(AnarizeForm, FailedWriteIsLoggedAndTheWidthsHoldInMemory) {
  // A folder where the settings file should be: nothing can be written.
  const std::filesystem::path file = app / "Setting/Configuration.ini";
  // The file has to be removed first, because create_directory cannot replace an existing file.
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  auto* w = Open();
  ASSERT_NE(w, nullptr);
  Retype(w->Text(4), "18");
  QTest::mouseClick(w->Command1(), Qt::LeftButton);
  Settle();
  EXPECT_EQ(state.run.str_Dialog_Set, "Set");
  EXPECT_EQ(state.report_views.Anarize_View[5], "18");
  EXPECT_TRUE(app.Diag_Has("settings", "report column widths of [Form-Analyze] not stored"));
}

TEST_F(AnarizeForm, ThaiEditionTakesItsOwnTextsAndPlaces) {
  // The language is changed after SetUp but before Open, so the dialog is built with the Thai
  // texts.
  state.system_keys.str_Language = "Thai";
  auto* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle().toStdString(), " รายงานวิเคราะห์การหมุนเบอร์ปลายทางขององค์กร ...");
  EXPECT_EQ(w->Label(4)->text().toStdString(), "เบอร์ปลายทาง");
  EXPECT_EQ(w->Label(9)->text().toStdString(), "รวมเวลา");
  // The expected places are in twips and converted for this same widget, so the check does not
  // depend on one screen resolution.
  EXPECT_EQ(w->Text(1)->x(), Twips_To_Px(w, 1680));
  EXPECT_EQ(w->Text(5)->x(), Twips_To_Px(w, 4320));
  EXPECT_EQ(w->CmdCancel()->x(), Twips_To_Px(w, 4680));
  test::Save_Screenshot(w, "frm_report_anarize_form_thai");
  w->close();
  // The callback writes to this fixture, so it must have run before the test ends and the fixture
  // is destroyed.
  ASSERT_TRUE(test::Pump_Until([this] { return closed; }));
}

TEST(ReportWidthUnits, StoredTextsGiveColumnTwips) {
  // One unit is 288 twips here. Fractions count, so "3.5" gives 1008, and "2x" uses its leading 2.
  // Empty, non-numeric and negative texts give 0, and "500" is held to 100 units, or 28800 twips.
  const std::pair<const char*, int> cases[] = {
      {"14", 14 * 288}, {" 3 ", 3 * 288}, {"3.5", 1008}, {"", 0},     {"x", 0},
      {"2x", 2 * 288},  {"-2", 0},        {"0", 0},      {"500", 100 * 288},
  };
  for (const auto& [text, twips] : cases) EXPECT_EQ(Report_Width_Twips(text, 288), twips) << text;
  EXPECT_EQ(Report_Width_Default(Analyze_Width_Table(), "Anarize_View_5"), "14");
  EXPECT_EQ(Report_Width_Default(Analyze_Width_Table(), "Anarize_View_10"), "6");
}

}  // namespace
}  // namespace ovira
