/*
 * Builds one list of the settings groups from many modules, so that callers can walk them without
 * knowing their structs. Fixed groups come first, followed by two entries for each collector
 * number from 1 to kSiteCount. Each entry wraps a lambda that returns the group.
 */
#include "shared/settings_groups.h"

#include "shared/appearance_settings.h"
#include "shared/collector_channel_settings.h"
#include "shared/email_settings.h"
#include "shared/number_lists.h"
#include "shared/option_loader_chain.h"
#include "shared/reload_find_settings.h"
#include "shared/report_view_settings.h"
#include "shared/sites.h"
#include "shared/status_keys.h"
#include "shared/system_settings.h"
#include "shared/timer_settings.h"
#include "shared/user_levels.h"
#include "shared/web_server_settings.h"

namespace ovira {

std::vector<DeclaredSettingsGroup> Declared_Settings_Groups() {
  // 21 fixed entries, in list order. Two of them have std::string as their type, so a type alone
  // does not identify a group. The site group takes kDefaultStatusPort as an argument, which its
  // lambda supplies.
  std::vector<DeclaredSettingsGroup> groups{
      Declare_Group<SystemSettings>([] { return System_Settings_Group(); }),
      Declare_Group<SystemKeysInMemory>([] { return Language_And_Fonts_Group(); }),
      Declare_Group<AppearanceSettings>([] { return Appearance_Group(); }),
      Declare_Group<EmailConfig>([] { return Email_Config_Group(); }),
      Declare_Group<EmailSendTime>([] { return Email_Send_Time_Group(); }),
      Declare_Group<ReloadSettings>([] { return Reload_Settings_Group(); }),
      Declare_Group<std::string>([] { return Norther_Dial_Call_Group(); }),
      Declare_Group<TimerSettings>([] { return Timer_Set_Group(); }),
      Declare_Group<CallingShowFlags>([] { return Calling_Show_Group(); }),
      Declare_Group<ReportShowSettings>([] { return Report_Show_Group(); }),
      Declare_Group<ReportViewWidths>([] { return Report_View_Group(); }),
      Declare_Group<UserLevelSettings>([] { return Log_On_Group(); }),
      Declare_Group<NumberLists>([] { return Number_List_Settings_Group(); }),
      Declare_Group<SiteSettings>([] { return Site_Settings_Group(kDefaultStatusPort); }),
      Declare_Group<CurrentSite>([] { return Current_Site_Group(); }),
      Declare_Group<CollectorStatusLink>([] { return Status_Link_Group(); }),
      Declare_Group<OldPortLayout>([] { return Old_Port_Layout_Group(); }),
      Declare_Group<RunStateKeys>([] { return Run_State_Group(); }),
      Declare_Group<DayCounterKeys>([] { return Day_Counter_Group(); }),
      Declare_Group<WebServerSettings>([] { return Web_Server_Group(); }),
      Declare_Group<std::string>([] { return Web_Window_Group(); }),
  };
  // Each collector's own keys.
  for (int n = 1; n <= kSiteCount; ++n) {
    // The lambda copies n; a reference would dangle once the loop has ended.
    groups.push_back(Declare_Group<CollectorChannelKeys>([n] { return Collector_Channel_Group(n); }));
    // Passes Ip_Server_Ini as a second argument, which the other entries leave to Declare_Group's
    // default.
    groups.push_back(Declare_Group<IpServerSettings>([n] { return Ip_Server_Group(n); }, Ip_Server_Ini));
  }
  // The list holds 21 + 2 * kSiteCount groups.
  return groups;
}

}  // namespace ovira
