#include "main/parsers/panasonic.h"

#include "main/parsers/record_fields.h"
#include "shared/text.h"

namespace ovira {

namespace {

// KX-TDA: 30 characters and more; 65 to 79 for a call that is not internal.
struct KxTdaLayout {
  int min_length = 30;
  int call_min = 65, call_max = 79;
  int slashes[2] = {3, 6};
  int colon = 12;
  Cols day{1, 2}, month{4, 5}, hour{10, 11}, minute{13, 14}, meridiem{15, 16};
  Cols extension{18, 22};
  Cols trunk{24, 26};
  Cols mark{27, 29}, mark_pair{27, 32};
  Cols number{27, 51};
  int internal_number_from = 30;
  DurationCols duration{{58, 59}, {61, 62}, {64, 65}};
  int account_from = 67;
  Cols account{67, 70};           // a record longer than 72
  int account_whole_max = 72;     // 66 to this: the account runs to the end
  int transfer_length = 79;
  Cols transfer{77, 79};
};
constexpr KxTdaLayout kTda;

// KX-TEB: 66 characters and more.
struct KxTebLayout {
  int min_length = 66;
  int colons[2] = {12, 66};
  Cols date{1, 8}, hour{10, 11}, minute{13, 14}, meridiem{15, 16};
  Cols extension{17, 20};
  Cols trunk{22, 24};
  Cols number{26, 45};
  DurationCols duration{{64, 65}, {67, 68}, {70, 71}};
};
constexpr KxTebLayout kTeb;

bool Holds_Any(std::string_view work, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (work.find(w) != std::string_view::npos) return true;
  return false;
}

// Both formats print the hour in one or two characters; the key always
// takes two, so that the month-day-hour-minute positions stay in place.
std::string Two_Wide(std::string text) {
  if (Char_Count(text) == 1) text.insert(0, "0");
  return text;
}

// The 12-hour clock: PM adds 12 to an hour below 12, AM turns 12 into 00.
std::string Key_On_24_Hours(std::string key, std::string_view meridiem) {
  const long long hour = Val_Whole(Mid_Chars(key, 5, 2));
  std::string new_hour;
  if (meridiem == "PM" && hour < 12) new_hour = std::to_string(hour + 12);
  if (meridiem == "AM" && hour >= 12) new_hour = "00";
  if (new_hour.empty()) return key;
  return Left_Chars(key, 4) + new_hour + Mid_Chars(key, 7);
}

std::string Without_Star(std::string extension) {
  if (!extension.empty() && extension.front() == '*') extension.erase(0, 1);
  return extension;
}

std::string Remove_All(std::string text, std::string_view what) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
  return text;
}

// The number of an outgoing KX-TDA call: what follows a "#" is not dialled
// out, and a service number beginning with 1 keeps its first four digits.
std::string Outgoing_Number(std::string number) {
  const size_t hash = number.find('#');
  if (hash != std::string::npos) number.erase(hash);
  if (Char_Count(number) >= 4 && number.front() == '1' && Left_Chars(number, 4) != "1234")
    number = Left_Chars(number, 4);
  return number;
}

void Begin_Fields(CurrentCall& call) {
  call.str_Call_Status.clear();
  call.str_Call_Authorize.clear();
  call.str_Out_DialCode.clear();
}

}  // namespace

