/*
 * Settles which port the status link listens on, carries old single-port keys over to [Corvex1],
 * and keeps the settings of each site in memory. Load_Listen_Port works out the port from the
 * stored status and base; Load_Site_Settings then offers that port as the default of site sections
 * not yet written, so the link must be filled first. Select_Site copies one site's slot of
 * SiteSettings into CurrentSite and splits its account-code list into SiteCodeTable, which
 * Find_Site_Code_Index searches. The tables of rows built here drive the loads and saves through
 * the shared settings functions.
 */
#include "shared/sites.h"

#include <stdexcept>

#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/collector_channel_settings.h"
#include "shared/record_formats.h"
#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira {

namespace {

std::string Site_Section(int n) { return "Corvex" + std::to_string(n); }

// The collector instance (1..9) that an upper-cased status names, or 0.
int Named_Instance(std::string_view upper) {
  // The whole text must match a form: "CORVEX03" and "CORVEX-3" both give 3, while "CORVEX" alone
  // or "CORVEX-03" gives 0.
  for (int n = 1; n <= kSiteCount; ++n) {
    const std::string d = std::to_string(n);
    for (const std::string& form : {"CORVEX0" + d, "CORVEX" + d, "CORVEX-" + d, "CORVEX_" + d})
      if (upper == form) return n;
  }
  return 0;
}

// Takes a long long so that a stored number or a computed sum is tested before it is narrowed to
// the link's 32-bit field.
bool Is_Port(long long port) { return port >= 1 && port <= 65535; }

}  // namespace

// Built once and kept for the whole run, so pointers to its rows stay valid. Load_Listen_Port
// picks the rows by position, so their order is part of the contract.
const SettingsGroup<CollectorStatusLink>& Status_Link_Group() {
  using L = CollectorStatusLink;
  static const SettingsGroup<L> group = [] {
    SettingsGroup<L> g{"status link", {}};
    // Load_Listen_Port resolves and writes these itself; the rows only read.
    g.rows.push_back(Row<L>("FixSerial", "Status", "Serial", Text_Rule(), Bind(&L::str_FixSerial_Status))
                         .Filled(Fill::Never));
    g.rows.push_back(Row<L>("FixSerial", "IPServerPort", std::to_string(kDefaultStatusPort),
                            Whole_Rule(1, 65535, OutOfRange::Keep), Bind(&L::int_Collector_Link_Port))
                         .Filled(Fill::Never));
    // The base has no place in memory: the empty member makes a generic group load or save pass
    // over it, and Load_Listen_Port reads and writes its text directly.
    g.rows.push_back(Row<L>("FixSerial", "IPServerPortBase", std::to_string(kDefaultStatusPort),
                            Whole_Rule(1, 65535, OutOfRange::Keep), {})
                         .Filled(Fill::Never));
    return g;
  }();
  return group;
}

// Reads status, port and base in one go, settles them, and writes the settled values back in one
// save. With status "corvex-2", port 20000 and no base, the base becomes 20000, the status
// "Corvex2" and the port 20020. The next start finds base 20000 and arrives at 20020 again.
void Load_Listen_Port(CollectorStatusLink& link) {
  const auto cfg = Configuration_Ini();
  const auto& rows = Status_Link_Group().rows;
  // Position 0 is Status, 1 is IPServerPort and 2 is IPServerPortBase. A row inserted ahead of
  // these in the table would shift what is read and written here.
  const std::vector<const SettingKey*> keys{&rows[0], &rows[1], &rows[2]};
  const SettingTexts stored = Load_Setting_Texts(cfg, keys, Status_Link_Group().name);
  if (!stored.result.complete) {
    // A refused file is not written; the built-in port serves this run.
    link.str_FixSerial_Status = "Serial";
    link.int_Collector_Link_Port = kDefaultStatusPort;
    return;
  }
  auto Read_Key = [&](size_t i) { return Trim_Blanks(stored.texts[i].value_or("")); };
  std::string status = Read_Key(0);
  if (status.empty()) status = "Serial";
  const std::string port_text = Read_Key(1);
  long long port = port_text.empty() ? kDefaultStatusPort : Val_Whole(port_text);

  // Keys and texts are paired by index when saved. The status key goes in now, but its text is put
  // at the front only at the end, once it is settled; a base text added in between therefore lands
  // beside its own key.
  std::vector<const SettingKey*> written{keys[0]};
  std::vector<std::string> texts;
  const int instance = Named_Instance(Upper_Ascii(status));
  if (instance == 0) {
    // A status that names no instance is replaced by "Serial" in the file too, and the stored port
    // is used without any offset.
    status = "Serial";
  } else {
    status = "Corvex" + std::to_string(instance);
    // The base stays in its own key so that the port written for the
    // collectors is not taken as the base at the next start.
    const std::string base_text = Read_Key(2);
    // With no base stored yet, the port in IPServerPort is taken as the base and written to the
    // base key once. From then on a change to IPServerPort alone has no effect while an instance
    // is named.
    const long long base = base_text.empty() ? port : Val_Whole(base_text);
    if (base_text.empty()) {
      written.push_back(keys[2]);
      texts.push_back(std::to_string(base));
    }
    // A base outside the port range gives 0, which the next test turns into the default port. The
    // sum is tested as well: base 65530 with instance 1 gives 65540 and also falls back.
    port = Is_Port(base) ? base + 10LL * instance : 0;
  }
  if (!Is_Port(port)) {
    Diag_Log(DiagEvent::Settings, "status port outside 1-65535; listening on 19009");
    port = kDefaultStatusPort;
  }
  link.str_FixSerial_Status = status;
  link.int_Collector_Link_Port = static_cast<int32_t>(port);
  texts.insert(texts.begin(), status);
  written.push_back(keys[1]);
  texts.push_back(std::to_string(port));
  Save_Setting_Texts(cfg, written, texts);
}

