#include "main/rating/call_completion.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/diag_log.h"
#include "shared/text.h"
#include "shared/trunk_dial_rates.h"

namespace ovira {

namespace {

// Two characters of a key at a 1-based position, trimmed; a position beyond
// the end reads as nothing.
std::string_view Part(std::string_view key, long position) { return Trim_Blanks_View(Mid_Chars_View(key, position, 2)); }

int Whole(std::string_view text) { return static_cast<int>(std::clamp<long long>(Val_Whole(text), -99999999, 99999999)); }

// The year characters of the log name "DATA-MMYYYY.TXT".
std::string_view Log_Year_Text(const CurrentCall& call) {
  return Trim_Blanks_View(Mid_Chars_View(call.str_Call_Log_File, 8, 4));
}

// Appends a number written with at least `digits` digits (a minus sign in
// front of them).
void Append_Padded(std::string& out, long long value, int digits) {
  char text[24];
  // The digits of the magnitude, written backwards; an unsigned magnitude
  // holds even the lowest value.
  unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  int n = 0;
  do {
    text[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (n < digits && n < static_cast<int>(sizeof text)) text[n++] = '0';
  if (value < 0) out += '-';
  while (n > 0) out += text[--n];
}

// A number written with at least `digits` digits.
std::string Padded(long long value, int digits) {
  std::string text;
  Append_Padded(text, value, digits);
  return text;
}

bool Mark_Set(const std::string& mark) { return mark == "1"; }

// Stores a duration given in minutes and seconds. Seconds of 60 or more are
// carried into the minutes; a duration below zero cannot be charged and is
// taken as no duration at all.
void Set_Duration(CurrentCall& call, long long minutes, long long seconds) {
  long long total = minutes * 60 + seconds;
  if (total < 0) {
    Diag_Log(DiagEvent::Rating, "negative call duration " + std::to_string(minutes) + " min " +
                                    std::to_string(seconds) + " s taken as 0:00 (" + call.str_Call_Start_Key +
                                    " / " + call.str_Call_End_Key + ")");
    total = 0;
  }
  total = std::min<long long>(total, 60LL * 99999999);
  call.int_Call_Duration_Min = static_cast<std::int32_t>(total / 60);
  call.int_Call_Duration_Sec = static_cast<std::int16_t>(total % 60);
}

// A call that arrives with no duration at all is charged as a call of the
// allowance of its trunk's line kind. Every set mark is tested, so the last
// one wins.
void Zero_Duration_Allowance(CurrentCall& call, const CompletionInputs& in) {
  if (call.int_Call_Duration_Sec != 0 || call.int_Call_Duration_Min != 0 || !in.settings.timer_row) return;
  const std::array<const std::string*, 4> marks{&in.trunk.NoLineReverse, &in.trunk.LineReverse, &in.trunk.TieLine,
                                                &in.trunk.TelNet};
  const TimerSetRow& row = *in.settings.timer_row;
  constexpr std::size_t kFirstAllowance = kTimerSetColumns - 4;  // TypeAdd-1
  long long seconds = 0;
  for (std::size_t i = 0; i < marks.size(); ++i)
    if (Mark_Set(*marks[i])) seconds = std::clamp<long long>(Val_Whole(row[kFirstAllowance + i]), -32768, 32767);
  Set_Duration(call, 0, seconds);
}

void Set_Duration_Text(CurrentCall& call) {
  call.str_Call_LongMin.clear();
  Append_Padded(call.str_Call_LongMin, call.int_Call_Duration_Min, 1);
  call.str_Call_LongMin += ':';
  Append_Padded(call.str_Call_LongMin, call.int_Call_Duration_Sec, 2);
}

bool Leap_Year(long long year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Days of a month; 0 for a month outside 1 to 12.
int Days_In_Month(long long month, long long year) {
  switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 4: case 6: case 9: case 11: return 30;
    case 2: return Leap_Year(year) ? 29 : 28;
    default: return 0;
  }
}

// A date that a calendar has and a time within its day. What an exchange
// prints as a call's date is often not: a line of filler characters that
// happens to fit a format's columns reads as month 0.
bool Real_Date_Time(long long year, long long month, long long day, long long hour, long long minute,
                    long long second) {
  return month >= 1 && month <= 12 && day >= 1 && day <= Days_In_Month(month, year) && hour >= 0 && hour <= 23 &&
         minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

// A record that prints no end time (its end key is empty, or of no layout
// the rules read) ends at its start plus its duration, carried across
// midnight and month ends as a clock does; the end key then holds that
// instant as YYYYMMDDhhmmss. A printed end time is kept as printed.
void Complete_End_Key(CurrentCall& call) {
  if (Call_End_Time_Of_Key(call.str_Call_End_Key)) return;
  if (call.int_Call_Year < 0 || call.int_Call_Year > 9999) return;  // no instant a key can hold
  namespace ch = std::chrono;
  const ch::sys_days start_day = ch::year_month_day{ch::year{call.int_Call_Year},
                                                     ch::month{static_cast<unsigned>(call.int_Call_Month)},
                                                     ch::day{static_cast<unsigned>(call.int_Call_Day)}};
  const ch::sys_seconds end = start_day + ch::hours{call.int_Call_Hour} + ch::minutes{call.int_Call_Minute} +
                              ch::seconds{call.int_Call_Second} + ch::minutes{call.int_Call_Duration_Min} +
                              ch::seconds{call.int_Call_Duration_Sec};
  const ch::sys_days end_day = ch::floor<ch::days>(end);
  const ch::year_month_day date{end_day};
  const ch::hh_mm_ss<ch::seconds> time{end - end_day};
  std::string& key = call.str_Call_End_Key;
  key.clear();
  Append_Padded(key, static_cast<int>(date.year()), 4);
  Append_Padded(key, static_cast<unsigned>(date.month()), 2);
  Append_Padded(key, static_cast<unsigned>(date.day()), 2);
  Append_Padded(key, time.hours().count(), 2);
  Append_Padded(key, time.minutes().count(), 2);
  Append_Padded(key, time.seconds().count(), 2);
}

// Every procedure ends here once the call's date, start time and duration
// are set. A call whose start is not a real date and time is no call: false,
// and it is neither classified nor charged. Otherwise the end time is
// completed first, so that special-rate matching, the classification and the
// charge all read the same end.
bool Times_Complete(CurrentCall& call, const CompletionInputs& in) {
  if (!Real_Date_Time(call.int_Call_Year, call.int_Call_Month, call.int_Call_Day, call.int_Call_Hour,
                      call.int_Call_Minute, call.int_Call_Second))
    return false;
  Complete_End_Key(call);
  if (in.special_rates) in.special_rates(call);
  if (in.classify) in.classify(call);
  if (in.charge) in.charge(call);
  return true;
}

// Steps shared by the procedures that take the duration as the parser set it.
bool Finish_With_Parser_Duration(CurrentCall& call, const CompletionInputs& in) {
  Set_Duration(call, call.int_Call_Duration_Min, call.int_Call_Duration_Sec);
  Zero_Duration_Allowance(call, in);
  Set_Duration_Text(call);
  return Times_Complete(call, in);
}

// Date and time texts from parts used as cut (no zero added, no range check).
// The parts are views into the call's keys and log name or texts of the
// caller's, never into the texts written here.
void Set_Key_Texts(CurrentCall& call, std::string_view day, std::string_view month, std::string_view year,
                   std::string_view hour, std::string_view minute, std::string_view second) {
  call.str_Call_Date.assign(day).append("/").append(month).append("/").append(year);
  call.str_Call_LongTime.assign(hour).append(":").append(minute).append(":").append(second);
  call.str_Call_Time.assign(hour).append(":").append(minute);
  call.int_Call_Day = Whole(day);
  call.int_Call_Month = Whole(month);
  call.int_Call_Year = Whole(year);
  call.int_Call_Hour = Whole(hour);
  call.int_Call_Minute = Whole(minute);
  call.int_Call_Second = Whole(second);
}

// Key with a two-digit year: parts at the given positions.
bool Complete_Two_Digit_Year(CurrentCall& call, const CompletionInputs& in, long day_at, long month_at) {
  const std::string& key = call.str_Call_Start_Key;
  std::string year = std::to_string(2000 + Whole(Part(key, 7)));
  Set_Key_Texts(call, Part(key, day_at), Part(key, month_at), year, Part(key, 10), Part(key, 13), Part(key, 16));
  return Finish_With_Parser_Duration(call, in);
}

bool Complete_Packed_Key(CurrentCall& call, const CompletionInputs& in, long day_at, long month_at) {
  const std::string& key = call.str_Call_Start_Key;
  Set_Key_Texts(call, Part(key, day_at), Part(key, month_at), Log_Year_Text(call), Part(key, 5), Part(key, 7),
                Part(key, 9));
  return Finish_With_Parser_Duration(call, in);
}

// The unanswered word of a call not shown becomes its status, with no charge.
void Unanswered_Status(CurrentCall& call, const std::string& word) {
  call.int_Call_Show = 0;
  call.str_Call_StatusThai = word;
  call.str_Call_StatusEnglish = word;
  call.str_Call_Status = word;
  call.str_Call_Charge = "-";
  call.str_Call_Rate = "-";
  call.str_Call_Total = "-";
}

struct KeyParts {
  long long year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Reads a start or end key in the layout that the start key's length chose.
KeyParts Read_Key(const std::string& key, std::size_t layout, const CurrentCall& call) {
  auto at = [&](long position, long count) { return Val_Whole(Trim_Blanks_View(Mid_Chars_View(key, position, count))); };
  KeyParts p;
  if (layout == 10) {
    p.year = Val_Whole(Log_Year_Text(call));
    p.month = at(1, 2), p.day = at(3, 2), p.hour = at(5, 2), p.minute = at(7, 2), p.second = at(9, 2);
  } else if (layout == 12) {
    p.year = Val_Whole("20" + Mid_Chars(key, 1, 2));
    p.month = at(3, 2), p.day = at(5, 2), p.hour = at(7, 2), p.minute = at(9, 2), p.second = at(11, 2);
  } else {
    p.year = at(1, 4);
    p.month = at(5, 2), p.day = at(7, 2), p.hour = at(9, 2), p.minute = at(11, 2), p.second = at(13, 2);
  }
  return p;
}

bool Complete_Start_End(CurrentCall& call, const CompletionInputs& in, bool unanswered_step) {
  const std::size_t layout = Char_Count(call.str_Call_Start_Key);
  if (layout != 10 && layout != 12 && layout != 14) return false;
  const KeyParts start = Read_Key(call.str_Call_Start_Key, layout, call);
  const KeyParts end = Read_Key(call.str_Call_End_Key, layout, call);
  // A printed end is a date like the start.
  if (Char_Count(call.str_Call_End_Key) == layout &&
      !Real_Date_Time(end.year, end.month, end.day, end.hour, end.minute, end.second))
    return false;

  call.int_Call_Year = static_cast<int>(start.year);
  call.int_Call_Month = static_cast<int>(start.month);
  call.int_Call_Day = static_cast<int>(start.day);
  call.int_Call_Hour = static_cast<int>(start.hour);
  call.int_Call_Minute = static_cast<int>(start.minute);
  call.int_Call_Second = static_cast<int>(start.second);
  call.str_Call_Date = Padded(start.day, 2) + "/" + Padded(start.month, 2) + "/" + Padded(start.year, 4);
  call.str_Call_Time = Padded(start.hour, 2) + ":" + Padded(start.minute, 2);
  call.str_Call_LongTime = call.str_Call_Time + ":" + Padded(start.second, 2);

  // Years are not compared: a lower month, day or hour at the end means the
  // call crossed midnight once.
  const long long s = 3600 * start.hour + 60 * start.minute + start.second;
  const long long e = 3600 * end.hour + 60 * end.minute + end.second;
  long long d;
  if (end.month < start.month || end.day < start.day || end.hour < start.hour)
    d = 86400 - s + e;
  else
    d = 86400 * (end.day - start.day) + e - s;
  Set_Duration(call, 0, d);
  Zero_Duration_Allowance(call, in);
  Set_Duration_Text(call);
  if (!Times_Complete(call, in)) return false;
  if (unanswered_step && !call.str_Call_Unanswered.empty()) Unanswered_Status(call, call.str_Call_Unanswered);
  return true;
}

// The key holds the end of the call to the minute; the start is the end less
// the duration.
bool Complete_From_End(CurrentCall& call, const CompletionInputs& in, bool tenths) {
  const std::string& text = call.str_Call_Duration_Text;
  double minutes = 60 * Val_Number(Mid_Chars_View(text, 1, 1)) + Val_Number(Mid_Chars_View(text, 2, 2));
  double seconds = tenths ? 6 * Val_Number(Mid_Chars_View(text, 4, 1)) : Val_Number(Mid_Chars_View(text, 4, 2));
  Set_Duration(call, Round_Half_Even(minutes), Round_Half_Even(seconds));
  Zero_Duration_Allowance(call, in);
  Set_Duration_Text(call);

  const std::string& key = call.str_Call_Start_Key;
  auto at = [&](long position) { return Val_Whole(Part(key, position)); };
  long long month = at(1), day = at(3), hour = at(5), minute = at(7), second = 0;
  long long year = Val_Whole(Log_Year_Text(call));
  // The end must be a real date before anything is counted back from it: a
  // day 0 would otherwise be borrowed into the month before.
  if (!Real_Date_Time(year, month, day, hour, minute, second)) return false;

  if (second < call.int_Call_Duration_Sec) {
    second += 60;
    minute -= 1;
  }
  second -= call.int_Call_Duration_Sec;
  long long t = 60 * hour + minute;
  if (t < call.int_Call_Duration_Min) {
    t += 1440;
    day -= 1;
  }
  t -= call.int_Call_Duration_Min;
  minute = t % 60;
  hour = (t - minute) / 60;
  if (hour == 24) hour = 0;
  if (day < 1) {
    month -= 1;
    if (month < 1) {
      month = 12;
      // On the reload path the log name is the archive's, which already
      // carries the year of the call's start.
      if (in.settings.str_Intake_Mode != "Reload") year -= 1;
    }
    day = Days_In_Month(month, year);
  }

  call.str_Call_Date.clear();
  Append_Padded(call.str_Call_Date, day, 2);
  call.str_Call_Date += '/';
  Append_Padded(call.str_Call_Date, month, 2);
  call.str_Call_Date += '/';
  Append_Padded(call.str_Call_Date, year, 1);
  call.str_Call_Time.clear();
  Append_Padded(call.str_Call_Time, hour, 2);
  call.str_Call_Time += ':';
  Append_Padded(call.str_Call_Time, minute, 2);
  call.str_Call_LongTime.assign(call.str_Call_Time).append(":");
  Append_Padded(call.str_Call_LongTime, second, 2);
  call.int_Call_Year = static_cast<int>(year);
  call.int_Call_Month = static_cast<int>(month);
  call.int_Call_Day = static_cast<int>(day);
  call.int_Call_Hour = static_cast<int>(hour);
  call.int_Call_Minute = static_cast<int>(minute);
  call.int_Call_Second = static_cast<int>(second);
  return Times_Complete(call, in);
}

}  // namespace

bool Complete_Call_NEC_SMDR(CurrentCall& call, const CompletionInputs& in) {
  const std::string& key = call.str_Call_Start_Key;
  std::string year = std::to_string(Val_Whole(Mid_Chars(call.str_Call_Log_File, 8, 4)));
  Set_Key_Texts(call, Part(key, 7), Part(key, 10), year, Part(key, 1), Part(key, 4), "00");
  if (!Finish_With_Parser_Duration(call, in)) return false;
  if (call.str_Call_Unanswered.empty() || call.int_Call_Show != 0) return true;
  std::string& word = call.str_Call_Unanswered;
  if (word == "NO ANSWER")
    word = "No Answer";
  else if (word == "BUSY")
    word = "Busy";
  else if (word == "ABANDON")
    word = "Abandon";
  Unanswered_Status(call, word);
  return true;
}

bool Complete_Call_MM_DD_YY(CurrentCall& call, const CompletionInputs& in) {
  return Complete_Two_Digit_Year(call, in, 4, 1);
}

bool Complete_Call_DD_MM_YY(CurrentCall& call, const CompletionInputs& in) {
  return Complete_Two_Digit_Year(call, in, 1, 4);
}

bool Complete_Call_DDMMhhmmss(CurrentCall& call, const CompletionInputs& in) {
  return Complete_Packed_Key(call, in, 1, 3);
}

bool Complete_Call_MMDDhhmmss(CurrentCall& call, const CompletionInputs& in) {
  return Complete_Packed_Key(call, in, 3, 1);
}

bool Complete_Call_Norther(CurrentCall& call, const CompletionInputs& in) {
  const std::string& key = call.str_Call_Start_Key;
  Set_Key_Texts(call, Part(key, 4), Part(key, 1), Log_Year_Text(call), Part(key, 6), Part(key, 9), Part(key, 12));
  call.str_Call_LongTime = Trim_Blanks(Mid_Chars(key, 6, 8));
  call.str_Call_Time = Trim_Blanks(Mid_Chars(key, 6, 5));
  const std::string& text = call.str_Call_Duration_Text;
  double minutes = 60 * Val_Number(Mid_Chars(text, 1, 2)) + Val_Number(Mid_Chars(text, 4, 2));
  Set_Duration(call, Round_Half_Even(minutes), Round_Half_Even(Val_Number(Mid_Chars(text, 7, 2))));
  return Finish_With_Parser_Duration(call, in);
}

bool Complete_Call_Start_End(CurrentCall& call, const CompletionInputs& in) {
  return Complete_Start_End(call, in, false);
}

bool Complete_Call_Start_End_Unanswered(CurrentCall& call, const CompletionInputs& in) {
  return Complete_Start_End(call, in, true);
}

bool Complete_Call_Duration_Tenths(CurrentCall& call, const CompletionInputs& in) {
  return Complete_From_End(call, in, true);
}

bool Complete_Call_Duration_Seconds(CurrentCall& call, const CompletionInputs& in) {
  return Complete_From_End(call, in, false);
}

}  // namespace ovira
