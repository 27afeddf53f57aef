#include "main/parsers/alcatel_4400.h"

#include <string>

#include "main/parsers/record_fields.h"
#include "shared/text.h"

namespace ovira {

namespace {

// Positions in the two lines joined: the first line is 1-80, the second
// 81-160.
struct AlcatelLayout {
  size_t line_length = 80, record_length = 160;
  Cols joint{80, 81};  // "||": the first line's last bar and the second line's first
  Cols extension{2, 9};
  Cols month_day{41, 44}, hour_minute{45, 48};
  Cols hours{52, 52}, minutes{54, 55}, seconds{57, 58};
  Cols start{82, 89};
  Cols number{91, 110};
  Cols trunk_group{146, 149}, trunk_line{151, 155};
  Cols incoming{156, 160};
  int bars[3] = {156, 158, 160};  // the reload's extra test
  Cols first_mark{78, 80}, second_mark{76, 78};
};
constexpr AlcatelLayout kAlc;

// A numeric trunk part is written as a number of at least three digits
// ("7" and "0007" give "007"); any other text stays as printed.
std::string Three_Digits(std::string part) {
  if (!Is_All_Digits(part)) return part;
  const size_t first = part.find_first_not_of('0');
  part = first == std::string::npos ? std::string() : part.substr(first);
  if (part.size() < 3) part.insert(0, 3 - part.size(), '0');
  return part;
}

size_t Site_Slot(const CurrentSite& site) {
  const std::string& s = site.str_Current_Site;
  return s.size() == 1 && s[0] >= '1' && s[0] <= '9' ? static_cast<size_t>(s[0] - '0') : 1;
}

bool Is_Page_Line(std::string_view line) {
  for (std::string_view heading : {"----------", "Page", "Duration", "TKNode"})
    if (line.find(heading) != std::string_view::npos) return true;
  return false;
}

// Cuts a checked pair into the call and finishes it.
void Cut_And_Finish(ParserRun& run, const std::string& work) {
  const AlcatelLayout& f = kAlc;
  CurrentCall& call = run.call;
  if (Cut_Raw(work, f.incoming) == "|B|E|") call.str_Call_Destype = "2";
  call.str_Call_Extension = Cut(work, f.extension);
  call.str_Call_User = call.str_Call_Extension;
  call.str_Call_Status.clear();
  call.str_Call_Trunk = Three_Digits(Cut(work, f.trunk_group)) + Three_Digits(Cut(work, f.trunk_line));
  // A number that does not begin with a digit (a feature code) is kept as "0".
  call.str_Call_DialNumber = Cut(work, f.number);
  const char first = call.str_Call_DialNumber.empty() ? ' ' : call.str_Call_DialNumber.front();
  if (first < '0' || first > '9') call.str_Call_DialNumber = "0";
  call.str_Call_Start = Cut(work, f.start);
  if (call.str_Call_Trunk.empty() || call.str_Call_Extension.empty()) {
    Reject_Record(run, work);
    return;
  }
  call.str_Call_Start_Key = Trim_Blanks(Cut_Raw(work, f.month_day) + Cut_Raw(work, f.hour_minute));
  call.str_Call_End_Key = call.str_Call_Start_Key;
  call.str_Call_Duration_Text = Cut(work, f.hours) + Cut(work, f.minutes) + Cut(work, f.seconds);
  Finish_Call(run, work, Completion::Duration_Seconds);
}

}  // namespace

void Parse_Alcatel_4400_3(ParserRun& run, std::string_view line, std::string_view line2) {
  const std::string work = Begin_Record(run, std::string(line) + std::string(line2));
  if (Char_Count(work) != kAlc.record_length || Cut_Raw(work, kAlc.joint) != "||") {
    Reject_Record(run, work);
    return;
  }
  Cut_And_Finish(run, work);
}

void Parse_Alcatel_4400_3_Reload(ParserRun& run, std::string_view line, std::string_view) {
  const AlcatelLayout& f = kAlc;
  const std::string work = Begin_Record(run, line);
  // Lines of another length and page headings are no part of a call.
  if (Char_Count(work) != f.line_length || Is_Page_Line(work)) return;
  std::string* pending =
      run.reload_carry ? &run.reload_carry->str_Alcatel_Pending_Line[Site_Slot(run.settings.site)] : nullptr;
  if (Cut_Raw(work, f.first_mark) == "|0|") {
    if (pending == nullptr) return;
    // A first line that never met its second line is an error, as on the
    // live path.
    if (!pending->empty()) Reject_Record(run, *pending);
    *pending = work;
    return;
  }
  if (Cut_Raw(work, f.second_mark) != "|B|" || pending == nullptr || pending->empty()) {
    Reject_Record(run, work);
    return;
  }
  const std::string pair = *pending + work;
  pending->clear();
  if (Char_Count(pair) != f.record_length || Cut_Raw(pair, f.joint) != "||" || !Chars_At(pair, f.bars, '|')) {
    Reject_Record(run, pair);
    return;
  }
  Cut_And_Finish(run, pair);
}

}  // namespace ovira
