// NEC sv9500: one handed text holds framed sections, each a record of one
// of six kinds: three fixed-column pairs and three tagged field chains.
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "main/parsers/nec_shared.h"
#include "main/parsers/nec_smdr.h"
#include "main/parsers/record_fields.h"
#include "platform/diag_log.h"
#include "shared/number_lists.h"
#include "shared/text.h"

namespace ovira {

namespace {

constexpr char kStx = '\x02';
constexpr char kEtx = '\x03';
constexpr std::string_view kSv9500 = "NEC SMDR sv9500";

// Counts characters as a signed long, so the column arithmetic and the comparisons below stay
// signed.
long Length(std::string_view text) { return static_cast<long>(Char_Count(text)); }

// Pads to two digits for month file names: 3 gives "03", 12 stays "12".
std::string Two(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// Removes spaces inside the text as well as at its ends; tabs and other control characters stay.
std::string Without_Blanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out.push_back(c);
  return out;
}

// The complete start/end pairs of the text, in order. A start character
// inside an unfinished section begins it anew; characters outside a pair
// and an unfinished section at the end are dropped.
std::vector<std::string> Cut_Sections(std::string_view text) {
  std::vector<std::string> sections;
  std::string buffer;
  bool inside = false;
  for (char c : text) {
    if (c == kStx) {
      inside = true;
      // The start character is kept as character 1 of the section and the end character as its
      // last. The parser's column numbers and the tag walk's stop condition rely on both.
      buffer.assign(1, c);
    } else if (c == kEtx) {
      if (inside) {
        buffer.push_back(c);
        sections.push_back(std::move(buffer));
        buffer.clear();
      }
      inside = false;
    } else if (inside) {
      buffer.push_back(c);
    }
  }
  return sections;
}

// Direction of the call. It selects the destination type ("1" internal, "2" incoming, empty
// outgoing), the columns of a fixed record and the tag rules of a chain.
enum class Sv9500Group { Internal, Incoming, Outgoing };

// One record of the six kinds into the call. False: rejected.
class Sv9500RecordDecoder {
 public:
  // Expects the section without its first three characters but with its end character still on.
  // Column p here is therefore column p + 3 of the framed section. The decoder fills the run's
  // current call directly, so a rejected record can leave it partly filled.
  Sv9500RecordDecoder(ParserRun& run, std::string_view s) : run_(run), call_(run.call), s_(s) {}

  // The first two letters choose the kind. The fixed kinds come in pairs: one letter pair of
  // exactly 129 characters and one of at least 155, with the end character counted. Tagged kinds
  // have no length test here because their chain is checked field by field.
  bool Decode() {
    const std::string kind = Mid_Chars(s_, 1, 2);
    const long length = Length(s_);
    if ((kind == "KB" && length == 129) || (kind == "KJ" && length >= 155)) return Fixed(Sv9500Group::Internal);
    if ((kind == "KE" && length == 129) || (kind == "KI" && length >= 155)) return Fixed(Sv9500Group::Incoming);
    if ((kind == "KA" && length == 129) || (kind == "KH" && length >= 155)) return Fixed(Sv9500Group::Outgoing);
    if (kind == "KM") return Tagged(Sv9500Group::Internal);
    if (kind == "KL") return Tagged(Sv9500Group::Incoming);
    if (kind == "KK") return Tagged(Sv9500Group::Outgoing);
    return false;
  }

  bool transfer() const { return transfer_; }

 private:
  std::string Cut_At(int from, int to) const { return Cut(s_, {from, to}); }
  // The setting is a number held as text; a value above zero turns site codes on.
  bool Site_Code_On() const { return Val_Whole(run_.settings.site.str_NEC_Add_CodeSite_And_Extension_Number) > 0; }
  const std::string& Abandon() const { return run_.settings.system.strNEC_Abandon_Show_Report_Wording; }
  // Gives the table entry of a site code, or null when the lookup answers "NO" or an index outside
  // the table. Indexes count from 1 and the array from 0, so "3" yields SiteCodeTable[2]. The
  // pointer refers into the settings and is not owned by the caller.
  const SiteCodeEntry* Site_Entry(const std::string& code) const {
    const std::string index = Find_Site_Code_Index(run_.settings.site, code);
    if (index == "NO") return nullptr;
    const long long i = Val_Whole(index);
    if (i < 1 || i > kSiteCodeEntries) return nullptr;
    return &run_.settings.site.SiteCodeTable[static_cast<size_t>(i - 1)];
  }
  // Sets the transfer words on the run and remembers the flag, which the parser later passes on to
  // the leg matching.
  void Mark_Transfer() {
    Set_Nec_Transfer_Words(run_);
    transfer_ = true;
  }

