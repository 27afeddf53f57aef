/*
 * Turns a rated call into a ring line and hooks that step into the parser services.
 * Fill_Display_Services installs two callbacks that gather their sources from the program state at
 * each call, so a changed language or name setting applies from the next line on. Both end in
 * Store_Display_Line, which may put a name in the output record before the text is built.
 */
#include "main/startup/display_services.h"

#include "main/startup/main_state.h"
#include "main/store/call_output.h"
#include "shared/text.h"

namespace ovira {

namespace {

DisplayLineSources Sources_Of(MainState& s) {
  return {s.call_output.out, s.directory.extensions, s.system_keys.str_Language,
          s.system.status_ShowNameInReport};
}

}  // namespace

std::string Display_Ring_Line(const CurrentCall& call, const CallOutputRecord& out) {
  std::string line;
  line.reserve(320);
  Append_Call_Values(line, call.int_Call_Show == 1 ? "1" : "0", call, out, call.str_Out_DialCode);
  return Trim_Blanks(line);
}

std::string Extension_Name(const ExtensionTable& extensions, const std::string& extension,
                           const std::string& str_Language) {
  // The directory is searched by the bracketed form, "< 101 >" for extension 101. Row numbers
  // count from 1, hence the range test and the row - 1 below.
  const int row = Find_Extension_Row_Number(extensions, "< " + Trim_Blanks(extension) + " >");
  if (row < 1 || static_cast<size_t>(row) > extensions.rows.size()) return {};
  const ExtensionRow& r = extensions.rows[static_cast<size_t>(row - 1)];
  return Trim_Blanks(str_Language == "Thai" ? r[kExtColNameThai - 1] : r[kExtColNameEng - 1]);
}

void Store_Display_Line(DisplayRing& ring, const CurrentCall& call, const DisplayLineSources& sources) {
  if (sources.status_ShowNameInReport)
    sources.out.str_Out_Authorize = Extension_Name(sources.extensions, sources.out.str_Out_Extension,
                                                   sources.str_Language);
  // Built in a buffer kept from call to call; the ring's slot takes the
  // trimmed text into the room of the line it held.
  thread_local std::string line;
  line.clear();
  Append_Call_Values(line, call.int_Call_Show == 1 ? "1" : "0", call, sources.out, call.str_Out_DialCode);
  Store_Display_Line(ring, line);
}

void Insert_Record(DisplayRing& ring, const CurrentCall& call, const DisplayLineSources& sources) {
  Store_Display_Line(ring, call, sources);
}

void Fill_Display_Services(ParserServices& services, MainState& s) {
  // The callbacks refer to s, which must outlive the services.
  services.insert_record = [&s](const CurrentCall& call) { Insert_Record(s.display_ring, call, Sources_Of(s)); };
  services.store_display_line = [&s](const CurrentCall& call) {
    Store_Display_Line(s.display_ring, call, Sources_Of(s));
  };
}

}  // namespace ovira
