/*
 * Reads fixed-column NEC call lines of two families and hands each accepted record to Finish_Call.
 * SMDS, sv8300 and sv8500 print start and end date-times and share their field steps over two
 * column tables; sv8100 and sv9100 print a start time, a duration and a record kind. An sv9100
 * record may lack a date, so its parser remembers the last one for the channel, and lines must
 * arrive in order. The Admit functions choose the month files; the parsers do the fuller shape
 * tests themselves.
 */
#include "main/parsers/nec_smdr.h"

#include <cstdio>
#include <string>

#include "main/parsers/nec_shared.h"
#include "main/parsers/record_fields.h"
#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/text.h"

namespace ovira {

namespace {

constexpr char kStx = '\x02';
constexpr char kEtx = '\x03';

std::string Two(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

long Length(std::string_view text) { return static_cast<long>(Char_Count(text)); }

// The range holds no blank at either end (its trimmed text fills it).
bool Filled(std::string_view work, Cols cols) { return Length(Cut(work, cols)) == cols.to - cols.from + 1; }

// Frame characters are dropped wherever they stand, which shifts the characters behind them to the
// left; columns are therefore cut only from the result.
std::string Without_Frame(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != kStx && c != kEtx) out.push_back(c);
  return out;
}

// "0" in front of a number that does not begin with one.
std::string Zero_In_Front(const std::string& number) {
  return !number.empty() && number[0] != '0' ? "0" + number : number;
}

// ---- SMDS, sv8300, sv8500: start and end date-times ----

struct StartEndLayout {
  // The tables below fill these members in this order, with the single transfer column last. Most
  // fields of the 165 form stand one column further left, but number and account also differ in
  // width, so one common offset would not do.
  Cols trunk, extension, start, end, account_2, internal_test, number, account;
  int transfer_at;
};
constexpr StartEndLayout k132{{6, 11}, {15, 20}, {21, 30}, {31, 40}, {41, 49}, {57, 62}, {63, 92}, {107, 116}, 54};
constexpr StartEndLayout k165{{5, 10}, {14, 19}, {20, 29}, {30, 39}, {40, 48}, {56, 61}, {62, 81}, {107, 115}, 53};

void Cut_Start_End_Fields(CurrentCall& call, std::string_view w, const StartEndLayout& at) {
  call.str_Call_DialNumber = Cut(w, at.number);
  call.str_Call_Extension = Cut(w, at.extension);
  call.str_Call_Authorize = Cut(w, at.account);
  // The account at 107 comes first; the one in the earlier columns is used only when that is
  // blank.
  if (call.str_Call_Authorize.empty()) call.str_Call_Authorize = Cut(w, at.account_2);
  call.str_Call_Trunk = Cut(w, at.trunk);
  // This is a copy, so code that later changes the extension has to set the user again, as the
  // sv8500 parser does.
  call.str_Call_User = call.str_Call_Extension;
  call.str_Call_Start_Key = Cut(w, at.start);
  call.str_Call_End_Key = Cut(w, at.end);
  call.str_Call_Duration_Text.clear();
}

// A call without a trunk and with a blank test field is internal: the number
// is cut down to its characters 3-8 and is the trunk as well.
void Internal_Test(CurrentCall& call, std::string_view w, const StartEndLayout& at) {
  // Called after the incoming test, so a record that meets both ends with type "1". The number
  // "12342105" is cut to 342105, which then fills the empty trunk.
  if (!call.str_Call_Trunk.empty() || !Cut(w, at.internal_test).empty()) return;
  call.str_Call_Destype = "1";
  call.str_Call_DialNumber = Trim_Blanks(Mid_Chars(call.str_Call_DialNumber, 3, 6));
  call.str_Call_Trunk = call.str_Call_DialNumber;
}

void Transfer_Mark(ParserRun& run, std::string_view w, const StartEndLayout& at) {
  if (Cut(w, {at.transfer_at, at.transfer_at}) == "1")
    Set_Nec_Transfer_Words(run);
  else
    run.call.str_Call_Status.clear();
}

// The 132-character layout tells an incoming call by a short test field
// 54-62 and an empty dialled number; the caller stands at 99-113.
void Incoming_132(CurrentCall& call, std::string_view w) {
  // Nine characters fill 54-62 completely and rule out an incoming call. A number already read
  // from 63-92 does so too, so it is never overwritten by the caller.
  if (Length(Cut(w, {54, 62})) >= 9 || !call.str_Call_DialNumber.empty()) return;
  call.str_Call_Destype = "2";
  call.str_Call_DialNumber = Zero_In_Front(Cut(w, {99, 113}));
  call.str_Call_Authorize.clear();
}

enum class Layout132 { SMDS, SV8300 };

void Parse_132(ParserRun& run, std::string_view record, Layout132 kind) {
  CurrentCall& call = run.call;
  const std::string w = Begin_Record(run, record);
  const bool reload = run.edition == ParserEdition::Reload;
  bool shape = Length(w) == 132 && Filled(w, {95, 98}) && !Cut(w, {15, 20}).empty();
  if (kind == Layout132::SMDS) {
    const long long month = Whole_Of(w, {21, 22});
    const long long day = Whole_Of(w, {23, 24});
    shape = shape && Filled(w, {21, 40}) && Char_At(w, 41, ' ') && month >= 1 && month <= 12 && day >= 1 &&
            day <= 31 && (!reload || !Char_At(w, 121, ' '));
  } else {
    // Accepts a record whose start at 21-30 is blank as long as the end at 31-40 is filled; the
    // code below then uses the end for both.
    shape = shape && (Filled(w, {21, 40}) || Filled(w, {31, 40}));
  }
  if (!shape) {
    Reject_Record(run, w);
    return;
  }
  const std::string& abandon = run.settings.system.strNEC_Abandon_Show_Report_Wording;
  if (kind == Layout132::SV8300 && Char_At(w, 51, '2')) call.str_Call_Unanswered = abandon;
  Cut_Start_End_Fields(call, w, k132);
  if (kind == Layout132::SV8300 && call.str_Call_Start_Key.empty()) {
    // Only the end was printed: the call was not answered.
    call.str_Call_Start_Key = call.str_Call_End_Key;
    call.str_Call_Unanswered = abandon;
  }
  Incoming_132(call, w);
  // The reload reading of SMDS records has no internal calls.
  if (!(kind == Layout132::SMDS && reload)) Internal_Test(call, w, k132);
  Transfer_Mark(run, w, k132);
  Finish_Call(run, w, Completion::Start_End_Unanswered);
}

// ---- sv8100 and sv9100: start time, duration, record kind ----

constexpr DurationCols kDuration{{27, 28}, {30, 31}, {33, 34}};

bool Is_Incoming_Kind(std::string_view kind) {
  return kind == "IVIN" || kind == "ITRS" || kind == "PIN" || kind == "PTRS";
}
bool Is_Transfer_Kind(std::string_view kind) { return kind == "ITRS" || kind == "PTRS"; }

// The extension field; a field of seven characters and more loses its first
// three.
std::string Sv8100_Extension(std::string_view w) {
  // "1232105" becomes 2105, and eight characters such as "12342105" become 42105. Six characters
  // or fewer stay as they are.
  std::string extension = Cut(w, {36, 43});
  if (Length(extension) > 6) extension = Trim_Blanks(Mid_Chars(extension, 4, 7));
  return extension;
}

// The number from 47: to the end of a short record, else 16 characters.
std::string Number_From_47(std::string_view w) {
  // A record of 60 characters yields 14, columns 47-60. Callers must have refused records shorter
  // than 47, or the count would fall to zero or below.
  const long length = Length(w);
  return length < 67 ? Trim_Blanks(Mid_Chars(w, 47, length - 46)) : Cut(w, {47, 62});
}

// The account code of an outgoing "POTW" record of exactly 76 characters.
std::string Potw_Account(std::string_view w, std::string_view kind) {
  // From "W/123" in 72-76 only 123 is left; another length or kind has no account here.
  if (Length(w) != 76 || kind != "POTW") return {};
  return Join_Text(Split_Text(Cut(w, {72, 76}), "W/"), "");
}

// Shape characters both sv8100 readings test.
bool Sv8100_Shape(std::string_view w) {
  // Fits a text such as "14:25 07/03" in 10-20 and hh:mm:ss in 27-34: columns 12 and 18 are the
  // colon and slash of the first, 29 and 32 the colons of the second.
  return Whole_Of(w, {1, 2}) != 0 && Cut(w, {12, 12}) == ":" && Char_At(w, 18, '/') && Char_At(w, 29, ':') &&
         Char_At(w, 32, ':') && !Cut(w, {36, 45}).empty() && !Cut(w, {44, 60}).empty();
}

// The record loop's month files of the time-and-duration formats: the month
// printed in the call date when the line has one, with the previous year
// for a month later than this one.
AdmitResult Admit_Time_Duration(std::string_view line, const LocalDateTime& now, std::string_view data_prefix,
                                int month_at, long min_length, bool sv8100) {
  AdmitResult result;
  const long length = Length(line);
  // For sv8100 min_length is ignored: a line has exactly 67 characters or at least 70, the same
  // lengths its live parser accepts, so the two tests have to change together.
  if (sv8100 ? !(length == 67 || length >= 70) : length < min_length) return result;
  std::string month = Two(now.month);
  int year = now.year;
  const std::string printed = Trim_Blanks(Mid_Chars(line, month_at, 2));
  if (Char_At(line, 12, ':') && Char_At(line, 18, '/')) month = printed;
  // Read in March, a printed 12 goes to the December files of last year. Read in December, a
  // printed 01 stays in this year.
  if (now.month < Val_Whole(printed)) {
    month = printed;
    year = now.year - 1;
  }
  const auto files = Month_File_Names(month, std::to_string(year), data_prefix);
  if (!files) return result;
  result.admission = Admission::Accepted;
  result.files = *files;
  return result;
}

std::string Today_Day_Month(const LocalDateTime& now, bool mmdd) {
  return mmdd ? Two(now.month) + "/" + Two(now.day) : Two(now.day) + "/" + Two(now.month);
}

// The carried day and month of the record's channel, live or reload.
struct CarriedDate {
  ParserRun& run;
  size_t site;
  // Live and reload keep separate dates, so reading old records again does not change the date
  // that live records rely on.
  bool reload;

