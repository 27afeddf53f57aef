#include "shared/sites.h"

#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/record_formats.h"
#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira {

namespace {

std::string Read_Key(std::string_view section, std::string_view key) {
  return Trim_Blanks(Read_Ini_String(Configuration_Ini(), section, key, ""));
}

std::string Site_Section(int n) { return "Corvex" + std::to_string(n); }

// The collector instance (1..9) that an upper-cased status names, or 0.
int Named_Instance(std::string_view upper) {
  for (int n = 1; n <= kSiteCount; ++n) {
    const std::string d = std::to_string(n);
    for (const std::string& form : {"CORVEX0" + d, "CORVEX" + d, "CORVEX-" + d, "CORVEX_" + d})
      if (upper == form) return n;
  }
  return 0;
}

bool Is_Port(long long port) { return port >= 1 && port <= 65535; }

}  // namespace

void Load_Listen_Port(CollectorStatusLink& link) {
  const auto cfg = Configuration_Ini();
  std::string status = Read_Key("FixSerial", "Status");
  if (status.empty()) status = "Serial";
  const std::string port_text = Read_Key("FixSerial", "IPServerPort");
  long long port = port_text.empty() ? kDefaultStatusPort : Val_Whole(port_text);

  std::vector<IniKeyDefault> writes;
  const int instance = Named_Instance(Upper_Ascii(status));
  if (instance == 0) {
    status = "Serial";
  } else {
    status = "Corvex" + std::to_string(instance);
    // The base stays in its own key so that the port written for the
    // collectors is not taken as the base at the next start.
    const std::string base_text = Read_Key("FixSerial", "IPServerPortBase");
    const long long base = base_text.empty() ? port : Val_Whole(base_text);
    if (base_text.empty()) writes.push_back({"FixSerial", "IPServerPortBase", std::to_string(base)});
    port = Is_Port(base) ? base + 10LL * instance : 0;
  }
  if (!Is_Port(port)) {
    Diag_Log(DiagEvent::Settings, "status port outside 1-65535; listening on 19009");
    port = kDefaultStatusPort;
  }
  link.str_FixSerial_Status = status;
  link.int_Collector_Link_Port = static_cast<int32_t>(port);
  writes.insert(writes.begin(), IniKeyDefault{"FixSerial", "Status", status});
  writes.push_back({"FixSerial", "IPServerPort", std::to_string(port)});
  Write_Ini_Strings(cfg, writes);
}

void Move_Old_Port_Settings() {
  const auto cfg = Configuration_Ini();
  if (Read_Key("Corvex1", "IP_Login_User").empty()) {
    const std::string user = Read_Key("PABX_IP_LOGIN", "IP_Login_User");
    if (!user.empty()) {
      // The password is moved in the form it is stored in; its reader opens
      // every stored form.
      const IniKeyDefault moved[] = {{"Corvex1", "IP_Login_User", user},
                                     {"Corvex1", "IP_Login_Pwd", Read_Key("PABX_IP_LOGIN", "IP_Login_Pwd")}};
      Write_Ini_Strings(cfg, moved);
    }
  }
  if (!Read_Key("Corvex1", "Port").empty()) return;
  static constexpr std::string_view kOldKeys[] = {"Use", "Port", "Speed", "Parity", "Len", "Stop", "IP", "IPPort"};
  std::vector<IniKeyDefault> moved;
  for (auto key : kOldKeys) moved.push_back({"Corvex1", std::string(key), Read_Key("Communication", key)});
  if (moved.front().default_value.empty()) return;
  Write_Ini_Strings(cfg, moved);
}

std::string Format_File_Content() {
  std::string out = "[PABX]\r\n";
  for (size_t i = 0; i < kRecordFormatNames.size(); ++i)
    out += std::to_string(i + 1) + "=" + std::string(kRecordFormatNames[i]) + "\r\n";
  return out;
}

bool Write_Format_File() { return Replace_File_Locked(App_File("Rate/Format.txt"), Format_File_Content()); }

