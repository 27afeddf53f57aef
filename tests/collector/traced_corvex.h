#pragma once
// The installed Corvex program run with its file calls recorded
// (power_cut/file_call_trace.cpp, preloaded), and what the record tells of
// site 1's hand-off file: its creation, each line written, each sync of the
// file and each sync of its folder, in the order the system saw them. What
// a power cut keeps follows from these calls alone, whatever the program
// believes it did.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "collector_fixture.h"
#include "platform/file_io.h"
#include "power_cut/cut_states.h"
#include "power_cut/traced_run.h"

namespace ovira::test {

// The steps of the hand-off file as texts: "made", "folder sync", "sync",
// or the text of a line written (without its end).
inline constexpr const char* kMade = "made";
inline constexpr const char* kFolderSync = "folder sync";
inline constexpr const char* kSync = "sync";

class TracedCorvexTest : public CollectorTest {
 protected:
  void SetUp() override {
    CollectorTest::SetUp();
    std::filesystem::create_symlink(std::filesystem::path(OVIRA_BINARY_DIR) / "Corvex", app_ / "Corvex1");
    Listen();  // the main program's status listener: without it the collector ends
  }
  void TearDown() override {
    Stop();
    std::error_code ec;
    std::filesystem::remove(Trace_File(), ec);
    CollectorTest::TearDown();
  }

  // Starts Corvex1 on a fresh record of its file calls, or, for a copy
  // that follows one that ended, on the record so far.
  enum class Record { Fresh, Continued };
  void Start_Traced(Record record = Record::Fresh, const std::vector<std::string>& extra_environment = {}) {
    std::error_code ec;
    if (record == Record::Fresh) std::filesystem::remove(Trace_File(), ec);
    child_ = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("OVIRA_HOME", QString::fromStdString(app_.path().string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("OVIRA_CORVEX_TIMINGS", "link_first=100,link=500,ip_retry=200");
    std::vector<std::string> entries = File_Trace_Environment(app_.path(), Trace_File());
    entries.insert(entries.end(), extra_environment.begin(), extra_environment.end());
    for (const std::string& e : entries) {
      const std::size_t is = e.find('=');
      env.insert(QString::fromStdString(e.substr(0, is)), QString::fromStdString(e.substr(is + 1)));
    }
    child_->setProcessEnvironment(env);
    child_->start(QString::fromStdString((app_ / "Corvex1").string()), {});
    ASSERT_TRUE(child_->waitForStarted(20000));
  }
  void Stop() {
    if (child_ && child_->state() != QProcess::NotRunning) {
      child_->terminate();
      if (!child_->waitForFinished(10000)) child_->kill();
      child_->waitForFinished(5000);
    }
    child_.reset();
  }

  std::filesystem::path Trace_File() const { return app_.path().string() + ".trace"; }
  std::vector<FileCall> Calls() const { return Read_File_Calls(Trace_File()); }
  std::string Rel(const std::string& path) const {
    return std::filesystem::path(path).lexically_relative(app_.path()).lexically_normal().string();
  }

  // The hand-off file's steps in the record so far.
  std::vector<std::string> Hand_Off_Steps() const {
    std::vector<std::string> steps;
    std::set<std::uint64_t> inodes;  // each file that had the name
    for (const FileCall& c : Calls()) {
      if (c.kind == FileCallKind::Open && Rel(c.path) == "Temp1.Tmp") {
        inodes.insert(c.ino);
        if (c.a == 1) steps.emplace_back(kMade);
      } else if (c.kind == FileCallKind::SyncFolder && Rel(c.path) == ".") {
        steps.emplace_back(kFolderSync);
      } else if (c.kind == FileCallKind::Sync && inodes.contains(c.ino)) {
        steps.emplace_back(kSync);
      } else if (c.kind == FileCallKind::Write && inodes.contains(c.ino)) {
        for (std::string& line : Split_Lines(c.data)) steps.push_back(std::move(line));
      }
    }
    return steps;
  }
  // How many lines the file held at its latest sync.
  static std::size_t Synced_Lines(const std::vector<std::string>& steps) {
    std::size_t lines = 0;
    std::size_t synced = 0;
    for (const std::string& s : steps) {
      if (s == kSync)
        synced = lines;
      else if (s != kMade && s != kFolderSync)
        ++lines;
    }
    return synced;
  }
  // Waits until the file's latest sync covers `lines` lines.
  bool Wait_Synced(std::size_t lines, int max_ms = 30000) {
    return Wait_Until([&] { return Synced_Lines(Hand_Off_Steps()) >= lines; }, max_ms);
  }

  std::unique_ptr<QProcess> child_;
};

}  // namespace ovira::test