  // Cuts a fixed-column record. The order matters: the raw extension is tested against the cut-out
  // list first, then site codes are put in front, and then the user is copied from the finished
  // extension.
  bool Fixed(Sv9500Group group) {
    const std::string at_129 = Mid_Chars(s_, 129, 1);
    // A section ends at its first end character, so a 129-character record has it here, while a
    // longer record must show "A" in this column.
    if (at_129 != "A" && at_129 != std::string(1, kEtx)) return false;
    const bool internal = group == Sv9500Group::Internal;
    call_.str_Call_Destype = internal ? "1" : group == Sv9500Group::Incoming ? "2" : "";
    call_.str_Call_Extension = Cut_At(12, 17);
    if (group == Sv9500Group::Outgoing) {
      call_.str_Call_DialNumber = Cut_At(60, 91);
      call_.str_Call_Trunk = Cut_At(3, 8);
      call_.str_Call_User = call_.str_Call_Extension;
      call_.str_Call_Authorize = Cut_At(104, 113);
    } else if (internal) {
      call_.str_Call_DialNumber = Cut_At(62, 67);
      // An internal call has no trunk of its own, so the dialled extension stands in for it, here
      // and again after the site code is added.
      call_.str_Call_Trunk = call_.str_Call_DialNumber;
    } else {
      call_.str_Call_Trunk = Cut_At(3, 8);
    }
    // The cut-out list holds extensions as the exchange prints them.
    if (!Is_Cut_Out_Number(run_.settings.lists, call_.str_Call_Extension).empty()) return false;
    // Compares the two four-character codes in columns 96-103. Internal calls take the site code
    // regardless; outside calls take it only when both codes agree. The result is also needed
    // further down, where a KE record may use the same columns for the caller's number.
    const bool codes_equal = Cut_At(96, 99) == Cut_At(100, 103);
    if (Site_Code_On() && (internal || codes_equal)) {
      const std::string code = Cut_At(100, 103);
      const SiteCodeEntry* entry = Site_Entry(code);
      // A code without a table entry is itself put in front: code "0012" and extension "201" give
      // "0012201". With an entry, its extension_add is used instead, and for outside calls its
      // trunk_add goes before the trunk.
      const std::string extension_add = entry ? entry->extension_add : code;
      call_.str_Call_Extension = extension_add + call_.str_Call_Extension;
      if (internal) {
        call_.str_Call_DialNumber = extension_add + call_.str_Call_DialNumber;
        call_.str_Call_Trunk = call_.str_Call_DialNumber;
      } else if (entry) {
        call_.str_Call_Trunk = entry->trunk_add + call_.str_Call_Trunk;
      }
    }
    call_.str_Call_User = call_.str_Call_Extension;
    if (group == Sv9500Group::Incoming) {
      call_.str_Call_DialNumber = Cut_At(60, 91);
      // Without a number in columns 60-91 the caller is looked for elsewhere. KE reads columns
      // 96-113, but when the two codes there are equal the number is left empty. KI reads 131-154,
      // which exist because that kind has at least 155 characters.
      if (call_.str_Call_DialNumber.empty()) {
        if (Mid_Chars(s_, 1, 2) == "KE") {
          call_.str_Call_DialNumber = Cut_At(96, 113);
          if (codes_equal) call_.str_Call_DialNumber.clear();
        } else {
          call_.str_Call_DialNumber = Cut_At(131, 154);
        }
      }
    }
    if (!internal) {
      // Column 51 holds "1" for a transfer. Its value "2" is handled by the parser before
      // decoding, which sets the unanswered wording.
      if (Cut_At(51, 51) == "1")
        Mark_Transfer();
      else
        call_.str_Call_Status.clear();
    }
    return Fixed_Keys();
  }

