#pragma once
// The intake's world for one test: an installation folder, the program
// flags, nine sites, the intake array, the loop and queue state, a parser
// harness whose queue hook journals every call, and a fake call store.
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "main/intake/hand_off_intake.h"
#include "main/intake/save_schedule.h"
#include "main/intake/record_loop.h"
#include "parsers/parser_harness.h"
#include "support/child_process.h"
#include "support/temp_app.h"

namespace ovira::test {

struct IntakeWorld {
  TempApp app;
  std::string work = "Make_Ready";
  std::string mode = "REC";
  bool busy = false;
  bool setting_open = false;
  bool paused = false;

  SystemSettings system;
  SiteSettings sites;
  TimerSettings timers;
  PoolingArray pooling;
  IntakeState intake;
  RecordLoopState loop;
  PendingQueue queue;
  PendingStoreSchedule schedule;
  ParserHarness parser;
  std::vector<std::string> stored;  // what the fake call store committed
  int link_status_shown = 0;
  std::string find_caption;
  std::vector<std::string> ring = std::vector<std::string>(2000);  // the display ring
  int ring_index = 1;
  int live_list_redraws = 0;
  RecordParser norther_parser = nullptr;  // stand-ins for the assembled formats' parsers
  RecordParser alcatel_parser = nullptr;
  // The record loop's clock: each reading moves it on by work_step, by
  // default a whole tick's time, so a tick takes `IntCount` records.
  std::chrono::milliseconds work_step = kRecordTickWork;
  WorkTime work_now{};
  std::function<bool()> store_waits;  // the program's question to the store's thread; empty: never asked

  IntakeWorld() {
    system.intStepToGetData = 10;
    system.IntCount = 1;
    system.str_Save_Database_After_Analyze_Suddenly = "1";
    system.intMaxDataCount_Write_DBase = 999;
    system.intMaxTimeCount_Write_DBase = 5;
    for (int n = 1; n <= 9; ++n) sites.str_Site_Temp_Name[n] = "Temp" + std::to_string(n);
    app.Make_Folder("Record");
    // The queue writer: every rated call becomes one journaled entry.
    parser.services.queue_call_record = [this](CurrentCall& c) {
      parser.queued.push_back(c);
      Queue_Pending_Entry(queue, c.str_Call_Report_File + "|" + c.str_Call_Raw_Line);
    };
  }

  IntakeGateFlags Flags() { return {work, mode, busy, setting_open, paused}; }
  PendingStoreRun Store() {
    return [this](std::span<const std::string> entries) {
      stored.insert(stored.end(), entries.begin(), entries.end());
      return entries.size();
    };
  }
  IntakeWorkplace Workplace() {
    return IntakeWorkplace{intake, pooling, Flags(), system, sites, parser.site, parser.keys, timers, queue, schedule};
  }
  IntakeScene Intake() {
    return IntakeScene{Workplace(),   Store(),    [this] { ++link_status_shown; },
                       find_caption,  ring,       ring_index,
                       [this] { ++live_list_redraws; }};
  }
  IntakeTick Intake_Tick_Once() {
    IntakeScene scene = Intake();
    return Intake_Tick(scene);
  }
  RecordTick Loop_Tick() {
    ParserRun run = parser.Run();
    RecordLoopScene scene{Workplace(), loop, run, norther_parser, alcatel_parser,
                          [this] { return work_now += work_step; }, store_waits};
    return Record_Loop_Tick(scene);
  }

  // Fills the array as an intake batch would and starts the record loop.
  void Batch(const std::vector<std::string>& entries) {
    long k = 1;
    for (const std::string& e : entries) pooling.Put(k++, e);
    pooling.Put(k, std::string(kBatchEndMarker));
    work = "New";
  }
  // Runs the loop until the batch ends; the records handled per tick.
  std::vector<long> Run_Batch() {
    std::vector<long> per_tick;
    for (int guard = 0; guard < 100000; ++guard) {
      const long before = parser.counters.LblCountAll;
      const RecordTick t = Loop_Tick();
      if (t == RecordTick::Started) continue;
      per_tick.push_back(parser.counters.LblCountAll - before);
      if (t == RecordTick::Batch_End) break;
    }
    return per_tick;
  }
  // A new start on the same folder: the journal, the held lines, then the
  // intake's own file settled, as the program starts.
  void Restart() {
    intake = IntakeState{};
    loop = RecordLoopState{};
    queue = PendingQueue{};
    work = "Make_Ready";
    queue.journal_cut_held = true;  // until the intake file is settled, as the program does
    Load_Pending_Queue(queue);
    Load_Held_Lines(loop);
    intake.held_through = loop.held_through;
    Settle_Intake_File(intake, queue);
  }
  // Takes a batch if one waits and runs it, then stores the whole queue;
  // what the store was given, in order.
  std::vector<std::string> Take_And_Store() {
    if (Intake_Tick_Once() == IntakeTick::Batch) Run_Batch();
    std::vector<std::string> given;
    Run_Pending_Store(queue, [&](std::span<const std::string> entries) {
      given.insert(given.end(), entries.begin(), entries.end());
      return entries.size();
    });
    return given;
  }
  std::string Archive() const {
    const LocalDateTime now = parser.clock.Now();
    const std::string mm = (now.month < 10 ? "0" : "") + std::to_string(now.month);
    const auto file = app / ("Record/DATA-" + mm + std::to_string(now.year) + ".TXT");
    return std::filesystem::exists(file) ? app.Read("Record/DATA-" + mm + std::to_string(now.year) + ".TXT") : "";
  }
};

inline std::string Marker(int site) { return std::string(kChannelMarkerText) + std::to_string(site); }

// A SIEMENS HICOM 150 record of 16 December; n makes the dialled number.
inline std::string Siemens_Record(int n) {
  return Record_Line(79, {{1, "16.12."},
                          {10, "10:15:00"},
                          {19, "T12"},
                          {24, "201"},
                          {36, "00:01:00"},
                          {45, "0223456" + std::to_string(10 + n)},
                          {77, "ABC"}});
}

}  // namespace ovira::test
