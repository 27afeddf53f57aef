#pragma once
// Aastra TSW Form2 (108 characters) and Form4 (102 characters and more):
// fixed-column records whose duration of 4 or 5 characters chooses between
// tenths of a minute and seconds. No state is kept between records.
#include <string_view>

#include "main/parsers/parser_contract.h"

namespace ovira {

void Parse_Aastra_TSW_Form2(ParserRun& run, std::string_view line, std::string_view line2);
void Parse_Aastra_TSW_Form4(ParserRun& run, std::string_view line, std::string_view line2);

}  // namespace ovira
