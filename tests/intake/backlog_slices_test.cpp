// A backlog longer than a slice: the batches hand the record loop one slice
// of the intake file at a time, every line once and in the order it was
// taken, and the intake file keeps the lines until the last slice is done,
// so a stop between two slices parses no line twice and loses none.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "intake_fixture.h"

namespace ovira {
namespace {

using test::IntakeWorld;
using test::Marker;
using test::Siemens_Record;

// The batch's entries, each marker as "M<site>" and each line as itself.
std::vector<std::string> Batch_Lines(const IntakeWorld& w) {
  std::vector<std::string> lines;
  for (long k = 1; k < w.intake.lBatch_End_Index; ++k) {
    const std::string& e = w.pooling.Get(k);
    lines.push_back(e.starts_with(kChannelMarkerText) ? "M" + e.substr(e.size() - 1) : e);
  }
  return lines;
}

std::vector<std::string> Numbered(const std::string& site, int from, int to) {
  std::vector<std::string> lines;
  for (int i = from; i <= to; ++i) lines.push_back("site " + site + " line " + std::to_string(i));
  return lines;
}

std::string Hand_Off_Text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// What the batches of one backlog hand over, batch by batch, as a batch end
// would leave the intake between them (the record loop is not run).
TEST(BacklogSlices, EachBatchHandsOverOneSliceInTheOrderTheLinesWereTaken) {
  constexpr int S = static_cast<int>(kIntakeSliceLines);
  auto with_marker = [](const std::string& site, std::vector<std::string> lines) {
    lines.insert(lines.begin(), "M" + site);
    return lines;
  };
  auto joined = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    const char* what;
    std::map<int, int> lines_per_site;
    std::vector<std::vector<std::string>> batches;
  };
  const Case cases[] = {
      {"a slice and three lines: the marker again in front of the rest",
       {{1, S + 3}},
       {with_marker("1", Numbered("1", 1, S)), with_marker("1", Numbered("1", S + 1, S + 3))}},
      {"a whole slice: nothing waits after it", {{4, S}}, {with_marker("4", Numbered("4", 1, S))}},
      {"two sites: the slice ends inside the second, which goes on behind its marker",
       {{2, S - 1}, {5, 3}},
       {joined(with_marker("2", Numbered("2", 1, S - 1)), with_marker("5", Numbered("5", 1, 1))),
        with_marker("5", Numbered("5", 2, 3))}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IntakeWorld w;
    w.system.intStepToGetData = 1;
    for (const auto& [site, n] : c.lines_per_site)
      w.app.Write("Temp" + std::to_string(site) + ".Tmp", Hand_Off_Text(Numbered(std::to_string(site), 1, n)));
    for (std::size_t b = 0; b < c.batches.size(); ++b) {
      SCOPED_TRACE("batch " + std::to_string(b + 1));
      ASSERT_EQ(w.Intake_Tick_Once(), IntakeTick::Batch);
      EXPECT_EQ(Batch_Lines(w), c.batches[b]);
      EXPECT_EQ(w.intake.bIntake_Lines_Waiting, b + 1 < c.batches.size());
      // Every hand-off file was emptied by the first take; a line appended
      // meanwhile waits until the backlog's last slice is handed over.
      for (const auto& [site, n] : c.lines_per_site)
        EXPECT_EQ(w.app.Read("Temp" + std::to_string(site) + ".Tmp"), b == 0 ? "" : "late line\r\n");
      if (b == 0)
        for (const auto& [site, n] : c.lines_per_site)
          w.app.Write("Temp" + std::to_string(site) + ".Tmp", "late line\r\n");
      w.work = "Make_Ready";
      w.intake.bRead_At_Once = w.intake.bIntake_Lines_Waiting;
    }
    // The next batch takes the late lines, behind the backlog.
    ASSERT_EQ(w.Intake_Tick_Once(), IntakeTick::Batch);
    std::vector<std::string> late;
    for (const auto& [site, n] : c.lines_per_site) late = joined(late, {"M" + std::to_string(site), "late line"});
    EXPECT_EQ(Batch_Lines(w), late);
  }
}

// The record loop at work on a backlog of a slice and two records: the
// intake file stays through the first slice's end (its lines passed over by
// the held lines' mark) and is emptied at the second's; a stop between the
// two slices stores every call once.
TEST(BacklogSlices, AStopBetweenTwoSlicesStoresEveryCallOnce) {
  constexpr int kCalls = static_cast<int>(kIntakeSliceLines) + 2;
  for (const bool stop_between : {false, true}) {
    SCOPED_TRACE(stop_between ? "stopped after the first slice" : "no stop");
    IntakeWorld w;
    w.system.intStepToGetData = 1;
    w.sites.str_Site_Pabx[2] = "SIEMENS HICOM 150";
    w.work_step = std::chrono::milliseconds(0);  // a tick takes the whole slice
    std::string hand_off;
    std::vector<std::string> expected;
    for (int n = 1; n <= kCalls; ++n) {
      hand_off += Siemens_Record(n) + "\r\n";
      expected.push_back("Report-122026.db|" + Siemens_Record(n));
    }
    w.app.Write("Temp2.Tmp", hand_off);

    ASSERT_EQ(w.Intake_Tick_Once(), IntakeTick::Batch);
    w.Run_Batch();
    ASSERT_TRUE(w.intake.bIntake_Lines_Waiting);
    EXPECT_TRUE(w.intake.bRead_At_Once) << "the next slice is read at once";
    EXPECT_EQ(w.queue.entries.size(), kIntakeSliceLines);
    EXPECT_TRUE(w.schedule.bAfter_Click_Due) << "a queue that holds a slice is stored before the next slice";
    w.busy = false;  // as with the store after each batch switched off
    EXPECT_EQ(w.Intake_Tick_Once(), IntakeTick::Nothing_Read) << "the next slice waits while the queue holds one";
    EXPECT_GT(std::filesystem::file_size(w.app / "Temp/Intake.Tmp"), 0u) << "emptied before its last slice";

    // The store run the batch end asked for, or after the stop, the next
    // start's store of the journaled calls.
    if (stop_between) w.Restart();
    std::vector<std::string> stored;
    Run_Pending_Store(w.queue, [&](std::span<const std::string> entries) {
      stored.insert(stored.end(), entries.begin(), entries.end());
      return entries.size();
    });
    w.work = "Make_Ready";
    w.busy = false;
    const std::vector<std::string> rest = w.Take_And_Store();
    stored.insert(stored.end(), rest.begin(), rest.end());
    EXPECT_EQ(stored, expected);
    EXPECT_FALSE(w.intake.bIntake_Lines_Waiting);
    EXPECT_EQ(w.app.Read("Temp/Intake.Tmp"), "");
    EXPECT_EQ(w.Take_And_Store(), std::vector<std::string>{}) << "nothing is taken twice";
  }
}

}  // namespace
}  // namespace ovira
