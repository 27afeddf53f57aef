#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "shared/settings_table.h"

namespace ovira {

// The window height a collector's ShowHigh starts with.
inline constexpr int kCollectorDesignHeightTwips = 7125;

// The keys of [Corvex<n>] that only collector n reads and writes: how it
// reaches its exchange, the exchange log-in, the reconnect time and its
// window size. The keys the main program shares with it (Name, Pabx, Zone,
// Status, StatusPort, PortShow, PABXDeviceNumber...) are rows of the site
// settings; Collector_Channel_Row finds both. Values are held as the texts
// stored.
struct CollectorChannelKeys {
  std::string PABXDeviceParity;  // "O", "E" or "N", either case
  std::string IP_Login_User;
  std::string IP_Login_Pwd;  // as stored: a sealed value
  std::string str_Do_ReConnect_To_Server_Time;  // ticks of 10 s
  std::string ShowWide;  // twips
  std::string ShowHigh;
  std::string Use;  // "IP", else the serial port
  std::string Port;
  std::string Speed;
  std::string Parity;
  std::string Len;
  std::string Stop;
  std::string IP;
  std::string IPPort;
};

// The collector's own rows of [Corvex<site>], site 1..9, in the order a new
// section is written. The device parity is repaired to "E" (logged); the
// window size is written, ShowWide 14000 and ShowHigh the window's design
// height, when ShowWide is empty; the eight input keys are written with
// their defaults when Port is empty; the first exchange password comes
// sealed from the installation defaults.
SettingsGroup<CollectorChannelKeys> Collector_Channel_Group(int site,
                                                            int design_height_twips = kCollectorDesignHeightTwips);

// The row of a key of [Corvex<site>] that collector site reads or writes:
// its own rows, then the site rows it shares with the main program. Throws
// std::out_of_range for a site or key that neither declares.
const SettingKey& Collector_Channel_Row(int site, std::string_view key);

// The auto-close settings of one collector's section of
// <app>/Setting/IPServer.ini, as stored.
struct IpServerSettings {
  std::string strIP_Server_AutoClose_Action = "0";      // get and close: a number above 0 is on
  std::string strIP_Server_AutoClose_Time = "5";        // idle seconds; 0 never
  std::string strIP_Server_AutoClose_All_Socket = "2";  // most accepted sockets; 0 no limit
};
std::filesystem::path Ip_Server_Ini();

// [Corvex<site>] of IPServer.ini: each key an empty one of which gets its
// default, written back.
SettingsGroup<IpServerSettings> Ip_Server_Group(int site);
// The row of one of its keys; throws std::out_of_range for one it does not
// declare.
const SettingKey& Ip_Server_Row(int site, std::string_view key);

}  // namespace ovira
