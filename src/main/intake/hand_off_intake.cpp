#include "main/intake/hand_off_intake.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/file_helpers.h"
#include "shared/text.h"

namespace ovira {

namespace {

const std::string kNoText;

// Lines end at CR LF, CR or LF; a last line without an end counts.
std::vector<std::string> Hand_Off_Lines(std::string_view text) {
  std::vector<std::string> lines;
  text = Skip_Bom(text);
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  ~FdCloser() {
    if (fd_ >= 0) ::close(fd_);
  }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;

 private:
  int fd_;
};

HandOffLines Failed(const std::filesystem::path& file, std::string_view what) {
  Diag_Log(DiagEvent::Intake, "hand-off file " + file.string() + " " + std::string(what) + "; left for the next batch");
  return HandOffLines{HandOffTake::Failed, {}};
}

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

HandOffLines Take_Hand_Off_File(const std::filesystem::path& file, long room) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return {};
  FileLock lock(file, FileLock::Mode::Exclusive);
  if (!lock.held()) return Failed(file, "could not be locked");
  const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? HandOffLines{} : Failed(file, "could not be opened");
  FdCloser closer(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Failed(file, "could not be measured");
  if (st.st_size <= kHandOffMinimumBytes) return {};
  std::string text;
  text.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Failed(file, "could not be read");
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  text.resize(got);
  HandOffLines taken{HandOffTake::Taken, Hand_Off_Lines(text)};
  if (static_cast<long>(taken.lines.size()) > room) return Failed(file, "has more lines than the batch can take");
  // Emptied only once its lines are held, and still under the lock, so no
  // appended line falls between the read and the truncation.
  if (::ftruncate(fd, 0) != 0) return Failed(file, "could not be emptied");
  return taken;
}

bool Read_Hand_Off_Batch(IntakeScene& scene) {
  long p = 1;
  bool any = false;
  try {
    for (char digit = '1'; digit <= '9'; ++digit) {
      Select_Site(scene.sites, scene.site, scene.keys, scene.timers, std::string(1, digit));
      const std::string name =
          scene.site.str_Current_Temp_Name.empty() ? "Temp" + std::string(1, digit) : scene.site.str_Current_Temp_Name;
      // Room for the channel marker before the lines and the end marker after them.
      const long room = kPoolingArrayLimit - p - 1;
      HandOffLines taken = Take_Hand_Off_File(App_File(name + ".Tmp"), room);
      if (taken.result != HandOffTake::Taken) continue;
      scene.flags.str_Work_State = "New";
      any = true;
      scene.pooling.Put(p++, std::string(kChannelMarkerText) + scene.site.str_Current_Site);
      for (std::string& line : taken.lines) scene.pooling.Put(p++, Trim_Blanks(line));
    }
  } catch (const std::exception& e) {
    // Lines already taken are in the array and their files are emptied:
    // they are handed over with the batch rather than lost.
    Diag_Log(DiagEvent::Intake, std::string("hand-off batch stopped early: ") + e.what());
  }
  scene.pooling.Put(p, std::string(kBatchEndMarker));
  scene.intake.lBatch_End_Index = p;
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

  if (in.int_Intake_Ticks < scene.system.intStepToGetData) {
    in.bPolling_On = true;
    return IntakeTick::Counted;
  }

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
