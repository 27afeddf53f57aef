#pragma once
// The outputs of a rated call: the normalised output record the live list
// reads, the rated-call line behind its month file name in the pending queue,
// the record's raw lines in the month's raw archive, the call slip, and the
// month's database files, created when they are missing.
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "main/call/current_call.h"
#include "main/store/pending_queue.h"
#include "main/store/schemas.h"
#include "shared/number_lists.h"
#include "shared/sites.h"

namespace ovira {

// The normalised copy of the current call from which its line is built. The
// dial code of the live list is the call's own working member
// str_Out_DialCode, which the parsers set.
struct CallOutputRecord {
  std::string str_Out_Space;
  std::string str_Out_User;
  std::string str_Out_DialNumber;
  std::string str_Out_Date;
  std::string str_Out_LongTime;
  std::string str_Out_Time;
  std::string str_Out_Authorize;
  std::string str_Out_Start;
  std::string str_Out_Extension;
  std::string str_Out_Next;
  std::string str_Out_Trunk;
  std::string str_Out_LongMin;
  std::string str_Out_Min;
  std::string str_Out_Charge;
  std::string str_Out_Rate;
  std::string str_Out_Total;
  std::string str_Out_Status;
  std::string str_Out_Destination;
  std::string str_Out_DestinationGroup;
  std::string str_Out_Department;
  std::int16_t int_Out_Destype = 0;
};

inline constexpr std::string_view kSiteMarkerText = "str_ACTION_IN_CHANNEL_MULTI_FOCUS=";
inline constexpr size_t kSlipLineSlots = 10000;

// Which site wrote last into each raw archive of this run. A line of another
// site is preceded by its site's marker, so a reload of the file switches
// sites exactly where the lines change hands. A file not yet written in this
// run gets a marker before its first line, as does a file that is empty when
// its lines are written.
// Lines wait in memory, in order, whatever their file, until the queue's
// journal is written and synced: the journal write carries them (Redo_Lines,
// see archive_redo.h) and then they are written to their files
// (Flush_Named). So the archive is never ahead of the journal on disk, and a
// restart that parses a line again never finds its raw line archived
// already. Once written, the journal holds on to them until the archive
// files are synced (Sync_Written) before it is cut.
class RawArchiveSites {
 public:
  RawArchiveSites() = default;
  ~RawArchiveSites();
  RawArchiveSites(RawArchiveSites&& other) noexcept = default;
  RawArchiveSites& operator=(RawArchiveSites&& other) noexcept;
  RawArchiveSites(const RawArchiveSites&) = delete;
  RawArchiveSites& operator=(const RawArchiveSites&) = delete;

  std::unordered_map<std::string, std::string> last_site_by_file;

  // Adds lines of a site for <app>/Record/<file>, behind the site's marker
  // when needed; false when the file has no name or its folder cannot be
  // made.
  bool Append(const std::string& file, const std::string& site, std::string_view lines);
  // The journal lines that name waiting lines, each with the length its
  // file will have just before it; the flushes then write exactly those
  // bytes. `all`: every waiting line, for a journal written whole; else
  // only the lines no journal write has named yet, for an append.
  std::string Redo_Lines(bool all = false);
  // Writes every waiting line; false (logged) when they could not all be
  // written.
  bool Flush();
  // Writes the waiting lines a journal write has named, once that write is
  // synced; lines added since wait for the next one.
  bool Flush_Named();
  // Syncs the archive files written since the last sync, and their folders
  // when a file was made: before the journal that carried their lines lets
  // go of them. False (logged) when a sync failed; those files stay to be
  // synced at the next call.
  bool Sync_Written();
  void Close();
  // Flushes that failed since the last call, for the failure count.
  long Take_Flush_Failures() { return std::exchange(flush_failures_, 0); }

 private:
  struct Waiting {
    std::string file;
    std::string path;
    std::string site;  // the site of its first line
    std::string text;  // whole lines, each ended by CR LF
  };
  bool Write_Waiting(std::size_t count);

  std::vector<Waiting> waiting_;
  std::size_t named_ = 0;  // the first waiting_ that a journal write names
  std::set<std::string> unsynced_;  // archive files written since the last sync
  bool folder_unsynced_ = false;    // and one of them was made
  long flush_failures_ = 0;
};

// State of the queue writer between calls.
struct CallOutputState {
  CallOutputRecord out;                   // the last call's output record
  std::string str_Month_File_Mode;        // "" -> "New" at the first call; "Reload": no file created
  RawArchiveSites archive_sites;
  std::vector<std::string> SlipLineBuffer = std::vector<std::string>(kSlipLineSlots);
  std::int16_t bSlip_Lines_Waiting = 0;
  // Failures that processing went past, for the status label.
  long archive_failures = 0;
  long month_file_failures = 0;
  // The month whose files were all found or made at the last call; the next
  // call of that month looks no further.
  std::string month_files_ready;
  // The call's raw lines for the archive, built here call after call so
  // that the text keeps its storage.
  std::string archive_text;
};

// What the queue writer reads besides the call.
struct CallOutputInputs {
  const CurrentSite& site;            // str_Current_Site, str_Current_Data_Prefix
  std::string_view str_Current_Pabx;  // the two-line formats add their second line to the archive
  const NumberLists& lists;           // AutoSlip_Enable and the slip list
  const SummaryBuildSwitches& switches;
  std::string_view str_Intake_Mode;      // "New": a live record, archived and journaled
  std::string_view str_Deferred_Action;  // "RELOAD-2" (any case) while a reload batch runs: no call slips
};

// Fills the output record from the call (site 1 as an empty Space, "-" for a
// missing dialled number, the trunk's port name or the raw trunk, the trimmed
// time, the numeric class) and writes the Space and "-" back into the call.
void Fill_Call_Output_Record(CurrentCall& call, CallOutputRecord& out, std::string_view str_Current_Site);

// The 31 values of [Data], each followed by "|". A "|" inside a value becomes
// "/", so that no value can move the ones after it.
std::string Call_Record_Line(const CurrentCall& call, const CallOutputRecord& out);
// The same values appended to `line`, with `show` first and `dial_code`
// last: the live line has a Show of its own and the call's own dial code.
void Append_Call_Values(std::string& line, std::string_view show, const CurrentCall& call,
                        const CallOutputRecord& out, const std::string& dial_code);

// A pending-queue entry: the month file name, "|" and the line, without any
// carriage return or line feed.
std::string Pending_Queue_Entry(std::string_view report_file, std::string_view line);

// Appends lines (each trimmed, ended by CR LF) to <app>/Record/<log_file>,
// preceded by the site's marker when the last site written to that file
// differs or the file is new. False (logged) when the file cannot be written.
bool Append_Raw_Archive(RawArchiveSites& sites, std::string_view log_file, std::string_view site,
                        std::span<const std::string> lines);

// Creates the month's call database and the built summary databases that
// are missing. False when one could not be made (each failure logged).
bool Create_Missing_Month_Files(std::string_view report_file, const SummaryBuildSwitches& switches);

// The tab-separated call-slip line of an output record.
std::string Call_Slip_Line(const CallOutputRecord& out);

// Queues the rated call: output record, month files, raw archive (live
// intake only), the pending-queue entry (journaled in live intake) and the
// call slip. The queue grows as needed; no call is dropped for want of room.
void Queue_Call_Record(CurrentCall& call, CallOutputState& state, PendingQueue& pending_queue,
                       const CallOutputInputs& in);

}  // namespace ovira
