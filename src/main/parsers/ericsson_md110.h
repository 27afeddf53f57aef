#pragma once
// Ericsson MD 110 records of one line: the BC 6 family (BC 6, BC 6 STD,
// BC 8 Form 2, BC 9 Form 2) with the duration in tenths of a minute, and
// BC 12 / MX 1 FORM 1 with the duration in seconds. No state is kept
// between records. The edition of the run decides live or reload.
#include <string_view>

#include "main/parsers/parser_contract.h"

namespace ovira {

void Parse_Ericsson_MD110_BC6(ParserRun& run, std::string_view line, std::string_view line2);
void Parse_Ericsson_MD110_BC6_STD(ParserRun& run, std::string_view line, std::string_view line2);
void Parse_Ericsson_MD110_BC8_Form2(ParserRun& run, std::string_view line, std::string_view line2);
void Parse_Ericsson_MD110_BC9_Form2(ParserRun& run, std::string_view line, std::string_view line2);
// The two behave alike, but on reload only MX 1 FORM 1 notes new codes.
void Parse_Ericsson_MD110_BC12(ParserRun& run, std::string_view line, std::string_view line2);
void Parse_Ericsson_MX1_Form1(ParserRun& run, std::string_view line, std::string_view line2);

}  // namespace ovira
