#pragma once
#include <string>
#include <string_view>

#include "main/call/current_call.h"
#include "main/intake/directory_lookup_status.h"
#include "main/intake/directory_tables.h"
#include "main/store/directory_database.h"
#include "shared/number_lists.h"
#include "shared/sites.h"
#include "shared/system_settings.h"

namespace ovira {

// What the extension lookup reads and changes besides the call.
struct ExtensionLookup {
  ExtensionTable& extensions;
  const DepartmentList& departments;
  DirectoryDatabase& database;     // DataPhone_Connection, for new extensions
  CurrentSite& site;               // str_Current_ExtAdd, stored back trimmed
  const SystemSettings& system;    // str_Special_AutoSet_AuthorizeCode_Same_Extension
  const NumberLists& number_lists; // Automap.ini
  DirectoryLookupStatus& status;
};

// Column numbers (1-based) of an extension row that the lookup fills.
inline constexpr int kExtColRoomNumber = 3;
inline constexpr int kExtColNameThai = 4;
inline constexpr int kExtColNameEng = 5;
inline constexpr int kExtColInnerThai = 6;
inline constexpr int kExtColInnerEng = 7;
inline constexpr int kExtColInnerFullPathThai = 8;
inline constexpr int kExtColInnerFullPathEng = 9;

// The per-call extension step of every parser, after the trunk lookup.
// Decides whom the call counts for: the owner of the account code when the
// directory holds that code for an owner of this site (the owner's number
// begins with the site's extension add code, or the site has none), else the
// extension. Puts the add code in front of the extension and user, copies
// the owner's row into CurrentExtensionRecord, and adds an extension the
// directory does not hold yet, in the department Automap.ini gives it.
//
// When the directory is full or the new extension cannot be stored, the
// call gets the unknown extension record (below the root, no names, rate
// set 1); the trouble is logged once per key and shown on the status label.
void Find_Current_Extension(CurrentCall& call, ExtensionLookup& lookup);

// The record a call gets for an extension the directory could not take.
ExtensionRow Unknown_Extension_Record(std::string_view number);

}  // namespace ovira
