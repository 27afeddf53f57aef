#pragma once
// The live call list's rules without a screen: a ring line read back as a
// call, the column texts, the row filter, the head rows and the titles.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shared/list_column_layout.h"
#include "shared/list_field_titles.h"
#include "shared/reload_find_settings.h"
#include "shared/sites.h"
#include "shared/text_rows_model.h"
#include "shared/timer_settings.h"

namespace ovira {

inline constexpr int kListHeadRows = 5;   // blank, site, blank, title, blank
inline constexpr int kListTailRows = 3;   // blank rows below the last call row
inline constexpr uint32_t kListBlue = 0x00FF0000;  // counted calls
inline constexpr uint32_t kListRed = 0x000000FF;   // uncounted calls

// A ring line read back as the output record the list shows. field[F] is
// the value of field number F (1 Space .. 20 Department); element 0 is
// unused.
struct ListCall {
  std::array<std::string, kListColumns + 1> field{};
  int destype = 0;          // the call class, 0 when the line holds none
  std::string dial_code;
  bool counted = false;     // Show "1"
};

// Field numbers of the values the list reads by name.
inline constexpr int kFieldSpace = 1;
inline constexpr int kFieldDialNumber = 3;
inline constexpr int kFieldAuthorize = 7;
inline constexpr int kFieldExtension = 9;
inline constexpr int kFieldTrunk = 11;
inline constexpr int kFieldDestination = 18;
inline constexpr int kFieldDestinationGroup = 19;
inline constexpr int kFieldDepartment = 20;

// A ring line as a call: values split at "|", status, destination and
// department in the interface language, and an account code in angle
// brackets replaced by "< caller's name >" unless the administrator is
// logged on. Nothing for a line that is empty after trimming.
std::optional<ListCall> Map_Ring_Line(std::string_view line, std::string_view str_Language, bool administrator);

// What the column texts read besides the call.
struct ListTextSettings {
  const ListColumnLayout& layout;
  const CallingShowFlags& show;
  const ReloadSettings& reload;
  bool status_ShowNameInReport = false;
  // The name of an extension in the interface language, empty when unknown.
  std::function<std::string(const std::string& extension)> extension_name;
  // The field number of each list column, when the caller has read them
  // once for many rows (List_Column_Fields); otherwise read from the layout.
  const std::array<int, kListColumns + 1>* fields = nullptr;
};

// The field number of each list column 1..20 (element 0 unused).
std::array<int, kListColumns + 1> List_Column_Fields(const ListColumnLayout& layout);

// The department as the list shows it: cut before the extension, the root
// named PABX, the brackets gone; a path without an extension unchanged.
std::string Short_Department(std::string_view department);

// The text of list column 1..20 (element 0 unused) for the call.
std::array<std::string, kListColumns + 1> List_Row_Text(const ListCall& call, const ListTextSettings& settings);

// The call-kind and site test. A class-9 call counts as not counted. An
// uncounted call is shown when every uncounted call is asked for. Site "0"
// shows every site, "1" the calls with an empty Space, "2".."9" that digit.
bool Filter_Call_Kind_And_Site(ListCall& call, const CallingShowFlags& show, std::string_view str_Show_Site);

// Whether a filtered call is placed: it passed the kind, site and find
// tests, and an uncounted call only while uncounted calls are listed.
bool Call_Row_Placed(bool shown, const ListCall& call, const CallingShowFlags& show);


// The site row: empty but for the column of field 3, which names the chosen
// site ("PABX-2 (Branch)"); empty while all sites are shown.
std::array<std::string, kListColumns + 1> List_Site_Row(const ListColumnLayout& layout, std::string_view str_Show_Site,
                                                      const SiteSettings& sites);

// The keyboard's site choice: "0" for A, "1".."9" for the digits and F1..F9
// when that site is active; nothing for any other key or an inactive site.
// Keys are Qt key codes.
std::optional<std::string> Site_Key_Choice(int key, const SiteSettings& sites);

}  // namespace ovira
