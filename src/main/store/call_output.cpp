#include "main/store/call_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <utility>
#include <limits>

#include "main/store/archive_redo.h"
#include "main/store/database.h"
#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "platform/kill_point.h"
#include "shared/text.h"

namespace ovira {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// A bar inside a value would split it in two: it is written as a slash. The
// value is copied whole and its bars are mended in place.
void Append_Value(std::string& line, std::string_view value) {
  const std::size_t from = line.size();
  line.append(value);
  std::replace(line.begin() + static_cast<std::ptrdiff_t>(from), line.end(), '|', '/');
  line.push_back('|');
}

// Characters from a 1-based position, nothing beyond the end.
std::string_view Chars_At(std::string_view text, size_t from, size_t count) {
  if (from < 1 || from > text.size()) return {};
  return text.substr(from - 1, count);
}

struct CallMonth {
  std::string_view mm;  // views into the date
  std::string_view yyyy;
  int month = 0;
  int year = 0;
  bool valid = false;
};

int Digits_Value(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// The month and year of the call's own date "DD/MM/YYYY".
CallMonth Month_Of_Date(std::string_view date) {
  CallMonth m;
  m.mm = Trim_Blanks_View(Chars_At(date, 4, 2));
  m.yyyy = Trim_Blanks_View(Chars_At(date, 7, 4));
  if (m.mm.size() == 2 && m.yyyy.size() == 4 && Is_All_Digits(m.mm) && Is_All_Digits(m.yyyy)) {
    m.month = Digits_Value(m.mm);
    m.year = Digits_Value(m.yyyy);
    m.valid = Month_File_Month_Valid(m.month, m.year);
  }
  return m;
}

// The month file name of a valid month. Calls come a month at a time, so
// the last name made is kept.
const std::string& Month_File_Name_Of(const CallMonth& m) {
  thread_local int kept_month = 0;
  thread_local int kept_year = 0;
  thread_local std::string kept_name;
  if (m.month != kept_month || m.year != kept_year || kept_name.empty()) {
    kept_name = Month_File_Name(m.month, m.year);
    kept_month = m.month;
    kept_year = m.year;
  }
  return kept_name;
}

// The paths of the raw archives in the Record folder.
AppFolderPaths& Archive_Paths() {
  thread_local AppFolderPaths paths("Record");
  return paths;
}

// Adds a raw line to an archive text: trimmed, ended by CR LF.
void Add_Archive_Line(std::string& text, std::string_view line) {
  text += Trim_Blanks_View(line);
  text += kCrLf;
}

// Appends an archive text of a site's lines to <app>/Record/<log_file>.
bool Append_Archive_Text(RawArchiveSites& sites, std::string_view log_file, std::string_view site,
                         std::string_view text) {
  const std::string file(log_file);
  const std::string this_site = site.empty() ? std::string("1") : std::string(site);
  if (file.empty() || !sites.Append(file, this_site, text)) {
    Diag_Log(DiagEvent::Archive, "cannot append to the raw archive Record/" + file);
    return false;
  }
  return true;
}

bool Make_Record_Folder() {
  std::error_code ec;
  const auto folder = App_File("Record");
  std::filesystem::create_directories(folder, ec);
  return std::filesystem::is_directory(folder, ec);
}

// Opens an archive file for appending; `made` tells whether it was created.
int Open_Archive(const std::string& path, bool& made) {
  made = false;
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    made = fd >= 0;
  }
  return fd;
}

std::string Zero_When_Dash(const std::string& value, std::string_view zero) {
  return value == "-" ? std::string(zero) : value;
}

}  // namespace

RawArchiveSites::~RawArchiveSites() { Close(); }

RawArchiveSites& RawArchiveSites::operator=(RawArchiveSites&& other) noexcept {
  if (this != &other) {
    Close();
    last_site_by_file = std::move(other.last_site_by_file);
    waiting_ = std::move(other.waiting_);
    other.waiting_.clear();
    named_ = std::exchange(other.named_, 0);
    unsynced_ = std::move(other.unsynced_);
    other.unsynced_.clear();
    folder_unsynced_ = std::exchange(other.folder_unsynced_, false);
    flush_failures_ = std::exchange(other.flush_failures_, 0);
  }
  return *this;
}

void RawArchiveSites::Close() { Flush(); }

namespace {

std::string Marker_Line(std::string_view site) { return std::string(kSiteMarkerText) + std::string(site) + "\r\n"; }

// The length of a file; 0 when it is missing.
std::uintmax_t File_Length(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uintmax_t>(st.st_size) : 0;
}

}  // namespace

