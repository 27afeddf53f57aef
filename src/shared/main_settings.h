#pragma once
// The settings groups the main program holds, with the lists read per call:
// loaded at start-up, changed by the settings windows, read by the parsers,
// the reports and the web server. One part of the main program's state; it
// lives here so that every layer of the main program may be handed it.
#include <string>

#include "shared/appearance_settings.h"
#include "shared/email_settings.h"
#include "shared/list_column_layout.h"
#include "shared/number_lists.h"
#include "shared/port_code_maps.h"
#include "shared/reload_find_settings.h"
#include "shared/report_view_settings.h"
#include "shared/settings_file.h"
#include "shared/sites.h"
#include "shared/system_settings.h"
#include "shared/timer_settings.h"
#include "shared/trunk_dial_rates.h"
#include "shared/user_levels.h"

namespace ovira {

struct MainSettings {
  SystemKeysInMemory system_keys;  // language, current zone and format, fonts, paper
  SystemSettings system;
  UserLevelSettings user_levels;
  LogOnState log_on;
  EmailConfig email;
  EmailSendTime email_send_time;
  SiteSettings sites;
  CurrentSite current_site;
  CollectorStatusLink status_link;
  TimerSettings timers;
  CallingShowFlags calling_show;
  ReportShowSettings report_show;
  ReportViewWidths report_views;
  AppearanceSettings appearance;
  ListColumnLayout list_layout;
  ReloadSettings reload;
  FindCriteria find;

  // Lists read per call.
  PortCodeMaps port_codes;
  NumberLists number_lists;
  SpecialRateLists special_rates;
  std::string str_Norther_Dial_Call; // leading characters the NORTHER parsers drop
};

}  // namespace ovira
