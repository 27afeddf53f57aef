/*
 * Parses two fixed-column call reports with one routine, driven by a layout table for each. A line
 * must first show its running number, extension, separators and a valid month; the mark character
 * then decides how the number is cut and whether it is an internal, incoming or outgoing call.
 * Lines that fail go to Reject_Record, the others to Finish_Call. The admission functions read the
 * same tables, so a moved date column changes both.
 */
#include "main/parsers/lg_smdr.h"

#include "main/parsers/record_fields.h"
#include "shared/text.h"

namespace ovira {

namespace {

struct LgSmdrLayout {
  int min_length;
  Cols number_field{1, 4};
  Cols extension;
  Cols trunk;
  Cols duration;   // hh:mm:ss
  Cols start;      // date, blank, time
  const char* start_seconds;  // appended to the start text
  int colons[4];
  int slashes[2];
  Cols month{28, 29};
  int year_at;
  int mark;
  int outgoing_width;
  int account_from;  // on lines longer than account_from - 1
  bool zero_always;  // an incoming number always gets "0" in front
  Completion completion;
};

constexpr LgSmdrLayout kSmdrLg{47, {1, 4}, {6, 13}, {15, 17}, {19, 26}, {28, 44}, "", {21, 24, 39, 42},
                              {30, 33}, {28, 29}, 34, 46, 24, 90, false, Completion::MM_DD_YY};
// The start here is "DD/MM/YY hh:mm", so ":00" is appended and the fourth colon entry is 0. The
// month still stands at 28, as in the other layout, because the date begins three columns earlier
// and prints the day first.
constexpr LgSmdrLayout kGdkLdk{41, {1, 4}, {6, 10}, {12, 14}, {16, 23}, {25, 38}, ":00", {18, 21, 36, 0},
                               {27, 30}, {28, 29}, 31, 40, 18, 82, true, Completion::DD_MM_YY};

// Marks that must be followed by the number.
bool Is_Lone_Mark(std::string_view two) {
  return two == "E" || two == "t" || two == "I" || two == "O" || two == "T";
}

AdmitRule Admit_By(const LgSmdrLayout& f, std::string_view line) {
  AdmitRule rule;
  rule.longer_than = f.min_length;
  // Without both date slashes no month or year column is named and the year rule is Today.
  if (Char_At(line, f.slashes[0], '/') && Char_At(line, f.slashes[1], '/')) {
    rule.month_at = f.month.from;
    rule.year_at = f.year_at;
    rule.year_digits = 2;
    rule.year = YearRule::Record;
  } else {
    rule.year = YearRule::Today;
  }
  return rule;
}

void Parse_LG_Smdr(ParserRun& run, std::string_view line, const LgSmdrLayout& f) {
  const std::string work = Begin_Record(run, line);
  CurrentCall& call = run.call;
  const long length = static_cast<long>(Char_Count(work));
  const bool shaped = length >= f.min_length && Val_Number(Cut(work, f.number_field)) != 0 &&
                      !Cut(work, f.extension).empty() && Chars_At(work, f.colons, ':') &&
                      Chars_At(work, f.slashes, '/') && !Is_Lone_Mark(Cut(work, {f.mark, f.mark + 1}));
  // An unshaped line gets month 0, and its month column is not read.
  const long long month = shaped ? Val_Whole(Cut(work, f.month)) : 0;
  if (!shaped || month < 1 || month > 12) {
    Reject_Record(run, work);
    return;
  }
  call.str_Call_Extension = Cut(work, f.extension);
  call.str_Call_Authorize.clear();
  call.str_Call_Trunk = Cut(work, f.trunk);
  call.str_Call_User = call.str_Call_Extension;
  call.str_Call_Start_Key = Cut(work, f.start) + f.start_seconds;
  call.str_Call_End_Key.clear();
  call.str_Call_Duration_Text.clear();

  // The number is cut as printed: the column keeps its blanks.
  const std::string mark = Cut(work, {f.mark, f.mark});
  const int from = f.mark + 1;
  if (mark == "E") {
    call.str_Call_Destype = "1";
    call.str_Call_DialNumber = Mid_Chars(work, from);
    // An internal call uses no line of its own, so the extension stands in for the trunk.
    call.str_Call_Trunk = call.str_Call_Extension;
  } else if (mark == "I") {
    call.str_Call_Destype = "2";
    const long ring = Find_Chars(work, "RING");
    // The caller's number is whatever stands between the mark and "RING". A missing word gives 0
    // and is rejected by the same test.
    if (ring < from) {
      Reject_Record(run, work);
      return;
    }
    std::string number = Mid_Chars(work, from, ring - from);
    // With zero_always "0812" becomes "00812" and an empty number becomes "0"; otherwise both stay
    // as they are and only "812" becomes "0812".
    if (f.zero_always || (!number.empty() && number.front() != '0')) number.insert(0, "0");
    call.str_Call_DialNumber = number;
  } else {
    // Every mark other than "E" and "I" is handled as outgoing, and only these calls can carry an
    // account.
    call.str_Call_DialNumber = Mid_Chars(work, from, f.outgoing_width);
    if (length > f.account_from - 1) call.str_Call_Authorize = Trim_Blanks(Mid_Chars(work, f.account_from));
  }
  // Only the upper-case mark is a transfer; "t" is a plain outgoing call.
  if (mark == "T")
    Set_Status_Words(run, "โอนมา", "Transfer");
  else
    call.str_Call_Status.clear();

  // The parts start 0, 3 and 6 columns in: from column 19 they are 19-20, 22-23 and 25-26, around
  // the colons checked at 21 and 24.
  const DurationCols duration{{f.duration.from, f.duration.from + 1},
                              {f.duration.from + 3, f.duration.from + 4},
                              {f.duration.from + 6, f.duration.from + 7}};
  Set_Duration_HMS(call, work, duration);
  Finish_Call(run, work, f.completion);
}

}  // namespace

void Parse_SMDR_LG_MMDDYY(ParserRun& run, std::string_view line, std::string_view) {
  Parse_LG_Smdr(run, line, kSmdrLg);
}

void Parse_LG_GDK_LDK_DDMMYY(ParserRun& run, std::string_view line, std::string_view) {
  Parse_LG_Smdr(run, line, kGdkLdk);
}

AdmitRule Admit_SMDR_LG_MMDDYY(std::string_view line) { return Admit_By(kSmdrLg, line); }
AdmitRule Admit_LG_GDK_LDK_DDMMYY(std::string_view line) { return Admit_By(kGdkLdk, line); }

}  // namespace ovira
