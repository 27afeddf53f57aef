/*
 * Decodes a call record given as hexadecimal text into the run's current call. Both public parsers
 * share one routine, which removes the blanks, checks the length byte, reads the fixed columns and
 * then refines the parties from the tagged elements. The order of the elements matters: the party
 * settles the extension, a transfer may then move it, and the account code has the last word on
 * the user. The two variants differ mainly in how they read the party element.
 */
#include "main/parsers/lg_ipecs_cm.h"

#include <optional>

#include "main/parsers/record_fields.h"
#include "shared/record_helpers.h"
#include "shared/text.h"

namespace ovira {

namespace {

// Character positions in the text without blanks; byte n is at 2n-1.
struct CmInfLayout {
  size_t min_length = 50;
  int length_byte = 1;
  Cols call_type{15, 16};
  int trunk_low = 19, trunk_high = 21;
  Cols station{25, 40};
  int start_bytes[5] = {49, 51, 53, 55, 57};  // month, day, hour, minute, second
  int end_bytes[5] = {65, 67, 69, 71, 73};
  Cols dialled{77, 108};
  int elements_from = 106;
};
constexpr CmInfLayout kCm;

// The tagged elements: tag and length bytes as searched, and the value width.
struct CmElement {
  // The second byte of the search text is the value's length in bytes, and width is twice that:
  // "160C" promises 12 bytes, so 24 characters are read.
  std::string_view search;
  int width;
};
constexpr CmElement kParty{"160C", 24};
constexpr CmElement kDialCode{"1004", 8};
constexpr CmElement kTransferFrom{"0E08", 16};
constexpr CmElement kAccount{"1704", 8};

constexpr long kTrunkNone = 65535;

enum class CmVariant { Inf001, Inf002 };

long long Byte_At(std::string_view work, int at) { return Val_Whole(Hex_Pair_To_Number(Mid_Chars(work, at, 2))); }

// Each byte becomes two decimal digits, so 0C 1F 17 3B 05 gives "1231235905", which is 31 December
// 23:59:05. The key holds no year.
std::string Byte_Key(std::string_view work, const int (&at)[5]) {
  std::string key;
  for (int pos : at) {
    std::string part = std::to_string(Byte_At(work, pos));
    if (part.size() == 1) part.insert(0, "0");
    key += part;
  }
  return key;
}

// An element that is present but holds only filler gives an empty string, not nullopt, so the
// callers still act on it.
std::optional<std::string> Element(std::string_view work, const CmElement& e) {
  const long at = Find_Chars(work, e.search, kCm.elements_from);
  if (at == 0) return std::nullopt;
  return Decode_Nibble_Digits(Mid_Chars(work, at + static_cast<long>(e.search.size()), e.width));
}

void Parse_CM_INF(ParserRun& run, std::string_view line, CmVariant variant) {
  const CmInfLayout& f = kCm;
  std::string work = Begin_Record(run, line);
  std::erase(work, ' ');
  CurrentCall& call = run.call;
  const size_t length = Char_Count(work);
  // The first byte states the record's length in bytes. A first byte of 40 is 64, so the text must
  // hold 128 characters; a cut or joined line fails here.
  if (length < f.min_length || static_cast<long long>(length) != 2 * Byte_At(work, f.length_byte)) {
    Reject_Record(run, work);
    return;
  }
  const std::string dialled = Decode_Nibble_Digits(Cut_Raw(work, f.dialled));
  call.str_Call_DialNumber = dialled;
  call.str_Call_Extension = Decode_Nibble_Digits(Cut_Raw(work, f.station));
  // The low byte comes first: 2A then 01 is 42 + 256 = 298, printed later as "000298".
  const long long trunk = Byte_At(work, f.trunk_low) + 256 * Byte_At(work, f.trunk_high);
  call.str_Call_User = call.str_Call_Extension;
  call.str_Call_Authorize.clear();
  call.str_Call_Status.clear();
  Set_Dial_Code(run, "", false);

  const std::string type = Cut(work, f.call_type);
  const bool is_001 = variant == CmVariant::Inf001;
  if (type == "01") {
    call.str_Call_Destype = "1";
  } else {
    // This flag follows the type byte alone. A call that the party element turns round below does
    // not change it, so its account element is still read.
    const bool incoming = type == "0B";
    if (incoming) call.str_Call_Destype = "2";
    if (const auto v = Element(work, kParty)) {
      if (is_001) {
        // A party number of a caller (longer than 8 digits once its 0 is
        // in front) turns the call round: the station was called.
        std::string party = *v;
        const size_t n = Char_Count(party);
        // For example, "21234567" becomes "021234567", now nine characters, and is taken as the
        // caller. "2001" stays as it is and only replaces the extension.
        if ((n == 8 || n == 9) && !party.starts_with("0")) party.insert(0, "0");
        call.str_Call_Extension = party;
        if (Char_Count(party) > 8) {
          // The called station stands in the dialled column here. It is taken from the local copy,
          // so overwriting the number field cannot disturb it.
          call.str_Call_Extension = Trim_Blanks(dialled);
          call.str_Call_DialNumber = party;
          call.str_Call_Destype = "2";
        }
        call.str_Call_User = call.str_Call_Extension;
      } else if (incoming) {
        std::string caller = *v;
        if (!caller.starts_with("0")) caller.insert(0, "0");
        call.str_Call_DialNumber = caller;
        call.str_Call_Extension = Trim_Blanks(dialled);
      } else {
        call.str_Call_Extension = *v;
        call.str_Call_User = call.str_Call_Extension;
      }
    }
    const bool more_elements = is_001 || !incoming;
    if (more_elements) {
      if (const auto v = Element(work, kDialCode)) Set_Dial_Code(run, *v);
      if (const auto v = Element(work, kTransferFrom)) {
        const std::string previous = call.str_Call_Extension;
        // Up to six characters are an extension: the call moves there and the earlier extension is
        // kept in the start field and the status. A longer value leaves the extension alone and
        // only resets the user.
        if (Char_Count(*v) <= 6) {
          call.str_Call_Extension = *v;
          call.str_Call_User = *v;
          call.str_Call_Start = previous;
          Set_Status_Words(run, " << " + previous, " << " + previous);
        } else {
          call.str_Call_User = previous;
        }
      }
    }
    if (!incoming) {
      if (const auto v = Element(work, kAccount)) {
        call.str_Call_User = *v;
        call.str_Call_Authorize = *v;
      }
    }
  }

  call.str_Call_Start_Key = Byte_Key(work, f.start_bytes);
  call.str_Call_End_Key = Byte_Key(work, f.end_bytes);
  call.str_Call_Duration_Text.clear();
  // Both trunk bytes being FF gives 65535, which means no trunk.
  if (trunk == kTrunkNone) {
    call.str_Call_Trunk = "9999";
  } else {
    std::string text = std::to_string(trunk);
    call.str_Call_Trunk = std::string(text.size() < 6 ? 6 - text.size() : 0, '0') + text;
  }
  // Calls of another exchange's extensions stand under one number.
  if (run.settings.system.str_Ext_Other_PABX_More_Lenght_99999 == "99999") {
    // The user must be filled first, since an empty extension copies it: when both are empty, both
    // become "99999". An extension that looks like an outside number, such as "0812345678", also
    // gives way to the user.
    if (call.str_Call_User.empty()) call.str_Call_User = "99999";
    if (call.str_Call_Extension.empty()) call.str_Call_Extension = call.str_Call_User;
    const size_t n = Char_Count(call.str_Call_Extension);
    if (call.str_Call_Extension.starts_with("0") && (n == 9 || n == 10)) call.str_Call_Extension = call.str_Call_User;
  }
  if (is_001 && run.edition == ParserEdition::Live && call.str_Call_User.empty())
    call.str_Call_User = call.str_Call_Extension;
  // Cut last, so that values taken from elements or swapped above are limited as well.
  call.str_Call_User = Left_Chars(call.str_Call_User, 16);
  call.str_Call_Extension = Left_Chars(call.str_Call_Extension, 16);
  Finish_Call(run, work, Completion::Start_End_Unanswered);
}

}  // namespace

// Zeros are dropped wherever they stand, so "0A080102" gives "0812".
std::string Decode_Nibble_Digits(std::string_view field) {
  std::string out;
  for (char c : field) {
    if (c == '0') continue;
    out.push_back(c == 'A' ? '0' : c == 'B' ? '*' : c == 'C' ? '#' : c);
  }
  return Trim_Blanks(out);
}

void Parse_LG_iPECS_CM_INF_001(ParserRun& run, std::string_view line, std::string_view) {
  Parse_CM_INF(run, line, CmVariant::Inf001);
}

void Parse_LG_iPECS_CM_INF_002(ParserRun& run, std::string_view line, std::string_view) {
  Parse_CM_INF(run, line, CmVariant::Inf002);
}

}  // namespace ovira
