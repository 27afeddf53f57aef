#include "main/store/pending_queue.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <ctime>
#include <exception>
#include <map>

#include "main/store/archive_redo.h"
#include "main/store/call_store.h"
#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "platform/file_release.h"
#include "platform/kill_point.h"
#include "shared/file_helpers.h"
#include "shared/text.h"

namespace ovira {

namespace {

// The mark of a journaled entry (0: not journaled).
constexpr std::size_t kJournaled = 1;

// The per-entry lists follow the entries (tests and older callers may add
// entries directly).
void Fit(PendingQueue& q) {
  q.journaled.resize(q.entries.size(), 0);
  q.ids.resize(q.entries.size(), 0);
  q.sources.resize(q.entries.size(), 0);
}

void Append_Number(std::string& out, JournalIdentity n) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

// Appends "#<id>[:<source>]#<entry>\n" in place: no line is built apart and
// copied in.
void Append_Journal_Line(std::string& out, JournalIdentity id, JournalIdentity source, std::string_view entry) {
  out += '#';
  Append_Number(out, id);
  if (source != 0) {
    out += ':';
    Append_Number(out, source);
  }
  out += '#';
  out.append(entry);
  out += '\n';
}

bool Parse_Number(std::string_view text, JournalIdentity& value) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

struct JournalLine {
  JournalIdentity id = 0;
  JournalIdentity source = 0;
  std::string_view entry;
};

// "#<id>#entry" or "#<id>:<source>#entry"; any other line is the entry itself.
JournalLine Parse_Journal_Line(std::string_view line) {
  JournalLine out{0, 0, line};
  if (line.size() < 3 || line[0] != '#') return out;
  const std::size_t end = line.find('#', 1);
  if (end == std::string_view::npos) return out;
  const std::string_view head = line.substr(1, end - 1);
  const std::size_t colon = head.find(':');
  JournalIdentity id = 0;
  JournalIdentity source = 0;
  if (!Parse_Number(head.substr(0, colon), id)) return out;
  if (colon != std::string_view::npos && !Parse_Number(head.substr(colon + 1), source)) return out;
  return JournalLine{id, source, line.substr(end + 1)};
}

// The line that begins the file, and the one that ends each write of it:
// an identity (0 for the opening line) with no entry.
constexpr std::string_view kOpeningLine = "#0#\n";
void Append_Closing_Line(std::string& out, JournalIdentity id) {
  out += '#';
  Append_Number(out, id);
  out += "#\n";
}
std::string Closing_Line(JournalIdentity id) {
  std::string line;
  Append_Closing_Line(line, id);
  return line;
}

bool Is_Closing_Line(const JournalLine& line) { return line.id != 0 && Trim_Blanks_View(line.entry).empty(); }

// The hand-over marks that moved since the journal last named them, or all
// of them; the journal names them from now on.
void Append_Marks(std::string& out, PendingQueue& q, bool all) {
  for (std::size_t site = 1; site < q.handed_through.size(); ++site) {
    const JournalIdentity mark = q.handed_through[site];
    if (mark != 0 && (all || mark != q.handed_written[site])) Append_Journal_Line(out, 0, mark, {});
  }
  q.handed_written = q.handed_through;
}

// The raw archive's waiting lines, to go with the next write.
std::string Archive_Redo(PendingQueue& q, bool whole) { return q.archive_redo ? q.archive_redo(whole) : std::string(); }

// The whole journal: the journaled entries, every hand-over mark and the
// archive lines `redo`; empty when there is none of them.
std::string Journal_Content(PendingQueue& q, std::string_view redo) {
  std::string content(kOpeningLine);
  JournalIdentity last = 0;
  for (std::size_t i = 0; i < q.entries.size(); ++i)
    if (q.journaled[i] != 0) {
      Append_Journal_Line(content, q.ids[i], q.sources[i], q.entries[i]);
      last = std::max(last, q.ids[i]);
    }
  const std::array<JournalIdentity, 10> written = q.handed_written;
  Append_Marks(content, q, true);
  q.handed_written = written;  // named only once the content is written
  content += redo;
  if (content.size() == kOpeningLine.size()) return {};
  Append_Closing_Line(content, last != 0 ? last : std::max<JournalIdentity>(q.last_identity, 1));
  return content;
}

// Writes the journal whole from the entries that are journaled; removes it
// when none is.
bool Rewrite_Journal(PendingQueue& q) {
  const std::filesystem::path file = Pending_Journal_File();
  Fit(q);
  q.journal_file->Close();
  if (q.journal_kept_in_place) {
    // Its unread lines would be lost: it is only appended to.
    std::string lines = q.journal_unwritten;
    const std::array<JournalIdentity, 10> written = q.handed_written;
    Append_Marks(lines, q, false);
    lines += Archive_Redo(q, true);
    if (!lines.empty() && (!Append_File_Locked(file, lines + Closing_Line(std::max<JournalIdentity>(q.last_identity, 1))) ||
                           !Sync_File(file))) {
      q.handed_written = written;
      q.str_Journal_Trouble = std::string(kJournalTroubleText);
      return false;
    }
    if (q.after_journal_write) q.after_journal_write();
    q.journal_unwritten.clear();
    q.journal_unsynced = false;
    q.journal_rewrite_due = false;
    return true;
  }
  if (q.journal_cut_held) {
    // Cut once the intake file of the last run is settled.
    q.journal_rewrite_due = true;
    return false;
  }
  if (q.before_journal_cut && !q.before_journal_cut()) {
    q.str_Journal_Trouble = std::string(kJournalTroubleText);
    return false;
  }
  // The archive's waiting lines belong to calls and lines the new content
  // names as handed over: they go with it.
  if (q.before_journal_write && !q.archive_redo) q.before_journal_write();
  const std::string content = Journal_Content(q, Archive_Redo(q, true));
  bool ok = true;
  std::string reason;  // the system's, when it fails
  if (content.empty()) {
    // No folder sync: a removal lost to a power cut brings back only lines
    // whose month files record them as stored, and the loader skips them.
    // The next journal's creation syncs the folder anyway.
    FileLock lock(file, FileLock::Mode::Exclusive);
    std::error_code ec;
    Remove_File_Released(file, ec);
    ok = !ec;
    if (ec) reason = ec.message();
  } else {
    errno = 0;
    ok = Replace_File_Locked(file, content);
    if (!ok) reason = System_Reason(errno);
  }
  if (!ok) {
    Diag_Log(DiagEvent::Journal,
             "could not rewrite " + file.string() + ": " + reason + "; it is tried again at the next sync");
    q.journal_rewrite_due = true;
    q.str_Journal_Trouble = std::string(kJournalTroubleText);
    return false;
  }
  q.handed_written = q.handed_through;  // the file names every mark now
  if (q.after_journal_write) q.after_journal_write();
  Kill_Point("journal-rewritten");
  q.journal_rewrite_due = false;
  q.journal_unsynced = false;
  // Written whole and synced, or removed: nothing written is left unsynced.
  q.journal_unflushed = false;
  q.journal_unwritten.clear();
  q.journal_bytes = content.size();
  q.str_Journal_Trouble.clear();
  return true;
}

// An entry is one line of the journal.
std::string One_Line(std::string entry) {
  // Most entries come without a break: they are not copied over themselves.
  if (Has_Line_Break(entry)) std::erase_if(entry, [](char c) { return c == '\r' || c == '\n'; });
  return entry;
}

// "Report-MMYYYY.mdb|..." as older journals wrote it: the store's files are ".db".
std::string Month_File_As_Stored(std::string entry) {
  const std::size_t bar = entry.find('|');
  if (bar != std::string::npos && bar >= 4 && entry.compare(bar - 4, 4, ".mdb") == 0) entry.erase(bar - 3, 1);
  return entry;
}

// A journal that cannot be read keeps its lines for a person to look at:
// it moves to a name of its own and the queue starts a new journal.
void Put_Journal_Aside(PendingQueue& q, const std::filesystem::path& file) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::filesystem::path aside;
  for (int n = 0; n < 1000; ++n) {
    aside = file.string() + ".unreadable-" + stamp + (n == 0 ? std::string() : "-" + std::to_string(n));
    std::error_code ec;
    if (!std::filesystem::exists(aside, ec) && !ec) break;
    aside.clear();
  }
  if (!aside.empty() && Rename_Durable(file, aside)) {
    Diag_Log(DiagEvent::Journal, "could not read " + file.string() + "; it is kept as " + aside.filename().string() +
                                     " and a new journal is started");
    return;
  }
  Diag_Log(DiagEvent::Journal,
           "could not read " + file.string() + " nor put it aside; it is kept as it is and only appended to");
  q.journal_kept_in_place = true;
}

// Lines behind the last closing line belong to a write that did not end:
// they are dropped (their number is answered). A file without the opening
// line comes from an older writer, which wrote every line whole, and is
// read whole.
std::size_t Drop_Unclosed_Write(std::vector<std::string>& lines) {
  const auto first = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& l) { return !Trim_Blanks_View(l).empty(); });
  if (first == lines.end() || Trim_Blanks_View(*first) != kOpeningLine.substr(0, kOpeningLine.size() - 1)) return 0;
  std::size_t keep = static_cast<std::size_t>(first - lines.begin()) + 1;  // up to the opening line
  for (std::size_t i = lines.size(); i > keep; --i)
    if (Is_Closing_Line(Parse_Journal_Line(Trim_Blanks_View(lines[i - 1])))) {
      keep = i;
      break;
    }
  const std::size_t dropped = lines.size() - keep;
  lines.resize(keep);
  return dropped;
}

}  // namespace

