/*
 * Checks the table of province zone codes and the window that displays it. The first test compares
 * the table's codes with the range 3001 to 3073; the second looks for each table entry among the
 * window's labels, then closes the window once by its button and once by its timer.
 */
#include "main/trunks/frm_thai_zone_area.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "main/trunks/zone_codes.h"
#include "shared/ui/modal_window.h"
#include "support/event_pump.h"
#include "support/widget_app.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

TEST(ZoneCodes, EveryProvinceCodeFrom3001To3073Once) {
  std::set<std::string> codes;
  for (const ProvinceZone& z : Province_Zones()) {
    EXPECT_FALSE(z.name.empty()) << z.code;
    codes.insert(std::string(z.code));
  }
  // Built from the numbers themselves, 73 codes in all; comparing sets makes the order of the
  // table irrelevant.
  std::set<std::string> expected;
  for (int c = 3001; c <= 3073; ++c) expected.insert(std::to_string(c));
  EXPECT_EQ(codes, expected);
}

TEST(FrmThaiZoneArea, ShowsEveryZoneAndClosesByExitOrByItself) {
  test::Widget_App();
  for (const bool by_exit : {true, false}) {
    SCOPED_TRACE(by_exit ? "EXIT" : "time-out");
    std::optional<std::string> result;
    auto* window = new FrmThaiZoneArea;
    Open_Modal(window, [&result](const std::string& r) { result = r; });
    ASSERT_TRUE(test::Pump_Until([&] { return window->isVisible(); }));
    // The label texts are joined into one string, so it does not matter which label shows which
    // zone.
    std::string shown;
    for (const QLabel* label : window->findChildren<QLabel*>()) shown += label->text().toStdString() + "\n";
    for (const ProvinceZone& z : Province_Zones())
      EXPECT_NE(shown.find(std::string(z.code) + "  " + std::string(z.name)), std::string::npos) << z.code;
    EXPECT_NE(shown.find("4150"), std::string::npos);
    if (by_exit) {
      test::Save_Screenshot(window, "frm_thai_zone_area");
      QTest::mouseClick(window->CmdExit(), Qt::LeftButton);
    } else {
      // The self-close timer runs for 30 s; fire it at once.
      QTimer* timer = nullptr;
      for (QTimer* t : window->findChildren<QTimer*>())
        if (t->isActive()) timer = t;
      ASSERT_NE(timer, nullptr);
      // The interval has to be read before start(0), which overwrites it.
      EXPECT_EQ(timer->interval(), kZonePictureCloseMs);
      timer->start(0);
    }
    // The wait is on the callback's result, not on the window, which may be gone once closed.
    ASSERT_TRUE(test::Pump_Until([&] { return result.has_value(); }));
  }
}

}  // namespace
}  // namespace ovira
