#include "collector/frm_serial_communication.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QTest>

#include "collector/collector.h"
#include "collector_fixture.h"

namespace ovira {
namespace {

class FrmSerialCommunicationTest : public test::CollectorTest {};

TEST_F(FrmSerialCommunicationTest, DrawsTheCollectorAndHandsBackHold) {
  Set("Corvex1", "Port", "/nonexistent/tty");
  Set("Corvex1", "Pabx", "NEC SMDS");
  Set("ShowColor", "Status", "16761024");
  FrmSerialCommunication* frm = nullptr;
  Collector collector(1, {}, Collector::Hooks{[&] {
                        if (frm) frm->Refresh();
                      },
                                                    nullptr, nullptr, nullptr});
  collector.Start();
  FrmSerialCommunication window(collector);
  frm = &window;
  window.Refresh();
  EXPECT_EQ(window.windowTitle().toStdString(), "Corvex1 - Communication  [ NEC SMDS  -   ]");
  // No close, minimise or maximise box: the operator cannot close it.
  EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMinMaxButtonsHint);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xFF));

  collector.Show_On();
  EXPECT_TRUE(window.isVisible());
  auto* hold = window.findChild<QCheckBox*>();
  ASSERT_NE(hold, nullptr);
  QTest::mouseClick(hold, Qt::LeftButton);
  EXPECT_TRUE(collector.display().hold);
  QTest::mouseClick(hold, Qt::LeftButton);  // released: the window hides
  EXPECT_FALSE(collector.display().hold);
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace ovira
