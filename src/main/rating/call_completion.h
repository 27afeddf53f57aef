#pragma once
#include <functional>

#include "main/intake/current_call.h"
#include "main/rating/rating_inputs.h"

namespace ovira {

// What completion reads besides the call, and the two steps it runs once the
// date, time and duration are complete: the classification and the charge.
struct CompletionInputs {
  const CompletionSettings& settings;
  const TrunkLineMarks& trunk;
  std::function<void(CurrentCall&)> classify;  // Classify_Destination
  std::function<void(CurrentCall&)> charge;    // Calculate_Charge
};

// Each parser ends a call with one of these. They build the call's date
// ("DD/MM/YYYY"), start time ("hh:mm:ss", "hh:mm"), duration and duration
// text ("m:ss") from what the parser cut, give a call of zero duration its
// trunk's allowance, then classify and charge the call.

// Key "hh:mm DD/MM", year from the log name; unanswered words respelt.
void Complete_Call_NEC_SMDR(CurrentCall& call, const CompletionInputs& in);
// Key "MM/DD/YY hh:mm:ss".
void Complete_Call_MM_DD_YY(CurrentCall& call, const CompletionInputs& in);
// Key "DD/MM/YY hh:mm:ss".
void Complete_Call_DD_MM_YY(CurrentCall& call, const CompletionInputs& in);
// Key "DDMMhhmmss", year from the log name.
void Complete_Call_DDMMhhmmss(CurrentCall& call, const CompletionInputs& in);
// Key "MMDDhhmmss", year from the log name.
void Complete_Call_MMDDhhmmss(CurrentCall& call, const CompletionInputs& in);
// Key "MM/DDhh:mm:ss", duration text "hh:mm:ss", year from the log name.
void Complete_Call_Norther(CurrentCall& call, const CompletionInputs& in);
// Start and end keys of 10, 12 or 14 characters; the duration is end minus
// start. A start key of any other length cannot be dated: the call is left
// as it is and false tells the parser to reject the record.
[[nodiscard]] bool Complete_Call_Start_End(CurrentCall& call, const CompletionInputs& in);
// As above; then any unanswered word becomes the status of a call not shown.
[[nodiscard]] bool Complete_Call_Start_End_Unanswered(CurrentCall& call, const CompletionInputs& in);
// Key "MMDDhhmm" of the end of the call; duration text "hmmt" (tenths of a
// minute). The start is the end less the duration.
void Complete_Call_Duration_Tenths(CurrentCall& call, const CompletionInputs& in);
// As above with the duration text "hmmss".
void Complete_Call_Duration_Seconds(CurrentCall& call, const CompletionInputs& in);

}  // namespace ovira
