// The English edition's schedule wizard lists the departments by their
// English paths and saves the schedule with the Thai paths its reports are
// matched by, and its schedule view shows a saved schedule's departments by
// their English paths; the Thai edition shows the Thai paths.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "main/email/frm_email_report.h"
#include "main/email/frm_email_show_selected.h"
#include "main/startup/work_modes.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "platform/ini_file.h"
#include "support/event_pump.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

const std::string kSalesThai = "[ PABX ]\\[ ฝ่ายขาย ]";
const std::string kSalesEnglish = "[ PABX ]\\[ Selling ]";

// Holds one department with a Thai and an English path and one recipient, Ann, so the tests can
// tell which path a window shows or saves.
class ScheduleWizardNames : public test::WindowTest {
 protected:
  // The base SetUp comes first, before `app` is used for the database and the settings files.
  void SetUp() override {
    test::WindowTest::SetUp();
    const auto file = app.Make_Folder("Data") / "DataPhone.db";
    ASSERT_TRUE(Create_Database_File(file, Directory_Schema()));
    db = std::make_unique<SQLite::Database>(file.string(), SQLite::OPEN_READWRITE);
    SQLite::Statement ins(*db, "INSERT INTO DataExtension (Type, InnerFullPathThai, InnerFullPathEng) VALUES (?, ?, ?)");
    ins.bind(1, "Dep");
    ins.bind(2, kSalesThai);
    ins.bind(3, kSalesEnglish);
    ins.exec();
    app.Write("Setting/Configuration.ini", "[EmailUser]\nAnn=ann@example.com\n");
  }
  // The windows get a plain pointer to this database, so it has to outlive them; they are locals
  // of the tests.
  std::unique_ptr<SQLite::Database> db;
  MainSettings settings;
  MainRunState run;
  AnnounceState announce;
  HeadlessAnnounceHost host;
};

// Walks the wizard from a new schedule to the saved file once per edition. The list must show the
// edition's path, yet Item-1 must hold the Thai one both times.
TEST_F(ScheduleWizardNames, TheDepartmentListFollowsTheEditionAndTheScheduleKeepsTheThaiPath) {
  for (const char* language : {"English", "Thai"}) {
    SCOPED_TRACE(language);
    const bool english = language == std::string("English");
    settings.system_keys.str_Language = language;
    // Emptied for each edition, so that both passes save their schedule as Schedule-1, the section
    // read at the end.
    app.Write("Setting/Schedule.ini", "");
    FrmEmailReport window(settings, run, db.get(), &announce, &host, app / "Setting/Schedule.ini",
                          app / "Setting/Configuration.ini");
    window.show();
    QTest::mouseClick(window.CmdNext(), Qt::LeftButton);  // a new schedule: its type
    QTest::mouseClick(window.CmdNext(), Qt::LeftButton);  // what it reports: departments
    QTest::mouseClick(window.CmdNext(), Qt::LeftButton);  // the departments
    std::vector<std::string> lines;
    for (int i = 0; i < window.List2()->count(); ++i) lines.push_back(window.List2()->item(i)->text().toStdString());
    const std::string shown = english ? kSalesEnglish : kSalesThai;
    ASSERT_NE(std::find(lines.begin(), lines.end(), shown), lines.end());
    if (english) {
      EXPECT_EQ(std::find(lines.begin(), lines.end(), kSalesThai), lines.end()) << "no Thai path in the English list";
      test::Save_Screenshot(&window, "frm_email_report_english_departments");
    }
    // The position found in `lines` is also the row in List2, since the texts were copied in row
    // order. The ASSERT_NE above keeps a missing path from giving a row past the end.
    window.List2()->item(static_cast<int>(std::find(lines.begin(), lines.end(), shown) - lines.begin()))
        ->setCheckState(Qt::Checked);
    QTest::mouseClick(window.CmdNext(), Qt::LeftButton);  // the period
    QTest::mouseClick(window.CmdNext(), Qt::LeftButton);  // the recipients
    // Item views take mouse events on their viewport, and visualItemRect is in viewport
    // coordinates, so the click lands on the first recipient.
    QTest::mouseClick(window.List1()->viewport(), Qt::LeftButton, {},
                      window.List1()->visualItemRect(window.List1()->item(0)).center());
    QTest::mouseClick(window.CmdNext(), Qt::LeftButton);
    QTest::mouseClick(window.CmdNext(), Qt::LeftButton);
    // Shows that the clicks have reached the last page; a page more or less in the wizard fails
    // here and not later in the file check.
    ASSERT_EQ(window.CmdNext()->text(), "Save");
    QTest::mouseClick(window.CmdNext(), Qt::LeftButton);
    // Saving leaves one message open in the host; it is answered with Ok and the host settled
    // before the file is read.
    ASSERT_EQ(host.open().size(), 1u);
    host.open()[0].model->Ok();
    host.Settle();
    // Stays empty when the section has no Item-1, which then fails the comparison.
    std::string item;
    for (const auto& [k, v] : Ini_Section(app / "Setting/Schedule.ini", "Schedule-1"))
      if (k == "Item-1") item = v;
    EXPECT_EQ(item, kSalesThai);
  }
}

