#include "main/intake/record_loop.h"

#include <algorithm>
#include <exception>

#include "main/parsers/record_format_table.h"
#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "platform/kill_point.h"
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
    Diag_Log(DiagEvent::Intake, "channel " + s.site.str_Current_Site +
                           " has no record format; its lines are kept in the raw archive");
  else
    Diag_Log(DiagEvent::Intake, "no parser for the record format \"" + std::string(format) +
                           "\" in this build; its lines are kept in the raw archive");
}

// What a parser did with a record, read from the error count and the queue.
struct RecordOutcomeWatch {
  const RecordLoopScene& s;
  long errors;
  std::size_t queued;
  explicit RecordOutcomeWatch(const RecordLoopScene& scene)
      : s(scene), errors(scene.run.counters.LblErrShow), queued(scene.queue.entries.size()) {}
  bool Counted_Error() const { return s.run.counters.LblErrShow > errors; }
  bool Queued_Call() const { return s.queue.entries.size() > queued; }
};

// A record its parser rejected (and counted) goes to the present month's
// raw archive, so that a person or a rebuild still finds it. A record that
// queued a call is in the archive already, as is a line the format keeps
// there itself.
void Keep_If_Rejected(RecordLoopScene& s, const RecordOutcomeWatch& watch, std::initializer_list<std::string_view> lines) {
  if (!watch.Counted_Error() || watch.Queued_Call() || s.run.line_archived) return;
  for (std::string_view line : lines)
    if (!line.empty()) Archive_Rejected_Line(s.run, line, false);
}

