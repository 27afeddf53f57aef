// A power cut keeps only what was synced. The collector program reads an
// exchange's records over TCP with its file calls recorded
// (file_call_trace.cpp, preloaded) into a hand-off file it makes itself;
// for every sync of the run and for its end, the disk a cut there could
// leave is rebuilt (cut_states.h): every record of a read whose sync came
// before the cut is in the hand-off file, once and in order, whatever moment
// the cut came at, the moments before the file's name is synced included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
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

// What a judged run showed.
struct Judged {
  int states = 0;
  int nameless = 0;        // states built while the file's name was not yet kept
  std::size_t synced = 0;  // the lines the file held at its latest sync
};

class CollectorPowerCut : public test::TracedCorvexTest {
 protected:
  void TearDown() override {
    Stop();
    exchange_.reset();
    TracedCorvexTest::TearDown();
  }

  // An exchange for site 1, the folder as the run finds it (without a
  // hand-off file), and the first traced copy started and connected.
  void Start_Run(const std::vector<std::string>& environment = {}) {
    exchange_ = std::make_unique<test::FakeExchange>();
    Tcp_Site("SIEMENS HICOM 150", exchange_->port());
    ASSERT_TRUE(test::Snapshot_Folder(app_.path(), initial_, inodes_));
    ASSERT_FALSE(initial_.contains("Temp1.Tmp"));
    ASSERT_NO_FATAL_FAILURE(Start_Traced(Record::Fresh, environment));
    ASSERT_TRUE(Wait_Until([&] { return exchange_->Latest_Connected(); }, 30000));
  }

  // Rebuilds, from the record of the run, the disk a cut could leave at
  // every sync and at the end, and checks in each that the hand-off file
  // leads with every line it held at its latest sync, in order, and ends in
  // a whole line.
  Judged Judge_Cuts() {
    Judged judged;
    CutModel model(app_.path(), initial_, inodes_);
    std::set<std::uint64_t> hand_off;  // the inodes of the file under its name
    std::string written;               // every byte written to it
    std::string synced;                // the bytes it held at its latest sync
    auto check = [&](const std::string& moment) {
      std::vector<std::pair<std::string, DiskState>> built{{"each file as of its last sync", model.Kept()}};
      for (auto& v : model.With_One_Unsynced([](const std::string& rel) { return rel == "Temp1.Tmp"; }))
        built.push_back(std::move(v));
      const std::vector<std::string> expected = Split_Lines(synced);
      for (const auto& [variant, state] : built) {
        SCOPED_TRACE("a cut at " + moment + ", " + variant);
        ++judged.states;
        const auto file = state.find("Temp1.Tmp");
        if (file == state.end() && !hand_off.empty()) ++judged.nameless;
        const std::string content = file == state.end() ? std::string() : file->second;
        EXPECT_EQ(Leading_Lines_Kept(Split_Lines(content), expected), expected.size())
            << "records of synced reads kept in the hand-off file";
        EXPECT_TRUE(content.empty() || content.ends_with("\r\n")) << "the hand-off file ends in a whole line";
      }
    };
    for (const FileCall& c : Calls()) {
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
    judged.synced = Split_Lines(synced).size();
    return judged;
  }

  // Sends reads of the given sizes, numbering the records on from `sent`,
  // each synced before the next is sent (the file's lines are the records
  // sent so far).
  void Send_Synced_Reads(const std::vector<int>& reads, int& sent) {
    for (const int records : reads) {
      std::string bytes;
      for (int i = 0; i < records; ++i) bytes += Exchange_Record(sent++) + "\r\n";
      exchange_->Send(bytes);
      ASSERT_TRUE(Wait_Synced(static_cast<std::size_t>(sent)))
          << "the read up to record " << sent << " synced";
    }
  }

  std::unique_ptr<test::FakeExchange> exchange_;
  DiskState initial_;
  std::map<std::string, std::uint64_t> inodes_;
};

// Reads of one to a hundred records, 300 in all, each synced before the
// next is sent; the hand-off file does not exist before the first.
TEST_F(CollectorPowerCut, EveryRecordOfASyncedReadSurvivesWhereverTheCutComes) {
  const std::vector<int> reads = {1, 2, 5, 30, 3, 50, 1, 8, 100, 100};
  ASSERT_NO_FATAL_FAILURE(Start_Run());
  int sent = 0;
  ASSERT_NO_FATAL_FAILURE(Send_Synced_Reads(reads, sent));
  Stop();

  const Judged judged = Judge_Cuts();
  EXPECT_EQ(judged.synced, static_cast<std::size_t>(sent)) << "every record synced by the run's end";
  EXPECT_GT(judged.nameless, 0) << "a state where the folder was not synced since the file was made";
  EXPECT_GT(judged.states, static_cast<int>(reads.size())) << "a state at each read's sync";
}

// A first copy makes the hand-off file and is killed before it syncs the
// file's folder; the next copy finds the file and goes on writing it.
// Every record the second copy synced survives, the first copy's lines
// that its syncs covered too: the name its folder never kept is kept by
// the second copy's own folder sync.
TEST_F(CollectorPowerCut, ACopyThatFindsTheFileOfAKilledOneKeepsWhatItSynced) {
  ASSERT_NO_FATAL_FAILURE(Start_Run({"OVIRA_KILL_AT=hand-off-folder-sync"}));
  int sent = 0;
  std::string first_read;
  for (; sent < 3; ++sent) first_read += Exchange_Record(sent) + "\r\n";
  exchange_->Send(first_read);
  ASSERT_TRUE(Wait_Until([&] { return child_->state() == QProcess::NotRunning; }, 30000))
      << "the first copy killed before its folder sync";
  EXPECT_NE(child_->readAllStandardError().indexOf("killed at hand-off-folder-sync"), -1);
  ASSERT_EQ(Hand_Off_Steps(),
            (std::vector<std::string>{test::kMade, Exchange_Record(0), Exchange_Record(1), Exchange_Record(2)}))
      << "the file made and written, neither it nor its folder synced";

  ASSERT_NO_FATAL_FAILURE(Start_Traced(Record::Continued));
  ASSERT_TRUE(Wait_Until([&] { return exchange_->connections() == 2 && exchange_->Latest_Connected(); }, 30000));
  ASSERT_NO_FATAL_FAILURE(Send_Synced_Reads({1, 20, 100}, sent));
  Stop();
  const std::vector<std::string> steps = Hand_Off_Steps();
  EXPECT_EQ(std::count(steps.begin(), steps.end(), test::kMade), 1) << "the second copy found the file";

  const Judged judged = Judge_Cuts();
  EXPECT_EQ(judged.synced, static_cast<std::size_t>(sent)) << "every record synced by the run's end";
  EXPECT_GT(judged.nameless, 0) << "a state where the file's name was not yet kept";
}

}  // namespace
}  // namespace ovira
