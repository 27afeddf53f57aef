#pragma once
// SMDR_LG and LG GDK/LDK: twin fixed-column lines that carry the start date
// and time as one text.
#include <string_view>

#include "main/parsers/parser_contract.h"
#include "main/parsers/record_format_table.h"

namespace ovira {

void Parse_SMDR_LG_MMDDYY(ParserRun& run, std::string_view line, std::string_view line2);
void Parse_LG_GDK_LDK_DDMMYY(ParserRun& run, std::string_view line, std::string_view line2);

// The record loop's acceptance rule for a line: the month files follow the
// record's date when its slashes stand in place, else today.
AdmitRule Admit_SMDR_LG_MMDDYY(std::string_view line);
AdmitRule Admit_LG_GDK_LDK_DDMMYY(std::string_view line);

}  // namespace ovira
