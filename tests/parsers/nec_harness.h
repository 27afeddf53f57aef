#pragma once
// The NEC parsers' world for one test: the parser harness with every site's
// carried date, leg rings per family and site, the live list and queue the
// matcher patches, and the lines handed to the raw archive.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "main/parsers/nec_smdr.h"
#include "main/parsers/transfer_legs.h"
#include "parser_harness.h"

namespace ovira::test {

struct NecHarness : ParserHarness {
  SiteSettings sites;
  LegRings rings;
  std::vector<std::string> display = std::vector<std::string>(kDisplayRingLines);
  std::vector<std::string> pending;
  std::vector<std::pair<std::string, std::string>> archived;  // month file, line
  std::vector<std::string> scene_sites;                       // the site each scene was asked for

  NecHarness() {
    system.strNEC_Abandon_Show_Report_Wording = "Abandon";
    system.str_bTransferFindData = true;
    system.str_bAutoAddZeroFrontOfData = true;
    system.str_Ext_Other_PABX_More_Lenght_99999 = "0";
    system.str_Ext_Other_PABX_More_Lenght_Max_Number = "9";
    call.str_Call_Log_File = "DATA-122026.TXT";
    // A classified call is shown, so an unanswered word stays a word.
    services.classify = [this](CurrentCall& c) {
      steps.push_back("classify");
      c.int_Call_Show = 1;
    };
    services.archive_line = [this](std::string_view file, std::string_view line) {
      archived.emplace_back(std::string(file), std::string(line));
    };
    services.transfer_scene = [this](LegFamily family, ParserEdition edition,
                                     std::string_view site) -> std::optional<TransferScene> {
      scene_sites.emplace_back(site);
      CallLegRing& ring = edition == ParserEdition::Live ? rings.Live(family, site) : rings.Reload(family, site);
      return TransferScene{ring, display, 1, pending, {}, "", true, nullptr, &clock};
    };
  }

  ParserRun Nec_Run(ParserEdition edition = ParserEdition::Live) {
    ParserRun run = Run(edition);
    run.sites = &sites;
    run.log_rejects = true;
    return run;
  }

  // Feeds one record to a parser as the given channel.
  void Feed(RecordParser parser, std::string_view line, std::string_view site = "1",
            ParserEdition edition = ParserEdition::Live) {
    this->site.str_Current_Site = std::string(site);
    if (edition == ParserEdition::Reload) Clear_Current_Call(call);
    ParserRun run = Nec_Run(edition);
    parser(run, line, {});
  }
};

using NecFields = std::initializer_list<std::pair<size_t, std::string_view>>;

// The line with texts written over it at 1-based positions (cut at its end).
inline std::string Put_Fields(std::string line, NecFields fields) {
  for (const auto& [at, text] : fields)
    for (size_t i = 0; i < text.size() && at - 1 + i < line.size(); ++i) line[at - 1 + i] = text[i];
  return line;
}

using NecExpected = CallExpected;

// The expectation with some members changed.
inline NecExpected Changed(NecExpected e,
                           std::initializer_list<std::pair<std::string NecExpected::*, std::string>> changes) {
  for (const auto& [field, value] : changes) e.*field = value;
  return e;
}

// One record's outcome: rejected (counted, nothing queued, in the NEC error
// log as `logged` on the live path only) or queued as the expected call.
inline void Expect_Nec_Outcome(const NecHarness& h, ParserEdition edition, bool accepted, const NecExpected& want,
                               std::string_view logged) {
  if (!accepted) {
    EXPECT_EQ(h.counters.LblErrShow, 1);
    EXPECT_TRUE(h.queued.empty());
    if (edition == ParserEdition::Live)
      EXPECT_EQ(h.nec_log, std::vector<std::string>{std::string(logged)});
    else
      EXPECT_TRUE(h.nec_log.empty());
    return;
  }
  EXPECT_EQ(h.counters.LblErrShow, 0);
  ASSERT_EQ(h.queued.size(), 1u);
  Expect_Call(h.call, want);
  EXPECT_EQ(h.call.str_Call_User, h.call.str_Call_Extension);
}

}  // namespace ovira::test
