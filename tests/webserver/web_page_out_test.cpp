// A page written as it is made: in memory up to its threshold, past it in a
// nameless file of the page folder, owner-only, read back byte for byte. A
// folder that cannot be used (a file or a link in its place) stops the page
// with an error instead of a page cut short, and leaves no file open.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_app.h"
#include "webserver/web_page_out.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// Descriptors of this process open on a file of `folder`.
std::vector<fs::path> Open_Files_In(const fs::path& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (auto it = fs::directory_iterator("/proc/self/fd", ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path target = fs::read_symlink(it->path(), ec);
    if (!ec && target.parent_path() == folder) out.push_back(it->path());
  }
  return out;
}

std::string Read_Whole(WebPageBody& body) {
  if (!body.file) return body.text;
  std::string all, piece;
  while (body.file->Read_Piece(piece, 1000) && !piece.empty()) all += piece;
  return all;
}

// Bytes of every value a page can hold, in pieces of uneven size.
std::string Page_Bytes(size_t size) {
  std::string s;
  for (size_t i = 0; s.size() < size; ++i) s += std::string(1 + i % 700, static_cast<char>(i * 37 % 256));
  s.resize(size);
  return s;
}

class WebPageOutTest : public ::testing::Test {
 protected:
  test::TempApp app;
  fs::path folder = app.path() / "Temp" / "WebPages";
};

TEST_F(WebPageOutTest, APageOverItsThresholdGoesToANamelessOwnerOnlyFileAndReadsBackWhole) {
  constexpr size_t kKeep = 1000;
  const struct {
    size_t size;
    bool in_file;
  } cases[] = {{0, false}, {999, false}, {kKeep, false}, {kKeep + 1, true}, {3 * 64 * 1024 + 17, true},
               {5'000'000, true}};
  for (const auto& c : cases) {
    const std::string page = Page_Bytes(c.size);
    WebPageOut out(folder, kKeep);
    // Written in uneven pieces, as rows are.
    for (size_t at = 0; at < page.size(); at += 313) out.Add(std::string_view(page).substr(at, 313));
    EXPECT_EQ(out.In_File(), c.in_file) << c.size;
    WebPageBody body = out.Finish();
    EXPECT_EQ(body.Size(), c.size);
    EXPECT_EQ(body.file.has_value(), c.in_file) << c.size;
    if (c.in_file) {
      EXPECT_TRUE(body.text.empty());
      // The file has no name in the folder; only its descriptor holds it.
      EXPECT_TRUE(fs::is_empty(folder)) << c.size;
      const std::vector<fs::path> open = Open_Files_In(folder);
      ASSERT_EQ(open.size(), 1u) << c.size;
      struct stat st {};
      ASSERT_EQ(::stat(open[0].c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0600u) << c.size;
      struct stat dir {};
      ASSERT_EQ(::stat(folder.c_str(), &dir), 0);
      EXPECT_EQ(dir.st_mode & 07777, 0700u);
    }
    EXPECT_TRUE(Read_Whole(body) == page) << c.size;
    body = {};
    EXPECT_TRUE(Open_Files_In(folder).empty()) << c.size;
  }
  // A writer dropped before its page is finished closes its file too.
  {
    WebPageOut out(folder, kKeep);
    out.Add(Page_Bytes(4 * kKeep));
    EXPECT_EQ(Open_Files_In(folder).size(), 1u);
  }
  EXPECT_TRUE(Open_Files_In(folder).empty());
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(WebPageOutTest, AFolderOthersCouldEnterIsMadePrivateFirst) {
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms(0755));
  WebPageOut out(folder, 10);
  out.Add(Page_Bytes(100));
  struct stat dir {};
  ASSERT_EQ(::stat(folder.c_str(), &dir), 0);
  EXPECT_EQ(dir.st_mode & 07777, 0700u);
  WebPageBody body = out.Finish();
  EXPECT_TRUE(Read_Whole(body) == Page_Bytes(100));
}

TEST_F(WebPageOutTest, AFolderThatCannotBeUsedStopsThePageAndLeavesNothingOpen) {
  const fs::path elsewhere = app.Make_Folder("Elsewhere");
  const struct {
    const char* what;
    std::function<void()> put;
  } cases[] = {{"a file in its place", [&] { std::ofstream(folder) << "x"; }},
               {"a link in its place", [&] { fs::create_directory_symlink(elsewhere, folder); }}};
  for (const auto& c : cases) {
    fs::remove_all(folder);
    fs::create_directories(folder.parent_path());
    c.put();
    WebPageOut out(folder, 10);
    EXPECT_NO_THROW(out.Add(Page_Bytes(10))) << c.what;  // still in memory
    EXPECT_THROW(out.Add(Page_Bytes(1)), std::runtime_error) << c.what;
    EXPECT_TRUE(Open_Files_In(elsewhere).empty()) << c.what;
    EXPECT_TRUE(fs::is_empty(elsewhere)) << c.what;
  }
}

}  // namespace
}  // namespace ovira
