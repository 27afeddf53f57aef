#include "main/parsers/avaya_siemens_nch.h"

#include "main/parsers/record_fields.h"
#include "shared/text.h"

namespace ovira {

namespace {

// Avaya: 124 characters.
struct AvayaLayout {
  int length = 124;
  Cols date{1, 6};          // MMDDYY
  Cols month_day{1, 4};
  Cols time{8, 11};         // hhmm
  Cols duration{13, 17};    // hmmss
  Cols dial_code{21, 24};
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
  Cols day{1, 2}, month{4, 5};
  Cols hour{10, 11}, minute{13, 14}, second{16, 17};
  Cols trunk{19, 22};
  Cols extension{24, 28};
  Cols account{30, 34};
  Cols dur_hours{36, 37}, dur_minutes{39, 40}, dur_seconds{42, 43};
  Cols number{45, 62};
  Cols dial_code{77, 79};
  int dots[2] = {3, 6};
  int colons[4] = {12, 15, 38, 41};
};
constexpr SiemensLayout kSiemens;

// NCH Form-I: 64 characters.
struct NchLayout {
  int length = 64;
  Cols kind{1, 3};
  Cols day{5, 6}, month{8, 9};
  Cols hour{16, 17}, minute{19, 20}, second{22, 23};
  Cols trunk{25, 27};
  Cols dur_hours{29, 30}, dur_minutes{32, 33}, dur_seconds{35, 36};
  Cols extension{38, 42};  // also the account code
  Cols number{44, 61};
  int slashes[2] = {7, 10};
  int colons[2] = {18, 21};
  Cols colon_check_a{31, 34}, colon_check_b{34, 38};
  int end_mark = 64;
};
constexpr NchLayout kNch;

bool Length_Is(std::string_view work, int length) { return Char_Count(work) == static_cast<size_t>(length); }

// A field that must fill its columns: nothing blank at either end.
bool Filled(std::string_view work, Cols cols) {
  return Char_Count(Cut(work, cols)) == static_cast<size_t>(cols.to - cols.from + 1);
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
  call.str_Call_Extension = Cut(work, f.extension);
  call.str_Call_DialNumber = Cut(work, f.number);
  call.str_Call_Authorize = Cut(work, f.account);
  Set_Dial_Code(run, Cut(work, f.dial_code));

  const std::string incoming_trunk = Cut(work, f.in_trunk) + Cut(work, f.in_trunk_2);
  if (!incoming_trunk.empty()) {
    call.str_Call_Trunk = incoming_trunk;
    call.str_Call_Destype = "2";
    std::swap(call.str_Call_Extension, call.str_Call_DialNumber);
    if (!call.str_Call_DialNumber.empty()) {
      if (call.str_Call_DialNumber.front() != '0') call.str_Call_DialNumber.insert(0, "0");
      if (call.str_Call_DialNumber == "0") call.str_Call_DialNumber = "-";
    }
  } else {
    call.str_Call_Trunk = Cut(work, f.out_trunk) + Cut(work, f.out_trunk_2);
  }
  call.str_Call_User = call.str_Call_Extension;

  call.str_Call_Start_Key = Trim_Blanks(Cut_Raw(work, f.month_day) + Cut_Raw(work, f.time));
  call.str_Call_End_Key = call.str_Call_Start_Key;
  call.str_Call_Duration_Text = Cut(work, f.duration);
  Finish_Call(run, work, Completion::Duration_Seconds);
}

void Parse_Siemens_Hicom_150(ParserRun& run, std::string_view line, std::string_view) {
  const SiemensLayout& f = kSiemens;
  const std::string work = Begin_Record(run, line);
  CurrentCall& call = run.call;
  bool shaped = Length_Is(work, f.length);
  for (int pos : f.dots) shaped = shaped && Char_At(work, pos, '.');
  for (int pos : f.colons) shaped = shaped && Char_At(work, pos, ':');
  for (Cols needed : {f.trunk, f.extension, f.number, f.dial_code}) shaped = shaped && !Cut(work, needed).empty();
  if (!shaped) {
    Reject_Record(run, work);
    return;
  }
  call.str_Call_Status.clear();
  call.str_Call_Extension = Cut(work, f.extension);
  call.str_Call_Trunk = Cut(work, f.trunk);
  call.str_Call_DialNumber = Cut(work, f.number);
  call.str_Call_Authorize = Cut(work, f.account);
  Set_Dial_Code(run, Cut(work, f.dial_code));
  call.str_Call_User = call.str_Call_Extension;

  call.str_Call_Start_Key =
      Cut(work, f.month) + Cut(work, f.day) + Cut(work, f.hour) + Cut(work, f.minute) + Cut(work, f.second);
  Set_Duration_HMS(call, Whole_Of(work, f.dur_hours), Whole_Of(work, f.dur_minutes), Whole_Of(work, f.dur_seconds));
  Finish_Call(run, work, Completion::MMDDhhmmss);
}

void Parse_NCH_Form_I(ParserRun& run, std::string_view line, std::string_view) {
  const NchLayout& f = kNch;
  const std::string work = Begin_Record(run, line);
  CurrentCall& call = run.call;
  bool shaped = Length_Is(work, f.length);
  for (int pos : f.slashes) shaped = shaped && Char_At(work, pos, '/');
  for (int pos : f.colons) shaped = shaped && Char_At(work, pos, ':');
  shaped = shaped && Cut(work, f.colon_check_a) != ":" && Cut(work, f.colon_check_b) != ":";
  shaped = shaped && Char_At(work, f.end_mark, '0');
  if (!shaped) {
    Reject_Record(run, work);
    return;
  }
  call.str_Call_Status.clear();
  call.str_Call_Extension = Cut(work, f.extension);
  call.str_Call_Trunk = Cut(work, f.trunk);
  call.str_Call_DialNumber = Cut(work, f.number);
  // The extension is also looked up as an account code, so that an owner
  // of that code becomes the call's user.
  call.str_Call_Authorize = Cut(work, f.extension);
  Set_Dial_Code(run, "");
  call.str_Call_User = call.str_Call_Extension;

  call.str_Call_Start_Key =
      Cut(work, f.month) + Cut(work, f.day) + Cut(work, f.hour) + Cut(work, f.minute) + Cut(work, f.second);
  Set_Duration_HMS(call, Whole_Of(work, f.dur_hours), Whole_Of(work, f.dur_minutes), Whole_Of(work, f.dur_seconds));
  const std::string kind = Cut(work, f.kind);
  if (kind == "INP") call.str_Call_Destype = "2";
  if (kind == "PIN") call.str_Call_Destype = "1";
  Finish_Call(run, work, Completion::MMDDhhmmss);
}

}  // namespace ovira
