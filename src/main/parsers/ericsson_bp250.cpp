/*
 * Reads call records in two fixed layouts and fills run.call from them. The plain entry point
 * takes just the 82-character layout; the X1 one picks the layout by length and sends a line of
 * another length to Parse_Long. In the short layout a code letter tells the call kind, in the long
 * one the length does. Both parsers refuse a misshapen record before they cut a call field, and
 * both end in Finish_Call with the completion mode that fits their duration format.
 */
#include "main/parsers/ericsson_bp250.h"

#include "main/parsers/record_fields.h"
#include "shared/text.h"

namespace ovira {

namespace {

// The 82-character layout of both format names.
struct Bp250ShortLayout {
  int length = 82;
  Cols when{1, 8};         // MMDDhhmm
  Cols duration{10, 13};   // hmmt
  Cols filled{15, 18};
  Cols code{20, 20};
  Cols trunk{22, 31};
  Cols number{33, 52};
  Cols extension{54, 63};
  Cols account{65, 79};
  Cols tail{81, 82};
};
constexpr Bp250ShortLayout kShort;

// The long X1 layout: 108 characters and more, but not 141 to 144.
struct Bp250LongLayout {
  int min_length = 108;
  int gap_from = 141, gap_to = 144;
  int internal_length = 108;
  int incoming_from = 145;
  Cols lead{1, 2};         // "00"
  Cols filled_a{4, 6};
  Cols date{8, 13};
  Cols month_day{10, 13};
  Cols time{15, 18};
  Cols extension{20, 23};  // the trunk of incoming calls
  Cols duration{25, 29};   // hmmss
  Cols zeros{31, 34};      // "0000"
  // One column wider than the number range below. This one is tested for content and gives the
  // extension of an incoming call.
  Cols called{40, 62};
  Cols number{40, 61};
  Cols filled_b{89, 92};
  Cols account{96, 101};
  Cols trunk{110, 113};
  Cols dial_code{115, 118};
  // There is no end column: the caller runs to the end of the line.
  int caller_from = 144;
};
constexpr Bp250LongLayout kLong;

size_t Width(Cols cols) { return static_cast<size_t>(cols.to - cols.from + 1); }
// A field passes only if it still fills its range once the outer blanks are gone: "101" in a
// four-column field fails.
bool Full(std::string_view work, Cols cols) { return Char_Count(Cut(work, cols)) == Width(cols); }

void Parse_Short(ParserRun& run, const std::string& work) {
  const Bp250ShortLayout& f = kShort;
  CurrentCall& call = run.call;
  const bool shaped = Char_Count(work) == static_cast<size_t>(f.length) && Full(work, f.when) &&
                      Full(work, f.duration) && Full(work, f.filled) && Full(work, f.tail) &&
                      !Cut(work, f.number).empty() && !Cut(work, f.extension).empty();
  if (!shaped) {
    Reject_Record(run, work);
    return;
  }
  Cut_Call_Fields(call, work, {f.extension, f.trunk, f.number, f.account});
  const std::string code = Cut(work, f.code);
  // Codes other than I, J and R leave the call type as it was.
  if (code == "I") {
    call.str_Call_Destype = "2";
    // With "I" the extension columns hold the caller, so the two trade places and the user follows
    // the new extension.
    std::swap(call.str_Call_Extension, call.str_Call_DialNumber);
    call.str_Call_User = call.str_Call_Extension;
  } else if (code == "J" || code == "R") {
    call.str_Call_Destype = "1";
  }
  if (code == "A")
    Set_Status_Words(run, "โอนมา", "Transfer");
  else
    call.str_Call_Status.clear();
  call.str_Call_Start_Key = Cut(work, f.when);
  call.str_Call_End_Key = call.str_Call_Start_Key;
  call.str_Call_Duration_Text = Cut(work, f.duration);
  // The short layout's duration ends in tenths, the long one's in seconds, so the two parsers must
  // not share a completion mode.
  Finish_Call(run, work, Completion::Duration_Tenths);
}

void Parse_Long(ParserRun& run, const std::string& work) {
  const Bp250LongLayout& f = kLong;
  CurrentCall& call = run.call;
  const long length = static_cast<long>(Char_Count(work));
  // Lengths 141 to 144 lie between the outgoing and the incoming form: 140 passes, 141 is refused,
  // 145 passes.
  const bool shaped = length >= f.min_length && (length < f.gap_from || length > f.gap_to) &&
                      Cut_Raw(work, f.lead) == "00" && Full(work, f.filled_a) && Full(work, f.date) &&
                      Full(work, f.time) && !Cut(work, f.extension).empty() && !Cut(work, f.duration).empty() &&
                      Cut_Raw(work, f.zeros) == "0000" && !Cut(work, f.called).empty() && Full(work, f.filled_b);
  if (!shaped) {
    Reject_Record(run, work);
    return;
  }
  // Starts empty; of the three branches below just the last one sets a code.
  Set_Dial_Code(run, "", false);
  if (length >= f.incoming_from) {
    call.str_Call_Destype = "2";
    call.str_Call_Extension = Cut(work, f.called);
    std::string caller = Trim_Blanks(Mid_Chars(work, f.caller_from));
    // An empty caller becomes "0", and "812345678" becomes "0812345678".
    if (!caller.starts_with("0")) caller.insert(0, "0");
    call.str_Call_DialNumber = caller;
    call.str_Call_Trunk = Cut(work, f.extension);
  } else if (length == f.internal_length) {
    call.str_Call_Destype = "1";
    call.str_Call_Extension = Cut(work, f.extension);
    call.str_Call_DialNumber = Cut(work, f.number);
    call.str_Call_Trunk = call.str_Call_Extension;
  } else {
    // With 109 to 140 characters the call type stays as it was, and trunk and dial code come from
    // the columns past 108.
    call.str_Call_Extension = Cut(work, f.extension);
    call.str_Call_DialNumber = Cut(work, f.number);
    call.str_Call_Trunk = Cut(work, f.trunk);
    std::string code = Cut_Raw(work, f.dial_code);
    std::erase(code, ' ');
    Set_Dial_Code(run, code);
  }
  call.str_Call_Authorize = Cut(work, f.account);
  // Taken after the branches, because an incoming call gets its extension from other columns.
  call.str_Call_User = call.str_Call_Extension;
  call.str_Call_Status.clear();
  // Date "240131" and time "1015" give "01311015": columns 8-9 are left out of the key.
  call.str_Call_Start_Key = Cut_Raw(work, f.month_day) + Cut_Raw(work, f.time);
  call.str_Call_End_Key = call.str_Call_Start_Key;
  call.str_Call_Duration_Text = Cut(work, f.duration);
  Finish_Call(run, work, Completion::Duration_Seconds);
}

}  // namespace

void Parse_Ericsson_BP250(ParserRun& run, std::string_view line, std::string_view) {
  Parse_Short(run, Begin_Record(run, line));
}

void Parse_Ericsson_BP250_X1(ParserRun& run, std::string_view line, std::string_view) {
  std::string work = Begin_Record(run, line);
  // Archived lines may keep a one-character channel mark in front.
  if (run.edition == ParserEdition::Reload && Char_Count(Trim_Blanks(Left_Chars(work, 2))) == 1)
    work = Trim_Blanks(Mid_Chars(work, 2));
  // The mark must be gone before the length is read: an 82-character record behind a mark and a
  // blank counts 84 and would go to Parse_Long.
  if (Char_Count(work) == static_cast<size_t>(kShort.length))
    Parse_Short(run, work);
  else
    Parse_Long(run, work);
}

AdmitRule Admit_Ericsson_BP250_X1(std::string_view line) {
  AdmitRule rule;
  rule.year = YearRule::Later;
  if (Char_Count(line) == static_cast<size_t>(kShort.length)) {
    rule.length = kShort.length;
    rule.month_at = kShort.when.from;
  } else {
    // One below the smallest long record, so that exactly 108 characters count as longer. The gap
    // of 141 to 144 is not part of this rule; Parse_Long refuses it.
    rule.longer_than = kLong.min_length - 1;
    rule.month_at = kLong.month_day.from;
  }
  return rule;
}

}  // namespace ovira
