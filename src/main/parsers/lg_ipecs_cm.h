#pragma once
// LG-Ericsson iPECS-CM-INF: binary call records handed over as lines of
// hexadecimal byte pairs, with optional tagged elements at the end.
#include <string>
#include <string_view>

#include "main/parsers/parser_contract.h"

namespace ovira {

void Parse_LG_iPECS_CM_INF_001(ParserRun& run, std::string_view line, std::string_view line2);
void Parse_LG_iPECS_CM_INF_002(ParserRun& run, std::string_view line, std::string_view line2);

// Digits printed one per character with "0" as filler: the filler goes, "A"
// is the digit 0, "B" is "*" and "C" is "#".
std::string Decode_Nibble_Digits(std::string_view field);

}  // namespace ovira
