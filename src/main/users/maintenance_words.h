#pragma once
// The words the administrator types into the log-on box to reach hidden
// maintenance work, and what each one does. One table holds every word; a
// word followed by numbers is split into the word and its numbers.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ovira {

enum class MaintenanceRole {
  Backup,                  // run the backup now
  OpenSpeedReload,         // the configuration window
  SwitchErrorRecords,      // reload keeps rejected lines, or not
  SwitchIPStatusList,      // show or hide the IP-link list
  SwitchSummaryAuto,       // the summary's automatic build
  DeleteRootTrunks,        // every trunk row below the root
  DeleteRootTrunksOfLength,  // those whose number has the given length
  DeleteAllExtensions,     // every extension row
  DeleteExtensionNumbers,  // the extension rows of the given numbers
  OpenFreecall,
  OpenCutout,
  OpenAutoMapDept,
  OpenDialRate,
  ShowSizeButtons,         // the four size buttons and the resize timer
  SwitchAutoShowProcess,
  SwitchCoverName,
  SetHeadSize,
  SetDateSize,
  SetNameSize,
  SwitchXlsOnly,
  SwitchCsvOnly,
};

// What follows a word that takes numbers.
enum class WordNumbers {
  None,   // the word alone
  One,    // one whole number
  List,   // whole numbers separated by ","
};

struct MaintenanceWord {
  std::string_view word;
  MaintenanceRole role;
  WordNumbers numbers = WordNumbers::None;
};

// Every maintenance word, in one table.
std::span<const MaintenanceWord> Maintenance_Words();

// A typed text read as a maintenance word.
struct ParsedMaintenanceWord {
  const MaintenanceWord* entry = nullptr;
  std::string numbers;  // the numbers that followed the word, as typed (blanks removed)
};

// The typed text upper-cased with every blank removed; a word of the table,
// or a word that takes numbers followed by numbers of its form. nullopt
// when it is neither.
std::optional<ParsedMaintenanceWord> Parse_Maintenance_Word(std::string_view typed);

}  // namespace ovira
