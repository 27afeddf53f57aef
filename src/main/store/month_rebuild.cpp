// A month rebuilt from its raw archive into fresh files beside the
// originals, put in their place only when the rebuild is finished.
#include <set>

#include "main/store/call_store.h"
#include "main/store/store_parts.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"

namespace ovira {

using namespace store_parts;

void store_parts::Remove_Quietly(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::remove(file, ec);
  for (const char* side : {"-journal", "-wal", "-shm"}) std::filesystem::remove(file.string() + side, ec);
}

bool MonthRebuild::Begin(std::string_view month_file, const SummaryBuildSwitches& switches) {
  Abort();
  const auto valid = Valid_Month_File(month_file);
  if (!valid) {
    Diag_Log(DiagEvent::Store, "no rebuild of \"" + std::string(month_file) + "\": not a month file name");
    return false;
  }
  std::vector<std::pair<std::string, const DatabaseSchema*>> files{{*valid, &Month_Schema()}};
  for (SummaryKind kind : kSummaryKinds)
    if (Summary_Kind_Built(switches, kind)) files.emplace_back(Summary_File_Name(kind, *valid), &Summary_Schema(kind));
  std::error_code ec;
  std::filesystem::create_directories(Record_File(*valid).parent_path(), ec);
  month_file_ = *valid;
  for (const auto& [name, schema] : files) {
    names_.push_back(name);
    const auto fresh = Path_Of(name);
    Remove_Quietly(fresh);
    std::string error;
    if (!Create_Database_File(fresh, *schema, &error)) {
      Diag_Log(DiagEvent::Store, "cannot start the rebuild of " + name + ": " + error);
      Abort();
      return false;
    }
  }
  // The rebuilt month holds every call the original held, so it keeps the
  // original's mark: journaled entries stored before stay passed over.
  if (const std::uint64_t mark = Stored_Journal_Identity(*valid); mark > 0) {
    try {
      SQLite::Database db(Path_Of(*valid).string(), SQLite::OPEN_READWRITE);
      db.exec(std::string(kCreateMarkSql));
      SQLite::Statement w(db, std::string(kWriteMarkSql));
      w.bind(1, static_cast<std::int64_t>(mark));
      w.exec();
    } catch (const std::exception& e) {
      Diag_Log(DiagEvent::Store, "cannot carry the stored mark into the rebuild of " + *valid + ": " + e.what());
    }
  }
  return true;
}

std::filesystem::path MonthRebuild::Path_Of(std::string_view file_name) const {
  for (const auto& n : names_)
    if (n == file_name) return Record_File(n + std::string(kRebuildSuffix));
  return Record_File(file_name);
}

namespace {

// The list of a rebuild's files written once they are all whole: while it
// exists the rebuild is decided, and a start after a crash completes the
// renames it names.
constexpr std::string_view kFinishListSuffix = ".rebuilt";

std::filesystem::path Finish_List(std::string_view month_file) {
  return Record_File(std::string(month_file) + std::string(kFinishListSuffix));
}

// Renames a rebuilt file over its original. A log left beside the original
// belongs to the original: it would be replayed into the file that takes
// its name.
bool Put_In_Place(const std::string& name) {
  const auto fresh = Record_File(name + std::string(kRebuildSuffix));
  std::error_code ec;
  for (const char* side : {"-journal", "-wal", "-shm"}) std::filesystem::remove(Record_File(name + side), ec);
  std::filesystem::rename(fresh, Record_File(name), ec);
  if (!ec) return true;
  Diag_Log(DiagEvent::Store, "cannot put the rebuilt " + name + " in place: " + ec.message());
  return false;
}

}  // namespace

bool MonthRebuild::Finish() {
  if (names_.empty()) {
    month_file_.clear();
    return true;
  }
  const auto folder = Record_File(names_.front()).parent_path();
  std::string list;
  bool whole = true;
  for (const auto& n : names_) {
    list += n + "\n";
    whole = Sync_File(Record_File(n + std::string(kRebuildSuffix))) && whole;
  }
  if (!whole || !Replace_File(Finish_List(month_file_), list) || !Sync_Folder(folder)) {
    Diag_Log(DiagEvent::Store, "the rebuild of " + month_file_ + " cannot be put in place; the original stays");
    Abort();
    return false;
  }
  bool all = true;
  for (const auto& n : names_) {
    all = Put_In_Place(n) && all;
    if (after_each_rename) after_each_rename(n);
  }
  Sync_Folder(folder);
  // A file left behind is retried at the next start, from the list.
  if (all) {
    std::error_code ec;
    std::filesystem::remove(Finish_List(month_file_), ec);
    Sync_Folder(folder);
  }
  names_.clear();
  month_file_.clear();
  return all;
}

namespace {

// A rebuild stopped while it made its fresh files leaves the half-made
// database ("<name>.rebuild.new-...") and its side files: no rebuild will
// ever finish them.
void Remove_Half_Made_Rebuild_Files(const std::filesystem::path& folder) {
  const std::string mark = std::string(kRebuildSuffix) + ".new-";
  std::error_code ec;
  std::vector<std::filesystem::path> left;
  for (const auto& item : std::filesystem::directory_iterator(folder, ec))
    if (item.path().filename().string().find(mark) != std::string::npos) left.push_back(item.path());
  for (const auto& f : left) {
    Diag_Log(DiagEvent::Store, "a half-made rebuild file is removed: " + f.filename().string());
    std::filesystem::remove(f, ec);
  }
}

}  // namespace

void Settle_Month_Rebuilds() {
  const auto folder = Record_File("x").parent_path();
  Remove_Half_Made_Rebuild_Files(folder);
  std::error_code ec;
  std::vector<std::filesystem::path> lists, fresh;
  std::set<std::filesystem::path> kept;  // named by a list that could not be settled
  for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = item.path().filename().string();
    if (name.ends_with(kFinishListSuffix)) lists.push_back(item.path());
    if (name.ends_with(kRebuildSuffix)) fresh.push_back(item.path());
  }
  for (const auto& list : lists) {
    const auto names = Read_Lines(list);
    bool all = names.has_value();
    if (names) {
      for (const auto& n : *names) {
        if (n.empty() || n.find('/') != std::string::npos) continue;
        if (std::filesystem::exists(Record_File(n + std::string(kRebuildSuffix)), ec)) all = Put_In_Place(n) && all;
      }
    }
    Sync_Folder(folder);
    if (all) {
      Diag_Log(DiagEvent::Store, "the rebuild named in " + list.filename().string() + " is put in place");
      std::filesystem::remove(list, ec);
    } else if (names) {
      for (const auto& n : *names) kept.insert(Record_File(n + std::string(kRebuildSuffix)));
    }
  }
  // Fresh files of a rebuild that never finished: the originals stay.
  for (const auto& f : fresh) {
    if (kept.count(f) || !std::filesystem::exists(f, ec)) continue;
    Diag_Log(DiagEvent::Store, "an unfinished rebuild is removed: " + f.filename().string());
    Remove_Quietly(f);
  }
  Sync_Folder(folder);
}

void MonthRebuild::Abort() {
  for (const auto& n : names_) Remove_Quietly(Record_File(n + std::string(kRebuildSuffix)));
  names_.clear();
  month_file_.clear();
}

}  // namespace ovira
