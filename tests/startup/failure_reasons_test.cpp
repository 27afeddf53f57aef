// A write that fails says why: each failure line names the system's reason,
// so that an operator can tell a full disk from a file in the way.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>

#include "main/startup/autostart.h"
#include "main/store/pending_queue.h"
#include "platform/ini_file.h"
#include "shared/settings_table.h"
#include "shared/status_keys.h"
#include "support/settings_fixture.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// Points the desktop's configuration folder into the test's own, so that the autostart case does
// not touch the user's real entries.
class FailureReasons : public test::SettingsTest {
 protected:
  void SetUp() override {
    test::SettingsTest::SetUp();
    ::setenv("XDG_CONFIG_HOME", (app / "xdg").c_str(), 1);
  }
  // A folder (holding a file) where `rel` should be: every write to it fails.
  void Folder_In_The_Way(const std::string& rel) {
    // An existing file has to go first, or the folder could not take its name.
    fs::remove(app / rel);
    app.Write(rel + "/in the way", "");
  }
};

TEST_F(FailureReasons, EachFailureLineNamesTheSystemsReason) {
  // fail brings the failure about and checks what the caller gets back; line is a function because
  // the expected text can hold the installation folder, known only at run time.
  struct Case {
    const char* name;
    std::function<void()> fail;
    const char* event;
    std::function<std::string()> line;
  };
  const Case cases[] = {
      {"the journal's append",
       [this] {
         // The first sync has to succeed, so that the journal exists and the second entry meets
         // the folder as an append.
         PendingQueue q;
         Queue_Pending_Entry(q, "Report-122026.db|a call");
         ASSERT_TRUE(Sync_Pending_Journal(q));
         Folder_In_The_Way("DBaseLog.txt");
         Queue_Pending_Entry(q, "Report-122026.db|the next call");
         EXPECT_FALSE(Sync_Pending_Journal(q));
       },
       "journal",
       [this] {
         return "could not write " + (app / "DBaseLog.txt").string() +
                ": Is a directory; the journal is rewritten at the next sync";
       }},
      {"a setting's default",
       [this] {
         // The settings file itself is not blocked, only its lock. The caller still gets the
         // default "0", and the failed write shows in the log line.
         app.Write("Setting/Configuration.ini", "[Systems]\r\n");
         Folder_In_The_Way("Setting/Configuration.ini.lock");
         EXPECT_EQ(Load_Setting(Run_State_Row("ShowCom", "PortShow")), "0");
       },
       "settings",
       [] {
         return std::string("the defaults of [ShowCom] PortShow could not be written to Configuration.ini: Is a directory");
       }},
      {"the autostart entry",
       [this] {
         // Here a file stands where a folder is needed, so the reason is "Not a directory", the
         // reverse of the other two cases.
         app.Write("xdg/autostart", "a file where the folder should be");
         EXPECT_FALSE(Start_Up_Run_Key_Check(app / "Ovira").ticked);
       },
       "startup",
       [this] {
         return "cannot write the autostart entry: cannot write " + (app / "xdg/autostart/Ovira.desktop").string() +
                ": Not a directory";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.fail();
    EXPECT_TRUE(app.Diag_Has(c.event, c.line())) << app.Read_Diag_Log();
  }
}

}  // namespace
}  // namespace ovira