std::filesystem::path Pending_Journal_File() { return App_File("DBaseLog.txt"); }

JournalIdentity New_Journal_Identity(PendingQueue& q) {
  const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  const JournalIdentity clock = now.count() > 0 ? static_cast<JournalIdentity>(now.count()) : 0;
  q.last_identity = std::max(q.last_identity + 1, clock);
  return q.last_identity;
}

void Queue_Pending_Entry(PendingQueue& q, std::string entry, bool journal) {
  Fit(q);
  entry = One_Line(std::move(entry));
  JournalIdentity id = 0;
  JournalIdentity source = 0;
  if (journal) {
    id = New_Journal_Identity(q);
    source = q.source_identity;
    Append_Journal_Line(q.journal_unwritten, id, source, entry);
    q.journal_unsynced = true;
  }
  q.entries.push_back(std::move(entry));
  q.journaled.push_back(journal ? kJournaled : 0);
  q.ids.push_back(id);
  q.sources.push_back(source);
}

namespace {

bool Write_Journal(PendingQueue& q, bool durable, bool& created) {
  created = false;
  if (q.before_journal_write && !q.archive_redo) q.before_journal_write();
  Fit(q);
  // Only what was queued since the last write is written: an entry changed
  // in place has asked for the rewrite itself (Pending_Entry_Changed).
  if (q.journal_rewrite_due || q.journal_kept_in_place) return Rewrite_Journal(q);
  // Marks that moved and archive lines go with the write, calls or not.
  const std::array<JournalIdentity, 10> marks_written = q.handed_written;
  const std::size_t entries_end = q.journal_unwritten.size();
  Append_Marks(q.journal_unwritten, q, false);
  q.journal_unwritten += Archive_Redo(q, false);
  if (q.journal_unwritten.size() > entries_end) q.journal_unsynced = true;
  if (!q.journal_unsynced) {
    // Lines written without a sync are made durable by the next sync.
    if (!durable || !q.journal_unflushed) return true;
    if (!Sync_File(Pending_Journal_File())) return false;
    Pending_Journal_Synced(q);
    return true;
  }
  // The closing line goes behind the waiting lines in their own buffer, so
  // the write takes them as they are, without a copy.
  std::string& written = q.journal_unwritten;
  Append_Closing_Line(written, std::max<JournalIdentity>(q.last_identity, 1));
  created = q.journal_bytes == 0;
  if (!q.journal_file->Append(Pending_Journal_File(), written, durable, kOpeningLine)) {
    const int error = errno;
    // The marks and archive lines are made again for the rewrite.
    written.resize(entries_end);
    q.handed_written = marks_written;
    Diag_Log(DiagEvent::Journal, "could not write " + Pending_Journal_File().string() + ": " +
                                     System_Reason(error) + "; the journal is rewritten at the next sync");
    q.journal_rewrite_due = true;
    q.str_Journal_Trouble = std::string(kJournalTroubleText);
    return false;
  }
  q.journal_bytes += written.size();
  Kill_Point("journal-written");
  q.journal_unwritten.clear();
  q.journal_unsynced = false;
  q.journal_unflushed = !durable;
  // Unsynced, the write may be lost to a power cut while the archive's
  // write is kept: its archive lines wait for the sync.
  if (durable && q.after_journal_write) q.after_journal_write();
  return true;
}

}  // namespace

