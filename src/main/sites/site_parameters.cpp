/*
 * Moves a site's exchange options between SiteSettings, the values a window edits and
 * Configuration.ini, cleaning them on the way. The two loading functions read memory only, while
 * the device number is read from and written to the file directly. The two saving functions update
 * memory first and then write one batch of entries, so after a failed write memory is ahead of the
 * file. LockableBox is a separate small state machine that cleans or checks its text on closing
 * and stores nothing itself.
 */
#include "main/sites/site_parameters.h"

#include <array>

#include "main/trunks/zone_codes.h"
#include "platform/ini_file.h"
#include "shared/record_formats.h"
#include "shared/settings_file.h"
#include "shared/settings_table.h"
#include "shared/text.h"

namespace ovira {

namespace {

// Format numbers (Format.txt order, from 1) in the windows' order: the
// Ericsson models come before the two NORTHER formats, and the two LG
// formats before the Aastra ones.
constexpr std::array<int, 39> kWindowOrder = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 13, 14, 15,
                                              16, 17, 18, 19, 20, 11, 12, 24, 25, 21, 22, 23, 26,
                                              27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39};

constexpr std::string_view kOldUcpName = "LG-Ericsson iPECS-UCP/EMG";
constexpr std::string_view kUcpDayFirst = "LG-Ericsson iPECS-UCP/EMG dd/mm";

std::string Section_Of(int site) { return "Corvex" + std::to_string(site); }

// The check and the refusal text both use this row, so the range applied and the range reported
// cannot drift apart.
SettingKey Device_Number_Row() {
  SettingKey row;
  row.key = "PABXDeviceNumber";
  row.rule = Whole_Rule(0, 3);
  return row;
}

}  // namespace

const std::vector<std::string>& Window_Format_List() {
  // Built on the first call and kept, so the returned reference stays valid. Entry i holds format
  // number kWindowOrder[i - 1]: entry 11 is format 13, taken from kRecordFormatNames[12]. Settings
  // store names, so a new order does not upset them, but kGrandstreamEntry is a position in this
  // list and must follow any change.
  static const std::vector<std::string> list = [] {
    std::vector<std::string> l{" "};
    for (int number : kWindowOrder) l.emplace_back(kRecordFormatNames[static_cast<size_t>(number - 1)]);
    return l;
  }();
  return list;
}

int Window_Format_Entry(std::string_view stored) {
  const auto& list = Window_Format_List();
  const std::string_view name = stored == kOldUcpName ? kUcpDayFirst : stored;
  for (size_t i = 1; i < list.size(); ++i)
    if (list[i] == name) return static_cast<int>(i);
  return 0;
}

std::string Window_Format_Name(int entry) {
  const auto& list = Window_Format_List();
  // A number outside the list, negative ones included, gives the same empty name as the blank
  // entry, and saving it therefore clears the stored format.
  if (entry <= 0 || entry >= static_cast<int>(list.size())) return {};
  return list[static_cast<size_t>(entry)];
}

FormatOptions Format_Options_Of(std::string_view format_text, bool switch_ticked) {
  FormatOptions o;
  // The word may stand anywhere in the name, but its case must match.
  o.nec = format_text.find("NEC") != std::string_view::npos;
  o.set_button = o.nec && switch_ticked;
  o.grandstream = format_text.find("Grandstream") != std::string_view::npos;
  return o;
}

// Text made only of blanks becomes "-" as well, and "-" comes through unchanged, so cleaning a
// value twice does no harm.
std::string Code_Box_Text(std::string_view text) {
  std::string t = Without_Blanks(text);
  return t.empty() ? "-" : t;
}

std::string Field_Count_Shown(std::string_view stored) {
  // Only a count that reads as 0 is replaced: "0" shows as "48", while " 24 " shows as "24".
  return Val_Int16(stored) == 0 ? "48" : Trim_Blanks(stored);
}

// Returns the text the check produced, not the typed text, so callers should store the result and
// not their own input.
std::optional<std::string> Device_Number_Storable(std::string_view typed) {
  const SettingEntryCheck c = Check_Setting_Entry(Device_Number_Row(), typed);
  if (!c.ok) return std::nullopt;
  return c.value;
}

std::string Device_Number_Refusal() { return Setting_Refusal_Text(Device_Number_Row()); }

std::string Stored_Device_Number(int site) {
  // A missing key gives an empty text, the same as a key stored empty.
  return Trim_Blanks(Read_Ini_String(Configuration_Ini(), Section_Of(site), "PABXDeviceNumber", ""));
}

bool Store_Device_Number(int site, std::string_view value) {
  return Ini_Put(Configuration_Ini(), Section_Of(site), "PABXDeviceNumber", value);
}

