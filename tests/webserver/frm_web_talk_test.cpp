/*
 * Sends one log-in request through the dispatcher, which enters it in the request table, and
 * checks how a window on that table lists it. The user name and password must come out as
 * asterisks. A row then written straight into the table must appear masked as well, with no call
 * to the window.
 */
#include "webserver/frm_web_talk.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

#include "support/widget_app.h"
#include "support/window_fixture.h"
#include "webserver/request_table.h"
#include "webserver/web_dispatcher.h"

namespace ovira {
namespace {

TEST(FrmWebTalk, ALogInRequestShowsItsValuesAsAsterisks) {
  test::Widget_App();
  WebDispatcher dispatcher;
  RequestTable table;
  dispatcher.Answer(1, {"POST /CMD_LOGIN HTTP/1.1\r\nContent-Length: 37\r\n\r\n", "TIMEREF=1&LOGIN=admin&PASSWORD=admin1"},
                    true, table);
  FrmWebTalk window(table);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
  EXPECT_EQ(window.windowTitle(), "Web Talk ...");
  const QListWidget* list = window.List();
  ASSERT_EQ(list->count(), 31);
  const QString row = list->item(1)->text();
  EXPECT_TRUE(row.startsWith("[1] : \t<1>CMD_LOGIN\t<2>TIMEREF=1\t<3>LOGIN=****\t<4>PASSWORD=****")) << row.toStdString();
  EXPECT_FALSE(row.contains("admin"));
  // The list follows the table on the timer's tick.
  table.Set_Row(2, {"CMD_PAGE", "PASSWORD=later"});
  // Long enough for a tick of the window's timer, which is what rereads the table.
  QTest::qWait(1700);
  EXPECT_TRUE(list->item(2)->text().startsWith("[2] : \t<1>CMD_PAGE\t<2>PASSWORD=****"));
  test::Save_Screenshot(&window, "frm_web_talk");
}

}  // namespace
}  // namespace ovira
