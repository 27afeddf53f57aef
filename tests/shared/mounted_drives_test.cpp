/*
 * Checks that a path is placed on the longest mount root above it, given as an index or -1, and
 * that the machine's own root list is sorted and contains "/".
 */
#include "shared/mounted_drives.h"

#include <gtest/gtest.h>

namespace ovira {
namespace {

TEST(MountedDrives, APathLiesOnTheLongestRootAboveIt) {
  const std::vector<std::string> roots{"/", "/home", "/media/usb"};
  // Roots match at folder boundaries only: "/homework" belongs to "/" (0), not to "/home" (1).
  struct {
    const char* path;
    int drive;
  } cases[] = {
      {"/", 0},          {"/tmp/x", 0},           {"/home", 1},  {"/home/a/b", 1},
      {"/homework", 0},  {"/media/usb/Export", 2}, {"/media/usbdisk", 0}, {"relative", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(Drive_Of_Path(roots, c.path), c.drive) << c.path;
  EXPECT_EQ(Drive_Of_Path({}, "/tmp"), -1);
}

TEST(MountedDrives, TheRootIsAlwaysListed) {
  const auto roots = Mounted_Drive_Roots();
  EXPECT_NE(std::find(roots.begin(), roots.end(), "/"), roots.end());
  EXPECT_TRUE(std::is_sorted(roots.begin(), roots.end()));
}

}  // namespace
}  // namespace ovira