LockableBox::Outcome LockableBox::Double_Click() {
  if (!open_) {
    open_ = true;
    refusal_.clear();
    return Outcome::Opened;
  }
  return Close();
}

LockableBox::Outcome LockableBox::Enter() {
  if (open_) return Close();
  if (kind_ == LockableKind::DeviceNumber) return Double_Click();
  // The other kinds stay locked on Enter, and Nothing tells the caller that there is no change to
  // act on.
  return Outcome::Nothing;
}

// Cleans or checks the text by kind and locks the box. Only the device number can fail, so it has
// its own exits: "7" lies outside 0 to 3 and leaves the box open with a refusal, while "2" locks
// it. Committed tells the caller that a checked number is ready to be stored.
LockableBox::Outcome LockableBox::Close() {
  switch (kind_) {
    case LockableKind::Code:
      text_ = Code_Box_Text(text_);
      break;
    case LockableKind::FieldCount:
      break;
    case LockableKind::DeviceNumber: {
      const auto value = Device_Number_Storable(text_);
      if (!value) {
        // The box stays open for another number.
        refusal_ = Device_Number_Refusal();
        return Outcome::Refused;
      }
      // From here the box holds the checked text, so the number shown is also the number to store.
      text_ = *value;
      refusal_.clear();
      open_ = false;
      return Outcome::Committed;
    }
  }
  open_ = false;
  return Outcome::Locked;
}

// The site number is used directly as the index, entry 1 for site 1, so it must lie within the
// SiteSettings lists.
SiteParameters Site_Parameters_Of(const SiteSettings& s, int site) {
  const size_t n = static_cast<size_t>(site);
  SiteParameters p;
  // Only the value 1 counts as on; an empty or other value shows the site as inactive.
  p.active = Val_Whole(s.str_Site_MultiAction[n]) == 1;
  p.zone = Trim_Blanks(s.str_Site_Zone[n]);
  p.format_entry = Window_Format_Entry(Trim_Blanks(s.str_Site_Pabx[n]));
  p.name = Trim_Blanks(s.str_Site_Name[n]);
  p.ext_add = Trim_Blanks(s.str_Site_ExtAdd[n]);
  p.trk_add = Trim_Blanks(s.str_Site_TrkAdd[n]);
  p.account_switch = Val_Whole(s.str_Site_Add_CodeSite_Number[n]) == 1;
  p.fields = Field_Count_Shown(s.str_Site_Grandstream_Fields[n]);
  p.prefix = s.str_Site_Grandstream_Prefix[n];
  p.digits = s.str_Site_Grandstream_Digits[n];
  return p;
}

// The values arrive as a copy, so the cleaning below does not reach the caller's own.
SiteParametersSave Save_Site_Parameters(SiteSettings& s, int site, SiteParameters v) {
  const size_t n = static_cast<size_t>(site);
  // The site's zone becomes the zone every call of the site is classified
  // in and every trunk it adds takes: only a zone is taken.
  const auto zone = Zone_Storable(Without_Blanks(v.zone));
  // This return must stay ahead of the first assignment to s, or a refused zone would leave memory
  // half changed.
  if (!zone) return SiteParametersSave::Zone_Refused;
  v.zone = *zone;
  v.name = Trim_Blanks(v.name);
  v.ext_add = Without_Blanks(v.ext_add);
  v.trk_add = Without_Blanks(v.trk_add);
  // The field count only loses its blanks here and is not turned into a number; Field_Count_Shown
  // deals with a zero or unreadable count at loading.
  v.fields = Without_Blanks(v.fields);
  v.prefix = Code_Box_Text(v.prefix);
  v.digits = Code_Box_Text(v.digits);
  s.str_Site_MultiAction[n] = v.active ? "1" : "0";
  s.str_Site_Add_CodeSite_Number[n] = v.account_switch ? "1" : "0";
  s.str_Site_Zone[n] = v.zone;
  s.str_Site_Name[n] = v.name;
  s.str_Site_ExtAdd[n] = v.ext_add;
  s.str_Site_TrkAdd[n] = v.trk_add;
  // The format is stored by name, not by its place in the list, and the blank entry stores an
  // empty name.
  s.str_Site_Pabx[n] = Window_Format_Name(v.format_entry);
  s.str_Site_Grandstream_Fields[n] = v.fields;
  s.str_Site_Grandstream_Prefix[n] = v.prefix;
  s.str_Site_Grandstream_Digits[n] = v.digits;

  const std::string sec = Section_Of(site);
  std::vector<IniEntry> entries{
      {sec, "MultiAction", s.str_Site_MultiAction[n]},
      {sec, "Zone", v.zone},
      {sec, "Pabx", s.str_Site_Pabx[n]},
      {sec, "Name", v.name},
      {sec, "Add_CodeSite_Number", s.str_Site_Add_CodeSite_Number[n]},
      {sec, "ExtAdd", v.ext_add},
      {sec, "TrkAdd", v.trk_add},
      {sec, "Grandstream_IP_PABX_UCM_6xxx", v.fields},
      {sec, "Grandstream_IP_PABX_UCM_6xxx_Prefix", v.prefix},
      {sec, "Grandstream_IP_PABX_UCM_6xxx_Digits", v.digits},
  };
  // The first site's exchange name in the main caption gives way to the
  // site names.
  if (site == 1) entries.push_back({"NamePABX", "Name", ""});
  return Ini_Put(Configuration_Ini(), entries) ? SiteParametersSave::Saved : SiteParametersSave::Not_Written;
}

