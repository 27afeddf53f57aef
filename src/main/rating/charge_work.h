#pragma once
// The working state of one charge and the steps that the class recipes
// share. Internal to the charge calculation.
#include <optional>
#include <string>
#include <string_view>

#include "main/rating/charge_calculation.h"
#include "shared/decimal.h"

namespace ovira::charge {

// Lines of a calculation set.
enum SetLine {
  kTimeAddition = 8,
  kTimeStep = 9,
  kCallBaht = 10,
  kCallPercent = 11,
  kStepBaht = 12,
  kRateBaht = 14,
  kRatePercent = 15,
  kBaseBaht = 16,
  kBasePercent = 17,
  kFirstBand = 18,
};
// Lines of the options set.
enum OptionLine { kMinuteRounding = 3, kTotalRounding = 4, kChargeRounding = 5, kRateRounding = 6 };

inline constexpr std::string_view kNoValue = "-";

class ChargeWork {
 public:
  ChargeWork(CurrentCall& call, const ChargeInputs& in, int call_class, int tariff_set)
      : call(call), in(in), call_class(call_class), tariff_set(tariff_set) {}

  CurrentCall& call;
  const ChargeInputs& in;
  const int call_class;
  const int tariff_set;
  // The seconds that step pricing counts: the duration with the time
  // addition where the class adds it.
  Decimal priced_seconds;

  const std::string& Set_Text(int line) const;
  const std::string& Option_Text(int line) const;
  Decimal Set_Value(int line) const { return Decimal::From_Text(Set_Text(line)); }
  Decimal Option_Value(int line) const { return Decimal::From_Text(Option_Text(line)); }
  Decimal Minutes() const { return Decimal::From_Text(call.str_Call_Min); }

  // Duration plus the time addition; whole minutes and seconds rewritten.
  void Add_Time_Addition();
  // The priced seconds of a call that takes no time addition.
  void Take_Duration_As_Completed();
  // Charged minutes: whole minutes, one more for remaining seconds.
  void Round_Up_Minutes();
  // A call under one minute shorter than the class minimum of `kind_class`
  // is refused as "Time". True when it was.
  bool Refuse_Too_Short(int kind_class);
  // Incompletely dialled numbers of the class are refused as "Dial". True
  // when the call was.
  bool Refuse_Incomplete();
  // Whether the dialled number is a four-digit service number.
  bool Is_Service_Number() const;
  // Charged minutes by the options set's minute rounding.
  void Round_Minutes();
  // The rate choice of the first time band that holds the start time: 1
  // when none does or its choice is not above 0 and below `limit`.
  int Band_Kind(int limit) const;
  // The charge of the started steps, when step pricing is set. A step below
  // one second cannot divide the call: no step pricing, logged.
  std::optional<Decimal> Step_Charge() const;
  // Whether the set's time step can divide a call (one second or more).
  bool Time_Step_Usable() const;
  // Logs that the set's time step is set but below one second.
  void Note_Unusable_Step() const;

  // Charge, Rate and Total "-".
  void No_Values();
  // One amount as both the per-call charge and the total.
  void Charge_And_Total(std::string amount);
  // The step price as the charge, the price of all steps as the total.
  void Steps_As_Charge(Decimal steps);
  // The call is left without a price (a place the tables do not have).
  void Leave_Unpriced(std::string_view why);

  // A value rounded by an options line: 1 as it is, 2 up and 3 down to a
  // whole baht; any other value gives zero, or the value itself for the
  // total's line.
  Decimal Rounded_By(int option_line, Decimal value) const;

  // Trunk rate codes: a per-call charge or a per-minute rate from the
  // trunk's own code.
  void Trunk_Code_Per_Call();
  void Trunk_Code_Per_Minute();

 private:
  void Refuse(const char* thai, const char* english);
};

// "#,##0.00" and "##0.00".
inline std::string Amount(Decimal value) { return value.Format_Grouped(); }
inline std::string Plain_Amount(Decimal value) { return value.Format_Plain(); }

// The price text of a trunk rate code: its second character, ".", its third
// and fourth ("0350" gives "3.50").
std::string Trunk_Code_Price(std::string_view code);

// The recipes of the classes above incoming calls.
void Price_Local(ChargeWork& w);
void Price_Mobile_Or_Long_Distance(ChargeWork& w);
void Price_International(ChargeWork& w);
void Price_Tie_Line_Or_Tel_Net(ChargeWork& w);
// Local, mobile and long-distance calls under a special rate.
void Price_Special_Rate(ChargeWork& w);

}  // namespace ovira::charge
