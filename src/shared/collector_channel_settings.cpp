/*
 * Describes the settings of each site's collector channel and IP server as tables of rows under a
 * section named after the site. The group functions build a table for loading or saving a whole
 * struct, while the row functions find a single key in tables built once for all sites. A channel
 * key that is not found is passed on to the general site table; an IP server key has no such
 * second place and raises an exception.
 */
#include "shared/collector_channel_settings.h"

#include <array>
#include <stdexcept>

#include "platform/app_path.h"
#include "shared/install_defaults.h"
#include "shared/sites.h"

namespace ovira {

namespace {

std::string Channel_Section(int site) { return "Corvex" + std::to_string(site); }

// Sites count from 1 and the arrays below from 0, so this test has to come before site - 1 is used
// as an index.
bool Is_Site(int site) { return site >= 1 && site <= kSiteCount; }

}  // namespace

// The site goes into the section name unchecked; the range test is in the row lookups. The design
// height serves only as the default of ShowHigh.
SettingsGroup<CollectorChannelKeys> Collector_Channel_Group(int site, int design_height_twips) {
  using C = CollectorChannelKeys;
  SettingsGroup<C> g{"collector channel " + std::to_string(site), {}};
  const std::string sec = Channel_Section(site);
  // Returns the row just added so that a fill rule or default can be chained on. The reference
  // holds only until the next add, which may move the rows.
  auto add = [&](std::string key, std::string default_value, SettingRule rule, std::string C::*m) -> SettingRow<C>& {
    g.rows.push_back(Row<C>(sec, std::move(key), std::move(default_value), std::move(rule), Bind(m)));
    return g.rows.back();
  };
  // Another letter is replaced by E, while the choice rows further down keep a word they do not
  // know.
  add("PABXDeviceParity", "E", One_Of_Rule({"O", "E", "N", "o", "e", "n"}, OutOfRange::Default),
      &C::PABXDeviceParity);
  add("IP_Login_User", "SMDR", Text_Rule(), &C::IP_Login_User);
  // The first exchange password comes with the installation, never from
  // inside the program.
  add("IP_Login_Pwd", "", Sealed_Rule(), &C::IP_Login_Pwd).Default_From([](const IniSnapshot&) {
    // Asked for when the default is needed, not when the table is built, so the long-lived tables
    // in Collector_Channel_Row do not hold the password.
    return Installation_Default("IP_Login_Pwd");
  });
  // Up to nine digits; the collector reads anything else, 0 included, as 60.
  add("str_Do_ReConnect_To_Server_Time", "60", Whole_Rule(1, 999999999, OutOfRange::Keep),
      &C::str_Do_ReConnect_To_Server_Time);
  // A stored size is taken as it stands; the window holds it to 0..1000000.
  add("ShowWide", "14000", Whole_Rule(0, 1000000, OutOfRange::Keep), &C::ShowWide).Filled(Fill::Block, "ShowWide");
  // The height depends on ShowWide: an empty width has both written, while a stored width leaves a
  // missing height as it is.
  add("ShowHigh", std::to_string(design_height_twips), Whole_Rule(0, 1000000, OutOfRange::Keep), &C::ShowHigh)
      .Filled(Fill::Block, "ShowWide");
  // The input keys stand or fall together: an empty Port writes them all.
  auto input = [&](std::string key, std::string default_value, SettingRule rule, std::string C::*m) {
    // Serial and IP values are filled alike, whichever of the two Use selects.
    add(std::move(key), std::move(default_value), std::move(rule), m).Filled(Fill::Block, "Port");
  };
  input("Use", "Serial", One_Of_Rule({"Serial", "IP"}, OutOfRange::Keep), &C::Use);
  // 1..15 for /dev/ttyS0../dev/ttyS14, or a device path.
  input("Port", "1", Text_Rule(), &C::Port);
  input("Speed", "9600", One_Of_Rule({"1200", "2400", "4800", "9600", "19200"}, OutOfRange::Keep), &C::Speed);
  input("Parity", "n", One_Of_Rule({"n", "e", "o"}, OutOfRange::Keep), &C::Parity);
  input("Len", "8", One_Of_Rule({"6", "7", "8"}, OutOfRange::Keep), &C::Len);
  input("Stop", "1", One_Of_Rule({"1", "2"}, OutOfRange::Keep), &C::Stop);
  input("IP", "127.0.0.1", Text_Rule(), &C::IP);
  input("IPPort", "60020", Whole_Rule(1, 65535, OutOfRange::Keep), &C::IPPort);
  return g;
}

const SettingKey& Collector_Channel_Row(int site, std::string_view key) {
  static const std::array<SettingsGroup<CollectorChannelKeys>, kSiteCount> groups = [] {
    std::array<SettingsGroup<CollectorChannelKeys>, kSiteCount> all;
    // Built with the default design height, so the ShowHigh default of a row found here can differ
    // from that of a group built for a given window.
    for (int n = 1; n <= kSiteCount; ++n) all[static_cast<size_t>(n - 1)] = Collector_Channel_Group(n);
    return all;
  }();
  if (Is_Site(site))
    if (const auto* row = groups[static_cast<size_t>(site - 1)].Find(Channel_Section(site), key)) return *row;
  // Reached for a site out of range as well as for a key the channel table lacks.
  return Site_Row(site, key);
}

// The rows carry no file name, and their sections are called the same as the channel's, so this
// path must be given when the IP server group is loaded or saved.
std::filesystem::path Ip_Server_Ini() { return App_File("Setting/IPServer.ini"); }

SettingsGroup<IpServerSettings> Ip_Server_Group(int site) {
  using S = IpServerSettings;
  const std::string sec = Channel_Section(site);
  return {"IP server " + std::to_string(site),
          {
              Row<S>(sec, "strIP_Server_AutoClose_Action", "0", Flag_Rule(), Bind(&S::strIP_Server_AutoClose_Action)),
              // A typed text that is no number is kept as typed.
              Row<S>(sec, "strIP_Server_AutoClose_Time", "5", Whole_Rule(0, 60, OutOfRange::Keep),
                     Bind(&S::strIP_Server_AutoClose_Time)),
              Row<S>(sec, "strIP_Server_AutoClose_All_Socket", "2", Whole_Rule(0, 9, OutOfRange::Keep),
                     Bind(&S::strIP_Server_AutoClose_All_Socket)),
          }};
}

const SettingKey& Ip_Server_Row(int site, std::string_view key) {
  // Static because the function returns a reference into these tables, which must stay valid after
  // the call.
  static const std::array<SettingsGroup<IpServerSettings>, kSiteCount> groups = [] {
    std::array<SettingsGroup<IpServerSettings>, kSiteCount> all;
    for (int n = 1; n <= kSiteCount; ++n) all[static_cast<size_t>(n - 1)] = Ip_Server_Group(n);
    return all;
  }();
  if (Is_Site(site))
    if (const auto* row = groups[static_cast<size_t>(site - 1)].Find(Channel_Section(site), key)) return *row;
  // A reference cannot stand for "not found", so an unknown key or site ends here, for example
  // with "no IP server key [Corvex0] Port".
  throw std::out_of_range("no IP server key [" + Channel_Section(site) + "] " + std::string(key));
}

}  // namespace ovira
