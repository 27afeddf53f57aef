/*
 * Turns fixed-column MITEL SX-2000 call lines into the fields of the current call. An admission
 * test first drops a leading sign or frame character and picks the month files; the matching
 * parser then tests the shape, cuts the columns and hands the call to Finish_Call. A line that
 * fails a shape test goes to Reject_Record before any column is copied into the call. MV1 also
 * links the legs of a passed-on call through a ring of slots that outlives the single record, so
 * there the order of records matters.
 */
#include "main/parsers/mitel_sx2000.h"

#include "main/parsers/record_fields.h"
#include "shared/text.h"

namespace ovira {

namespace {

// The frame all three formats share: date, time and duration in front.
struct MitelFrame {
  // Columns count from 1 and both ends belong to the range. In "03/07 14:25" the month is 03, the
  // day 07, the hour 14 and the minute 25, with the slash at 3 and the colon at 9.
  Cols date{1, 5}, month{1, 2}, day{4, 5};
  Cols time{7, 11}, hour{7, 8}, minute{10, 11};
  int date_slash = 3, time_colon = 9;
};
constexpr MitelFrame kFrame;

// SX-2000 and X1: 64 characters.
struct SxLayout {
  int length = 64, framed_length = 65, x1_max_length = 71;
  Cols duration{14, 21};
  DurationCols duration_parts{{14, 15}, {17, 18}, {20, 21}};
  int duration_colons[2] = {16, 19};
  Cols calling{23, 27};
  int trunk_mark = 23;
  Cols trunk_caller{24, 26};
  Cols number{33, 52};   // SX-2000
  Cols parties{33, 55};  // X1
  Cols account{54, 58}, transfer_mark{54, 54};
  int charged_mark = 59;
  int kind_mark = 61;
  Cols kind_trunk{61, 64}, trunk{62, 64};
};
constexpr SxLayout kSx;

// MV1: 66 characters and more; the long form from 73 on.
struct Mv1Layout {
  // The long form starts where column 73, the passed-on mark, exists. The caller is read only from
  // 111 characters on, when its field 102-111 is complete.
  int min_length = 66, long_from = 73, caller_from = 111;
  Cols duration{14, 23};
  DurationCols duration_parts{{14, 17}, {19, 20}, {22, 23}};
  int duration_colons[2] = {18, 21};
  Cols calling{25, 31};
  int trunk_mark = 25;
  Cols stars{33, 36};
  Cols parties{38, 60};
  int kind_mark = 64;
  int called_from = 66;
  Cols called{66, 72};
  int passed_mark = 73;
  Cols passed_to{75, 80};
  Cols caller{102, 111};
};
constexpr Mv1Layout kMv1;

std::string Char_Of(std::string_view work, int pos) { return Mid_Chars(work, pos, 1); }

// Cut trims, so a blank at either end makes the result shorter than the range. Comparing the width
// with the full size therefore tests that the first and last columns are filled, not what stands
// between them.
size_t Width(std::string_view work, Cols cols) { return Char_Count(Cut(work, cols)); }

bool Is_Sign(std::string_view first) { return first == "-" || first == "+" || first == "%"; }

// The record without a leading sign character.
std::string Without_Sign(std::string work) {
  if (Is_Sign(Char_Of(work, 1))) work = Trim_Blanks(Mid_Chars(work, 2));
  return work;
}

// A party text without its three leading characters (a feature prefix);
// one of three characters or fewer stays as it is.
std::string Without_Prefix(const std::string& party) {
  return Char_Count(party) > 3 ? Mid_Chars(party, 4) : party;
}

// Date, time and duration columns every MITEL record has.
bool Frame_Holds(std::string_view work) {
  return Width(work, kFrame.date) == 5 && Char_At(work, kFrame.date_slash, '/') && Width(work, kFrame.time) == 5;
}

// Builds MMDDhhmmss, the form named by the completion the parsers pass to Finish_Call: "03/07
// 14:25" gives 0307142500. The frame carries neither seconds nor a year, so the seconds are 00 and
// the key has no year.
void Set_Start_Key(CurrentCall& call, std::string_view work) {
  call.str_Call_Start_Key =
      Cut(work, kFrame.month) + Cut(work, kFrame.day) + Cut(work, kFrame.hour) + Cut(work, kFrame.minute) + "00";
  call.str_Call_End_Key.clear();
  call.str_Call_Duration_Text.clear();
}

// The month files of a reframed line: month at 1-2, this year, a December
// record read in January last year's and a January record read in December
// next year's.
AdmitResult Admit_Reframed(std::string_view line, const std::string& reframed, const LocalDateTime& now,
                           std::string_view data_prefix) {
  RecordFormat shape;
  shape.admit.length = static_cast<int>(Char_Count(reframed));
  shape.admit.month_at = kFrame.month.from;
  shape.admit.year = YearRule::Wrap;
  AdmitResult result = Admit_Record_Line(shape, reframed, now, data_prefix);
  if (result.admission == Admission::Accepted && reframed != line) result.line = reframed;
  return result;
}

// The MV1 ring of the site for the edition, or none when matching has no
// place to work.
CallLegRing* Mv1_Ring(ParserRun& run) {
  if (!run.services.transfer_scene) return nullptr;
  std::optional<TransferScene> scene =
      run.services.transfer_scene(LegFamily::MV1, run.edition, run.settings.site.str_Current_Site);
  return scene ? &scene->ring : nullptr;
}

bool Is_Star_Filler(std::string_view party) { return party == "**" || party == "***" || party == "****"; }

// An incoming long-form record's transfer parties: the party the call came
// from (Start) and the one it went on to (Next), neither of them the call's
// own extension.
void Mv1_Start_And_Next(CurrentCall& call, std::string_view work, const std::string& parties) {
  const Mv1Layout& f = kMv1;
  std::string& start = call.str_Call_Start;
  std::string& next = call.str_Call_Next;
  // Empties Start when it says nothing new: star filler, the call's own extension, or the party
  // already in Next. It reads the extension and Next, so the caller has to set both first.
  const auto drop_own = [&] {
    if (Is_Star_Filler(start) || start == call.str_Call_Extension || start == next) start.clear();
  };
  const std::string kind = Char_Of(work, f.kind_mark);
  if (kind == "T") {
    // "0812345678 2105" gives Start 2105, the part after the blank. A field without a blank is
    // taken whole, because the split would return an empty text for it.
    start = parties.find(' ') != std::string::npos ? Split_At_Blank("2", parties) : parties;
    drop_own();
  } else if (Trim_Blanks(kind).empty() && Char_Count(parties) <= 6) {
    start = parties;
    drop_own();
    // Read untrimmed, so all of 33-36 must be stars. The party then counts as the one the call
    // went on to, not the one it came from.
    if (Cut_Raw(work, f.stars) == "****") {
      next = start;
      start.clear();
    }
    if (!call.str_Call_Extension.empty() && call.str_Call_Extension.front() == 'T') {
      next = start;
      start.clear();
    }
  }
}

// An incoming call: the trunk stands where the calling party does, the
// extension is the party called, the caller's number leads the parties.
// True when a long-form record shows the call passed on.
bool Read_Mv1_Incoming(CurrentCall& call, std::string_view work, const std::string& called,
                       const std::string& parties, bool enabled) {
  const Mv1Layout& f = kMv1;
  call.str_Call_Destype = "2";
  call.str_Call_Trunk = Cut(work, f.calling);
  call.str_Call_Extension = called;
  std::string caller = Split_At_Blank("1", parties);
  // A national number printed without its leading zero.
  const size_t digits = Char_Count(caller);
  if ((digits == 8 || digits == 9) && caller.front() != '0') caller.insert(0, "0");
  call.str_Call_DialNumber = caller;
  // Shorter records end before the passed-on columns, so they report no transfer and leave Start
  // and Next untouched.
  if (Char_Count(work) < static_cast<size_t>(f.long_from)) return false;
  if (Char_Count(work) >= static_cast<size_t>(f.caller_from) && call.str_Call_DialNumber.empty())
    call.str_Call_DialNumber = Cut(work, f.caller);
  const std::string mark = Char_Of(work, f.passed_mark);
  // The mark alone is not enough: a T or X with a blank 75-80 names nobody to pass the call to.
  // The result does not depend on enabled, but Next is filled from these columns only while
  // matching is on.
  const bool passed_on = (mark == "T" || mark == "X") && !Cut(work, f.passed_to).empty();
  if (passed_on && enabled) call.str_Call_Next = Cut(work, f.passed_to);
  if (enabled) Mv1_Start_And_Next(call, work, parties);
  return passed_on;
}

// An outside number printed where the extension stands is filed under one
// collective extension.
void File_Outside_Number(ParserRun& r) {
  const SystemSettings& s = r.settings.system;
  const std::string collective = Trim_Blanks(s.str_Ext_Other_PABX_More_Lenght_99999);
  if (collective.empty() || collective == "0") return;
  const std::string& ext = r.call.str_Call_Extension;
  // With a limit of 6, "0812345678" has ten characters and is replaced, while "2105" is kept. The
  // next test also keeps an extension that does not start with 0 or that starts with 00.
  if (static_cast<double>(Char_Count(ext)) < Val_Number(s.str_Ext_Other_PABX_More_Lenght_Max_Number)) return;
  if (Left_Chars(ext, 1) != "0" || Mid_Chars(ext, 2, 1) == "0") return;
  r.call.str_Call_Extension = collective;
  // The user was copied from the extension while parsing, so both have to change together.
  r.call.str_Call_User = collective;
}

}  // namespace

// Trimming first means that a blank found here has text on both sides: "0812 2105 7" gives "0812"
// in mode "1" and "2105 7" in mode "2". A single party without a blank gives an empty result in
// both of those modes.
std::string Split_At_Blank(std::string_view mode, std::string_view text) {
  const std::string trimmed = Trim_Blanks(text);
  if (mode == "0") return trimmed;
  const size_t blank = trimmed.find(' ');
  if (blank == std::string::npos) return {};
  if (mode == "1") return trimmed.substr(0, blank);
  if (mode == "2") return trimmed.substr(blank + 1);
  return {};
}

AdmitResult Admit_Mitel_SX2000(std::string_view line, const LocalDateTime& now, std::string_view data_prefix) {
  std::string framed(line);
  // The first character of a 65-character line is dropped whatever it is. The rest must still be
  // 64 after trimming, so a line that ends in a blank is refused.
  if (Char_Count(framed) == static_cast<size_t>(kSx.framed_length)) framed = Trim_Blanks(Mid_Chars(framed, 2));
  if (Char_Count(framed) != static_cast<size_t>(kSx.length)) return {};
  return Admit_Reframed(line, framed, now, data_prefix);
}

AdmitResult Admit_Mitel_SX2000_X1(std::string_view line, const LocalDateTime& now, std::string_view data_prefix) {
  const size_t length = Char_Count(line);
  // Measured with the sign still in place, so a signed line of 64 characters passes with 63 left;
  // the parser measures the text anew.
  if (length < static_cast<size_t>(kSx.length) || length > static_cast<size_t>(kSx.x1_max_length)) return {};
  return Admit_Reframed(line, Without_Sign(std::string(line)), now, data_prefix);
}

AdmitResult Admit_Mitel_SX2000_MV1(std::string_view line, const LocalDateTime& now, std::string_view data_prefix) {
  if (Char_Count(line) < static_cast<size_t>(kMv1.min_length)) return {};
  return Admit_Reframed(line, Without_Sign(std::string(line)), now, data_prefix);
}

void Parse_Mitel_SX2000(ParserRun& run, std::string_view line, std::string_view) {
  const SxLayout& f = kSx;
  std::string work = Begin_Record(run, line);
  CurrentCall& call = run.call;
  const size_t length = Char_Count(work);
  if (length != static_cast<size_t>(f.length) && length != static_cast<size_t>(f.framed_length)) {
    Reject_Record(run, work);
    return;
  }
  if (length == static_cast<size_t>(f.framed_length)) work = Trim_Blanks(Mid_Chars(work, 2));
  // Testing 61-64 for full width also proves that column 64 exists, which matters because the
  // removal above can leave fewer than 64 characters.
  if (!Char_At(work, kFrame.date_slash, '/') || Cut(work, {f.kind_mark, f.kind_mark}) != "T" ||
      Width(work, f.kind_trunk) != 4 || Cut(work, f.number).empty() || Width(work, f.duration) != 8 ||
      Cut(work, f.calling).empty() || !Frame_Holds(work)) {
    Reject_Record(run, work);
    return;
  }
  call.str_Call_DialNumber = Cut(work, f.number);
  call.str_Call_Extension = Cut(work, f.calling);
  call.str_Call_Authorize = Cut(work, f.account);
  call.str_Call_Trunk = Cut(work, f.trunk);
  call.str_Call_User = call.str_Call_Extension;
  Set_Start_Key(call, work);
  if (Cut(work, f.transfer_mark) == "1")
    Set_Status_Words(run, "โอนมา", "Transfer");
  else
    call.str_Call_Status.clear();
  Set_Duration_HMS(call, work, f.duration_parts);
  Finish_Call(run, work, Completion::MMDDhhmmss);
}

void Parse_Mitel_SX2000_X1(ParserRun& run, std::string_view line, std::string_view) {
  const SxLayout& f = kSx;
  std::string work = Begin_Record(run, line);
  CurrentCall& call = run.call;
  size_t length = Char_Count(work);
  if (length < static_cast<size_t>(f.length) || length > static_cast<size_t>(f.x1_max_length)) {
    Reject_Record(run, work);
    return;
  }
  work = Without_Sign(work);
  if (Char_Count(work) < static_cast<size_t>(f.length)) {
    Reject_Record(run, work);
    return;
  }
  work = Trim_Blanks(Left_Chars(work, f.length));
  const std::string kind = Cut(work, {f.kind_mark, f.kind_mark});
  if (!Char_At(work, kFrame.date_slash, '/') || !Char_At(work, kFrame.time_colon, ':') ||
      !Chars_At(work, f.duration_colons, ':') || (kind != "T" && kind != "X") || Width(work, f.kind_trunk) != 4 ||
      Cut(work, f.parties).empty() || Width(work, f.duration) != 8 || Cut(work, f.calling).empty() ||
      !Frame_Holds(work)) {
    Reject_Record(run, work);
    return;
  }
  const std::string parties = Cut(work, f.parties);
  const std::string first = Split_At_Blank("1", parties);
  const std::string second = Split_At_Blank("2", parties);
  // T at 23 with X at 61 is incoming: "0812345678 1232105" gives number 0812345678 and extension
  // 2105. X alone is internal: the first party is the extension and the second, less its prefix,
  // the number. With kind T the second party is the number as printed. A field with a single party
  // leaves both number and extension empty.
  if (Char_Of(work, f.trunk_mark) == "T" && Char_Of(work, f.kind_mark) == "X") {
    call.str_Call_Destype = "2";
    call.str_Call_Trunk = Cut(work, f.trunk_caller);
    call.str_Call_DialNumber = first;
    call.str_Call_Extension = Without_Prefix(second);
  } else if (Char_Of(work, f.kind_mark) == "X") {
    call.str_Call_Destype = "1";
    call.str_Call_Trunk = Cut(work, f.trunk);
    call.str_Call_DialNumber = Without_Prefix(second);
    call.str_Call_Extension = first;
  } else {
    call.str_Call_Trunk = Cut(work, f.trunk);
    call.str_Call_DialNumber = second;
    call.str_Call_Extension = first;
  }
  call.str_Call_Authorize.clear();
  call.str_Call_User = call.str_Call_Extension;
  Set_Start_Key(call, work);
  Set_Duration_HMS(call, work, f.duration_parts);
  // A call without the charged mark is kept but neither counted nor charged.
  const bool charged = Char_Of(work, f.charged_mark) == "A";
  Finish_Call(run, work, Completion::MMDDhhmmss, [charged](ParserRun& r) {
    if (charged) return;
    r.call.int_Call_Show = 0;
    r.call.str_Call_Charge = "-";
    r.call.str_Call_Rate = "-";
    r.call.str_Call_Total = "-";
  });
}

void Store_MV1_Leg(CallLegRing& ring, bool enabled, std::string_view extension, std::string_view dial_number,
                   std::string_view trunk, std::string_view destype, std::string_view date, std::string_view next) {
  if (!enabled) return;
  // A slot is free while its Extension is empty. When no slot is free the leg is not kept, and its
  // continuation will find nothing to match.
  for (int slot = 1; slot <= kLegRingSlots; ++slot) {
    if (!ring.Slot(slot).Extension.empty()) continue;
    ring.Put(slot, LegSlot{std::string(extension), std::string(dial_number), std::string(trunk),
                           std::string(destype), std::string(date), {}, std::string(next)});
    return;
  }
}

void Merge_MV1_Leg(CallLegRing& ring, bool enabled, CurrentCall& call, std::string_view dial_number,
                   std::string_view trunk, std::string_view destype, std::string_view date, std::string_view start) {
  if (!enabled || !start.empty()) return;
  // If 2101 passed a call on to 2105, its slot holds Extension 2101 and LongMin 2105. A later
  // record of extension 2105 with the same trunk, number, type and date gets Start 2101. The test
  // for an empty LongMin keeps a call without an extension from matching a free slot.
  for (int slot = 1; slot <= kLegRingSlots; ++slot) {
    const LegSlot& kept = ring.Slot(slot);
    // Column 7 of an MV1 slot holds the party the leg was passed on to.
    if (kept.LongMin.empty() || kept.LongMin != call.str_Call_Extension || kept.Trunk != trunk ||
        kept.DialNumber != dial_number || kept.Destype != destype || kept.Date != date)
      continue;
    call.str_Call_Start = kept.Extension;
    // The extension is copied out before the slot is emptied; freeing the slot keeps the leg from
    // being matched twice.
    ring.Put(slot, LegSlot{});
    return;
  }
}

void Parse_Mitel_SX2000_MV1(ParserRun& run, std::string_view line, std::string_view) {
  const Mv1Layout& f = kMv1;
  std::string work = Begin_Record(run, line);
  CurrentCall& call = run.call;
  if (Char_Count(work) < static_cast<size_t>(f.min_length)) {
    Reject_Record(run, work);
    return;
  }
  work = Without_Sign(work);
  const std::string parties = Cut(work, f.parties);
  const bool internal = Char_Of(work, f.kind_mark) == "I";
  if (Char_Count(work) < static_cast<size_t>(f.min_length) || !Frame_Holds(work) ||
      !Char_At(work, kFrame.time_colon, ':') || Width(work, f.duration) != 10 ||
      !Chars_At(work, f.duration_colons, ':') || Cut(work, f.calling).empty() || (parties.empty() && !internal)) {
    Reject_Record(run, work);
    return;
  }
  const bool long_form = Char_Count(work) >= static_cast<size_t>(f.long_from);
  // In the short form everything from 66 to the end is the called field; in the long form it stops
  // at 72, before the passed-on mark.
  const std::string called = long_form ? Cut(work, f.called) : Trim_Blanks(Mid_Chars(work, f.called_from));
  const bool enabled = run.settings.system.str_bTransferFindData;
  bool passed_on = false;
  if (internal) {
    call.str_Call_Destype = "1";
    call.str_Call_Extension = Cut(work, f.calling);
    call.str_Call_Trunk = called;
    call.str_Call_DialNumber = called;
  } else if (Char_Of(work, f.trunk_mark) == "T") {
    passed_on = Read_Mv1_Incoming(call, work, called, parties, enabled);
  } else {
    call.str_Call_Extension = Cut(work, f.calling);
    call.str_Call_Trunk = called;
    call.str_Call_DialNumber = Split_At_Blank("2", parties);
  }
  call.str_Call_Authorize.clear();
  call.str_Call_User = call.str_Call_Extension;
  Set_Start_Key(call, work);
  Set_Duration_HMS(call, work, f.duration_parts);

  // In a chain 2101, 2105, 2110 the middle record does both: it stores itself for 2110 and takes
  // Start 2101 from the earlier slot, unless it already has a Start. This parser does not set
  // str_Call_Date itself, so the matching, which compares it, is left to a step passed to
  // Finish_Call.
  const auto legs = [passed_on, enabled](ParserRun& r) {
    CallLegRing* ring = Mv1_Ring(r);
    if (ring == nullptr || !enabled) return;
    CurrentCall& c = r.call;
    if (passed_on)
      Store_MV1_Leg(*ring, enabled, c.str_Call_Extension, c.str_Call_DialNumber, c.str_Call_Trunk, c.str_Call_Destype,
                    c.str_Call_Date, c.str_Call_Next);
    Merge_MV1_Leg(*ring, enabled, c, c.str_Call_DialNumber, c.str_Call_Trunk, c.str_Call_Destype, c.str_Call_Date,
                  c.str_Call_Start);
  };
  Finish_Call(run, work, Completion::MMDDhhmmss, legs, File_Outside_Number);
}

}  // namespace ovira
