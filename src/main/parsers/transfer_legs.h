#pragma once
// Linking the legs of a transferred call: the leg rings, the matcher, the
// rewrite of the earlier leg's Next wherever that leg is (live list, pending
// queue, month database) and the trunk-name and time tests.
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "main/call/current_call.h"
#include "main/store/stored_leg_updater.h"
#include "platform/clock.h"
#include "shared/sites.h"

namespace ovira {

inline constexpr int kLegRingSlots = 5000;
inline constexpr int kDisplayRingLines = 2000;

// One leg as the ring keeps it.
struct LegSlot {
  std::string Extension;
  std::string DialNumber;
  std::string Trunk;     // the trunk's port name
  std::string Destype;   // after classification; empty marks an empty slot
  std::string Date;      // "DD/MM/YYYY"
  std::string LongTime;  // start "hh:mm:ss"
  std::string LongMin;   // duration "m:ss"
};

// The last 5,000 legs; slot numbers 1..5,000. The write index is the slot the
// next leg goes to; the oldest leg is overwritten. Slots are only held once
// written, so an unused ring costs nothing.
class CallLegRing {
 public:
  void Clear();
  void Write(LegSlot leg);
  const LegSlot& Slot(int number) const;  // an unwritten slot is empty
  // Writes one slot (1..5,000) in place, leaving the write index alone.
  void Put(int number, LegSlot leg);
  int Write_Index() const { return index_; }

 private:
  std::vector<LegSlot> slots_;
  int index_ = 1;
};

// Which parsers a ring serves. Each family and each site has rings of its
// own, so that legs of one exchange are never linked with another's.
enum class LegFamily { NEC, MV1 };

struct LegRings {
  std::array<CallLegRing, kSiteCount> nec_live, nec_reload, mv1_live, mv1_reload;

  // The ring of a site ("1".."9"; anything else is site 1).
  CallLegRing& Live(LegFamily family, std::string_view site);
  CallLegRing& Reload(LegFamily family, std::string_view site);
  void Clear_All();     // start-up
  void Daily_Reset();   // 00:00: every live ring
  void Reload_Start();  // a reload begins: every reload ring
};

// The PortName of the first trunk row (rows 1..19,999) whose PortNumber
// equals the text exactly; "" when that row has no name; nothing when no row
// has that port number.
using TrunkPortNameLookup = std::function<std::optional<std::string>(std::string_view port_number)>;

// The trunk's port name, or the text itself.
std::string Map_Trunk_Port_Name(std::string_view trunk, const TrunkPortNameLookup& lookup);

// True when the transfer leg started within one second of the end of the
// earlier leg (its start plus its duration). The sv9100 formats do not
// compare times; an earlier leg of no duration never matches.
bool Is_Transfer_Time_Match(std::string_view format_name, std::string_view transfer_start,
                            std::string_view earlier_start, std::string_view earlier_duration);


// Where a transfer leg's earlier leg may be, and what the matcher reads.
struct TransferScene {
  CallLegRing& ring;
  std::span<std::string> display_ring;  // DisplayRing lines 1..2,000 as entries 0..1,999
  int display_index = 1;                // int_Display_Ring_Index, the next line to write
  std::vector<std::string>& pending_queue;  // PendingQueue entries 1..n as 0..n-1
  TrunkPortNameLookup port_names;
  std::string_view format_name;         // str_Current_Pabx
  bool enabled = true;                  // str_bTransferFindData
  StoredLegUpdater* stored = nullptr;   // live path only
  const Clock* clock = nullptr;         // stamps the error note
  // Run before a waiting queue entry may be changed in place (a store write
  // under way on another thread ends first); empty: nothing to wait for.
  std::function<void()> before_queue_patch{};
  // Run after a waiting queue entry was changed in place, with its index:
  // the queue's journal learns of the change from it alone.
  std::function<void(std::size_t)> after_queue_patch{};
};

// Live matcher of a transfer leg, run after the free and operator marks and
// before the leg is written into the ring.
void Action_bTransferFindData(CurrentCall& call, TransferScene& scene, std::string_view E, std::string_view D,
                              std::string_view T, std::string_view K, std::string_view A, std::string_view H);
// The reload matcher: the reload ring, no database.
void Find_Transfer_Leg_Reload(CurrentCall& call, TransferScene& scene, std::string_view E, std::string_view D,
                              std::string_view T, std::string_view K, std::string_view A, std::string_view H);

// Writes the completed call into the scene's ring, while matching is on.
void Write_Leg(TransferScene& scene, const CurrentCall& call);

// The rewrites of the earlier leg's empty Next (arguments: the earlier leg's
// extension P, dialled number D, trunk name T', Destype K, the transfer leg's
// extension E, the date A).
void Patch_Display_Ring_Transfer(std::span<std::string> display_ring, int display_index, std::string_view P,
                                 std::string_view D, std::string_view T, std::string_view K, std::string_view E,
                                 std::string_view A);
// The queue's rewrite answers the index of the entry it changed, nothing
// when none matched.
std::optional<std::size_t> Patch_Pending_Queue_Transfer(std::vector<std::string>& pending_queue, std::string_view P,
                                                        std::string_view D, std::string_view T, std::string_view K,
                                                        std::string_view E, std::string_view A);
void Patch_Transfer_Reload(TransferScene& scene, std::string_view P, std::string_view D, std::string_view T,
                           std::string_view K, std::string_view E, std::string_view A);

}  // namespace ovira
