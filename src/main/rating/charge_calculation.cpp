/*
 * Prices one classified call and writes its charge, rate, total, minutes and status into the call.
 * Calculate_Charge settles the class and tariff set, then passes one ChargeWork to a pricing
 * recipe; the recipes and helpers share its call, inputs and priced_seconds. A recipe must set
 * priced_seconds through Add_Time_Addition or Take_Duration_As_Completed before it asks for
 * Step_Charge. Refusals and trunk-code prices write a finished result, so the recipe returns after
 * them. Elsewhere later writes replace earlier ones, and the order of the helpers decides which
 * tariff line wins.
 */
#include "main/rating/charge_calculation.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "main/rating/charge_work.h"
#include "platform/diag_log.h"
#include "shared/text.h"

namespace ovira {

namespace charge {

namespace {

long long Whole(Decimal value) { return value.Round_Half_Even(0).Truncated(); }

// "%02lld" of the magnitude, behind a minus sign for a negative number.
std::string Two_Digits(long long n) {
  // Negating as unsigned keeps the lowest long long from overflowing; -5 ends up as "-05".
  const unsigned long long magnitude =
      n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  std::string digits = std::to_string(magnitude);
  if (digits.size() < 2) digits.insert(0, 1, '0');
  return n < 0 ? "-" + digits : digits;
}

// A time of day as "hh:mm:ss" for comparing as text; a text that is not a
// time stays as it is.
std::string Time_Text(std::string_view text) {
  // Each part may have one or two digits and the seconds may be left out, so "8:30" becomes
  // "08:30:00". The padding is what makes text order the same as time order.
  text = Trim_Blanks_View(text);
  int parts[3] = {0, 0, 0};
  int count = 0;
  int digits = 0;
  for (char ch : text) {
    if (ch >= '0' && ch <= '9') {
      if (++digits > 2) return std::string(text);
      parts[count] = parts[count] * 10 + (ch - '0');
    } else if (ch == ':' && digits > 0 && count < 2) {
      ++count;
      digits = 0;
    } else {
      return std::string(text);
    }
  }
  // A lone number or a trailing colon is not a time. "24:00" also comes back unchanged and still
  // sorts after "23:59:59", so it can end a band at midnight.
  if (digits == 0 || count == 0 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::string(text);
  std::string time(8, ':');
  for (int i = 0; i < 3; ++i) {
    time[static_cast<size_t>(3 * i)] = static_cast<char>('0' + parts[i] / 10);
    time[static_cast<size_t>(3 * i + 1)] = static_cast<char>('0' + parts[i] % 10);
  }
  return time;
}

}  // namespace

const std::string& ChargeWork::Set_Text(int line) const { return in.calculation.Cell(call_class, tariff_set, line); }
// Options come from one fixed set per class, so they hold whichever tariff set the extension has.
const std::string& ChargeWork::Option_Text(int line) const { return in.calculation.Cell(call_class, kOptionsSet, line); }

// Rewrites the duration with the tariff set's extra seconds: 1:55 plus 10 is 125 seconds, shown as
// "2:05". priced_seconds keeps a fractional addition, while the call's minutes and seconds come
// from the rounded sum. A second call would add the seconds again.
void ChargeWork::Add_Time_Addition() {
  priced_seconds = Decimal::From_Int(call.int_Call_Duration_Min) * Decimal::From_Int(60) +
                   Decimal::From_Int(call.int_Call_Duration_Sec) + Set_Value(kTimeAddition);
  const long long s = Whole(priced_seconds);
  const long long sec = s % 60;
  long long min = (s - sec) / 60;
  // The clamp must precede the cast to int32_t, which would otherwise change an out-of-range
  // minute count.
  if (min > std::numeric_limits<int32_t>::max()) min = std::numeric_limits<int32_t>::max();
  if (min < std::numeric_limits<int32_t>::min()) min = std::numeric_limits<int32_t>::min();
  call.int_Call_Duration_Sec = static_cast<int16_t>(sec);
  call.int_Call_Duration_Min = static_cast<int32_t>(min);
  call.str_Call_LongMin = std::to_string(min) + ":" + Two_Digits(sec);
}

void ChargeWork::Take_Duration_As_Completed() {
  priced_seconds = Decimal::From_Int(call.int_Call_Duration_Min) * Decimal::From_Int(60) +
                   Decimal::From_Int(call.int_Call_Duration_Sec);
}

// Changes only the text: 2:01 gives "3" and 2:00 gives "2". The sum is a long long so that the
// largest int32_t minute count can still grow by one.
void ChargeWork::Round_Up_Minutes() {
  call.str_Call_Min = std::to_string(static_cast<long long>(call.int_Call_Duration_Min) +
                                     (call.int_Call_Duration_Sec > 0 ? 1 : 0));
}

// Both status words are stored whatever the language; only str_Call_Status follows the setting.
// Filling str_Call_Min is left to the caller.
void ChargeWork::Refuse(const char* thai, const char* english) {
  call.int_Call_Show = 0;
  call.str_Call_StatusThai = thai;
  call.str_Call_StatusEnglish = english;
  call.str_Call_Status = in.settings.str_Language == "Thai" ? thai : english;
  No_Values();
}

// kind_class must be 1 to 8. With a minimum of 6, a call of 5 seconds is refused and one of 6
// passes; from one minute up the minimum is not looked at. After true the recipe must return, or
// it would overwrite the refusal.
bool ChargeWork::Refuse_Too_Short(int kind_class) {
  if (call.int_Call_Duration_Min >= 1) return false;
  const std::string& seconds = in.str_Trunk_Kind_Seconds[static_cast<std::size_t>(kind_class - 1)];
  if (!(Decimal::From_Text(seconds) > Decimal::From_Int(call.int_Call_Duration_Sec))) return false;
  Refuse("เวลา", "Time");
  Round_Up_Minutes();
  return true;
}

bool ChargeWork::Is_Service_Number() const {
  const std::string& dial = call.str_Call_DialNumber;
  return Char_Count(dial) == 4 && dial.front() == '1' && dial != "1234";
}

// The length needed grows with the prefix: with a prefix of 1, class 4 needs 11 characters and
// class 5 needs 10. Class 3 is checked only from group 3000 up, and service numbers are exempt.
bool ChargeWork::Refuse_Incomplete() {
  const long n = static_cast<long>(Char_Count(call.str_Call_DialNumber));
  const long p = call.int_Call_Prefix_Length;
  bool incomplete = false;
  switch (call_class) {
    case 3:
      incomplete = Decimal::From_Text(call.str_Call_DestinationGroup) >= Decimal::From_Int(3000) && n < p + 9 &&
                   !Is_Service_Number();
      break;
    case 4:
      incomplete = n < p + 10;
      break;
    case 5:
      incomplete = n < p + 9;
      break;
    case 6:
      incomplete = n < 7 && Left_Chars(call.str_Call_DialNumber, 1) != "1";
      break;
    default:
      break;
  }
  if (!incomplete) return false;
  Refuse("หมุนไม่ครบ", "Dial");
  if (call_class == 6)
    call.str_Call_Min = "1";
  else
    Round_Up_Minutes();
  return true;
}

// For 2:30, option 1 keeps 2:30, option 3 gives 2:00, and options 2 and 4 give 3:00. Options 1, 3
// and 4 charge at least one minute, while option 2 leaves 0:00 at zero. priced_seconds is
// untouched, so steps still count the unrounded length.
void ChargeWork::Round_Minutes() {
  const Decimal how = Option_Value(kMinuteRounding);
  int32_t& min = call.int_Call_Duration_Min;
  int16_t& sec = call.int_Call_Duration_Sec;
  if (how == Decimal::From_Int(1)) {
    if (min < 1) {
      min = 1;
      sec = 0;
    }
  } else if (how == Decimal::From_Int(2)) {
    if (sec > 0) ++min;
    sec = 0;
  } else if (how == Decimal::From_Int(3)) {
    if (min < 1) min = 1;
    sec = 0;
  } else if (how == Decimal::From_Int(4)) {
    if (sec >= 30) ++min;
    sec = 0;
    if (min < 1) min = 1;
  } else {
    return;
  }
  call.str_Call_Min = std::to_string(min);
}

int ChargeWork::Band_Kind(int limit) const {
  const std::string t = Time_Text(call.str_Call_LongTime);
  for (int band = 0; band < 8; ++band) {
    const int at = kFirstBand + 3 * band;
    // The start belongs to the band and the end does not: 08:00 to 18:00 takes 08:00:00 but not
    // 18:00:00. The first band that matches decides.
    if (t < Time_Text(Set_Text(at + 1)) || !(t < Time_Text(Set_Text(at + 2)))) continue;
    const Decimal choice = Set_Value(at);
    if (choice > Decimal() && choice < Decimal::From_Int(limit)) return std::max(1, static_cast<int>(Whole(choice)));
    return 1;
  }
  return 1;
}

bool ChargeWork::Time_Step_Usable() const { return Set_Value(kTimeStep) >= Decimal::From_Int(1); }

void ChargeWork::Note_Unusable_Step() const {
  Diag_Log(DiagEvent::Rating, "class " + std::to_string(call_class) + " set " + std::to_string(tariff_set) +
                                  ": time step " + Set_Text(kTimeStep) +
                                  " is below one second; the call is not priced by steps");
}

std::optional<Decimal> ChargeWork::Step_Charge() const {
  const Decimal step = Set_Value(kTimeStep);
  const Decimal price = Set_Value(kStepBaht);
  if (!(price > Decimal())) return std::nullopt;
  if (!Time_Step_Usable()) {
    // A step price without a step of at least one second cannot divide the
    // call into steps.
    Note_Unusable_Step();
    return std::nullopt;
  }
  // A begun step counts in full: 61 seconds in steps of 6 leave r = 1, so 10 whole steps become
  // 11, and at 0.50 each the charge is 5.50.
  const long long r = Whole(priced_seconds) % Whole(step);
  Decimal steps = (priced_seconds - Decimal::From_Int(r)) / step;
  if (r > 0) steps += Decimal::From_Int(1);
  return steps * price;
}

void ChargeWork::No_Values() {
  call.str_Call_Charge = kNoValue;
  call.str_Call_Rate = kNoValue;
  call.str_Call_Total = kNoValue;
}

void ChargeWork::Charge_And_Total(std::string amount) {
  call.str_Call_Charge = amount;
  call.str_Call_Total = std::move(amount);
}

// Charge shows the price of a single step and only Total the amount for the call, unlike
// Charge_And_Total, which writes one amount to both.
void ChargeWork::Steps_As_Charge(Decimal steps) {
  call.str_Call_Charge = Amount(Set_Value(kStepBaht));
  call.str_Call_Total = Amount(steps);
}

// The call stays shown without amounts, whereas Refuse hides it.
void ChargeWork::Leave_Unpriced(std::string_view why) {
  Diag_Log(DiagEvent::Rating, "class " + std::to_string(call_class) + " call to group " +
                                  call.str_Call_DestinationGroup + " from zone " + call.str_Call_Trunk_Zone +
                                  " is not priced: " + std::string(why));
  call.int_Call_Show = 1;
  No_Values();
}

Decimal ChargeWork::Rounded_By(int option_line, Decimal value) const {
  const Decimal how = Option_Value(option_line);
  if (how == Decimal::From_Int(1)) return value;
  if (how == Decimal::From_Int(2) || how == Decimal::From_Int(3)) {
    const Decimal hundred = Decimal::From_Int(100);
    const Decimal cents = value * hundred;
    // For 12.34 the cents are 1234 and q is 34, so option 3 gives 12 and option 2 gives 13.
    const long long q = Whole(cents) % 100;
    Decimal result = (cents - Decimal::From_Int(q)) / hundred;
    if (how == Decimal::From_Int(2) && q > 0) result += Decimal::From_Int(1);
    return result;
  }
  // Any other option keeps a total as it is but turns a per-call charge or a rate into zero.
  return option_line == kTotalRounding ? value : Decimal();
}

std::string Trunk_Code_Price(std::string_view code) { return Mid_Chars(code, 2, 1) + "." + Mid_Chars(code, 3, 2); }

void ChargeWork::Trunk_Code_Per_Call() {
  const std::string price = Trunk_Code_Price(Trim_Blanks_View(call.str_Call_Trunk_Zone_Kept));
  call.int_Call_Show = 1;
  call.str_Call_Rate = kNoValue;
  Charge_And_Total(price == "0.00" ? std::string(kNoValue) : price);
  Round_Up_Minutes();
}

void ChargeWork::Trunk_Code_Per_Minute() {
  const std::string price = Trunk_Code_Price(Trim_Blanks_View(call.str_Call_Trunk_Zone_Kept));
  Round_Up_Minutes();
  call.int_Call_Show = 1;
  call.str_Call_Charge = kNoValue;
  if (price == "0.00") {
    call.str_Call_Rate = kNoValue;
    call.str_Call_Total = kNoValue;
    return;
  }
  call.str_Call_Rate = price;
  call.str_Call_Total = Amount(Decimal::From_Text(price) * Minutes());
}

namespace {

// The minimum is tested after the addition, so the added seconds count towards it. A step price,
// applied last, replaces the per-call amount.
void Price_Internal_Or_Incoming(ChargeWork& w) {
  CurrentCall& call = w.call;
  w.No_Values();
  call.str_Call_Min = kNoValue;
  w.Add_Time_Addition();
  if (w.Refuse_Too_Short(w.call_class)) return;
  w.Round_Up_Minutes();
  const Decimal per_call = w.Set_Value(kCallBaht);
  if (per_call > Decimal()) w.Charge_And_Total(Amount(per_call));
  if (auto steps = w.Step_Charge()) w.Steps_As_Charge(*steps);
}

}  // namespace

}  // namespace charge

void Calculate_Charge(CurrentCall& call, const ChargeInputs& in) {
  using namespace charge;
  // A call reported as lasting beyond the limit is taken as a call of no
  // length.
  if (in.settings.RejectTimeNotOver != "0" && call.int_Call_Duration_Min >= in.settings.TimeNotOver) {
    call.int_Call_Duration_Min = 0;
    call.int_Call_Duration_Sec = 0;
    call.str_Call_LongMin = "0:00";
    call.str_Call_Min = "0";
  }
  const Decimal destype = Decimal::From_Text(call.str_Call_Destype);
  if (destype < Decimal::From_Int(1) || destype > Decimal::From_Int(8)) {
    call.str_Call_Min = kNoValue;
    call.str_Call_Charge = kNoValue;
    call.str_Call_Rate = kNoValue;
    call.str_Call_Total = kNoValue;
  }
  // Long distance into the trunk's own zone is a local call.
  if (destype == Decimal::From_Int(5) && call.str_Call_DestinationGroup == call.str_Call_Trunk_Zone)
    call.str_Call_Destype = "3";

  // Read again after the change from "5" to "3", so that the tariff set and the minimum are those
  // of a local call.
  const long long call_class = Decimal::From_Text(call.str_Call_Destype).Round_Half_Even(0).Truncated();
  long long tariff_set = 0;
  if (call_class >= 1 && call_class <= 8)
    tariff_set = Val_Whole(in.extension_sets[static_cast<std::size_t>(call_class - 1)]);
  if (tariff_set < 1 || tariff_set > 9) tariff_set = 1;
  ChargeWork w(call, in, static_cast<int>(call_class), static_cast<int>(tariff_set));

  const std::string& kind = call.str_Call_Destype;
  if (kind == "1" || kind == "2") {
    Price_Internal_Or_Incoming(w);
    return;
  }
  // Set before the recipes run, because Refuse has to be able to set it back to 0.
  call.int_Call_Show = 1;
  const bool special = in.str_Special_Rate_In_Force == "YES";
  if (kind == "3" || kind == "4" || kind == "5") {
    if (special)
      Price_Special_Rate(w);
    else if (kind == "3")
      Price_Local(w);
    else
      Price_Mobile_Or_Long_Distance(w);
  } else if (kind == "6") {
    Price_International(w);
  } else if (kind == "7" || kind == "8") {
    Price_Tie_Line_Or_Tel_Net(w);
  }
}

}  // namespace ovira