void Pending_Entry_Changed(PendingQueue& q, std::size_t index) {
  Fit(q);
  if (index < q.journaled.size() && q.journaled[index] != 0) q.journal_rewrite_due = true;
}

bool Sync_Pending_Journal(PendingQueue& q) {
  if (q.settle_store) q.settle_store();
  bool created = false;
  return Write_Journal(q, true, created);
}

bool Write_Pending_Journal(PendingQueue& q, bool& created) { return Write_Journal(q, false, created); }

void Pending_Journal_Synced(PendingQueue& q) {
  q.journal_unflushed = false;
  if (q.after_journal_write) q.after_journal_write();
}

void Load_Pending_Queue(PendingQueue& q) {
  const std::filesystem::path file = Pending_Journal_File();
  // Identities given from now on lie above every one a month file holds.
  q.last_identity = std::max(q.last_identity, Highest_Stored_Journal_Identity());
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  const std::optional<std::string> text = Read_File(file);
  if (!text) {
    Put_Journal_Aside(q, file);
    return;
  }
  Fit(q);
  std::map<std::string, JournalIdentity, std::less<>> stored;  // per month file
  std::size_t skipped = 0;
  const std::size_t first = q.entries.size();
  std::vector<std::string> lines = Split_Lines(*text);
  const std::size_t cut_short = Drop_Unclosed_Write(lines);
  if (cut_short > 0)
    Diag_Log(DiagEvent::Journal, std::to_string(cut_short) + " lines of " + file.filename().string() +
                                     " were a write cut short; their records are taken again from the intake file");
  std::vector<std::string> archive_lines;
  for (const std::string& line : lines) {
    const std::string_view trimmed = Trim_Blanks_View(line);
    if (Is_Archive_Redo_Line(trimmed)) {
      archive_lines.emplace_back(trimmed);
      continue;
    }
    const JournalLine read = Parse_Journal_Line(trimmed);
    // A hand-over mark names its line as an entry's line does.
    if (read.source != 0) q.journaled_sources.insert(read.source);
    std::string entry = Trim_Blanks(read.entry);
    if (entry.empty()) continue;
    entry = Month_File_As_Stored(std::move(entry));
    q.last_identity = std::max(q.last_identity, read.id);
    if (read.id != 0) {
      const std::string month = entry.substr(0, entry.find('|'));
      auto mark = stored.find(month);
      if (mark == stored.end()) mark = stored.emplace(month, Stored_Journal_Identity(month)).first;
      if (read.id <= mark->second) {
        ++skipped;
        continue;
      }
    }
    q.journaled.push_back(kJournaled);
    q.ids.push_back(read.id);
    q.sources.push_back(read.source);
    q.entries.push_back(std::move(entry));
  }
  // Entries of an older journal get their identity now.
  for (std::size_t i = first; i < q.entries.size(); ++i)
    if (q.ids[i] == 0) q.ids[i] = New_Journal_Identity(q);
  if (skipped > 0)
    Diag_Log(DiagEvent::Journal, std::to_string(skipped) + " entries of " + file.filename().string() +
                                     " were stored before the last stop and are not stored again");
  Apply_Archive_Redo(archive_lines);
  Kill_Point("journal-loaded");
  // Later entries are appended to the file, so it must end with a whole
  // line before the first append; a held cut waits for the release.
  q.journal_bytes = text->size();
  if (Journal_Content(q, {}) != *text) {
    if (q.journal_cut_held)
      q.journal_rewrite_due = true;
    else
      Rewrite_Journal(q);
  }
}

