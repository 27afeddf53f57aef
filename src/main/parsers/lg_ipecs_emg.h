#pragma once
// LG-Ericsson iPECS-UCP/EMG and Ericsson-LG EMG-800 call reports: one
// fixed-column line per call among report lines that are not calls.
#include <string_view>

#include "main/parsers/parser_contract.h"
#include "main/parsers/record_format_table.h"

namespace ovira {

void Parse_LG_iPECS_UCP_EMG(ParserRun& run, std::string_view line, std::string_view line2);
void Parse_LG_iPECS_UCP_EMG_MMDD(ParserRun& run, std::string_view line, std::string_view line2);
void Parse_EMG800_MMDDYY(ParserRun& run, std::string_view line, std::string_view line2);
void Parse_EMG800_DDMMYY(ParserRun& run, std::string_view line, std::string_view line2);

// The record loop's acceptance rule for an iPECS-UCP/EMG line: the first
// pair of date slashes found names the month files.
AdmitRule Admit_LG_iPECS_UCP_EMG(std::string_view line);

}  // namespace ovira
