/*
 * Repairs older month files that lack an index, one file at a time. Begin fills a newest-first
 * list and resets the cursor. Each Tick moves the cursor past complete files until it has tried
 * one repair. Without a Begin the list is empty and Tick returns false.
 */
#include "main/store/month_index_pass.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <utility>

#include "main/store/database.h"
#include "main/store/schemas.h"
#include "platform/diag_log.h"

namespace ovira {

namespace {

// yyyymm of a month file's name, or 0 for any other name.
std::int64_t Month_Of_File_Name(const std::string& name) {
  // 7 characters of prefix, 6 digits and 3 of extension make 16.
  if (name.size() != 16 || name.compare(0, 7, "Report-") != 0) return 0;
  for (std::size_t i = 7; i < 13; ++i)
    if (name[i] < '0' || name[i] > '9') return 0;
  const int month = std::stoi(name.substr(7, 2));
  const int year = std::stoi(name.substr(9, 4));
  // The extension is checked only here, by rebuilding the name.
  if (Month_File_Name(month, year) != name) return 0;
  // Year first, so number order is date order: "Report-032024.db" gives 202403.
  return year * 100LL + month;
}

bool Lacks_An_Index(const std::filesystem::path& file) {
  const auto db = Open_Database(file, DbAccess::ReadOnly);
  for (const IndexDef& index : Month_Schema().indexes)
    if (!Has_Index(*db, index.name)) return true;
  return false;
}

}  // namespace

void MonthIndexPass::Begin(std::int64_t current_month) {
  files_.clear();
  next_ = 0;
  indexed_.clear();
  failed_.clear();
  std::vector<std::pair<std::int64_t, std::string>> months;
  std::error_code ec;
  // A folder error ends the loop without throwing; names found before it stay listed.
  for (std::filesystem::directory_iterator it(Record_File(""), ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    const std::int64_t month = Month_Of_File_Name(name);
    if (month > 0 && month < current_month) months.emplace_back(month, std::move(name));
  }
  std::sort(months.begin(), months.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (auto& m : months) files_.push_back(std::move(m.second));
}

bool MonthIndexPass::Tick() {
  while (next_ < files_.size()) {
    // The cursor moves before the work, so a file that throws cannot hold up the next tick.
    const std::string& name = files_[next_++];
    const std::filesystem::path file = Record_File(name);
    try {
      if (!Lacks_An_Index(file)) continue;
      // The store's open adds what an older layout lacks; a file already of
      // the current version that lost an index gets it back as well.
      const auto db = Open_Or_Create_Database(file, Month_Schema());
      Create_Missing_Indexes(*db, Month_Schema());
      indexed_.push_back(name);
      Diag_Log(DiagEvent::Store, "month file " + name + " indexed");
    } catch (const std::exception& e) {
      failed_.push_back(name);
      Diag_Log(DiagEvent::Store, "cannot index month file " + name + ": " + e.what() +
                                     "; it is tried again at the next start");
    }
    // With three files where only the second lacks an index, the first tick stops here and returns
    // true; the next passes the third and returns false.
    break;
  }
  return !Done();
}

}  // namespace ovira
