#pragma once
// Ericsson BP 250: one fixed-column line per call; the X1 variant adds a
// longer layout whose length tells the call kind.
#include <string_view>

#include "main/parsers/parser_contract.h"
#include "main/parsers/record_format_table.h"

namespace ovira {

void Parse_Ericsson_BP250(ParserRun& run, std::string_view line, std::string_view line2);
void Parse_Ericsson_BP250_X1(ParserRun& run, std::string_view line, std::string_view line2);

// The record loop's acceptance rule for an X1 line: the short layout prints
// the month first, the long one at 10-11.
AdmitRule Admit_Ericsson_BP250_X1(std::string_view line);

}  // namespace ovira
