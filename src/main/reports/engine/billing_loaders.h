#pragma once
// What a Billing report loads for its current item: which of the six
// loaders reads the month files and for which item text, the query each one
// asks of [Data] (item and site always bound), and the tests a loaded row
// must pass before it joins the report's calls.
#include <string>
#include <string_view>
#include <vector>

#include "main/reports/engine/call_row.h"
#include "main/reports/engine/month_reader.h"
#include "main/reports/engine/report_criteria.h"

namespace ovira {

enum class BillingLoader { Department, User, Trunk, Call_Type, Destination_Group, Dial_Number };

struct BillingLoad {
  BillingLoader loader = BillingLoader::Department;
  std::string item;
  bool operator==(const BillingLoad&) const = default;
};

// The loads of the current item, from the group, the title and the label
// (entry 1 of the selection, trimmed), walked in order over all month files.
// No load at all for "[ All Extension ]" and the destination "[ ALL ]".
struct BillingDispatch {
  std::vector<BillingLoad> loads;
  // A destination item was loaded: the window's title label is rewritten.
  bool destination_caption = false;
  // An extension or trunk title that names nothing between "<" and ">":
  // nothing is loaded, and this says why.
  std::string unusable_title;
};
BillingDispatch Billing_Dispatch(const ReportCriteria& c);

// The [Space] value a Billing report selects: "0" for every site, the empty
// text for site 1 (its calls carry no site number), else the site number.
std::string Billing_Space_Filter(std::string_view report_pabx);

// How a typed dialled number selects calls: upper case, blanks removed, and
// "?", "X", "/", "\" and "-" made "+"; then "+p+" contains p, "+p" ends
// with p, "p+" begins with p (every "+" dropped from p), and anything else is
// the whole number, a "+" inside it kept.
struct DialNumberPattern {
  enum class Match { Equals, Begins_With, Ends_With, Contains };
  Match match = Match::Equals;
  std::string text;
  bool operator==(const DialNumberPattern&) const = default;
};
DialNumberPattern Billing_Dial_Number_Pattern(std::string_view typed);

// The query of one load: the item's condition where its loader has one, and
// the site when the filter is not "0".
CallQuery Billing_Query(const BillingLoad& load, std::string_view space_filter);

// Class and carrier items ("[ Local ]", "[ CAT - 001 ]", ...): the call's
// destination group read as a number, against the class's range; the local
// class also takes the site's own zone and 9999, which long distance leaves
// out; a carrier is an international call dialled through its access code.
// Any other item passes every call.
bool Passes_Class_Item(std::string_view item, const CallRow& call, std::string_view current_zone);

// The carrier of a destination-group report whose label is a carrier: the
// call was dialled through that carrier's access code. Any other label
// passes every call.
bool Passes_Carrier_Label(std::string_view label, const CallRow& call);

// What a loaded row must pass beyond its query.
struct BillingLoadTests {
  std::string dial_code = "ALL";  // the dial-code choice: "ALL", "" or one code
  std::string label;              // entry 1 of the selection, trimmed
  std::string current_zone;
};
// A row with no user is no call of the report; with a dial code chosen, the
// call's own must be it exactly; the loader's row test; and the call must
// belong to one of the eight classes.
bool Billing_Load_Keeps(const BillingLoad& load, const BillingLoadTests& tests, const CallRow& call);

}  // namespace ovira
