/*
 * Recognises maintenance words in typed text and separates them from the numbers behind them.
 * Parse_Maintenance_Word normalises the text, finds the table row that begins it and lets
 * Numbers_Fit judge the rest. It only reads the constant table; carrying a word out is left to the
 * caller.
 */
#include "main/users/maintenance_words.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "shared/text.h"

namespace ovira {
namespace {

using R = MaintenanceRole;
using N = WordNumbers;

// Words must be upper case without blanks, since the typed text is brought to that form first. The
// array size must equal the number of rows: a spare row would hold an empty word, which matches an
// empty text.
constexpr std::array<MaintenanceWord, 22> kWords{{
    {"BACKUP", R::Backup},
    {"CONFIG", R::OpenSpeedReload},
    {"ERRLOG", R::SwitchErrorRecords},
    {"ZUOVGU", R::SwitchIPStatusList},
    {"RSPNXOLYJKS", R::SwitchSummaryAuto},
    {"SSRRPEJGNIIML", R::DeleteRootTrunks},
    {"MPWYWL", R::DeleteRootTrunksOfLength, N::One},
    {"JPZZGJOEIVINYJYSE", R::DeleteAllExtensions},
    {"BXAGDJBUKCWV", R::DeleteAllExtensions},
    {"UYRMEQ", R::DeleteExtensionNumbers, N::List},
    {"FREECALL", R::OpenFreecall},
    {"CUTOUT", R::OpenCutout},
    {"AUTOMAP", R::OpenAutoMapDept},
    {"DIALRATE", R::OpenDialRate},
    {"RESIZE", R::ShowSizeButtons},
    {"AUTOSHOW", R::SwitchAutoShowProcess},
    {"COVERNAME", R::SwitchCoverName},
    {"HEADSIZE", R::SetHeadSize, N::One},
    {"DATESIZE", R::SetDateSize, N::One},
    {"NAMESIZE", R::SetNameSize, N::One},
    {"XLSONLY", R::SwitchXlsOnly},
    {"CSVONLY", R::SwitchCsvOnly},
}};

bool All_Digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Signs and empty pieces are refused: "101,102" fits a list, "101,,102" and "101," do not.
bool Numbers_Fit(WordNumbers kind, std::string_view numbers) {
  switch (kind) {
    case N::None:
      return numbers.empty();
    case N::One:
      return All_Digits(numbers);
    case N::List: {
      size_t start = 0;
      for (;;) {
        const size_t comma = numbers.find(',', start);
        if (!All_Digits(numbers.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)))
          return false;
        if (comma == std::string_view::npos) return true;
        start = comma + 1;
      }
    }
  }
  return false;
}

}  // namespace

std::span<const MaintenanceWord> Maintenance_Words() { return kWords; }

// "date size 12" becomes "DATESIZE12" and gives DATESIZE with "12"; "backup 1" gives nullopt,
// because BACKUP takes no numbers.
std::optional<ParsedMaintenanceWord> Parse_Maintenance_Word(std::string_view typed) {
  std::string w;
  for (char c : typed)
    if (!std::isspace(static_cast<unsigned char>(c))) w += c;
  w = Upper_Ascii(w);
  // The longest word that begins the text decides, so that no word is read
  // as a shorter word followed by numbers.
  const MaintenanceWord* best = nullptr;
  for (const MaintenanceWord& entry : kWords) {
    if (w.starts_with(entry.word) && (!best || entry.word.size() > best->word.size())) best = &entry;
  }
  if (!best) return std::nullopt;
  std::string numbers = w.substr(best->word.size());
  if (!Numbers_Fit(best->numbers, numbers)) return std::nullopt;
  return ParsedMaintenanceWord{best, std::move(numbers)};
}

}  // namespace ovira