namespace {

// The keys of the old single-port layout, [Communication] and
// [PABX_IP_LOGIN], each followed by the [Corvex1] key it moves to.
constexpr std::string_view kOldPortKeys[] = {"Use", "Port", "Speed", "Parity", "Len", "Stop", "IP", "IPPort"};

}  // namespace

// The old keys are only read: they have no member, no default and Fill::Never, so loading them
// writes nothing. The two log-on rows come first and the port keys start at index 2, which
// Move_Old_Port_Settings relies on.
const SettingsGroup<OldPortLayout>& Old_Port_Layout_Group() {
  using O = OldPortLayout;
  static const SettingsGroup<O> group = [] {
    SettingsGroup<O> g{"old port layout", {}};
    auto old = [&](const char* section, std::string_view key) {
      g.rows.push_back(Row<O>(section, std::string(key), "", Text_Rule(), {}).Filled(Fill::Never));
    };
    old("PABX_IP_LOGIN", "IP_Login_User");
    old("PABX_IP_LOGIN", "IP_Login_Pwd");
    for (auto key : kOldPortKeys) old("Communication", key);
    return g;
  }();
  return group;
}

namespace {

// A [Corvex1] key the old layout moves into, read and written exactly as
// the file holds it: the password goes over in the form it is stored in,
// and its reader opens every stored form.
SettingKey As_Stored(const SettingKey& row) {
  // Works on a copy, so the collector channel's own row keeps its rule. With the plain text rule
  // the save does not seal or hash the value a second time, and without a fill or default an empty
  // target reads as empty, which is how the move knows it is still free.
  SettingKey r = row;
  r.rule = Text_Rule();
  r.fill = Fill::Never;
  r.default_from = nullptr;
  r.block_unset = nullptr;
  return r;
}

}  // namespace

// Copies old values to the keys of the same name in [Corvex1], where those are still empty. The
// old keys stay in the file; it is the filled target that keeps a later start from copying again.
void Move_Old_Port_Settings() {
  const auto cfg = Configuration_Ini();
  const auto& group = Old_Port_Layout_Group();
  // Each old key followed by the [Corvex1] key it moves to.
  std::vector<SettingKey> targets;
  // All copies are made before their addresses are taken below, because a vector that grows may
  // move its elements and leave the pointers dangling.
  for (const auto& r : group.rows) targets.push_back(As_Stored(Collector_Channel_Row(1, r.key)));
  std::vector<const SettingKey*> rows;
  for (size_t i = 0; i < group.rows.size(); ++i) {
    rows.push_back(&group.rows[i]);
    rows.push_back(&targets[i]);
  }
  const SettingTexts stored = Load_Setting_Texts(cfg, rows, group.name);
  if (!stored.result.complete) return;
  // Row 2i is an old key, row 2i + 1 its [Corvex1] key.
  auto Old = [&](size_t i) { return Trim_Blanks(stored.texts[2 * i].value_or("")); };
  auto New = [&](size_t i) { return Trim_Blanks(stored.texts[2 * i + 1].value_or("")); };
  std::vector<const SettingKey*> moved;
  std::vector<std::string> texts;
  auto move = [&](size_t i) {
    moved.push_back(rows[2 * i + 1]);
    texts.push_back(Old(i));
  };
  // Name and password go over as a pair, decided by the name alone, so a moved name is never left
  // beside a password that belonged to another one. An empty old password is copied as empty.
  if (New(0).empty() && !Old(0).empty()) {
    move(0);
    move(1);
  }
  // Use, then Port...: the port keys move when [Corvex1] has no Port and the
  // old layout was in use.
  constexpr size_t kUse = 2;
  // Index 3 is Port and index 2 is Use. All eight keys move together, empty ones included, so the
  // channel does not end up with a mix of old and new values.
  if (New(kUse + 1).empty() && !Old(kUse).empty())
    for (size_t i = kUse; i < kUse + std::size(kOldPortKeys); ++i) move(i);
  if (!moved.empty()) Save_Setting_Texts(cfg, moved, texts);
}

