/*
 * Fills a CollectorState from the stored settings of one collector site, and converts setting
 * texts to the numbers, paths and colours the collector works with. The site number becomes a
 * window title, the title gives the section name, and the keyed reads and writes take the site
 * digit back out of that section. So Load_Collector_Settings has to set the section before
 * Read_Collector_Key, Write_Collector_Key or Set_Window_Caption is used on a state. The text
 * converters touch no state and answer unusable input with a fallback value.
 */
#include "collector/collector_settings.h"

#include <array>
#include <limits>
#include <utility>

#include "shared/appearance_settings.h"
#include "shared/collector_channel_settings.h"
#include "shared/settings_file.h"
#include "shared/status_keys.h"
#include "shared/text.h"

namespace ovira {

namespace {

struct ModelRow {
  std::string_view name;
  int model;
};

// Models 10 and 11 frame by STX..ETX; every other row by LF..CR.
constexpr ModelRow kModelRows[] = {
    {"NEC SMDS", 10},
    {"NEC SMDR sv8300", 11},
    {"NEC SMDR sv8500", 11},
    {"NEC SMDR sv9300", 11},
    {"NEC SMDR sv9500", 11},
    {"NEC SMDR sv8100", 15},
    {"NEC SMDR sv9100 dd/mm/yy", 16},
    {"NEC SMDR sv9100 mm/dd/yy", 16},
    {"Ericsson BP 250", 21},
    {"Ericsson MD 110 BC 12", 22},
    {"Ericsson MD 110 BC 9 Form 2", 23},
    {"Ericsson MX 1 FORM 1", 24},
    {"Ericsson MD 110 BC 6", 25},
    {"Ericsson MD 110 BC 6 STD", 25},
    {"Ericsson BP 250 X1", 26},
    {"MITEL SX-2000", 31},
    {"MITEL SX-2000 X1", 32},
    {"NORTHER-1", 41},
    {"NORTHER-2", 42},
    {"LG GDK/LDK [ ddmmyy ]", 45},
    {"SMDR_LG [mmddyy]", 48},
    {"LG-Ericsson iPECS-CM-INF-001", 50},
    {"LG-Ericsson iPECS-CM-INF-002", 50},
    {"LG-Ericsson iPECS-UCP/EMG", 51},
    {"LG-Ericsson iPECS-UCP/EMG dd/mm", 51},
    {"LG-Ericsson iPECS-UCP/EMG mm/dd", 51},
    {"Ericsson-LG EMG-800 mm/dd/yy", 51},
    {"Ericsson-LG EMG-800 dd/mm/yy", 51},
    {"Panasonic KX-TDA", 70},
    {"Panasonic KX-TEB", 70},
    {"SIEMENS HICOM 150", 80},
    {"ASTRA TSE-4", 90},
    {"Aastra TSW Form2", 91},
    {"Aastra TSW Form4", 91},
    {"Avaya Format-hmmss", 95},
    {"Avaya Format-sssss", 95},
    {"Grandstream IP-PABX UCM-6xxx", 96},
};

// A twips number from a settings text; 0 for no number (the window then
// takes the least size the window system allows).
int Twips(std::string_view text) {
  const long long v = Val_Whole(text);
  if (v < 0) return 0;
  // The cap keeps the narrowing to int in range whatever number is stored: 5000000 becomes
  // 1000000.
  return v > 1000000 ? 1000000 : static_cast<int>(v);
}

}  // namespace

CollectorModel CollectorModelTable(std::string_view pabx) {
  const std::string_view name = Trim_Blanks_View(pabx);
  for (const auto& row : kModelRows) {
    if (row.name != name) continue;
    // The rows carry no frame characters. They follow from the model number here, so a new
    // STX..ETX model needs this test extended as well as a row.
    if (row.model == 10 || row.model == 11) return {row.model, kStx, kEtx};
    return {row.model, 10, 13};
  }
  return {};
}

InputPath Choose_Input_Path(std::string_view use, int model) {
  if (use != "IP") return InputPath::Serial;
  if (model == 90 || model == 95 || model == 96) return InputPath::TcpServer;
  return InputPath::TcpClient;
}

std::string Collector_Title(int site) { return "Corvex" + std::to_string(site) + " - Communication"; }

int Collector_Site_Of(std::string_view section) {
  section = Trim_Blanks_View(section);
  // Six letters and one digit make seven: "Corvex3" gives 3, while "Corvex12" fails on its length
  // and "Corvex0" on the digit range below.
  if (section.size() != 7 || !section.starts_with("Corvex")) return 0;
  const char digit = section.back();
  return digit >= '1' && digit <= '9' ? digit - '0' : 0;
}

int Collector_Site(const CollectorState& state) { return Collector_Site_Of(state.str_Collector_Section); }

// The site is worked out from the section at each call, so a state that has not been loaded looks
// its key up under site 0.
const SettingKey& Collector_Key_Row(const CollectorState& state, std::string_view key) {
  return Collector_Channel_Row(Collector_Site(state), key);
}

std::string Read_Collector_Key(const CollectorState& state, std::string_view key) {
  return Stored_Setting(Collector_Key_Row(state, key));
}

void Write_Collector_Key(const CollectorState& state, std::string_view key, std::string_view value) {
  Save_Setting(Collector_Key_Row(state, key), value);
}

void Load_Collector_Settings(CollectorState& s, int site, int design_height_twips) {
  // The section and the digit come from the title, the one thing that
  // carries the site.
  const std::string title = Collector_Title(site);
  // "Corvex3 - Communication" is cut to "Corvex3", whose seventh character is the digit. Site 12
  // would be cut to "Corvex1", hence the limit of 1 to 9. The keyed reads below depend on this
  // line.
  s.str_Collector_Section = Trim_Blanks(Left_Chars(Trim_Blanks(title), 7));
  s.str_Collector_Number = Mid_Chars(s.str_Collector_Section, 7, 1);

  s.str_Device_Number = Read_Collector_Key(s, "PABXDeviceNumber");

  // One read of the section and one write of what it lacks. A stored
  // exchange password is left as it stands here: the exchange log-in opens
  // it, and seals an older form, when it sends it. Only an empty one takes
  // the installation's first password.
  const SettingsGroup<CollectorChannelKeys> group = Collector_Channel_Group(Collector_Site(s), design_height_twips);
  // Asked before the group load, which can fill an empty password with its default and so hide the
  // difference.
  const bool password_stored = !Read_Collector_Key(s, "IP_Login_Pwd").empty();
  CollectorChannelKeys k;
  Load_Settings_Group_Where(group, k, Configuration_Ini(), [&](const SettingKey& row) {
    return !(password_stored && row.key == "IP_Login_Pwd");
  });

  s.str_Device_Parity = Upper_Ascii(k.PABXDeviceParity);

  s.int_Link_Fail_Count = 0;
  s.str_Show_State = "Hide";
  s.str_Port_Status.clear();

  // The stored text is normalised first, so the countdown starts from a whole number of at least
  // 1.
  s.str_Reconnect_Ticks = Reconnect_Ticks_Text(k.str_Do_ReConnect_To_Server_Time);
  s.str_Reconnect_Countdown = s.str_Reconnect_Ticks;
  s.str_Reconnect_Count = "0";

  s.int_Window_Width_Twips = Twips(k.ShowWide);
  s.int_Window_Height_Twips = Twips(k.ShowHigh);

  s.str_Collector_Port = k.Port;
  s.str_Collector_Settings = k.Speed + "," + k.Parity + "," + k.Len + "," + k.Stop;
  s.str_Collector_Use = k.Use;
  s.str_Collector_IP = k.IP;
  s.str_Collector_IPPort = k.IPPort;

  const CollectorModel m = CollectorModelTable(Read_Collector_Key(s, "Pabx"));
  s.int_Pabx_Model = m.model;
  s.int_Frame_Start = m.frame_start;
  s.int_Frame_End = m.frame_end;

  s.int_List_Max_Lines = 25;
  s.str_Base_Caption = title;
}

std::string Reconnect_Ticks_Text(std::string_view typed) {
  std::string t = Trim_Blanks(typed);
  // " 1,0 " becomes "10" and "007" ends as "7"; "-5" keeps its sign, fails the digit test and
  // gives "60".
  std::erase_if(t, [](char c) { return c == ' ' || c == ',' || c == '.'; });
  // Nine digits at most keep the number below 2^31, so it fits an int.
  if (!Is_All_Digits(t) || t.size() > 9) return "60";
  const long long v = Val_Whole(t);
  return v >= 1 ? std::to_string(v) : "60";
}

// Takes a const state yet may write to the settings: an empty Name is stored first, then the
// caption is put together from fresh reads of Name, Pabx and Zone.
std::string Set_Window_Caption(const CollectorState& s) {
  if (Read_Collector_Key(s, "Name").empty()) Write_Collector_Key(s, "Name", " ");
  std::string caption = s.str_Base_Caption;
  const std::string name = Read_Collector_Key(s, "Name");
  if (!name.empty()) caption += "  ::::  " + name;
  caption += "  [ " + Read_Collector_Key(s, "Pabx");
  caption += "  -  " + Read_Collector_Key(s, "Zone") + " ]";
  return caption;
}

int32_t Colour_Value(std::string_view text) {
  constexpr int32_t kButtonFace = static_cast<int32_t>(0x8000000Fu);
  text = Trim_Blanks_View(text);
  bool hex = false;
  if (text.size() >= 2 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h')) {
    hex = true;
    text.remove_prefix(2);
  }
  // A sign counts in decimal only. In "&H-1" the loop below stops at the minus and the value is 0.
  bool negative = false;
  if (!hex && !text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  unsigned long long v = 0;
  // Reading ends at the first character that is no digit of the base: "12abc" gives 12, and a text
  // without digits gives 0.
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    // v is at most 0xFFFFFFFF before this step, so the product cannot overflow 64 bits.
    v = v * (hex ? 16 : 10) + static_cast<unsigned>(d);
    // A number beyond 32 bits cannot be a colour: use the button face.
    if (v > 0xFFFFFFFFull) return kButtonFace;
  }
  if (hex) {
    // Eight hex digits fill the 32 bits, the sign bit included.
    return static_cast<int32_t>(static_cast<uint32_t>(v));
  }
  if (!negative && v > static_cast<unsigned long long>(std::numeric_limits<int32_t>::max())) return kButtonFace;
  // One more than the positive limit is allowed, since -2147483648 is the least 32-bit value.
  // Negating as long long below keeps that case from overflowing.
  if (negative && v > 2147483648ull) return kButtonFace;
  return negative ? static_cast<int32_t>(-static_cast<long long>(v)) : static_cast<int32_t>(v);
}

std::string Read_Window_Colour_Text() {
  // The key the main program keeps its window colour in; a collector that
  // finds it empty fills it with the button face, not the main program's
  // colour.
  SettingKey row = *Appearance_Group().Find("ShowColor", "Status");
  // row is a copy, so the changed default stays out of the shared table.
  row.default_value = "&H8000000F";
  return Load_Setting(row);
}

bool Read_Password_Status(CollectorState& s) {
  s.str_Password_Status = Stored_Setting(Run_State_Row("Password", "Status"));
  return s.str_Password_Status == "ON";
}

std::string Serial_Device_Path(std::string_view port) {
  port = Trim_Blanks_View(port);
  if (!port.empty() && port.front() == '/') return std::string(port);
  if (!Is_All_Digits(port) || port.size() > 2) return {};
  // Two digits at most get here, so the conversion cannot overflow; "01" counts as 1 and "16"
  // fails the range test.
  const int n = std::stoi(std::string(port));
  if (n < 1 || n > 15) return {};
  return "/dev/ttyS" + std::to_string(n - 1);
}

}  // namespace ovira
