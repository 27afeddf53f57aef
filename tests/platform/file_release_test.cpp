#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/file_release.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

// Descriptors this process has open.
long Open_Descriptors() {
  long n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

std::string Read_Fd(int fd) {
  std::string text(4096, '\0');
  const ssize_t n = ::pread(fd, text.data(), text.size(), 0);
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return text;
}

// A file replaced or removed under its name is gone from the name at once
// and gives its space back once the background close has run: no descriptor
// of it stays open, whatever its size. A missing file removes as
// std::filesystem::remove answers it.
TEST(FileRelease, AReplacedOrRemovedFileLeavesItsNameAtOnceAndNoDescriptorBehind) {
  const std::string large(kReleaseInBackgroundBytes + 10, 'x');
  for (const std::string& old_content : {std::string("small\n"), large}) {
    SCOPED_TRACE(old_content.size());
    test::TempApp app;
    const long before = Open_Descriptors();

    app.Write("journal.txt", old_content);
    const int watcher = ::open((app / "journal.txt").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(watcher, 0);
    ASSERT_TRUE(Replace_File(app / "journal.txt", "new\n"));
    EXPECT_EQ(app.Read("journal.txt"), "new\n");
    struct stat st {};
    ASSERT_EQ(::fstat(watcher, &st), 0);
    EXPECT_EQ(st.st_nlink, 0u) << "the old file has no name any more";
    EXPECT_EQ(Read_Fd(watcher).substr(0, 5), old_content.substr(0, 5));
    ::close(watcher);

    app.Write("other.txt", old_content);
    std::error_code ec;
    EXPECT_TRUE(Remove_File_Released(app / "other.txt", ec));
    EXPECT_FALSE(ec);
    EXPECT_FALSE(std::filesystem::exists(app / "other.txt"));
    EXPECT_FALSE(Remove_File_Released(app / "other.txt", ec)) << "a missing file";
    EXPECT_FALSE(ec);

    Wait_For_Background_Releases();
    EXPECT_EQ(Open_Descriptors(), before);
  }
}

// A file made a piece at a time: every piece lands, in order; content whose
// making is given up (or whose write fails) leaves the old file as it was
// and no temporary file beside it.
TEST(FileRelease, AFileReplacedPieceByPieceIsWholeOrNotReplacedAtAll) {
  test::TempApp app;
  app.Write("intake.txt", "old\n");
  ASSERT_TRUE(Replace_File_With(app / "intake.txt", [](const FilePieceWriter& write) {
    return write("#1#a\n") && write("") && write("#2#b\n");
  }));
  EXPECT_EQ(app.Read("intake.txt"), "#1#a\n#2#b\n");

  EXPECT_FALSE(Replace_File_With(app / "intake.txt", [](const FilePieceWriter& write) {
    return write("#3#c\n") && false;
  }));
  EXPECT_EQ(app.Read("intake.txt"), "#1#a\n#2#b\n");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(app.path())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"intake.txt"});
}

}  // namespace
}  // namespace ovira