  // Builds the start and end keys from ten characters of month, day and time, with a two-digit
  // year in front where the record prints one. "0305142530" with year "24" becomes "240305142530".
  bool Fixed_Keys() {
    std::string start = Cut_At(18, 27);
    const std::string start_year = Cut_At(114, 115);
    if (Length(start_year) == 2) start = start_year + start;
    std::string end = Cut_At(28, 37);
    const std::string end_year = Cut_At(116, 117);
    if (Length(end_year) == 2) end = end_year + end;
    // With an empty start key the end stands for both times, and the call gets the abandon
    // wording.
    if (start.empty()) {
      start = end;
      call_.str_Call_Unanswered = Abandon();
    }
    call_.str_Call_Duration_Text.clear();
    start = Without_Blanks(start);
    end = Without_Blanks(end);
    const long ls = Length(start), le = Length(end);
    // Ten characters mean no year and twelve mean a two-digit year. Other lengths are rejected, so
    // a single blank inside a key is enough to fail it.
    if ((ls != 10 && ls != 12) || (le != 10 && le != 12)) return false;
    // The month begins at character 1 of a ten-character key and at 3 of a twelve-character one.
    // Only the start's month and day are range-checked.
    const int at = ls == 10 ? 1 : 3;
    const long long month = Val_Whole(Mid_Chars(start, at, 2));
    const long long day = Val_Whole(Mid_Chars(start, at + 2, 2));
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    // Both keys are read in one layout: a key without year digits beside one
    // with them takes the other's, so the duration comes out right.
    if (ls == 12 && le == 10) end = Left_Chars(start, 2) + end;
    // The lengths were measured before either key changed, so at most one of these two lines
    // applies. Start "240305142530" with end "0305143000" makes the end "240305143000".
    if (ls == 10 && le == 12) start = Left_Chars(end, 2) + start;
    call_.str_Call_Start_Key = start;
    call_.str_Call_End_Key = end;
    return true;
  }

  // How a field's data is cut. Value skips four characters of the data and Caller skips one, while
  // Plain takes it whole. Time and Trunk have fixed layouts, and Skipped is passed over by its
  // length.
  enum class Form { Value, Plain, Caller, Skipped, Time, Transfer, Trunk, Site_Code };
  // Where the cut value goes in the call. Extension also resets the authorize code and the user;
  // Extension_Only leaves both to the number field that follows.
  enum class Field { None, Extension, Extension_Only, Number, Authorize, Caller };

  // One accepted tag of a chain, with its cut and its target.
  struct TagRule {
    int tag;
    Form form;
    Field field;
  };

  // The accepted tags of each direction. The same tag can differ between them: 04 is the dialled
  // number of an internal call but the extension of an incoming one. A tag missing from the list
  // rejects the record, so fields of no interest must still be listed as Skipped.
  static const std::vector<TagRule>& Rules(Sv9500Group group) {
    using F = Form;
    static const std::vector<TagRule> internal = {
        {2, F::Value, Field::Extension_Only}, {3, F::Skipped, Field::None}, {4, F::Value, Field::Number},
        {5, F::Skipped, Field::None},    {6, F::Time, Field::None},    {7, F::Skipped, Field::None},
        {8, F::Transfer, Field::None},   {11, F::Site_Code, Field::None}, {18, F::Skipped, Field::None},
        {19, F::Skipped, Field::None}};
    static const std::vector<TagRule> incoming = {
        {1, F::Trunk, Field::None},     {4, F::Value, Field::Extension}, {5, F::Skipped, Field::None},
        {6, F::Time, Field::None},      {7, F::Skipped, Field::None},    {8, F::Transfer, Field::None},
        {9, F::Skipped, Field::None},   {10, F::Skipped, Field::None},   {11, F::Site_Code, Field::None},
        {12, F::Skipped, Field::None},  {13, F::Skipped, Field::None},   {16, F::Caller, Field::Caller},
        {18, F::Skipped, Field::None},  {19, F::Skipped, Field::None}};
    static const std::vector<TagRule> outgoing = {
        {1, F::Trunk, Field::None},      {2, F::Value, Field::Extension}, {3, F::Skipped, Field::None},
        {6, F::Time, Field::None},       {7, F::Skipped, Field::None},    {8, F::Transfer, Field::None},
        {9, F::Skipped, Field::None},    {10, F::Plain, Field::Number},   {11, F::Site_Code, Field::None},
        {12, F::Plain, Field::Authorize}, {13, F::Skipped, Field::None},  {14, F::Skipped, Field::None},
        {15, F::Skipped, Field::None},   {16, F::Skipped, Field::None},   {17, F::Skipped, Field::None},
        {18, F::Skipped, Field::None},   {19, F::Skipped, Field::None}};
    return group == Sv9500Group::Internal ? internal : group == Sv9500Group::Incoming ? incoming : outgoing;
  }

