/*
 * Links a transferred call to the leg it came from. Write_Leg keeps recent legs in a ring, with
 * separate rings for live and reload work. When a transfer leg arrives, the ring is searched from
 * the newest leg back for one with the same number, trunk, type and date whose end fits the
 * transfer's time. The transfer's extension is then written into that leg's empty Next in the
 * display lines and the pending queue, and on the live path in the stored row if the queue did not
 * hold the leg. With no match, the transfer leg loses its transfer status.
 */
#include "main/parsers/transfer_legs.h"

#include <cstdio>

#include "main/parsers/record_format_table.h"
#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "shared/error_note_file.h"
#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira {

namespace {

const LegSlot kEmptySlot{};

// Returns 1 to 9, so the ring lookups can subtract 1 for an index. Text that is not a single digit
// from 1 to 9, such as "12" or "0", falls back to site 1 and shares its ring.
int Site_Number(std::string_view site) {
  if (site.size() == 1 && site[0] >= '1' && site[0] <= '9') return site[0] - '0';
  return 1;
}

std::string Two(long n) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02ld", n);
  return buf;
}

// Replaces every occurrence, left to right.
std::string Replace_Every(std::string_view text, std::string_view from, std::string_view to) {
  return Join_Text(Split_Text(text, from), to);
}

// The two texts of a line that put the transfer leg's extension into the
// earlier leg's empty Next.
struct NextRewrite {
  std::string from, to;
};
// The bars on both sides tie the match to whole fields. With P "201", T "5" and E "305",
// "|201||5|" becomes "|201|305|5|"; a line whose Next is already filled does not contain the first
// text and stays as it is.
NextRewrite Next_Rewrite(std::string_view P, std::string_view T, std::string_view E) {
  const std::string p(P), t(T), e(E);
  return {"|" + p + "||" + t + "|", "|" + p + "|" + e + "|" + t + "|"};
}

// Where the search of each field starts, and the order test: the dialled
// number before the earlier extension before the trunk before the Destype.
struct FieldStarts {
  long dial_and_date;
  long extension_and_trunk;
  long destype;
};
// Find_Chars gives a position from 1, with 0 for not found, hence the tests against 0. The order
// test keeps a value from matching in the wrong column, for example an extension equal to the
// trunk. The date only has to be present; its place is not compared.
bool Fields_In_Order(std::string_view line, const FieldStarts& at, std::string_view extension_text,
                     std::string_view D, std::string_view T, std::string_view K, std::string_view A) {
  const std::string d(D), t(T), k(K), a(A);
  const long pD = Find_Chars(line, "|" + d + "|", at.dial_and_date);
  const long pA = Find_Chars(line, "|" + a + "|", at.dial_and_date);
  const long pP = Find_Chars(line, extension_text, at.extension_and_trunk);
  const long pT = Find_Chars(line, "|" + t + "|", at.extension_and_trunk);
  const long pK = Find_Chars(line, ">|" + k + "|", at.destype);
  return pD > 0 && pA > 0 && pP > 0 && pT > 0 && pK > 0 && pD < pP && pP < pT && pT < pK;
}

// yyyymmdd of "DD/MM/YYYY".
long Date_Number(std::string_view A) {
  // Putting the year first makes "05/03/2025" the number 20250305.
  return static_cast<long>(Val_Whole(Mid_Chars(A, 7, 4) + Mid_Chars(A, 4, 2) + Mid_Chars(A, 1, 2)));
}

// hhmmss of "hh:mm:ss".
long Time_Number(std::string_view H) {
  // A leading zero falls away in the number: "09:05:07" gives 90507.
  return static_cast<long>(Val_Whole(Mid_Chars(H, 1, 2) + Mid_Chars(H, 4, 2) + Mid_Chars(H, 7, 2)));
}

void Note_Stored_Leg_Failure(const TransferScene& scene) {
  // The scene's own clock comes first, so the note follows the same time as the rest of the scene;
  // the program clock is the fallback.
  const LocalDateTime now = scene.clock ? scene.clock->Now() : Program_Clock().Now();
  const std::string key = std::to_string(now.year) + Two(now.month) + Two(now.day) + "-" + Two(now.hour) +
                          Two(now.minute) + Two(now.second);
  Add_Error_Note(key, "Sub Action_bTransferFindData");
}

