#include "main/store/call_store.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "main/store/store_parts.h"
#include "platform/diag_log.h"

namespace ovira {

using namespace store_parts;

namespace {

// The rows a month file holds, by its last rowid; nothing when it cannot be read.
std::optional<std::int64_t> Month_Last_Row(const std::filesystem::path& month) {
  try {
    const auto db = Open_Database(month, DbAccess::ReadOnly);
    return db->execAndGet("SELECT ifnull(max(rowid), 0) FROM " + Quote_Name(kDataTable)).getInt64();
  } catch (const std::exception& e) {
    Diag_Log(DiagEvent::Store, "cannot read " + month.filename().string() + " for its summaries: " + e.what());
    return std::nullopt;
  }
}

// Whether a summary file has summed fewer of its month's rows than the month
// holds: marked below the month's last row, or unreadable (the catch-up then
// names its trouble). A missing file is made at its month's next store, and
// a file without a mark was kept in step by the old single commit.
bool Summary_Behind(const std::filesystem::path& summary, std::int64_t month_last_row) {
  std::error_code ec;
  if (!std::filesystem::exists(summary, ec)) return false;
  try {
    const auto db = Open_Database(summary, DbAccess::ReadOnly);
    if (!db->tableExists(std::string(kSummaryMarkTable))) return false;
    return static_cast<std::int64_t>(Read_Summary_Mark(*db)) < month_last_row;
  } catch (const std::exception&) {
    return true;
  }
}

}  // namespace

void Catch_Up_Month_Summaries(const SummaryBuildSwitches& switches) {
  std::error_code ec;
  std::vector<std::string> months;
  for (const auto& item : std::filesystem::directory_iterator(Record_File("x").parent_path(), ec)) {
    const std::string name = item.path().filename().string();
    if (Valid_Month_File(name) && name.ends_with(".db")) months.push_back(name);
  }
  const CallStoreInputs in{switches};
  for (const std::string& month : months) {
    const std::optional<std::int64_t> last_row = Month_Last_Row(Record_File(month));
    if (!last_row || *last_row == 0) continue;
    const bool behind = std::any_of(kSummaryKinds.begin(), kSummaryKinds.end(), [&](SummaryKind kind) {
      return Summary_Kind_Built(switches, kind) &&
             Summary_Behind(Record_File(Summary_File_Name(kind, month)), *last_row);
    });
    if (!behind) continue;
    Diag_Log(DiagEvent::Store, "the summary files of " + month + " are brought level with its calls");
    try {
      Catch_Up_Summaries_Of_Month(month, in);
    } catch (const std::exception& e) {
      Diag_Log(DiagEvent::Store, "cannot open " + month + " to bring its summaries level: " + e.what());
    }
  }
}

}  // namespace ovira