void Load_Site_Settings(SiteSettings& s, CurrentSite& current, const CollectorStatusLink& link) {
  const auto cfg = Configuration_Ini();
  const std::string zone = Read_Key("Systems", "Zone");
  const std::string pabx = Read_Key("Systems", "Pabx");

  for (int n = 1; n <= kSiteCount; ++n) {
    const std::string sec = Site_Section(n);
    const IniKeyDefault fill[] = {{sec, "PABXDeviceNumber", "0"},
                                  {sec, "Grandstream_IP_PABX_UCM_6xxx", "48"},
                                  {sec, "Grandstream_IP_PABX_UCM_6xxx_Prefix", "-"},
                                  {sec, "Grandstream_IP_PABX_UCM_6xxx_Digits", "-"}};
    std::vector<IniKeyDefault> missing;
    for (const auto& k : fill)
      if (Read_Key(sec, k.key).empty()) missing.push_back(k);
    if (!missing.empty()) Write_Ini_Strings(cfg, missing);
  }

  for (int n = 1; n <= kSiteCount; ++n) {
    const std::string sec = Site_Section(n);
    s.str_Site_Data_Prefix[n] = "DATA-";
    s.str_Site_Temp_Name[n] = "Temp" + std::to_string(n);
    if (!Read_Key(sec, "MultiAction").empty()) {
      // A configured site: values as stored, empty ones included.
      s.str_Site_MultiAction[n] = Read_Key(sec, "MultiAction");
      s.str_Site_Zone[n] = Read_Key(sec, "Zone");
      s.str_Site_Pabx[n] = Read_Key(sec, "Pabx");
      s.str_Site_Name[n] = Read_Key(sec, "Name");
      s.str_Site_IPServerPort[n] = Read_Key(sec, "IPServerPort");
      s.str_Site_ExtAdd[n] = Read_Key(sec, "ExtAdd");
      s.str_Site_TrkAdd[n] = Read_Key(sec, "TrkAdd");
      Write_Ini_String(sec, "Status", "Communication - OFF", cfg);
      s.str_Site_Add_CodeSite_Number[n] = Read_Key(sec, "Add_CodeSite_Number");
      s.str_Site_Add_MultiCodeSite_Number[n] = Read_Key(sec, "Add_MultiCodeSite_Number");
    } else {
      s.str_Site_MultiAction[n] = n == 1 ? "1" : "0";
      s.str_Site_Zone[n] = zone;
      s.str_Site_Pabx[n] = pabx;
      s.str_Site_Name[n] = "COM-" + std::to_string(n);
      s.str_Site_IPServerPort[n] = std::to_string(link.int_Collector_Link_Port);
      s.str_Site_ExtAdd[n] = " ";
      s.str_Site_TrkAdd[n] = " ";
      s.str_Site_Add_CodeSite_Number[n] = "1";
      s.str_Site_Add_MultiCodeSite_Number[n] = " ";
      const IniKeyDefault first[] = {{sec, "MultiAction", s.str_Site_MultiAction[n]},
                                     {sec, "Zone", s.str_Site_Zone[n]},
                                     {sec, "Pabx", s.str_Site_Pabx[n]},
                                     {sec, "Name", s.str_Site_Name[n]},
                                     {sec, "IPServerPort", s.str_Site_IPServerPort[n]},
                                     {sec, "PortShow", "0"},
                                     {sec, "Status", "Communication - OFF"},
                                     {sec, "ExtAdd", s.str_Site_ExtAdd[n]},
                                     {sec, "TrkAdd", s.str_Site_TrkAdd[n]},
                                     {sec, "Add_CodeSite_Number", s.str_Site_Add_CodeSite_Number[n]},
                                     {sec, "Add_MultiCodeSite_Number", s.str_Site_Add_MultiCodeSite_Number[n]}};
      Write_Ini_Strings(cfg, first);
    }
    s.str_Site_Grandstream_Fields[n] = Read_Key(sec, "Grandstream_IP_PABX_UCM_6xxx");
    s.str_Site_Grandstream_Prefix[n] = Read_Key(sec, "Grandstream_IP_PABX_UCM_6xxx_Prefix");
    s.str_Site_Grandstream_Digits[n] = Read_Key(sec, "Grandstream_IP_PABX_UCM_6xxx_Digits");
    if (n == 1) {
      Move_Old_Port_Settings();
      current.int_Current_Grandstream_Fields = Val_Int16(s.str_Site_Grandstream_Fields[1]);
      current.str_Current_Grandstream_Prefix = s.str_Site_Grandstream_Prefix[1];
      current.str_Current_Grandstream_Digits = s.str_Site_Grandstream_Digits[1];
    }
  }
}