// The earlier leg's row in its own month database gets Next.
void Update_Stored_Leg(const TransferScene& scene, const LegSlot& earlier, std::string_view D, std::string_view T,
                       std::string_view E, std::string_view A) {
  if (scene.stored == nullptr) return;
  const std::optional<MonthFiles> files = Month_File_Names(Mid_Chars(A, 4, 2), Mid_Chars(A, 7, 4));
  if (!files) return;  // a date that names no month file has no stored row
  StoredLeg leg;
  leg.report_file = files->report_file;
  leg.DialNumber = Trim_Blanks(D);
  leg.Extension = Trim_Blanks(earlier.Extension);
  leg.Trunk = Trim_Blanks(T);
  leg.Date = Date_Number(A);
  leg.LongTime = Time_Number(earlier.LongTime);
  leg.Next = Trim_Blanks(E);
  // Only Failed is logged and noted. Other results pass silently, and the transfer leg itself is
  // not affected by a failure here.
  if (scene.stored->Set_Next(leg) == StoredLegUpdate::Failed) {
    Diag_Log(DiagEvent::Parser, "could not set Next of a stored leg in " + leg.report_file);
    Note_Stored_Leg_Failure(scene);
  }
}

// The newest leg of the ring that the transfer leg continues, or nullptr.
const LegSlot* Find_Earlier_Leg(const TransferScene& scene, std::string_view E, std::string_view D,
                                std::string_view T_name, std::string_view K, std::string_view A, std::string_view H) {
  // Ten characters are the length of "DD/MM/YYYY"; a shorter date could not name the day of a leg.
  if (Char_Count(A) < 10) return nullptr;
  // The write index names the slot to be filled next, so the newest leg is one before it. With the
  // index at 1 the newest is in the last slot, kLegRingSlots.
  int i = scene.ring.Write_Index() - 1;
  if (i < 1) i = kLegRingSlots;
  for (int n = 0; n < kLegRingSlots; ++n) {
    // An empty Destype marks a slot that was never written, and such a slot is passed over without
    // ending the search. The extension must differ from E, so a leg on the transfer's own
    // extension is not taken for its predecessor.
    const LegSlot& slot = scene.ring.Slot(i);
    // Points into the ring, so the result must be copied before the ring is written again;
    // Match_Earlier_Leg does that.
    if (!slot.Destype.empty() && slot.DialNumber == D && slot.Trunk == T_name && slot.Destype == K &&
        slot.Date == A && Is_Transfer_Time_Match(scene.format_name, H, slot.LongTime, slot.LongMin) &&
        slot.Extension != E)
      return &slot;
    if (--i < 1) i = kLegRingSlots;
  }
  return nullptr;
}

// Clears only fields that hold one of the transfer words, so another status is kept.
// str_Call_Status is tested for both words because it may hold either language.
void Clear_Transfer_Status(CurrentCall& call) {
  if (call.str_Call_StatusThai == "โอนมา") call.str_Call_StatusThai.clear();
  if (call.str_Call_StatusEnglish == "Transfer") call.str_Call_StatusEnglish.clear();
  if (call.str_Call_Status == "โอนมา" || call.str_Call_Status == "Transfer") call.str_Call_Status.clear();
}

}  // namespace

void CallLegRing::Clear() {
  slots_.clear();
  index_ = 1;
}

// The slots grow one by one until the ring is full; then the index returns to 1 and the oldest leg
// is overwritten. The index counts from 1, so the vector position is one less.
void CallLegRing::Write(LegSlot leg) {
  if (static_cast<size_t>(index_) > slots_.size())
    slots_.push_back(std::move(leg));
  else
    slots_[static_cast<size_t>(index_) - 1] = std::move(leg);
  index_ = index_ >= kLegRingSlots ? 1 : index_ + 1;
}

// Sets a slot by its number without moving the write index. Slots skipped on the way stay empty
// and are passed over by the search; a number outside the ring is ignored.
void CallLegRing::Put(int number, LegSlot leg) {
  if (number < 1 || number > kLegRingSlots) return;
  if (static_cast<size_t>(number) > slots_.size()) slots_.resize(static_cast<size_t>(number));
  slots_[static_cast<size_t>(number) - 1] = std::move(leg);
}

const LegSlot& CallLegRing::Slot(int number) const {
  // A slot not yet written reads as the shared empty leg, so a search can walk all the numbers of
  // a ring that is only partly filled.
  if (number < 1 || static_cast<size_t>(number) > slots_.size()) return kEmptySlot;
  return slots_[static_cast<size_t>(number) - 1];
}

// The live and reload rings are separate, so a rebuild of old records cannot push out the legs
// that live transfers still need.
CallLegRing& LegRings::Live(LegFamily family, std::string_view site) {
  auto& rings = family == LegFamily::NEC ? nec_live : mv1_live;
  return rings[static_cast<size_t>(Site_Number(site)) - 1];
}

CallLegRing& LegRings::Reload(LegFamily family, std::string_view site) {
  auto& rings = family == LegFamily::NEC ? nec_reload : mv1_reload;
  return rings[static_cast<size_t>(Site_Number(site)) - 1];
}

void LegRings::Clear_All() {
  Daily_Reset();
  Reload_Start();
}

