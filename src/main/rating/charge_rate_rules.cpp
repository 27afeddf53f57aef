// Local, mobile and long-distance calls under a trunk or dial-code special
// rate: the rule's price replaces the tables, bands, rounding and the
// settings' amounts; the time addition and the class minimum still count.
#include <cstdio>

#include "main/rating/charge_work.h"
#include "shared/text.h"

namespace ovira::charge {

namespace {

// The numeric value of a part of a price field as the price text shows it.
std::string Whole_Text(std::string_view digits) {
  const double value = Val_Number(digits);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  return buf;
}

// "50100" gives "1.00": characters 2-3 as a number, ".", characters 4-5.
std::string Price_Of_Five(std::string_view field) { return Whole_Text(Mid_Chars(field, 2, 2)) + "." + Mid_Chars(field, 4, 2); }
// "0300" gives "3.00": characters 1-2 as a number, ".", characters 3-4.
std::string Price_Of_Four(std::string_view field) { return Whole_Text(Mid_Chars(field, 1, 2)) + "." + Mid_Chars(field, 3, 2); }

void Per_Call(ChargeWork& w, const std::string& price) {
  CurrentCall& call = w.call;
  call.int_Call_Show = 1;
  call.str_Call_Rate = kNoValue;
  call.str_Call_Charge = price;
  call.str_Call_Total = price;
}

void Per_Minute(ChargeWork& w, const std::string& price) {
  CurrentCall& call = w.call;
  call.int_Call_Show = 1;
  call.str_Call_Rate = price;
  call.str_Call_Charge = kNoValue;
  call.str_Call_Total = Amount(Decimal::From_Text(price) * w.Minutes());
}

}  // namespace

void Price_Special_Rate(ChargeWork& w) {
  const SpecialRateMatch& rule = w.in.special_rate;
  const std::string mode = Trim_Blanks(rule.str_Special_Rate_Mode);
  const std::string& field = w.call_class == 3   ? rule.str_Special_Rate_Value_1
                             : w.call_class == 4 ? rule.str_Special_Rate_Value_2
                                                 : rule.str_Special_Rate_Value_3;
  const bool field_per_call = Left_Chars(field, 1) == "0";

  if (w.call_class == 3) {
    if (w.Refuse_Too_Short(3)) return;
    bool per_call = false;
    std::string price;
    if (mode == "1") {
      per_call = true;
      price = Price_Of_Five(rule.str_Special_Rate_Parameter);
    } else if (mode == "3") {
      per_call = true;
      price = Price_Of_Four(field);
    } else if (mode == "4") {
      per_call = field_per_call;
      price = Price_Of_Five(field);
    } else if (mode == "2") {
      price = Price_Of_Five(rule.str_Special_Rate_Parameter);
    } else {
      return;  // a rule of no known type prices nothing
    }
    w.Add_Time_Addition();
    w.Round_Up_Minutes();
    if (w.Refuse_Incomplete()) return;
    return per_call ? Per_Call(w, price) : Per_Minute(w, price);
  }

  w.Add_Time_Addition();
  w.Round_Up_Minutes();
  if (w.Refuse_Too_Short(w.call_class)) return;
  if (w.Refuse_Incomplete()) return;
  if (mode == "1") return Per_Call(w, Price_Of_Five(rule.str_Special_Rate_Parameter));
  if (mode == "2") return Per_Minute(w, Price_Of_Five(rule.str_Special_Rate_Parameter));
  if (mode == "3") return Per_Minute(w, Price_Of_Four(field));
  if (mode == "4") return field_per_call ? Per_Call(w, Price_Of_Five(field)) : Per_Minute(w, Price_Of_Five(field));
}

}  // namespace ovira::charge
