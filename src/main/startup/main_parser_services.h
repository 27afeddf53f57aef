#pragma once
// The parser services of the running main program, filled from its state:
// the directory lookups, classification, charging and the transfer scene.
// The queue writer, the live-list insert and the display-ring store belong
// to the call output and are left to the caller.
#include <functional>
#include <memory>
#include <string>

#include "main/parsers/parser_contract.h"
#include "main/rating/rating_inputs.h"
#include "main/store/stored_leg_updater.h"
#include "platform/clock.h"

namespace ovira {

struct MainState;

// What one parser run of the program needs to outlive it.
struct MainParserWiring {
  CompletionSettings completion;
  ParserServices services;
  // Where a live transfer leg sets Next of an earlier leg already stored.
  MonthFileLegUpdater stored_legs;
};

// Fills every service hook except queue_call_record, insert_record,
// store_display_line, log_error_line and archive_line.
void Fill_Main_Parser_Services(MainParserWiring& wiring, MainState& s, const Clock& clock);

// A parser run over the program's current call, counters and settings for
// the edition. The completion's intake mode follows the edition.
ParserRun Main_Parser_Run(MainParserWiring& wiring, MainState& s, const Clock& clock, ParserEdition edition);

// Hands one line of the archive being read again to the reload parser of
// the current format. A record that spans lines reads on through the
// reload's cursor (s.run.str_Reload_Cursor) over the intake array.
void Dispatch_Reload_Archive_Line(MainParserWiring& wiring, MainState& s, const Clock& clock, const std::string& line);

}  // namespace ovira
