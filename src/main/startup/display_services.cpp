#include "main/startup/display_services.h"

#include "main/startup/main_state.h"
#include "shared/text.h"

namespace ovira {

namespace {

void Append_Value(std::string& line, std::string_view value) {
  for (size_t bar; (bar = value.find('|')) != std::string_view::npos; value.remove_prefix(bar + 1)) {
    line.append(value.substr(0, bar));
    line.push_back('/');
  }
  line.append(value);
  line.push_back('|');
}

// The values of a call's live line, untrimmed.
void Append_Display_Values(std::string& line, const CurrentCall& call, const CallOutputRecord& out) {
  Append_Value(line, call.int_Call_Show == 1 ? "1" : "0");
  for (const std::string* v :
       {&out.str_Out_Space, &out.str_Out_User, &out.str_Out_DialNumber, &out.str_Out_Date, &out.str_Out_LongTime,
        &out.str_Out_Time, &out.str_Out_Authorize, &out.str_Out_Start, &out.str_Out_Extension, &out.str_Out_Next,
        &out.str_Out_Trunk, &out.str_Out_LongMin, &out.str_Out_Min, &out.str_Out_Charge, &out.str_Out_Rate,
        &out.str_Out_Total, &out.str_Out_Status, &out.str_Out_Destination, &out.str_Out_DestinationGroup,
        &out.str_Out_Department, &call.str_Call_Destype, &call.str_Call_StatusThai, &call.str_Call_StatusEnglish,
        &call.str_Call_DestinationThai, &call.str_Call_DestinationEnglish, &call.str_Call_DepThai,
        &call.str_Call_DepEnglish, &call.str_Call_NameThai, &call.str_Call_NameEnglish, &call.str_Out_DialCode})
    Append_Value(line, *v);
}

DisplayLineSources Sources_Of(MainState& s) {
  return {s.call_output.out, s.directory.extensions, s.system_keys.str_Language,
          s.system.status_ShowNameInReport};
}

}  // namespace

std::string Display_Ring_Line(const CurrentCall& call, const CallOutputRecord& out) {
  std::string line;
  line.reserve(320);
  Append_Display_Values(line, call, out);
  return Trim_Blanks(line);
}

std::string Extension_Name(const ExtensionTable& extensions, const std::string& extension,
                           const std::string& str_Language) {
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
  Append_Display_Values(line, call, sources.out);
  Store_Display_Line(ring, line);
}

void Insert_Record(DisplayRing& ring, const CurrentCall& call, const DisplayLineSources& sources) {
  Store_Display_Line(ring, call, sources);
}

void Fill_Display_Services(ParserServices& services, MainState& s) {
  services.insert_record = [&s](const CurrentCall& call) { Insert_Record(s.display_ring, call, Sources_Of(s)); };
  services.store_display_line = [&s](const CurrentCall& call) {
    Store_Display_Line(s.display_ring, call, Sources_Of(s));
  };
}

}  // namespace ovira
