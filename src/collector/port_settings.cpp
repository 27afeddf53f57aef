/*
 * Translates between the stored port settings and the list positions a settings window works with.
 * Load_Port_Dialog turns texts into indexes, and Save_Port_Dialog turns the indexes back into
 * texts for the memory copies and the file. Both count on the port list holding 15 "Com" entries
 * first and device paths after them. The list filled at loading must therefore come back unchanged
 * with the chosen index.
 */
#include "collector/port_settings.h"

#include <algorithm>
#include <filesystem>

#include "shared/secrets.h"
#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira {

namespace {

// The position here is the speed index of the window, so the order must match its list.
constexpr const char* kSpeeds[] = {"1200", "2400", "4800", "9600", "19200"};

// Counts from 1 and gives an empty text past the end, so a settings text that is too short falls
// through to the defaults.
std::string Char_At(std::string_view s, size_t one_based) {
  return one_based <= s.size() ? std::string(1, s[one_based - 1]) : std::string();
}

// Device files in a natural order: ttyS2 before ttyS10.
bool Device_Less(const std::string& a, const std::string& b) {
  auto split = [](const std::string& s) {
    // Cuts off the trailing digits: "/dev/ttyS10" becomes "/dev/ttyS" and 10, which sorts after 2,
    // where a plain text comparison would put it first. A name without digits gets -1 and leads
    // its group.
    size_t i = s.size();
    while (i > 0 && s[i - 1] >= '0' && s[i - 1] <= '9') --i;
    return std::pair<std::string, long long>(s.substr(0, i), i < s.size() ? Val_Whole(s.substr(i)) : -1);
  };
  return split(a) < split(b);
}

}  // namespace

std::vector<std::string> Port_List_Entries(const std::string& dev_folder) {
  std::vector<std::string> out;
  for (int i = 1; i <= 15; ++i) out.push_back("Com" + std::to_string(i));
  std::vector<std::string> devices;
  std::error_code ec;
  // With ec given, a folder that cannot be opened yields no entries instead of an exception, and
  // the "Com" names remain.
  for (const auto& e : std::filesystem::directory_iterator(dev_folder, ec)) {
    const std::string name = e.path().filename().string();
    for (std::string_view prefix : {"ttyS", "ttyUSB", "ttyACM"}) {
      // Digits alone may follow the prefix: "ttyS0" is taken, "ttySAC0" is not.
      if (name.size() > prefix.size() && name.starts_with(prefix) && Is_All_Digits(name.substr(prefix.size()))) {
        devices.push_back((std::filesystem::path(dev_folder) / name).string());
        break;
      }
    }
  }
  // Directory order is unspecified. The devices are sorted apart from the "Com" entries, which
  // must keep indexes 0 to 14.
  std::sort(devices.begin(), devices.end(), Device_Less);
  out.insert(out.end(), devices.begin(), devices.end());
  return out;
}

PortDialogValues Load_Port_Dialog(const CollectorState& s, std::string_view device_parity_label,
                                  const std::string& dev_folder) {
  PortDialogValues v;
  v.ports = Port_List_Entries(dev_folder);
  const std::string& port = s.str_Collector_Port;
  if (!port.empty() && port.front() == '/') {
    auto it = std::find(v.ports.begin(), v.ports.end(), port);
    // A device that is not plugged in now stays selectable, so saving does
    // not lose it.
    if (it == v.ports.end()) it = v.ports.insert(v.ports.end(), port);
    v.port = static_cast<int>(it - v.ports.begin());
  } else if (Is_All_Digits(port) && port.size() <= 2) {
    // "3" selects index 2. "0", which saving writes when no port is chosen, gives -1 again.
    const long long n = Val_Whole(port);
    v.port = n >= 1 && n <= 15 ? static_cast<int>(n - 1) : -1;
  }

  const std::string& set = s.str_Collector_Settings;
  std::string speed, parity, bits, stop;
  // The comma shows how wide the speed is. In "9600,n,8,1" it is character 5, so parity, bits and
  // stop are characters 6, 8 and 10; in "19200,e,7,2" each of them sits one further on.
  if (Char_At(set, 5) == ",") {
    speed = set.substr(0, std::min<size_t>(4, set.size()));
    parity = Char_At(set, 6);
    bits = Char_At(set, 8);
    stop = Char_At(set, 10);
  } else {
    speed = set.substr(0, std::min<size_t>(5, set.size()));
    parity = Char_At(set, 7);
    bits = Char_At(set, 9);
    stop = Char_At(set, 11);
  }
  // The loop tries the first four speeds, so "19200" and any unknown speed both end at index 4.
  v.speed = 4;
  for (int i = 0; i < 4; ++i)
    if (speed == kSpeeds[i]) v.speed = i;
  v.stop = stop == "2" ? 1 : 0;
  // Unknown texts fall to the last choice, 8 bits here and odd parity below. The parity letter is
  // compared in lower case, as saving writes it.
  v.length = bits == "6" ? 0 : bits == "7" ? 1 : 2;
  v.parity = parity == "n" ? 0 : parity == "e" ? 1 : 2;

  v.ip_address = s.str_Collector_IP;
  v.ip_port = s.str_Collector_IPPort;
  v.ip = s.str_Collector_Use == "IP";
  v.user = Read_Collector_Key(s, "IP_Login_User");
  // A sealed password that no longer opens (the installation key was lost
  // or replaced, as after a restore) shows as none, so that it is typed again.
  const std::string stored = Read_Collector_Key(s, "IP_Login_Pwd");
  v.password_unreadable = !stored.empty() && !Open_Stored_Secret(stored).ok;
  v.password_stored = !stored.empty() && !v.password_unreadable;
  v.device_parity_shown = s.int_Pabx_Model == 11;
  v.device_parity = device_parity_label == "N" ? 0 : device_parity_label == "E" ? 1 : 2;
  return v;
}

