#pragma once
// The one table of record formats: every name a channel may carry, the
// parser it goes to, the record loop's acceptance test and month-file rule,
// and the completion procedure. The names offered in Format.txt are taken
// from kRecordFormatNames; the table is checked against that list when the
// program is compiled.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "main/parsers/parser_contract.h"
#include "platform/clock.h"

namespace ovira {

// How the record loop finds the year of the month files.
enum class YearRule {
  None,          // the format takes no line (dropped name)
  Wrap,          // this year; last year for a December record in January, next year for January in December
  Later,         // this year; last year when the record's month is later than this month
  This_Year,     // this year with the record's month
  Today,         // this month and year
  Record,        // month and year as printed ("20" before a two-digit year)
  Format_Own,    // the format's own unit decides
};

// The record loop's acceptance test on the trimmed line, and where it finds
// the month (and year) of the month files. A length of 0 is not used.
struct AdmitRule {
  int length = 0;           // exactly this long ...
  int length_or = 0;        // ... or exactly this long
  int longer_than = 0;      // ... or longer than this
  int slash_at[2] = {0, 0}; // "/" must stand at these positions
  int month_at = 0;         // two characters
  int year_at = 0;          // two or four characters
  int year_digits = 0;
  YearRule year = YearRule::Format_Own;
  // A first character that stands alone (the second is a blank) is dropped
  // before the test; the parser still gets the line as it came.
  bool drop_lone_first = false;
};

struct AdmitResult;
// A format's own acceptance test and month-file naming (trimmed line, now,
// the channel's data prefix).
using OwnAdmission = AdmitResult (*)(std::string_view line, const LocalDateTime& now, std::string_view data_prefix);

enum class FormatRole {
  Parsed,   // dispatched to a parser
  Dropped,  // recognised, its lines are not parsed
};

struct RecordFormat {
  std::string_view name;
  FormatRole role = FormatRole::Parsed;
  std::string_view parser_name;   // the parser's name; shared by names that share a parser
  RecordParser live = nullptr;    // not yet built: nullptr
  RecordParser reload = nullptr;  // a reload parser of its own; nullptr: the live parser in its reload edition
  Completion completion = Completion::By_Variant;
  AdmitRule admit;
  bool logs_rejects = false;      // rejected lines also go to the NEC error log
  bool logs_refused = false;      // lines refused by the acceptance test also go to the NEC error log
  OwnAdmission admit_own = nullptr;  // the acceptance test when the year rule is the format's own
  bool two_lines = false;         // assembled from two lines before parsing
  // The parser keeps every line it is handed in the raw archive itself,
  // rejected ones included, so the record loop adds none of them.
  bool archives_own_lines = false;
  // For an acceptance rule of the format's own (YearRule::Format_Own): the
  // rule that applies to a given line; a rule of YearRule::None refuses it.
  AdmitRule (*admit_by_line)(std::string_view line) = nullptr;
};

// All names the dispatch knows, in the order they are compared.
std::span<const RecordFormat> Record_Format_Table();
// The entry of a name (exact, case-sensitive comparison), or nullptr.
const RecordFormat* Find_Record_Format(std::string_view name);

// The month files of a record: "DATA-MMYYYY.TXT" (with the channel's data
// prefix) and "Report-MMYYYY.db". Only a month 01-12 and a year 2000-2099
// make a name; anything else gives no name and the record is rejected.
struct MonthFiles {
  std::string log_file;
  std::string report_file;
};
std::optional<MonthFiles> Month_File_Names(std::string_view month, std::string_view year,
                                           std::string_view data_prefix = "DATA-");

enum class Admission {
  Accepted,    // month files named
  Failed,      // the acceptance test or the month-file rule failed
  Format_Own,  // the format's own unit admits its lines
};
struct AdmitResult {
  Admission admission = Admission::Failed;
  MonthFiles files;
  std::string line;         // what the parser gets when the test reframes the line; empty: the line itself
  MonthFiles own_archive;   // a line the record loop also keeps in the month file of its own date
};
// The record loop's acceptance test and month-file naming for a trimmed line.
AdmitResult Admit_Record_Line(const RecordFormat& format, std::string_view line, const LocalDateTime& now,
                              std::string_view data_prefix = "DATA-");

// What became of a line handed to the dispatch.
enum class DispatchOutcome {
  Parsed,      // the parser ran (it may still have rejected the record)
  Not_Admitted,  // failed the acceptance test: counted as an error, the caller archives it
  Dropped,     // a dropped name: counted as an error, the caller archives it
  Unknown,     // no such name: counted as an error, the caller archives it
  Not_Built,   // the format's parser or admission is not in this build: counted as an error, the caller logs it
  Ignored,     // reload: an empty, dropped or unknown name does nothing
};

// The present month's raw archive, "DATA-MMYYYY.TXT": where rejected lines go.
std::string Present_Month_Archive(const LocalDateTime& now);

// Live path, steps 4 to 7 of the record loop for one trimmed line of a
// single-line format: acceptance test, month files, parser. A date line that
// names its own month also goes to that month's raw archive (through
// `archive_line`) before the parser sees it. `run.line_archived` tells
// the caller whether the line is already where a rejected line would go.
DispatchOutcome Dispatch_Live_Line(ParserRun& run, std::string_view format_name, std::string_view line);
// Reload path: the call is reset, then the reload edition of the format's
// parser takes the archived line.
DispatchOutcome Dispatch_Reload_Line(ParserRun& run, std::string_view format_name, std::string_view line);

}  // namespace ovira
