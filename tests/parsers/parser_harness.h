#pragma once
// A parser's world for one test: fresh settings, a fixed clock and services
// that record what the parser handed them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "main/parsers/parser_contract.h"

namespace ovira::test {

// A record line of `length` blanks with texts placed at 1-based positions.
inline std::string Record_Line(size_t length, std::initializer_list<std::pair<size_t, std::string_view>> fields) {
  std::string line(length, ' ');
  for (const auto& [at, text] : fields)
    for (size_t i = 0; i < text.size() && at - 1 + i < line.size(); ++i) line[at - 1 + i] = text[i];
  return line;
}

// What a parsed record must leave in the call once completed.
struct CallExpected {
  std::string extension;
  std::string dial_number;
  std::string trunk;
  std::string date;
  std::string long_time;
  std::string long_min;
  std::string destype;
  std::string status;
  std::string authorize;
};

inline void Expect_Call(const CurrentCall& call, const CallExpected& want) {
  EXPECT_EQ(call.str_Call_Extension, want.extension);
  EXPECT_EQ(call.str_Call_DialNumber, want.dial_number);
  EXPECT_EQ(call.str_Call_Trunk, want.trunk);
  EXPECT_EQ(call.str_Call_Date, want.date);
  EXPECT_EQ(call.str_Call_LongTime, want.long_time);
  EXPECT_EQ(call.str_Call_LongMin, want.long_min);
  EXPECT_EQ(call.str_Call_Destype, want.destype);
  EXPECT_EQ(call.str_Call_Status, want.status);
  EXPECT_EQ(call.str_Call_Authorize, want.authorize);
}

struct ParserHarness {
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
  ReloadCarry reload_carry;  // lines the reload editions hold for the next one

  TrunkRecordView trunk_row;
  ExtensionRecordView extension_row;
  std::vector<std::string> steps;           // the services in the order called
  std::vector<std::string> authorize_seen;  // the code the extension lookup received
  std::vector<CurrentCall> queued;
  std::vector<std::string> nec_log;

  ParserHarness() {
    system.strExtension_Space_Replace = "#Space";
    keys.str_Language = "English";
    site.str_Current_Site = "1";
    site.str_Current_Data_Prefix = "DATA-";
    services.find_current_trunk = [this](CurrentCall&) {
      steps.push_back("trunk");
      return trunk_row;
    };
    services.find_current_extension = [this](CurrentCall& c) {
      steps.push_back("extension");
      authorize_seen.push_back(c.str_Call_Authorize);
      return extension_row;
    };
    services.classify = [this](CurrentCall&) { steps.push_back("classify"); };
    services.charge = [this](CurrentCall&) { steps.push_back("charge"); };
    services.queue_call_record = [this](CurrentCall& c) {
      steps.push_back("queue");
      queued.push_back(c);
    };
    services.insert_record = [this](const CurrentCall&) { steps.push_back("insert"); };
    services.store_display_line = [this](const CurrentCall&) { steps.push_back("store"); };
    services.log_error_line = [this](std::string_view line) { nec_log.emplace_back(line); };
  }

  ParserRun Run(ParserEdition edition = ParserEdition::Live) {
    ParserRun run{call, ParserSettings{system, keys, site, lists, port_codes, completion, clock, &reload}, services,
                  counters, edition};
    run.recent_records = &recent_records;
    run.reload_carry = &reload_carry;
    return run;
  }
};

}  // namespace ovira::test
