#pragma once
// Panasonic KX-TDA and KX-TEB: one SMDR line per call, a 12-hour clock and
// no seconds in the start time.
#include <string_view>

#include "main/parsers/parser_contract.h"

namespace ovira {

void Parse_Panasonic_KX_TDA(ParserRun& run, std::string_view line, std::string_view line2);
void Parse_Panasonic_KX_TEB(ParserRun& run, std::string_view line, std::string_view line2);

}  // namespace ovira
