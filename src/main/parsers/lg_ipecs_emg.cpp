/*
 * Reads fixed-column call reports whose columns shift between layouts and whose rules differ
 * between four family members. A public parser first picks a layout, either by looking for the
 * duration's first colon or by a fixed choice, and gets nullptr when the line is no call.
 * Parse_Report_Line rejects that nullptr and otherwise fills the current call from the layout's
 * columns and the member's rules. Admit_LG_iPECS_UCP_EMG works apart from this path and only tells
 * the record loop where the month and year stand.
 */
#include "main/parsers/lg_ipecs_emg.h"

#include <array>

#include "main/parsers/record_fields.h"
#include "shared/text.h"

namespace ovira {

namespace {

// Where one layout prints its columns. The duration (hh:mm:ss), the date
// (two digits / two digits / two-digit year) and the time (hh:mm) are given
// by their first character.
struct EmgReportLayout {
  Cols extension, trunk;
  int duration, date, time;
  int mark;                // the call-kind mark K
  int internal_long;       // LI: from this length an internal number is W wide
  int internal_width;      // W
  int caller_from;         // LC: lines this long print the caller from here
};

// Layout B is A moved five columns to the left, and D is C moved likewise, so a changed column in
// one normally needs the same change in its partner. The EMG layout matches B except that its
// trunk starts at column 7.
constexpr EmgReportLayout kLayoutA{{6, 10}, {11, 14}, 16, 25, 34, 40, 71, 5, 86};
constexpr EmgReportLayout kLayoutB{{1, 5}, {6, 9}, 11, 20, 29, 35, 66, 5, 81};
constexpr EmgReportLayout kLayoutC{{6, 13}, {15, 18}, 20, 29, 38, 44, 75, 7, 90};
constexpr EmgReportLayout kLayoutD{{1, 8}, {10, 13}, 15, 24, 33, 39, 70, 7, 85};
constexpr EmgReportLayout kLayoutEmg{{1, 5}, {7, 9}, 11, 20, 29, 35, 66, 5, 81};

// Caller_Over_8 adds the zero to "812345678" but not to "81234567". Caller adds it to both, and
// neither touches a number printed right after the mark. Every_Incoming asks for no caller column
// and turns even an empty number into "0".
enum class LeadingZero { Caller_Over_8, Caller, Every_Incoming };

// What sets the members of the family apart.
struct EmgReportMember {
  bool day_first;
  bool ipecs;  // separator strip, exact marks, RING empties, caller capped at 20
  bool trunk_t;
  LeadingZero zero;
  const char* caption_word;
};

constexpr EmgReportMember kUcpEmg{true, true, true, LeadingZero::Caller_Over_8, "DIALED"};
constexpr EmgReportMember kUcpEmgMmdd{false, true, false, LeadingZero::Caller, "DIALED"};
constexpr EmgReportMember kEmg800Mmdd{false, false, false, LeadingZero::Every_Incoming, "NUMBER"};
constexpr EmgReportMember kEmg800Ddmm{true, false, false, LeadingZero::Every_Incoming, "NUMBER"};

// The date slash pairs of the iPECS-UCP/EMG layouts and the least length
// each asks for.
struct SlashPair {
  int first, second, min_length;
};
// Each pair is a layout's date column plus 2 and plus 5, in the order B, D, A, C. The least length
// is the column of the call-kind mark: B has its date at 20 and its mark at 35, hence 22, 25 and
// 35.
constexpr std::array<SlashPair, 4> kUcpSlashPairs{{{22, 25, 35}, {26, 29, 39}, {27, 30, 40}, {31, 34, 44}}};
constexpr int kUcpMinLength = 35;

const SlashPair* Ucp_Slash_Pair(std::string_view work) {
  for (const SlashPair& p : kUcpSlashPairs)
    if (Char_At(work, p.first, '/') && Char_At(work, p.second, '/')) return &p;
  return nullptr;
}

bool Holds(std::string_view work, std::string_view word) { return work.find(word) != std::string_view::npos; }

// The words are searched anywhere in the line and in exact case; seven dashes in a row mark a
// ruled line.
bool Report_Line(std::string_view work, const EmgReportMember& m) {
  return Holds(work, "Welcome") || Holds(work, "address") || Holds(work, "-------") || Holds(work, m.caption_word);
}

Cols Month_Cols(const EmgReportLayout& l, const EmgReportMember& m) {
  return m.day_first ? Cols{l.date + 3, l.date + 4} : Cols{l.date, l.date + 1};
}

// The separators of the layout, a caption's "EXT" and the month.
bool Layout_Fits(std::string_view work, const EmgReportLayout& l, const EmgReportMember& m) {
  const int colons[] = {l.duration + 2, l.duration + 5, l.time + 2};
  const int slashes[] = {l.date + 2, l.date + 5};
  if (!Chars_At(work, colons, ':') || !Chars_At(work, slashes, '/') || Cut(work, l.extension) == "EXT") return false;
  // The range check also catches a wrong date order: in "25/12/23" the month is 12 when the day
  // comes first, but 25 when the month does, and the line is refused.
  const long long month = Val_Whole(Cut(work, Month_Cols(l, m)));
  return month >= 1 && month <= 12;
}

// The layout of an iPECS-UCP/EMG line, or nullptr for a line to reject.
const EmgReportLayout* Ucp_Layout(std::string_view work) {
  const size_t length = Char_Count(work);
  const SlashPair* pair = Ucp_Slash_Pair(work);
  // With a slash pair present the line must reach that layout's mark; without one, only the
  // general minimum applies and Layout_Fits refuses the line later for its missing slashes.
  if (pair != nullptr && length < static_cast<size_t>(pair->min_length)) return nullptr;
  if (length < static_cast<size_t>(kUcpMinLength) || Report_Line(work, kUcpEmg)) return nullptr;
  // These columns are each layout's duration column plus 2, for example 16 + 2 = 18 for A. The
  // first colon found decides: if that layout does not fit, the others are not tried.
  const std::pair<int, const EmgReportLayout*> by_colon[] = {
      {18, &kLayoutA}, {13, &kLayoutB}, {22, &kLayoutC}, {17, &kLayoutD}};
  for (const auto& [at, layout] : by_colon)
    if (Char_At(work, at, ':')) return Layout_Fits(work, *layout, kUcpEmg) ? layout : nullptr;
  return nullptr;
}

const EmgReportLayout* Fixed_Layout(std::string_view work, const EmgReportLayout& l, const EmgReportMember& m,
                                    size_t longer_than) {
  // The callers pass the mark's own column as the limit, so a line that gets through has at least
  // one character after the mark.
  if (Char_Count(work) <= longer_than || Report_Line(work, m) || !Layout_Fits(work, l, m)) return nullptr;
  return &l;
}

// The iPECS reports may print a rule of dashes in front of the call.
std::string Without_Leading_Rule(std::string work) {
  // Cuts up to the last dash of the line, so that the call starts at column 1 as the layouts
  // expect. Dashes that begin at column 1, or a line that ends in a dash, are left for Report_Line
  // to judge.
  if (Find_Chars(work, "-----") > 1 && !work.ends_with("-")) work.erase(0, work.rfind('-') + 1);
  return work;
}

void Parse_Report_Line(ParserRun& run, const std::string& work, const EmgReportLayout* layout,
                       const EmgReportMember& m) {
  CurrentCall& call = run.call;
  if (layout == nullptr) {
    Reject_Record(run, work);
    return;
  }
  const EmgReportLayout& l = *layout;
  const long length = static_cast<long>(Char_Count(work));
  call.str_Call_Extension = Cut(work, l.extension);
  call.str_Call_Trunk = Cut(work, l.trunk);
  // An empty trunk must stay empty: the internal branch replaces it with "999" and the incoming
  // branch rejects the line, and a lone "T" would defeat both tests.
  if (m.trunk_t && !call.str_Call_Trunk.empty()) call.str_Call_Trunk.insert(0, "T");
  call.str_Call_Authorize.clear();
  Set_Dial_Code(run, "");
  call.str_Call_User = call.str_Call_Extension;

  const std::string mark = Cut(work, {l.mark, l.mark});
  const std::string upper = Upper_Ascii(mark);
  const int after = l.mark + 1;
  const bool internal = m.ipecs ? mark == "E" : upper == "E";
  // Without the iPECS rules "o" also counts as outgoing, but "t" does not, since it marks a
  // transferred incoming call.
  const bool outgoing = m.ipecs ? (mark == "T" || mark == "O") : (mark == "T" || upper == "O");
  if (internal) {
    // A short line has nothing after the number, so the rest is taken. From the set length on,
    // other columns follow and only W characters belong to it: in layout A, columns 41 to 45 once
    // the line has 71 characters.
    call.str_Call_Destype = "1";
    call.str_Call_DialNumber = length < l.internal_long ? Trim_Blanks(Mid_Chars(work, after))
                                                        : Trim_Blanks(Mid_Chars(work, after, l.internal_width));
    if (call.str_Call_Trunk.empty()) call.str_Call_Trunk = "999";
  } else if (outgoing) {
    // Any mark not matched above, even a blank one, falls to the incoming branch below.
    call.str_Call_DialNumber = Trim_Blanks(Mid_Chars(work, after, 20));
  } else {
    call.str_Call_Destype = "2";
    if (call.str_Call_Trunk.empty()) {
      Reject_Record(run, work);
      return;
    }
    std::string number;
    const bool from_caller_column = length >= l.caller_from;
    if (!from_caller_column) {
      number = Trim_Blanks(Mid_Chars(work, after));
      // On a line too short for the caller column, the text after the mark may be the ringing note
      // instead of a number.
      if (m.ipecs && Holds(number, "RING")) number.clear();
    } else {
      number = Trim_Blanks(m.ipecs ? Mid_Chars(work, l.caller_from, 20) : Mid_Chars(work, l.caller_from));
    }
    const bool lacks_zero = !number.starts_with("0");
    bool add_zero = false;
    switch (m.zero) {
      case LeadingZero::Caller_Over_8:
        add_zero = from_caller_column && !number.empty() && lacks_zero && Char_Count(number) > 8;
        break;
      case LeadingZero::Caller:
        add_zero = from_caller_column && !number.empty() && lacks_zero;
        break;
      case LeadingZero::Every_Incoming:
        add_zero = lacks_zero;
        break;
    }
    if (add_zero) number.insert(0, "0");
    call.str_Call_DialNumber = number;
  }
  // "T" marks a transferred outgoing call, "t" a transferred incoming one.
  if (m.ipecs ? (mark == "T" || mark == "t") : upper == "T") Set_Status_Words(run, "โอนมา", "Transfer");

  const Cols day = m.day_first ? Cols{l.date, l.date + 1} : Cols{l.date + 3, l.date + 4};
  // The key is day, month, hour, minute and "00" whatever order the line prints: "12/25/23" at
  // "14:05", month first, gives "2512140500". This must agree with the completion passed to
  // Finish_Call.
  call.str_Call_Start_Key = Cut(work, day) + Cut(work, Month_Cols(l, m)) + Cut(work, {l.time, l.time + 1}) +
                            Cut(work, {l.time + 3, l.time + 4}) + "00";
  Set_Duration_HMS(call, work,
                   DurationCols{{l.duration, l.duration + 1}, {l.duration + 3, l.duration + 4},
                                {l.duration + 6, l.duration + 7}});
  Finish_Call(run, work, Completion::DDMMhhmmss);
}

}  // namespace

void Parse_LG_iPECS_UCP_EMG(ParserRun& run, std::string_view line, std::string_view) {
  const std::string work = Without_Leading_Rule(Begin_Record(run, line));
  Parse_Report_Line(run, work, Ucp_Layout(work), kUcpEmg);
}

void Parse_LG_iPECS_UCP_EMG_MMDD(ParserRun& run, std::string_view line, std::string_view) {
  const std::string work = Without_Leading_Rule(Begin_Record(run, line));
  Parse_Report_Line(run, work, Fixed_Layout(work, kLayoutA, kUcpEmgMmdd, 40), kUcpEmgMmdd);
}

void Parse_EMG800_MMDDYY(ParserRun& run, std::string_view line, std::string_view) {
  const std::string work = Begin_Record(run, line);
  Parse_Report_Line(run, work, Fixed_Layout(work, kLayoutEmg, kEmg800Mmdd, 35), kEmg800Mmdd);
}

void Parse_EMG800_DDMMYY(ParserRun& run, std::string_view line, std::string_view) {
  const std::string work = Begin_Record(run, line);
  Parse_Report_Line(run, work, Fixed_Layout(work, kLayoutEmg, kEmg800Ddmm, 35), kEmg800Ddmm);
}

AdmitRule Admit_LG_iPECS_UCP_EMG(std::string_view line) {
  AdmitRule rule;
  rule.year = YearRule::None;
  // The month follows the first slash and the year the second, so slashes at 22 and 25 put them at
  // 23 and 26. Without a pair the year rule stays None.
  const SlashPair* pair = Ucp_Slash_Pair(line);
  if (pair == nullptr) return rule;
  rule.longer_than = kUcpMinLength - 1;
  rule.month_at = pair->first + 1;
  rule.year_at = pair->second + 1;
  rule.year_digits = 2;
  rule.year = YearRule::Record;
  return rule;
}

}  // namespace ovira
