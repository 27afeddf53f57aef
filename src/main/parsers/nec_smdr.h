#pragma once
// NEC record formats: the start/end formats (SMDS, sv8300, sv8500), the
// time-and-duration formats (sv8100, sv9100 with its carried date per
// channel) and the framed sections of the sv9500, with the NEC error log.
#include <string_view>

#include "main/parsers/parser_contract.h"
#include "main/parsers/record_format_table.h"
#include "platform/clock.h"

namespace ovira {

// Appends "<DD-MM-YYYY hh:mm:ss>" and the trimmed text, as one line, to
// <app>/Data/Err-YYYYMM.txt of the moment of writing.
void Log_Error_Line(std::string_view text, const Clock& clock);

void Parse_NEC_SMDS(ParserRun& run, std::string_view record, std::string_view unused);
void Parse_NEC_SMDR_SV8300(ParserRun& run, std::string_view record, std::string_view unused);
void Parse_NEC_SMDR_SV8500(ParserRun& run, std::string_view record, std::string_view unused);
void Parse_NEC_SMDR_SV8100(ParserRun& run, std::string_view record, std::string_view unused);
// The reload path's own reading of sv8100 records (by record kind).
void Parse_NEC_SMDR_SV8100_Reload(ParserRun& run, std::string_view record, std::string_view unused);
void Parse_NEC_SMDR_SV9100_DDMMYY(ParserRun& run, std::string_view record, std::string_view unused);
void Parse_NEC_SMDR_SV9100_MMDDYY(ParserRun& run, std::string_view record, std::string_view unused);
void Parse_NEC_SMDR_SV9500(ParserRun& run, std::string_view text, std::string_view unused);

// The record loop's acceptance tests and month files of these formats.
AdmitResult Admit_NEC_SMDR_SV8300(std::string_view line, const LocalDateTime& now, std::string_view data_prefix);
AdmitResult Admit_NEC_SMDR_SV8100(std::string_view line, const LocalDateTime& now, std::string_view data_prefix);
AdmitResult Admit_NEC_SMDR_SV9100_DDMMYY(std::string_view line, const LocalDateTime& now,
                                         std::string_view data_prefix);
AdmitResult Admit_NEC_SMDR_SV9100_MMDDYY(std::string_view line, const LocalDateTime& now,
                                         std::string_view data_prefix);
AdmitResult Admit_NEC_SMDR_SV9500(std::string_view line, const LocalDateTime& now, std::string_view data_prefix);

}  // namespace ovira
