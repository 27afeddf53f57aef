#pragma once
// Three fixed-column formats of one line per call, with no state kept
// between records: Avaya (both format names), SIEMENS HICOM 150, NCH Form-I.
#include <string_view>

#include "main/parsers/parser_contract.h"

namespace ovira {

void Parse_Avaya(ParserRun& run, std::string_view line, std::string_view line2);
void Parse_Siemens_Hicom_150(ParserRun& run, std::string_view line, std::string_view line2);
void Parse_NCH_Form_I(ParserRun& run, std::string_view line, std::string_view line2);

}  // namespace ovira
