/*
 * Connects the record parsers to the program's loaded settings, tables and counters.
 * Fill_Main_Parser_Services stores one callback per lookup or calculation, and each reads the
 * shared state when it is called, so reloaded tables count from the next record. Main_Parser_Run
 * then builds a run for live or reloaded records around the same state and the same current call.
 * The trunk and extension lookups fill records inside that call which classification and charging
 * read later, so they have to come first. Dispatch_Reload_Archive_Line adds a movable line cursor
 * for archive records that span several lines.
 */
#include "main/startup/main_parser_services.h"

#include <algorithm>
#include <optional>
#include <span>

#include "main/intake/extension_lookup.h"
#include "main/intake/trunk_lookup.h"
#include "main/parsers/record_format_table.h"
#include "main/rating/charge_calculation.h"
#include "main/rating/destination_classifier.h"
#include "main/startup/main_state.h"
#include "shared/decimal.h"
#include "shared/text.h"

namespace ovira {

namespace {

// The loaded value, or the built-in one while the setting is still empty.
void Take(std::string& target, const std::string& loaded) {
  // Blanks count as empty for the test, but the loaded text is copied untrimmed.
  if (!Trim_Blanks(loaded).empty()) target = loaded;
}

// Built for each classification, so a changed setting applies to the next call. The zone is copied
// directly and may be empty; the other fields keep their built-in value when nothing is loaded.
ClassifierSettings Classifier_Settings_Of(const MainState& s) {
  ClassifierSettings c;
  c.str_Current_Zone = s.system_keys.str_Current_Zone;
  Take(c.str_Language, s.system_keys.str_Language);
  Take(c.str_DialNumber_Ovira_UnLimit, s.system.str_DialNumber_Ovira_UnLimit);
  Take(c.Status_Do_Show_Mobile_Only, s.reload.Status_Do_Show_Mobile_Only);
  Take(c.Status_Do_TielineGroupShow, s.reload.Status_Do_TielineGroupShow);
  Take(c.IncomingGroupShow, s.reload.IncomingGroupShow);
  Take(c.MapCall, s.number_lists.MapCall);
  Take(c.MapCode, s.number_lists.MapCode);
  return c;
}

// Column constants count from 1 and the record from 0, hence the subtraction. The marks describe
// the trunk found last for this call.
TrunkLineMarks Line_Marks_Of(const CurrentCall& call) {
  const auto& r = call.CurrentTrunkRecord;
  return {r[kTrunkColNoLineReverse - 1], r[kTrunkColLineReverse - 1], r[kTrunkColTieLine - 1],
          r[kTrunkColTelNet - 1]};
}

}  // namespace

// The callbacks hold references to the wiring, the state and the clock, so all three must outlive
// the services.
void Fill_Main_Parser_Services(MainParserWiring& wiring, MainState& s, const Clock& clock) {
  ParserServices& sv = wiring.services;
  wiring.stored_legs.rebuild = &s.month_rebuild;
  sv.find_current_trunk = [&s](CurrentCall& call) {
    TrunkLookup lookup{s.directory.trunks, s.directory_database, s.current_site,   s.system_keys,
                       s.timers,           s.port_codes,         s.special_rates, s.directory_lookup};
    // The lookup writes the trunk record into the call; the view is built from it afterwards.
    Find_Current_Trunk(call, lookup);
    return TrunkRecordView{call.CurrentTrunkRecord[kTrunkColZoneCode - 1], Line_Marks_Of(call)};
  };
  sv.special_rates = [&s](CurrentCall& call) { Apply_Special_Rates(call, s.special_rates); };
  sv.find_current_extension = [&s](CurrentCall& call) {
    ExtensionLookup lookup{s.directory.extensions, s.directory.departments, s.directory_database, s.current_site,
                           s.system,               s.number_lists,          s.directory_lookup};
    Find_Current_Extension(call, lookup);
    const auto& r = call.CurrentExtensionRecord;
    // The plain indexes count from 0: 7, 8 and 10 are columns 8, 9 and 11.
    return ExtensionRecordView{r[kExtColNameThai - 1], r[kExtColNameEng - 1], r[7], r[8], r[10]};
  };
  sv.classify = [&s](CurrentCall& call) {
    const ClassifierSettings settings = Classifier_Settings_Of(s);
    const TrunkLineMarks marks = Line_Marks_Of(call);
    // Row numbers start at 1, so 0 means the port is not in the trunk table.
    const ClassifierInputs in{settings, s.rate_tables, s.number_lists.OwnerNameTables, marks,
                              [&s](std::string_view port) { return Find_Trunk_Row_Number(s.directory.trunks, port) != 0; }};
    Classify_Destination(call, s.current_code, in);
  };
  // Needs the extension record already filled. Offset 11 is column 12, and eight cells reach
  // column 19; the span points into the record without copying it.
  sv.charge = [&s](CurrentCall& call) {
    // The tariff sets of the extension: InternalSet to TelnetSet, columns 12 to 19.
    const std::span<const std::string, 8> sets(call.CurrentExtensionRecord.data() + 11, 8);
    const ChargeInputs in{s.charge,
                          s.calculation,
                          s.longdx,
                          sets,
                          call.TimerSetLineKind,
                          call.SpecialRate_Match,
                          call.str_Special_Rate_Use,
                          s.current_code};
    Calculate_Charge(call, in);
  };
  // The answer is empty unless the class is a whole number from 1 to 9. " 3 " is trimmed and reads
  // the cell of class 3; "2A", "0" and "12" give an empty text.
  sv.transfer_choice = [&s](const CurrentCall& call) {
    const std::string destype = Trim_Blanks(call.str_Call_Destype);
    if (destype.empty() || !Is_All_Digits(destype)) return std::string();
    const long long call_class = Val_Whole(destype);
    if (call_class < 1 || call_class > 9) return std::string();
    return s.calculation.Cell(static_cast<int>(call_class), kOptionsSet, 2);
  };
  sv.transfer_scene = [&s, &clock, &wiring](LegFamily family, ParserEdition edition,
                                   std::string_view site) -> std::optional<TransferScene> {
    // Live and reloaded records use separate rings, so legs from an archive do not pair with calls
    // coming in now.
    CallLegRing& ring = edition == ParserEdition::Live ? s.leg_rings.Live(family, site)
                                                       : s.leg_rings.Reload(family, site);
    // The display entries are used from element 1, so the array needs one more element than
    // kDisplayRingUsed. Stored legs are offered to the live edition alone; a reload gets a null
    // pointer.
    TransferScene scene{ring,
                        std::span<std::string>(s.display_ring.entries.data() + 1, kDisplayRingUsed),
                        s.display_ring.int_Display_Ring_Index,
                        s.pending_queue.entries,
                        [&s](std::string_view port) -> std::optional<std::string> {
                          // Row 5 is rows[4]. An unknown port returns no name, before the
                          // subtraction could give a wrong index.
                          const int row = Find_Trunk_Row_Number(s.directory.trunks, port);
                          if (row == 0) return std::nullopt;
                          return s.directory.trunks.rows[static_cast<size_t>(row - 1)][kTrunkColPortName - 1];
                        },
                        s.system_keys.str_Current_Pabx,
                        s.system.str_bTransferFindData,
                        edition == ParserEdition::Live ? &wiring.stored_legs : nullptr,
                        &clock,
                        s.pending_queue.settle_store,
                        [&s](std::size_t index) { Pending_Entry_Changed(s.pending_queue, index); }};
    // The return type allows for no scene, but this callback returns one for each request.
    return scene;
  };
}

ParserRun Main_Parser_Run(MainParserWiring& wiring, MainState& s, const Clock& clock, ParserEdition edition) {
  // The record loop makes each site current as its records come, so the
  // 0:00 seconds are read from the current row at each call.
  wiring.completion.timer_row = &s.timers.TimerSetCurrent;
  // The mode lives in the shared wiring, so it is set on each call or a live run would keep the
  // "Reload" of the one before.
  wiring.completion.str_Intake_Mode = edition == ParserEdition::Reload ? "Reload" : "New";
  ParserSettings settings{s.system,       s.system_keys, s.current_site, s.number_lists, s.port_codes,
                          wiring.completion, clock,      &s.reload,       &s.str_Norther_Dial_Call};
  ParserRun run{s.current_call, settings, wiring.services, s.counters, edition};
  run.bReload_Save_Error_Records = s.main_timers.bReload_Save_Error_Records;
  run.recent_records = &s.recent_rings;
  run.sites = &s.sites;
  run.reload_carry = &s.reload_carry;
  // A live run is given no archive name.
  if (edition == ParserEdition::Reload) run.reload_archive = &s.run.str_Reload_Archive;
  return run;
}

void Dispatch_Reload_Archive_Line(MainParserWiring& wiring, MainState& s, const Clock& clock, const std::string& line) {
  ParserRun parser = Main_Parser_Run(wiring, s, clock, ParserEdition::Reload);
  MainRunState& r = s.run;
  // The cursor is kept as text in the run state, so it survives from line to line; a negative
  // value reads as 0.
  auto at = [&r] { return static_cast<long>(std::max(0.0, Val_Number(r.str_Reload_Cursor))); };
  ReloadLineCursor lines;
  lines.next = [&s, &r, at]() -> std::optional<std::string> {
    // The line in hand is entry cursor + 1, so the next one is cursor + 2. At cursor 4 this reads
    // entry 6 and moves the cursor to 5.
    const std::string entry = Trim_Blanks(s.pooling.Get(at() + 2));
    // The end mark counts in upper or lower case and does not move the cursor, so asking again
    // meets it again. A blank entry is returned as an empty line.
    if (Upper_Ascii(entry) == "END") return std::nullopt;
    r.str_Reload_Cursor = std::to_string(at() + 1);
    return entry;
  };
  // Undoes one step, from 5 to 4, and stops at 0.
  lines.back = [&r, at] { r.str_Reload_Cursor = std::to_string(std::max(0L, at() - 1)); };
  // The pointer refers to a local, which is enough because the dispatch below finishes before this
  // function returns.
  parser.reload_lines = &lines;
  Dispatch_Reload_Line(parser, s.system_keys.str_Current_Pabx, line);
}

}  // namespace ovira