FirstSiteFormat First_Site_Format_Of(const SiteSettings& s) {
  FirstSiteFormat f;
  f.format_entry = Window_Format_Entry(s.str_Site_Pabx[1]);
  f.ext_add = Trim_Blanks(s.str_Site_ExtAdd[1]);
  f.trk_add = Trim_Blanks(s.str_Site_TrkAdd[1]);
  // Any number above 0 counts as on here, whereas Site_Parameters_Of asks for exactly 1.
  f.account_switch = Val_Number(s.str_Site_Add_CodeSite_Number[1]) > 0;
  f.fields = Field_Count_Shown(s.str_Site_Grandstream_Fields[1]);
  // Only a blank value turns into "-"; any other is shown just as stored and is cleaned when it is
  // saved.
  const auto dash_when_empty = [](const std::string& t) { return Trim_Blanks(t).empty() ? std::string("-") : t; };
  f.prefix = dash_when_empty(s.str_Site_Grandstream_Prefix[1]);
  f.digits = dash_when_empty(s.str_Site_Grandstream_Digits[1]);
  return f;
}

// The format and the switch go to both [Systems] and [Corvex1], the add codes to [Corvex1] alone.
// Memory is updated before the write, so it keeps the new values when false is returned.
bool Save_First_Site_Format(SiteSettings& s, const FirstSiteFormat& v, bool grandstream_shown) {
  const std::string format = Window_Format_Name(v.format_entry);
  const std::string flag = v.account_switch ? "1" : "0";
  s.str_Site_Pabx[1] = format;
  s.str_Site_Add_CodeSite_Number[1] = flag;
  s.str_Site_ExtAdd[1] = Without_Blanks(v.ext_add);
  s.str_Site_TrkAdd[1] = Without_Blanks(v.trk_add);
  std::vector<IniEntry> entries{
      {"Systems", "Pabx", format},
      {"Corvex1", "Pabx", format},
      {"Systems", "str_NEC_Add_CodeSite_And_Extension_Number", flag},
      {"Corvex1", "Add_CodeSite_Number", flag},
      {"Corvex1", "ExtAdd", s.str_Site_ExtAdd[1]},
      {"Corvex1", "TrkAdd", s.str_Site_TrkAdd[1]},
  };
  // With another format chosen or the boxes hidden, the earlier Grandstream values stay as they
  // are in memory and in the file.
  if (v.format_entry == kGrandstreamEntry && grandstream_shown) {
    // The count is stored as number text; one that is no number reads as 0 and so shows as "48" at
    // the next opening.
    s.str_Site_Grandstream_Fields[1] = Whole_Text(Val_Int16(Without_Blanks(v.fields)));
    s.str_Site_Grandstream_Prefix[1] = Code_Box_Text(v.prefix);
    s.str_Site_Grandstream_Digits[1] = Code_Box_Text(v.digits);
    // The pointers lead to the entries just cleaned, so both sections receive the same text. Three
    // keys in two sections add six entries to the six above, twelve in one write.
    const std::pair<const char*, const std::string*> keys[] = {
        {"Grandstream_IP_PABX_UCM_6xxx", &s.str_Site_Grandstream_Fields[1]},
        {"Grandstream_IP_PABX_UCM_6xxx_Prefix", &s.str_Site_Grandstream_Prefix[1]},
        {"Grandstream_IP_PABX_UCM_6xxx_Digits", &s.str_Site_Grandstream_Digits[1]},
    };
    for (const auto& [key, value] : keys) {
      entries.push_back({"Systems", key, *value});
      entries.push_back({"Corvex1", key, *value});
    }
  }
  return Ini_Put(Configuration_Ini(), entries);
}

}  // namespace ovira