// A record whose handling failed is logged and kept as a rejected record;
// the batch goes on with the next entry. A call it queued before the fault
// is in the archive already and is not kept twice.
void Keep_Faulting_Record(RecordLoopScene& s, const RecordOutcomeWatch& watch,
                          std::initializer_list<std::string_view> lines, std::string_view what) {
  Diag_Log(DiagEvent::Intake, "a record of channel " + s.site.str_Current_Site +
                                  " could not be handled and is kept in the raw archive: " + std::string(what));
  if (watch.Queued_Call() || s.run.line_archived) return;
  bool count = !watch.Counted_Error();
  for (std::string_view line : lines) {
    if (line.empty()) continue;
    Archive_Rejected_Line(s.run, line, count);
    count = false;
  }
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
  s.run.line_archived = false;
  const RecordOutcomeWatch watch(s);
  try {
    parser(s.run, line1, line2);
  } catch (const std::exception& e) {
    Keep_Faulting_Record(s, watch, {line1, line2}, e.what());
    return;
  }
  Keep_If_Rejected(s, watch, {line1, line2});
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
    // A first line that never got its second line is kept, not lost. The
    // same first line again (a batch handed over once more after a stop)
    // replaces nothing.
    if (!held.empty() && held != entry) Archive_Rejected_Line(s.run, held);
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
  // The entry comes trimmed; only a line that holds a line break is cut again.
  const bool has_break = Has_Line_Break(entry);
  std::string cut;
  if (has_break) {
    cut = Trim_Blanks(Without(entry, '\r'));
    cut = Trim_Blanks(Without(cut, '\n'));
  }
  const std::string& line = has_break ? cut : entry;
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
  const RecordOutcomeWatch watch(s);
  DispatchOutcome outcome = DispatchOutcome::Ignored;
  try {
    outcome = Dispatch_Live_Line(s.run, format, line);
  } catch (const std::exception& e) {
    Keep_Faulting_Record(s, watch, {line}, e.what());
    return true;
  }
  switch (outcome) {
    case DispatchOutcome::Parsed:
      Keep_If_Rejected(s, watch, {line});
      break;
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

// One entry of the batch; true when it was taken as a record.
bool Loop_Entry(RecordLoopScene& s, long i, const std::string& entry) {
  if (entry.find(kChannelMarkerText) != std::string::npos) {
    Channel_Marker(s, entry);
    return false;
  }
  if (s.keys.str_Current_Pabx == kNorther2) return Norther_Entry(s, i, entry);
  if (s.keys.str_Current_Pabx == kAlcatel) return Alcatel_Entry(s, i, entry);
  return General_Entry(s, i, entry);
}

// What a site held of a record before an entry: whether a NORTHER-2 record
// was begun, and the ALCATEL 4400-3 first line. Site 0: the entry is a
// channel marker.
struct HeldBefore {
  std::size_t site = 0;
  bool norther_begun = false;
  std::string alcatel;
};

HeldBefore Held_Before(const RecordLoopScene& s, const std::string& entry) {
  if (entry.find(kChannelMarkerText) != std::string::npos) return {};
  const std::size_t site = Site_Index(s.site);
  return {site, s.loop.norther[site].phase != NortherAssembly::Phase::Start, s.loop.str_Alcatel_First_Line[site]};
}

// After an intake line: its site's hand-over mark moves to it when the site
// holds no part of a record, or to the site's line before it when the part
// the site holds began with it (all its earlier lines are done with). A part
// begun earlier keeps the mark where it is, so a restart parses that part
// again.
void Note_Handed_Over(RecordLoopScene& s, std::uint64_t id, const HeldBefore& before) {
  if (id == 0 || before.site == 0) return;
  const std::size_t site = before.site;
  const bool norther = s.loop.norther[site].phase != NortherAssembly::Phase::Start;
  const std::string& alcatel = s.loop.str_Alcatel_First_Line[site];
  JournalIdentity& mark = s.queue.handed_through[site];
  std::uint64_t& previous = s.loop.last_line_of_site[site];
  if (!norther && alcatel.empty())
    mark = std::max(mark, id);
  else if ((norther && !before.norther_begun) || (!alcatel.empty() && alcatel != before.alcatel))
    mark = std::max(mark, previous);
  previous = id;
}

RecordTick Batch_End(RecordLoopScene& s) {
  s.intake.bPolling_On = true;
  s.intake.bRecord_Timer_On = false;
  s.intake.str_Intake_Mode.clear();
  s.flags.bBusy = false;
  s.flags.str_Work_State = "Make_Ready";
  // Every call this batch queued, and every line it left waiting for its
  // second line, is durable before the batch counts as done; only then do
  // its lines leave the intake file.
  // The held lines name the batch's last intake line as accounted for, so
  // that a stop right after they are written does not parse the batch's
  // lines a second time. They are written only once the journal holds the
  // batch's calls: a stop before that (or a journal that cannot be written)
  // leaves the earlier mark, and the next start parses the batch again.
  std::uint64_t through = 0;
  for (const std::uint64_t id : s.intake.batch_line_ids) through = std::max(through, id);
  s.queue.source_identity = 0;
  IntakeState& in = s.intake;
  const bool journaled = Sync_Pending_Journal(s.queue);
  // A slice of a backlog leaves the intake file as it is: its lines are
  // passed over by the held lines' mark and the sites' hand-over marks, and
  // the rest is still to be read. With the intake file empty, no line is
  // left for the marks to pass over.
  if (journaled && Save_Held_Lines(s.loop, through) && !in.bIntake_Lines_Waiting && Empty_Intake_File()) {
    s.queue.handed_through = {};
    in.intake_file_read_at = 0;
    in.slice_site_marker = {};
  }
  // The next slice is read at once. The store goes on beside it while the
  // queue holds less than a slice; past that, a store run takes the queue
  // first, so the queue never holds much more than two slices.
  if (in.bIntake_Lines_Waiting) in.bRead_At_Once = true;
  const bool store_now = !in.bIntake_Lines_Waiting || Pending_Count(s.queue) >= kIntakeSliceLines;
  if (store_now && Val_Number(s.system.str_Save_Database_After_Analyze_Suddenly) > 0 &&
      Pending_Counter_Click(s.schedule, s.queue, s.flags))
    s.schedule.bAfter_Click_At_Once = s.loop.backlog;
  return RecordTick::Batch_End;
}

}  // namespace

void Archive_Rejected_Line(ParserRun& run, std::string_view line, bool count) {
  const std::string name = Present_Month_Archive(run.settings.clock.Now());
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
    Diag_Log(DiagEvent::Archive, "could not keep a rejected line in " + file.string());
}

namespace {

constexpr std::string_view kHeldRecord = "Record";
constexpr std::string_view kHeldSkip = "Skip";
constexpr std::string_view kHeldThrough = "Through";

// One header line per held item, then its lines: an ALCATEL first line
// takes one, a NORTHER-2 record two (its first line and its last "&" line).
// A first line "Through|<identity>" names the last intake-file line whose
// effect the held lines already contain.
std::string Held_Lines_Text(const RecordLoopState& loop) {
  std::string text;
  if (loop.held_through != 0) text += std::string(kHeldThrough) + "|" + std::to_string(loop.held_through) + "\n";
  for (std::size_t site = 1; site < loop.norther.size(); ++site) {
    const NortherAssembly& a = loop.norther[site];
    if (a.phase == NortherAssembly::Phase::Start) continue;
    text += std::string(kNorther2) + "|" + std::to_string(site) + "|" +
            std::string(a.phase == NortherAssembly::Phase::Record ? kHeldRecord : kHeldSkip) + "|" +
            std::to_string(static_cast<unsigned char>(a.first)) + "\n" + a.line1 + "\n" + a.line2 + "\n";
  }
  for (std::size_t site = 1; site < loop.str_Alcatel_First_Line.size(); ++site) {
    const std::string& held = loop.str_Alcatel_First_Line[site];
    if (!held.empty()) text += std::string(kAlcatel) + "|" + std::to_string(site) + "|\n" + held + "\n";
  }
  return text;
}

// The held lines of a text as Held_Lines_Text writes it; false when the
// text is not of that form.
bool Read_Held_Lines(std::string_view text, RecordLoopState& loop) {
  // Split by hand: an empty last line (a record without its "&" line) counts.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) return false;  // a torn last line
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::array<NortherAssembly, 10> norther{};
  std::array<std::string, 10> alcatel{};
  std::uint64_t through = 0;
  std::size_t k = 0;
  if (!lines.empty() && lines[0].starts_with(std::string(kHeldThrough) + "|")) {
    const std::string number = lines[0].substr(kHeldThrough.size() + 1);
    if (number.empty() || number.size() > 19 || !Is_All_Digits(number)) return false;
    through = std::stoull(number);
    k = 1;
  }
  while (k < lines.size()) {
    const std::vector<std::string> head = Split_Text(lines[k], "|");
    if (head.size() < 3 || head[1].size() != 1 || head[1][0] < '1' || head[1][0] > '9') return false;
    const auto site = static_cast<std::size_t>(head[1][0] - '0');
    if (head[0] == kAlcatel && head.size() == 3 && k + 1 < lines.size() && !lines[k + 1].empty()) {
      alcatel[site] = lines[k + 1];
      k += 2;
      continue;
    }
    if (head[0] != kNorther2 || head.size() != 4 || k + 2 >= lines.size()) return false;
    NortherAssembly& a = norther[site];
    if (head[2] == kHeldRecord)
      a.phase = NortherAssembly::Phase::Record;
    else if (head[2] == kHeldSkip)
      a.phase = NortherAssembly::Phase::Skip;
    else
      return false;
    const long long first = Val_Whole(head[3]);
    if (!Is_All_Digits(head[3]) || first < 0 || first > 255) return false;
    a.first = static_cast<char>(static_cast<unsigned char>(first));
    a.line1 = lines[k + 1];
    a.line2 = lines[k + 2];
    k += 3;
  }
  loop.norther = norther;
  loop.str_Alcatel_First_Line = alcatel;
  loop.held_through = through;
  return true;
}

}  // namespace

bool Save_Held_Lines(RecordLoopState& loop, std::uint64_t through) {
  loop.held_through = std::max(loop.held_through, through);
  const std::string text = Held_Lines_Text(loop);
  if (text == loop.held_lines_written) return true;
  const std::filesystem::path file = App_File(std::string(kHeldLinesFile));
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (!Replace_File(file, text)) {
    if (!loop.held_lines_write_failed)
      Diag_Log(DiagEvent::Intake, "could not write " + file.string() +
                                      "; the lines waiting for their second line are tried again at the next batch");
    loop.held_lines_write_failed = true;
    return false;
  }
  if (loop.held_lines_write_failed) Diag_Log(DiagEvent::Intake, "wrote " + file.string() + " again");
  loop.held_lines_write_failed = false;
  loop.held_lines_written = text;
  return true;
}

void Load_Held_Lines(RecordLoopState& loop) {
  const std::filesystem::path file = App_File(std::string(kHeldLinesFile));
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  const std::optional<std::string> text = Read_File(file);
  if (text && Read_Held_Lines(*text, loop)) {
    loop.held_lines_written = *text;
    return;
  }
  // Kept for a person to read; the next write starts a new file.
  std::filesystem::path aside = file;
  aside += ".unread";
  const bool kept = Rename_Durable(file, aside);
  Diag_Log(DiagEvent::Intake, "could not read " + file.string() + (kept ? "; kept as " + aside.string() : ""));
}

RecordTick Record_Loop_Tick(RecordLoopScene& s) {
  s.intake.bRecord_Timer_On = false;
  s.site.str_Current_Data_Prefix = "DATA-";
  const long at_least = std::max<long>(s.system.IntCount, 1);
  long taken = 0;
  if (s.flags.str_Work_State == "New") {
    // First lines held before a stop whose records were completed (their
    // calls journaled) in the batch the stop cut short.
    for (std::size_t site = 1; site < s.intake.held_lines_spent.size(); ++site) {
      if (!s.intake.held_lines_spent[site]) continue;
      s.loop.norther[site] = NortherAssembly{};
      s.loop.str_Alcatel_First_Line[site].clear();
    }
    s.intake.held_lines_spent = {};
    s.intake.str_Pending_Site_Marker.clear();
    s.flags.str_Work_State = "Continues";
    s.loop.lPoint_Pooling_Index = 1;
    s.loop.backlog = false;
    s.intake.bRecord_Timer_On = true;
    return RecordTick::Started;
  }
  const WorkTime started = Work_Now(s.work_clock);
  for (long i = s.loop.lPoint_Pooling_Index;; ++i) {
    if (i > kRecordLoopLastEntry || i > s.pooling.Filled()) return Batch_End(s);
    const std::string entry = Trim_Blanks(s.pooling.Get(i));
    if (entry == kBatchEndMarker) return Batch_End(s);
    bool handled = false;
    const std::uint64_t line_id = Batch_Line_Identity(s.intake, i);
    s.queue.source_identity = line_id;
    const HeldBefore held_before = Held_Before(s, entry);
    const RecordOutcomeWatch watch(s);
    try {
      handled = Loop_Entry(s, i, entry);
    } catch (const std::exception& e) {
      // A fault outside a parser: the entry is kept and the batch goes on.
      s.pooling.Put(i, "Ready");
      try {
        Keep_Faulting_Record(s, watch, {entry}, e.what());
      } catch (const std::exception& again) {
        Diag_Log(DiagEvent::Archive, std::string("a faulting record could not be kept: ") + again.what());
      }
      handled = true;
    }
    Note_Handed_Over(s, line_id, held_before);
    if (!handled) continue;
    s.intake.str_Intake_Mode.clear();
    // The tick's work is measured after every record.
    const bool slice_used =
        Work_Now(s.work_clock) - started >= s.tick_work || (s.store_waits && s.store_waits());
    if (++taken >= at_least && slice_used) {
      s.loop.lPoint_Pooling_Index = i + 1;
      s.loop.backlog = true;
      s.intake.bRecord_Timer_On = true;
      Kill_Point("mid-take");
      return RecordTick::Worked;
    }
  }
}

}  // namespace ovira