std::string Format_File_Content() {
  std::string out = "[PABX]\r\n";
  // Numbers start at 1 while the array starts at 0, so the first format name is written as
  // "1=name". Reordering the names changes the number each one has in the file.
  for (size_t i = 0; i < kRecordFormatNames.size(); ++i)
    out += std::to_string(i + 1) + "=" + std::string(kRecordFormatNames[i]) + "\r\n";
  return out;
}

bool Write_Format_File() { return Replace_File_Locked(App_File("Rate/Format.txt"), Format_File_Content()); }

namespace {

// The current-site switch as a first start finds it: the key, else the key
// it once had, else on.
std::string Code_Site_Switch(const IniSnapshot& file) {
  // The newer key wins when both hold a value. A key holding only blanks counts as empty and the
  // search goes on.
  for (const char* key : {"str_NEC_Add_CodeSite_And_Extension_Number", "str_NEC_Add_CodeLink_And_Extension_Number"})
    if (std::string v = Trim_Blanks(file.Get("Systems", key, "")); !v.empty()) return v;
  return "1";
}

}  // namespace

// Built afresh at each call because the port becomes the default of the IPServerPort rows. The
// site number itself is the index into the arrays of SiteSettings, so slot 0 is not used by these
// rows.
SettingsGroup<SiteSettings> Site_Settings_Group(int32_t collector_port) {
  using S = SiteSettings;
  SettingsGroup<S> g{"site settings", {}};
  for (int n = 1; n <= kSiteCount; ++n) {
    const std::string sec = Site_Section(n);
    const size_t i = static_cast<size_t>(n);
    // Rows added with this keep Fill::Own: an empty key takes its default on its own, even in a
    // site configured long ago.
    auto own = [&](std::string key, std::string default_value, SettingRule rule, SettingMember<S> member = {}) {
      g.rows.push_back(Row<S>(sec, std::move(key), std::move(default_value), std::move(rule), std::move(member)));
    };
    // A configured site's values are taken as stored, empty ones included.
    auto first = [&](std::string key, std::string default_value, SettingRule rule, SettingMember<S> member = {}) {
      // No presence section is given, so MultiAction in the row's own section decides. [Corvex4]
      // can still be filled with defaults while [Corvex1] is taken as stored.
      g.rows.push_back(Row<S>(sec, std::move(key), std::move(default_value), std::move(rule), std::move(member))
                           .Filled(Fill::Block, "MultiAction"));
    };
    own("PABXDeviceNumber", "0", Text_Rule());
    own("Grandstream_IP_PABX_UCM_6xxx", "48", Whole_Rule(-32768, 32767, OutOfRange::Keep),
        Bind_Element(&S::str_Site_Grandstream_Fields, i));
    own("Grandstream_IP_PABX_UCM_6xxx_Prefix", "-", Text_Rule(), Bind_Element(&S::str_Site_Grandstream_Prefix, i));
    own("Grandstream_IP_PABX_UCM_6xxx_Digits", "-", Text_Rule(), Bind_Element(&S::str_Site_Grandstream_Digits, i));
    first("MultiAction", n == 1 ? "1" : "0", Flag_Rule(), Bind_Element(&S::str_Site_MultiAction, i));
    first("Zone", "", Text_Rule(), Bind_Element(&S::str_Site_Zone, i));
    // Default_From changes the row added last, so it has to follow its own row directly. A site
    // section not yet written starts with the zone kept under [Systems].
    g.rows.back().Default_From([](const IniSnapshot& f) { return Trim_Blanks(f.Get("Systems", "Zone", "")); });
    first("Pabx", "", Text_Rule(), Bind_Element(&S::str_Site_Pabx, i));
    g.rows.back().Default_From([](const IniSnapshot& f) { return Trim_Blanks(f.Get("Systems", "Pabx", "")); });
    first("Name", "COM-" + std::to_string(n), Text_Rule(), Bind_Element(&S::str_Site_Name, i));
    first("IPServerPort", std::to_string(collector_port), Whole_Rule(1, 65535, OutOfRange::Keep),
          Bind_Element(&S::str_Site_IPServerPort, i));
    first("PortShow", "0", Flag_Rule());
    // The collector sets it while it runs; every start begins with it off.
    g.rows.push_back(Row<S>(sec, "Status", "Communication - OFF", Text_Rule(), {}).Filled(Fill::Reset));
    // The collector's port lamp, "OK" or "ERR"; only the collector writes it.
    g.rows.push_back(
        Row<S>(sec, "StatusPort", "", One_Of_Rule({"OK", "ERR"}, OutOfRange::Keep), {}).Filled(Fill::Never));
    first("ExtAdd", " ", Text_Rule(), Bind_Element(&S::str_Site_ExtAdd, i));
    first("TrkAdd", " ", Text_Rule(), Bind_Element(&S::str_Site_TrkAdd, i));
    // For site 1 an empty switch or code list is filled even when its section is already
    // configured; for the other sites an empty one stays empty once MultiAction holds a value.
    if (n == 1) {
      own("Add_CodeSite_Number", "1", Flag_Rule(), Bind_Element(&S::str_Site_Add_CodeSite_Number, i));
      g.rows.back().Default_From(Code_Site_Switch);
      own("Add_MultiCodeSite_Number", " ", Text_Rule(), Bind_Element(&S::str_Site_Add_MultiCodeSite_Number, i));
    } else {
      first("Add_CodeSite_Number", "1", Flag_Rule(), Bind_Element(&S::str_Site_Add_CodeSite_Number, i));
      first("Add_MultiCodeSite_Number", " ", Text_Rule(), Bind_Element(&S::str_Site_Add_MultiCodeSite_Number, i));
    }
  }
  return g;
}