void Parse_Panasonic_KX_TDA(ParserRun& run, std::string_view line, std::string_view) {
  const KxTdaLayout& f = kTda;
  const std::string work = Begin_Record(run, line);
  CurrentCall& call = run.call;
  const long length = static_cast<long>(Char_Count(work));
  // Ring, alarm and heading lines are printed between the calls.
  if (length < f.min_length || Holds_Any(work, {"Ring", "----", "ALM"}) || !Chars_At(work, f.slashes, '/') ||
      !Char_At(work, f.colon, ':')) {
    Reject_Record(run, work);
    return;
  }
  Begin_Fields(call);
  call.str_Call_Extension = Without_Star(Cut(work, f.extension));
  call.str_Call_Trunk = Cut(work, f.trunk);
  if (Cut_Raw(work, f.mark) == "EXT") {
    call.str_Call_Destype = "1";
    call.str_Call_DialNumber = Trim_Blanks(Mid_Chars(work, f.internal_number_from));
    if (call.str_Call_Trunk.empty()) call.str_Call_Trunk = call.str_Call_DialNumber;
    // The exchange prints no usable duration for internal calls.
    Set_Duration_HMS(call, 0, 1, 0);
  } else {
    if (length < f.call_min || length > f.call_max) {
      Reject_Record(run, work);
      return;
    }
    const std::string number = Cut(work, f.number);
    const std::string mark = Cut_Raw(work, f.mark);
    if (mark == "<I>" || Cut_Raw(work, f.mark_pair) == "<D><I>") {
      call.str_Call_Destype = "2";
      call.str_Call_DialNumber = Remove_All(Remove_All(number, "<D>"), "<I>");
    } else if (mark == "<D>" && Find_Chars(work, "<I>", f.internal_number_from) > 0) {
      // A direct-in call: the caller's number follows the "<I>" mark.
      call.str_Call_Destype = "2";
      const std::string marked = Remove_All(number, "<D>");
      const size_t at = marked.find("<I>");
      call.str_Call_DialNumber = at == std::string::npos ? std::string() : marked.substr(at + 3);
    } else {
      call.str_Call_DialNumber = Outgoing_Number(number);
    }
    if (length > f.account_whole_max) {
      call.str_Call_Authorize = Cut(work, f.account);
    } else if (length >= f.account_from - 1) {
      call.str_Call_Authorize = Trim_Blanks(Mid_Chars(work, f.account_from));
    }
    Set_Duration_HMS(call, work, f.duration);
    if (length == f.transfer_length && Cut(work, f.transfer) == "TR") Set_Status_Words(run, "โอนมา", "Transfer");
  }
  call.str_Call_User = call.str_Call_Extension;
  call.str_Call_Start_Key =
      Key_On_24_Hours(Cut(work, f.month) + Cut(work, f.day) + Two_Wide(Cut(work, f.hour)) + Cut(work, f.minute) + "00",
                      Cut_Raw(work, f.meridiem));
  Set_Dial_Code(run, call.str_Call_DialCode);
  Finish_Call(run, work, Completion::MMDDhhmmss);
}

void Parse_Panasonic_KX_TEB(ParserRun& run, std::string_view line, std::string_view) {
  const KxTebLayout& f = kTeb;
  const std::string work = Begin_Record(run, line);
  CurrentCall& call = run.call;
  if (static_cast<long>(Char_Count(work)) < f.min_length || Holds_Any(work, {"Date", "----"}) ||
      !Chars_At(work, f.colons, ':')) {
    Reject_Record(run, work);
    return;
  }
  Begin_Fields(call);
  call.str_Call_Extension = Cut(work, f.extension);
  call.str_Call_Trunk = Cut(work, f.trunk);
  call.str_Call_DialNumber = Cut(work, f.number);
  if (!call.str_Call_DialNumber.empty() && call.str_Call_DialNumber.front() == '<') {
    call.str_Call_Destype = "2";
    call.str_Call_DialNumber.clear();
  }
  call.str_Call_User = call.str_Call_Extension;

  // The date prints one or two digits in either part; the setting says
  // which part is the day.
  const std::string date = Cut(work, f.date);
  std::string first, second;
  if (Char_At(date, 2, '/') && Char_At(date, 5, '/')) {
    first = "0" + Left_Chars(date, 1);
    second = Two_Wide(Trim_Blanks(Mid_Chars(date, 3, 2)));
  } else if (Char_At(date, 3, '/') && Char_At(date, 6, '/')) {
    first = Trim_Blanks(Mid_Chars(date, 1, 2));
    second = Two_Wide(Trim_Blanks(Mid_Chars(date, 4, 2)));
  } else {
    first = Trim_Blanks(Mid_Chars(date, 1, 2));
    second = "0" + Trim_Blanks(Mid_Chars(date, 4, 1));
  }
  const std::string month_day = run.settings.system.bPanasonic_TEB_ddmm ? second + first : first + second;
  call.str_Call_Start_Key = Key_On_24_Hours(
      month_day + Two_Wide(Cut(work, f.hour)) + Cut(work, f.minute) + "00", Cut_Raw(work, f.meridiem));
  Set_Dial_Code(run, call.str_Call_DialCode);
  Set_Duration_HMS(call, work, f.duration);
  Finish_Call(run, work, Completion::MMDDhhmmss);
}

}  // namespace ovira