  static const TagRule* Find_Rule(Sv9500Group group, std::string_view tag) {
    // Requires two digits, since the digit arithmetic below would turn other characters into false
    // tag numbers. "07" gives 7.
    if (tag.size() != 2 || !Is_All_Digits(tag)) return nullptr;
    const int number = (tag[0] - '0') * 10 + (tag[1] - '0');
    for (const TagRule& rule : Rules(group))
      if (rule.tag == number) return &rule;
    return nullptr;
  }

  void Take_Value(Sv9500Group group, Field field, const std::string& value) {
    switch (field) {
      // An internal record takes its user with the dialled extension (field 04).
      case Field::Extension_Only: call_.str_Call_Extension = value; break;
      case Field::Extension:
        call_.str_Call_Extension = value;
        // Clearing the authorize code loses nothing on an outgoing record, because its field 12
        // comes after field 02.
        call_.str_Call_Authorize.clear();
        call_.str_Call_User = call_.str_Call_Extension;
        break;
      case Field::Number:
        call_.str_Call_DialNumber = value;
        if (group == Sv9500Group::Internal) {
          call_.str_Call_Authorize.clear();
          call_.str_Call_Trunk = call_.str_Call_DialNumber;
          call_.str_Call_User = call_.str_Call_Extension;
        }
        break;
      case Field::Authorize: call_.str_Call_Authorize = value; break;
      case Field::Caller: call_.str_Call_DialNumber = value; break;
      case Field::None: break;
    }
  }

  // Puts the site code before numbers already read. Internal calls get it on both extensions.
  // Outside calls without a table entry get the bare code on the extension and keep their trunk.
  // Unlike in the fixed records, there is no second code to compare with.
  void Tagged_Site_Code(Sv9500Group group, const std::string& code) {
    const SiteCodeEntry* entry = Site_Entry(code);
    if (group == Sv9500Group::Internal) {
      const std::string add = entry ? entry->extension_add : code;
      call_.str_Call_Extension = add + call_.str_Call_Extension;
      call_.str_Call_DialNumber = add + call_.str_Call_DialNumber;
      call_.str_Call_Trunk = call_.str_Call_DialNumber;
    } else if (entry == nullptr) {
      call_.str_Call_Extension = code + call_.str_Call_Extension;
    } else {
      call_.str_Call_Extension = entry->extension_add + call_.str_Call_Extension;
      call_.str_Call_Trunk = entry->trunk_add + call_.str_Call_Trunk;
    }
    call_.str_Call_User = call_.str_Call_Extension;
  }

