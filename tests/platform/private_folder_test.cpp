#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

unsigned Mode_Of(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 010000;
}

// The settings folder holds password hashes and sealed passwords: it is
// made for its owner alone, files already in it lose group and other
// access, and every way this unit writes a new file into it makes the file
// 0600.
TEST(PrivateFolder, TheFolderAndEveryFileInItAreForTheOwnerAlone) {
  test::TempApp app;
  const fs::path setting = app / "Setting";
  app.Write("Setting/Configuration.ini", "[Systems]\n");
  app.Write("Setting/Secret.key", std::string(32, 'k'));
  app.Write("Setting/Old/inner.txt", "below: left alone");
  ::chmod(setting.c_str(), 0755);
  ::chmod((setting / "Configuration.ini").c_str(), 0644);
  ::chmod((setting / "Secret.key").c_str(), 0666);
  ::chmod((setting / "Old/inner.txt").c_str(), 0644);

  std::string why;
  ASSERT_TRUE(Make_Private_Folder(setting, &why)) << why;
  EXPECT_EQ(Mode_Of(setting), 0700u);
  EXPECT_EQ(Mode_Of(setting / "Configuration.ini"), 0600u);
  EXPECT_EQ(Mode_Of(setting / "Secret.key"), 0600u);
  EXPECT_EQ(Mode_Of(setting / "Old/inner.txt"), 0644u);

  const struct {
    const char* name;
    std::function<bool(const fs::path&)> write;
  } writers[] = {
      {"Replace_File", [](const fs::path& f) { return Replace_File(f, "x\n"); }},
      {"Replace_File_Locked", [](const fs::path& f) { return Replace_File_Locked(f, "x\n"); }},
      {"Append_File_Locked", [](const fs::path& f) { return Append_File_Locked(f, "x\n"); }},
      {"Append_File_Self_Locked", [](const fs::path& f) { return Append_File_Self_Locked(f, "x\n"); }},
      {"AppendFile", [](const fs::path& f) { return AppendFile().Append(f, "x\n", true); }},
      {"Ini_Put", [](const fs::path& f) { return Ini_Put(f, "S", "K", "v"); }},
  };
  for (const auto& w : writers) {
    SCOPED_TRACE(w.name);
    const fs::path file = setting / (std::string(w.name) + ".ini");
    ASSERT_TRUE(w.write(file));
    EXPECT_EQ(Mode_Of(file), 0600u);
    if (fs::exists(file.string() + ".lock")) {
      EXPECT_EQ(Mode_Of(file.string() + ".lock"), 0600u);
    }
  }
  // A file replaced in the folder never comes back more open than it.
  ::chmod((setting / "Configuration.ini").c_str(), 0644);
  ASSERT_TRUE(Ini_Put(setting / "Configuration.ini", "Systems", "Lang", "Thai"));
  EXPECT_EQ(Mode_Of(setting / "Configuration.ini"), 0600u);

  // Outside such a folder new files stay readable as before.
  ::chmod(app.Make_Folder("Open").c_str(), 0755);
  ASSERT_TRUE(Replace_File(app / "Open/File.txt", "x"));
  EXPECT_NE(Mode_Of(app / "Open/File.txt") & 0044, 0u);
}

TEST(PrivateFolder, AMissingFolderIsMadeAndAFileInTheWayFails) {
  test::TempApp app;
  ASSERT_TRUE(Make_Private_Folder(app / "Setting"));
  EXPECT_EQ(Mode_Of(app / "Setting"), 0700u);
  app.Write("Blocked", "a file");
  std::string why;
  EXPECT_FALSE(Make_Private_Folder(app / "Blocked", &why));
  EXPECT_NE(why.find((app / "Blocked").string()), std::string::npos) << why;
}

}  // namespace
}  // namespace ovira
