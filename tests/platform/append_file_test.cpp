#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_io.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

// A file kept open for appending: the first bytes of an empty file, and
// bytes that always land in the file that has the name now, whether it was
// removed or replaced since the last append.
TEST(AppendFile, WritesIntoTheFileThatHasTheNameNow) {
  test::TempApp app;
  const std::filesystem::path file = app / "log.txt";
  AppendFile out;
  ASSERT_TRUE(out.Append(file, "a\n", true, "head\n"));
  ASSERT_TRUE(out.Append(file, "b\n", false, "head\n"));
  EXPECT_EQ(app.Read("log.txt"), "head\na\nb\n");

  std::filesystem::remove(file);
  ASSERT_TRUE(out.Append(file, "c\n", true, "head\n"));
  EXPECT_EQ(app.Read("log.txt"), "head\nc\n");

  app.Write("other.txt", "kept\n");
  std::filesystem::rename(app / "other.txt", file);
  ASSERT_TRUE(out.Append(file, "d\n", true, "head\n"));
  EXPECT_EQ(app.Read("log.txt"), "kept\nd\n");
}

TEST(AppendFile, FolderThatCannotHoldTheFileFails) {
  test::TempApp app;
  app.Write("not-a-folder", "x");
  AppendFile out;
  EXPECT_FALSE(out.Append(app / "not-a-folder/log.txt", "a\n", true));
}

}  // namespace
}  // namespace ovira