// The schedule view the schedule list's double click opens: a department
// schedule's items by the edition's names, an extension schedule's as
// saved.
TEST_F(ScheduleWizardNames, TheScheduleViewShowsTheDepartmentsInTheEditionsLanguage) {
  const std::string kStock = "[ PABX ]\\[ คลัง ]";  // no English path: shown as saved
  app.Write("Setting/Schedule.ini", "[Schedule-2]\nType=Summary\nReport=Dep\nItem-1=" + kSalesThai + "\nItem-2=" +
                                        kStock + "\nSendEmailTo=x@y\n[Schedule-3]\nType=Summary\nReport=Ext\n"
                                        "Item-1=< 101 > : Desk\nSendEmailTo=x@y\n");
  struct Case {
    const char* language;
    int line;  // of the schedule list
    std::vector<std::string> items;
  };
  const Case cases[] = {{"English", 0, {kSalesEnglish, kStock}},
                        {"Thai", 0, {kSalesThai, kStock}},
                        {"English", 1, {"< 101 > : Desk"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.line));
    settings.system_keys.str_Language = c.language;
    FrmEmailReport window(settings, run, db.get(), &announce, &host, app / "Setting/Schedule.ini",
                          app / "Setting/Configuration.ini");
    window.show();
    ASSERT_EQ(window.List3()->count(), 2);
    QListWidgetItem* line = window.List3()->item(c.line);
    // The signal is emitted directly, so the test does not depend on the timing of a real double
    // click.
    emit window.List3()->itemDoubleClicked(line);
    FrmEmailShowSelected* view = nullptr;
    // The window hands out no pointer to the view it opens, so it is searched for among the
    // application's widgets. The visibility test passes over a view that is closed but not yet
    // deleted.
    ASSERT_TRUE(test::Pump_Until([&] {
      for (QWidget* w : QApplication::allWidgets())
        if (auto* v = dynamic_cast<FrmEmailShowSelected*>(w); v && v->isVisible()) view = v;
      return view != nullptr;
    }));
    std::vector<std::string> items;
    for (int i = 0; i < view->List1()->count(); ++i) items.push_back(view->List1()->item(i)->text().toStdString());
    EXPECT_EQ(items, c.items);
    if (c.language == std::string("English") && c.line == 0) {
      EXPECT_FALSE(test::Save_Screenshot(view, "frm_email_show_selected_english_departments").empty());
    }
    view->close();
    // Waits until no view is visible, otherwise the next case could pick up this one and compare
    // the wrong items.
    ASSERT_TRUE(test::Pump_Until([&] {
      for (QWidget* w : QApplication::allWidgets())
        if (auto* v = dynamic_cast<FrmEmailShowSelected*>(w); v && v->isVisible()) return false;
      return true;
    }));
  }
}

}  // namespace
}  // namespace ovira
