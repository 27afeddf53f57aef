// A month rebuilt from its raw archive into fresh files beside the
// originals, put in their place only when the rebuild is finished.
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

bool MonthRebuild::Finish() {
  bool all = true;
  for (const auto& n : names_) {
    const auto fresh = Record_File(n + std::string(kRebuildSuffix));
    std::error_code ec;
    // A log left beside the original belongs to the original: it would be
    // replayed into the file that takes its name.
    for (const char* side : {"-wal", "-shm"}) std::filesystem::remove(Record_File(n + side), ec);
    std::filesystem::rename(fresh, Record_File(n), ec);
    if (ec) {
      Diag_Log(DiagEvent::Store, "cannot put the rebuilt " + n + " in place: " + ec.message());
      Remove_Quietly(fresh);
      all = false;
    }
  }
  if (!names_.empty()) Sync_Folder(Record_File(names_.front()).parent_path());
  names_.clear();
  month_file_.clear();
  return all;
}

void MonthRebuild::Abort() {
  for (const auto& n : names_) Remove_Quietly(Record_File(n + std::string(kRebuildSuffix)));
  names_.clear();
  month_file_.clear();
}

}  // namespace ovira
