#pragma once
// NORTHER-1 and NORTHER-2: one call per line as blank-separated words;
// NORTHER-2 adds internal calls and a continuation line that carries the
// caller's number of an incoming call.
#include <string_view>

#include "main/parsers/parser_contract.h"
#include "main/parsers/record_format_table.h"

namespace ovira {

// NORTHER-1: the record line. NORTHER-2: the record line and its
// continuation line (empty when there is none).
void Parse_Norther_1(ParserRun& run, std::string_view line, std::string_view line2);
void Parse_Norther_2(ParserRun& run, std::string_view line, std::string_view line2);
// NORTHER-2 on reload: the handed archived line; the record's further lines
// come from the reload cursor.
void Parse_Norther_2_Reload(ParserRun& run, std::string_view line, std::string_view line2);

// The record loop's acceptance rule of a NORTHER-1 line.
AdmitRule Admit_Norther_1(std::string_view line);

}  // namespace ovira
