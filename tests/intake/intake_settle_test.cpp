// The start-up's settling of the intake file a stop left, over files longer
// than the runs it reads them in: a take whose lines still stand in their
// hand-off file is left out, the lines whose calls the journal holds are
// passed over, and the rest stay in order behind their site's marker.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "intake_fixture.h"

namespace ovira {
namespace {

using test::IntakeWorld;
using test::Marker;

constexpr std::size_t kSettleRun = 1 << 20;  // the settle reads its files in runs of this size

// Lines of about a kilobyte, numbered, so that runs end inside lines; in the
// hand-off file's CR LF form one line's CR is the last byte of a run and its
// LF the first of the next.
std::vector<std::string> Settle_Long_Lines(int count) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (int n = 1; n <= count; ++n) {
    std::string line = "line " + std::to_string(n) + " ";
    std::size_t length = 1000;
    if (at < kSettleRun - 1 && at + length + 2 > kSettleRun - 1) length = kSettleRun - 1 - at;
    line.resize(std::max(length, line.size()), 'x');
    at += line.size() + 2;
    lines.push_back(std::move(line));
  }
  return lines;
}

// A line of the intake file: its identity between two "#", then its text.
std::string Settle_Intake_Line(std::uint64_t id, std::string_view text) {
  return "#" + std::to_string(id) + "#" + std::string(text) + "\n";
}

std::string Settle_Hand_Off_Text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

TEST(IntakeSettle, ALongIntakeFileIsSettledAsAShortOneWouldBe) {
  constexpr int kLines = 3000;  // about three runs
  const std::vector<std::string> lines = Settle_Long_Lines(kLines);
  const std::string hand_off = Settle_Hand_Off_Text(lines);
  ASSERT_EQ(hand_off.substr(kSettleRun - 1, 2), "\r\n") << "the fixture puts a CR LF across two runs";
  // The intake file: the take of Temp1.Tmp, the site's marker, the lines
  // with identities 101.., and a last line cut short before its identity.
  std::string intake = "@take@" + std::to_string(hand_off.size()) + "@Temp1.Tmp\n";
  intake += Settle_Intake_Line(100, Marker(1));
  for (int n = 0; n < kLines; ++n) intake += Settle_Intake_Line(101 + static_cast<std::uint64_t>(n), lines[n]);
  intake += "#42";
  struct Case {
    const char* what;
    bool hand_off_kept;  // Temp1.Tmp still holds what the take read
    std::uint64_t journaled;  // the last line whose call is journaled
  };
  const Case cases[] = {
      {"the hand-off file was emptied, nothing journaled", false, 0},
      {"the hand-off file was emptied, the first 1,500 journaled", false, 1600},
      {"the take's lines are still in the hand-off file", true, 1600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IntakeWorld w;
    w.app.Write("Temp/Intake.Tmp", intake);
    w.app.Write("Temp1.Tmp", c.hand_off_kept ? hand_off + "a line written after the take\r\n" : "");
    if (c.journaled != 0) w.queue.journaled_sources.insert(c.journaled);
    w.queue.journal_cut_held = true;
    ASSERT_TRUE(Settle_Intake_File(w.intake, w.queue));
    EXPECT_FALSE(w.queue.journal_cut_held);
    EXPECT_GE(w.queue.last_identity, 101u + kLines - 1);

    std::string expected;
    if (!c.hand_off_kept) {
      expected = Settle_Intake_Line(100, Marker(1));
      for (int n = 0; n < kLines; ++n) {
        const std::uint64_t id = 101 + static_cast<std::uint64_t>(n);
        if (id > c.journaled) expected += Settle_Intake_Line(id, lines[n]);
      }
      expected += Settle_Intake_Line(0, "#42");
    }
    const std::string settled = w.app.Read("Temp/Intake.Tmp");
    EXPECT_EQ(settled.size(), expected.size());
    EXPECT_TRUE(settled == expected) << "the settled file differs from the lines still to parse";
    EXPECT_EQ(w.app.Diag_Has("intake", "lines of the intake file of the last run are still in Temp1.Tmp"),
              c.hand_off_kept)
        << w.app.Read_Diag_Log();
  }
}

// A file that is already settled is left as it is.
TEST(IntakeSettle, ASettledFileIsNotWrittenAgain) {
  const std::vector<std::string> lines = Settle_Long_Lines(2500);
  std::string intake = Settle_Intake_Line(100, Marker(2));
  for (std::size_t n = 0; n < lines.size(); ++n) intake += Settle_Intake_Line(101 + n, lines[n]);
  IntakeWorld w;
  w.app.Write("Temp/Intake.Tmp", intake);
  const auto inode = [&w] {
    struct stat st {};
    return ::stat((w.app / "Temp/Intake.Tmp").c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const auto before = inode();
  ASSERT_TRUE(Settle_Intake_File(w.intake, w.queue));
  EXPECT_EQ(w.app.Read("Temp/Intake.Tmp"), intake);
  EXPECT_EQ(inode(), before) << "the file was put in its own place";
  EXPECT_EQ(w.intake.recovered_lines, lines.size() + 1) << "the lines and their marker are parsed again";
}

// A take kept in the intake file, its hand-off file not yet emptied, and a
// power cut that left the intake file's unsynced end as zero bytes (its size
// kept): the take is judged by its whole lines, which still stand in the
// hand-off file, so its records are taken from there once and the damaged
// copy is passed over.
TEST(IntakeSettle, ATakeWhoseCopyEndsInZeroBytesIsTakenOnceFromItsHandOffFile) {
  constexpr int kRecords = 16000;  // an intake file of about 1.5 MiB
  std::string hand_off;
  for (int n = 0; n < kRecords; ++n) hand_off += test::Siemens_Record(n) + "\r\n";
  std::string intake = "@take@" + std::to_string(hand_off.size()) + "@Temp1.Tmp\n";
  intake += Settle_Intake_Line(100, Marker(1));
  for (int n = 0; n < kRecords; ++n)
    intake += Settle_Intake_Line(101 + static_cast<std::uint64_t>(n), test::Siemens_Record(n));
  // The zeros begin inside a line, or just at a line's start.
  const std::size_t line_start = intake.rfind('\n', intake.size() - 4096) + 1;
  struct Case {
    const char* what;
    std::size_t zeros;  // the last bytes made zero
  };
  const Case cases[] = {
      {"the last 4 KiB", 4096},
      {"the last 1.2 MiB", 1200 * 1024},
      {"from a line's start", intake.size() - line_start},
      {"everything behind the channel marker", intake.size() - intake.find("#101#")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IntakeWorld w;
    w.system.intStepToGetData = 1;
    w.sites.str_Site_Pabx[1] = "SIEMENS HICOM 150";
    w.system.IntCount = 5000;
    w.work_step = std::chrono::milliseconds(0);
    std::string damaged = intake;
    std::fill(damaged.end() - static_cast<std::ptrdiff_t>(c.zeros), damaged.end(), '\0');
    w.app.Write("Temp/Intake.Tmp", damaged);
    w.app.Write("Temp1.Tmp", hand_off);
    w.Restart();
    std::map<std::string, int> stored;
    for (int batch = 0; batch < 10; ++batch)
      for (const std::string& entry : w.Take_And_Store()) ++stored[entry.substr(entry.find('|') + 1)];
    EXPECT_EQ(stored.size(), static_cast<std::size_t>(kRecords));
    int twice = 0;
    for (const auto& [line, times] : stored) twice += times > 1 ? 1 : 0;
    EXPECT_EQ(twice, 0) << "records stored more than once";
    EXPECT_TRUE(w.app.Diag_Has("intake", "lines of the intake file of the last run are still in Temp1.Tmp"))
        << w.app.Read_Diag_Log();
    EXPECT_EQ(w.app.Read_Diag_Log().find('\0'), std::string::npos) << "the log holds no zero byte";
  }
}

}  // namespace
}  // namespace ovira
