/*
 * Routes lines of call records to the parser of their format through one constant table built at
 * compile time. Small builder functions set an entry's fields and wrap one another, and a
 * static_assert checks the names. A live line goes from Dispatch_Live_Line to the table lookup,
 * then to Admit_Record_Line, which tests the line and names its month files, and then to the
 * parser. A reload line goes from the lookup straight to a parser, without the acceptance test.
 * Both paths share the ParserRun, whose edition, call files and log flag must be set before the
 * parser is called.
 */
#include "main/parsers/record_format_table.h"

#include <array>
#include <string>
#include <utility>

#include "main/parsers/aastra_tsw.h"
#include "main/parsers/alcatel_4400.h"
#include "main/parsers/astra_tse4.h"
#include "main/parsers/avaya_siemens_nch.h"
#include "main/parsers/ericsson_bp250.h"
#include "main/parsers/ericsson_md110.h"
#include "main/parsers/grandstream.h"
#include "main/parsers/lg_ipecs_cm.h"
#include "main/parsers/lg_ipecs_emg.h"
#include "main/parsers/lg_smdr.h"
#include "main/parsers/mitel_sx2000.h"
#include "main/parsers/nec_smdr.h"
#include "main/parsers/norther.h"
#include "main/parsers/panasonic.h"
#include "main/store/database.h"
#include "shared/record_formats.h"
#include "shared/text.h"

