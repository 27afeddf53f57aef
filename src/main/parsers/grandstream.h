#pragma once
// Grandstream UCM: one line per call of quoted, comma-ended fields.
#include <string_view>

#include "main/parsers/parser_contract.h"

namespace ovira {

void Parse_Grandstream_UCM(ParserRun& run, std::string_view line, std::string_view line2);

}  // namespace ovira
