#include "main/parsers/norther.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "main/parsers/record_fields.h"
#include "shared/text.h"

namespace ovira {

namespace {

constexpr size_t kNortherWords = 15;
// Words 1..15 of a record; words the line does not reach stay empty.
using NortherWords = std::array<std::string, kNortherWords + 1>;

// Where the two record shapes print their date, time and duration words.
struct NortherShape {
  int min_length;
  int slash;
  int colons[2];
  int filled;  // a character that must not be blank (0: none)
};
constexpr NortherShape kNorther1{46, 29, {35, 44}, 46};
constexpr NortherShape kNorther2{45, 28, {34, 43}, 45};
constexpr NortherShape kNorther2Internal{45, 52, {58, 67}, 0};
// The record loop takes an internal NORTHER-2 line only from this length on.
constexpr size_t kNorther2InternalAdmitted = 69;

// The continuation line: the caller's number in characters 24-38, padded
// with "X".
constexpr Cols kCallerCols{24, 38};
constexpr size_t kCallerLineLonger = 38;

bool Shape_Holds(std::string_view work, const NortherShape& s) {
  if (Char_Count(work) < static_cast<size_t>(s.min_length)) return false;
  if (!Char_At(work, s.slash, '/') || !Chars_At(work, s.colons, ':')) return false;
  return s.filled == 0 || !Trim_Blanks(Mid_Chars(work, s.filled, 1)).empty();
}

bool Norther2_Shape_Holds(std::string_view work) {
  if (Shape_Holds(work, kNorther2)) return true;
  return Left_Chars(work, 1) == "L" && Char_Count(work) >= kNorther2InternalAdmitted &&
         Shape_Holds(work, kNorther2Internal);
}

// Any character of code 32 or less ends a word; a 16th word is not read.
NortherWords Split_Words(std::string_view work) {
  NortherWords w;
  size_t n = 1;
  for (char ch : work) {
    if (static_cast<unsigned char>(ch) <= 32) {
      if (!w[n].empty()) {
        if (n == kNortherWords) break;
        ++n;
      }
      continue;
    }
    w[n].push_back(ch);
  }
  return w;
}

bool Begins(std::string_view word, char c) { return !word.empty() && word.front() == c; }
bool Longer_Than_4(std::string_view word) { return Char_Count(word) > 4; }

// The dialled number of an outgoing call: word n, or word n+1 when word n
// begins with "A", without the dial prefix when it is longer than that.
std::string Dial_Rule(const ParserRun& run, const NortherWords& w, size_t n) {
  const std::string& word = Begins(w[n], 'A') ? w[n + 1] : w[n];
  const std::string dial_call = run.settings.str_Norther_Dial_Call ? *run.settings.str_Norther_Dial_Call : "3";
  const long long d = std::max<long long>(Val_Whole(Trim_Blanks(dial_call)), 0);
  if (d < static_cast<long long>(Char_Count(word))) return Mid_Chars(word, static_cast<long>(d) + 1);
  return word;
}

// The caller's number of an incoming call from its continuation line; a
// national number of eight digits or more gets its leading zero.
std::string Continuation_Rule(std::string_view continuation) {
  if (Char_Count(continuation) <= kCallerLineLonger) return {};
  std::string v = Remove_Every(Cut(continuation, kCallerCols), "X");
  if (!v.empty() && Char_Count(v) >= 8 && v.front() != '0') v.insert(0, "0");
  return v;
}

struct NortherCut {
  std::string trunk, extension, destype, dial;
  size_t date_word = 0, time_word = 0, duration_word = 0;
};

// The fields by the first word and the shape of words 4 and 5.
NortherCut Cut_By_Case(const ParserRun& run, const NortherWords& w, bool norther2, std::string_view continuation) {
  NortherCut c;
  auto words = [&c](size_t date) {
    c.date_word = date;
    c.time_word = date + 1;
    c.duration_word = date + 2;
  };
  if (norther2 && w[1] == "L") {
    c.extension = w[4];
    c.dial = w[5];
    c.trunk = c.dial;
    c.destype = "1";
    words(6);
    return c;
  }
  const bool trunk_first = Begins(w[4], 'T') || (norther2 && Begins(w[4], 'A'));
  if (trunk_first) {
    c.destype = "2";
    if (!Longer_Than_4(w[4])) {
      c.trunk = Mid_Chars(w[4], 2, 3) + w[5];
      c.extension = w[6];
      words(7);
    } else if (norther2 && Mid_Chars(w[5], 3, 1) == "/") {
      c.trunk = Mid_Chars(w[4], 2, 6);
      c.extension = c.trunk;
      words(5);
    } else if (norther2 && Longer_Than_4(w[5])) {
      c.trunk = Mid_Chars(w[5], 2, 6);
      c.extension = w[4];
      c.destype.clear();
      words(6);
      c.dial = Dial_Rule(run, w, 9);
      return c;
    } else {
      c.trunk = Mid_Chars(w[4], 2, 6);
      c.extension = w[5];
      words(6);
    }
    if (norther2) c.dial = Continuation_Rule(continuation);
    return c;
  }
  c.extension = w[4];
  if (Longer_Than_4(w[5])) {
    c.trunk = Mid_Chars(w[5], 2, 6);
    words(6);
    c.dial = Dial_Rule(run, w, 9);
  } else {
    c.trunk = Mid_Chars(w[5], 2, 3) + w[6];
    words(7);
    c.dial = Dial_Rule(run, w, 10);
  }
  return c;
}

void Parse_Norther(ParserRun& run, std::string_view line, std::string_view continuation, bool norther2) {
  const std::string work = Begin_Record(run, line);
  if (!(norther2 ? Norther2_Shape_Holds(work) : Shape_Holds(work, kNorther1))) {
    Reject_Record(run, work);
    return;
  }
  const NortherWords w = Split_Words(work);
  const bool known = w[1] == "S" || w[1] == "N" || w[1] == "E" || (norther2 && w[1] == "L");
  if (!known) {
    Reject_Record(run, work);
    return;
  }
  const NortherCut c = Cut_By_Case(run, w, norther2, Trim_Blanks(continuation));
  CurrentCall& call = run.call;
  call.str_Call_Trunk = c.trunk;
  call.str_Call_Extension = c.extension;
  call.str_Call_User = c.extension;
  call.str_Call_Destype = c.destype;
  call.str_Call_DialNumber = c.dial;
  call.str_Call_Status.clear();
  call.str_Call_Authorize.clear();
  call.str_Call_Start_Key = w[c.date_word] + w[c.time_word] + ":00";
  call.str_Call_End_Key.clear();
  call.str_Call_Duration_Text = w[c.duration_word];
  Finish_Call(run, work, Completion::Norther);
}

bool Is_Record_Line(std::string_view line) {
  const std::string first = Left_Chars(line, 1);
  return first == "L" || first == "N" || first == "S" || first == "E";
}

}  // namespace

AdmitRule Admit_Norther_1(std::string_view line) {
  AdmitRule rule;
  const std::string first = Left_Chars(line, 1);
  if (first != "N" && first != "S" && first != "E") {
    rule.year = YearRule::None;
    return rule;
  }
  rule.longer_than = 32;
  rule.slash_at[0] = kNorther1.slash;
  rule.month_at = kNorther1.slash - 2;
  rule.year = YearRule::Wrap;
  return rule;
}

void Parse_Norther_1(ParserRun& run, std::string_view line, std::string_view) {
  Parse_Norther(run, line, {}, false);
}

void Parse_Norther_2(ParserRun& run, std::string_view line, std::string_view line2) {
  Parse_Norther(run, line, line2, true);
}

// The archive keeps each call as its record line, its continuation line (or
// an empty line) and an empty line. The record is gathered as the record
// loop gathers it and cut by the same rules, so that a rebuilt month holds
// the calls the live path made. A record line directly followed by another
// one is a record of its own: the later line is left for the next call, as
// is any line that belongs to no record (a channel marker).
void Parse_Norther_2_Reload(ParserRun& run, std::string_view line, std::string_view) {
  std::optional<std::string> record;
  std::string continuation;
  std::optional<std::string> entry = Trim_Blanks(line);
  bool first = true;
  while (entry) {
    const std::string now = *entry;
    if (!first && Upper_Ascii(now) == "END") {
      if (run.reload_lines && run.reload_lines->back) run.reload_lines->back();
      break;
    }
    first = false;
    if (Is_Record_Line(now)) {
      if (record) {
        if (run.reload_lines && run.reload_lines->back) run.reload_lines->back();
        break;
      }
      record = now;
    } else if (now.empty() || Left_Chars(now, 1) == "&") {
      if (record) {
        if (!now.empty() && Left_Chars(*record, 1) != "L") continuation = now;
        break;
      }
    } else {
      // Not a line of this record (a channel marker, another kind of line):
      // it is left for the reload to hand on.
      if (record && run.reload_lines && run.reload_lines->back) run.reload_lines->back();
      break;
    }
    entry = run.reload_lines && run.reload_lines->next ? run.reload_lines->next() : std::nullopt;
  }
  // Lines before any record line (a stray continuation) hold no call.
  if (!record) return;
  Parse_Norther(run, *record, continuation, true);
}

}  // namespace ovira
