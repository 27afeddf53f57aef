#include "main/rating/destination_classifier.h"

#include "main/rating/fixed_line_plan.h"
#include "main/rating/mobile_block_plan.h"
#include "main/rating/short_number_plan.h"
#include "shared/text.h"

namespace ovira {

namespace {

constexpr std::string_view kAccessPrefix = "1234";

bool Begins(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool Is_Mobile_Lead(std::string_view first_two) { return first_two == "06" || first_two == "08" || first_two == "09"; }

// Keeps the first `keep` characters of the dialled number.
void Cut(CurrentCall& call, long keep) { call.str_Call_DialNumber = Left_Chars(call.str_Call_DialNumber, keep); }

void Cut_Mobile(CurrentCall& call, bool unlimited) {
  if (unlimited) return;
  const std::string& dial = call.str_Call_DialNumber;
  long length = static_cast<long>(Char_Count(dial));
  if (call.int_Call_Prefix_Length == 0) {
    if (length > 10 && Left_Chars(dial, 1) == "0") Cut(call, 10);
  } else {
    if (length > 14 && Left_Chars(dial, 5) == "12340") Cut(call, 14);
  }
}

void Cut_Long_Distance(CurrentCall& call, bool unlimited) {
  const std::string& dial = call.str_Call_DialNumber;
  long length = static_cast<long>(Char_Count(dial));
  if (call.int_Call_Prefix_Length == 0) {
    if (Left_Chars(dial, 2) == "01") {
      // The "01" form carries one more digit; it is cut even when numbers
      // are otherwise kept whole.
      if (length >= 10) Cut(call, 10);
    } else if (!unlimited && length >= 9 && Left_Chars(dial, 1) == "0") {
      Cut(call, 9);
    }
  } else if (!unlimited) {
    if (Mid_Chars(dial, 5, 2) == "01") {
      if (length >= 14) Cut(call, 14);
    } else if (length >= 13) {
      Cut(call, 13);
    }
  }
}

void Take_Names(CurrentCall& call, const CodeRecord& code) {
  call.str_Call_DestinationThai = code.Cell(1);
  call.str_Call_DestinationEnglish = code.Cell(2);
}

// A tie-line or tel-net row with charge mode "0" carries one fixed charge for
// the call; with another mode its amount is the rate.
void Flat_Charge_Rule(CurrentCall& call, const CodeRecord& code) {
  std::string amount = Trim_Blanks(code.Cell(8));
  if (Val_Number(amount) <= 0) return;
  if (Trim_Blanks_View(code.Cell(6)) == "0")
    call.str_Call_Charge = amount;
  else
    call.str_Call_Rate = amount;
}

void Trunk_Mark(CurrentCall& call, const ClassifierInputs& in, std::string_view lead, std::string_view name,
                std::string_view destype) {
  if (Trim_Blanks_View(in.settings.Status_Do_TielineGroupShow) == "0") {
    call.str_Call_DestinationThai = std::string(lead) + call.str_Call_DestinationThai;
    call.str_Call_DestinationEnglish = std::string(lead) + call.str_Call_DestinationEnglish;
  } else {
    call.str_Call_DestinationThai = name;
    call.str_Call_DestinationEnglish = name;
  }
  call.str_Call_Destype = destype;
  call.int_Call_Show = 1;
}

void Name_In_Language(CurrentCall& call, const ClassifierSettings& settings) {
  call.str_Call_Destination =
      settings.str_Language == "Thai" ? call.str_Call_DestinationThai : call.str_Call_DestinationEnglish;
}

// Group from the number alone: the prefix "00021", the rate-code tables, the
// 02 area and the built-in numbering plan. Empty when nothing places it.
std::string Destination_Group_For(std::string_view working_number, const std::string& dial_number,
                                  CodeRecord& code, const ClassifierInputs& in) {
  const std::string& own_zone = in.settings.str_Current_Zone;
  const std::string trimmed_dial = Trim_Blanks(dial_number);
  const long w_length = static_cast<long>(Char_Count(working_number));

  if (Char_Count(trimmed_dial) >= 5 && Trim_Blanks(Left_Chars(trimmed_dial, 5)) == "00021") return "9999";
  if (Find_Rate_Code_Row(in.tables, working_number, code)) return Trim_Blanks(code.Cell(7));
  if ((w_length >= 2 && Begins(working_number, "02")) || (w_length >= 3 && Begins(working_number, "012")))
    return "3001";

  std::string group;
  if (Begins(working_number, "01")) {
    if (w_length >= 7) {
      // "01" stands for the leading zero: 0132150 is placed like 032150.
      group = Find_Fixed_Line_Group(Val_Number(Left_Chars(working_number, 7)) - 100000);
      if (group.empty()) group = own_zone;
    } else {
      Find_Short_Number_Group(working_number, own_zone, group);
    }
    return group;
  }
  if (w_length >= 6) {
    double key = Val_Number(Left_Chars(working_number, 6));
    group = Find_Fixed_Line_Group(key);
    if (!group.empty()) return group;
    if (Trim_Blanks_View(in.settings.Status_Do_Show_Mobile_Only) == "1") return "3500";
    group = Find_Mobile_Block_Group(key);
    if (!group.empty()) return group;
    return Is_Mobile_Lead(Trim_Blanks(Left_Chars(working_number, 2))) ? "3500" : own_zone;
  }
  Find_Short_Number_Group(working_number, own_zone, group);
  return group;
}

// A trunk zone outside the long-distance numbering stands for the own zone;
// the trunk's code is kept for the charge.
void Keep_Trunk_Zone_Aside(CurrentCall& call, const ClassifierSettings& settings) {
  call.str_Call_Trunk_Zone_Kept.clear();
  if (Left_Chars(Trim_Blanks(call.str_Call_Trunk_Zone), 1) != "3") {
    call.str_Call_Trunk_Zone_Kept = call.str_Call_Trunk_Zone;
    call.str_Call_Trunk_Zone = settings.str_Current_Zone;
  }
}

// Notes the access prefix's length and returns the number looked up: the
// dialled number without it.
std::string Working_Number(CurrentCall& call) {
  const std::string trimmed_dial = Trim_Blanks(call.str_Call_DialNumber);
  const long trimmed_length = static_cast<long>(Char_Count(trimmed_dial));
  call.int_Call_Prefix_Length = 0;
  if (trimmed_length >= 4 && Trim_Blanks(Left_Chars(trimmed_dial, 4)) == kAccessPrefix) call.int_Call_Prefix_Length = 4;
  return Trim_Blanks(
      Mid_Chars(call.str_Call_DialNumber, call.int_Call_Prefix_Length + 1, trimmed_length - call.int_Call_Prefix_Length));
}

void Mark_Internal(CurrentCall& call) {
  call.str_Call_DestinationThai = "โทรภายใน";
  call.str_Call_DestinationEnglish = "Internal";
  call.str_Call_DestinationGroup = "1000";
  call.int_Call_Show = 1;
}

// Class (Destype), names and shown mark from the group's first digits.
void Class_From_Group(CurrentCall& call, CodeRecord& code, const ClassifierInputs& in, bool incoming) {
  const std::string& group = call.str_Call_DestinationGroup;
  const double v = Val_Number(Left_Chars(group, 2));
  const double d = Val_Number(Left_Chars(group, 1));
  const bool unlimited = Val_Number(in.settings.str_DialNumber_Ovira_UnLimit) != 0;
  call.int_Call_Show = 1;
  if (v >= 10 && v < 11) {
    Take_Names(call, code);
    call.str_Call_Destype = "1";
  } else if (v >= 20 && v <= 29) {
    Take_Names(call, code);
    call.str_Call_Destype = "2";
  } else if (v >= 11 && v <= 19) {
    Take_Names(call, code);
    call.str_Call_Destype = "3";
  } else if (v >= 35 && v <= 39) {
    Find_Mobile_Row(in.tables, call, code);
    Cut_Mobile(call, unlimited);
    Take_Names(call, code);
    call.str_Call_Destype = "4";
  } else if (v >= 30 && v < 35) {
    Find_LongDx_Row(in.tables, call, code);
    Cut_Long_Distance(call, unlimited);
    Take_Names(call, code);
    call.str_Call_Destype = group == Trim_Blanks_View(call.str_Call_Trunk_Zone) ? "3" : "5";
  } else if (d == 4) {
    Take_Names(call, code);
    call.str_Call_Destype = "6";
    // An incoming "international" number that is one of our own trunks'
    // port numbers is not a call from abroad.
    if (incoming && in.is_trunk_port_listed && in.is_trunk_port_listed(call.str_Call_DialNumber)) {
      call.str_Call_DestinationGroup = "9999";
      call.str_Call_DestinationThai = "นอกเงื่อนไข";
      call.str_Call_DestinationEnglish = "No Asign";
      call.str_Call_Destype = "3";
    }
  } else if (d == 5 || Left_Chars(call.str_Call_Trunk_Zone, 1) == "5") {
    Take_Names(call, code);
    Flat_Charge_Rule(call, code);
    call.str_Call_Destype = "7";
  } else if (d == 6) {
    Take_Names(call, code);
    Flat_Charge_Rule(call, code);
    call.str_Call_Destype = "8";
  } else {
    Find_LongDx_Row(in.tables, call, code);
    Take_Names(call, code);
    call.str_Call_Destype = "9";
    call.int_Call_Show = 0;
  }
}

// An incoming call is named "Incoming Call"; the caller's destination follows
// unless its number is empty or the settings show incoming calls as one group.
void Name_Incoming(CurrentCall& call, CodeRecord& code, const ClassifierInputs& in) {
  call.str_Call_Destype = "2";
  if (Trim_Blanks_View(call.str_Call_DialNumber).empty() || Trim_Blanks_View(in.settings.IncomingGroupShow) == "1") {
    call.str_Call_DestinationThai = "โทรเข้า";
    call.str_Call_DestinationEnglish = "Incoming Call";
  } else {
    const std::string& dial = call.str_Call_DialNumber;
    long length = static_cast<long>(Char_Count(dial));
    if (Left_Chars(dial, 1) != "0" && length != 10) {
      call.str_Call_DestinationThai = "นอกเงื่อนไข";
      call.str_Call_DestinationEnglish = "No Asign";
      if (length > 10) Find_Incoming_Country(in.tables, call, code);
    }
    call.str_Call_DestinationThai = "โทรเข้า - " + call.str_Call_DestinationThai;
    call.str_Call_DestinationEnglish = "Incoming Call - " + call.str_Call_DestinationEnglish;
  }
  call.int_Call_Show = 1;
}

void Take_Owner_Names(CurrentCall& call, const ClassifierInputs& in, const std::string& working) {
  if (Trim_Blanks_View(in.settings.MapCall) == "1") Find_Phone_Book_Name(in.owners, working, call);
  if (Trim_Blanks_View(in.settings.MapCode) == "1" && !call.str_Call_Authorize.empty())
    Find_Code_Owner_Name(in.owners, call.str_Call_Authorize, call);
}

}  // namespace

void Classify_Destination(CurrentCall& call, CodeRecord& code, const ClassifierInputs& in) {
  code.Clear();
  Keep_Trunk_Zone_Aside(call, in.settings);
  const std::string working = Working_Number(call);

  // The destination group of the working number.
  call.str_Call_DestinationGroup = Destination_Group_For(working, call.str_Call_DialNumber, code, in);

  // A short mobile number is not a mobile call unless the access prefix
  // made it long enough.
  if (call.str_Call_DestinationGroup == "3500" && Char_Count(call.str_Call_DialNumber) < 9)
    call.str_Call_DestinationGroup = "9999";

  // Internal calls end here.
  if (Trim_Blanks_View(call.str_Call_Destype) == "1") {
    Mark_Internal(call);
    Name_In_Language(call, in.settings);
    return;
  }

  // A group that is not four digits long names no destination.
  const bool incoming = Trim_Blanks_View(call.str_Call_Destype) == "2";
  if (Char_Count(Trim_Blanks_View(call.str_Call_DestinationGroup)) != 4)
    call.str_Call_DestinationGroup = "9999";
  else
    call.str_Call_DestinationGroup = Trim_Blanks(call.str_Call_DestinationGroup);

  Class_From_Group(call, code, in, incoming);

  // Trunk marks; a trunk with both ends as tel net.
  if (Trim_Blanks_View(in.trunk.TieLine) == "1") Trunk_Mark(call, in, "Tie Line - ", "Tie Line", "7");
  if (Trim_Blanks_View(in.trunk.TelNet) == "1") Trunk_Mark(call, in, "Tel Net - ", "Tel Net", "8");

  if (incoming) Name_Incoming(call, code, in);
  Take_Owner_Names(call, in, working);

  // Destination names in the chosen language.
  Name_In_Language(call, in.settings);
}

}  // namespace ovira