  explicit CarriedDate(ParserRun& r)
      : run(r), site(static_cast<size_t>(Nec_Site_Number(r.settings.site.str_Current_Site))),
        reload(r.edition == ParserEdition::Reload) {}
  std::string Get() const {
    if (run.sites != nullptr)
      return reload ? run.sites->str_Site_Reload_Carry_Date[site] : run.sites->str_Site_Carry_Date[site];
    return reload ? run.settings.site.str_Reload_Carry_Date : run.settings.site.str_Current_Carry_Date;
  }
  // The settings field is written in both cases, but Get reads it only when there is no site
  // table.
  void Set(const std::string& date) const {
    if (run.sites != nullptr) (reload ? run.sites->str_Site_Reload_Carry_Date : run.sites->str_Site_Carry_Date)[site] = date;
    (reload ? run.settings.site.str_Reload_Carry_Date : run.settings.site.str_Current_Carry_Date) = date;
  }
};

void Parse_SV9100(ParserRun& run, std::string_view record, bool mmdd) {
  CurrentCall& call = run.call;
  const std::string w = Begin_Record(run, record);
  const bool reload = run.edition == ParserEdition::Reload;
  const CarriedDate carried(run);

  // A date line sets the channel's date; it is no call and is rejected below.
  std::string date = carried.Get();
  // A date line shows slashes at 3 and 6, and its first five characters are kept as printed, day
  // first or month first. The date is stored before any rejection, since the line itself is
  // refused but the records after it need the date.
  if (Char_At(w, 3, '/') && Char_At(w, 6, '/')) date = Cut(w, {1, 5});
  // Only live reading may fall back to today; a reloaded record can be from any day.
  if (date.empty() && !reload) date = Today_Day_Month(run.settings.clock.Now(), mmdd);
  carried.Set(date);

  const long length = Length(w);
  if (length <= 46 || Whole_Of(w, {1, 2}) < 1 || Cut(w, {12, 12}) != ":") {
    Reject_Record(run, w);
    return;
  }
  if (Cut(w, {18, 18}) == "/") {
    // A date printed in the record replaces the carried one, also for the records that follow.
    date = Cut(w, {16, 20});
    carried.Set(date);
  }
  if (reload) {
    // Without a date read for the channel the call cannot be dated.
    const long long month = Val_Whole(mmdd ? Mid_Chars(date, 1, 2) : Mid_Chars(date, 4, 2));
    if (date.empty() || month < 1 || month > 12) {
      Reject_Record(run, w);
      return;
    }
  }
  if (length > 70) call.str_Call_Unanswered = Trim_Blanks(Mid_Chars(w, 71));
  call.str_Call_Extension = Cut(w, {36, 45});
  if (call.str_Call_Extension.empty()) call.str_Call_Extension = "#Voice";
  call.str_Call_Trunk = Cut(w, {22, 25});
  const std::string kind = Cut(w, {4, 7});
  call.str_Call_Authorize = Potw_Account(w, kind);
  call.str_Call_User = call.str_Call_Extension;
  std::string key = Cut(w, {10, 15}) + " " + date;
  // The completion reads hh:mm DD/MM.
  if (mmdd) key = Left_Chars(key, 6) + Mid_Chars(key, 10, 2) + "/" + Mid_Chars(key, 7, 2);
  call.str_Call_Start_Key = key;
  call.str_Call_End_Key.clear();
  call.str_Call_Duration_Text.clear();
  call.str_Call_DialNumber = Number_From_47(w);
  call.str_Call_Status.clear();
  bool transfer = false;
  if (Is_Incoming_Kind(kind)) {
    call.str_Call_Destype = "2";
    // Measured before the zero is added, so the limit is eight printed characters: "81234567"
    // becomes 081234567.
    const bool long_number = Length(call.str_Call_DialNumber) >= 8;
    if (long_number) call.str_Call_DialNumber = Zero_In_Front(call.str_Call_DialNumber);
    // The dd/mm reading marks a transfer only with a long caller number.
    if (Is_Transfer_Kind(kind) && (long_number || mmdd)) {
      Set_Nec_Transfer_Words(run);
      transfer = true;
    }
  } else if (kind == "ICM") {
    call.str_Call_Destype = "1";
    call.str_Call_Trunk = call.str_Call_DialNumber;
  }
  Set_Duration_HMS(call, w, kDuration);
  Finish_Call(run, w, Completion::NEC_SMDR,
              [transfer, mmdd](ParserRun& r) {
                Match_And_Keep_Leg(r, transfer, mmdd ? "NEC SMDR sv9100 mm/dd/yy" : "NEC SMDR sv9100 dd/mm/yy");
              });
}

}  // namespace

void Log_Error_Line(std::string_view text, const Clock& clock) {
  // The clock is read once, so the file name and the time stamp agree even when the month turns in
  // between.
  const LocalDateTime now = clock.Now();
  const std::string name = "Data/Err-" + std::to_string(now.year) + Two(now.month) + ".txt";
  const std::string line = "<" + Two(now.day) + "-" + Two(now.month) + "-" + std::to_string(now.year) + " " +
                           Two(now.hour) + ":" + Two(now.minute) + ":" + Two(now.second) + ">" + Trim_Blanks(text) +
                           "\r\n";
  // A log that cannot be written does not stop the record from being
  // counted as rejected.
  if (!Append_File_Locked(App_File(name), line))
    Diag_Log(DiagEvent::Archive, "could not write the NEC error log " + name);
}

void Parse_NEC_SMDS(ParserRun& run, std::string_view record, std::string_view) {
  Parse_132(run, record, Layout132::SMDS);
}

void Parse_NEC_SMDR_SV8300(ParserRun& run, std::string_view record, std::string_view) {
  Parse_132(run, record, Layout132::SV8300);
}

void Parse_NEC_SMDR_SV8500(ParserRun& run, std::string_view record, std::string_view) {
  CurrentCall& call = run.call;
  const std::string received = Begin_Record(run, record);
  const std::string w = Without_Frame(received);
  // The live log keeps the record as it arrived, frame characters included.
  const std::string& logged = run.edition == ParserEdition::Live ? received : w;
  // Length, the closing Z and the 0000 are tested after the frame characters are gone, because
  // k165 counts its columns without them.
  if (!(Length(w) == 165 && Cut(w, {165, 165}) == "Z" && Filled(w, {20, 39}) && Cut(w, {94, 97}) == "0000" &&
        !Cut(w, {14, 19}).empty())) {
    Reject_Record(run, logged);
    return;
  }
  Cut_Start_End_Fields(call, w, k165);
  if (Val_Whole(run.settings.site.str_NEC_Add_CodeSite_And_Extension_Number) > 0) {
    // Code 0001 and extension 2105 give 00012105. The user has to be set again because it was
    // copied before.
    call.str_Call_Extension = Cut(w, {98, 101}) + call.str_Call_Extension;
    call.str_Call_User = call.str_Call_Extension;
  }
  const std::string caller = Cut(w, {133, 147});
  // Here a caller of nine characters or more, together with an empty number, tells an incoming
  // call; a shorter caller text leaves the type alone.
  if (Length(caller) >= 9 && call.str_Call_DialNumber.empty()) {
    call.str_Call_Destype = "2";
    call.str_Call_DialNumber = Zero_In_Front(caller);
    call.str_Call_Authorize.clear();
  }
  Internal_Test(call, w, k165);
  Transfer_Mark(run, w, k165);
  Finish_Call(run, logged, Completion::Start_End_Unanswered);
}

void Parse_NEC_SMDR_SV8100(ParserRun& run, std::string_view record, std::string_view) {
  CurrentCall& call = run.call;
  const std::string w = Begin_Record(run, record);
  const long length = Length(w);
  if (!((length == 67 || length >= 70) && Sv8100_Shape(w))) {
    Reject_Record(run, w);
    return;
  }
  call.str_Call_Extension = Sv8100_Extension(w);
  call.str_Call_Authorize.clear();
  call.str_Call_End_Key.clear();
  call.str_Call_Duration_Text.clear();
  call.str_Call_Trunk = Cut(w, {22, 25});
  call.str_Call_User = call.str_Call_Extension;
  call.str_Call_Start_Key = Cut(w, {10, 20});
  call.str_Call_DialNumber = Cut(w, {44, 60});
  if (length > 71) call.str_Call_Authorize = Trim_Blanks(Mid_Chars(w, 72));
  // The exchange prints incoming calls 67 characters long.
  if (length == 67) {
    call.str_Call_Destype = "2";
    if (Length(call.str_Call_DialNumber) >= 8) call.str_Call_DialNumber = Zero_In_Front(call.str_Call_DialNumber);
  }
  call.str_Call_Status.clear();
  Set_Duration_HMS(call, w, kDuration);
  Finish_Call(run, w, Completion::NEC_SMDR);
}

void Parse_NEC_SMDR_SV8100_Reload(ParserRun& run, std::string_view record, std::string_view) {
  CurrentCall& call = run.call;
  const std::string w = Begin_Record(run, record);
  const long long month = Whole_Of(w, {19, 20});
  // Differs from the live reading: 47 characters are enough, the month at 19-20 has to be valid,
  // and the kind at 4-7 rather than the length marks an incoming call.
  if (Length(w) < 47 || !Sv8100_Shape(w) || month < 1 || month > 12) {
    Reject_Record(run, w);
    return;
  }
  call.str_Call_Extension = Sv8100_Extension(w);
  call.str_Call_Trunk = Cut(w, {22, 25});
  const std::string kind = Cut(w, {4, 7});
  call.str_Call_Authorize = Potw_Account(w, kind);
  call.str_Call_User = call.str_Call_Extension;
  call.str_Call_Start_Key = Cut(w, {10, 20});
  call.str_Call_End_Key.clear();
  call.str_Call_Duration_Text.clear();
  call.str_Call_DialNumber = Number_From_47(w);
  call.str_Call_Status.clear();
  if (Is_Incoming_Kind(kind)) {
    call.str_Call_Destype = "2";
    if (Length(call.str_Call_DialNumber) >= 8) call.str_Call_DialNumber = Zero_In_Front(call.str_Call_DialNumber);
    if (Is_Transfer_Kind(kind)) Set_Nec_Transfer_Words(run);
  }
  Set_Duration_HMS(call, w, kDuration);
  Finish_Call(run, w, Completion::NEC_SMDR);
}

void Parse_NEC_SMDR_SV9100_DDMMYY(ParserRun& run, std::string_view record, std::string_view) {
  Parse_SV9100(run, record, false);
}

void Parse_NEC_SMDR_SV9100_MMDDYY(ParserRun& run, std::string_view record, std::string_view) {
  Parse_SV9100(run, record, true);
}

AdmitResult Admit_NEC_SMDR_SV8300(std::string_view line, const LocalDateTime& now, std::string_view data_prefix) {
  AdmitResult result;
  std::string framed(line);
  // A framed line is cut after its first end character.
  if (!framed.empty() && framed[0] == kStx) {
    const size_t etx = framed.find(kEtx, 1);
    // The end character stays in the text, so start and end characters count towards the 132 and
    // towards the columns. Without an end character the line is left as it is.
    if (etx != std::string::npos) framed = Trim_Blanks(framed.substr(0, etx + 1));
  }
  if (Length(framed) != 132) return result;
  std::string month = Mid_Chars(framed, 21, 2);
  // A call that was not answered may print only its end, so the month then comes from 31-32.
  if (Trim_Blanks(month).empty()) month = Mid_Chars(framed, 31, 2);
  const long long record_month = Val_Whole(month);
  int year = now.year;
  // Only the turn of the year is corrected: a December record read in January belongs to last
  // year, a January record read in December to next year. Other months keep the current year.
  if (record_month == 12 && now.month == 1) --year;
  if (record_month == 1 && now.month == 12) ++year;
  const auto files = Month_File_Names(month, std::to_string(year), data_prefix);
  if (!files) return result;
  result.admission = Admission::Accepted;
  result.files = *files;
  if (framed != line) result.line = framed;
  return result;
}

AdmitResult Admit_NEC_SMDR_SV8100(std::string_view line, const LocalDateTime& now, std::string_view data_prefix) {
  return Admit_Time_Duration(line, now, data_prefix, 19, 0, true);
}

namespace {

AdmitResult Admit_SV9100(std::string_view line, const LocalDateTime& now, std::string_view data_prefix, bool mmdd) {
  // The minimum of 10 lets a bare date line such as DD/MM/YYYY through; the parser needs it to set
  // the date of the channel.
  AdmitResult result = Admit_Time_Duration(line, now, data_prefix, mmdd ? 16 : 19, 10, false);
  // A date line is also kept in the archive of its own month.
  if (result.admission == Admission::Accepted && Char_At(line, 3, '/') && Char_At(line, 6, '/')) {
    // Takes the month from 4-5 when the day is printed first, or from 1-2 when the month is, and
    // the year from 7-10.
    const auto own = Month_File_Names(Mid_Chars(line, mmdd ? 1 : 4, 2), Mid_Chars(line, 7, 4), data_prefix);
    if (own) result.own_archive = *own;
  }
  return result;
}

}  // namespace

AdmitResult Admit_NEC_SMDR_SV9100_DDMMYY(std::string_view line, const LocalDateTime& now,
                                         std::string_view data_prefix) {
  return Admit_SV9100(line, now, data_prefix, false);
}

AdmitResult Admit_NEC_SMDR_SV9100_MMDDYY(std::string_view line, const LocalDateTime& now,
                                         std::string_view data_prefix) {
  return Admit_SV9100(line, now, data_prefix, true);
}

}  // namespace ovira
