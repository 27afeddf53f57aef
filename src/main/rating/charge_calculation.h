#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "main/call/current_call.h"
#include "main/rating/calculation_file.h"
#include "main/rating/longdx_matrix.h"
#include "main/rating/rate_code_tables.h"
#include "shared/trunk_dial_rates.h"

namespace ovira {

// Settings the charge reads at every call, as held in memory.
struct ChargeSettings {
  int32_t TimeNotOver = 555;             // [TrigTime]: minutes from which a call counts as of no length
  std::string RejectTimeNotOver = "0";   // [TrigTime]: any text other than "0" switches that rule on
  std::string str_Language = "English";  // "Thai" shows the Thai status word
};

// What the charge reads besides the call. `extension_sets` are the tariff
// sets of the call's extension, InternalSet to TelnetSet (one per class 1
// to 8: columns 12 to 19 of its directory row); `str_Trunk_Kind_Seconds` the shortest charged call of each class on
// the call's line kind. The special rate counts only while
// `str_Special_Rate_In_Force` is "YES". A priced international call writes
// its per-call amount back into column 8 of `code`.
struct ChargeInputs {
  const ChargeSettings& settings;
  const CalculationTable& calculation;
  const LongDxMatrix& matrix;
  std::span<const std::string, 8> extension_sets;
  const std::array<std::string, 8>& str_Trunk_Kind_Seconds;
  const SpecialRateMatch& special_rate;
  const std::string& str_Special_Rate_In_Force;
  CodeRecord& code;
};

// Prices the classified call: charged minutes, per-call charge, per-minute
// rate and total ("-" where there is no value), whether the call is shown,
// and the status of a call too short or incompletely dialled. Amounts are
// exact decimals, rounded only where the tariff set asks for it and when
// written. A call that cannot be priced (a step below one second, a place
// outside the long-distance matrix) is left without a price and logged.
void Calculate_Charge(CurrentCall& call, const ChargeInputs& in);

}  // namespace ovira
