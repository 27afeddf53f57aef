#pragma once
// The whole road of a record for tests and benchmarks: a program state with
// a small directory, the real lookups, classification, charge and queue
// writer wired into the parser services, and the store behind the queue.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "main/intake/extension_lookup.h"
#include "main/intake/hand_off_intake.h"
#include "main/intake/record_loop.h"
#include "main/intake/trunk_lookup.h"
#include "main/parsers/record_format_table.h"
#include "main/store/call_output.h"
#include "main/rating/destination_classifier.h"
#include "main/startup/main_state.h"
#include "main/store/call_store.h"
#include "main/store/pending_store_writer.h"

namespace ovira::test {

struct CallRoad {
  MainState state;
  PendingQueue& pending = state.pending_queue;
  std::vector<std::string>& queue = state.pending_queue.entries;
  ClassifierSettings classifier;
  FixedClock clock{LocalDateTime{2024, 1, 31, 23, 0, 0, 4}};
  ParserServices services;
  TrunkLookup trunk_lookup{state.directory.trunks, state.directory_database, state.current_site,
                           state.system_keys,      state.timers,             state.port_codes,
                           state.special_rates,    state.directory_lookup};
  ExtensionLookup extension_lookup{state.directory.extensions, state.directory.departments, state.directory_database,
                                   state.current_site,         state.system,               state.number_lists,
                                   state.directory_lookup};
  TrunkLineMarks marks;

  CallRoad() {
    state.system_keys.str_Language = "English";
    state.system_keys.str_Current_Zone = "3001";
    state.system.strExtension_Space_Replace = "#Space";
    classifier.str_Current_Zone = "3001";
    Read_Calculation_Text(Default_Calculation_Text(), state.calculation);
    Set_Default_LongDx_Matrix(state.longdx);
    state.intake.str_Intake_Mode = "New";
    Select("1", "Avaya Format-hmmss");

    services.find_current_trunk = [this](CurrentCall& c) {
      Find_Current_Trunk(c, trunk_lookup);
      const auto& t = c.CurrentTrunkRecord;
      marks = TrunkLineMarks{t[kTrunkColNoLineReverse - 1], t[kTrunkColLineReverse - 1], t[kTrunkColTieLine - 1],
                             t[kTrunkColTelNet - 1]};
      return TrunkRecordView{t[kTrunkColZoneCode - 1], marks};
    };
    services.special_rates = [this](CurrentCall& c) { Apply_Special_Rates(c, state.special_rates); };
    services.find_current_extension = [this](CurrentCall& c) {
      Find_Current_Extension(c, extension_lookup);
      const auto& e = c.CurrentExtensionRecord;
      return ExtensionRecordView{e[kExtColNameThai - 1], e[kExtColNameEng - 1], e[kExtColInnerFullPathThai - 1],
                                 e[kExtColInnerFullPathEng - 1], e[10]};
    };
    services.classify = [this](CurrentCall& c) {
      const ClassifierInputs in{classifier, state.rate_tables, state.number_lists.OwnerNameTables, marks, {}};
      Classify_Destination(c, state.current_code, in);
    };
    services.charge = [this](CurrentCall& c) {
      const ChargeInputs in{state.charge,
                            state.calculation,
                            state.longdx,
                            std::span<const std::string, 8>(c.CurrentExtensionRecord.data() + 11, 8),
                            c.TimerSetLineKind,
                            c.SpecialRate_Match,
                            c.str_Special_Rate_Use,
                            state.current_code};
      Calculate_Charge(c, in);
    };
    Wire_Archive_Line();
    services.queue_call_record = [this](CurrentCall& c) {
      const CallOutputInputs in{state.current_site, state.system_keys.str_Current_Pabx, state.number_lists,
                                state.summary_switches, state.intake.str_Intake_Mode, state.run.str_Deferred_Action};
      Queue_Call_Record(c, state.call_output, pending, in);
    };
  }

  // Rejected lines go to the archive through the same writer as the calls.
  void Wire_Archive_Line() {
    services.archive_line = [this](std::string_view file, std::string_view line) {
      Append_Raw_Archive(state.call_output.archive_sites, file, state.current_site.str_Current_Site,
                         std::vector<std::string>{std::string(line)});
    };
    pending.before_journal_write = [this] { state.call_output.archive_sites.Flush(); };
    pending.before_journal_cut = [this] { return state.store_session.Make_Stored_Durable(); };
  }

  // Makes a site and its record format current.
  void Select(std::string_view site, std::string_view format) {
    state.current_site.str_Current_Site = std::string(site);
    state.current_site.str_Current_Data_Prefix = "DATA-";
    state.system_keys.str_Current_Pabx = std::string(format);
  }