namespace ovira {

namespace {

// A name of the Format.txt list. A name not on that list does not compile.
consteval std::string_view Listed(std::string_view name) {
  for (std::string_view listed : kRecordFormatNames)
    if (listed == name) return listed;
  // A consteval call has to be a constant expression and a throw is not one, so reaching this line
  // stops the build.
  throw "not a name of kRecordFormatNames";
}

// Names that are dispatched but not offered for selection.
constexpr std::string_view kPlainUcpEmg = "LG-Ericsson iPECS-UCP/EMG";
// kFormats takes these by index, 0 to 4, each at its own place in the compare order. A name added
// here needs a Dropped entry there as well, because the compile-time check does not look at this
// array.
constexpr std::array<std::string_view, 5> kDroppedNames = {
    "Ericsson MD 110", "Ericsson MD 110 BC 9", "Ericsson MD 110 Command", "Ericsson MD 110 E",
    "Ericsson MD 110 E OFF"};

// Builds an entry that has no parser. Live dispatch goes by the role and counts such a line as an
// error before any acceptance test; a reload ignores it.
constexpr RecordFormat Dropped(std::string_view name) {
  RecordFormat f;
  f.name = name;
  f.role = FormatRole::Dropped;
  f.admit.year = YearRule::None;
  return f;
}

// Leaving out `admit` keeps the year rule at Format_Own, so a single-line entry then needs
// Own_Admission around it before live dispatch can reach its parser. Leaving out `live` makes live
// dispatch answer Not_Built for an admitted line.
constexpr RecordFormat Parsed(std::string_view name, std::string_view parser_name, Completion completion,
                              AdmitRule admit = {}, RecordParser live = nullptr) {
  RecordFormat f;
  f.name = name;
  f.parser_name = parser_name;
  f.completion = completion;
  f.admit = admit;
  f.live = live;
  return f;
}

// Exact(105, 1, Y::Later, 98) takes lines of 105 or 98 characters and reads the month from
// characters 1 and 2. A `month_at` of 0 goes only with YearRule::Today, which reads no month from
// the line; under the other dated rules it would refuse every line.
constexpr AdmitRule Exact(int length, int month_at, YearRule year, int length_or = 0) {
  AdmitRule r;
  r.length = length;
  r.length_or = length_or;
  r.month_at = month_at;
  r.year = year;
  return r;
}

// The bound itself is refused: Longer_Than(29, Y::Today) takes 30 characters or more. No month
// position is set, which is why the entries using this builder directly have the Today rule.
constexpr AdmitRule Longer_Than(int length, YearRule year) {
  AdmitRule r;
  r.longer_than = length;
  r.year = year;
  return r;
}

// Adds the printed year to a rule whose year is YearRule::Record; the other rules never read these
// two fields. Dated(Exact(64, 8, Y::Record), 11, 4) reads the month from characters 8 and 9 and
// the year from 11 to 14.
constexpr AdmitRule Dated(AdmitRule r, int year_at, int year_digits) {
  r.year_at = year_at;
  r.year_digits = year_digits;
  return r;
}

// Slashed(32, 27, 30, 25, 31) wants 33 characters or more with "/" at 27 and 30, the month at 25
// and 26 and a two-digit year at 31 and 32. For a day-first date the month stands between the
// slashes instead, as in Slashed(32, 22, 25, 23, 26).
constexpr AdmitRule Slashed(int longer_than, int slash_a, int slash_b, int month_at, int year_at) {
  AdmitRule r;
  r.longer_than = longer_than;
  r.slash_at[0] = slash_a;
  r.slash_at[1] = slash_b;
  r.month_at = month_at;
  r.year_at = year_at;
  r.year_digits = 2;
  r.year = YearRule::Record;
  return r;
}

// The loop drops a first character that stands alone before it measures the
// line and reads its month; `longer_than` (when given) replaces the length.
constexpr AdmitRule Lone_First_Dropped(AdmitRule r, int longer_than = 0) {
  r.drop_lone_first = true;
  // One fitting length is enough to pass, so this bound works alone only when the exact length is
  // 0. Exact(0, 1, Y::Wrap) with 101 takes 102 characters or more.
  if (longer_than > 0) r.longer_than = longer_than;
  return r;
}

// Live dispatch answers Not_Built for an admitted line of such a format, and a reload does so
// unless the entry also has a reload parser from With_Reload.
constexpr RecordFormat Two_Lines(RecordFormat f) {
  f.two_lines = true;
  return f;
}

// The function is asked only while the entry's year rule is Format_Own, so the wrapped entry must
// keep the default rule. The type of the function passed selects between this overload and the one
// taking an OwnAdmission.
constexpr RecordFormat Own_Admission(RecordFormat f, AdmitRule (*admit_by_line)(std::string_view)) {
  f.admit_by_line = admit_by_line;
  return f;
}

// The flag reaches the parser as run.log_rejects on both the live and the reload path. It does not
// cover lines refused before the parser runs.
constexpr RecordFormat Logging(RecordFormat f) {
  f.logs_rejects = true;
  return f;
}

// Dispatch_Live_Line copies this flag into run.line_archived before the parser runs, which tells
// its caller not to archive the line a second time.
constexpr RecordFormat Archiving_Own_Lines(RecordFormat f) {
  f.archives_own_lines = true;
  return f;
}

// Lines refused by the acceptance test are logged as well.
constexpr RecordFormat Logging_Refused(RecordFormat f) {
  // The second flag is read in live dispatch only, when admission fails; a reload makes no such
  // test.
  f.logs_rejects = true;
  f.logs_refused = true;
  return f;
}

// Takes precedence over `admit_by_line` when an entry has both. The function returns the whole
// result, so it can also reframe the line or name a second archive for it, which a rule cannot.
constexpr RecordFormat Own_Admission(RecordFormat f, OwnAdmission admit) {
  f.admit_own = admit;
  return f;
}

// Without this, a reload runs the live parser with run.edition set to Reload.
constexpr RecordFormat With_Reload(RecordFormat f, RecordParser reload) {
  f.reload = reload;
  return f;
}

using C = Completion;
using Y = YearRule;

// In the order the names are compared.
constexpr std::array<RecordFormat, 45> kFormats = {
    Two_Lines(With_Reload(Parsed(Listed("NORTHER-2"), "Parse_Norther_2", C::Norther, {}, &Parse_Norther_2),
                          &Parse_Norther_2_Reload)),
    Two_Lines(With_Reload(Parsed(Listed("ALCATEL 4400-3"), "Parse_Alcatel_4400_3", C::Duration_Seconds, {},
                                 &Parse_Alcatel_4400_3),
                          &Parse_Alcatel_4400_3_Reload)),
    Parsed(Listed("Ericsson BP 250"), "Parse_Ericsson_BP250", C::Duration_Tenths, Exact(82, 1, Y::Wrap),
           &Parse_Ericsson_BP250),
    Own_Admission(Parsed(Listed("Ericsson BP 250 X1"), "Parse_Ericsson_BP250_X1", C::By_Variant, {},
                         &Parse_Ericsson_BP250_X1),
                  &Admit_Ericsson_BP250_X1),
    Dropped(kDroppedNames[0]),
    Parsed(Listed("Ericsson MD 110 BC 6"), "Parse_Ericsson_MD110_BC6", C::Duration_Tenths,
           Exact(105, 1, Y::Later, 98), &Parse_Ericsson_MD110_BC6),
    Parsed(Listed("Ericsson MD 110 BC 6 STD"), "Parse_Ericsson_MD110_BC6_STD", C::Duration_Tenths,
           Exact(105, 1, Y::Later, 98), &Parse_Ericsson_MD110_BC6_STD),
    Parsed(Listed("Ericsson MD 110 BC 8 Form 2"), "Parse_Ericsson_MD110_BC8_Form2", C::Duration_Tenths,
           Exact(105, 1, Y::Later, 98), &Parse_Ericsson_MD110_BC8_Form2),
    Dropped(kDroppedNames[1]),
    Parsed(Listed("Ericsson MD 110 BC 9 Form 2"), "Parse_Ericsson_MD110_BC9_Form2", C::Duration_Tenths,
           Exact(108, 1, Y::This_Year, 98), &Parse_Ericsson_MD110_BC9_Form2),
    Dropped(kDroppedNames[2]),
    Dropped(kDroppedNames[3]),
    Dropped(kDroppedNames[4]),
    Parsed(Listed("Ericsson MD 110 BC 12"), "Parse_Ericsson_MD110_BC12", C::Duration_Seconds,
           Lone_First_Dropped(Exact(108, 1, Y::Wrap)), &Parse_Ericsson_MD110_BC12),
    Parsed(Listed("Ericsson MX 1 FORM 1"), "Parse_Ericsson_MX1_Form1", C::Duration_Seconds,
           Lone_First_Dropped(Exact(108, 1, Y::Wrap)), &Parse_Ericsson_MX1_Form1),
    Parsed(Listed("Aastra TSW Form2"), "Parse_Aastra_TSW_Form2", C::By_Variant,
           Lone_First_Dropped(Exact(108, 1, Y::Wrap)), &Parse_Aastra_TSW_Form2),
    Parsed(Listed("Aastra TSW Form4"), "Parse_Aastra_TSW_Form4", C::By_Variant,
           Lone_First_Dropped(Exact(0, 1, Y::Wrap), 101), &Parse_Aastra_TSW_Form4),
    Parsed(Listed("ASTRA TSE-4"), "Parse_Astra_TSE4", C::Duration_Seconds, Longer_Than(97, Y::Today),
           &Parse_Astra_TSE4),
    Logging_Refused(Parsed(Listed("NEC SMDS"), "Parse_NEC_SMDS", C::Start_End_Unanswered, Exact(132, 21, Y::Wrap),
                           &Parse_NEC_SMDS)),
    Logging_Refused(Parsed(Listed("NEC SMDR sv8500"), "Parse_NEC_SMDR_SV8500", C::Start_End_Unanswered,
                           Exact(167, 21, Y::Wrap), &Parse_NEC_SMDR_SV8500)),
    Logging_Refused(Own_Admission(Parsed(Listed("NEC SMDR sv8300"), "Parse_NEC_SMDR_SV8300", C::Start_End_Unanswered,
                                         {}, &Parse_NEC_SMDR_SV8300),
                                  &Admit_NEC_SMDR_SV8300)),
    Archiving_Own_Lines(Logging_Refused(Own_Admission(Parsed(Listed("NEC SMDR sv9500"), "Parse_NEC_SMDR_SV9500",
                                                             C::Start_End_Unanswered, {}, &Parse_NEC_SMDR_SV9500),
                                                      &Admit_NEC_SMDR_SV9500))),
    Own_Admission(Parsed(Listed("NORTHER-1"), "Parse_Norther_1", C::Norther, {}, &Parse_Norther_1),
                  &Admit_Norther_1),
    Own_Admission(Parsed(Listed("MITEL SX-2000"), "Parse_Mitel_SX2000", C::MMDDhhmmss, {}, &Parse_Mitel_SX2000),
                  &Admit_Mitel_SX2000),
    Own_Admission(Parsed(Listed("MITEL SX-2000 X1"), "Parse_Mitel_SX2000_X1", C::MMDDhhmmss, {},
                         &Parse_Mitel_SX2000_X1),
                  &Admit_Mitel_SX2000_X1),
    Own_Admission(Parsed(Listed("MITEL SX-2000 MV1"), "Parse_Mitel_SX2000_MV1", C::MMDDhhmmss, {},
                         &Parse_Mitel_SX2000_MV1),
                  &Admit_Mitel_SX2000_MV1),
    Own_Admission(Parsed(Listed("LG GDK/LDK [ ddmmyy ]"), "Parse_LG_GDK_LDK_DDMMYY", C::DD_MM_YY, {},
                         &Parse_LG_GDK_LDK_DDMMYY),
                  &Admit_LG_GDK_LDK_DDMMYY),
    Own_Admission(Parsed(Listed("SMDR_LG [mmddyy]"), "Parse_SMDR_LG_MMDDYY", C::MM_DD_YY, {}, &Parse_SMDR_LG_MMDDYY),
                  &Admit_SMDR_LG_MMDDYY),
    Logging(With_Reload(Own_Admission(Parsed(Listed("NEC SMDR sv8100"), "Parse_NEC_SMDR_SV8100", C::NEC_SMDR, {},
                                             &Parse_NEC_SMDR_SV8100),
                                      &Admit_NEC_SMDR_SV8100),
                        &Parse_NEC_SMDR_SV8100_Reload)),
    Logging(Own_Admission(Parsed(Listed("NEC SMDR sv9100 dd/mm/yy"), "Parse_NEC_SMDR_SV9100_DDMMYY", C::NEC_SMDR, {},
                                 &Parse_NEC_SMDR_SV9100_DDMMYY),
                          &Admit_NEC_SMDR_SV9100_DDMMYY)),
    Logging(Own_Admission(Parsed(Listed("NEC SMDR sv9100 mm/dd/yy"), "Parse_NEC_SMDR_SV9100_MMDDYY", C::NEC_SMDR, {},
                                 &Parse_NEC_SMDR_SV9100_MMDDYY),
                          &Admit_NEC_SMDR_SV9100_MMDDYY)),
    Parsed(Listed("LG-Ericsson iPECS-CM-INF-001"), "Parse_LG_iPECS_CM_INF_001", C::Start_End_Unanswered,
           Longer_Than(50, Y::Today), &Parse_LG_iPECS_CM_INF_001),
    Parsed(Listed("LG-Ericsson iPECS-CM-INF-002"), "Parse_LG_iPECS_CM_INF_002", C::Start_End_Unanswered,
           Longer_Than(50, Y::Today), &Parse_LG_iPECS_CM_INF_002),
    Parsed(Listed("Grandstream IP-PABX UCM-6xxx"), "Parse_Grandstream_UCM", C::Start_End,
           Longer_Than(350, Y::Today), &Parse_Grandstream_UCM),
    Parsed(Listed("Panasonic KX-TDA"), "Parse_Panasonic_KX_TDA", C::MMDDhhmmss, Longer_Than(29, Y::Today),
           &Parse_Panasonic_KX_TDA),
    Parsed(Listed("Panasonic KX-TEB"), "Parse_Panasonic_KX_TEB", C::MMDDhhmmss, Longer_Than(29, Y::Today),
           &Parse_Panasonic_KX_TEB),
    Parsed(Listed("SIEMENS HICOM 150"), "Parse_Siemens_Hicom_150", C::MMDDhhmmss, Exact(79, 0, Y::Today),
           &Parse_Siemens_Hicom_150),
    Parsed(Listed("NCH Form-I"), "Parse_NCH_Form_I", C::MMDDhhmmss, Dated(Exact(64, 8, Y::Record), 11, 4),
           &Parse_NCH_Form_I),
    Parsed(Listed("Avaya Format-hmmss"), "Parse_Avaya", C::Duration_Seconds, Dated(Exact(124, 1, Y::Record), 5, 2),
           &Parse_Avaya),
    Parsed(Listed("Avaya Format-sssss"), "Parse_Avaya", C::Duration_Seconds, Dated(Exact(124, 1, Y::Record), 5, 2),
           &Parse_Avaya),
    Own_Admission(Parsed(kPlainUcpEmg, "Parse_LG_iPECS_UCP_EMG", C::DDMMhhmmss, {}, &Parse_LG_iPECS_UCP_EMG),
                  &Admit_LG_iPECS_UCP_EMG),
    Own_Admission(Parsed(Listed("LG-Ericsson iPECS-UCP/EMG dd/mm"), "Parse_LG_iPECS_UCP_EMG", C::DDMMhhmmss, {},
                         &Parse_LG_iPECS_UCP_EMG),
                  &Admit_LG_iPECS_UCP_EMG),
    Parsed(Listed("LG-Ericsson iPECS-UCP/EMG mm/dd"), "Parse_LG_iPECS_UCP_EMG_MMDD", C::DDMMhhmmss,
           Slashed(32, 27, 30, 25, 31), &Parse_LG_iPECS_UCP_EMG_MMDD),
    Parsed(Listed("Ericsson-LG EMG-800 mm/dd/yy"), "Parse_EMG800_MMDDYY", C::DDMMhhmmss, Slashed(32, 22, 25, 20, 26),
           &Parse_EMG800_MMDDYY),
    Parsed(Listed("Ericsson-LG EMG-800 dd/mm/yy"), "Parse_EMG800_DDMMYY", C::DDMMhhmmss, Slashed(32, 22, 25, 23, 26),
           &Parse_EMG800_DDMMYY),
};

// Runs at compile time for the check below and compares names exactly, so two names that differ
// only in case count as different.
constexpr int Count_In_Table(std::string_view name) {
  int n = 0;
  for (const RecordFormat& f : kFormats) n += f.name == name ? 1 : 0;
  return n;
}

// The first loop rules out duplicates, whose later entry Find_Record_Format could never reach. The
// second makes sure an offered name is not left without an entry. Names entered without Listed,
// such as kPlainUcpEmg, are covered by the first loop alone.
constexpr bool Every_Name_Once() {
  for (const RecordFormat& f : kFormats)
    if (Count_In_Table(f.name) != 1) return false;
  for (std::string_view listed : kRecordFormatNames)
    if (Count_In_Table(listed) != 1) return false;
  return true;
}
static_assert(Every_Name_Once(), "every offered format name is dispatched, and every name once");

// An unset position (0) gives empty text, which the month and year checks then refuse.
std::string Digits_At(std::string_view line, int at, int count) {
  return at < 1 ? std::string() : Mid_Chars(line, at, count);
}

// The month as a number 1..12 from exactly two digits, else 0.
int Month_Number(std::string_view mm) {
  // Requiring two digits refuses a blank-padded month such as " 3" as well as a shifted column, so
  // a misaligned record cannot pick a wrong month file that way.
  if (mm.size() != 2 || !Is_All_Digits(mm)) return 0;
  const int month = (mm[0] - '0') * 10 + (mm[1] - '0');
  return month >= 1 && month <= 12 ? month : 0;
}

// Pads to the width the file names need: 3 gives "03" and 12 stays "12".
std::string Two_Digits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

// The span looks into the constant table, so it stays valid as long as the program runs.
std::span<const RecordFormat> Record_Format_Table() { return kFormats; }

// The pointer leads into the constant table and is not the caller's to free. The first match is
// the only one, which Every_Name_Once guarantees.
const RecordFormat* Find_Record_Format(std::string_view name) {
  for (const RecordFormat& f : kFormats)
    if (f.name == name) return &f;
  return nullptr;
}

// Both parts are checked before a name is built, so text from a damaged record never gets into a
// file name. Month "03", year "2025" and the default prefix give "DATA-032025.TXT". The prefix
// affects only the log file, not the report file.
std::optional<MonthFiles> Month_File_Names(std::string_view month, std::string_view year, std::string_view data_prefix) {
  if (Month_Number(month) == 0) return std::nullopt;
  if (year.size() != 4 || !Is_All_Digits(year) || year.substr(0, 2) != "20") return std::nullopt;
  // Records come a month at a time: the name of the last month is kept.
  thread_local std::pair<int, int> kept_month{0, 0};
  // The kept name is per thread, so parsers on several threads need no lock here. The starting
  // month of 0 can never equal a checked month, and the first call therefore builds the name.
  thread_local std::string kept_report_file;
  const std::pair<int, int> this_month{Month_Number(month), static_cast<int>(Val_Whole(year))};
  if (this_month != kept_month || kept_report_file.empty()) {
    kept_report_file = Month_File_Name(this_month.first, this_month.second);
    kept_month = this_month;
  }
  MonthFiles files{std::string(data_prefix), kept_report_file};
  // The original two and four characters are appended, so the leading zero of the month survives;
  // the numbers above serve only the comparison and the report file name.
  files.log_file.append(month).append(year).append(".TXT");
  return files;
}

// Expects a line already trimmed at both ends. The result starts as Failed, so each early return
// below refuses the line.
AdmitResult Admit_Record_Line(const RecordFormat& format, std::string_view line, const LocalDateTime& now,
                              std::string_view data_prefix) {
  AdmitResult result;
  if (format.role != FormatRole::Parsed) return result;
  AdmitRule rule = format.admit;
  // Format_Own has three outcomes: a complete answer from `admit_own`, a rule for this one line
  // from `admit_by_line`, or, with neither, Admission::Format_Own, which live dispatch reports as
  // Not_Built.
  if (rule.year == YearRule::Format_Own) {
    // A format with a whole acceptance test of its own answers for itself;
    // one whose rule depends on the line gives the rule for this line.
    if (format.admit_own != nullptr) return format.admit_own(line, now, data_prefix);
    if (format.admit_by_line == nullptr) {
      result.admission = Admission::Format_Own;
      return result;
    }
    rule = format.admit_by_line(line);
    // A Format_Own rule coming back is refused like None, since it would name no way to find the
    // year.
    if (rule.year == YearRule::None || rule.year == YearRule::Format_Own) return result;
  }
  // Declared outside the block because `line` becomes a view into it and is read until the end of
  // the function.
  std::string dropped;
  // For "5 0312" the first two characters trim to "5", one character, so the test goes on with
  // "0312" and finds the month at position 1. Only this local view changes; result.line stays
  // empty, and the parser still gets the full line.
  if (rule.drop_lone_first && Char_Count(Trim_Blanks(Mid_Chars(line, 1, 2))) == 1) {
    dropped = Trim_Blanks(Mid_Chars(line, 2));
    line = dropped;
  }
  const long length = static_cast<long>(Char_Count(line));
  // A length of 0 switches its alternative off, so a rule with no length at all refuses every
  // line.
  const bool length_ok = (rule.length > 0 && length == rule.length) ||
                         (rule.length_or > 0 && length == rule.length_or) ||
                         (rule.longer_than > 0 && length > rule.longer_than);
  if (!length_ok) return result;
  for (int at : rule.slash_at)
    if (at > 0 && Mid_Chars(line, at, 1) != "/") return result;

  std::string month;
  std::string year;
  // Nothing is read from the record, so a line received just after midnight on the first of a
  // month goes into the new month's files.
  if (rule.year == YearRule::Today) {
    month = Two_Digits(now.month);
    year = std::to_string(now.year);
  } else {
    month = Digits_At(line, rule.month_at, 2);
    const int record_month = Month_Number(month);
    if (record_month == 0) return result;
    int this_year = now.year;
    switch (rule.year) {
      case YearRule::Wrap:
        // Covers a record that crosses New Year in either direction: month 12 read in January 2025
        // gives 2024, and month 01 read in December 2024 gives 2025. Other months keep the current
        // year.
        if (record_month == 12 && now.month == 1) --this_year;
        if (record_month == 1 && now.month == 12) ++this_year;
        year = std::to_string(this_year);
        break;
      case YearRule::Later:
        // Month 11 read in March 2025 gives 2024. Unlike Wrap, this never gives next year: month
        // 01 read in December 2024 stays 2024.
        if (record_month > now.month) --this_year;
        year = std::to_string(this_year);
        break;
      case YearRule::This_Year:
        year = std::to_string(this_year);
        break;
      case YearRule::Record:
        year = Digits_At(line, rule.year_at, rule.year_digits);
        // "25" becomes "2025". A year that is not all digits is caught by Month_File_Names.
        if (rule.year_digits == 2) year.insert(0, "20");
        break;
      default:
        return result;
    }
  }
  std::optional<MonthFiles> files = Month_File_Names(month, year, data_prefix);
  if (!files) return result;
  result.admission = Admission::Accepted;
  result.files = std::move(*files);
  return result;
}

std::string Present_Month_Archive(const LocalDateTime& now) {
  // The prefix is fixed here and does not follow the channel's setting. March 2025 gives
  // "DATA-032025.TXT", and live dispatch compares a date line's own archive with exactly this
  // text.
  return "DATA-" + Two_Digits(now.month) + std::to_string(now.year) + ".TXT";
}

DispatchOutcome Dispatch_Live_Line(ParserRun& run, std::string_view format_name, std::string_view line) {
  // Reset before the first return, so the caller never reads the answer that belonged to the
  // previous line.
  run.line_archived = false;
  if (format_name.empty()) return DispatchOutcome::Ignored;
  run.edition = ParserEdition::Live;
  const RecordFormat* format = Find_Record_Format(format_name);
  if (format == nullptr) {
    run.counters.LblErrShow += 1;
    return DispatchOutcome::Unknown;
  }
  // A dropped name's lines are kept in the archive and counted, never lost
  // without trace.
  if (format->role == FormatRole::Dropped) {
    run.counters.LblErrShow += 1;
    return DispatchOutcome::Dropped;
  }
  // A view into `line`, so the caller's text must stay alive until the parser returns.
  const std::string_view trimmed = Trim_Blanks_View(line);
  const AdmitResult admitted =
      Admit_Record_Line(*format, trimmed, run.settings.clock.Now(), run.settings.site.str_Current_Data_Prefix.empty()
                                                                        ? std::string_view("DATA-")
                                                                        : run.settings.site.str_Current_Data_Prefix);
  // Tested ahead of the Not_Built cases, so a line that fails admission is reported as
  // Not_Admitted even when its format has no live parser.
  if (admitted.admission == Admission::Failed) {
    // The start/end NEC formats keep their refused lines in the NEC log.
    if (format->logs_refused && run.services.log_error_line) run.services.log_error_line(trimmed);
    run.counters.LblErrShow += 1;
    return DispatchOutcome::Not_Admitted;
  }
  if (admitted.admission == Admission::Format_Own || format->live == nullptr || format->two_lines) {
    run.counters.LblErrShow += 1;
    return DispatchOutcome::Not_Built;
  }
  // The month files go into the call before the parser runs, so that they are in place while it
  // works on the record.
  run.call.str_Call_Log_File = admitted.files.log_file;
  run.call.str_Call_Report_File = admitted.files.report_file;
  run.log_rejects = format->logs_rejects;
  run.line_archived = format->archives_own_lines;
  // A date line is kept in the archive of the month it names, so that a
  // rebuild of that month can date the calls that carry it.
  const std::string& own = admitted.own_archive.log_file;
  if (!own.empty() && run.services.archive_line) {
    run.services.archive_line(own, trimmed);
    // When the date line belongs to the present month, its own archive is the one rejected lines
    // go to, and marking it here keeps the caller from adding it twice. A line of another month
    // leaves the flag as it was.
    if (own == Present_Month_Archive(run.settings.clock.Now())) run.line_archived = true;
  }
  // A reframed line is passed as a view into `admitted`, which lives until this function returns.
  format->live(run, admitted.line.empty() ? std::string_view(trimmed) : std::string_view(admitted.line), {});
  return DispatchOutcome::Parsed;
}

DispatchOutcome Dispatch_Reload_Line(ParserRun& run, std::string_view format_name, std::string_view line) {
  // Nothing of the previous record may reach this one.
  Clear_Current_Call(run.call);
  run.edition = ParserEdition::Reload;
  // A record without a year takes the archive's, whatever the record before
  // it named.
  if (run.reload_archive != nullptr && !run.reload_archive->empty()) run.call.str_Call_Log_File = *run.reload_archive;
  const RecordFormat* format = Find_Record_Format(format_name);
  // Returns without touching the error counter, unlike the live path, which counts both cases.
  if (format == nullptr || format->role == FormatRole::Dropped) return DispatchOutcome::Ignored;
  // An own reload parser comes first; otherwise the live parser runs and can tell the two apart by
  // run.edition.
  const RecordParser parser = format->reload != nullptr ? format->reload : format->live;
  // A record of several lines is gathered by its own reload edition.
  if (parser == nullptr || (format->two_lines && format->reload == nullptr)) {
    run.counters.LblErrShow += 1;
    return DispatchOutcome::Not_Built;
  }
  run.log_rejects = format->logs_rejects;
  parser(run, Trim_Blanks(line), {});
  return DispatchOutcome::Parsed;
}

}  // namespace ovira
