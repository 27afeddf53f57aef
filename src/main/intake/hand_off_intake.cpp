#include "main/intake/hand_off_intake.h"
#include "main/intake/intake_file_parts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>
#include <exception>
#include <optional>
#include <utility>

#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "platform/file_release.h"
#include "platform/kill_point.h"
#include "shared/file_helpers.h"
#include "shared/text.h"

namespace ovira {

using namespace intake_parts;

namespace {

const std::string kNoText;

}  // namespace

const std::string& PoolingArray::Get(long k) const {
  if (k < 1 || k > Filled()) return kNoText;
  return entries_[static_cast<std::size_t>(k - 1)];
}

bool PoolingArray::Put(long k, std::string text) {
  if (k < 1 || k > kPoolingArrayLimit) return false;
  if (k > Filled()) entries_.resize(static_cast<std::size_t>(k));
  entries_[static_cast<std::size_t>(k - 1)] = std::move(text);
  return true;
}

std::uint64_t Batch_Line_Identity(const IntakeState& in, long k) {
  if (k < 1 || static_cast<std::size_t>(k) >= in.batch_line_ids.size()) return 0;
  return in.batch_line_ids[static_cast<std::size_t>(k)];
}

bool Read_Hand_Off_Batch(IntakeScene& scene) {
  long p = 1;
  IntakeState& in = scene.intake;
  in.batch_line_ids.assign(1, 0);
  auto put = [&](std::string text, std::uint64_t id) {
    scene.pooling.Put(p, std::move(text));
    in.batch_line_ids.resize(static_cast<std::size_t>(p) + 1, 0);
    in.batch_line_ids[static_cast<std::size_t>(p)] = id;
    ++p;
  };
  try {
    bool intake_file_failed = false;
    int intake_file_error = 0;
    // While a backlog's slices wait, nothing more is taken: the file gives
    // them in the order they were taken, and newer lines follow them. Lines
    // an earlier run left are no such backlog: the takes go on behind them.
    const bool backlog_waiting = in.bIntake_Lines_Waiting;
    const bool unsettled = !Settle_Intake_File(in, scene.queue);
    if (unsettled) {
      // The last run's takes are not settled: taking more now could take
      // their lines a second time.
      intake_file_error = errno;
      intake_file_failed = true;
    } else if (in.recovered_lines > 0) {
      // Lines an earlier run took but did not finish, which the settled
      // intake file holds alone: parsed first, slice by slice.
      in.recovered_lines = 0;
      in.intake_file_read_at = 0;
      in.slice_site_marker = {};
      in.bIntake_Lines_Waiting = true;
    }
    for (char digit = '1'; digit <= '9' && !unsettled && !backlog_waiting; ++digit) {
      Select_Site(scene.sites, scene.site, scene.keys, scene.timers, std::string(1, digit));
      const std::string name =
          scene.site.str_Current_Temp_Name.empty() ? "Temp" + std::string(1, digit) : scene.site.str_Current_Temp_Name;
      const std::string marker = std::string(kChannelMarkerText) + scene.site.str_Current_Site;
      IntakeFileAppend append;
      std::string text;
      bool first_run = true;
      HandOffKeeper keeper;
      keeper.keep = [&](std::span<const std::string> lines, std::uintmax_t bytes) {
        text.clear();
        if (first_run) {
          text = Take_Line(bytes, name + ".Tmp");
          text += Intake_File_Line(New_Journal_Identity(scene.queue), marker);
          first_run = false;
        }
        for (const std::string& line : lines) text += Intake_File_Line(New_Journal_Identity(scene.queue), Trim_Blanks(line));
        if (append.Write(text)) return true;
        intake_file_error = errno;
        intake_file_failed = true;
        return false;
      };
      keeper.seal = [&] {
        if (append.Seal()) return true;
        intake_file_error = errno;
        intake_file_failed = true;
        return false;
      };
      keeper.undo = [&append] { append.Undo(); };
      keeper.site = std::string(1, digit);
      HandOffLines taken = Take_Hand_Off_File(App_File(name + ".Tmp"), kPoolingArrayLimit, &keeper);
      if (taken.result == HandOffTake::Taken) in.bIntake_Lines_Waiting = true;
    }
    if (intake_file_failed) {
      // Logged once, and again when the reason changes.
      const std::string reason = System_Reason(intake_file_error);
      if (scene.queue.str_Intake_Trouble.empty() || in.str_Intake_File_Failure != reason)
        Diag_Log(DiagEvent::Intake, "cannot write " + Intake_File().string() + ": " + reason +
                                        "; the hand-off files are left as they are and read again at the next batch");
      in.str_Intake_File_Failure = reason;
      scene.queue.str_Intake_Trouble = std::string(kIntakeTroubleText);
      Show_Queue_Status(scene.schedule, scene.queue, scene.system);
    } else if (!scene.queue.str_Intake_Trouble.empty()) {
      Diag_Log(DiagEvent::Intake, "the intake file is written again");
      scene.queue.str_Intake_Trouble.clear();
      in.str_Intake_File_Failure.clear();
      Show_Queue_Status(scene.schedule, scene.queue, scene.system);
    }
    // A queue that already holds a slice waits for its store first (with
    // the store after each batch switched off, for the store timer's).
    if (in.bIntake_Lines_Waiting && Pending_Count(scene.queue) < kIntakeSliceLines) Read_Intake_Slice(in, put);
  } catch (const std::exception& e) {
    // Lines already taken are in the intake file: the next batch reads them
    // from there.
    Diag_Log(DiagEvent::Intake, std::string("hand-off batch stopped early: ") + e.what());
  }
  const bool any = p > 1;
  if (any) scene.flags.str_Work_State = "New";
  scene.pooling.Put(p, std::string(kBatchEndMarker));
  in.lBatch_End_Index = p;
  return any;
}

namespace {

// Redraws the live list when the display ring's newest line is another
// than at the last redraw.
void Refresh_Live_List(IntakeScene& scene) {
  IntakeState& in = scene.intake;
  const int ring_size = static_cast<int>(scene.display_ring.size());
  if (ring_size == 0) return;
  int newest = scene.int_Display_Ring_Index - 1;
  if (newest < 1) newest = ring_size;
  if (newest > ring_size) return;
  const std::string& line = scene.display_ring[static_cast<std::size_t>(newest - 1)];
  if (Val_Whole(in.str_Last_Ring_Shown[0]) == newest && in.str_Last_Ring_Shown[1] == line) return;
  in.str_Last_Ring_Shown = {std::to_string(newest), line};
  if (scene.redraw_live_list) scene.redraw_live_list();
}

}  // namespace

IntakeTick Intake_Tick(IntakeScene& scene) {
  IntakeState& in = scene.intake;
  IntakeGateFlags& flags = scene.flags;
  in.bBlink_Find = !scene.LblFind.empty();
  in.bBlink_Counter = scene.schedule.LabelType0 != "0";
  if (flags.str_Rec_Set_Mode == "SET" || flags.str_Work_State != "Make_Ready" || flags.bBusy ||
      flags.bSetting_Window_Open)
    return IntakeTick::Held;
  in.bPolling_On = false;

  // The scan button's pictures; the link list is refreshed every fourth tick.
  if (in.int_Scan_Picture >= 0 && in.int_Scan_Picture < 3) {
    ++in.int_Scan_Picture;
    if (in.int_Scan_Picture == 3 && scene.show_link_status) scene.show_link_status();
  } else {
    in.int_Scan_Picture = 0;
  }
  flags.bIntake_Paused_Mark = false;
  in.bLive_Display_On = true;
  if (in.int_Intake_Ticks < INT16_MAX) ++in.int_Intake_Ticks;
  Refresh_Live_List(scene);

  if (Val_Number(scene.system.str_Save_Database_After_Analyze_Suddenly) < 1) {
    const std::filesystem::path request = App_File("WebRefresh.req");
    if (CheckFileExist(request) != "NO") {
      Delete_File(request);
      if (Pending_Count(scene.queue) > 0) {
        Store_Now_And_Reset(scene.schedule, scene.queue, scene.system, flags, scene.store);
        in.bPolling_On = true;
        return IntakeTick::Web_Store;
      }
    }
  }

  if (!in.bRead_At_Once && in.int_Intake_Ticks < scene.system.intStepToGetData) {
    in.bPolling_On = true;
    return IntakeTick::Counted;
  }

  in.bRead_At_Once = false;
  in.int_Intake_Ticks = 0;
  flags.str_Work_State = "Wait";
  if (Read_Hand_Off_Batch(scene)) {
    in.str_Pending_Site_Marker.clear();
    in.bRecord_Timer_On = true;
    return IntakeTick::Batch;
  }
  in.str_Intake_Mode.clear();
  flags.bBusy = false;
  flags.str_Work_State = "Make_Ready";
  in.bPolling_On = true;
  return IntakeTick::Nothing_Read;
}

}  // namespace ovira
