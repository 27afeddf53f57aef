#pragma once
#include "main/call/current_call.h"
#include "main/rating/rate_code_tables.h"
#include "main/rating/rating_inputs.h"

namespace ovira {

// Decides where the current call went and how it counts: its destination
// group, call class (Destype "1" to "9"), destination names and whether it is
// shown. On the way it removes the access prefix "1234" from the number it
// looks up, cuts long mobile and long-distance numbers, replaces a trunk zone
// that does not begin with "3" by the own zone (keeping the trunk's code
// aside) and gives tie-line and tel-net groups their flat charge or rate.
// `code` receives the rate-code row selected for this call, and only for it.
void Classify_Destination(CurrentCall& call, CodeRecord& code, const ClassifierInputs& in);

}  // namespace ovira
