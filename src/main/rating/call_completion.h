#pragma once
#include <functional>

#include "main/call/current_call.h"
#include "main/rating/rating_inputs.h"

namespace ovira {

// What completion reads besides the call, and the steps it runs once the
// date, time and duration are complete: special-rate matching, the
// classification and the charge.
struct CompletionInputs {
  const CompletionSettings& settings;
  const TrunkLineMarks& trunk;
  std::function<void(CurrentCall&)> classify;  // Classify_Destination
  std::function<void(CurrentCall&)> charge;    // Calculate_Charge
  // Apply_Special_Rates: the trunk's and the dialled number's special rates,
  // whose time windows read the call's end.
  std::function<void(CurrentCall&)> special_rates = {};
};

// Each parser ends a call with one of these. They build the call's date
// ("DD/MM/YYYY"), start time ("hh:mm:ss", "hh:mm"), duration and duration
// text ("m:ss") from what the parser cut, give a call of zero duration its
// trunk's allowance, then complete the end time, apply special-rate matching,
// classify and charge the call.
//
// False when the record is no call: its date is not one a calendar has
// (month 1 to 12, a day that month has, a time within the day), or a start
// key cannot be dated at all. Such a call is left unclassified and uncharged,
// and the parser rejects the record.
//
// A record that prints no end time gets one: its start plus its duration,
// carried across midnight, in the end key as YYYYMMDDhhmmss. A printed end
// time is kept.

// Key "hh:mm DD/MM", year from the log name; unanswered words respelt.
[[nodiscard]] bool Complete_Call_NEC_SMDR(CurrentCall& call, const CompletionInputs& in);
// Key "MM/DD/YY hh:mm:ss".
[[nodiscard]] bool Complete_Call_MM_DD_YY(CurrentCall& call, const CompletionInputs& in);
// Key "DD/MM/YY hh:mm:ss".
[[nodiscard]] bool Complete_Call_DD_MM_YY(CurrentCall& call, const CompletionInputs& in);
// Key "DDMMhhmmss", year from the log name.
[[nodiscard]] bool Complete_Call_DDMMhhmmss(CurrentCall& call, const CompletionInputs& in);
// Key "MMDDhhmmss", year from the log name.
[[nodiscard]] bool Complete_Call_MMDDhhmmss(CurrentCall& call, const CompletionInputs& in);
// Key "MM/DDhh:mm:ss", duration text "hh:mm:ss", year from the log name.
[[nodiscard]] bool Complete_Call_Norther(CurrentCall& call, const CompletionInputs& in);
// Start and end keys of 10, 12 or 14 characters; the duration is end minus
// start. A start key of any other length cannot be dated; an end key of the
// start key's length must be a real date too.
[[nodiscard]] bool Complete_Call_Start_End(CurrentCall& call, const CompletionInputs& in);
// As above; then any unanswered word becomes the status of a call not shown.
[[nodiscard]] bool Complete_Call_Start_End_Unanswered(CurrentCall& call, const CompletionInputs& in);
// Key "MMDDhhmm" of the end of the call; duration text "hmmt" (tenths of a
// minute). The start is the end less the duration; the end must be a real
// date.
[[nodiscard]] bool Complete_Call_Duration_Tenths(CurrentCall& call, const CompletionInputs& in);
// As above with the duration text "hmmss".
[[nodiscard]] bool Complete_Call_Duration_Seconds(CurrentCall& call, const CompletionInputs& in);

}  // namespace ovira
