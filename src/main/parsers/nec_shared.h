#pragma once
// Steps the NEC parsers share.
#include <string_view>

#include "main/parsers/parser_contract.h"

namespace ovira {

// The site number 1..9 of a channel text (anything else is site 1).
int Nec_Site_Number(std::string_view site);

// "โอนมา" / "Transfer", and the one of the interface language as status.
void Set_Nec_Transfer_Words(ParserRun& run);

// After the free and operator marks: a transfer leg is matched with the
// earlier leg of its call, then every call is kept in the leg ring of its
// site, while matching is on.
void Match_And_Keep_Leg(ParserRun& run, bool transfer, std::string_view format_name);

}  // namespace ovira
