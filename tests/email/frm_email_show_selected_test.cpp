// The schedule view and delete window driven offscreen: what it shows of
// the schedule its list line names, and its delete.
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main/email/frm_email_show_selected.h"
#include "main/email/schedule_file.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// Opens the schedule window on one line of the schedule list and checks that the number at the
// start of that line decides which section is shown and deleted. SetUp writes three schedules
// whose numbers share their first digit, so a match on a prefix would pick the wrong one. The
// display tests read the list and the check boxes; the delete tests answer the question through
// the headless host, let it settle, and then read the file again.
class EmailShowSelected : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    // The Call values cover how a tick is read: "1", " 1 " with blanks and "1abc" count as ticked,
    // while "0" and a missing key do not.
    app.Write("Setting/Schedule.ini",
              "[Schedule-1]\r\nType=Summary\r\nItem-1=< 101 > : Desk\r\nItem-2=< 102 >\r\nCall-1=1\r\nCall-3= 1 \r\n"
              "Call-4=0\r\n[Schedule-12]\r\nType=Detail\r\nCall-8=1\r\n\r\n"
              "[Schedule-100]\r\nType=Summary\r\nItem-1=[ Sales ]\r\nCall-2=1abc\r\n");
  }
  std::vector<std::string> Items(const FrmEmailShowSelected& w) {
    std::vector<std::string> out;
    for (int i = 0; i < w.List1()->count(); ++i) out.push_back(w.List1()->item(i)->text().toStdString());
    return out;
  }
  MainSettings settings;
  AnnounceState announce;
  HeadlessAnnounceHost host;
};

TEST_F(EmailShowSelected, TheLinesNumberPicksTheScheduleItsItemsAndCallClassesShow) {
  // Each case gives a list line and what must show for it. For "  12  Detail" the leading blanks
  // are skipped, 12 is read, and Schedule-12 has no items and only Call-8 ticked.
  struct Case {
    const char* line;
    std::vector<std::string> items;
    std::vector<int> ticked;
  } cases[] = {
      {"1  Summary Ext ...", {"< 101 > : Desk", "< 102 >"}, {1, 3}},
      {"  12  Detail", {}, {8}},
      {"100  Summary", {"[ Sales ]"}, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    FrmEmailShowSelected window(settings, c.line, &announce, &host, app / "Setting/Schedule.ini");
    window.show();
    EXPECT_EQ(Items(window), c.items);
    for (int k = 1; k <= 8; ++k) {
      const bool want = std::find(c.ticked.begin(), c.ticked.end(), k) != c.ticked.end();
      EXPECT_EQ(window.Check(k)->isChecked(), want) << k;
      EXPECT_FALSE(window.Check(k)->isEnabled()) << "shown only";
    }
    // A click on the disabled box must change nothing, so box 2 stays ticked just for schedule
    // 100, whose Call-2 is "1abc".
    QTest::mouseClick(window.Check(2), Qt::LeftButton);
    EXPECT_EQ(window.Check(2)->isChecked(), std::string(c.line).rfind("100", 0) == 0);
    // The blank after the 1 keeps the line of schedule 100 from matching, so the picture is taken
    // once.
    if (std::string(c.line).rfind("1 ", 0) == 0) test::Save_Screenshot(&window, "frm_email_show_selected");
  }
  EXPECT_EQ(Schedule_Number_Of_Line("7  x"), 7);
  // A line without a number gives 0 and not an error.
  EXPECT_EQ(Schedule_Number_Of_Line(""), 0);
}

TEST_F(EmailShowSelected, ADeleteTakesOutOnlyItsScheduleAfterTheQuestion) {
  const std::string before = app.Read("Setting/Schedule.ini");
  FrmEmailShowSelected window(settings, "12  Detail", &announce, &host, app / "Setting/Schedule.ini");
  window.show();
  QTest::mouseClick(window.Command1(), Qt::LeftButton);
  ASSERT_EQ(host.open().size(), 1u);
  EXPECT_NE(host.open()[0].model->message().find("Are you sure to delete this Schedule Queue ... ?"),
            std::string::npos);
  host.open()[0].model->Cancel();
  // Settling removes the cancelled question, so index 0 below is the second one.
  host.Settle();
  EXPECT_EQ(app.Read("Setting/Schedule.ini"), before) << "Cancel touches nothing";
  EXPECT_TRUE(window.isVisible());

  QTest::mouseClick(window.Command1(), Qt::LeftButton);
  host.open()[0].model->Ok();
  host.Settle();
  EXPECT_FALSE(window.isVisible());
  // The schedules that remain keep their numbers; 100 does not move up to fill the gap. Reading it
  // back shows that the cut ended before the section that follows.
  EXPECT_EQ(Live_Schedules(app / "Setting/Schedule.ini"), (std::vector<int>{1, 100}));
  EXPECT_EQ(Read_Schedule(100, app / "Setting/Schedule.ini").items, std::vector<std::string>{"[ Sales ]"});
}

TEST_F(EmailShowSelected, ADeleteThatCannotBeWrittenKeepsTheFileAndSaysSo) {
  const std::string before = app.Read("Setting/Schedule.ini");
  // The file's lock cannot be taken.
  fs::create_directories(app / "Setting/Schedule.ini.lock");
  FrmEmailShowSelected window(settings, "1  Summary", &announce, &host, app / "Setting/Schedule.ini");
  window.show();
  QTest::mouseClick(window.Command1(), Qt::LeftButton);
  host.open()[0].model->Ok();
  host.Settle();
  EXPECT_EQ(app.Read("Setting/Schedule.ini"), before);
  EXPECT_TRUE(window.isVisible());
  // The question is already answered and gone, so the single open message is the one reporting the
  // failure.
  ASSERT_EQ(host.open().size(), 1u);
  EXPECT_NE(host.open()[0].model->message().find("could not be deleted"), std::string::npos);
  EXPECT_TRUE(app.Diag_Has("mail", "was not deleted"));
}

}  // namespace
}  // namespace ovira