// Leaves the reload rings alone, just as Reload_Start leaves the live ones, so either can run
// without disturbing the other.
void LegRings::Daily_Reset() {
  for (auto* rings : {&nec_live, &mv1_live})
    for (CallLegRing& ring : *rings) ring.Clear();
}

void LegRings::Reload_Start() {
  for (auto* rings : {&nec_reload, &mv1_reload})
    for (CallLegRing& ring : *rings) ring.Clear();
}

// Legs are stored under this name and searched under it, so both sides must go through the same
// lookup. A missing or empty name leaves the trunk as it is.
std::string Map_Trunk_Port_Name(std::string_view trunk, const TrunkPortNameLookup& lookup) {
  if (lookup) {
    const std::optional<std::string> name = lookup(trunk);
    if (name && !name->empty()) return *name;
  }
  return std::string(trunk);
}

// Tells whether start S plus duration L ends at H, give or take one second. S "10:58:50" and L
// "2:15" give "11:01:05", so "11:01:04" and "11:01:06" match too.
bool Is_Transfer_Time_Match(std::string_view format_name, std::string_view H, std::string_view S,
                            std::string_view L) {
  // For these two formats the time is not compared at all, so number, trunk, type, date and
  // extension alone decide the match.
  if (format_name == "NEC SMDR sv9100 dd/mm/yy" || format_name == "NEC SMDR sv9100 mm/dd/yy") return true;
  if (L == "0:00") return false;
  const long long h = Val_Whole(Mid_Chars(S, 1, 2));
  const long long m = Val_Whole(Mid_Chars(S, 4, 2));
  const long long s = Val_Whole(Mid_Chars(S, 7, 2));
  const long length = static_cast<long>(Char_Count(L));
  // Takes off the colon and two second digits: "12:05" has five characters, which leaves "12".
  const long long dm = Val_Whole(Left_Chars(L, length > 3 ? length - 3 : 0));
  const long long ds = Val_Whole(Right_Chars(L, 2));
  for (int k = -1; k <= 1; ++k) {
    long long d = ds + k;
    long long n = dm;
    // Borrows a minute when the tolerance goes below zero seconds: "2:00" less one second is 1
    // minute 59. The branch below carries the other way, from 59 seconds up to the next minute.
    if (d == -1) {
      d = 59;
      n -= 1;
    } else if (d >= 60) {
      d -= 60;
      n += 1;
    }
    long long seconds = s + d;
    long long minutes = m + n;
    long long hours = h;
    if (seconds > 59) {
      seconds -= 60;
      minutes += 1;
    }
    // A long call can add several hours at once: 125 minutes on top of 10:00:00 give 12:05:00.
    if (minutes >= 60) {
      hours += minutes / 60;
      minutes %= 60;
    }
    // A call that runs over midnight ends in the small hours: 23:59:50 plus 0:20 gives 00:00:10.
    if (hours >= 24) hours -= 24;
    // Compared as text, so H must have two digits in each part.
    if (Two(static_cast<long>(hours)) + ":" + Two(static_cast<long>(minutes)) + ":" + Two(static_cast<long>(seconds)) ==
        H)
      return true;
  }
  return false;
}

void Write_Leg(TransferScene& scene, const CurrentCall& call) {
  if (!scene.enabled) return;
  scene.ring.Write(LegSlot{call.str_Call_Extension, call.str_Call_DialNumber,
                     Map_Trunk_Port_Name(call.str_Call_Trunk, scene.port_names),
                     call.str_Call_Destype, call.str_Call_Date, call.str_Call_LongTime, call.str_Call_LongMin});
}

void Patch_Display_Ring_Transfer(std::span<std::string> display_ring, int display_index, std::string_view P,
                                 std::string_view D, std::string_view T, std::string_view K, std::string_view E,
                                 std::string_view A) {
  const int size = static_cast<int>(display_ring.size());
  if (size == 0) return;
  // display_index is where the next line goes, so the search starts one before it and wraps to the
  // last line when that falls outside the ring.
  int j = display_index - 1;
  if (j <= 0 || j > size) j = size;
  const std::string extension_text = "|" + std::string(P) + "|";
  const NextRewrite rewrite = Next_Rewrite(P, T, E);
  for (int n = 0; n < size; ++n) {
    std::string& entry = display_ring[static_cast<size_t>(j) - 1];
    const std::string line = Trim_Blanks(entry);
    // An empty line means the ring has not been filled further back, so the search ends here.
    if (line.empty()) return;
    // The starts count within the trimmed text. A line whose Next is already filled also matches,
    // since only one bar follows the extension; the rewrite then changes nothing and the search
    // stops.
    if (Fields_In_Order(line, {4, 10, 10}, extension_text, D, T, K, A)) {
      entry = Replace_Every(line, rewrite.from, rewrite.to);
      return;
    }
    if (--j < 1) j = size;
  }
}