  // Walks the chain of fields that follows the two kind letters. Each field is a two-digit tag, a
  // two-digit length and its data; the walk succeeds only on reaching the end character exactly at
  // a field boundary.
  bool Tagged(Sv9500Group group) {
    // The parser may have set the unanswered wording from column 51, which in a chain is just a
    // character of some field. It is cleared here and set again only when the start time is empty.
    call_.str_Call_Unanswered.clear();
    call_.str_Call_Destype = group == Sv9500Group::Internal ? "1" : group == Sv9500Group::Incoming ? "2" : "";
    const long length = Length(s_);
    const std::string end_char(1, kEtx);
    long p = 3;
    int last = 0;
    bool timed = false;
    std::string start, end;
    for (;;) {
      if (p < 1 || p > length) return false;  // the chain ran past the end character
      if (Mid_Chars(s_, p, 1) == end_char) break;
      const std::string tag = Mid_Chars(s_, p, 2);
      const long long n = Val_Whole(Mid_Chars(s_, p + 2, 2));
      const TagRule* rule = Find_Rule(group, tag);
      // Tags must rise strictly, so a repeated or misplaced field rejects the record. This also
      // bounds the loop, and it guarantees that the extension and trunk are read before the site
      // code of field 11.
      if (rule == nullptr || rule->tag <= last) return false;
      last = rule->tag;
      if (n < 0) return false;  // a negative length is no field
      // Default step over the four header characters and the data. A field at 3 with length 08 is
      // followed by one at 15; as a Value its text is the four characters from 11 to 14. Time and
      // Trunk replace this step.
      long next = p + 4 + static_cast<long>(n);
      switch (rule->form) {
        case Form::Value:
          // The four characters skipped at the front must fit in the data, or the count passed
          // below would be negative.
          if (n < 4) return false;
          Take_Value(group, rule->field, Trim_Blanks(Mid_Chars(s_, p + 8, static_cast<long>(n) - 4)));
          break;
        case Form::Plain:
          Take_Value(group, rule->field, Trim_Blanks(Mid_Chars(s_, p + 4, static_cast<long>(n))));
          break;
        case Form::Caller:
          if (n < 1) return false;
          Take_Value(group, rule->field, Trim_Blanks(Mid_Chars(s_, p + 5, static_cast<long>(n) - 1)));
          break;
        case Form::Skipped: break;
        case Form::Time:
          // Start and end are fourteen characters each, with three characters between them and
          // three after the end. The step is therefore a fixed 38, whatever length the field
          // states.
          start = Trim_Blanks(Mid_Chars(s_, p + 4, 14));
          end = Trim_Blanks(Mid_Chars(s_, p + 21, 14));
          call_.str_Call_Duration_Text.clear();
          timed = true;
          next = p + 38;
          break;
        case Form::Transfer:
          if (Val_Whole(Mid_Chars(s_, p + 4, 1)) > 0) Mark_Transfer();
          break;
        case Form::Trunk:
          // Absolute columns work here because tag 01 can only come first, when p is still 3.
          call_.str_Call_Trunk = Cut_At(10, 15);
          next = 19;
          break;
        case Form::Site_Code:
          // With site codes switched off the field is passed over by its length. An empty code
          // likewise changes nothing.
          if (Site_Code_On()) {
            if (n < 4) return false;
            const std::string code = Trim_Blanks(Mid_Chars(s_, p + 8, static_cast<long>(n) - 4));
            if (!code.empty()) Tagged_Site_Code(group, code);
          }
          break;
      }
      p = next;
    }
    // A record without its times would be dated with another call's.
    if (!timed) return false;
    // Blanks inside the times are removed only for internal records on a reload; other records
    // have just their ends trimmed.
    if (group == Sv9500Group::Internal && run_.edition == ParserEdition::Reload) {
      start = Without_Blanks(start);
      end = Without_Blanks(end);
    }
    return Tagged_Keys(start, end);
  }

  // Expects a key with a four-digit year, so it must run after the year is completed. In
  // "20240305142530" it reads month 03 and day 05. Days up to 31 pass for every month.
  static bool Date_In_Range(const std::string& key) {
    const long long month = Val_Whole(Mid_Chars(key, 5, 2));
    const long long day = Val_Whole(Mid_Chars(key, 7, 2));
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
  }

