// The English edition's schedule wizard lists the departments by their
// English paths and saves the schedule with the Thai paths its reports are
// matched by; the Thai edition lists the Thai paths.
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
#include "main/startup/work_modes.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "platform/ini_file.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

const std::string kSalesThai = "[ PABX ]\\[ ฝ่ายขาย ]";
const std::string kSalesEnglish = "[ PABX ]\\[ Selling ]";

class ScheduleWizardNames : public test::WindowTest {
 protected:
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
  std::unique_ptr<SQLite::Database> db;
  MainSettings settings;
  MainRunState run;
  AnnounceState announce;
  HeadlessAnnounceHost host;
};

TEST_F(ScheduleWizardNames, TheDepartmentListFollowsTheEditionAndTheScheduleKeepsTheThaiPath) {
  for (const char* language : {"English", "Thai"}) {
    SCOPED_TRACE(language);
    const bool english = language == std::string("English");
    settings.system_keys.str_Language = language;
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
    window.List2()->item(static_cast<int>(std::find(lines.begin(), lines.end(), shown) - lines.begin()))
        ->setCheckState(Qt::Checked);
    QTest::mouseClick(window.CmdNext(), Qt::LeftButton);  // the period
    QTest::mouseClick(window.CmdNext(), Qt::LeftButton);  // the recipients
    QTest::mouseClick(window.List1()->viewport(), Qt::LeftButton, {},
                      window.List1()->visualItemRect(window.List1()->item(0)).center());
    QTest::mouseClick(window.CmdNext(), Qt::LeftButton);
    QTest::mouseClick(window.CmdNext(), Qt::LeftButton);
    ASSERT_EQ(window.CmdNext()->text(), "Save");
    QTest::mouseClick(window.CmdNext(), Qt::LeftButton);
    ASSERT_EQ(host.open().size(), 1u);
    host.open()[0].model->Ok();
    host.Settle();
    std::string item;
    for (const auto& [k, v] : Ini_Section(app / "Setting/Schedule.ini", "Schedule-1"))
      if (k == "Item-1") item = v;
    EXPECT_EQ(item, kSalesThai);
  }
}

}  // namespace
}  // namespace ovira
