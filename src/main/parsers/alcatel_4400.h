#pragma once
// ALCATEL 4400-3: every call printed as two lines of 80 characters within
// report pages; the record loop pairs the lines on the live path, the reload
// edition pairs them itself.
#include <string_view>

#include "main/parsers/parser_contract.h"

namespace ovira {

// The first line and the second line of one call.
void Parse_Alcatel_4400_3(ParserRun& run, std::string_view line, std::string_view line2);
// One archived line: a first line is held per site until its second line.
void Parse_Alcatel_4400_3_Reload(ParserRun& run, std::string_view line, std::string_view line2);

}  // namespace ovira
