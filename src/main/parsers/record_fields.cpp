/*
 * Cuts fixed column ranges out of a record line and turns them into call fields, durations and
 * start keys. The cuts build on one bounds-checked view, with trimming and copying layered on top.
 * The view forms point into the caller's text, so that text must outlive them.
 */
#include "main/parsers/record_fields.h"

#include <algorithm>

#include "shared/text.h"

namespace ovira {

std::string_view Cut_Raw_View(std::string_view work, Cols cols) {
  // Both ends are inclusive and count from 1: {18, 22} takes five characters. A zero or reversed
  // range gives an empty view.
  if (cols.from < 1 || cols.to < cols.from) return {};
  return Mid_Chars_View(work, cols.from, cols.to - cols.from + 1);
}

std::string_view Cut_View(std::string_view work, Cols cols) { return Trim_Blanks_View(Cut_Raw_View(work, cols)); }

std::string Cut_Raw(std::string_view work, Cols cols) { return std::string(Cut_Raw_View(work, cols)); }

std::string Cut(std::string_view work, Cols cols) { return std::string(Cut_View(work, cols)); }

// A position below 1 cuts nothing and so matches no character.
bool Char_At(std::string_view work, int pos, char ch) { return Cut_Raw_View(work, {pos, pos}) == std::string_view(&ch, 1); }

long long Whole_Of(std::string_view work, Cols cols) { return Val_Whole(Cut_View(work, cols)); }

void Set_Duration_HMS(CurrentCall& call, long long hours, long long minutes, long long seconds) {
  // The fields hold two digits each; anything wider is held to what the
  // members can carry rather than wrapped.
  const long long total_minutes = std::clamp<long long>(hours * 60 + minutes, -2000000000LL, 2000000000LL);
  call.int_Call_Duration_Min = static_cast<std::int32_t>(total_minutes);
  call.int_Call_Duration_Sec = static_cast<std::int16_t>(std::clamp<long long>(seconds, -32768, 32767));
  std::string sec = std::to_string(call.int_Call_Duration_Sec);
  // Seconds are padded but not carried into minutes: 1, 2, 5 gives "62:05", while 75 seconds stays
  // 75.
  if (call.int_Call_Duration_Sec >= 0 && sec.size() < 2) sec.insert(0, "0");
  call.str_Call_LongMin = std::to_string(call.int_Call_Duration_Min) + ":" + sec;
}

void Set_Duration_HMS(CurrentCall& call, std::string_view work, const DurationCols& cols) {
  Set_Duration_HMS(call, Whole_Of(work, cols.hours), Whole_Of(work, cols.minutes), Whole_Of(work, cols.seconds));
}

std::string Key_MMDDhhmmss(std::string_view work, const DateTimeCols& cols) {
  std::string key;
  key.reserve(10);
  // Parts are trimmed and not padded, so an hour printed as " 9" shortens the key and shifts the
  // minutes and seconds left.
  for (Cols part : {cols.month, cols.day, cols.hour, cols.minute, cols.second}) key += Cut_View(work, part);
  return key;
}

void Cut_Call_Fields(CurrentCall& call, std::string_view work, const CallCols& cols) {
  call.str_Call_Extension.assign(Cut_View(work, cols.extension));
  call.str_Call_Trunk.assign(Cut_View(work, cols.trunk));
  call.str_Call_DialNumber.assign(Cut_View(work, cols.number));
  call.str_Call_Authorize.assign(Cut_View(work, cols.account));
  call.str_Call_User = call.str_Call_Extension;
}

}  // namespace ovira
