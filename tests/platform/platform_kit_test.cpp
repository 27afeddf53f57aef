#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <set>
#include <string_view>
#include <vector>

#include "platform/app_path.h"
#include "platform/clock.h"
#include "platform/diag_log.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

TEST(AppPath, InstallationFolderFollowsOviraHome) {
  test::TempApp app;
  EXPECT_EQ(App_Path(), app.path());
  struct {
    const char* relative;
    const char* expected;
  } cases[] = {{"\\Setting\\Configuration.ini", "Setting/Configuration.ini"},
               {"Setting/Configuration.ini", "Setting/Configuration.ini"},
               {"/Record/DATA-012026.TXT", "Record/DATA-012026.TXT"},
               {"\\Temp1.Tmp", "Temp1.Tmp"}};
  for (const auto& c : cases) EXPECT_EQ(App_File(c.relative), app.path() / c.expected) << c.relative;
}

// The kept paths are App_File's, and follow OVIRA_HOME when it changes.
TEST(AppPath, KeptFolderPathsAreAppFilesAndFollowTheInstallationFolder) {
  AppFolderPaths paths("Record");
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("DATA-" + std::to_string(i) + ".TXT");
  {
    test::TempApp first;
    for (int round = 0; round < 2; ++round)
      for (const auto& name : names) EXPECT_EQ(paths.Of(name), App_File("Record/" + name).string()) << name;
    EXPECT_EQ(paths.Of(names[0]), (first.path() / "Record" / names[0]).string());
  }
  test::TempApp second;
  EXPECT_EQ(paths.Of(names[0]), (second.path() / "Record" / names[0]).string());
}

TEST(AppPath, StoredWindowsPathsGetSlashes) {
  EXPECT_EQ(Slash_Path("\\\\server\\share\\dir"), "//server/share/dir");
  EXPECT_EQ(Slash_Path("D:\\Ovira_Backup"), "D:/Ovira_Backup");
}

TEST(Clock, GeneralFormatAndCalendarArithmetic) {
  FixedClock clock(LocalDateTime::From(std::chrono::sys_days{std::chrono::year{2024} / 2 / 28}, 23, 59, 30));
  EXPECT_EQ(clock.Now().General(), "28/02/2024 23:59:30");
  clock.Advance_Seconds(31 + 86400);
  EXPECT_EQ(clock.Now().General(), "01/03/2024 00:00:01");  // through the leap day
  EXPECT_EQ(clock.Now().weekday, 6);                          // Friday, counting Sunday as 1
  EXPECT_EQ(clock.Now().Date_Number(), 20240301);
  EXPECT_EQ(clock.Now().Time_Number(), 1);
  clock.Advance_Seconds(-2);
  EXPECT_EQ(clock.Now().General(), "29/02/2024 23:59:59");
  EXPECT_EQ(Days_In_Month(2023, 2), 28);
  EXPECT_EQ(Days_In_Month(2024, 2), 29);
  EXPECT_EQ(Days_In_Month(2024, 13), 0);
}

TEST(DiagLog, OneLinePerEventInTheMonthFile) {
  test::TempApp app;
  FixedClock clock(LocalDateTime::From(std::chrono::sys_days{std::chrono::year{2026} / 12 / 5}, 8, 7, 6));
  Set_Program_Clock(&clock);
  Set_Diag_Program("Corvex3");
  Diag_Log(DiagEvent::Listen, "cannot listen:\naddress in use");
  Diag_Log(DiagEvent::Startup, "second");
  Set_Diag_Program("Ovira");
  Set_Program_Clock(nullptr);
  EXPECT_EQ(app.Read("Temp/Diag-202612.txt"),
            "2026-12-05 08:07:06 Corvex3 listen cannot listen: address in use\n"
            "2026-12-05 08:07:06 Corvex3 startup second\n");
  EXPECT_EQ(app.Diag_Texts("listen"), std::vector<std::string>{"cannot listen: address in use"});
}

// A log that cannot be written (here Temp is a file, as good as a folder
// that cannot be written) sends its lines to standard error, with the
// system's reason once, not with every line.
TEST(DiagLog, ALogThatCannotBeWrittenGoesToStandardErrorWithItsReasonOnce) {
  test::TempApp app;
  FixedClock clock(LocalDateTime::From(std::chrono::sys_days{std::chrono::year{2026} / 12 / 5}, 8, 7, 6));
  Set_Program_Clock(&clock);
  app.Write("Temp", "a file where the folder should be");
  testing::internal::CaptureStderr();
  Diag_Log(DiagEvent::Intake, "first fault");
  Diag_Log(DiagEvent::Intake, "second fault");
  const std::string said = testing::internal::GetCapturedStderr();
  Set_Program_Clock(nullptr);
  EXPECT_EQ(said, "2026-12-05 08:07:06 Ovira log cannot write " + (app / "Temp/Diag-202612.txt").string() +
                      ": Not a directory; the log goes to standard error\n"
                      "2026-12-05 08:07:06 Ovira intake first fault\n"
                      "2026-12-05 08:07:06 Ovira intake second fault\n");
  // Written again once the folder is back; its lines stay in the file.
  std::filesystem::remove(app / "Temp");
  testing::internal::CaptureStderr();
  Diag_Log(DiagEvent::Intake, "third");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(app.Diag_Texts("intake"), std::vector<std::string>{"third"});
}

// Every event word is one distinct lower-case word, so that the log can be
// searched by event and a line split at its spaces.
TEST(DiagLog, EventWordsAreDistinctLowerCaseWords) {
  std::set<std::string_view> seen;
  for (int e = static_cast<int>(DiagEvent::Startup); e <= static_cast<int>(DiagEvent::Report); ++e) {
    const std::string_view word = Diag_Event_Word(static_cast<DiagEvent>(e));
    EXPECT_FALSE(word.empty()) << e;
    EXPECT_TRUE(std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; })) << word;
    EXPECT_TRUE(seen.insert(word).second) << word;
  }
}

}  // namespace
}  // namespace ovira
