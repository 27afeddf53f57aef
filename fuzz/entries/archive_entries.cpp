/*
 * Two fuzz targets turn raw bytes into month data and abort the process when a result breaks a
 * rule. One writes the input as an archive text file, loads it and runs reload batches until the
 * end is met, checking each queued call on the way. The other damages a copy of a good month
 * database, reads it the way a report does, and checks the notices and row counts against the
 * outcome. Both return 0 when the input file cannot be written.
 */
#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "entries/fuzz_entries.h"
#include "main/parsers/parser_contract.h"
#include "main/parsers/record_format_table.h"
#include "main/reports/engine/month_reader.h"
#include "main/reports/engine/report_table.h"
#include "main/startup/main_parser_services.h"
#include "main/startup/main_state.h"
#include "main/startup/main_timers.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "platform/clock.h"
#include "platform/file_io.h"
#include "shared/text.h"

namespace ovira::fuzz {

// The first byte picks the record formats and the rest is the archive text, so a one-byte input
// gives an empty archive.
int Month_Archive(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::filesystem::path archive = Record_File("DATA-122026.TXT");
  if (!Write_Input_File(archive, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1))) return 0;

  MainState s;
  const auto table = Record_Format_Table();
  for (int site = 1; site <= kSiteCount; ++site) {
    s.sites.str_Site_MultiAction[static_cast<size_t>(site)] = "1";
    // Each site asks for a row seven further on, wrapped at the table size: with a first byte of
    // 10, site 1 asks for row 17 and site 2 for row 24.
    s.sites.str_Site_Pabx[static_cast<size_t>(site)] =
        std::string(table[(data[0] + static_cast<size_t>(site) * 7) % table.size()].name);
    s.sites.str_Site_Data_Prefix[static_cast<size_t>(site)] = "DATA-";
  }
  s.run.str_Reload_Archive = "DATA-122026.TXT";
  const long lines = Load_Reload_Archive(archive, s.pooling);
  if (lines < 0) return 0;

  const FixedClock clock{LocalDateTime{2026, 12, 20, 10, 0, 0, 1}};
  MainParserWiring wiring;
  wiring.services.queue_call_record = [](CurrentCall& c) {
    if (!Call_Fields_Clean(c)) std::abort();  // a damaged record became a call
  };
  ReloadBatchScene scene{s, s.run, "1500", {}, {}, {}, {}};
  scene.select_site = [&s](std::string_view marker) {
    Select_Site(s.sites, s.current_site, s.system_keys, s.timers, marker);
  };
  scene.dispatch_line = [&](const std::string& line) { Dispatch_Reload_Archive_Line(wiring, s, clock, line); };
  scene.clear_call = [&s] { Clear_Current_Call(s.current_call); };
  // Every batch moves on: the archive is read to its end in as many
  // batches as it has lines at most.
  for (long batch = 0;; ++batch) {
    // With 3 lines, batches 0 to 4 may run and number 5 aborts, so a scene that stops advancing
    // cannot loop forever.
    if (batch > lines + 1) std::abort();  // the rebuild never reaches the end
    if (Reload_Process_Batch(scene) == ReloadBatchEnd::End_Met) break;
  }
  return 0;
}

namespace {

constexpr std::string_view kMonthFile = "Report-122026.db";

// A month file of a few calls, made once.
const std::string& Sound_Month_File() {
  static const std::string bytes = [] {
    Use_Scratch_Home();
    const std::filesystem::path file = Record_File("fuzz-template.db");
    std::error_code ec;
    std::filesystem::remove(file, ec);
    std::filesystem::create_directories(file.parent_path(), ec);
    if (!Create_Database_File(file, Month_Schema())) std::abort();
    {
      // The inner block closes the statement and the database before the file is read back as
      // bytes.
      SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
      const TableDef& data = *Month_Schema().Find_Table(kDataTable);
      SQLite::Statement insert(db, Insert_Row_Sql(data));
      for (int i = 0; i < 24; ++i) {
        for (int c = 0; c < kDataFieldCount; ++c) {
          // SQLite numbers its parameters from 1, hence c + 1 in the binds below.
          const std::string& name = Data_Field_Names()[static_cast<size_t>(c)];
          if (name == "Date")
            insert.bind(c + 1, static_cast<int64_t>(20261201 + i % 28));
          else if (name == "LongTime")
            insert.bind(c + 1, static_cast<int64_t>(80000 + i * 1301));
          else
            insert.bind(c + 1, name + "-" + std::to_string(i));
        }
        insert.exec();
        insert.reset();
      }
    }
    std::optional<std::string> content = Read_File(file);
    std::filesystem::remove(file, ec);
    if (!content) std::abort();
    return *content;
  }();
  return bytes;
}

}  // namespace

int Damaged_Month_File(const uint8_t* data, size_t size) {
  std::string bytes = Sound_Month_File();
  size_t at = 0;
  // A set top bit asks for a cut file. Hex bytes 81 02 03 give 66051, which keeps 4608 bytes of a
  // 20480-byte file. The modulus is the size plus one, so keeping nothing and keeping everything
  // are both possible.
  if (size >= 3 && (data[0] & 0x80) != 0) {
    const size_t keep = ((data[0] & 0x7F) << 16 | data[1] << 8 | data[2]) % (bytes.size() + 1);
    bytes.resize(keep);
    at = 3;
  }
  // Three bytes choose the place and the fourth is XORed into it; a fourth byte of 0 changes
  // nothing, and a tail shorter than four is ignored.
  for (; at + 4 <= size; at += 4) {
    // A file cut to nothing would make the modulo below divide by zero.
    if (bytes.empty()) break;
    const size_t place = (data[at] << 16 | data[at + 1] << 8 | data[at + 2]) % bytes.size();
    bytes[place] = static_cast<char>(bytes[place] ^ data[at + 3]);
  }
  const std::filesystem::path file = Record_File(kMonthFile);
  // SQLite could apply a journal or log left by an earlier run to the new file, so these go first.
  for (const char* side : {"-journal", "-wal", "-shm"}) {
    std::error_code ec;
    std::filesystem::remove(file.string() + side, ec);
  }
  if (!Write_Input_File(file, bytes)) return 0;

  const MonthPlan plan = Plan_Report_Months(20261201, 0, 20261231, 235959);
  size_t rows = 0;
  const MonthReadOutcome outcome = Read_Month_Calls(plan.months, CallQuery{}, [&rows](const CallRow&) {
    ++rows;
    return true;
  });
  ReportTable table;
  Note_Read_Outcome(table, plan, outcome);
  // A file that could not be read is named in a notice; one that was read
  // gave its calls (or said which rows it left out).
  for (const MonthReadFailure& f : outcome.failed) {
    const bool told = std::any_of(table.notices.begin(), table.notices.end(), [&f](const std::string& n) {
      return n.find(f.month_file) != std::string::npos && n.find("could not be read") != std::string::npos;
    });
    if (!told) std::abort();
  }
  if (outcome.failed.empty() && outcome.files_read != 1) std::abort();
  if (rows != outcome.rows_read) std::abort();
  return 0;
}

}  // namespace ovira::fuzz