// Returns a reference into a table that lives as long as the program, so callers may keep it. The
// IPServerPort row found here has the built-in port as its default, not the one settled at start.
// A number outside 1 to kSiteCount or an unknown key throws.
const SettingKey& Site_Row(int n, std::string_view key) {
  static const SettingsGroup<SiteSettings> group = Site_Settings_Group(kDefaultStatusPort);
  if (n >= 1 && n <= kSiteCount)
    if (const auto* row = group.Find(Site_Section(n), key)) return *row;
  throw std::out_of_range("no site key [" + Site_Section(n) + "] " + std::string(key));
}

const SettingsGroup<CurrentSite>& Current_Site_Group() {
  using C = CurrentSite;
  static const SettingsGroup<C> group = [] {
    SettingsGroup<C> g{"current site", {}};
    g.rows.push_back(Row<C>("Systems", "str_NEC_Add_CodeSite_And_Extension_Number", "1", Flag_Rule(),
                            Bind(&C::str_NEC_Add_CodeSite_And_Extension_Number)));
    g.rows.back().Default_From(Code_Site_Switch);
    g.rows.push_back(Row<C>("Systems", "str_NEC_Add_MultiCodeSite_And_Extension_Number", " ", Text_Rule(),
                            Bind(&C::str_NEC_Add_MultiCodeSite_And_Extension_Number)));
    // A stored 40000 is used as 32767 while the file keeps 40000. The same key in a site's section
    // is kept as stored and narrowed only when it is copied to the current site.
    g.rows.push_back(Row<C>("Systems", "Grandstream_IP_PABX_UCM_6xxx", "48",
                            Whole_Rule(-32768, 32767, OutOfRange::LimitInMemory),
                            Bind(&C::int_Current_Grandstream_Fields)));
    g.rows.push_back(Row<C>("Systems", "Grandstream_IP_PABX_UCM_6xxx_Prefix", "-", Text_Rule(),
                            Bind(&C::str_Current_Grandstream_Prefix)));
    g.rows.push_back(Row<C>("Systems", "Grandstream_IP_PABX_UCM_6xxx_Digits", "-", Text_Rule(),
                            Bind(&C::str_Current_Grandstream_Digits)));
    return g;
  }();
  return group;
}

