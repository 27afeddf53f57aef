/*
 * Tests and cuts fixed-column records from the positions in a ColumnFrame, so formats differ in
 * their data and not in this code. A parser asks for the length first, then the shape, and cuts
 * only from a record that passed both. Take_Dial_Code empties the status, so a status mark must be
 * set after it.
 */
#include "main/parsers/column_frame.h"

#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/list_slots.h"
#include "shared/text.h"

namespace ovira {

namespace {

// Columns count from 1, so a range that begins at 0 is an unused one.
bool Used(Cols cols) { return cols.from > 0; }

size_t Trimmed_Size(std::string_view work, Cols cols) { return Char_Count(Cut(work, cols)); }

}  // namespace

bool Frame_Length_Fits(std::string_view work, const ColumnFrame& frame) {
  const long length = static_cast<long>(Char_Count(work));
  return (frame.length > 0 && length == frame.length) || (frame.length_or > 0 && length == frame.length_or) ||
         (frame.at_least > 0 && length >= frame.at_least);
}

bool Frame_Shape_Fits(std::string_view work, const ColumnFrame& frame) {
  if (Trimmed_Size(work, frame.when) != 8) return false;
  // An unused second size is 0. Without the separate test for that, an empty duration, also 0
  // characters, would match it.
  const size_t duration = Trimmed_Size(work, frame.duration);
  if (duration != static_cast<size_t>(frame.duration_size) &&
      (frame.duration_size_or == 0 || duration != static_cast<size_t>(frame.duration_size_or)))
    return false;
  if (Used(frame.mark) && Trimmed_Size(work, frame.mark) != 2) return false;
  if (Used(frame.zero_mark) && Cut(work, frame.zero_mark) != "0") return false;
  for (Cols cols : frame.filled)
    if (Used(cols) && Cut(work, cols).empty()) return false;
  // Stays true when the frame names no such range; otherwise one filled range is enough.
  bool any = true;
  for (Cols cols : frame.either)
    if (Used(cols)) any = false;
  for (Cols cols : frame.either)
    if (Used(cols) && !Cut(work, cols).empty()) any = true;
  return any;
}

// The columns move here, so this must come before the length test: a lone mark, a blank and 108
// characters count 110 until the mark is gone.
std::string Drop_Lone_First(std::string_view work) {
  if (Trimmed_Size(work, {1, 2}) == 1) return Trim_Blanks(Mid_Chars(work, 2));
  return std::string(work);
}

// An empty number gives "0".
std::string With_Leading_Zero(std::string_view number) {
  if (!number.empty() && number.front() == '0') return std::string(number);
  return "0" + std::string(number);
}

std::string Take_Dial_Code(ParserRun& run, std::string_view work, Cols cols) {
  // Blanks inside the field go too: "9  1" gives "91".
  const std::string code = Without_Blanks(Cut(work, cols));
  Set_Dial_Code(run, code);
  run.call.str_Call_Status.clear();
  return code;
}

void Mark_Transfer(ParserRun& run) { Set_Status_Words(run, "โอนมา", "Transfer"); }

void Mark_Forward(ParserRun& run) { Set_Status_Words(run, "ส่งต่อ", "Forward"); }

void Note_New_Code(std::string_view code) {
  if (!Append_File_Locked(App_File("Newcode.txt"), std::string(code) + "\r\n"))
    Diag_Log(DiagEvent::Parser, "could not note a new call code in Newcode.txt");
}

void Set_Frame_Keys(CurrentCall& call, std::string_view work, const ColumnFrame& frame) {
  call.str_Call_Start_Key = Cut(work, frame.when);
  call.str_Call_Duration_Text = Cut(work, frame.duration);
}

}  // namespace ovira
