#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/settings_file.h"
#include "shared/settings_table.h"
#include "shared/timer_settings.h"

namespace ovira {

// Up to nine exchanges ("sites"), each with its own collector, its own
// [Corvex<n>] section and its own hand-off file Temp<n>.Tmp.
inline constexpr int kSiteCount = 9;

// One text per site: entry n belongs to site n (1..9); entry 0 is unused.
using SiteTexts = std::array<std::string, kSiteCount + 1>;

struct SiteSettings {
  bool bMultiSite = true;  // the system always runs with nine sites
  SiteTexts str_Site_MultiAction;   // "1": the site is active
  SiteTexts str_Site_Zone;
  SiteTexts str_Site_Pabx;          // record format name
  SiteTexts str_Site_Name;
  SiteTexts str_Site_IPServerPort;  // kept as written; nothing reads it back
  SiteTexts str_Site_ExtAdd;
  SiteTexts str_Site_TrkAdd;
  SiteTexts str_Site_Add_CodeSite_Number;
  SiteTexts str_Site_Add_MultiCodeSite_Number;
  SiteTexts str_Site_Grandstream_Fields;
  SiteTexts str_Site_Grandstream_Prefix;
  SiteTexts str_Site_Grandstream_Digits;
  SiteTexts str_Site_Data_Prefix;
  SiteTexts str_Site_Temp_Name;
  // The day and month last printed on each channel (sv9100 records), for the
  // live path and for a reload; emptied at start-up and at 00:00.
  SiteTexts str_Site_Carry_Date;
  SiteTexts str_Site_Reload_Carry_Date;
};

// One entry of the current site's account-code list.
struct SiteCodeEntry {
  std::string account_code;
  std::string extension_add;
  std::string trunk_add;
};
inline constexpr int kSiteCodeEntries = 50;
// Entry k (1..50) is SiteCodeTable[k - 1].
using SiteCodeTableType = std::array<SiteCodeEntry, kSiteCodeEntries>;

// The copy of one site's settings that the record pipeline reads while it
// handles that site's records. Whoever switches to another site's records
// calls Select_Site first. The current zone and record format are the
// str_Current_Zone and str_Current_Pabx of SystemKeysInMemory, which the
// language and font loader fills and Save_System_Settings writes back; the
// 36 call-timing values of the site are copied by the call-timing unit.
struct CurrentSite {
  std::string str_Current_Site;  // "1".."9"
  std::string str_Current_ExtAdd;
  std::string str_Current_TrkAdd;
  std::string str_Current_Data_Prefix;
  std::string str_Current_Temp_Name;
  std::string str_NEC_Add_CodeSite_And_Extension_Number;
  std::string str_NEC_Add_MultiCodeSite_And_Extension_Number;
  int16_t int_Current_Grandstream_Fields = 0;
  std::string str_Current_Grandstream_Prefix;
  std::string str_Current_Grandstream_Digits;
  std::string str_Current_Carry_Date;  // the current channel's carried day and month
  std::string str_Reload_Carry_Date;   // the same for a reload
  SiteCodeTableType SiteCodeTable;
};

// The port of the collectors' status channel.
struct CollectorStatusLink {
  std::string str_FixSerial_Status;  // "Serial" or "Corvex<n>"
  int32_t int_Collector_Link_Port = 0;
};

inline constexpr int32_t kDefaultStatusPort = 19009;

// Reads [FixSerial] Status and IPServerPort and writes them back. When the
// status names collector instance n, the port is the base plus 10 x n: the
// base is kept in IPServerPortBase (taken from IPServerPort the first time)
// and the listen port is written to IPServerPort, where the collectors look
// for it, so the port stays the same from start to start. A port outside
// 1..65535 becomes 19009 (logged).
void Load_Listen_Port(CollectorStatusLink& link);
// [FixSerial] Status, IPServerPort and IPServerPortBase, read as stored;
// Load_Listen_Port resolves them.
const SettingsGroup<CollectorStatusLink>& Status_Link_Group();

// The old single-port layout has no values in memory: its keys are only
// moved.
struct OldPortLayout {};
// Each key of [PABX_IP_LOGIN] and [Communication], read as stored; each
// moves to the [Corvex1] key of its name, a row of the collector's own.
const SettingsGroup<OldPortLayout>& Old_Port_Layout_Group();

// Copies the settings of the old single-port layout ([Communication],
// [PABX_IP_LOGIN]) into [Corvex1] where [Corvex1] lacks them.
void Move_Old_Port_Settings();

// Writes <app>/Rate/Format.txt anew (atomically): "[PABX]" and one line
// "n=name" per record format, each ended by CR LF. False when it could not
// be written.
bool Write_Format_File();
// The bytes Write_Format_File writes.
std::string Format_File_Content();

// Fills the per-site settings from [Corvex1]..[Corvex9], writing the first
// values of a site without settings, and takes site 1's Grandstream values
// as current. Needs link.int_Collector_Link_Port already loaded.
void Load_Site_Settings(SiteSettings& sites, CurrentSite& current, const CollectorStatusLink& link);

// The keys of [Corvex1]..[Corvex9] that the main program keeps, site by
// site. A site whose MultiAction is empty gets its first values written:
// active for site 1 only, the zone and record format of [Systems], the
// status port as collector port. Site 1's account-code keys take the
// current-site switch when empty.
SettingsGroup<SiteSettings> Site_Settings_Group(int32_t collector_port);
// The row of a key of site n's section whose default does not depend on the
// collector port (Status, StatusPort, PortShow...); throws std::out_of_range
// for a site or key the group does not declare.
const SettingKey& Site_Row(int n, std::string_view key);

// [Systems] keys of the current site: the account-code switch (once kept
// under another key name, whose value an installation keeps) and list, and
// the Grandstream field count, prefix and digits.
const SettingsGroup<CurrentSite>& Current_Site_Group();

// The account-code switch and list of the current site and their site-1
// entries. An empty list is held as one blank and stored empty, so it is
// found empty again at every start.
void Load_Site_Account_Codes(SiteSettings& sites, CurrentSite& current);

// Makes a site current. The text is empty or blank (site 1), a digit, or a
// longer text that ends with the site digit (a channel marker line). A text
// whose last character is not 1..9 changes nothing and gives false.
bool Select_Site(const SiteSettings& sites, CurrentSite& current, SystemKeysInMemory& system_keys,
                 std::string_view site);
// The same, also making the site's call-timing row the current one.
bool Select_Site(const SiteSettings& sites, CurrentSite& current, SystemKeysInMemory& system_keys,
                 TimerSettings& timers, std::string_view site);

// The number ("1".."50") of the SiteCodeTable entry whose account code equals
// the code exactly, or "NO". An entry with an empty code ends the search.
std::string Find_Site_Code_Index(const CurrentSite& current, std::string_view code);

}  // namespace ovira
