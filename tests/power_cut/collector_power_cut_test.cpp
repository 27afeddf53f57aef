// A power cut keeps only what was synced. The collector program reads an
// exchange's records over TCP with its file calls recorded
// (file_call_trace.cpp, preloaded) into a hand-off file it makes itself;
// for every sync of the run and for its end, the disk a cut there could
// leave is rebuilt (cut_states.h): every record of a read whose sync came
// before the cut is in the hand-off file, once and in order, whatever moment
// the cut came at, the moments before the file's name is synced included.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "collector/fake_exchange.h"
#include "collector/traced_corvex.h"
#include "power_cut/cut_states.h"

namespace ovira {
namespace {

using test::CutModel;
using test::DiskState;
using test::FileCall;
using test::FileCallKind;

std::string Exchange_Record(int n) {
  char line[64];
  std::snprintf(line, sizeof line, "%03d  08%08d  00:%02d:%02d", n % 1000, n, n / 60 % 60, n % 60);
  return line;
}

// How many of the synced lines lead the file's lines, in order.
std::size_t Leading_Lines_Kept(const std::vector<std::string>& kept, const std::vector<std::string>& synced) {
  std::size_t n = 0;
  while (n < kept.size() && n < synced.size() && kept[n] == synced[n]) ++n;
  return n;
}

class CollectorPowerCut : public test::TracedCorvexTest {};

// Reads of one to a hundred records, 300 in all, each synced before the
// next is sent; the hand-off file does not exist before the first.
TEST_F(CollectorPowerCut, EveryRecordOfASyncedReadSurvivesWhereverTheCutComes) {
  const int reads[] = {1, 2, 5, 30, 3, 50, 1, 8, 100, 100};
  test::FakeExchange exchange;
  Tcp_Site("SIEMENS HICOM 150", exchange.port());
  DiskState initial;
  std::map<std::string, std::uint64_t> inodes;
  ASSERT_TRUE(test::Snapshot_Folder(app_.path(), initial, inodes));
  ASSERT_FALSE(initial.contains("Temp1.Tmp"));
  ASSERT_NO_FATAL_FAILURE(Start_Traced());
  ASSERT_TRUE(Wait_Until([&] { return exchange.Latest_Connected(); }, 30000));
  int sent = 0;
  for (const int records : reads) {
    std::string bytes;
    for (int i = 0; i < records; ++i) bytes += Exchange_Record(sent++) + "\r\n";
    exchange.Send(bytes);
    ASSERT_TRUE(Wait_Synced(static_cast<std::size_t>(sent))) << "the read up to record " << sent << " synced";
  }
  Stop();

  const std::vector<FileCall> calls = Calls();
  CutModel model(app_.path(), initial, inodes);
  std::set<std::uint64_t> hand_off;  // the inodes of the file under its name
  std::string written;               // every byte written to it
  std::string synced;                // the bytes it held at its latest sync
  int states = 0;
  int nameless = 0;  // states built while the file's name was not yet kept
  auto check = [&](const std::string& moment) {
    std::vector<std::pair<std::string, DiskState>> built{{"each file as of its last sync", model.Kept()}};
    for (auto& v : model.With_One_Unsynced([](const std::string& rel) { return rel == "Temp1.Tmp"; }))
      built.push_back(std::move(v));
    const std::vector<std::string> expected = Split_Lines(synced);
    for (const auto& [variant, state] : built) {
      SCOPED_TRACE("a cut at " + moment + ", " + variant);
      ++states;
      const auto file = state.find("Temp1.Tmp");
      if (file == state.end() && !hand_off.empty()) ++nameless;
      const std::string content = file == state.end() ? std::string() : file->second;
      EXPECT_EQ(Leading_Lines_Kept(Split_Lines(content), expected), expected.size())
          << "records of synced reads kept in the hand-off file";
      EXPECT_TRUE(content.empty() || content.ends_with("\r\n")) << "the hand-off file ends in a whole line";
    }
  };
  for (const FileCall& c : calls) {
    const std::string rel = Rel(c.path);
    if (c.kind == FileCallKind::Open && rel == "Temp1.Tmp") hand_off.insert(c.ino);
    if (c.kind == FileCallKind::Sync && hand_off.contains(c.ino)) check("the hand-off file's sync");
    if (c.kind == FileCallKind::SyncFolder)
      check("the sync of the folder " + (rel == "." ? std::string("<app>") : rel));
    model.Apply(c);
    if (c.kind == FileCallKind::Write && hand_off.contains(c.ino)) written += c.data;
    if (c.kind == FileCallKind::Sync && hand_off.contains(c.ino)) synced = written;
  }
  check("the end of the run");
  EXPECT_EQ(Split_Lines(synced).size(), static_cast<std::size_t>(sent)) << "every record synced by the run's end";
  EXPECT_GT(nameless, 0) << "a state where the folder was not synced since the file was made";
  EXPECT_GT(states, static_cast<int>(std::size(reads))) << "a state at each read's sync";
}

}  // namespace
}  // namespace ovira
