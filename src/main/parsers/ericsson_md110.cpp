/*
 * Turns fixed-column call lines into a call whose type is worked out from code letters and field
 * lengths. Parse_Md110 serves the formats with a four-character duration and gets its positions
 * and a rule function from an Md110Member; Parse_Bc12 serves the two formats with a five-character
 * one. Both test the frame, cut the fields as printed, then move values between extension, number
 * and trunk, since the same columns can hold a different party from call to call. Keys and
 * Finish_Call come last. A call type that no rule sets stays as it was.
 */
#include "main/parsers/ericsson_md110.h"

#include <algorithm>
#include <array>
#include <utility>

#include "main/parsers/column_frame.h"
#include "shared/text.h"

namespace ovira {

namespace {

size_t Size(const std::string& text) { return Char_Count(text); }

bool One_Of(std::string_view code, std::initializer_list<std::string_view> codes) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// ---------------------------------------------------------------------------
// The BC 6 family: duration "hmmt", one record frame, four members.

struct Md110Member;
using Md110Rules = void (*)(ParserRun& run, std::string_view work, const Md110Member& m);

// Number and extension stand here for cutting and again in the frame as fields that must be
// filled, so a change to one needs the same change in the other.
struct Md110Member {
  ColumnFrame frame;
  Cols number;
  Cols extension;
  Cols account;
  Cols trunk;        // read only when the line reaches its last column
  bool dial_code;    // characters 24-33
  bool month_test;   // live edition: characters 1-2 must read 1..12
  // Runs after the fields are cut and before Finish_Call. It may rewrite extension, number, trunk,
  // user, call type and status.
  Md110Rules rules;
};

constexpr Cols kCodeField{21, 24};
// Column 24 belongs to both ranges, so a four-character code also gives the dial code its first
// character.
constexpr Cols kDialCode{24, 33};

constexpr ColumnFrame Md110_Frame(int length, int length_or, int at_least, Cols number, Cols extension) {
  ColumnFrame f;
  f.length = length;
  f.length_or = length_or;
  f.at_least = at_least;
  f.duration = {10, 13};
  f.duration_size = 4;
  f.filled[0] = number;
  f.filled[1] = extension;
  return f;
}

// With a trunk range of 100-105, a line of 98 characters has no trunk field and one of 105 has.
bool Has_Trunk_Field(std::string_view work, const Md110Member& m) {
  return Char_Count(work) >= static_cast<size_t>(m.trunk.to);
}

// "A" in the code field marks a transfer; nothing else marks the call.
void Transfer_Status_From_Code(ParserRun& run, std::string_view work) {
  // Other codes leave the status alone; the rules that call this rely on Take_Dial_Code having
  // emptied it.
  if (Cut(work, kCodeField) == "A") Mark_Transfer(run);
}

void Bc6_Rules(ParserRun& run, std::string_view work, const Md110Member& m) {
  CurrentCall& call = run.call;
  const std::string code = Cut(work, kCodeField);
  // With access "9" and number "021234567" the number becomes "9021234567". A longer access code
  // is not put in front.
  const std::string access = Cut(work, {25, 32});
  // A one-character access code is part of the number dialled.
  if (Size(access) == 1) call.str_Call_DialNumber = access + call.str_Call_DialNumber;
  // The extension stands in as trunk when the line is too short for a trunk field.
  call.str_Call_Trunk = call.str_Call_Extension;
  if (Has_Trunk_Field(work, m)) call.str_Call_Trunk = Cut(work, m.trunk);

  std::string& ext = call.str_Call_Extension;
  std::string& number = call.str_Call_DialNumber;
  if (code.empty() && Size(access) == 1) call.str_Call_Destype = "1";
  if (One_Of(code, {"J", "I", "N"})) call.str_Call_Destype = "1";
  if (code == "NI") {
    call.str_Call_Destype = "1";
    // The trunk is saved as the next party before the extension replaces it. With extension
    // "0812345678" and number "2001", the swap then gives extension "2001", number and trunk
    // "0812345678", and type "2".
    call.str_Call_Next = call.str_Call_Trunk;
    call.str_Call_Trunk = ext;
    // The user stays the extension field as printed.
    if (Size(number) < Size(ext)) {
      call.str_Call_Destype = "2";
      std::swap(ext, number);
      call.str_Call_Trunk = number;
    }
  }
  if (code == "NJ") {
    call.str_Call_Destype = "1";
    call.str_Call_Next = call.str_Call_Trunk;
    call.str_Call_Trunk = ext;
  }
  const bool transfer_code = One_Of(code, {"A", "L", "T"});
  // Unlike the NI case above, the user follows the swap here.
  if (transfer_code && access.empty() && Size(number) < Size(ext)) {
    call.str_Call_Destype = "2";
    std::swap(ext, number);
    call.str_Call_User = ext;
  }
  // Cannot undo the swap above, which leaves the two lengths unequal. Extension "2001" and number
  // "2002" make an internal call.
  if (transfer_code && Size(access) < 2 && Size(ext) == Size(number)) call.str_Call_Destype = "1";

  // Comes last, because the arrow text needs the next party set above. This member does not run
  // Take_Dial_Code, so the remaining codes clear the status here.
  if (code == "A")
    Mark_Transfer(run);
  else if (One_Of(code, {"NJ", "NI", "N"}))
    Set_Status_Words(run, " -> " + call.str_Call_Next, " -> " + call.str_Call_Next);
  else
    call.str_Call_Status.clear();
}

void Bc6_Std_Rules(ParserRun& run, std::string_view work, const Md110Member& m) {
  CurrentCall& call = run.call;
  // Read before the swaps below change the extension. Unless a trunk of six characters follows, an
  // extension field of six is itself the trunk of an incoming call.
  const bool six = Size(call.str_Call_Extension) == 6;
  if (Has_Trunk_Field(work, m)) {
    call.str_Call_Trunk = Cut(work, m.trunk);
    // A short value in the trunk columns is the other party. Extension field "123456" with trunk
    // field "2001" is incoming, with extension "2001" and trunk "123456"; extension "2005" with
    // "2001" is internal, and "2001" becomes the number. A full six-character trunk leaves the
    // call type alone.
    if (Size(call.str_Call_Trunk) < 6) {
      if (six) {
        call.str_Call_Destype = "2";
        call.str_Call_DialNumber.clear();
        std::swap(call.str_Call_Extension, call.str_Call_Trunk);
      } else {
        call.str_Call_Destype = "1";
        call.str_Call_DialNumber = call.str_Call_Trunk;
      }
    }
  } else if (six) {
    call.str_Call_Destype = "2";
    // The order matters: each value is copied on before its field is overwritten or cleared.
    call.str_Call_Trunk = call.str_Call_Extension;
    call.str_Call_Extension = call.str_Call_DialNumber;
    call.str_Call_DialNumber.clear();
  } else {
    call.str_Call_Destype = "1";
    call.str_Call_Trunk = call.str_Call_DialNumber;
  }
  call.str_Call_User = call.str_Call_Extension;
  Transfer_Status_From_Code(run, work);
}

void Bc8_Form2_Rules(ParserRun& run, std::string_view work, const Md110Member& m) {
  CurrentCall& call = run.call;
  // Stops one column short of kCodeField, so that the dial code's first character in column 24
  // does not blend into the code.
  const std::string code = Cut(work, {21, 23});
  const bool long_line = Has_Trunk_Field(work, m);
  if (code == "NJ" || code == "J") {
    call.str_Call_Destype = "1";
    // On a long line the trunk columns hold the called party of an internal call; the trunk then
    // repeats that number.
    if (long_line) call.str_Call_DialNumber = Cut(work, m.trunk);
    call.str_Call_Trunk = call.str_Call_DialNumber;
  } else if (code == "NI" || code == "I" || (!long_line && (code == "L" || code == "T"))) {
    call.str_Call_Destype = "2";
    // The caller is the dialled-number field, or the trunk field of a long
    // line; a 6-character extension field is the trunk.
    const std::string extension_field = call.str_Call_Extension;
    call.str_Call_Extension = long_line ? Cut(work, m.trunk) : call.str_Call_DialNumber;
    // On a long line, extension field "123456" and trunk field "2001" give extension "2001" and
    // trunk "123456". With an extension field of another length the trunk becomes "2001" too,
    // which is why the field was saved first.
    call.str_Call_Trunk = Size(extension_field) == 6 ? extension_field : call.str_Call_Extension;
    call.str_Call_DialNumber.clear();
  } else if (long_line) {
    call.str_Call_Trunk = Cut(work, m.trunk);
  }
  call.str_Call_User = call.str_Call_Extension;
  Transfer_Status_From_Code(run, work);
}

void Bc9_Form2_Rules(ParserRun& run, std::string_view work, const Md110Member& m) {
  CurrentCall& call = run.call;
  call.str_Call_Trunk = call.str_Call_Extension;
  if (Has_Trunk_Field(work, m)) call.str_Call_Trunk = Cut(work, m.trunk);
  call.str_Call_User = call.str_Call_Extension;
  // A dial code or a nine-character trunk leaves the call type alone. Otherwise the extension
  // decides: "0812345678" is an incoming caller and "0123" internal, "81234567" is a caller
  // without its "0" and "2001" internal.
  if (call.str_Call_DialCode.empty() && Size(call.str_Call_Trunk) != 9) {
    std::string& ext = call.str_Call_Extension;
    // The user was set before this point, so it has to be renewed with each swap.
    const auto exchange = [&] {
      std::swap(ext, call.str_Call_DialNumber);
      call.str_Call_User = ext;
    };
    if (!ext.empty() && ext.front() == '0') {
      if (Size(ext) >= 9) {
        call.str_Call_Destype = "2";
        exchange();
      } else {
        call.str_Call_Destype = "1";
      }
    } else if (Size(ext) >= 8) {
      call.str_Call_Destype = "2";
      exchange();
      // Must follow the exchange, since only then does this field hold the caller: "81234567"
      // becomes "081234567".
      call.str_Call_DialNumber = With_Leading_Zero(call.str_Call_DialNumber);
    } else {
      call.str_Call_Destype = "1";
    }
  }
  Transfer_Status_From_Code(run, work);
}

// Takes lines of 98 characters and more; the other members take two exact lengths each, the longer
// one ending with the trunk field.
constexpr Md110Member kBc6{Md110_Frame(0, 0, 98, {37, 54}, {56, 70}),
                       {37, 54}, {56, 70}, {80, 94}, {100, 105}, false, false, &Bc6_Rules};
constexpr Md110Member kBc6Std{Md110_Frame(98, 105, 0, {37, 54}, {56, 70}),
                          {37, 54}, {56, 70}, {80, 94}, {100, 105}, true, false, &Bc6_Std_Rules};
constexpr Md110Member kBc8Form2{Md110_Frame(98, 105, 0, {31, 54}, {56, 79}),
                            {31, 54}, {56, 79}, {81, 95}, {100, 105}, true, true, &Bc8_Form2_Rules};
constexpr Md110Member kBc9Form2{Md110_Frame(98, 108, 0, {37, 54}, {56, 70}),
                            {37, 54}, {56, 70}, {67, 91}, {100, 108}, true, false, &Bc9_Form2_Rules};

bool Month_In_Range(std::string_view work) {
  const long long month = Val_Whole(Cut(work, {1, 2}));
  return month >= 1 && month <= 12;
}

void Parse_Md110(ParserRun& run, std::string_view line, const Md110Member& m) {
  const std::string work = Begin_Record(run, line);
  CurrentCall& call = run.call;
  // The length is tested before the columns are read. The month test holds for a live run only; a
  // reload takes the same line without it.
  if (!Frame_Length_Fits(work, m.frame) || !Frame_Shape_Fits(work, m.frame) ||
      (m.month_test && run.edition == ParserEdition::Live && !Month_In_Range(work))) {
    Reject_Record(run, work);
    return;
  }
  call.str_Call_DialNumber = Cut(work, m.number);
  call.str_Call_Extension = Cut(work, m.extension);
  call.str_Call_Authorize = Cut(work, m.account);
  // Set from the field as printed, before the rules run. Bc6_Rules counts on this for NI, where
  // the user keeps that value although the extension may change.
  call.str_Call_User = call.str_Call_Extension;
  // Must come before the rules: it empties the status they may set, and Bc9_Form2_Rules reads the
  // dial code.
  if (m.dial_code) Take_Dial_Code(run, work, kDialCode);
  m.rules(run, work, m);
  Set_Frame_Keys(call, work, m.frame);
  Finish_Call(run, work, Completion::Duration_Tenths);
}

// ---------------------------------------------------------------------------
// BC 12 and MX 1 FORM 1: 108 characters, duration "hmmss".

constexpr const ColumnFrame& kBc12Frame = kSeconds108.frame;

constexpr std::array<std::string_view, 5> kInternalCodes = {"J", "FJ", "EJ", "DJ", "NJ"};
// Decides just whether a code is noted as new, not the call type. The empty string is listed so
// that a blank code is not noted.
constexpr std::array<std::string_view, 17> kNamedCodes = {"",  "M",  "DO", "I",  "FI", "EI", "DI", "NI", "NT",
                                                          "T", "FT", "ET", "DT", "L",  "X",  "R",  "A"};

template <size_t N>
bool In(const std::array<std::string_view, N>& codes, std::string_view code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

void Parse_Bc12(ParserRun& run, std::string_view line, bool notes_new_codes_on_reload) {
  // The lone mark goes first, so that the length and the columns are tested on the record itself.
  const std::string work = Drop_Lone_First(Begin_Record(run, line));
  CurrentCall& call = run.call;
  if (!Frame_Length_Fits(work, kBc12Frame) || !Frame_Shape_Fits(work, kBc12Frame)) {
    Reject_Record(run, work);
    return;
  }
  Cut_Call_Fields(call, work, kSeconds108.fields);
  Take_Dial_Code(run, work, kSeconds108.dial_code);
  const std::string code = Cut(work, kSeconds108.code);

  // A trunk field of 9 characters is a trunk, and the call goes out; a
  // shorter one is the number of the other party.
  const std::string trunk_field = call.str_Call_Trunk;
  if (Size(trunk_field) != 9) {
    if (In(kInternalCodes, code)) {
      call.str_Call_Destype = "1";
      call.str_Call_DialNumber = trunk_field;
    } else {
      // Reached only when the trunk field is not nine characters and the code is not an internal
      // one; an unlisted code beside a full trunk is not noted.
      if (!In(kNamedCodes, code) && (run.edition == ParserEdition::Live || notes_new_codes_on_reload))
        Note_New_Code(code);
      const size_t ext = Size(call.str_Call_Extension);
      if (ext > 4 && ext > Size(call.str_Call_DialNumber)) {
        call.str_Call_Destype = "2";
        // The caller must move to the number before the trunk field replaces the extension.
        // Extension "812345678", number "2001" and trunk field "2005" give number "0812345678" and
        // extension "2005".
        call.str_Call_DialNumber = With_Leading_Zero(call.str_Call_Extension);
        call.str_Call_Extension = trunk_field;
        call.str_Call_User = call.str_Call_Extension;
      } else if (Size(trunk_field) < 6) {
        // Covers a trunk field of up to five characters, the empty one included; six to eight
        // leave the call type and number alone.
        call.str_Call_Destype = "1";
        call.str_Call_DialNumber = trunk_field;
      }
    }
  }
  // "T" marks a transfer only when the steps above did not make the call internal or incoming.
  if (call.str_Call_Destype != "1" && call.str_Call_Destype != "2" && code == "T") Mark_Transfer(run);
  Set_Frame_Keys(call, work, kBc12Frame);
  Finish_Call(run, work, Completion::Duration_Seconds);
}

}  // namespace

void Parse_Ericsson_MD110_BC6(ParserRun& run, std::string_view line, std::string_view) { Parse_Md110(run, line, kBc6); }

void Parse_Ericsson_MD110_BC6_STD(ParserRun& run, std::string_view line, std::string_view) {
  Parse_Md110(run, line, kBc6Std);
}

void Parse_Ericsson_MD110_BC8_Form2(ParserRun& run, std::string_view line, std::string_view) {
  Parse_Md110(run, line, kBc8Form2);
}

void Parse_Ericsson_MD110_BC9_Form2(ParserRun& run, std::string_view line, std::string_view) {
  Parse_Md110(run, line, kBc9Form2);
}

void Parse_Ericsson_MD110_BC12(ParserRun& run, std::string_view line, std::string_view) {
  // With false, unlisted codes are noted in a live run only; MX 1 FORM 1 passes true and notes
  // them on a reload as well.
  Parse_Bc12(run, line, false);
}

void Parse_Ericsson_MX1_Form1(ParserRun& run, std::string_view line, std::string_view) { Parse_Bc12(run, line, true); }

}  // namespace ovira