void Save_Port_Dialog(const PortDialogValues& v, const std::optional<std::string>& new_password,
                      CollectorState& s) {
  // The two lists run in parallel, a text at the same position as its key; adding through put
  // keeps them in step.
  std::vector<const SettingKey*> rows;
  std::vector<std::string> texts;
  auto put = [&](std::string_view key, std::string text) {
    rows.push_back(&Collector_Key_Row(s, key));
    texts.push_back(std::move(text));
  };
  // With IP chosen, the serial port and line settings are left out, so their memory copies keep
  // the last serial choice.
  if (v.ip) {
    s.str_Collector_Use = "IP";
  } else {
    s.str_Collector_Use = "Serial";
    std::string port = "0";
    // Index 3 is stored as "4", while an index from 15 on is stored as the device path itself.
    // With nothing chosen, "0" stays.
    if (v.port >= 0 && v.port < 15) port = std::to_string(v.port + 1);
    else if (v.port >= 15 && v.port < static_cast<int>(v.ports.size())) port = v.ports[static_cast<size_t>(v.port)];
    s.str_Collector_Port = port;
    const std::string speed = v.speed >= 1 && v.speed <= 4 ? kSpeeds[v.speed] : "1200";
    const std::string parity = v.parity == 1 ? "e" : v.parity == 2 ? "o" : "n";
    const std::string bits = v.length == 0 ? "6" : v.length == 1 ? "7" : "8";
    const std::string stop = v.stop == 1 ? "2" : "1";
    // Speed 3, parity 0, length 2 and stop 0 give "9600,n,8,1". Loading reads this by character
    // position, so no blanks may be added.
    s.str_Collector_Settings = speed + "," + parity + "," + bits + "," + stop;
    put("Port", port);
    put("Speed", speed);
    put("Parity", parity);
    put("Len", bits);
    put("Stop", stop);
  }
  // The address and login are stored in serial mode too, so switching the mode does not lose them.
  s.str_Collector_IP = v.ip_address;
  s.str_Collector_IPPort = v.ip_port;
  put("Use", s.str_Collector_Use);
  put("IP", v.ip_address);
  put("IPPort", v.ip_port);
  put("IP_Login_User", Trim_Blanks(v.user));
  if (new_password) {
    // Sealed here, whatever the typed text looks like; a password that
    // cannot be sealed is not stored at all.
    const std::string clear = Trim_Blanks(*new_password);
    // A box that was edited and left blank clears the stored password, unlike an untouched one,
    // which adds no row.
    if (clear.empty()) {
      put("IP_Login_Pwd", "");
    } else if (auto sealed = Seal_Secret(clear)) {
      put("IP_Login_Pwd", *sealed);
    }
  }
  if (v.device_parity_shown) {
    s.str_Device_Parity = v.device_parity == 1 ? "E" : v.device_parity == 2 ? "O" : "N";
    put("PABXDeviceParity", s.str_Device_Parity);
  }
  // The rows go to the file in one call, after the memory copies have been set.
  Save_Setting_Texts(Configuration_Ini(), rows, texts);
}

}  // namespace ovira
