// The one line reader of the hand-off and intake files: where a line ends,
// what a line longer than the bound leaves of itself, and the places the
// slice reader moves its mark to.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "main/intake/file_line_reader.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using intake_parts::FileLine;
using intake_parts::FileLineReader;

constexpr std::size_t kReaderRun = 1 << 20;  // the reader reads its files in runs of this size

// A copy of one line that outlives the reader's next step. For "a\r\n" at the start of a file,
// start is 0, end is 3 and length is 1: end lies just past the line's end characters, which length
// leaves out.
struct ReadLine {
  // A line that is too long keeps its first 64 bytes here, even under a bound of 10, while length
  // still counts the whole line.
  std::string text;
  // Places in the file, not in the range: reading from 5 gives a first start of 5, and a skipped
  // byte-order mark gives 3.
  std::uint64_t start, end, length;
  bool ended, too_long;
  bool operator==(const ReadLine&) const = default;
};

// GoogleTest calls this when a comparison fails. The text is cut to 40 bytes because some lines
// here are over a mebibyte long.
void PrintTo(const ReadLine& l, std::ostream* os) {
  *os << "{\"" << (l.text.size() > 40 ? l.text.substr(0, 40) + "..." : l.text) << "\" (" << l.text.size() << " bytes) "
      << l.start << ".." << l.end << " length " << l.length << (l.ended ? "" : " unended")
      << (l.too_long ? " too long" : "") << "}";
}

// Reads the bytes from from up to, but not including, to. The descriptor is opened and closed
// here, around the reader's use of it.
std::vector<ReadLine> Reader_Lines(const std::filesystem::path& file, std::uint64_t from, std::uint64_t to,
                                   std::size_t longest, bool skip_bom) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  std::vector<ReadLine> lines;
  FileLineReader reader(fd, from, to, longest, skip_bom);
  // The same FileLine is filled again by each Next, so its text is copied out before the next
  // step.
  for (FileLine l; reader.Next(l);)
    lines.push_back({std::string(l.text), l.start, l.end, l.length, l.ended, l.too_long});
  // Next also ends the loop when reading goes wrong, so a short list must not pass for the end of
  // the range.
  EXPECT_FALSE(reader.Failed());
  ::close(fd);
  return lines;
}

TEST(FileLineReader, LinesTheirEndsAndTheLinesLongerThanTheBound) {
  const std::string mib_less_one(kReaderRun - 1, 'r');  // its CR the run's last byte, its LF the next run's first
  // Three runs and five bytes more, so the line crosses several run boundaries and does not stop
  // on one.
  const std::string zeros(3 * kReaderRun + 5, '\0');
  const std::string long_x(100, 'x');
  struct Case {
    const char* what;
    std::string file;
    std::uint64_t from;
    // With to at 3, "ab\r\ncd\n" ends its line at 3 and not at 4, because the LF lies outside the
    // range.
    std::uint64_t to;  // 0: the file's size
    std::size_t longest;
    bool skip_bom;
    std::vector<ReadLine> lines;
  };
  const Case cases[] = {
      {"CR LF, CR and LF each end a line; a last line without its end is one",
       "a\r\nb\rc\n\nd", 0, 0, 64, false,
       {{"a", 0, 3, 1, true, false}, {"b", 3, 5, 1, true, false}, {"c", 5, 7, 1, true, false},
        {"", 7, 8, 0, true, false}, {"d", 8, 9, 1, false, false}}},
      {"a byte-order mark at the file's start is passed over when asked",
       "\xEF\xBB\xBFone\ntwo\n", 0, 0, 64, true, {{"one", 3, 7, 3, true, false}, {"two", 7, 11, 3, true, false}}},
      {"and is kept when not", "\xEF\xBB\xBFone\n", 0, 0, 64, false, {{"\xEF\xBB\xBFone", 0, 7, 6, true, false}}},
      {"a CR LF split between two runs ends one line",
       mib_less_one + "\r\nnext\r\n", 0, 0, kReaderRun, false,
       {{mib_less_one, 0, kReaderRun + 1, kReaderRun - 1, true, false},
        {"next", kReaderRun + 1, kReaderRun + 7, 4, true, false}}},
      {"a CR as the range's last byte ends its line without looking past the range",
       "ab\r\ncd\n", 0, 3, 64, false, {{"ab", 0, 3, 2, true, false}}},
      {"read from a place and to a place", "skip\nx\ny\nz\n", 5, 9, 64, false,
       {{"x", 5, 7, 1, true, false}, {"y", 7, 9, 1, true, false}}},
      {"a range past the file's end ends with the file", "x\ny", 0, 100, 64, false,
       {{"x", 0, 2, 1, true, false}, {"y", 2, 3, 1, false, false}}},
      {"a line one byte over the bound is too long, one at the bound is not",
       std::string(64, 'b') + "\n" + std::string(65, 'c') + "\nok\n", 0, 0, 64, false,
       {{std::string(64, 'b'), 0, 65, 64, true, false},
        {std::string(64, 'c'), 65, 131, 65, true, true},
        {"ok", 131, 134, 2, true, false}}},
      {"long lines first, in the middle and last each cost only themselves",
       long_x + "\r\nmid\r\n" + long_x + "\r\nend\r\n" + long_x + "\r\n", 0, 0, 10, false,
       {{std::string(64, 'x'), 0, 102, 100, true, true},
        {"mid", 102, 107, 3, true, false},
        {std::string(64, 'x'), 107, 209, 100, true, true},
        {"end", 209, 214, 3, true, false},
        {std::string(64, 'x'), 214, 316, 100, true, true}}},
      {"a block of zeros over several runs is one long line, held by its start",
       "first\n" + zeros + "\nlast\n", 0, 0, 64 * 1024, false,
       {{"first", 0, 6, 5, true, false},
        {std::string(64, '\0'), 6, 6 + zeros.size() + 1, zeros.size(), true, true},
        {"last", 7 + zeros.size(), 12 + zeros.size(), 4, true, false}}},
      {"zeros to the file's end are a last line without its end", "#1#whole\n#2#to" + zeros, 0, 0, 64 * 1024, false,
       {{"#1#whole", 0, 9, 8, true, false},
        {"#2#to" + std::string(59, '\0'), 9, 14 + zeros.size(), 5 + zeros.size(), false, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempApp app;
    app.Write("lines.txt", c.file);
    EXPECT_EQ(Reader_Lines(app / "lines.txt", c.from, c.to == 0 ? c.file.size() : c.to, c.longest, c.skip_bom), c.lines);
  }
}

}  // namespace
}  // namespace ovira
