/*
 * Turns one line of quoted fields, each closed by a quote and a comma, into the run's current
 * call. The line is checked first on its raw shape and again after the placeholder words are
 * stripped from its fields, and a failed check hands it to Reject_Record. The direction field then
 * decides which party is the extension, and only calls that are neither inbound nor internal are
 * searched for an account code. Finish_Call gets a callback that settles the account text, the
 * status words and, on live runs, the raw line.
 */
#include "main/parsers/grandstream.h"

#include <array>

#include "shared/text.h"

namespace ovira {

namespace {

constexpr int kFieldLimit = 48;  // fields past the 48th are not read
constexpr size_t kMinLength = 200;
constexpr std::string_view kFieldEnd = "',";

// Field numbers, from 0.
enum GrandstreamField : size_t {
  kChannel = 0,
  kAccountSlot = 1,
  kCaller = 2,
  kCalled = 3,
  kMustHave5 = 5,
  kMustHave10 = 10,
  kStart = 11,
  kEnd = 12,
  kDisposition = 15,
  kDirection = 18,
  kInTrunk = 19,
  kOutTrunk = 20,
  kCallerName = 22,
  kTransfer = 29,
};

using GrandstreamFields = std::array<std::string, kFieldLimit>;

// The text to remove must not be empty: an empty one would match at the same place forever.
std::string Remove_All(std::string text, std::string_view what) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
  return text;
}

// A caller's number of eight or nine digits is a national number printed
// without its trunk prefix.
std::string Zero_Added(std::string number) {
  // Characters are counted, not checked as digits, so the nine letters of "anonymous" get the zero
  // too. That is why the parser also looks for "0anonymous".
  const size_t n = Char_Count(number);
  if (n == 8 || n == 9) number.insert(0, "0");
  return number;
}

// "YYYY-MM-DD hh:mm:ss" run together as "YYYYMMDDhhmmss".
std::string Date_Time_Key(std::string_view value) {
  // Columns count from 1: "2024-05-07 08:09:10" gives "20240507080910".
  return Trim_Blanks(Mid_Chars(value, 1, 4) + Mid_Chars(value, 6, 2) + Mid_Chars(value, 9, 2) +
                     Mid_Chars(value, 12, 2) + Mid_Chars(value, 15, 2) + Mid_Chars(value, 18, 2));
}

// Outgoing calls may be dialled behind an account code: the site's prefix
// character and a code of a set length. Only the code in front of the
// number is taken out; the same digits further on belong to the number.
void Take_Account_Code(CurrentCall& call, const CurrentSite& site) {
  const std::string& number = call.str_Call_DialNumber;
  const long long digits = Val_Whole(site.str_Current_Grandstream_Digits);
  if (digits < 0 || number.empty() || Left_Chars(number, 1) != site.str_Current_Grandstream_Prefix) return;
  // The set length counts the prefix too, and at least one character must be left to dial. With
  // length 5 and prefix "*", "*12340812345678" splits into the code "*1234" and the number
  // "0812345678".
  if (static_cast<long long>(Char_Count(number)) < digits + 1) return;
  // The name number refers to the dialled field itself, so the code must be copied out before the
  // next line shortens it.
  call.str_Call_Authorize = Left_Chars(number, static_cast<long>(digits));
  call.str_Call_DialNumber = Mid_Chars(number, static_cast<long>(digits) + 1);
}

void Set_Disposition(ParserRun& run, const GrandstreamFields& f) {
  CurrentCall& call = run.call;
  // Only the exact word ANSWERED counts as answered. An empty field lands here too and gets the
  // general Thai wording for a call that could not be connected.
  if (f[kDisposition] != "ANSWERED") {
    call.int_Call_Show = 0;
    const std::string word = Upper_Ascii(f[kDisposition]);
    const char* thai = word == "NO ANSWER" ? "ไม่รับสาย" : word == "BUSY" ? "สายไม่ว่าง" : "ติดต่อไม่ได้";
    Set_Status_Words(run, thai, word);
    call.str_Call_Charge = "-";
    call.str_Call_Rate = "-";
    call.str_Call_Total = "-";
    return;
  }
  const std::string word = Upper_Ascii(f[kTransfer]);
  if (word == "TRANSFER")
    Set_Status_Words(run, "โอนมา", word);
  else
    Set_Status_Words(run, "", "");
}

}  // namespace

