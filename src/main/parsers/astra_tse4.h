#pragma once
// ASTRA TSE-4: one fixed-column record of 108 characters, the last 108 of a
// longer line. A record that repeats one of the site's recent records is
// dropped; codes no rule names are noted in "Newcode.txt"; rejected lines
// can be kept with their reason in front.
#include <string_view>

#include "main/parsers/parser_contract.h"

namespace ovira {

void Parse_Astra_TSE4(ParserRun& run, std::string_view line, std::string_view line2);

}  // namespace ovira
