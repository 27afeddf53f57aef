#pragma once
// MITEL SX-2000, SX-2000 X1 and SX-2000 MV1: one line per call on a fixed
// frame of date, time, duration and parties; MV1 also links the legs of a
// call that was passed on.
#include <string>
#include <string_view>

#include "main/parsers/parser_contract.h"
#include "main/parsers/record_format_table.h"

namespace ovira {

// A two-party field split at its first blank (the text trimmed first): mode
// "1" the part before it, "2" the part after it (further blanks kept), "0"
// the whole text; any other case the empty text.
std::string Split_At_Blank(std::string_view mode, std::string_view text);

void Parse_Mitel_SX2000(ParserRun& run, std::string_view line, std::string_view line2);
void Parse_Mitel_SX2000_X1(ParserRun& run, std::string_view line, std::string_view line2);
void Parse_Mitel_SX2000_MV1(ParserRun& run, std::string_view line, std::string_view line2);

// The record loop's acceptance tests: each reframes the line it admits.
AdmitResult Admit_Mitel_SX2000(std::string_view line, const LocalDateTime& now, std::string_view data_prefix);
AdmitResult Admit_Mitel_SX2000_X1(std::string_view line, const LocalDateTime& now, std::string_view data_prefix);
AdmitResult Admit_Mitel_SX2000_MV1(std::string_view line, const LocalDateTime& now, std::string_view data_prefix);

// The MV1 leg ring: a passed-on leg is kept in the first free slot; a later
// leg that continues it takes the kept leg's extension as its Start and
// frees the slot. Both do nothing while matching is off.
void Store_MV1_Leg(CallLegRing& ring, bool enabled, std::string_view extension, std::string_view dial_number,
                   std::string_view trunk, std::string_view destype, std::string_view date, std::string_view next);
void Merge_MV1_Leg(CallLegRing& ring, bool enabled, CurrentCall& call, std::string_view dial_number,
                   std::string_view trunk, std::string_view destype, std::string_view date, std::string_view start);

}  // namespace ovira
