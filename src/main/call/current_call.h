#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "main/call/directory_rows.h"
#include "shared/trunk_dial_rates.h"

namespace ovira {

// The call being processed, from the parser through completion,
// classification and charging to the queue writer. One member per column of
// the monthly call table [Data], in that table's order, then the working
// members that carry the call from one step to the next; the rows the
// lookups found follow in CurrentCall.
struct CurrentCallFields {
  // [Data] columns, in table order.
  std::int16_t int_Call_Show = 0;          // Show: 1 counted and shown, 0 not
  std::string str_Call_Space;              // Space
  std::string str_Call_User;               // User
  std::string str_Call_DialNumber;         // DialNumber
  std::string str_Call_Date;               // Date "DD/MM/YYYY"
  std::string str_Call_LongTime;           // LongTime "hh:mm:ss"
  std::string str_Call_Time;               // time "hh:mm"
  std::string str_Call_Authorize;          // Authorize, "< code >" after the extension lookup
  std::string str_Call_Start;              // Start
  std::string str_Call_Extension;          // Extension
  std::string str_Call_Next;               // Next
  std::string str_Call_Trunk;              // Trunk
  std::string str_Call_LongMin;            // LongMin "m:ss"
  std::string str_Call_Min;                // Min
  std::string str_Call_Charge;             // Charge
  std::string str_Call_Rate;               // Rate
  std::string str_Call_Total;              // Total
  std::string str_Call_Status;             // status
  std::string str_Call_Destination;        // Destination
  std::string str_Call_DestinationGroup;   // DestinationGroup
  std::string str_Call_Department;         // Department
  std::string str_Call_Destype;            // Destype "1".."9"; from the parser "1", "2" or empty
  std::string str_Call_StatusThai;         // StatusThai
  std::string str_Call_StatusEnglish;      // StatusEnglish
  std::string str_Call_DestinationThai;    // DestinationThai
  std::string str_Call_DestinationEnglish; // DestinationEnglish
  std::string str_Call_DepThai;            // DepThai
  std::string str_Call_DepEnglish;         // DepEnglish
  std::string str_Call_NameThai;           // NameThai
  std::string str_Call_NameEnglish;        // NameEnglish
  std::string str_Call_DialCode;           // DialCode

  // Working members.
  std::string str_Call_Unanswered;     // the exchange's unanswered word, empty when answered
  std::string str_Call_Report_File;    // "Report-MMYYYY.db", set before the parser runs
  std::string str_Call_Log_File;       // "DATA-MMYYYY.TXT", set before the parser runs
  std::string str_Call_Record;         // the raw record as handed to a live parser
  std::string str_Call_Raw_Line;       // first raw line of the record
  std::string str_Call_Raw_Line2;      // second line of a two-line record
  std::string str_Call_Start_Key;      // date and time characters, laid out per record family
  std::string str_Call_End_Key;        // end date and time characters
  std::string str_Call_Duration_Text;  // duration characters
  std::string str_Out_DialCode;        // the record's dial code as the live list shows it
  int int_Call_WeekDay = 0;            // Sunday = 1
  int int_Call_Day = 0;
  int int_Call_Month = 0;
  int int_Call_Year = 0;
  int int_Call_Hour = 0;
  int int_Call_Minute = 0;
  int int_Call_Second = 0;
  std::int32_t int_Call_Duration_Min = 0;
  std::int16_t int_Call_Duration_Sec = 0;
  std::string str_Call_Trunk_Zone;       // ZoneCode of the call's trunk
  std::string str_Call_Trunk_Zone_Kept;  // the trunk's own zone when it was replaced
  std::int16_t int_Call_Prefix_Length = 0;

  bool bSpecial_Rates_Due = false;  // the trunk lookup left the call to special-rate matching
  std::string str_Special_Rate_Use = "NO";        // "YES": charge by SpecialRate_Match
  SpecialRateMatch SpecialRate_Match;             // special-rate matchers' result

  bool operator==(const CurrentCallFields&) const = default;
};

struct CurrentCall : CurrentCallFields {
  // What the trunk and extension lookups found for this call; later steps
  // read them. They belong to the call, so a call whose lookup fails never
  // sees an earlier call's trunk, owner, line kind or special rate.
  std::array<std::string, kTrunkFieldCount> CurrentTrunkRecord{};        // trunk row, with the rules' changes
  std::array<std::string, kExtensionFieldCount> CurrentExtensionRecord{};  // the owner's extension row
  std::array<std::string, 8> TimerSetLineKind{};  // seconds of the trunk's line kind, call types 1..8

  bool operator==(const CurrentCall&) const = default;
};

// Resets the call before a record is parsed. Every member that describes a
// call goes back to its starting value, so that nothing of the previous call
// can reach the next one, the lookups' trunk and extension records, line
// kind and special rate included; only what is set for the record before its
// parser runs survives: the month file names, the raw record and its raw lines.
void Clear_Current_Call(CurrentCall& call);

}  // namespace ovira
