/*
 * Decides what a Billing report reads and which of the rows read it keeps. Billing_Dispatch turns
 * the selection into loads, Billing_Query turns a load into conditions on the data, and
 * Billing_Load_Keeps tests what conditions on single fields do not cover, such as number ranges
 * and carrier codes. Selection labels are compared as whole texts, brackets and blanks included,
 * so a label changed elsewhere must change here too. Nothing is kept between calls: results depend
 * on the arguments alone.
 */
#include "main/reports/engine/billing_loaders.h"

#include <array>

#include "shared/department_path.h"
#include "shared/text.h"

namespace ovira {

namespace {

// The trimmed text between the first "<" and the first ">", when the text
// has both in that order.
bool Key_Between_Brackets(std::string_view text, std::string& key) {
  // Each search finds the first sign in the whole text, so "a>b <12>" is refused: its first ">"
  // comes before the "<". On refusal the key is left as it was.
  const std::size_t open = text.find('<');
  const std::size_t close = text.find('>');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return false;
  key = Trim_Blanks(text.substr(open + 1, close - open - 1));
  return true;
}

bool Is_Select_All_Label(std::string_view label, std::string_view all, std::string_view some) {
  return label == all || label == some;
}

// A text read as a number the way a group code is: its leading numeric part,
// 0 when there is none.
long long Group_Number(std::string_view text) { return Val_Whole(text); }

// These codes and the one below repeat those in kCarrierLabels. A carrier added only to the labels
// would have its calls pass under "[ OTHER - XXX ]" as well.
constexpr std::array<std::string_view, 7> kCarrierCodes = {"001", "009", "007", "008", "005", "004", "006"};
constexpr std::string_view kTtAndTCode = "1549";

bool Dialled_Through_No_Carrier(std::string_view number) {
  for (std::string_view code : kCarrierCodes)
    if (number.starts_with(code)) return false;
  return !number.starts_with(kTtAndTCode);
}

struct CarrierLabel {
  std::string_view label;
  std::string_view code;  // empty: through none of the carriers
};
constexpr std::array<CarrierLabel, 9> kCarrierLabels = {{
    {"[ CAT - 001 ]", "001"},
    {"[ CAT - 009 ]", "009"},
    {"[ TOT - 007 ]", "007"},
    {"[ TOT - 008 ]", "008"},
    {"[ AIS - 005 ]", "005"},
    {"[ DTAC - 004 ]", "004"},
    {"[ TRUE - 006 ]", "006"},
    {"[ TT&T - 1549 ]", "1549"},
    {"[ OTHER - XXX ]", ""},
}};

// For a carrier label: true and whether the number was dialled through it.
bool Carrier_Test(std::string_view label, std::string_view number, bool& passes) {
  // For a label not in the table, passes is left untouched. Callers set it beforehand, and
  // Passes_Carrier_Label relies on this to let other labels through.
  for (const CarrierLabel& c : kCarrierLabels) {
    if (label != c.label) continue;
    passes = c.code.empty() ? Dialled_Through_No_Carrier(number) : number.starts_with(c.code);
    return true;
  }
  return false;
}

}  // namespace

// For departments and extensions, a bracketed label means a choice of several, and the title then
// names the current item; otherwise the label is the item. A group not listed here gives no loads.
BillingDispatch Billing_Dispatch(const ReportCriteria& c) {
  BillingDispatch d;
  const std::string& group = c.str_Report_Group;
  const std::string& title = c.str_Report_Title;
  const std::string label = Trim_Blanks(c.str_Report_Select_List.Entry(1));
  std::string key;
  if (group == "DEP") {
    const bool many = Is_Select_All_Label(label, "[ All Department ]", "[ Some Department ]");
    d.loads.push_back({BillingLoader::Department, many ? title : label});
  } else if (group == "EXT") {
    const bool from_list = label.starts_with("[");
    if (from_list && title == "[ All Extension ]") return d;
    const std::string& named = from_list ? title : label;
    // A path names its extension by its last node: a department name before
    // it may hold "<" and ">".
    key = Extension_Of_Label(named);
    // The brackets are tried only when the label gave no extension, and they fill the same key.
    if (key.empty() && !Key_Between_Brackets(named, key)) {
      d.unusable_title = named;
      return d;
    }
    d.loads.push_back({BillingLoader::User, key});
  } else if (group == "TRK") {
    if (!Key_Between_Brackets(title, key)) {
      d.unusable_title = title;
      return d;
    }
    d.loads.push_back({BillingLoader::Trunk, key});
    // The text after the colon is loaded as a trunk too: "<12> : Main" loads 12, then Main. A name
    // equal to the key is skipped, since it would run the same query twice.
    if (const std::size_t colon = title.find(':'); colon != std::string::npos) {
      const std::string name = Trim_Blanks(std::string_view(title).substr(colon + 1));
      if (!name.empty() && name != key) d.loads.push_back({BillingLoader::Trunk, name});
    }
  } else if (group == "DES") {
    // Returns before destination_caption is set, so the title label is not rewritten for this
    // choice.
    if (title == "[ ALL ]") return d;
    if (title.starts_with("["))
      d.loads.push_back({BillingLoader::Call_Type, title});
    else
      d.loads.push_back({BillingLoader::Destination_Group, Trim_Blanks(Mid_Chars(title, 2, 6))});
    // Set for both kinds of destination load. The group code above is cut from a fixed place in
    // the title, not looked up between brackets as a trunk's key is.
    d.destination_caption = true;
  } else if (group == "DIAL") {
    d.loads.push_back({BillingLoader::Dial_Number, label});
  }
  return d;
}

std::string Billing_Space_Filter(std::string_view report_pabx) {
  return report_pabx == "1" ? std::string() : std::string(report_pabx);
}

DialNumberPattern Billing_Dial_Number_Pattern(std::string_view typed) {
  const std::string p = Call_Number_Search_Text(typed);
  using M = DialNumberPattern::Match;
  // Only a "+" at an end makes a pattern: "12+34" must equal the whole number, "12+" begins with
  // 12, and "+12+34" ends with 1234, its inner "+" dropped as well.
  const bool first = p.starts_with('+');
  const bool last = p.ends_with('+');
  if (!first && !last) return {M::Equals, p};
  const M match = first && last ? M::Contains : first ? M::Ends_With : M::Begins_With;
  return {match, Remove_Every(p, "+")};
}

CallQuery Billing_Query(const BillingLoad& load, std::string_view space_filter) {
  CallQuery q;
  switch (load.loader) {
    case BillingLoader::Department:
    case BillingLoader::Call_Type:
      break;  // picked by the row tests
    case BillingLoader::User:
      q.equals.push_back({"User", load.item});
      break;
    case BillingLoader::Trunk:
      q.equals.push_back({"Trunk", load.item});
      break;
    case BillingLoader::Destination_Group:
      q.equals.push_back({"DestinationGroup", load.item});
      break;
    case BillingLoader::Dial_Number: {
      const DialNumberPattern p = Billing_Dial_Number_Pattern(load.item);
      using M = DialNumberPattern::Match;
      if (p.match == M::Equals) q.equals.push_back({"DialNumber", p.text});
      if (p.match == M::Begins_With) q.begins_with.push_back({"DialNumber", p.text});
      if (p.match == M::Ends_With) q.ends_with.push_back({"DialNumber", p.text});
      if (p.match == M::Contains) q.contains.push_back({"DialNumber", p.text});
      break;
    }
  }
  // Only "0" leaves the site out. The empty filter of site 1 is a real condition, asking for rows
  // whose Space is empty.
  if (space_filter != "0") q.equals.push_back({"Space", std::string(space_filter)});
  return q;
}

bool Passes_Class_Item(std::string_view item, const CallRow& call, std::string_view current_zone) {
  const long long g = Group_Number(call.DestinationGroup);
  const long long zone = Group_Number(current_zone);
  const auto in = [g](long long low, long long high) { return g >= low && g <= high; };
  if (item == "[ Internal ]") return in(1000, 1099);
  if (item == "[ Incoming ]") return in(2000, 2999);
  // The lower bound covers the zone test too: a group and a zone that both read as 0 would
  // otherwise match as local. With zone 3100, a call of group 3100 is local here and left out of
  // "[ Long Dx ]".
  if (item == "[ Local ]") return g >= 1100 && (g <= 1999 || g == zone || g == 9999);
  if (item == "[ Mobile ]") return in(3500, 3999);
  if (item == "[ Long Dx ]") return in(3000, 3499) && g != zone;
  if (item == "[ Over Sea ]") return in(4000, 4999);
  if (item == "[ Tie Line ]") return in(5000, 5999);
  if (item == "[ Tel Net ]") return in(6000, 6999);
  bool through = true;
  // A carrier item needs both the overseas range and the access code: for "[ CAT - 001 ]", group
  // 4100 dialled as 00144 passes, group 3200 does not.
  if (Carrier_Test(item, call.DialNumber, through)) return in(4000, 4999) && through;
  return true;
}

bool Passes_Carrier_Label(std::string_view label, const CallRow& call) {
  bool through = true;
  // The result is not needed, as through stays true for a label that is no carrier. The
  // destination group is not tested here, unlike for a carrier item in Passes_Class_Item.
  Carrier_Test(label, call.DialNumber, through);
  return through;
}

bool Billing_Load_Keeps(const BillingLoad& load, const BillingLoadTests& tests, const CallRow& call) {
  if (Trim_Blanks_View(call.User).empty()) return false;
  // Only the call's code is trimmed, so the chosen one must come without outer blanks. An empty
  // choice keeps just the calls whose code is blank.
  if (tests.dial_code != "ALL" && Trim_Blanks_View(call.DialCode) != tests.dial_code) return false;
  if (load.loader == BillingLoader::Call_Type && !Passes_Class_Item(load.item, call, tests.current_zone))
    return false;
  // Only call-type and destination-group loads have a row test of their own; for the other loaders
  // the item is not looked at here.
  if (load.loader == BillingLoader::Destination_Group && !Passes_Carrier_Label(tests.label, call)) return false;
  return call.Destype >= 1 && call.Destype <= 8;
}

}  // namespace ovira