std::optional<std::size_t> Patch_Pending_Queue_Transfer(std::vector<std::string>& pending_queue, std::string_view P,
                                                        std::string_view D, std::string_view T, std::string_view K,
                                                        std::string_view E, std::string_view A) {
  // An entry is the month file name, "|" and the call line; the searches
  // start at the same places of the call line whatever the length of the
  // file name.
  const std::string extension_text = "|" + std::string(P) + "||";
  const NextRewrite rewrite = Next_Rewrite(P, T, E);
  // Newest entries stand at the end, so going backwards changes the latest matching leg only.
  for (auto it = pending_queue.rbegin(); it != pending_queue.rend(); ++it) {
    std::string& entry = *it;
    if (entry.empty()) return std::nullopt;
    const long bar = Find_Chars(entry, "|");
    if (bar == 0) continue;
    // The call line starts one after the bar. With a file name of 16 characters the bar is at 17
    // and the searches start at 19, 29 and 39.
    if (Fields_In_Order(entry, {bar + 2, bar + 12, bar + 22}, extension_text, D, T, K, A)) {
      entry = Replace_Every(entry, rewrite.from, rewrite.to);
      // Turns the reverse iterator into an index from the front: in a queue of five, the last
      // entry gives 5 - 1 = 4.
      return static_cast<std::size_t>(pending_queue.rend() - it) - 1;
    }
  }
  return std::nullopt;
}

namespace {

// The queue's rewrite with the waits and reports around it.
bool Patch_Queue(TransferScene& scene, std::string_view P, std::string_view D, std::string_view T,
                 std::string_view K, std::string_view E, std::string_view A) {
  // Runs even if no entry turns out to match, while the hook afterwards runs only for a changed
  // entry and gets its index.
  if (scene.before_queue_patch) scene.before_queue_patch();
  const std::optional<std::size_t> changed = Patch_Pending_Queue_Transfer(scene.pending_queue, P, D, T, K, E, A);
  if (changed && scene.after_queue_patch) scene.after_queue_patch(*changed);
  return changed.has_value();
}

}  // namespace

// Changes the two lists in memory only; the result of the queue is not used, and no stored row is
// touched.
void Patch_Transfer_Reload(TransferScene& scene, std::string_view P, std::string_view D, std::string_view T,
                           std::string_view K, std::string_view E, std::string_view A) {
  Patch_Display_Ring_Transfer(scene.display_ring, scene.display_index, P, D, T, K, E, A);
  Patch_Queue(scene, P, D, T, K, E, A);
}

namespace {

// The earlier leg the transfer leg continues, with the trunk's name; with
// none, the transfer leg loses its transfer words.
std::optional<std::pair<LegSlot, std::string>> Match_Earlier_Leg(CurrentCall& call, TransferScene& scene,
                                                                 std::string_view E, std::string_view D,
                                                                 std::string_view T, std::string_view K,
                                                                 std::string_view A, std::string_view H) {
  // With the feature off, the call keeps its transfer status, unlike the case where a search finds
  // nothing.
  if (!scene.enabled) return std::nullopt;
  std::string T_name = Map_Trunk_Port_Name(T, scene.port_names);
  const LegSlot* earlier = Find_Earlier_Leg(scene, E, D, T_name, K, A, H);
  if (earlier == nullptr) {
    Clear_Transfer_Status(call);
    return std::nullopt;
  }
  call.str_Call_Start = earlier->Extension;
  // The leg is copied, so the caller's later steps do not depend on the ring staying unchanged.
  return std::make_pair(*earlier, std::move(T_name));
}

}  // namespace

void Action_bTransferFindData(CurrentCall& call, TransferScene& scene, std::string_view E, std::string_view D,
                              std::string_view T, std::string_view K, std::string_view A, std::string_view H) {
  const auto match = Match_Earlier_Leg(call, scene, E, D, T, K, A, H);
  if (!match) return;
  const auto& [found, T_name] = *match;
  Patch_Display_Ring_Transfer(scene.display_ring, scene.display_index, found.Extension, D, T_name, K, E, A);
  // The stored row is tried only when the queue held no matching entry. A leg still waiting there
  // gets its Next in the queued line instead.
  if (!Patch_Queue(scene, found.Extension, D, T_name, K, E, A))
    Update_Stored_Leg(scene, found, D, T_name, E, A);
}

// Runs the same search as the live path, but patches only the display lines and the queue, never a
// stored row.
void Find_Transfer_Leg_Reload(CurrentCall& call, TransferScene& scene, std::string_view E, std::string_view D,
                              std::string_view T, std::string_view K, std::string_view A, std::string_view H) {
  const auto match = Match_Earlier_Leg(call, scene, E, D, T, K, A, H);
  if (!match) return;
  Patch_Transfer_Reload(scene, match->first.Extension, D, match->second, K, E, A);
}

}  // namespace ovira