void Release_Journal_Cut(PendingQueue& q) {
  q.journal_cut_held = false;
  // A cut the load found due (stored entries' lines, a write cut short) is
  // made now: no store may come to make it while no call arrives.
  if (q.journal_rewrite_due) Rewrite_Journal(q);
}

std::size_t Storable_Entries(PendingQueue& q, bool journal_synced) {
  Fit(q);
  if (journal_synced) return q.entries.size();
  std::size_t n = 0;
  while (n < q.entries.size() && q.sources[n] == 0) ++n;
  return n;
}

std::size_t Run_Pending_Store(PendingQueue& q, const PendingStoreRun& store) {
  const std::size_t n = Storable_Entries(q, Sync_Pending_Journal(q));
  std::size_t committed = 0;
  if (n > 0 && store) {
    try {
      committed = std::min(store(std::span<const std::string>(q.entries).first(n),
                                 std::span<const JournalIdentity>(q.ids).first(n)),
                           n);
    } catch (const std::exception& e) {
      Diag_Log(DiagEvent::Store, std::string("store run failed: ") + e.what());
    }
  }
  q.lPoint_Temp_Save_Index = 0;
  if (n > 0 && store) Drop_Stored_Entries(q, committed, committed < n);
  return committed;
}

void Drop_Stored_Entries(PendingQueue& q, std::size_t committed, bool failed) {
  Fit(q);
  committed = std::min(committed, q.entries.size());
  if (failed)
    q.str_Store_Trouble = std::string(kStoreTroubleText);
  else
    q.str_Store_Trouble.clear();
  if (committed == 0) return;
  // The calls are committed; they have not left the queue nor the journal.
  Kill_Point("commit-taken-back", static_cast<long>(committed));
  const auto drop = [committed](auto& list) {
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(committed));
  };
  drop(q.entries);
  drop(q.journaled);
  drop(q.ids);
  drop(q.sources);
  const bool none_waits = std::none_of(q.journaled.begin(), q.journaled.end(), [](std::size_t d) { return d != 0; });
  // After a failure the journal is cut at once: it then holds exactly what
  // waits, whatever the store recorded.
  if (none_waits || failed || q.journal_bytes > kJournalCutBytes || q.journal_rewrite_due) Rewrite_Journal(q);
}

}  // namespace ovira