void Parse_Grandstream_UCM(ParserRun& run, std::string_view line, std::string_view) {
  const std::string work = Remove_All(Begin_Record(run, line), "|");
  CurrentCall& call = run.call;
  if (Char_Count(work) < kMinLength || Right_Chars(work, 2) != kFieldEnd) {
    Reject_Record(run, work);
    return;
  }

  GrandstreamFields f;
  std::string rebuilt;
  size_t taken = 0;
  for (size_t pos = 0; taken < f.size() && pos < work.size(); ++taken) {
    const size_t end = work.find(kFieldEnd, pos);
    if (end == std::string::npos) break;
    // The field keeps its quotes, and rebuilt collects the same pieces before anything is
    // stripped. Fields a short line does not reach stay empty, so the later tests treat them as
    // missing.
    f[taken] = work.substr(pos, end + 1 - pos);
    rebuilt += f[taken] + ",";
    pos = end + kFieldEnd.size();
  }
  if (taken == 0 || f[kAccountSlot] != "'(null)'") {
    Reject_Record(run, work);
    return;
  }
  // The quotes must go last: "'no'" is matched together with them, so a field holding just no
  // becomes empty while "'nong'" keeps its letters.
  for (std::string& value : f) value = Remove_All(Remove_All(Remove_All(value, "(null)"), "'no'"), "'");

  if (f[kMustHave5].empty() || f[kMustHave10].empty() || f[kEnd].empty() ||
      (Char_Count(f[kChannel]) > 5 && f[kChannel].starts_with("PJSIP"))) {
    Reject_Record(run, work);
    return;
  }
  // A call that was never answered has no start of its own.
  if (f[kStart].empty()) f[kStart] = f[kEnd];

  call.str_Call_Status.clear();
  Set_Dial_Code(run, "", false);
  call.str_Call_Authorize.clear();
  call.str_Call_User = f[kAccountSlot];

  const std::string& direction = f[kDirection];
  // A call marked Internal that came in by a trunk such as "trunk_1" counts as incoming. The
  // six-character prefix alone is not enough.
  const bool via_trunk = Char_Count(f[kInTrunk]) > 6 && Upper_Ascii(Left_Chars(f[kInTrunk], 6)) == "TRUNK_";
  if (direction == "Inbound" || (direction == "Internal" && via_trunk)) {
    call.str_Call_Destype = "2";
    call.str_Call_Extension = f[kCalled];
    call.str_Call_DialNumber = Zero_Added(f[kCaller]);
    call.str_Call_Trunk = f[kInTrunk];
  } else if (direction == "Internal") {
    call.str_Call_Destype = "1";
    call.str_Call_Extension = f[kCaller];
    call.str_Call_DialNumber = f[kCalled];
    call.str_Call_Trunk = f[kOutTrunk];
  } else {
    call.str_Call_Extension = f[kCaller];
    call.str_Call_DialNumber = f[kCalled];
    call.str_Call_Trunk = f[kOutTrunk];
    Take_Account_Code(call, run.settings.site);
    call.str_Call_User = call.str_Call_Extension;
  }
  if (call.str_Call_DialNumber == "anonymous" || call.str_Call_DialNumber == "0anonymous")
    call.str_Call_DialNumber.clear();
  if (call.str_Call_User.empty()) call.str_Call_User = call.str_Call_Extension;

  call.str_Call_Start_Key = Date_Time_Key(f[kStart]);
  call.str_Call_End_Key = Date_Time_Key(f[kEnd]);
  call.str_Call_Duration_Text.clear();

  const bool live = run.edition == ParserEdition::Live;
  // The callback refers to f and rebuilt, which are locals, so it must run before this function
  // returns.
  Finish_Call(run, work, Completion::Start_End, [&f, &rebuilt, live](ParserRun& r) {
    CurrentCall& c = r.call;
    // Without an account code the caller's display name stands in its place.
    if (c.str_Call_Authorize.empty() && !f[kCallerName].empty() && f[kCallerName] != c.str_Call_Extension)
      c.str_Call_Authorize = f[kCallerName];
    // This follows the display name's takeover so that an anonymous caller name is cleared as
    // well.
    if (c.str_Call_Authorize == "Anonymous" || c.str_Call_Authorize == "anonymous") c.str_Call_Authorize.clear();
    Set_Disposition(r, f);
    if (live) c.str_Call_Raw_Line = rebuilt;
  });
}

}  // namespace ovira
