#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "main/rating/rate_code_lookups.h"
#include "main/rating/rate_code_tables.h"
#include "shared/timer_settings.h"

namespace ovira {

// The line-kind marks of the call's trunk (columns 7 to 10 of its trunk
// row); a mark is set when its text is exactly "1".
struct TrunkLineMarks {
  std::string NoLineReverse;
  std::string LineReverse;
  std::string TieLine;
  std::string TelNet;
};

// Settings the classifier reads at every call, as held in memory: the
// current channel's zone and the display options.
struct ClassifierSettings {
  std::string str_Current_Zone;                     // "3000".."3073"
  std::string str_Language = "English";             // "Thai" shows the Thai names
  std::string str_DialNumber_Ovira_UnLimit = "0";   // numeric value other than 0: numbers are not cut
  std::string Status_Do_Show_Mobile_Only = "0";     // "1": every mobile call is plain "3500"
  std::string Status_Do_TielineGroupShow = "1";     // "0": keep the names behind "Tie Line - "
  std::string IncomingGroupShow = "1";              // "1": every incoming call is "Incoming Call"
  std::string MapCall = "0";                        // "1": phone-book names
  std::string MapCode = "0";                        // "1": account-code owner names
};

// What the classification reads besides the call: settings, the operator's
// tables and the call's trunk. `is_trunk_port_listed` answers whether a text
// is the port number of a trunk of the directory; left empty, nothing is.
struct ClassifierInputs {
  const ClassifierSettings& settings;
  const RateCodeTables& tables;
  const OwnerTables& owners;
  const TrunkLineMarks& trunk;
  std::function<bool(std::string_view)> is_trunk_port_listed;
};

// Settings of the current channel that completion reads.
struct CompletionSettings {
  // The call-timing row of the site whose records are being rated, read at
  // every call, since the site changes within a batch of records and a save
  // of the timing window takes effect at once. Its last four values are the
  // seconds given to a call of zero duration, by trunk mark: TypeAdd-1
  // (NoLineReverse) to TypeAdd-4 (TelNet). None: no call is given any.
  const TimerSetRow* timer_row = nullptr;
  std::string str_Intake_Mode = "New";  // "Reload" while an archive is read again
};

}  // namespace ovira
