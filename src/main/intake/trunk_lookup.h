#pragma once
#include <string>
#include <string_view>

#include "main/call/current_call.h"
#include "main/intake/directory_lookup_status.h"
#include "main/intake/directory_tables.h"
#include "main/store/directory_database.h"
#include "shared/port_code_maps.h"
#include "shared/settings_file.h"
#include "shared/sites.h"
#include "shared/trunk_dial_rates.h"
#include "shared/timer_settings.h"

namespace ovira {

// What the trunk lookup reads and changes besides the call.
struct TrunkLookup {
  TrunkTable& trunks;
  DirectoryDatabase& database;            // DataPhone_Connection, for new trunks
  CurrentSite& site;                      // str_Current_TrkAdd / str_Current_ExtAdd
  const SystemKeysInMemory& system_keys;  // str_Current_Zone, the zone of a new trunk
  const TimerSettings& timers;            // TimerSetCurrent, the site's line-kind seconds
  const PortCodeMaps& port_codes;         // AddDial.ini and NECTRK.ini codes per trunk
  const SpecialRateLists& special_rates;
  DirectoryLookupStatus& status;
};

// Column numbers (1-based) of a trunk row that the lookup and later steps read.
inline constexpr int kTrunkColInner = 2;
inline constexpr int kTrunkColPortName = 3;
inline constexpr int kTrunkColZoneCode = 5;
inline constexpr int kTrunkColAddress = 6;
inline constexpr int kTrunkColNoLineReverse = 7;
inline constexpr int kTrunkColLineReverse = 8;
inline constexpr int kTrunkColTieLine = 9;
inline constexpr int kTrunkColTelNet = 10;

// The per-call trunk step of every parser, after the parser has cut the
// trunk, dialled number, extension, user, call kind and dial code into the
// call. Turns the trunk number into the trunk key (site add codes), finds the
// trunk's row, adding a trunk the directory does not hold yet, puts the
// trunk's add codes in front of short numbers of an incoming call, applies
// the trunk's access-code rules a to p, leaves the call to special-rate matching
// when no rule matched (Apply_Special_Rates, once the call's end time is
// known), and sets the line-kind seconds for charging.
//
// When the directory is full or the new trunk cannot be stored, the call
// gets the unknown trunk record for its key (what a newly added trunk would
// hold), no rules, the NoLineReverse line kind and no special rate; the
// trouble is logged once per key and shown on the status label.
void Find_Current_Trunk(CurrentCall& call, TrunkLookup& lookup);

// The special rates of a call that Find_Current_Trunk left to them: the
// trunk's rules, then the dialled number's, each tested against the call's
// end time (its end key, which the completion has filled by then). A rule of
// type "0" names the zone the call is priced in (the trunk row's ZoneCode and
// the call's trunk zone); any other prices the call by the rule's rate.
void Apply_Special_Rates(CurrentCall& call, const SpecialRateLists& lists);

// Looks up the key (kept untrimmed in str_Call_Trunk) and copies its row
// into CurrentTrunkRecord, adding the trunk when it is new; the unknown trunk
// record when that fails.
void Find_Trunk_Row(CurrentCall& call, TrunkLookup& lookup, std::string_view key);

// The record a call gets for a trunk the directory could not take: the row
// a new trunk of this key is stored with.
TrunkRow Unknown_Trunk_Record(std::string_view key, std::string_view zone);

}  // namespace ovira
