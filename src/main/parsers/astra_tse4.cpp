#include "main/parsers/astra_tse4.h"

#include <algorithm>
#include <utility>

#include "main/parsers/column_frame.h"
#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/text.h"

namespace ovira {

namespace {

constexpr int kRecordLength = 108;  // the last 108 characters of a line
constexpr int kShortestLine = 50;

constexpr const ColumnFrame& kFrame = kSeconds108.frame;

// Why a line was refused, as the rejection log shows it.
constexpr std::string_view kTooShort = " < 108  : ";
constexpr std::string_view kNot108 = ">< 108 : ";
constexpr std::string_view kMisshaped = " InCom  : ";
constexpr std::string_view kRepeat = " Double : ";

using Codes = std::initializer_list<std::string_view>;
bool One_Of(std::string_view code, Codes codes) { return std::find(codes.begin(), codes.end(), code) != codes.end(); }

size_t Size(const std::string& text) { return Char_Count(text); }

// While the log switch is 1, a refused line is kept with its reason in front.
void Keep_Refused_Line(const ParserRun& run, std::string_view reason, std::string_view work) {
  const bool logging = run.settings.reload != nullptr &&
                       Val_Number(run.settings.reload->Status_Do_LogTxtNewReload) == 1;
  if (logging) {
    const char* file = run.edition == ParserEdition::Live ? "sTep-TSE4Err.txt" : "sReload-TSE4Err.txt";
    if (!Append_File_Locked(App_File(file), Trim_Blanks(std::string(reason) + std::string(work)) + "\r\n"))
      Diag_Log(DiagEvent::Archive, std::string("could not keep a refused ASTRA TSE-4 line in ") + file);
  }
}

void Reject_Tse4(ParserRun& run, std::string_view reason, std::string_view work) {
  Keep_Refused_Line(run, reason, work);
  Reject_Record(run, work);
}

// "OK" when the record is new to the site's ring (and now stored in it).
bool Is_New_Record(ParserRun& run, const std::string& work) {
  if (run.recent_records == nullptr) return true;
  RecentRecordRings& rings = run.recent_records->Of_Site(run.settings.site.str_Current_Site);
  const std::string answer = run.edition == ParserEdition::Live ? Check_Recent_Ring_100(rings, work)
                                                                 : Check_Recent_Ring_10(rings, work);
  return answer == "OK";
}

// The caller's number (with its "0") becomes the dialled number, and the
// dialled-number field the extension.
void Exchange(CurrentCall& call) {
  call.str_Call_Extension = With_Leading_Zero(call.str_Call_Extension);
  std::swap(call.str_Call_Extension, call.str_Call_DialNumber);
  call.str_Call_User = call.str_Call_Extension;
}

// A trunk field shorter than 9 characters is no trunk: a short extension
// makes the call internal, a long one is the caller of an incoming call.
void Trunk_Rule(CurrentCall& call) {
  if (Size(call.str_Call_Trunk) >= 9) return;
  if (Size(call.str_Call_Extension) < 8) {
    call.str_Call_Destype = "1";
  } else {
    call.str_Call_Destype = "2";
    Exchange(call);
  }
}

void Call_Kind(CurrentCall& call, const std::string& code) {
  const bool nine = Size(call.str_Call_Trunk) == 9;
  if (One_Of(code, {"", "K", "X", "CO", "DO"})) {
    call.str_Call_Status.clear();
    Trunk_Rule(call);
  } else if (One_Of(code, {"T", "FT", "ET", "DT"})) {
    const size_t ext = Size(call.str_Call_Extension);
    if (ext > 5 && ext > Size(call.str_Call_DialNumber)) {
      call.str_Call_Destype = "2";
      Exchange(call);
    } else if (!nine) {
      call.str_Call_Destype = "1";
    }
  } else if (One_Of(code, {"I", "FI", "EI", "DI", "CI", "L"})) {
    call.str_Call_Destype = "2";
    Trunk_Rule(call);
  } else if (One_Of(code, {"J", "FJ", "FC", "DC", "CJ", "EJ", "DJ", "NJ", "R", "B"})) {
    Trunk_Rule(call);
  } else if (code == "A") {
    call.str_Call_Status.clear();
    if (!(nine && Size(call.str_Call_Extension) > Size(call.str_Call_DialNumber))) call.str_Call_Destype = "1";
  } else if (code == "M") {
    call.str_Call_Status.clear();
  } else {
    Note_New_Code(code);
    call.str_Call_Status.clear();
  }
}

}  // namespace

void Parse_Astra_TSE4(ParserRun& run, std::string_view line, std::string_view) {
  std::string work = Begin_Record(run, line);
  CurrentCall& call = run.call;
  if (Char_Count(work) < static_cast<size_t>(kShortestLine)) return Reject_Tse4(run, kTooShort, work);
  // Whatever the line carries in front of the record is not part of it.
  if (Char_Count(work) >= static_cast<size_t>(kRecordLength)) work = Trim_Blanks(Right_Chars(work, kRecordLength));
  if (!Frame_Length_Fits(work, kFrame)) return Reject_Tse4(run, kNot108, work);
  if (!Frame_Shape_Fits(work, kFrame)) return Reject_Tse4(run, kMisshaped, work);
  if (!Is_New_Record(run, work)) return Reject_Tse4(run, kRepeat, work);

  Cut_Call_Fields(call, work, kSeconds108.fields);
  const std::string dial_code = Take_Dial_Code(run, work, kSeconds108.dial_code);
  // Every call starts as "3", which the later steps take as outgoing.
  call.str_Call_Destype = "3";
  const std::string code = Cut(work, kSeconds108.code);
  const double dial_value = Val_Number(dial_code);
  if (dial_code.empty() || dial_value < 0 || dial_value > 9) Call_Kind(call, code);
  if (code == "A" && Size(call.str_Call_Trunk) == 9)
    Mark_Transfer(run);
  else if (code != "A")
    call.str_Call_Status.clear();

  Set_Frame_Keys(call, work, kFrame);
  // A cut-out extension has been counted by the common steps; its line is
  // kept without a reason.
  if (!Finish_Call(run, work, Completion::Duration_Seconds)) Keep_Refused_Line(run, "", work);
}

}  // namespace ovira
