#pragma once
// What every record parser shares: the inputs it reads, the services it calls
// in a fixed order, and the steps that follow the cutting of the fields.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "main/call/current_call.h"
#include "main/parsers/transfer_legs.h"
#include "main/rating/rating_inputs.h"
#include "platform/clock.h"
#include "shared/number_lists.h"
#include "shared/port_code_maps.h"
#include "shared/record_helpers.h"
#include "shared/reload_find_settings.h"
#include "shared/settings_file.h"
#include "shared/sites.h"
#include "shared/system_settings.h"

namespace ovira {

// Of the call's trunk row: ZoneCode (column 5) and the line-kind marks
// (columns 7 to 10).
struct TrunkRecordView {
  std::string ZoneCode;
  TrunkLineMarks marks;
};

// Of the call's extension row: NameThai (4), NameEng (5), InnerFullPathThai
// (8), InnerFullPathEng (9) and TypeExt (11). Views into the row the lookup
// put in the call (or texts that outlive the record): the row stays as it is
// until the next record's lookup.
struct ExtensionRecordView {
  std::string_view NameThai;
  std::string_view NameEng;
  std::string_view InnerFullPathThai;
  std::string_view InnerFullPathEng;
  std::string_view TypeExt;
};

enum class ParserEdition { Live, Reload };

// The lookups and outputs a parser hands the call to. The directory lookups
// may change the call (trunk add codes, the owner of an account code) and
// give back the row the call was matched with. A hook left empty does
// nothing (a lookup then gives an empty row).
struct ParserServices {
  std::function<TrunkRecordView(CurrentCall&)> find_current_trunk;          // Find_Current_Trunk
  std::function<ExtensionRecordView(CurrentCall&)> find_current_extension;  // Find_Current_Extension
  // Apply_Special_Rates, run by the completion once the call's end time is
  // known; it may replace the call's trunk zone.
  std::function<void(CurrentCall&)> special_rates;
  std::function<void(CurrentCall&)> classify;                              // Classify_Destination
  std::function<void(CurrentCall&)> charge;                                // Calculate_Charge
  // The transfer-charging choice of the call's class from the calculation
  // settings ("" when the class has none).
  std::function<std::string(const CurrentCall&)> transfer_choice;
  std::function<void(CurrentCall&)> queue_call_record;         // Queue_Call_Record
  std::function<void(const CurrentCall&)> insert_record;       // live list, live edition
  std::function<void(const CurrentCall&)> store_display_line;  // display ring, reload edition
  std::function<void(std::string_view)> log_error_line;        // the NEC error log
  // Appends one line to a month's raw archive (with the channel marker in
  // front when another site wrote that file last).
  std::function<void(std::string_view log_file, std::string_view line)> archive_line;
  // Where the legs of transferred calls are matched: the ring of the family
  // and site for the edition, the live list, the queue and the stored legs.
  // Empty: no matching and no ring entry.
  std::function<std::optional<TransferScene>(LegFamily family, ParserEdition edition, std::string_view site)>
      transfer_scene;
};

// Settings a parser reads. All belong to the program state; the parsers
// change nothing in them but the dial-code list.
struct ParserSettings {
  const SystemSettings& system;      // strExtension_Space_Replace, switches
  const SystemKeysInMemory& keys;    // str_Language, str_Current_Pabx
  CurrentSite& site;                 // the channel that delivered the record (its carried date changes)
  const NumberLists& lists;          // cut-out and free-call lists
  PortCodeMaps& port_codes;          // the dial-code list that Add_Dial_Code fills
  const CompletionSettings& completion;
  const Clock& clock;
  const ReloadSettings* reload = nullptr;  // Status_Do_LogTxtNewReload; none: its default "0"
  const std::string* str_Norther_Dial_Call = nullptr;  // [Norther] DialCall; none: its default "3"
};

// The main window's two counters, as numbers.
struct ParserCounters {
  long LblErrShow = 0;   // records rejected
  long LblCountAll = 0;  // records taken
};

// The reload's archived lines after the one handed to a parser, for a
// record that spans lines. `next` moves the reload cursor onto the following
// entry and gives it, trimmed; at the end marker it gives nothing and the
// cursor stays. `back` moves the cursor back one entry.
struct ReloadLineCursor {
  std::function<std::optional<std::string>()> next;
  std::function<void()> back;
};

// What the reload editions carry from one archived line to the next, per
// site (index = site digit).
struct ReloadCarry {
  std::array<std::string, 10> str_Alcatel_Pending_Line{};
};

// One run of a parser over one record.
struct ParserRun {
  CurrentCall& call;
  ParserSettings settings;
  const ParserServices& services;
  ParserCounters& counters;
  ParserEdition edition = ParserEdition::Live;
  bool bReload_Save_Error_Records = false;  // the reload keep-errors switch
  bool log_rejects = false;  // the format's rejected records also go to the NEC error log
  // Live: the line handed to the parser is already in the present month's
  // raw archive, so a rejected record need not be kept there again.
  bool line_archived = false;
  // The per-site repeat filter of the ASTRA TSE-4 format; none: every record is new.
  SiteRecentRecordRings* recent_records = nullptr;
  SiteSettings* sites = nullptr;  // every site's carried date; none: only the current site's copy
  // Reload: the lines after the handed one; none: the handed line stands alone.
  ReloadLineCursor* reload_lines = nullptr;
  // Reload: lines held for the next one; none: nothing is held.
  ReloadCarry* reload_carry = nullptr;
  // Reload: the archive being read again, "DATA-MMYYYY.TXT". Its month and
  // year date the records that carry none; none: the month file left in the
  // call.
  const std::string* reload_archive = nullptr;
};

// A parser: the record (and, for the two-line formats, its second line).
using RecordParser = void (*)(ParserRun& run, std::string_view line, std::string_view line2);

// The completion procedure that dates, times, classifies and charges a call.
enum class Completion {
  MMDDhhmmss,
  DDMMhhmmss,
  Duration_Seconds,
  Duration_Tenths,
  NEC_SMDR,
  MM_DD_YY,
  DD_MM_YY,
  Norther,
  Start_End,
  Start_End_Unanswered,
  By_Variant,  // the parser picks one of two by the record's layout
};

// Steps 1 and 2: the live edition keeps the raw record and clears the call;
// both editions give the work copy (trimmed, without CR and LF).
std::string Begin_Record(ParserRun& run, std::string_view record);

// Step R: counts the record as an error. The NEC formats also log it; the
// reload edition keeps the line in Record/Error-Record.txt while the
// keep-errors switch is on.
void Reject_Record(ParserRun& run, std::string_view work);

// The dial-code field: both dial-code members take it and, when `keep`,
// the dial-code list learns it.
void Set_Dial_Code(ParserRun& run, std::string_view code, bool keep = true);

// Both status words, and the one of the interface language as the status.
void Set_Status_Words(ParserRun& run, std::string_view thai, std::string_view english);

// False when a field cut from the record holds a control character or is
// no valid UTF-8: the record was damaged on its way.
bool Call_Fields_Clean(const CurrentCall& call);

// Steps 5 to 12 once the parser has cut its fields into the call: the
// cut-out test, the blank-extension word, the trunk and extension lookups,
// the account-code form, the department and names, the completion (with the
// special rates, classification and charge; a record whose date is no real
// date is rejected there), the free and operator marks, then `before_queue`
// (transfer matching), the queue and the live list or display ring. `after_cut_out` runs between the cut-out
// test and the blank-extension word, for formats that replace the extension
// only once the cut-out list has seen it. A format that tests the cut-out
// list itself (or not at all) passes `cut_out_test` false. False when the
// record was rejected.
bool Finish_Call(ParserRun& run, std::string_view work, Completion completion,
                 const std::function<void(ParserRun&)>& before_queue = {},
                 const std::function<void(ParserRun&)>& after_cut_out = {}, bool cut_out_test = true);

// "< code >", or "" for no code.
std::string Account_Code_Form(std::string_view code);

}  // namespace ovira
