/*
 * Loads the web server's language, port and site names from the stored settings, builds the
 * addresses shown to the user, and stores the changes. The constructor reads everything first and
 * fills the browse address last, because that address already needs the port. The public port and
 * name strings hold edits until Confirm checks and writes them, while a language choice is written
 * immediately.
 */
#include "main/config/web_service_model.h"

#include <cctype>

#include "platform/app_path.h"
#include "platform/ini_file.h"
#include "shared/property_settings.h"
#include "shared/settings_file.h"
#include "shared/system_settings.h"
#include "shared/web_server_settings.h"
#include "shared/text.h"

namespace ovira {
namespace {

const SettingKey& Language_Row() { return *Web_Server_Group().Find("Systems", "OviraWSSystemLanguage"); }

const SettingKey& Port_Row() { return *System_Settings_Group().Find("Systems", "str_OviraWS_Port_Number"); }

std::filesystem::path Browse_File() { return App_Path() / "OviraBrows.ini"; }

std::string Lower(std::string t) {
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

}  // namespace

WebServiceModel::WebServiceModel(MainSettings& settings, bool running, std::string computer,
                                 std::vector<std::string> addresses)
    : settings_(settings), running_(running), computer_(std::move(computer)), addresses_(std::move(addresses)) {
  const double n = Val_Number(Stored_Setting(Language_Row()));
  // Stored 1 gives index 0, 2 gives index 1 and anything else gives 2. Choose_Language also writes
  // the result back, so an unknown stored value becomes "0".
  Choose_Language(n == 1 ? 0 : n == 2 ? 1 : 2);
  port = Trim_Blanks(Stored_Setting(Port_Row()));
  if (port.empty()) port = settings.system.str_OviraWS_Port_Number;
  thai = Stored_Setting(Company_Name_Row(true));
  english = Stored_Setting(Company_Name_Row(false));
  Fill_Browse_Address();
}

void WebServiceModel::Choose_Language(int index) {
  language_ = index < 0 || index > 2 ? 2 : index;
  static const char* kStored[] = {"1", "2", "0"};
  Save_Setting(Language_Row(), kStored[language_]);
}

std::string WebServiceModel::Address(const std::string& host) const {
  // Shown as it will be stored: without blanks.
  std::string p;
  for (char c : port)
    if (c != ' ' && c != '\t') p += c;
  return "http://" + host + (p == "80" ? "" : ":" + p) + "/";
}

std::string WebServiceModel::Computer_Address() const { return Address(Lower(computer_)); }

std::string WebServiceModel::Address_Text() const {
  std::string text = "Welcome to Ovira Web Service\n\n";
  text += running_ ? "System is Running" : "System is Stopped";
  text += "\n\n" + Computer_Address();
  size_t shown = 0;
  for (const std::string& a : addresses_) {
    if (shown == 5) break;
    // An empty entry is skipped without using up one of the five places.
    if (a.empty()) continue;
    text += "\n" + Address(a);
    ++shown;
  }
  return text;
}

void WebServiceModel::Fill_Browse_Address() const {
  if (!Trim_Blanks(Ini_Get(Browse_File(), "Systems", "OviraURL", "")).empty()) return;
  Ini_Put(Browse_File(), "Systems", "OviraURL", Computer_Address());
}

bool WebServiceModel::Confirm() {
  refusal_.clear();
  std::string typed;
  for (char c : port)
    if (c != ' ' && c != '\t') typed += c;
  const SettingEntryCheck check = Check_Setting_Entry(Port_Row(), typed);
  if (!check.ok) {
    // Nothing has been stored at this point, and port keeps the text as typed so that it can be
    // corrected.
    refusal_ = "Port: " + check.refusal;
    return false;
  }
  port = check.value;
  settings_.system.str_OviraWS_Port_Number = port;
  Save_Setting(Port_Row(), port);
  Save_Setting(Company_Name_Row(true), Trim_Blanks(thai));
  Save_Setting(Company_Name_Row(false), Trim_Blanks(english));
  return true;
}

}  // namespace ovira
