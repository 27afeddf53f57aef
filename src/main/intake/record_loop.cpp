#include "main/intake/record_loop.h"

#include <algorithm>
#include <exception>

#include "main/parsers/record_format_table.h"
#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/text.h"

namespace ovira {

namespace {

constexpr std::string_view kNorther2 = "NORTHER-2";
constexpr std::string_view kAlcatel = "ALCATEL 4400-3";

std::size_t Site_Index(const CurrentSite& site) {
  const std::string& s = site.str_Current_Site;
  return s.size() == 1 && s[0] >= '1' && s[0] <= '9' ? static_cast<std::size_t>(s[0] - '0') : 1;
}

std::string Without(std::string text, char c) {
  std::erase(text, c);
  return text;
}

// Marks a record as taken: busy mark, record mode, counted, dial codes empty.
void Take_Record(RecordLoopScene& s) {
  s.flags.bBusy = true;
  s.intake.str_Intake_Mode = "New";
  s.run.counters.LblCountAll += 1;
  s.run.call.str_Call_DialCode.clear();
  s.run.call.str_Out_DialCode.clear();
}

void Log_Unbuilt(RecordLoopScene& s, std::string_view format) {
  if (!s.loop.formats_logged_unbuilt.insert(std::string(format)).second) return;
  if (format.empty())
    Diag_Log("intake", "channel " + s.site.str_Current_Site +
                           " has no record format; its lines are kept in the raw archive");
  else
    Diag_Log("intake", "no parser for the record format \"" + std::string(format) +
                           "\" in this build; its lines are kept in the raw archive");
}

// Month files of an assembled record by the format's year rule, or nothing
// when its month or year characters do not name a month.
std::optional<MonthFiles> Assembled_Month_Files(std::string_view line, AdmitRule rule, const LocalDateTime& now) {
  RecordFormat shape;
  shape.admit = rule;
  const AdmitResult r = Admit_Record_Line(shape, line, now);
  if (r.admission != Admission::Accepted) return std::nullopt;
  return r.files;
}

AdmitRule Norther_Shape(int longer_than, int slash_at, int month_at) {
  AdmitRule r;
  r.longer_than = longer_than;
  r.slash_at[0] = slash_at;
  r.month_at = month_at;
  r.year = YearRule::Wrap;
  return r;
}

// Hands an assembled record to its format's parser, or rejects it.
void Parse_Assembled(RecordLoopScene& s, std::string_view format_name, const MonthFiles& files,
                     const std::string& line1, const std::string& line2) {
  const RecordFormat* format = Find_Record_Format(format_name);
  RecordParser parser = format_name == kNorther2 ? s.norther_parser : s.alcatel_parser;
  if (parser == nullptr && format != nullptr) parser = format->live;
  if (format == nullptr || parser == nullptr) {
    Log_Unbuilt(s, format_name);
    Archive_Rejected_Line(s.run, line1);
    if (!line2.empty()) Archive_Rejected_Line(s.run, line2, false);
    return;
  }
  s.run.call.str_Call_Log_File = files.log_file;
  s.run.call.str_Call_Report_File = files.report_file;
  s.run.edition = ParserEdition::Live;
  s.run.log_rejects = format->logs_rejects;
  parser(s.run, line1, line2);
}

void Handle_Norther_Record(RecordLoopScene& s, const NortherAssembly& a) {
  Take_Record(s);
  const std::string r = Trim_Blanks(a.line1);
  const std::string line2 = Trim_Blanks(a.line2);
  s.run.call.str_Call_Raw_Line = r;
  s.run.call.str_Call_Raw_Line2 = line2;
  if (r.empty()) return;  // a record without a known first line: counted only
  const char first = r[0];
  std::optional<AdmitRule> shape;
  if (first == 'N' || first == 'S' || first == 'E') shape = Norther_Shape(32, 28, 26);
  if (first == 'L') shape = Norther_Shape(68, 52, 50);
  std::optional<MonthFiles> files;
  if (shape) files = Assembled_Month_Files(r, *shape, s.run.settings.clock.Now());
  if (!files) {
    Archive_Rejected_Line(s.run, r);
    return;
  }
  Parse_Assembled(s, kNorther2, *files, r, line2);
}

// One entry for a NORTHER-2 site; true when it closed a record.
bool Norther_Entry(RecordLoopScene& s, long i, const std::string& entry) {
  NortherAssembly& a = s.loop.norther[Site_Index(s.site)];
  s.pooling.Put(i, entry);
  bool done = false;
  switch (a.phase) {
    case NortherAssembly::Phase::Start:
      if (entry.empty()) return false;
      a.first = entry[0];
      a.line2.clear();
      if (a.first == 'S' || a.first == 'N' || a.first == 'E' || a.first == 'L') {
        a.line1 = entry;
        a.phase = NortherAssembly::Phase::Record;
      } else {
        a.line1.clear();
        a.phase = NortherAssembly::Phase::Skip;
      }
      break;
    case NortherAssembly::Phase::Record:
      if (a.first == 'L') a.line2.clear();
      if (entry.empty()) done = true;
      else if (a.first != 'L' && entry[0] == '&') a.line2 = entry;
      break;
    case NortherAssembly::Phase::Skip:
      done = entry.empty();
      break;
  }
  s.pooling.Put(i, "Ready");
  if (!done) return false;
  const NortherAssembly record = a;
  a = NortherAssembly{};
  Handle_Norther_Record(s, record);
  return true;
}

// One entry for an ALCATEL 4400-3 site; true when it completed a record.
bool Alcatel_Entry(RecordLoopScene& s, long i, const std::string& entry) {
  s.pooling.Put(i, entry);
  if (entry.empty() || Char_Count(entry) != 80) return false;
  for (std::string_view heading : {"----------", "Page", "Duration", "TKNode"})
    if (entry.find(heading) != std::string::npos) return false;
  std::string& held = s.loop.str_Alcatel_First_Line[Site_Index(s.site)];
  if (Mid_Chars(entry, 78, 3) == "|0|") {
    // A first line that never got its second line is kept, not lost.
    if (!held.empty()) Archive_Rejected_Line(s.run, held);
    held = entry;
    return false;
  }
  if (Mid_Chars(entry, 76, 3) != "|B|") return false;
  if (held.empty()) {
    Archive_Rejected_Line(s.run, entry);
    return false;
  }
  const std::string first = held;
  held.clear();
  Take_Record(s);
  s.run.call.str_Call_Raw_Line = first;
  s.run.call.str_Call_Raw_Line2 = entry;
  const std::optional<MonthFiles> files =
      Month_File_Names(Trim_Blanks(Mid_Chars(first, 41, 2)), "20" + Trim_Blanks(Mid_Chars(first, 39, 2)));
  if (!files) {
    Archive_Rejected_Line(s.run, first);
    Archive_Rejected_Line(s.run, entry, false);
    return true;
  }
  Parse_Assembled(s, kAlcatel, *files, first, entry);
  return true;
}

// One entry on the general path; true when it was taken.
bool General_Entry(RecordLoopScene& s, long i, const std::string& entry) {
  if (entry.empty() || entry == "Ready" || entry == s.loop.str_Last_Taken_Line) return false;
  Take_Record(s);
  s.pooling.Put(i, "Ready");
  s.loop.str_Last_Taken_Line = entry;
  std::string line = Trim_Blanks(Without(entry, '\r'));
  line = Trim_Blanks(Without(line, '\n'));
  s.run.call.str_Call_Raw_Line = line;
  s.run.call.str_Call_Raw_Line2.clear();
  const std::string& format = s.keys.str_Current_Pabx;
  if (format.empty()) {
    // A channel without a record format: its lines are kept, not dropped.
    Log_Unbuilt(s, format);
    Archive_Rejected_Line(s.run, line);
    return true;
  }
  s.run.edition = ParserEdition::Live;
  switch (Dispatch_Live_Line(s.run, format, line)) {
    case DispatchOutcome::Parsed:
    case DispatchOutcome::Ignored:
      break;
    case DispatchOutcome::Not_Built:
      Log_Unbuilt(s, format);
      Archive_Rejected_Line(s.run, line, false);  // the dispatch counted it
      break;
    case DispatchOutcome::Not_Admitted:
    case DispatchOutcome::Dropped:
    case DispatchOutcome::Unknown:
      Archive_Rejected_Line(s.run, line, false);  // the dispatch counted it
      break;
  }
  return true;
}

void Channel_Marker(RecordLoopScene& s, const std::string& entry) {
  const char last = entry.back();
  if (last < '1' || last > '9') {
    // Not a channel: the line names no site table.
    Archive_Rejected_Line(s.run, entry);
    return;
  }
  s.intake.str_Pending_Site_Marker = entry;
  Select_Site(s.sites, s.site, s.keys, s.timers, entry);
}

RecordTick Batch_End(RecordLoopScene& s) {
  s.intake.bPolling_On = true;
  s.intake.bRecord_Timer_On = false;
  s.intake.str_Intake_Mode.clear();
  s.flags.bBusy = false;
  s.flags.str_Work_State = "Make_Ready";
  // Every call this batch queued is durable before the batch counts as done;
  // only then do its lines leave the intake file.
  s.queue.source_identity = 0;
  if (Sync_Pending_Journal(s.queue)) Empty_Intake_File();
  if (Val_Number(s.system.str_Save_Database_After_Analyze_Suddenly) > 0)
    Pending_Counter_Click(s.schedule, s.queue, s.flags);
  return RecordTick::Batch_End;
}

}  // namespace

void Archive_Rejected_Line(ParserRun& run, std::string_view line, bool count) {
  const LocalDateTime now = run.settings.clock.Now();
  const std::string mm = (now.month < 10 ? "0" : "") + std::to_string(now.month);
  const std::string name = "DATA-" + mm + std::to_string(now.year) + ".TXT";
  run.call.str_Call_Log_File = name;
  if (count) run.counters.LblErrShow += 1;
  // Through the archive writer when there is one: it puts the site's marker
  // in front when another site wrote that file last.
  if (run.services.archive_line) {
    run.services.archive_line(name, line);
    return;
  }
  const std::filesystem::path file = App_File("Record/" + name);
  if (!Append_File_Locked(file, Trim_Blanks(line) + "\n"))
    Diag_Log("intake", "could not keep a rejected line in " + file.string());
}

RecordTick Record_Loop_Tick(RecordLoopScene& s) {
  s.intake.bRecord_Timer_On = false;
  s.site.str_Current_Data_Prefix = "DATA-";
  long budget = std::max<long>(s.system.IntCount, 1);
  if (s.flags.str_Work_State == "New") {
    s.intake.str_Pending_Site_Marker.clear();
    s.flags.str_Work_State = "Continues";
    s.loop.lPoint_Pooling_Index = 1;
    s.intake.bRecord_Timer_On = true;
    return RecordTick::Started;
  }
  try {
    for (long i = s.loop.lPoint_Pooling_Index;; ++i) {
      if (i > kRecordLoopLastEntry || i > s.pooling.Filled()) return Batch_End(s);
      const std::string entry = Trim_Blanks(s.pooling.Get(i));
      if (entry == kBatchEndMarker) return Batch_End(s);
      if (entry.find(kChannelMarkerText) != std::string::npos) {
        Channel_Marker(s, entry);
        continue;
      }
      bool handled = false;
      s.queue.source_identity = Batch_Line_Identity(s.intake, i);
      if (s.keys.str_Current_Pabx == kNorther2)
        handled = Norther_Entry(s, i, entry);
      else if (s.keys.str_Current_Pabx == kAlcatel)
        handled = Alcatel_Entry(s, i, entry);
      else
        handled = General_Entry(s, i, entry);
      if (!handled) continue;
      s.intake.str_Intake_Mode.clear();
      if (--budget <= 0) {
        s.loop.lPoint_Pooling_Index = i + 1;
        s.intake.bRecord_Timer_On = true;
        return RecordTick::Worked;
      }
    }
  } catch (const std::exception& e) {
    // A fault inside a tick must not leave both timers off.
    Diag_Log("intake", std::string("record loop stopped the batch: ") + e.what());
    return Batch_End(s);
  }
}

}  // namespace ovira