bool RawArchiveSites::Append(const std::string& file, const std::string& site, std::string_view lines) {
  if (file.empty()) return false;
  // A marker first when this file's last lines came from another site, or
  // when the file is new to this run.
  const auto last = last_site_by_file.find(file);
  const bool marker = last == last_site_by_file.end() || last->second != site;
  // Lines a journal write has named keep their text as named.
  if (waiting_.size() == named_ || waiting_.back().file != file) {
    // A folder that cannot be made shows at once, not at the write.
    if (!Make_Record_Folder()) return false;
    const std::string& path = Archive_Paths().Of(file);
    waiting_.push_back(Waiting{file, path, site, {}});
  }
  std::string& text = waiting_.back().text;
  if (marker) text += Marker_Line(site);
  text += lines;
  if (last == last_site_by_file.end())
    last_site_by_file.emplace(file, site);
  else if (last->second != site)
    last->second = site;
  return true;
}

std::string RawArchiveSites::Redo_Lines(bool all) {
  std::string out;
  std::unordered_map<std::string, std::uintmax_t> ends;  // per path: where the next line will begin
  for (std::size_t i = 0; i < waiting_.size(); ++i) {
    Waiting& w = waiting_[i];
    auto end = ends.find(w.path);
    if (end == ends.end()) end = ends.emplace(w.path, File_Length(w.path)).first;
    // An empty file begins with the marker of its first line's site.
    if (end->second == 0 && !std::string_view(w.text).starts_with(kSiteMarkerText))
      w.text.insert(0, Marker_Line(w.site));
    if (i < named_ && !all) {
      // Named by an earlier write, not written yet: it comes first.
      end->second += w.text.size();
      continue;
    }
    std::string_view rest = w.text;
    while (!rest.empty()) {
      const std::size_t stop = rest.find(kCrLf);
      const std::string_view line = rest.substr(0, stop);
      Append_Archive_Redo_Line(out, end->second, w.file, line);
      end->second += line.size() + kCrLf.size();
      rest.remove_prefix(stop == std::string_view::npos ? rest.size() : stop + kCrLf.size());
    }
  }
  named_ = waiting_.size();
  return out;
}

bool RawArchiveSites::Flush() { return Write_Waiting(waiting_.size()); }

bool RawArchiveSites::Flush_Named() { return Write_Waiting(named_); }

bool RawArchiveSites::Write_Waiting(std::size_t count) {
  bool all = true;
  bool any = false;
  count = std::min(count, waiting_.size());
  for (std::size_t i = 0; i < count; ++i) {
    Waiting& w = waiting_[i];
    if (w.text.empty()) continue;
    any = true;
    int fd = -1;
    bool made = false;
    if (Make_Record_Folder()) fd = Open_Archive(w.path, made);
    if (made) folder_unsynced_ = true;
    if (fd >= 0) unsynced_.insert(w.path);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size == 0 &&
        !std::string_view(w.text).starts_with(kSiteMarkerText))
      w.text.insert(0, Marker_Line(w.site));
    std::string_view rest = w.text;
    while (fd >= 0 && !rest.empty()) {
      const ssize_t n = ::write(fd, rest.data(), rest.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      rest.remove_prefix(static_cast<size_t>(n));
    }
    const int error = errno;
    if (fd >= 0) ::close(fd);
    if (!rest.empty()) {
      Diag_Log(DiagEvent::Archive, "cannot append to the raw archive Record/" + w.file + ": " + System_Reason(error) +
                                       "; " + std::to_string(rest.size()) + " bytes are lost");
      ++flush_failures_;
      // Whatever was written, the next line starts behind a marker.
      last_site_by_file.erase(w.file);
      all = false;
    }
  }
  waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(count));
  named_ = named_ > count ? named_ - count : 0;
  if (any) Kill_Point("archive-flushed");
  return all;
}

bool RawArchiveSites::Sync_Written() {
  bool ok = true;
  for (auto it = unsynced_.begin(); it != unsynced_.end();) {
    if (Sync_File(*it)) {
      it = unsynced_.erase(it);
    } else {
      Diag_Log(DiagEvent::Archive, "cannot sync the raw archive " + *it + ": " + System_Reason(errno));
      ok = false;
      ++it;
    }
  }
  // A new file's name, and the folder's own where it was made with it.
  if (ok && folder_unsynced_) {
    ok = Sync_Folder(App_File("Record")) && Sync_Folder(App_Path());
    if (!ok) Diag_Log(DiagEvent::Archive, "cannot sync the folder of the raw archives: " + System_Reason(errno));
    folder_unsynced_ = !ok;
  }
  return ok;
}

