// The desktop entry: where it goes, and that a desktop's launcher starts the
// installed program in its folder whatever the folder's name holds.
#include "setup/desktop_entry.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "setup/setup_fixture.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;
using test::Read_All;
using test::Write_All;

class DesktopEntryTest : public test::SetupHomeTest {};

TEST_F(DesktopEntryTest, ExecArgumentsFollowTheQuotingRules) {
  struct Case {
    std::string argument, written;
  };
  const Case cases[] = {
      {"/home/op/Ovira/Ovira", "/home/op/Ovira/Ovira"}, {"/home/op/My Ovira/Ovira", "\"/home/op/My Ovira/Ovira\""},
      {"/srv/100%/Ovira", "/srv/100%%/Ovira"},          {"/srv/ที่ติดตั้ง/Ovira", "/srv/ที่ติดตั้ง/Ovira"},
      {"/srv/a\"b/Ovira", "\"/srv/a\\\\\"b/Ovira\""},   {"/srv/$HOME/Ovira", "\"/srv/\\\\$HOME/Ovira\""},
      {"/srv/a\\b/Ovira", "\"/srv/a\\\\\\\\b/Ovira\""}, {"/srv/`x`/Ovira", "\"/srv/\\\\`x\\\\`/Ovira\""},
  };
  for (const Case& c : cases) EXPECT_EQ(Desktop_Exec_Argument(c.argument), c.written) << c.argument;
  EXPECT_EQ(Desktop_String_Value("/srv/a\\b"), "/srv/a\\\\b");
}

TEST_F(DesktopEntryTest, GoesToTheXdgDesktopFolderOrHomeDesktop) {
  fs::path written;
  ASSERT_EQ(Write_Desktop_Entry(home_ / "Ovira", &written), "");
  EXPECT_EQ(written, home_ / "Desktop/Ovira Systems.desktop");
  EXPECT_EQ(test::Mode_Of(written), 0755u);

  Write_All(home_ / ".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  ASSERT_EQ(Write_Desktop_Entry(home_ / "Ovira", &written), "");
  EXPECT_EQ(written, home_ / "Schreibtisch/Ovira Systems.desktop");
  // Written again, it is replaced.
  Write_All(written, "old");
  ASSERT_EQ(Write_Desktop_Entry(home_ / "Ovira", &written), "");
  EXPECT_NE(Read_All(written).find("Name=Ovira Systems\n"), std::string::npos);
}

// gio, the desktop's launcher, starts the entry: the program must run from
// its folder, whatever the folder is called.
TEST_F(DesktopEntryTest, TheLauncherStartsTheProgramInItsFolder) {
  const QString gio = QStandardPaths::findExecutable("gio");
  if (gio.isEmpty()) GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
  for (const std::string name : {"Ovira", "My Ovira", "ที่ติดตั้ง 100% \"x\" $HOME `y` \\z"}) {
    SCOPED_TRACE(name);
    const fs::path app = home_ / name;
    const fs::path seen = root_ / "seen.txt";
    fs::remove(seen);
    // Both lines reach the file by one rename, so that a read never sees only the first.
    Write_All(app / "Ovira",
              "#!/bin/sh\n{ echo \"$0\"; pwd; } >'" + seen.string() + ".part' && mv '" + seen.string() + ".part' '" +
                  seen.string() + "'\n",
              0755);
    fs::path written;
    ASSERT_EQ(Write_Desktop_Entry(app, &written), "");
    QProcess launch;
    launch.start(gio, {"launch", QString::fromStdString(written.string())});
    ASSERT_TRUE(launch.waitForFinished(30000));
    EXPECT_EQ(launch.exitCode(), 0) << launch.readAllStandardError().toStdString();
    for (int i = 0; i < 200 && Read_All(seen).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Read_All(seen), (app / "Ovira").string() + "\n" + app.string() + "\n");
  }
}

}  // namespace
}  // namespace ovira