  void Add_Trunk(const std::string& port, const std::string& name) {
    TrunkRow t{};
    t[0] = "Trk";
    t[kTrunkColPortName - 1] = name;
    t[3] = port;
    t[kTrunkColZoneCode - 1] = "3001";
    t[kTrunkColNoLineReverse - 1] = "1";
    Append_Trunk_Row(state.directory.trunks, std::move(t));
  }

  void Add_Extension(const std::string& number, const std::string& department) {
    ExtensionRow e{};
    e[kExtColType - 1] = "Ext";
    e[kExtColExtNumber - 1] = "< " + number + " >";
    e[kExtColNameEng - 1] = "Name " + number;
    e[kExtColInnerFullPathEng - 1] = department + "\\< " + number + " >";
    e[kExtColInnerFullPathThai - 1] = department + "\\< " + number + " >";
    e[10] = "Ext";
    for (int i = 11; i < 19; ++i) e[static_cast<size_t>(i)] = "1";
    Append_Extension_Row(state.directory.extensions, std::move(e));
  }

  ParserRun Run() {
    return ParserRun{state.current_call,
                     ParserSettings{state.system, state.system_keys, state.current_site, state.number_lists,
                                    state.port_codes, completion, clock},
                     services, state.counters};
  }

  // The record loop's share for one live line: the raw line kept for the
  // archive, then the dispatch to the format's parser.
  DispatchOutcome Live_Line(const std::string& line) {
    state.current_call.str_Call_Raw_Line = line;
    state.current_call.str_Call_Raw_Line2.clear();
    ParserRun run = Run();
    return Dispatch_Live_Line(run, state.system_keys.str_Current_Pabx, line);
  }

  DispatchOutcome Reload_Line(const std::string& line) {
    ParserRun run = Run();
    return Dispatch_Reload_Line(run, state.system_keys.str_Current_Pabx, line);
  }

  // One intake batch: the sites' hand-off files read, then the record loop
  // run over the batch until it ends. False when no batch was read or the
  // loop did not reach the batch's end.
  bool Take_Hand_Off_Batch() {
    auto& st = state;
    const IntakeGateFlags flags{st.run.str_Work_State, st.run.str_Rec_Set_Mode, st.run.bBusy,
                                st.run.bSetting_Window_Open, st.run.bIntake_Paused_Mark};
    const IntakeWorkplace place{st.intake, st.pooling, flags, st.system, st.sites, st.current_site, st.system_keys,
                                st.timers, st.pending_queue, st.pending_schedule};
    IntakeScene intake{place, {}, {}, {}, {}, 1, {}};
    if (!Read_Hand_Off_Batch(intake)) return false;
    ParserRun run = Run();
    RecordLoopScene loop{place, st.record_loop, run, nullptr, nullptr, {}, {}};
    RecordTick tick = RecordTick::Started;
    for (int guard = 0; guard < 1000 && tick != RecordTick::Batch_End; ++guard) tick = Record_Loop_Tick(loop);
    return tick == RecordTick::Batch_End;
  }

  // The store as the program's store run calls it, journal identities and all.
  std::size_t Store_With_Ids(std::span<const std::string> entries, std::span<const JournalIdentity> ids) {
    const CallStoreInputs in{state.summary_switches, &state.month_rebuild};
    return Store_Pending_Entries(entries, in, state.store_session, ids);
  }

  // Stores the whole queue through the pending queue's store run (journal
  // synced before, cut after); false when entries stay queued.
  bool Store_All() {
    Run_Pending_Store(pending, [this](std::span<const std::string> e, std::span<const JournalIdentity> ids) {
      return Store_With_Ids(e, ids);
    });
    // A store run ends with its summaries caught up, as the program's does.
    state.store_session.Finish_Summaries();
    state.call_output.str_Month_File_Mode.clear();
    return queue.empty();
  }

  // The store on a thread of its own beside the rating: hands the queue to
  // the writer (after taking back its previous write) and returns at once.
  // False when the previous write left calls unstored.
  bool Store_Behind() {
    if (!writer)
      writer = std::make_unique<PendingStoreWriter>(
          [this](std::span<const std::string> e, std::span<const JournalIdentity> ids) {
            return Store_With_Ids(e, ids);
          });
    const std::size_t handed = writer->Handed();
    const auto committed = Take_Pending_Store(pending, *writer, true);
    const bool ok = !committed || *committed == handed;
    Hand_Pending_Store(pending, *writer);
    return ok;
  }
  // Waits for the writer and the summaries; true when every call is stored.
  bool Finish_Stores() {
    bool ok = queue.empty();
    if (writer) {
      const std::size_t handed = writer->Handed();
      const auto committed = Take_Pending_Store(pending, *writer, true);
      ok = (!committed || *committed == handed) && queue.empty();
    }
    state.store_session.Finish_Summaries();
    return ok;
  }

  CompletionSettings completion;
  std::unique_ptr<PendingStoreWriter> writer;
};

}  // namespace ovira::test
