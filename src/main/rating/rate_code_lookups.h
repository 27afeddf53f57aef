#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "main/call/current_call.h"
#include "main/rating/rate_code_tables.h"
#include "shared/number_lists.h"

namespace ovira {

// Searches the Local and International tables by prefix, then the Tieline
// and Telnet tables by whole number; the first matching row wins and is
// copied whole into the code record. Returns whether a row matched.
bool Find_Rate_Code_Row(const RateCodeTables& tables, std::string_view working_number, CodeRecord& code);

// Selects the Mobile (or Longdx) row whose group column equals the call's
// group; no row leaves the code record as it is. Returns whether one matched.
bool Find_Mobile_Row(const RateCodeTables& tables, const CurrentCall& call, CodeRecord& code);
bool Find_LongDx_Row(const RateCodeTables& tables, const CurrentCall& call, CodeRecord& code);

// For an incoming call: the International row whose prefix begins "001" +
// the caller's number gives the group (also column 7 of the code record) and
// both names.
bool Find_Incoming_Country(const RateCodeTables& tables, CurrentCall& call, CodeRecord& code);

// Replaces both destination names by the phone-book name of the number.
void Find_Phone_Book_Name(const OwnerTables& owners, std::string_view number, CurrentCall& call);

// Puts the owner of the account code ("< code >") in front of both names,
// once for every entry of the code.
void Find_Code_Owner_Name(const OwnerTables& owners, std::string_view authorize, CurrentCall& call);

}  // namespace ovira
