#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "main/rating/longdx_matrix.h"
#include "main/rating/rate_code_tables.h"

namespace ovira {

// The start-up's note, in both languages, for an international table whose
// every amount and rate is 0.00 (as delivered).
inline constexpr std::string_view kRatesNotSet =
    "Code-International.txt: rates not set, every rate is 0.00 / "
    "ยังไม่ได้กำหนดอัตราค่าโทรต่างประเทศ ทุกอัตราเป็น 0.00";

// What the loaders of the rate files met that the operator should hear of:
// every entry is also in the diagnostic log.
struct RateLoadReport {
  std::vector<std::string> problems;

  // One text for the start-up message listing every problem, empty when
  // there is none.
  std::string Start_Up_Message() const;
};

// The old fixed-width form of a rate-code file: a first non-empty line in
// square brackets, then rows of exactly 193 characters.
bool Is_Old_Rate_Code_Form(std::string_view text);

// The "|" rows of an old-form text, one per old row, each ended by CR LF; a
// "|" inside an old field becomes "/" so that it cannot shift the columns.
// `rows` receives the number of old rows found.
std::string Convert_Old_Rate_Code_Text(std::string_view text, std::size_t& rows);

// Fills a table from the "|" form: every non-empty line is one row, its
// cells split at "|" and trimmed. Rows past the table's capacity and cells
// past the 20th are left out, and a row with an empty name that hides the
// rows after it is noted; `file` names the file in these notes.
void Fill_Rate_Code_Table(std::string_view text, RateCodeTable& table, std::string_view file,
                          RateLoadReport& report);

// Loads <app>/Rate/<file> into its table, converting an old-form file first
// (the new content replaces the file in one step and the old one is kept
// as <file>.old). A missing file gives an empty table. Every table loads on
// its own: a problem with one leaves the others alone.
void Load_Rate_Code_File(std::string_view file, RateCodeTable& table, RateLoadReport& report);

void Load_Code_Internal(RateCodeTables& tables, RateLoadReport& report);
void Load_Code_Incoming(RateCodeTables& tables, RateLoadReport& report);
void Load_Code_Local(RateCodeTables& tables, RateLoadReport& report);
void Load_Code_Mobile(RateCodeTables& tables, RateLoadReport& report);
void Load_Code_Longdx(RateCodeTables& tables, RateLoadReport& report);
void Load_Code_International(RateCodeTables& tables, RateLoadReport& report);
void Load_Code_Tieline(RateCodeTables& tables, RateLoadReport& report);
void Load_Code_Telnet(RateCodeTables& tables, RateLoadReport& report);

// The eight tables in their order, then the long-distance matrix: from
// Rate-LongDx.txt when `bLoad_LongDx_From_File`, else the built-in content.
RateLoadReport Load_Rate_Tables(RateCodeTables& tables, LongDxMatrix& matrix, bool bLoad_LongDx_From_File = true);

}  // namespace ovira