  bool Tagged_Keys(std::string start, std::string end) {
    // Brings a key to fourteen characters: "240305142530" becomes "20240305142530". Other lengths,
    // and years after 2080, are refused.
    auto full_year = [](std::string& key) {
      const long length = Length(key);
      if (length != 12 && length != 14) return false;
      if (length == 12) key.insert(0, "20");
      return Val_Whole(Mid_Chars(key, 1, 4)) <= 2080;
    };
    // The end is completed first because an empty start copies it. The copy then already has
    // fourteen characters and does not get a second "20".
    if (!full_year(end)) return false;
    if (Trim_Blanks(start).empty()) {
      start = end;
      call_.str_Call_Unanswered = Abandon();
    }
    if (!full_year(start)) return false;
    // Equal times are accepted, which an unanswered call needs because its start is the end. Both
    // keys have the same length by now, so they compare as plain numbers.
    if (Val_Whole(end) < Val_Whole(start)) return false;
    if (!Date_In_Range(start) || !Date_In_Range(end)) return false;
    call_.str_Call_Start_Key = start;
    call_.str_Call_End_Key = end;
    return true;
  }

  ParserRun& run_;
  CurrentCall& call_;
  std::string s_;
  bool transfer_ = false;
};

// The month a start key without year digits is read against: the clock's
// live, the archive's on a reload (an archived record belongs to the month
// it was filed under, not to the day it is read again).
std::pair<int, int> Reference_Month(const ParserRun& run) {
  // The length of 15 fits a five-character prefix, two-digit month, four-digit year and extension.
  // A name of another length, or one whose month and year are not accepted below, falls back to
  // the clock.
  if (run.edition == ParserEdition::Reload && run.reload_archive != nullptr && Length(*run.reload_archive) == 15) {
    // "DATA-MMYYYY.TXT"
    const std::string month = Mid_Chars(*run.reload_archive, 6, 2);
    const std::string year = Mid_Chars(*run.reload_archive, 8, 4);
    if (Month_File_Names(month, year))
      return {static_cast<int>(Val_Whole(month)), static_cast<int>(Val_Whole(year))};
  }
  const LocalDateTime now = run.settings.clock.Now();
  return {now.month, now.year};
}

// A start key without year digits belongs to the reference month's year, or
// to the year before when its month is later than the reference month; the
// completion reads that year from the month file's name.
bool Name_Month_File_Of_Key(ParserRun& run) {
  CurrentCall& call = run.call;
  // Longer keys carry their own year, so the file names are left alone for them.
  if (Length(call.str_Call_Start_Key) != 10) return true;
  const auto [ref_month, ref_year] = Reference_Month(run);
  const std::string month = Mid_Chars(call.str_Call_Start_Key, 1, 2);
  // Read in January 2025, a key of month 12 belongs to 2024 and a key of month 01 to 2025.
  const int year = Val_Whole(month) > ref_month ? ref_year - 1 : ref_year;
  const std::string prefix =
      run.settings.site.str_Current_Data_Prefix.empty() ? "DATA-" : run.settings.site.str_Current_Data_Prefix;
  const auto files = Month_File_Names(month, std::to_string(year), prefix);
  if (!files) return false;
  call.str_Call_Log_File = files->log_file;
  call.str_Call_Report_File = files->report_file;
  return true;
}

// Applies the number rules shared by the six kinds, then finishes the call. It runs after decoding
// and file naming, since it needs the final extension, number and destination type.
void Tail_Steps(ParserRun& run, const std::string& section, bool transfer) {
  CurrentCall& call = run.call;
  const SystemSettings& system = run.settings.system;
  const long number_length = Length(call.str_Call_DialNumber);
  // An incoming number of eight or nine characters gets a leading zero when the setting is on:
  // "21234567" becomes "021234567". The length test comes first, so the first character exists
  // when it is read.
  if (call.str_Call_Destype == "2" && (number_length == 8 || number_length == 9) &&
      call.str_Call_DialNumber[0] != '0' && system.str_bAutoAddZeroFrontOfData)
    call.str_Call_DialNumber.insert(0, "0");
  // Extensions of another exchange, longer than ours, stand under one word.
  const std::string& other = system.str_Ext_Other_PABX_More_Lenght_99999;
  // The value "0" switches this replacement off. Otherwise it applies from the set length on, to
  // extensions with exactly one leading zero: "01234" can qualify, "00123" cannot.
  if (other != "0" && Length(call.str_Call_Extension) >= Val_Whole(system.str_Ext_Other_PABX_More_Lenght_Max_Number) &&
      Mid_Chars(call.str_Call_Extension, 1, 1) == "0" && Mid_Chars(call.str_Call_Extension, 2, 1) != "0") {
    call.str_Call_Extension = other;
    call.str_Call_User = other;
  }
  // Each section is archived as its own line, once.
  call.str_Call_Raw_Line = Trim_Blanks(section);
  Finish_Call(
      run, section, Completion::Start_End_Unanswered,
      [transfer](ParserRun& r) { Match_And_Keep_Leg(r, transfer, kSv9500); }, {}, false);
}

// Live, the section is archived under the current month before it is counted as rejected, because
// its own date may be missing or unusable. On a reload nothing is archived again, and the
// rejection receives the working text instead of the framed section.
void Reject_Section(ParserRun& run, const std::string& section, const std::string& work) {
  if (run.edition == ParserEdition::Live) {
    const LocalDateTime now = run.settings.clock.Now();
    const std::string prefix =
        run.settings.site.str_Current_Data_Prefix.empty() ? "DATA-" : run.settings.site.str_Current_Data_Prefix;
    // Named from the clock alone: March 2025 with the default prefix gives "DATA-032025.TXT".
    run.call.str_Call_Log_File = prefix + Two(now.month) + std::to_string(now.year) + ".TXT";
    if (run.services.archive_line) run.services.archive_line(run.call.str_Call_Log_File, Trim_Blanks(section));
    Reject_Record(run, section);
  } else {
    Reject_Record(run, work);
  }
}

}  // namespace

// Handles each section on its own, so a rejected or failing one does not stop those after it.
void Parse_NEC_SMDR_SV9500(ParserRun& run, std::string_view text, std::string_view) {
  if (run.edition == ParserEdition::Live) run.call.str_Call_Record = std::string(text);
  const std::string whole = Trim_Blanks(text);
  const std::vector<std::string> sections = Cut_Sections(whole);
  // A text without one complete section is kept and counted like a
  // rejected section rather than dropped without trace.
  if (sections.empty()) {
    Reject_Section(run, whole, whole);
    return;
  }
  for (size_t k = 0; k < sections.size(); ++k) {
    const std::string& section = sections[k];
    // Sections after the first are counted here: a text with three sections adds two.
    if (k > 0) run.counters.LblCountAll += 1;
    if (Length(section) < 60) {
      Reject_Section(run, section, section);
      continue;
    }
    // Declared outside the try block so that the handler can pass on the text as far as it was
    // cut.
    std::string work = section;
    try {
      // Clears what the previous section left in the call, as the sections of one text share it.
      Clear_Current_Call(run.call);
      // After the start character a section must continue with "0!". These three characters are
      // then cut off, which gives the decoder its column numbering.
      if (Mid_Chars(section, 2, 2) != "0!") {
        Reject_Section(run, section, work);
        continue;
      }
      work = Mid_Chars(section, 4);
      // Must come after the clearing and before decoding, since a tagged record discards this
      // wording again.
      if (Mid_Chars(work, 51, 1) == "2") run.call.str_Call_Unanswered = run.settings.system.strNEC_Abandon_Show_Report_Wording;
      Sv9500RecordDecoder decoder(run, work);
      // Decoding comes first because the month file is named from the start key it sets. A failure
      // of either rejects the section.
      if (!decoder.Decode() || !Name_Month_File_Of_Key(run)) {
        Reject_Section(run, section, work);
        continue;
      }
      Tail_Steps(run, section, decoder.transfer());
    } catch (const std::exception& e) {
      Diag_Log(DiagEvent::Parser, std::string("an sv9500 section failed: ") + e.what());
      Reject_Section(run, section, work);
    }
  }
}

AdmitResult Admit_NEC_SMDR_SV9500(std::string_view line, const LocalDateTime& now, std::string_view data_prefix) {
  AdmitResult result;
  // Needs at least 51 characters; a shorter line returns the default result with no files named.
  if (Length(line) <= 50) return result;
  // The files of a call are named from its own date once it is parsed.
  const auto files = Month_File_Names(Two(now.month), std::to_string(now.year), data_prefix);
  if (!files) return result;
  result.admission = Admission::Accepted;
  result.files = *files;
  return result;
}

}  // namespace ovira