// Refreshes only the account-code switch and list, for [Systems] and for site 1; the other rows of
// both tables are neither read nor written.
void Load_Site_Account_Codes(SiteSettings& sites, CurrentSite& current) {
  const auto cfg = Configuration_Ini();
  Load_Settings_Group(Current_Site_Group(), current, cfg,
                      {"str_NEC_Add_CodeSite_And_Extension_Number", "str_NEC_Add_MultiCodeSite_And_Extension_Number"});
  // The section is named because each site has these keys; the bare key would load them for all
  // sites. The port passed only sets the default of IPServerPort, which is not loaded here.
  Load_Settings_Group(Site_Settings_Group(kDefaultStatusPort), sites, cfg,
                      {"Corvex1/Add_CodeSite_Number", "Corvex1/Add_MultiCodeSite_Number"});
}

void Load_Site_Settings(SiteSettings& s, CurrentSite& current, const CollectorStatusLink& link) {
  Load_Settings_Group(Site_Settings_Group(link.int_Collector_Link_Port), s);
  for (int n = 1; n <= kSiteCount; ++n) {
    s.str_Site_Data_Prefix[n] = "DATA-";
    s.str_Site_Temp_Name[n] = "Temp" + std::to_string(n);
  }
  Move_Old_Port_Settings();
  // Site 1 is taken as the current site for the Grandstream fields until Select_Site chooses
  // another. The field count is text in the site arrays and is converted here.
  current.int_Current_Grandstream_Fields = Val_Int16(s.str_Site_Grandstream_Fields[1]);
  current.str_Current_Grandstream_Prefix = s.str_Site_Grandstream_Prefix[1];
  current.str_Current_Grandstream_Digits = s.str_Site_Grandstream_Digits[1];
}

// Only the last character of the trimmed text counts: "Corvex3" and "3" choose site 3, and empty
// text chooses site 1. Any other ending returns false before anything is changed. The choice is
// made in memory only, from arrays that Load_Site_Settings must have filled.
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

  // Cleared first, so a shorter list leaves no entries of the site chosen before.
  c.SiteCodeTable = {};
  // "code=ext/trunk|code=ext/trunk|...". Entries past the table's end are
  // not used (the account-code window refuses such lists).
  const std::string list = Trim_Blanks(c.str_NEC_Add_MultiCodeSite_And_Extension_Number);
  size_t k = 0;
  bool trunk_part = false;
  std::string collected;
  // Stores the text that ends an entry: the trunk part after a "/", otherwise the extension part.
  // "12=8" therefore gives extension "8" and an empty trunk.
  auto store_part = [&] {
    if (k >= c.SiteCodeTable.size()) return;
    (trunk_part ? c.SiteCodeTable[k].trunk_add : c.SiteCodeTable[k].extension_add) = collected;
  };
  // With "12=8/9|34=7/6", "=" stores code 12, "/" stores extension 8, and "|" stores trunk 9 and
  // moves on to the second entry. Blanks inside the list are kept as part of the values.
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
  // The last entry has no "|" after it, so its final part, the 6 in the example, is stored here.
  if (!list.empty()) store_part();
  return true;
}

bool Select_Site(const SiteSettings& s, CurrentSite& c, SystemKeysInMemory& keys, TimerSettings& timers,
                 std::string_view site) {
  if (!Select_Site(s, c, keys, site)) return false;
  // The timer table counts from 0, so site "3" uses element 2. The subtraction cannot go below 0,
  // because a successful selection leaves a digit from 1 to 9.
  timers.TimerSetCurrent = timers.TimerSetTable[static_cast<size_t>(Val_Whole(c.str_Current_Site) - 1)];
  return true;
}

// Gives the position counted from 1, as text, or "NO". With the list "12=8/9|34=7/6", code "34"
// gives "2"; of duplicate codes the first is found.
std::string Find_Site_Code_Index(const CurrentSite& c, std::string_view code) {
  for (size_t i = 0; i < c.SiteCodeTable.size(); ++i) {
    const std::string& entry = c.SiteCodeTable[i].account_code;
    // An entry without a code ends the search, so codes after a gap are not found. It also means
    // that an empty code never matches an unused entry.
    if (entry.empty()) return "NO";
    if (entry == code) return std::to_string(i + 1);
  }
  return "NO";
}

}  // namespace ovira
