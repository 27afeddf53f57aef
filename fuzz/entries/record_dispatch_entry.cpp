/*
 * Feeds lines of one record format to the live and the reload parsers and aborts when a call with
 * damaged fields is queued. Each edition has its own World, which holds the settings, counters and
 * call that its parsers work on. A new ParserRun is made for every line, while the World behind it
 * lasts for the whole input.
 */
#include <cstdlib>
#include <string_view>

#include "entries/fuzz_entries.h"
#include "main/parsers/parser_contract.h"
#include "main/parsers/record_format_table.h"

namespace ovira::fuzz {

namespace {

// A parser's world with the program's defaults and a fixed clock; queued
// calls are checked as they come.
struct World {
  SystemSettings system;
  SystemKeysInMemory keys;
  CurrentSite site;
  NumberLists lists;
  PortCodeMaps port_codes;
  CompletionSettings completion;
  FixedClock clock{LocalDateTime{2026, 12, 20, 10, 0, 0, 1}};
  ReloadSettings reload;
  ParserServices services;
  ParserCounters counters;
  CurrentCall call;
  SiteRecentRecordRings recent_records;
  ReloadCarry reload_carry;

  World() {
    site.str_Current_Site = "1";
    site.str_Current_Data_Prefix = "DATA-";
    call.str_Call_Log_File = "DATA-122026.TXT";
    // The only check on parser output: a line that queues no call passes, whatever else it
    // changed.
    services.queue_call_record = [](CurrentCall& c) {
      if (!Call_Fields_Clean(c)) std::abort();  // a damaged record became a call
    };
  }
  ParserRun Run(ParserEdition edition) {
    ParserRun run{call, ParserSettings{system, keys, site, lists, port_codes, completion, clock, &reload}, services,
                  counters, edition};
    // Pointers into the World, so what one line leaves in the rings or the carry is there for the
    // next.
    run.recent_records = &recent_records;
    run.reload_carry = &reload_carry;
    return run;
  }
};

}  // namespace

int Record_Dispatch(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto table = Record_Format_Table();
  const std::string_view format = table[data[0] % table.size()].name;
  const std::string_view all(reinterpret_cast<const char*>(data + 1), size - 1);
  // Kept apart so that nothing the live parser stores can reach the reload parser.
  World live, reload;
  size_t start = 0;
  // With <= the text after the last newline is also a line, even when empty: "a\n" gives "a" and
  // "", and an empty stream gives one empty line.
  while (start <= all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    const std::string_view line = all.substr(start, end - start);
    ParserRun live_run = live.Run(ParserEdition::Live);
    Dispatch_Live_Line(live_run, format, line);
    ParserRun reload_run = reload.Run(ParserEdition::Reload);
    Dispatch_Reload_Line(reload_run, format, line);
    start = end + 1;
  }
  return 0;
}

}  // namespace ovira::fuzz
