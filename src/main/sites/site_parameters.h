#pragma once
// The record format and exchange options of a site, shared by the per-site
// parameter window and the first site's format window: the format list in
// the windows' order, which options a format shows, the boxes that are
// locked until a double click opens them, and loading and storing a site's
// values. Plain logic over SiteSettings and Configuration.ini.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/list_slots.h"
#include "shared/sites.h"

namespace ovira {

// The format list of both windows: a blank entry (no format) first, then
// every record format name, in the windows' own order (not that of
// Format.txt).
const std::vector<std::string>& Window_Format_List();
inline constexpr int kGrandstreamEntry = 39;
// The entry of a stored format name: the exact name (case counts); the older
// name without its date order takes the "dd/mm" entry; empty or unknown
// names take the blank entry 0.
int Window_Format_Entry(std::string_view stored);
// The name an entry stores: empty for the blank entry.
std::string Window_Format_Name(int entry);

// Which controls a format shows.
struct FormatOptions {
  bool nec = false;          // device number and the site account-code switch
  bool set_button = false;   // "Set +++", the account-code list
  bool grandstream = false;  // field count, prefix and digits
};
// The options of a format's list text; "Set +++" shows with the NEC options
// while the switch is ticked.
FormatOptions Format_Options_Of(std::string_view format_text, bool switch_ticked);

// A box that is read-only until a double click opens it; closing it cleans
// its text by its kind.
enum class LockableKind {
  Code,          // prefix and digits: blanks removed, "-" when empty
  FieldCount,    // Grandstream field count: taken as typed
  DeviceNumber,  // NEC device number: a whole number 0 to 3, stored at once
};

class LockableBox {
 public:
  explicit LockableBox(LockableKind kind, std::string text = {}) : kind_(kind), text_(std::move(text)) {}

  bool open() const { return open_; }
  const std::string& text() const { return text_; }
  void Set_Text(std::string text) { text_ = std::move(text); }
  // The text that cannot be taken, why; empty when the last close was fine.
  const std::string& refusal() const { return refusal_; }

  enum class Outcome { Opened, Locked, Committed, Refused, Nothing };
  // Double click: opens a locked box, closes an open one.
  Outcome Double_Click();
  // Enter: closes an open box; a locked device number box opens.
  Outcome Enter();

 private:
  Outcome Close();

  LockableKind kind_;
  std::string text_;
  bool open_ = false;
  std::string refusal_;
};

// A device number as typed: the text to store ("0".."3"), nothing when it is
// not a whole number from 0 to 3.
std::optional<std::string> Device_Number_Storable(std::string_view typed);
std::string Device_Number_Refusal();
// [Corvex<n>] PABXDeviceNumber as stored, trimmed; and writing it.
std::string Stored_Device_Number(int site);
bool Store_Device_Number(int site, std::string_view value);

// Prefix and digits as stored: without blanks, "-" when empty.
std::string Code_Box_Text(std::string_view text);
// The Grandstream field count shown at opening: "48" when it reads as 0 or
// is no number.
std::string Field_Count_Shown(std::string_view stored);

// The values of one site's parameter window.
struct SiteParameters {
  bool active = false;          // MultiAction
  std::string zone;
  int format_entry = 0;         // in Window_Format_List
  std::string name;
  std::string ext_add;
  std::string trk_add;
  bool account_switch = false;  // Add_CodeSite_Number
  std::string fields;           // Grandstream field count
  std::string prefix;
  std::string digits;
};

// Site n's values from memory (SiteSettings), as the window shows them.
SiteParameters Site_Parameters_Of(const SiteSettings& sites, int site);
// Takes the values into site n's entries and writes them to [Corvex<n>] in
// one write: MultiAction, Zone, Pabx, Name, Add_CodeSite_Number, ExtAdd,
// TrkAdd and the three Grandstream keys (for every format). Blanks are
// removed from the zone and the add codes, the name is trimmed. For site 1
// [NamePABX] Name is emptied. No other site's section is touched. A zone
// that is none (Zone_Storable) is refused, and then nothing changes, in
// memory or in the file. Not_Written when the file could not be written
// (memory holds the new values all the same).
enum class SiteParametersSave { Saved, Zone_Refused, Not_Written };
SiteParametersSave Save_Site_Parameters(SiteSettings& sites, int site, SiteParameters values);

// The first site's format window: its format, add codes, account-code switch
// and Grandstream values, always site 1's own (never the current site's,
// which the intake changes while the window is open).
struct FirstSiteFormat {
  int format_entry = 0;
  std::string ext_add;
  std::string trk_add;
  bool account_switch = false;
  std::string fields;
  std::string prefix;
  std::string digits;
};
FirstSiteFormat First_Site_Format_Of(const SiteSettings& sites);
// Stores the window's values at its close into site 1's entries and
// [Corvex1], with their mirrors in [Systems]: the format (Pabx) and the
// switch always, the add codes without blanks, and the Grandstream values
// only when the Grandstream entry is chosen and its boxes shown. False when
// the file could not be written.
bool Save_First_Site_Format(SiteSettings& sites, const FirstSiteFormat& values, bool grandstream_shown);

}  // namespace ovira
