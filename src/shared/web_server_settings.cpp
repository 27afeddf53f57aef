/*
 * Ties the web server's [Systems] keys to their defaults, rules and struct members, and loads
 * them. Each group is built on first use and lives until the program ends, so row pointers into it
 * stay valid. Load_Web_Server_Settings fills the struct through its group, then turns ticked
 * switches into "1" and stores those it changed.
 */
#include "shared/web_server_settings.h"

#include <vector>

#include "shared/text.h"

namespace ovira {

const SettingsGroup<WebServerSettings>& Web_Server_Group() {
  using W = WebServerSettings;
  static const SettingsGroup<W> group = [] {
    SettingsGroup<W> g{"web server", {}};
    g.rows.push_back(Row<W>("Systems", "OviraWSTimeRefreshMonitorPage", "60",
                            Whole_Rule(20, 300, OutOfRange::LimitInMemory), Bind(&W::str_Monitor_Refresh_Seconds)));
    // At 5 s a tick, the default 120 gives 600 s, or ten minutes.
    g.rows.push_back(Row<W>("Systems", "OviraWSTimeAutoLogout", "120",
                            Whole_Rule(1, kMaxAutoLogoutTicks, OutOfRange::LimitInMemory),
                            Bind(&W::int_Auto_Logout_Ticks)));
    g.rows.push_back(Row<W>("Systems", "strShowWebIcon", "1", Text_Rule(), Bind(&W::str_Show_Web_Icon)));
    // "0" lets the browser choose the language; the web-service window
    // writes it that way.
    g.rows.push_back(Row<W>("Systems", "OviraWSSystemLanguage", "1", One_Of_Rule({"0", "1", "2"}, OutOfRange::Keep),
                            Bind(&W::str_Web_Language_Mode)));
    g.rows.push_back(Row<W>("Systems", "OviraWSXFerShow", "1", Text_Rule(), Bind(&W::OviraWSXFerShow)));
    g.rows.push_back(Row<W>("Systems", "OviraWSAuthorizeShow", "0", Text_Rule(), Bind(&W::OviraWSAuthorizeShow)));
    g.rows.push_back(Row<W>("Systems", "OviraWSDepShow", "0", Text_Rule(), Bind(&W::OviraWSDepShow)));
    return g;
  }();
  return group;
}

const SettingsGroup<std::string>& Web_Window_Group() {
  static const SettingsGroup<std::string> group{
      "web window",
      {Row<std::string>("Systems", "OviraWS", "OFF", One_Of_Rule({"ON", "OFF"}, OutOfRange::Keep),
                        Bind<std::string>([](std::string& s, const std::string& t) { s = t; },
                                          [](const std::string& s) { return s; }))}};
  return group;
}

// Takes the front row, so the OviraWS row must stay first in its group.
const SettingKey& Web_Window_Row() { return Web_Window_Group().rows.front(); }

int Web_Switch_Flag(const std::string& value) { return value == "0" ? 0 : 1; }

void Load_Web_Server_Settings(WebServerSettings& s) {
  const SettingsGroup<WebServerSettings>& group = Web_Server_Group();
  Load_Settings_Group(group, s);
  std::vector<const SettingKey*> rows;
  std::vector<std::string> texts;
  // A value already "1" causes no write; "yes" in a monitor switch becomes "1" in the struct and
  // the file, while "0" stays. rows and texts are pushed together because they are paired by
  // position.
  auto tick = [&](const char* key, std::string& value, bool ticked) {
    if (!ticked || value == "1") return;
    value = "1";
    rows.push_back(group.Find("Systems", key));
    texts.push_back(value);
  };
  // The icon is judged by its number, the monitor switches by their text: "00" leaves the icon
  // alone but ticks a monitor switch.
  tick("strShowWebIcon", s.str_Show_Web_Icon, Val_Number(s.str_Show_Web_Icon) != 0);
  tick("OviraWSXFerShow", s.OviraWSXFerShow, Web_Switch_Flag(s.OviraWSXFerShow) == 1);
  tick("OviraWSAuthorizeShow", s.OviraWSAuthorizeShow, Web_Switch_Flag(s.OviraWSAuthorizeShow) == 1);
  tick("OviraWSDepShow", s.OviraWSDepShow, Web_Switch_Flag(s.OviraWSDepShow) == 1);
  if (!rows.empty()) Save_Setting_Texts(Configuration_Ini(), rows, texts);
}

}  // namespace ovira
