/*
 * Cuts one printed line by character position into run.call and hands the filled call to the
 * common closing steps. Each parser goes the same way: Begin_Record gives the working text, the
 * shape is tested, a misfit goes to Reject_Record and ends there, otherwise the fields are cut and
 * Finish_Call closes the record. The shape test must come first, because the cuts after it count
 * on the column positions. A layout struct per format holds those positions, so a changed column
 * is changed there and not in the parser.
 */
#include "main/parsers/avaya_siemens_nch.h"

#include "main/parsers/record_fields.h"
#include "shared/text.h"

namespace ovira {

namespace {

// Avaya: 124 characters.
struct AvayaLayout {
  int length = 124;
  Cols date{1, 6};          // MMDDYY
  // Lies inside the date columns: the start key takes month and day without the year.
  Cols month_day{1, 4};
  Cols time{8, 11};         // hhmm
  Cols duration{13, 17};    // hmmss
  Cols dial_code{21, 24};
  // The two parts of a trunk are joined without a separator: "1234" and "056" give "1234056".
  Cols in_trunk{26, 29};    // incoming trunk, first part
  Cols in_trunk_2{113, 115};
  Cols out_trunk{31, 34};   // outgoing trunk, first part
  Cols out_trunk_2{117, 119};
  Cols number{39, 58};      // the called extension of an incoming call
  Cols extension{60, 74};   // the caller's number of an incoming call
  Cols account{95, 104};
};
constexpr AvayaLayout kAvaya;

// SIEMENS HICOM 150: 79 characters.
struct SiemensLayout {
  int length = 79;
  DateTimeCols when{{1, 2}, {4, 5}, {10, 11}, {13, 14}, {16, 17}};
  CallCols fields{{24, 28}, {19, 22}, {45, 62}, {30, 34}};  // extension, trunk, number, account
  DurationCols duration{{36, 37}, {39, 40}, {42, 43}};
  Cols dial_code{77, 79};
  int dots[2] = {3, 6};
  int colons[4] = {12, 15, 38, 41};
};
constexpr SiemensLayout kSiemens;

// NCH Form-I: 64 characters.
struct NchLayout {
  int length = 64;
  Cols kind{1, 3};
  DateTimeCols when{{5, 6}, {8, 9}, {16, 17}, {19, 20}, {22, 23}};
  // The extension is also the account code.
  CallCols fields{{38, 42}, {25, 27}, {44, 61}, {38, 42}};
  DurationCols duration{{29, 30}, {32, 33}, {35, 36}};
  int slashes[2] = {7, 10};
  int colons[2] = {18, 21};
  // Both ranges begin on a colon of the duration. A cut that trims to a lone ":" refuses the
  // record: with columns 35-38 blank, 34-38 holds nothing but the colon.
  Cols colon_check_a{31, 34}, colon_check_b{34, 38};
  int end_mark = 64;
};
constexpr NchLayout kNch;

bool Length_Is(std::string_view work, int length) { return Char_Count(work) == static_cast<size_t>(length); }

// A field that must fill its columns: nothing blank at either end.
bool Filled(std::string_view work, Cols cols) {
  // The cut comes back without its outer blanks, so a lower count shows a gap: a time of " 915"
  // counts 3 of 4 characters and fails.
  return Char_Count(Cut_View(work, cols)) == static_cast<size_t>(cols.to - cols.from + 1);
}

}  // namespace

void Parse_Avaya(ParserRun& run, std::string_view line, std::string_view) {
  const AvayaLayout& f = kAvaya;
  const std::string work = Begin_Record(run, line);
  CurrentCall& call = run.call;
  if (!Length_Is(work, f.length) || !Filled(work, f.date) || !Filled(work, f.time) || !Filled(work, f.duration)) {
    Reject_Record(run, work);
    return;
  }
  call.str_Call_Status.clear();
  call.str_Call_Extension.assign(Cut_View(work, f.extension));
  call.str_Call_DialNumber.assign(Cut_View(work, f.number));
  call.str_Call_Authorize.assign(Cut_View(work, f.account));
  Set_Dial_Code(run, Cut_View(work, f.dial_code));

  const std::string_view in_trunk = Cut_View(work, f.in_trunk);
  const std::string_view in_trunk_2 = Cut_View(work, f.in_trunk_2);
  // One filled part is enough to make the call incoming, and the outgoing trunk columns are then
  // not read.
  if (!in_trunk.empty() || !in_trunk_2.empty()) {
    call.str_Call_Trunk.assign(in_trunk).append(in_trunk_2);
    call.str_Call_Destype = "2";
    std::swap(call.str_Call_Extension, call.str_Call_DialNumber);
    // After the swap this is the caller's number. "812345678" becomes "0812345678", a field of
    // just "0" becomes "-", and an empty one stays empty.
    if (!call.str_Call_DialNumber.empty()) {
      if (call.str_Call_DialNumber.front() != '0') call.str_Call_DialNumber.insert(0, "0");
      if (call.str_Call_DialNumber == "0") call.str_Call_DialNumber = "-";
    }
  } else {
    call.str_Call_Trunk.assign(Cut_View(work, f.out_trunk)).append(Cut_View(work, f.out_trunk_2));
  }
  // Taken after the swap, so that the user of an incoming call is the called extension and not the
  // caller.
  call.str_Call_User = call.str_Call_Extension;

  // The key has the form MMDDhhmm: date "013124" and time "1015" make "01311015". The end key
  // starts as the same value.
  std::string start_key(Cut_Raw_View(work, f.month_day));
  start_key += Cut_Raw_View(work, f.time);
  call.str_Call_Start_Key.assign(Trim_Blanks_View(start_key));
  call.str_Call_End_Key = call.str_Call_Start_Key;
  call.str_Call_Duration_Text.assign(Cut_View(work, f.duration));
  Finish_Call(run, work, Completion::Duration_Seconds);
}

void Parse_Siemens_Hicom_150(ParserRun& run, std::string_view line, std::string_view) {
  const SiemensLayout& f = kSiemens;
  const std::string work = Begin_Record(run, line);
  CurrentCall& call = run.call;
  // The chain stops at the first failed test, so the dots and colons are looked at only in a
  // record of 79 characters.
  bool shaped = Length_Is(work, f.length) && Chars_At(work, f.dots, '.') && Chars_At(work, f.colons, ':');
  // The account is not among the needed fields, so a call without one is still taken.
  for (Cols needed : {f.fields.trunk, f.fields.extension, f.fields.number, f.dial_code})
    shaped = shaped && !Cut_View(work, needed).empty();
  if (!shaped) {
    Reject_Record(run, work);
    return;
  }
  call.str_Call_Status.clear();
  Cut_Call_Fields(call, work, f.fields);
  Set_Dial_Code(run, Cut_View(work, f.dial_code));
  call.str_Call_Start_Key = Key_MMDDhhmmss(work, f.when);
  Set_Duration_HMS(call, work, f.duration);
  Finish_Call(run, work, Completion::MMDDhhmmss);
}

void Parse_NCH_Form_I(ParserRun& run, std::string_view line, std::string_view) {
  const NchLayout& f = kNch;
  const std::string work = Begin_Record(run, line);
  CurrentCall& call = run.call;
  // Only the colons of the time, 18 and 21, must stand in place; the duration is tested through
  // the two overlapping cuts instead.
  const bool shaped = Length_Is(work, f.length) && Chars_At(work, f.slashes, '/') &&
                      Chars_At(work, f.colons, ':') && Cut_View(work, f.colon_check_a) != ":" &&
                      Cut_View(work, f.colon_check_b) != ":" && Char_At(work, f.end_mark, '0');
  if (!shaped) {
    Reject_Record(run, work);
    return;
  }
  call.str_Call_Status.clear();
  // The extension is also looked up as an account code, so that an owner
  // of that code becomes the call's user.
  Cut_Call_Fields(call, work, f.fields);
  // The layout has no dial-code columns, so the code is set empty.
  Set_Dial_Code(run, "");
  call.str_Call_Start_Key = Key_MMDDhhmmss(work, f.when);
  Set_Duration_HMS(call, work, f.duration);
  const std::string_view kind = Cut_View(work, f.kind);
  // A kind other than INP and PIN leaves the call type as it was.
  if (kind == "INP") call.str_Call_Destype = "2";
  if (kind == "PIN") call.str_Call_Destype = "1";
  Finish_Call(run, work, Completion::MMDDhhmmss);
}

}  // namespace ovira
