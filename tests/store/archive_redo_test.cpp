// The raw archive lines a journal carries, written at start-up where the
// archive lacks them: whatever moment of their write a stop came at, each
// line stands in its file once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/store/archive_redo.h"
#include "main/store/call_output.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

constexpr const char* kFile = "DATA-122026.TXT";

// The journal lines of these archive lines, written behind `before`.
std::vector<std::string> Redo_Of(const std::string& before, const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  std::uintmax_t end = before.size();
  for (const std::string& line : lines) {
    std::string text;
    Append_Archive_Redo_Line(text, end, kFile, line);
    text.pop_back();  // the journal's reader gives lines without their ends
    out.push_back(text);
    end += line.size() + 2;
  }
  return out;
}

TEST(ArchiveRedo, EachLineStandsOnceWhereverTheStopCameInItsWrite) {
  const std::string before = "older line\r\n";
  const std::vector<std::string> lines{"first record", "second record"};
  const std::string whole = before + "first record\r\nsecond record\r\n";
  struct Case {
    const char* name;
    std::string found;     // the archive as the stop left it
    std::string expected;  // the archive after the start
    std::size_t written;
  };
  const Case cases[] = {
      {"nothing written yet", before, whole, 2},
      {"the first line written", before + "first record\r\n", whole, 1},
      {"a stop inside the second line", before + "first record\r\nsecond re", whole, 1},
      {"everything written", whole, whole, 0},
      {"lines written after them", whole + "later\r\n", whole + "later\r\n", 0},
      {"the file changed since: shorter than where they begin", "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempApp app;
    app.Write(std::string("Record/") + kFile, c.found);
    EXPECT_EQ(Apply_Archive_Redo(Redo_Of(before, lines)), c.written);
    EXPECT_EQ(app.Read(std::string("Record/") + kFile), c.expected);
  }
}

// The archive writer names its waiting lines with the places they will take,
// a marker first in an empty file; written, they stand exactly there, so the
// journal's lines of them are all passed over at the next start.
TEST(ArchiveRedo, WaitingLinesTakeThePlacesTheirJournalLinesName) {
  test::TempApp app;
  app.Write(std::string("Record/") + kFile, "older line\r\n");
  RawArchiveSites sites;
  ASSERT_TRUE(sites.Append(kFile, "1", "first record\r\n"));
  ASSERT_TRUE(sites.Append("DATA-112026.TXT", "2", "late record\r\n"));
  ASSERT_TRUE(sites.Append(kFile, "1", "second record\r\n"));
  const std::string redo = sites.Redo_Lines();
  EXPECT_FALSE(std::filesystem::exists(app / "Record/DATA-112026.TXT")) << "nothing is written before the journal";
  ASSERT_TRUE(sites.Flush());
  const std::string m(kSiteMarkerText);
  const std::string december = app.Read(std::string("Record/") + kFile);
  // Another file's lines between them need no marker: this file's last site is the same.
  EXPECT_EQ(december, "older line\r\n" + m + "1\r\nfirst record\r\nsecond record\r\n");
  EXPECT_EQ(app.Read("Record/DATA-112026.TXT"), m + "2\r\nlate record\r\n");
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; at < redo.size(); at = end + 1) {
    end = redo.find('\n', at);
    lines.push_back(redo.substr(at, end - at));
  }
  EXPECT_EQ(lines.size(), 5u);
  EXPECT_EQ(Apply_Archive_Redo(lines), 0u) << "every line is where its journal line says";
  EXPECT_EQ(app.Read(std::string("Record/") + kFile), december);
}

}  // namespace
}  // namespace ovira