bool Select_Site(const SiteSettings& s, CurrentSite& c, SystemKeysInMemory& keys, std::string_view site) {
  const std::string text = Trim_Blanks(site);
  const char digit = text.empty() ? '1' : text.back();
  if (digit < '1' || digit > '9') return false;
  const int n = digit - '0';
  c.str_Current_Site = std::string(1, digit);
  c.str_Current_Data_Prefix = "DATA-";
  c.str_Current_Temp_Name = s.str_Site_Temp_Name[n];
  keys.str_Current_Zone = s.str_Site_Zone[n];
  keys.str_Current_Pabx = s.str_Site_Pabx[n];
  c.str_Current_ExtAdd = s.str_Site_ExtAdd[n];
  c.str_Current_TrkAdd = s.str_Site_TrkAdd[n];
  c.str_NEC_Add_CodeSite_And_Extension_Number = s.str_Site_Add_CodeSite_Number[n];
  c.str_NEC_Add_MultiCodeSite_And_Extension_Number = s.str_Site_Add_MultiCodeSite_Number[n];
  c.str_Current_Carry_Date = s.str_Site_Carry_Date[n];
  c.str_Reload_Carry_Date = s.str_Site_Reload_Carry_Date[n];
  c.int_Current_Grandstream_Fields = Val_Int16(s.str_Site_Grandstream_Fields[n]);
  c.str_Current_Grandstream_Prefix = s.str_Site_Grandstream_Prefix[n];
  c.str_Current_Grandstream_Digits = s.str_Site_Grandstream_Digits[n];

  c.SiteCodeTable = {};
  // "code=ext/trunk|code=ext/trunk|...". Entries past the table's end are
  // not used (the account-code window refuses such lists).
  const std::string list = Trim_Blanks(c.str_NEC_Add_MultiCodeSite_And_Extension_Number);
  size_t k = 0;
  bool trunk_part = false;
  std::string collected;
  auto store_part = [&] {
    if (k >= c.SiteCodeTable.size()) return;
    (trunk_part ? c.SiteCodeTable[k].trunk_add : c.SiteCodeTable[k].extension_add) = collected;
  };
  for (char ch : list) {
    if (ch == '=') {
      if (k < c.SiteCodeTable.size()) c.SiteCodeTable[k].account_code = collected;
      collected.clear();
    } else if (ch == '/') {
      if (k < c.SiteCodeTable.size()) c.SiteCodeTable[k].extension_add = collected;
      trunk_part = true;
      collected.clear();
    } else if (ch == '|') {
      store_part();
      trunk_part = false;
      ++k;
      collected.clear();
    } else {
      collected += ch;
    }
  }
  if (!list.empty()) store_part();
  return true;
}

bool Select_Site(const SiteSettings& s, CurrentSite& c, SystemKeysInMemory& keys, TimerSettings& timers,
                 std::string_view site) {
  if (!Select_Site(s, c, keys, site)) return false;
  timers.TimerSetCurrent = timers.TimerSetTable[static_cast<size_t>(Val_Whole(c.str_Current_Site) - 1)];
  return true;
}

std::string Find_Site_Code_Index(const CurrentSite& c, std::string_view code) {
  for (size_t i = 0; i < c.SiteCodeTable.size(); ++i) {
    const std::string& entry = c.SiteCodeTable[i].account_code;
    if (entry.empty()) return "NO";
    if (entry == code) return std::to_string(i + 1);
  }
  return "NO";
}

}  // namespace ovira
