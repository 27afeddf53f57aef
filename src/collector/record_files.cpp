#include "collector/record_files.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "platform/kill_point.h"
#include "shared/text.h"

namespace ovira {

std::filesystem::path Hand_Off_File(std::string_view site_digit) {
  return App_Path() / ("Temp" + std::string(site_digit) + ".Tmp");
}

std::filesystem::path Archive_File(std::string_view site_digit, const LocalDateTime& at) {
  char month[16];
  std::snprintf(month, sizeof month, "%04d%02d", at.year % 10000, at.month % 100);
  return App_Path() / "Data" / ("DT" + std::string(site_digit) + "-" + month + ".txt");
}

bool RecordFiles::Append_Own_Line(const std::filesystem::path& file, const std::string& text) {
  // A copy stopped in the middle of a line left it without its end: the
  // next record must not run on from it, and a record cut short is no
  // record. It is named in the log, as the only place it still shows: by
  // its length and its start, since the bytes a damaged disk leaves may be
  // any number and any bytes.
  TornTail torn;
  bool created = false;
  const bool ok = Append_File_Self_Locked(file, text, &torn, &created);
  if (file == Hand_Off_File(site_)) {
    name_unsynced_ = name_unsynced_ || created;
    unsynced_ = unsynced_ || ok;
  }
  if (torn.size > 0)
    Diag_Log(DiagEvent::Collector, "a line cut short by an earlier stop is taken out of " + file.filename().string() +
                                       " (" + std::to_string(torn.size) + " bytes): \"" + Printable_Excerpt(torn.start) +
                                       "\"");
  return ok;
}

bool RecordFiles::Retry() {
  while (!backlog_.empty()) {
    Held& h = backlog_.front();
    std::error_code ec;
    std::filesystem::create_directories(h.file.parent_path(), ec);
    if (!Append_Own_Line(h.file, h.text)) return false;
    backlog_.pop_front();
  }
  if (logged_) {
    Diag_Log(DiagEvent::Collector, "held record lines written");
    logged_ = false;
  }
  return true;
}

void RecordFiles::Sync_Hand_Off() {
  if (!unsynced_) return;
  unsynced_ = false;
  const std::filesystem::path file = Hand_Off_File(site_);
  // The main program may have taken and emptied it meanwhile: nothing to
  // keep then. A failed sync is logged; the lines stay written.
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  // The name first: once the file's own sync is done, a cut keeps both.
  // Until then the name may be one that no sync of its folder has kept: an
  // earlier copy that made the file may have been stopped before its own
  // folder sync.
  if (name_unsynced_) {
    Kill_Point("hand-off-folder-sync");
    name_unsynced_ = !Sync_Folder(file.parent_path());
    if (name_unsynced_)
      Diag_Log(DiagEvent::Collector,
               "cannot sync the folder of " + file.filename().string() + ": " + System_Reason(errno));
  }
  if (!Sync_File(file))
    Diag_Log(DiagEvent::Collector, "cannot sync " + file.filename().string() + ": " + System_Reason(errno));
}

void RecordFiles::Append(const std::filesystem::path& file, std::string_view line) {
  std::string text(line);
  text += "\r\n";
  // Lines held back go first, so every file keeps the order of arrival.
  if (backlog_.empty() || Retry()) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (Append_Own_Line(file, text)) return;
  }
  if (!logged_) {
    Diag_Log(DiagEvent::Collector,
             "cannot write " + file.filename().string() + "; record lines held for a later attempt");
    logged_ = true;
  }
  if (backlog_.size() >= kMaxBacklog) {
    backlog_.pop_front();
    Diag_Log(DiagEvent::Collector, "held record lines over " + std::to_string(kMaxBacklog) + "; oldest dropped");
  }
  backlog_.push_back({file, std::move(text)});
}

}  // namespace ovira
