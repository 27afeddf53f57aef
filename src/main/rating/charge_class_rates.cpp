// The recipes of local, mobile, long-distance, international, tie-line and
// tel-net calls without a special rate.
#include "main/rating/charge_work.h"
#include "shared/text.h"

namespace ovira::charge {

namespace {

const Decimal kZero;
const Decimal kHundred = Decimal::From_Int(100);
const Decimal kSixty = Decimal::From_Int(60);

// Tells a price written out as zero from a plain "0". The local recipes take "0.00" as no charge,
// while "0" lets the code row's amount apply; comparing the values as numbers would merge the two.
bool Is_Zero_Text(std::string_view text) {
  text = Trim_Blanks_View(text);
  return text == "0.00" || text == "0.0";
}

// A number as short text: "1.6" rather than "1.600000".
std::string Number_Text(Decimal value) {
  std::string text = value.Format_Fixed(Decimal::kPlaces);
  // Zeros are stripped only behind a decimal point; without this test "100" would shrink to "1".
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

// The first character of the kept trunk code selects its way of pricing. '\0' means there is no
// code and matches none of the kinds the recipes test for.
char Trunk_Code_Kind(const CurrentCall& call) {
  const std::string_view code = Trim_Blanks_View(call.str_Call_Trunk_Zone_Kept);
  return code.empty() ? '\0' : code.front();
}

// The per-call amount of the settings on a base rate; the step charge where
// step pricing is set.
Decimal Settings_Per_Call(const ChargeWork& w, Decimal base, bool& set_by_lines) {
  // With a base of 6.00, 10 percent and 2 baht the amount is 0.60 + 2.00 = 2.60. If neither line
  // nor a step price is set, the result is zero and set_by_lines stays false, which lets a caller
  // fall back on its own amount.
  Decimal c;
  set_by_lines = false;
  const Decimal baht = w.Set_Value(kCallBaht);
  const Decimal percent = w.Set_Value(kCallPercent);
  if (!baht.Is_Zero() || !percent.Is_Zero()) {
    c = percent * base / kHundred + baht;
    set_by_lines = true;
  }
  // The step charge replaces the amount above; the two are not added.
  if (auto steps = w.Step_Charge()) {
    c = *steps;
    set_by_lines = true;
  }
  return c;
}

// The per-minute rate of the settings on the table rate.
Decimal Settings_Rate(const ChargeWork& w, Decimal table_rate) {
  // The rate lines replace the table rate, while the base lines add to it and count only when both
  // rate lines are zero. On a table rate of 6.00, a rate line of 50 percent gives 3.00, but a base
  // line of 50 percent gives 9.00.
  const Decimal rate_baht = w.Set_Value(kRateBaht);
  const Decimal rate_percent = w.Set_Value(kRatePercent);
  if (!rate_baht.Is_Zero() || !rate_percent.Is_Zero()) return rate_percent * table_rate / kHundred + rate_baht;
  const Decimal base_baht = w.Set_Value(kBaseBaht);
  const Decimal base_percent = w.Set_Value(kBasePercent);
  if (!base_baht.Is_Zero() || !base_percent.Is_Zero())
    return table_rate + base_percent * table_rate / kHundred + base_baht;
  return table_rate;
}

// Charge, Rate and Total from the per-call amount and the rate; `seconds`
// is what the seconds left after the minute rounding add to the total.
void Write_Results(ChargeWork& w, Decimal c, Decimal r, Decimal seconds_part) {
  CurrentCall& call = w.call;
  call.int_Call_Show = 1;
  call.str_Call_Charge = c.Is_Zero() ? std::string(kNoValue) : Amount(c);
  call.str_Call_Rate = r.Is_Zero() ? std::string(kNoValue) : Amount(r);
  // The total is built from the decimals, not from the texts written above, so two-place display
  // does not feed back into it. Its own rounding option comes last, after the seconds are added.
  Decimal total = c + w.Minutes() * r + seconds_part;
  total = w.Rounded_By(kTotalRounding, total);
  call.str_Call_Total = total.Is_Zero() ? std::string(kNoValue) : Amount(total);
}

// Seconds left by the minute rounding, at the rate, pro rata.
Decimal Pro_Rata(const ChargeWork& w, Decimal r) {
  if (!(r > kZero) || w.call.int_Call_Duration_Sec <= 0) return kZero;
  // 30 seconds at 3.00 a minute add 1.50.
  return r * Decimal::From_Int(w.call.int_Call_Duration_Sec) / kSixty;
}

// A code-row amount as a per-call charge text; a call without a selected
// row has none.
std::string Code_Amount(const ChargeWork& w, bool plain) {
  if (!w.in.code.row_selected) return std::string(kNoValue);
  const Decimal amount = Decimal::From_Text(w.in.code.Cell(8));
  return plain ? Plain_Amount(amount) : Amount(amount);
}

void Price_Local_Code_Group(ChargeWork& w) {
  CurrentCall& call = w.call;
  const CodeRecord& code = w.in.code;
  call.int_Call_Show = 1;
  w.No_Values();
  const char trunk_kind = Trunk_Code_Kind(call);
  // A price in the trunk code goes before every tariff line and the code row.
  if (trunk_kind == '0') return w.Trunk_Code_Per_Call();
  if (trunk_kind == '1') return w.Trunk_Code_Per_Minute();
  if (Is_Zero_Text(w.Set_Text(kCallBaht))) return;
  if (auto steps = w.Step_Charge()) {
    w.Steps_As_Charge(*steps);
    return;
  }
  const Decimal line10 = w.Set_Value(kCallBaht);
  const std::string amount = Trim_Blanks(code.Cell(8));
  // Cell 6 chooses between two forms. With "1", a per-call amount of 3 and a rate of 1 make 7 for
  // four charged minutes; a positive per-call line replaces cell 8, but the rate is still cell 9.
  if (code.Cell(6) == "1") {
    // A per-call amount and a rate for every charged minute.
    Decimal per_call;
    if (line10 > kZero) {
      call.str_Call_Charge = Amount(line10);
      per_call = line10;
    } else if (amount == "0.00") {
      call.str_Call_Charge = kNoValue;
    } else {
      call.str_Call_Charge = code.Cell(8);
      per_call = Decimal::From_Text(code.Cell(8));
    }
    call.str_Call_Rate = code.Cell(9);
    call.str_Call_Total = Amount(w.Minutes() * Decimal::From_Text(code.Cell(9)) + per_call);
    return;
  }
  // One charge for the call.
  call.str_Call_Charge = !code.row_selected || amount == "0.00" ? std::string(kNoValue) : amount;
  call.str_Call_Rate = kNoValue;
  // The tariff line replaces the row's amount only up to 10000; above that the row's amount
  // stands.
  if (line10 > kZero && line10 <= Decimal::From_Int(10000)) call.str_Call_Charge = Amount(line10);
  call.str_Call_Total = call.str_Call_Charge;
}

void Price_Local_Planned_Group(ChargeWork& w) {
  CurrentCall& call = w.call;
  const char trunk_kind = Trunk_Code_Kind(call);
  if (trunk_kind == '0') return w.Trunk_Code_Per_Call();
  if (trunk_kind == '1') return w.Trunk_Code_Per_Minute();
  // Comes after the trunk-code prices, so a call priced by its trunk code is not tested for
  // missing digits.
  if (w.Refuse_Incomplete()) return;
  const Decimal line10 = w.Set_Value(kCallBaht);
  const Decimal line12 = w.Set_Value(kStepBaht);
  const Decimal line14 = w.Set_Value(kRateBaht);
  const Decimal one = Decimal::From_Int(1);
  call.int_Call_Show = 1;
  // For a service number each later source overwrites the earlier: code row, per-call line, then
  // steps. The per-minute rate applies only while the per-call line and the step price are both
  // below one.
  if (w.Is_Service_Number()) {
    call.str_Call_Rate = kNoValue;
    w.Charge_And_Total(Code_Amount(w, true));
    if (line10 > kZero) w.Charge_And_Total(Amount(line10));
    if (auto steps = w.Step_Charge()) w.Steps_As_Charge(*steps);
    if (line14 > kZero && line12 < one && line10 < one) {
      call.str_Call_Charge = kNoValue;
      call.str_Call_Rate = Plain_Amount(line14);
      call.str_Call_Total = Amount(line14 * w.Minutes());
      return;
    }
  } else {
    w.No_Values();
    if (line10 > kZero) w.Charge_And_Total(Amount(line10));
    if (auto steps = w.Step_Charge()) {
      w.Steps_As_Charge(*steps);
      return;
    }
    // Only the exact text "0" brings in the code row's amount; any other text that is not positive
    // leaves the call without a charge.
    if (Trim_Blanks(w.Set_Text(kCallBaht)) == "0") w.Charge_And_Total(Code_Amount(w, false));
  }
  // Runs last so that a written-out zero also clears what the service-number steps have set. The
  // rate and step results that returned above are not affected.
  if (Is_Zero_Text(w.Set_Text(kCallBaht))) {
    call.str_Call_Charge = kNoValue;
    call.str_Call_Total = kNoValue;
  }
}

}  // namespace

void Price_Local(ChargeWork& w) {
  // The class minimum counts the duration before the time addition.
  if (w.Refuse_Too_Short(3)) return;
  w.Add_Time_Addition();
  w.Round_Up_Minutes();
  // Groups below 3000 are priced mainly from the code row; from 3000 up the tariff lines lead and
  // the number must be complete.
  if (Decimal::From_Text(w.call.str_Call_DestinationGroup) < Decimal::From_Int(3000))
    Price_Local_Code_Group(w);
  else
    Price_Local_Planned_Group(w);
}

// The completeness test comes before the trunk-code prices here, so a short number is refused even
// on a trunk with its own price. Round_Minutes must run before Write_Results, which charges the
// rounded minutes and the seconds left over.
void Price_Mobile_Or_Long_Distance(ChargeWork& w) {
  CurrentCall& call = w.call;
  w.Add_Time_Addition();
  if (w.Refuse_Too_Short(w.call_class)) return;
  if (w.Refuse_Incomplete()) return;
  const char trunk_kind = Trunk_Code_Kind(call);
  if (trunk_kind == '0') return w.Trunk_Code_Per_Call();
  if (trunk_kind == '1') return w.Trunk_Code_Per_Minute();
  w.Round_Minutes();
  const int time_column = w.Band_Kind(4);

  std::string rate_text;
  const std::string kept = Trim_Blanks(call.str_Call_Trunk_Zone_Kept);
  // Codes of kind '0' and '1' have returned by now; any other code supplies the table rate in
  // place of the matrix.
  if (!kept.empty()) {
    rate_text = Trunk_Code_Price(kept);
  } else {
    // Zones and groups are numbered from 3000, so zone 3012 is place 12 in the matrix.
    const long long origin =
        (Decimal::From_Text(call.str_Call_Trunk_Zone) - Decimal::From_Int(3000)).Round_Half_Even(0).Truncated();
    const bool with_prefix = call.int_Call_Prefix_Length > 0;
    int band = 3;
    if (w.call_class == 4) {
      const std::string region = Mid_Chars(call.str_Call_DestinationGroup, 4, 1);
      band = Mobile_Band(w.in.matrix, static_cast<long>(origin), region.size() == 1 ? region[0] : '\0');
    } else {
      const long long destination =
          (Decimal::From_Text(call.str_Call_DestinationGroup) - Decimal::From_Int(3000)).Round_Half_Even(0).Truncated();
      const auto found = LongDx_Band(w.in.matrix, static_cast<long>(origin), static_cast<long>(destination));
      if (!found) return w.Leave_Unpriced("no place in the long-distance matrix");
      band = *found;
    }
    // Lists 1 and 2 are long distance without and with a dialled prefix, 3 and 4 the same for
    // mobile calls.
    const int list = w.call_class == 4 ? (with_prefix ? 4 : 3) : (with_prefix ? 2 : 1);
    rate_text = Matrix_Rate(w.in.matrix, list, band, time_column);
  }

  const Decimal table_rate = Decimal::From_Text(rate_text);
  bool unused = false;
  // Both amounts start from the same table rate, and each is rounded by its own option before the
  // total is formed.
  const Decimal c = w.Rounded_By(kChargeRounding, Settings_Per_Call(w, table_rate, unused));
  const Decimal r = w.Rounded_By(kRateRounding, Settings_Rate(w, table_rate));
  Write_Results(w, c, r, Pro_Rata(w, r));
}

void Price_International(ChargeWork& w) {
  CurrentCall& call = w.call;
  CodeRecord& code = w.in.code;
  w.Add_Time_Addition();
  if (w.Refuse_Too_Short(6)) return;
  if (w.Refuse_Incomplete()) return;
  w.Round_Minutes();

  bool set_by_lines = false;
  Decimal c = Settings_Per_Call(w, Decimal::From_Text(code.Cell(8)), set_by_lines);
  // The write-back happens before the rounding below, so cell 8 keeps the unrounded amount. If no
  // line is set, the cell is left alone and its own amount is charged.
  if (set_by_lines)
    code.row.Cell(8) = Number_Text(c);
  else
    c = Decimal::From_Text(code.Cell(8));
  c = w.Rounded_By(kChargeRounding, c);

  // Band kind 1 reads column 9, the one after the per-call amount in column 8.
  const int column = 8 + w.Band_Kind(9);
  const Decimal r = w.Rounded_By(kRateRounding, Settings_Rate(w, Decimal::From_Text(code.Cell(column))));

  // Remaining seconds count pro rata, or rounded up to whole time steps
  // where a step is set without a step price.
  Decimal seconds_part;
  if (r > kZero && call.int_Call_Duration_Sec > 0) {
    Decimal seconds = Decimal::From_Int(call.int_Call_Duration_Sec);
    const Decimal step = w.Set_Value(kTimeStep);
    if (w.Set_Value(kStepBaht).Is_Zero() && step > kZero) {
      if (w.Time_Step_Usable()) {
        const long long q = call.int_Call_Duration_Sec % step.Round_Half_Even(0).Truncated();
        // With 20 seconds and a step of 6, q is 2 and the seconds become 20 - 2 + 6 = 24; at a
        // rate of 3.00 they add 1.20 instead of 1.00.
        if (q != 0) seconds = seconds - Decimal::From_Int(q) + step;
      } else {
        w.Note_Unusable_Step();
      }
    }
    seconds_part = r * seconds / kSixty;
  }
  Write_Results(w, c, r, seconds_part);
}

// No time addition applies to these calls. The charge and rate already in the call are inputs
// here, so they must be read before No_Values clears them.
void Price_Tie_Line_Or_Tel_Net(ChargeWork& w) {
  CurrentCall& call = w.call;
  w.Take_Duration_As_Completed();
  if (w.Refuse_Too_Short(w.call_class)) return;
  w.Round_Up_Minutes();
  const char trunk_kind = Trunk_Code_Kind(call);
  if (trunk_kind == '0') return w.Trunk_Code_Per_Call();
  if (trunk_kind == '1' || trunk_kind == '4') return w.Trunk_Code_Per_Minute();

  // Class 7 accepts groups 5000 to 5999 and class 8 groups 6000 to 6999. Outside its range a
  // call's own charge and rate are ignored and the tariff lines price it.
  const long long low = w.call_class == 7 ? 5000 : 6000;
  const Decimal group = Decimal::From_Text(call.str_Call_DestinationGroup);
  const bool in_range = group >= Decimal::From_Int(low) && group <= Decimal::From_Int(low + 999);
  const Decimal flat = Decimal::From_Text(call.str_Call_Charge);
  // A flat charge goes before a per-minute rate when the call carries both.
  if (flat > kZero && in_range) {
    call.int_Call_Show = 1;
    call.str_Call_Rate = kNoValue;
    w.Charge_And_Total(Amount(flat));
    return;
  }
  const Decimal rate = Decimal::From_Text(call.str_Call_Rate);
  if (rate > kZero && in_range) {
    call.int_Call_Show = 1;
    call.str_Call_Rate = Amount(rate);
    call.str_Call_Charge = kNoValue;
    call.str_Call_Total = Amount(rate * w.Minutes());
    return;
  }
  w.No_Values();
  const Decimal line10 = w.Set_Value(kCallBaht);
  if (line10 > kZero && line10 <= Decimal::From_Int(10000)) w.Charge_And_Total(Amount(line10));
  if (auto steps = w.Step_Charge()) w.Steps_As_Charge(*steps);
  const Decimal line14 = w.Set_Value(kRateBaht);
  // The per-minute line is written last and so replaces both the per-call amount and the steps.
  if (line14 > kZero) {
    call.str_Call_Rate = Amount(line14);
    call.str_Call_Charge = kNoValue;
    call.str_Call_Total = Amount(line14 * w.Minutes());
  }
}

}  // namespace ovira::charge
