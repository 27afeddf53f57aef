/*
 * Reads two fixed-column Aastra record forms into the current call. Each parser prepares the line,
 * rejects it unless length and shape fit its frame, cuts the fields, and works out from code
 * letters and field sizes which one is the extension, the number and the trunk. Call type "2"
 * marks an incoming call, for which the calling party becomes the number. Both end in
 * Finish_Aastra, which sets the keys and hands the call to Finish_Call, so the extension must be
 * settled before that.
 */
#include "main/parsers/aastra_tsw.h"

#include "main/parsers/column_frame.h"
#include "shared/list_slots.h"
#include "shared/text.h"

namespace ovira {

namespace {

size_t Size(const std::string& text) { return Char_Count(text); }

// The '\0' for an empty text keeps back() off an empty string and matches neither 'I' nor 'J'.
char Last_Char(const std::string& text) { return text.empty() ? '\0' : text.back(); }

// The columns repeat those in Form2Layout (56-70 extension, 35-54 number, 24-33 dial code), so a
// moved field has to be changed in both places.
constexpr ColumnFrame Form2_Frame() {
  ColumnFrame f;
  f.length = 108;
  f.duration = {10, 14};
  f.duration_size = 4;
  f.duration_size_or = 5;
  f.filled[0] = {56, 70};
  f.either[0] = {35, 54};
  f.either[1] = {24, 33};
  return f;
}
constexpr ColumnFrame kForm2Frame = Form2_Frame();

struct Form2Layout {
  Cols number{35, 54};
  Cols extension{56, 70};
  Cols account{80, 94};
  Cols trunk{100, 108};
  Cols code{21, 24};
  Cols dial_code{24, 33};
};
constexpr Form2Layout kForm2;

// Columns 61-70 and 40-59 are the other and called fields of Form4Layout and must move with them.
// Here 24-38 is wider than the 24-28 cut as the dial code.
constexpr ColumnFrame Form4_Frame() {
  ColumnFrame f;
  f.at_least = 102;
  f.duration = {10, 14};
  f.duration_size = 4;
  f.duration_size_or = 5;
  f.mark = {};
  f.zero_mark = {100, 102};
  f.filled[0] = {61, 70};
  f.either[0] = {40, 59};
  f.either[1] = {24, 38};
  return f;
}
constexpr ColumnFrame kForm4Frame = Form4_Frame();

struct Form4Layout {
  Cols code{21, 22};
  Cols dial_code{24, 28};
  Cols called{40, 59};
  Cols other{61, 70};          // the trunk, or where a passed-on call came from
  int calling_from = 104;
  int calling_to_long = 114;   // a record of 117 characters and more
  int long_record = 117;
  int bare_record = 102;       // no calling party at all
};
constexpr Form4Layout kForm4;

// The number the exchange prints for "no number" marks and fill characters.
std::string Form2_Number(std::string_view work) {
  // "?00" has to go before the single "?": "?000812" gives "0812", but removing "?" first would
  // leave "000812". A field of marks alone comes out empty, which lets the dial code step in as
  // the number.
  return Without_Blanks(Remove_Every(Remove_Every(Cut(work, kForm2.number), "?00"), "?"));
}

// A long number in the extension stands for a party of another exchange and
// is booked under the substitute extension, when one is set.
void Substitute_Long_Extension(ParserRun& run) {
  const std::string& substitute = run.settings.system.str_Ext_Other_PABX_More_Lenght_99999;
  CurrentCall& call = run.call;
  const std::string& ext = call.str_Call_Extension;
  if (substitute == "0") return;
  if (static_cast<double>(Size(ext)) < Val_Number(run.settings.system.str_Ext_Other_PABX_More_Lenght_Max_Number))
    return;
  // Only a single leading zero qualifies: "0212345678" is replaced, while "0012345678" and
  // "212345678" keep their own extension.
  if (Mid_Chars(ext, 1, 1) != "0" || Mid_Chars(ext, 2, 1) == "0") return;
  call.str_Call_Extension = substitute;
  call.str_Call_User = substitute;
}

// Keys, the cut-out test, the substitute and the common steps; the length
// of the duration chooses the completion.
void Finish_Aastra(ParserRun& run, std::string_view work, const ColumnFrame& frame) {
  CurrentCall& call = run.call;
  Set_Frame_Keys(call, work, frame);
  call.str_Call_End_Key = call.str_Call_Start_Key;
  // The frames name sizes 4 and 5 only: four characters are taken as tenths of a minute, five as
  // seconds.
  const Completion completion =
      Size(call.str_Call_Duration_Text) == 4 ? Completion::Duration_Tenths : Completion::Duration_Seconds;
  Finish_Call(run, work, completion, {}, &Substitute_Long_Extension);
}

// Runs when the caller has already put the dial code into the number. An extension field of 8
// characters or more is the outside caller, so it becomes the number; the own extension is then
// the old dial code when T has 9 characters, otherwise T. With a short extension field, T replaces
// the number unless it has 9 characters.
void Form2_Case_A(CurrentCall& call, const std::string& E, const std::string& T) {
  // The number was only in the dial-code field: it is the number, and the
  // call has no dial code of its own.
  const bool long_ext = Size(E) >= 8;
  if (Size(T) == 9) {
    if (long_ext) {
      call.str_Call_Destype = "2";
      // Must come before the next line, which overwrites the number this one still needs.
      call.str_Call_Extension = call.str_Call_DialNumber;
      call.str_Call_DialNumber = With_Leading_Zero(E);
    } else {
      call.str_Call_Destype = "1";
    }
  } else if (long_ext) {
    call.str_Call_Destype = "2";
    call.str_Call_Extension = T;
    call.str_Call_DialNumber = With_Leading_Zero(E);
  } else {
    call.str_Call_Destype = "1";
    call.str_Call_DialNumber = T;
  }
  call.str_Call_User = call.str_Call_Extension;
}

// T comes from columns 100-108, so 9 characters mean a full trunk field; the fields then stay as
// cut and only the transfer mark can follow. A shorter T is taken as one of the parties, and the
// sizes of E and of the number decide which.
void Form2_Case_B(ParserRun& run, const std::string& C, const std::string& E, const std::string& T) {
  CurrentCall& call = run.call;
  if (Size(T) != 9) {
    // This changes the number that the size comparison below uses, and a later branch may still
    // turn the call into an incoming one.
    if (Last_Char(C) == 'J') {
      call.str_Call_Destype = "1";
      call.str_Call_DialNumber = T;
    }
    const auto incoming_from_trunk_field = [&] {
      call.str_Call_Destype = "2";
      call.str_Call_Extension = T;
      call.str_Call_User = T;
    };
    if (Size(E) > 7 && Size(E) > Size(call.str_Call_DialNumber)) {
      incoming_from_trunk_field();
      call.str_Call_DialNumber = With_Leading_Zero(E);
    } else if (Size(T) < 7) {
      if (Size(E) >= 8) {
        incoming_from_trunk_field();
        // Reached when the number is at least as long as E. With E of 8 characters, a number of 10
        // and T of 4, the number moves to the trunk, T becomes the extension and E the number, so
        // the trunk must be filled before the number is overwritten.
        call.str_Call_Trunk = call.str_Call_DialNumber;
        call.str_Call_DialNumber = With_Leading_Zero(E);
      } else if (Size(E) > 5 && Last_Char(C) == 'I') {
        incoming_from_trunk_field();
        call.str_Call_DialNumber = E;
      } else {
        call.str_Call_Destype = "1";
        call.str_Call_DialNumber = T;
      }
    }
  }
  if (C == "A" || C == "T") Mark_Transfer(run);
}

// Form2's own substitute, before the cut-out test sees the extension.
void Form2_Substitute(ParserRun& run) {
  const std::string& substitute = run.settings.system.str_Ext_Other_PABX_More_Lenght_99999;
  CurrentCall& call = run.call;
  const size_t size = Size(call.str_Call_Extension);
  // Replaced are extensions of 8 characters, of 10 or more, and of 9 unless they begin with "00":
  // "001234567" stays, "0012345678" does not. The length limit in the settings plays no part here.
  const bool nine_not_00 = size == 9 && Left_Chars(call.str_Call_Extension, 2) != "00";
  if (substitute == "0" || !(nine_not_00 || (size >= 8 && size != 9))) return;
  call.str_Call_Extension = substitute;
  call.str_Call_User = substitute;
}

// Removes "*", "#" and the letters A-F (any case) from a number, unless
// numbers are kept as printed.
std::string Form4_Cleaned(const ParserRun& run, const std::string& number) {
  if (Val_Number(run.settings.system.str_DialNumber_Ovira_UnLimit) != 0) return number;
  // Upper case comes before the letter loop, which looks for capitals only: "12a#4" gives "124".
  // Letters past F survive, but as capitals.
  std::string cleaned = Upper_Ascii(Remove_Every(Remove_Every(number, "*"), "#"));
  for (std::string_view letter : {"A", "B", "C", "D", "E", "F"}) cleaned = Remove_Every(cleaned, letter);
  return cleaned;
}

// The zero goes in front of a caller's number of 8 or 9 characters.
std::string Form4_Caller(const std::string& number) {
  const size_t size = Size(number);
  return size == 8 || size == 9 ? With_Leading_Zero(number) : number;
}

// The calling party starts at column 104 and runs to the end of the record, or to column 114 once
// the record has 117 characters: 110 characters give 104-110, 120 give 104-114.
std::string Form4_Calling_Party(std::string_view work) {
  const long length = static_cast<long>(Char_Count(work));
  if (length == kForm4.bare_record) return {};
  if (length >= kForm4.long_record) return Cut(work, {kForm4.calling_from, kForm4.calling_to_long});
  return Cut(work, {kForm4.calling_from, static_cast<int>(length)});
}

}  // namespace

void Parse_Aastra_TSW_Form2(ParserRun& run, std::string_view line, std::string_view) {
  // All columns are counted on the text left by Drop_Lone_First, not on the line as received.
  const std::string work = Drop_Lone_First(Begin_Record(run, line));
  CurrentCall& call = run.call;
  if (!Frame_Length_Fits(work, kForm2Frame) || !Frame_Shape_Fits(work, kForm2Frame)) {
    Reject_Record(run, work);
    return;
  }
  call.str_Call_DialNumber = Form2_Number(work);
  call.str_Call_Extension = Cut(work, kForm2.extension);
  call.str_Call_Authorize = Cut(work, kForm2.account);
  call.str_Call_Trunk = Cut(work, kForm2.trunk);
  call.str_Call_User = call.str_Call_Extension;
  const std::string dial_code = Take_Dial_Code(run, work, kForm2.dial_code);
  const std::string C = Cut(work, kForm2.code);
  // E and T are copies, so the case functions can overwrite the call's fields and still compare
  // the values as printed.
  const std::string E = call.str_Call_Extension;
  const std::string T = call.str_Call_Trunk;

  if (!dial_code.empty() && call.str_Call_DialNumber.empty()) {
    call.str_Call_DialNumber = dial_code;
    // Take_Dial_Code has already recorded the code, so it is cleared here to avoid counting the
    // same digits as both code and number.
    Set_Dial_Code(run, "", false);
    Form2_Case_A(call, E, T);
  } else {
    Form2_Case_B(run, C, E, T);
  }
  Form2_Substitute(run);
  Finish_Aastra(run, work, kForm2Frame);
}

void Parse_Aastra_TSW_Form4(ParserRun& run, std::string_view line, std::string_view) {
  const std::string work = Drop_Lone_First(Begin_Record(run, line));
  CurrentCall& call = run.call;
  if (!Frame_Length_Fits(work, kForm4Frame) || !Frame_Shape_Fits(work, kForm4Frame)) {
    Reject_Record(run, work);
    return;
  }
  Take_Dial_Code(run, work, kForm4.dial_code);
  const std::string P = Cut(work, kForm4.code);
  const std::string X = Form4_Calling_Party(work);
  const std::string called = Cut(work, kForm4.called);
  const std::string other = Cut(work, kForm4.other);
  call.str_Call_Authorize.clear();

  const auto passed_on = [&](bool transfer) {
    call.str_Call_Start = other;
    if (transfer)
      Mark_Transfer(run);
    else
      Mark_Forward(run);
  };
  if (Last_Char(P) == 'J') {
    call.str_Call_Destype = "1";
    call.str_Call_Extension = X;
    call.str_Call_DialNumber = called;
    call.str_Call_Trunk = called;
    if (P == "FJ" || P == "EJ") passed_on(P == "FJ");
  } else if (Last_Char(P) == 'I') {
    call.str_Call_Destype = "2";
    call.str_Call_Extension = called;
    call.str_Call_DialNumber = Form4_Caller(X);
    call.str_Call_Trunk = called;
    if (P == "FI" || P == "EI") passed_on(P == "FI");
  } else {
    call.str_Call_Extension = X;
    call.str_Call_DialNumber = Form4_Cleaned(run, called);
    call.str_Call_Trunk = other;
    // A coded call without a calling extension of our own came in.
    if (!P.empty() && (X.empty() || Size(X) >= 8) && Size(other) < 9) {
      call.str_Call_Destype = "2";
      call.str_Call_Extension = called;
      call.str_Call_DialNumber = Form4_Caller(X);
      call.str_Call_Trunk = called;
      if (called != other) passed_on(true);
    }
  }
  // Copied only now, because the branches above may each have put a different party into the
  // extension.
  call.str_Call_User = call.str_Call_Extension;
  Finish_Aastra(run, work, kForm4Frame);
}

}  // namespace ovira