void Fill_Call_Output_Record(CurrentCall& call, CallOutputRecord& out, std::string_view str_Current_Site) {
  call.str_Call_Space.assign(str_Current_Site == "1" ? std::string_view() : str_Current_Site);
  if (Trim_Blanks_View(call.str_Call_DialNumber).empty()) call.str_Call_DialNumber = "-";
  out.str_Out_Space = call.str_Call_Space;
  out.str_Out_User = call.str_Call_User;
  out.str_Out_DialNumber = call.str_Call_DialNumber;
  out.str_Out_Date = call.str_Call_Date;
  out.str_Out_LongTime = call.str_Call_LongTime;
  out.str_Out_Time.assign(Trim_Blanks_View(call.str_Call_Time));
  out.str_Out_Authorize = call.str_Call_Authorize;
  out.str_Out_Start = call.str_Call_Start;
  out.str_Out_Extension = call.str_Call_Extension;
  out.str_Out_Next = call.str_Call_Next;
  // Column 3 of the trunk row is its port name.
  out.str_Out_Trunk.assign(Trim_Blanks_View(call.CurrentTrunkRecord[2]));
  if (out.str_Out_Trunk.empty()) out.str_Out_Trunk = call.str_Call_Trunk;
  out.str_Out_LongMin = call.str_Call_LongMin;
  out.str_Out_Min = call.str_Call_Min;
  out.str_Out_Charge = call.str_Call_Charge;
  out.str_Out_Rate = call.str_Call_Rate;
  out.str_Out_Total = call.str_Call_Total;
  out.str_Out_Status = call.str_Call_Status;
  out.str_Out_Destination = call.str_Call_Destination;
  out.str_Out_DestinationGroup = call.str_Call_DestinationGroup;
  out.str_Out_Department = call.str_Call_Department;
  const long long destype = Val_Whole(call.str_Call_Destype);
  out.int_Out_Destype = static_cast<std::int16_t>(
      std::clamp<long long>(destype, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

void Append_Call_Values(std::string& line, std::string_view show, const CurrentCall& call,
                        const CallOutputRecord& out, const std::string& dial_code) {
  Append_Value(line, show);
  for (const std::string* v :
       {&out.str_Out_Space, &out.str_Out_User, &out.str_Out_DialNumber, &out.str_Out_Date, &out.str_Out_LongTime,
        &out.str_Out_Time, &out.str_Out_Authorize, &out.str_Out_Start, &out.str_Out_Extension, &out.str_Out_Next,
        &out.str_Out_Trunk, &out.str_Out_LongMin, &out.str_Out_Min, &out.str_Out_Charge, &out.str_Out_Rate,
        &out.str_Out_Total, &out.str_Out_Status, &out.str_Out_Destination, &out.str_Out_DestinationGroup,
        &out.str_Out_Department, &call.str_Call_Destype, &call.str_Call_StatusThai, &call.str_Call_StatusEnglish,
        &call.str_Call_DestinationThai, &call.str_Call_DestinationEnglish, &call.str_Call_DepThai,
        &call.str_Call_DepEnglish, &call.str_Call_NameThai, &call.str_Call_NameEnglish, &dial_code})
    Append_Value(line, *v);
}

namespace {

// The values of a call line, behind what the text holds.
void Append_Call_Record_Line(std::string& line, const CurrentCall& call, const CallOutputRecord& out) {
  char show[8];
  const auto shown = std::to_chars(show, show + sizeof show, call.int_Call_Show);
  Append_Call_Values(line, std::string_view(show, static_cast<size_t>(shown.ptr - show)), call, out,
                     call.str_Call_DialCode);
}

}  // namespace

std::string Call_Record_Line(const CurrentCall& call, const CallOutputRecord& out) {
  std::string line;
  line.reserve(320);
  Append_Call_Record_Line(line, call, out);
  return line;
}

std::string Pending_Queue_Entry(std::string_view report_file, std::string_view line) {
  std::string entry;
  entry.reserve(report_file.size() + 1 + line.size());
  for (std::string_view part : {report_file, std::string_view("|"), line}) {
    for (std::size_t from = 0; from < part.size();) {
      const std::size_t to = std::min(Find_Line_Break(part, from), part.size());
      entry.append(part.substr(from, to - from));
      from = to + 1;
    }
  }
  return entry;
}

bool Append_Raw_Archive(RawArchiveSites& sites, std::string_view log_file, std::string_view site,
                        std::span<const std::string> lines) {
  std::string text;
  for (const auto& l : lines) Add_Archive_Line(text, l);
  return Append_Archive_Text(sites, log_file, site, text);
}

bool Create_Missing_Month_Files(std::string_view report_file, const SummaryBuildSwitches& switches) {
  bool all = Make_Record_Folder();
  std::string error;
  if (!Create_Database_File(Record_File(report_file), Month_Schema(), &error)) {
    Diag_Log(DiagEvent::Store, "cannot create Record/" + std::string(report_file) + ": " + error);
    all = false;
  }
  for (SummaryKind kind : kSummaryKinds) {
    if (!Summary_Kind_Built(switches, kind)) continue;
    const std::string name = Summary_File_Name(kind, report_file);
    if (!Create_Database_File(Record_File(name), Summary_Schema(kind), &error)) {
      Diag_Log(DiagEvent::Store, "cannot create Record/" + name + ": " + error);
      all = false;
    }
  }
  return all;
}

std::string Call_Slip_Line(const CallOutputRecord& out) {
  const std::string fields[] = {"",
                                out.str_Out_User,
                                out.str_Out_DialNumber == "-" ? std::string("0") : out.str_Out_DialNumber,
                                out.str_Out_Date,
                                out.str_Out_LongTime,
                                "",
                                out.str_Out_Extension,
                                "",
                                out.str_Out_Trunk,
                                out.str_Out_LongMin,
                                out.str_Out_Min + ":00",
                                Zero_When_Dash(out.str_Out_Charge, "0.00"),
                                Zero_When_Dash(out.str_Out_Rate, "0.00"),
                                Zero_When_Dash(out.str_Out_Total, "0.00"),
                                "",
                                out.str_Out_Destination};
  std::string line;
  for (size_t i = 0; i < std::size(fields); ++i) {
    if (i) line += '\t';
    line += fields[i];
  }
  return line;
}

void Queue_Call_Record(CurrentCall& call, CallOutputState& state, PendingQueue& pending_queue,
                       const CallOutputInputs& in) {
  // Site and output record.
  Fill_Call_Output_Record(call, state.out, in.site.str_Current_Site);
  // The first call after a store run opens a new run of calls.
  if (state.str_Month_File_Mode.empty()) state.str_Month_File_Mode = "New";
  // The call belongs to the month it started in. A date that names no
  // month keeps the files the record loop chose for the record.
  const CallMonth month = Month_Of_Date(state.out.str_Out_Date);
  if (month.valid) {
    call.str_Call_Report_File = Month_File_Name_Of(month);
  } else {
    Diag_Log(DiagEvent::Store,
             "call dated \"" + state.out.str_Out_Date + "\" filed under " + call.str_Call_Report_File);
  }
  // Month databases; a rebuild has made its own.
  if (state.str_Month_File_Mode != "Reload" && state.month_files_ready != call.str_Call_Report_File) {
    if (!call.str_Call_Report_File.empty() && Create_Missing_Month_Files(call.str_Call_Report_File, in.switches)) {
      state.month_files_ready = call.str_Call_Report_File;
    } else {
      ++state.month_file_failures;
    }
  }
  // Raw archive, live intake only.
  if (in.str_Intake_Mode == "New") {
    if (month.valid) {
      const std::string_view prefix =
          in.site.str_Current_Data_Prefix.empty() ? std::string_view("DATA-") : in.site.str_Current_Data_Prefix;
      call.str_Call_Log_File.assign(prefix).append(month.mm).append(month.yyyy).append(".TXT");
    }
    std::string& text = state.archive_text;
    text.clear();
    Add_Archive_Line(text, call.str_Call_Raw_Line);
    if (in.str_Current_Pabx == "NORTHER-2") {
      Add_Archive_Line(text, call.str_Call_Raw_Line2);
      if (call.str_Call_Raw_Line.empty() || call.str_Call_Raw_Line.front() != 'T') Add_Archive_Line(text, {});
    } else if (in.str_Current_Pabx == "ALCATEL 4400-3") {
      Add_Archive_Line(text, call.str_Call_Raw_Line2);
    }
    if (!Append_Archive_Text(state.archive_sites, call.str_Call_Log_File, in.site.str_Current_Site, text))
      ++state.archive_failures;
    state.archive_failures += state.archive_sites.Take_Flush_Failures();
    // Without a journal that carries them, the lines are written at the
    // journal's write all the same.
    if (!pending_queue.before_journal_write && !pending_queue.archive_redo)
      pending_queue.before_journal_write = [&sites = state.archive_sites] { sites.Flush(); };
  }
  // Queue.
  // A rebuild's calls are not journaled: a broken rebuild is simply done again.
  // The entry is the month file, "|" and the call line, built in one text;
  // the queue takes its line breaks out as it takes it.
  std::string entry;
  entry.reserve(call.str_Call_Report_File.size() + 1 + 320);
  entry.append(call.str_Call_Report_File).push_back('|');
  Append_Call_Record_Line(entry, call, state.out);
  Queue_Pending_Entry(pending_queue, std::move(entry), in.str_Intake_Mode == "New");
  // Call slip.
  if (Upper_Ascii(in.str_Deferred_Action) != "RELOAD-2" && Auto_Slip_On(in.lists) &&
      Val_Number(Is_Slip_Extension(in.lists, state.out.str_Out_User)) == 1) {
    for (auto& slot : state.SlipLineBuffer) {
      if (Trim_Blanks_View(slot).empty()) {
        slot = Call_Slip_Line(state.out);
        break;
      }
    }
    state.bSlip_Lines_Waiting = 1;
  }
}

}  // namespace ovira
