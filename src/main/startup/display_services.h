#pragma once
// The last step of every parser: the rated call as one line of the display
// ring, from which the live list and the web monitor file are drawn.
#include <string>

#include "main/call/current_call.h"
#include "main/intake/directory_tables.h"
#include "main/intake/extension_lookup.h"
#include "main/parsers/parser_contract.h"
#include "main/startup/display_ring.h"
#include "main/store/call_output.h"

namespace ovira {

struct MainState;

// What a display line is made of besides the call.
struct DisplayLineSources {
  CallOutputRecord& out;             // filled by the queue writer just before
  const ExtensionTable& extensions;  // for the caller's name in place of the account code
  const std::string& str_Language;
  bool status_ShowNameInReport = false;
};

// The ring line of a queued call: Show as exactly "1" or "0", the values of
// the call's [Data] line from Space on, and the dial code the list shows; a
// "|" inside a value becomes "/". Trimmed.
std::string Display_Ring_Line(const CurrentCall& call, const CallOutputRecord& out);

// The name of an extension ("101") in the user-interface language; empty when
// the directory does not hold it.
std::string Extension_Name(const ExtensionTable& extensions, const std::string& extension,
                           const std::string& str_Language);

// Stores the queued call in the ring at its index. While names are shown in
// place of account codes, the output record's account code becomes the name
// of the call's extension first.
void Store_Display_Line(DisplayRing& ring, const CurrentCall& call, const DisplayLineSources& sources);

// The live list's insert: the call goes into the ring, and the list shows it
// at its next redraw (the intake tick sees the new newest line).
void Insert_Record(DisplayRing& ring, const CurrentCall& call, const DisplayLineSources& sources);

// Fills insert_record and store_display_line of the parser services from the
// program state.
void Fill_Display_Services(ParserServices& services, MainState& s);

}  // namespace ovira
