/*
 * Checks two parsers that read a call from a line of hex byte pairs. CmRecord holds the values of
 * one record, With fills in those the cases vary, and Cm encodes them with a matching length byte.
 * Party, Transfer_From, Account and Dial_Code build the optional elements that follow the fixed
 * part. The parsers share this layout but take the parties of an incoming call from different
 * places, so each has its own table. A further test compares how they settle user, extension and
 * dial code.
 */
#include "main/parsers/lg_ipecs_cm.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "line_cases.h"

namespace ovira {
namespace {

using test::LineCase;
using test::ParserHarness;
using test::Run_Line_Cases;

// The mask keeps the result to two digits, which fit out with its terminator. A value over 255
// would wrap.
std::string Hex(int byte) {
  char out[3];
  std::snprintf(out, sizeof out, "%02X", byte & 0xFF);
  return out;
}

// Digits one per character: 0 is "A", "*" is "B", "#" is "C", "0" fills.
std::string Digits(std::string_view digits, size_t width) {
  // A real zero has to become A because 0 is the filler: 201 in 16 places is 2A1 followed by
  // thirteen 0s.
  std::string out;
  for (char c : digits) out.push_back(c == '0' ? 'A' : c == '*' ? 'B' : c == '#' ? 'C' : c);
  // This also cuts digits that are longer than the field, so a case must stay within the width to
  // be encoded whole.
  out.resize(width, '0');
  return out;
}

// The second pair of a tag is the value's size in bytes: 160C announces 12 bytes, which are the 24
// digits Party asks for. Tag and width must change together.
std::string Element(std::string_view tag, std::string_view digits, size_t width) {
  return std::string(tag) + Digits(digits, width);
}
std::string Party(std::string_view digits) { return Element("160C", digits, 24); }
std::string Transfer_From(std::string_view digits) { return Element("0E08", digits, 16); }
std::string Account(std::string_view digits) { return Element("1704", digits, 8); }
std::string Dial_Code(std::string_view digits) { return Element("1004", digits, 8); }

// Type 02 is an outgoing call, 01 an internal and 0B an incoming one. The trunk is sent low byte
// first, so low 0 with high 1 is trunk 256, while 255 in both gives 9999 and not a computed
// number.
struct CmRecord {
  std::string type = "02";
  std::string station = "201";
  std::string dialled = "022345678";
  int trunk_low = 5, trunk_high = 0;
  int start_month = 12;
  std::string elements;
  int length_fix = 0;  // added to the length byte
};

// The hand-off line: byte pairs each followed by a blank.
std::string Cm(const CmRecord& r) {
  // The fixed part is 54 bytes. Start and end are month, day, hour, minute and second as binary
  // bytes, so December is 0C; from 14:30:05 to 14:31:10 is the wanted 1:05. No year is sent, so
  // the 2026 in kDay comes from outside the line.
  std::string text = "00" + std::string(12, '0') + r.type + "00" + Hex(r.trunk_low) + Hex(r.trunk_high) + "00" +
                     Digits(r.station, 16) + std::string(8, '0') + Hex(r.start_month) + Hex(15) + Hex(14) +
                     Hex(30) + Hex(5) + std::string(6, '0') + Hex(12) + Hex(15) + Hex(14) + Hex(31) + Hex(10) +
                     "00" + Digits(r.dialled, 32) + r.elements;
  // The length counts the whole record, itself included, so it can be set only when the text is
  // complete. 54 bytes without elements give 36 in hex; a length_fix of 1 makes it 37 and the
  // record is refused.
  text.replace(0, 2, Hex(static_cast<int>(text.size() / 2) + r.length_fix));
  std::string line;
  // This needs an even number of characters, which holds while tags and widths are even. The 54
  // bytes become 162 characters.
  for (size_t i = 0; i < text.size(); i += 2) line += text.substr(i, 2) + " ";
  return line;
}

// The dialled number comes before the station here, the reverse of their order in CmRecord.
CmRecord With(std::string type, std::string elements = "", std::string dialled = "022345678",
              std::string station = "201") {
  CmRecord r;
  r.type = std::move(type);
  r.elements = std::move(elements);
  r.dialled = std::move(dialled);
  r.station = std::move(station);
  return r;
}

const char* kDay = "15/12/2026";

// An 8-digit party on a type 02 call is judged by its first digit. 21234567 is a caller: the call
// turns incoming, the number becomes 021234567 and the dialled 301 the extension. 02123456 is
// taken as the extension and the call stays outgoing. A transfer puts its station in the extension
// and the old one in the status, as " << 201".
TEST(LgIpecsCmInf001Parser, RecordTable) {
  CmRecord no_trunk = With("02");
  no_trunk.trunk_low = no_trunk.trunk_high = 255;
  CmRecord high_trunk = With("02");
  high_trunk.trunk_low = 0;
  high_trunk.trunk_high = 1;
  CmRecord bad_month = With("02");
  // Sent as 64 in hex, this month reads back as three digits, where five values of two digits
  // would make a key of ten.
  bad_month.start_month = 100;
  CmRecord bad_length = With("02");
  bad_length.length_fix = 1;
  Run_Line_Cases(
      &Parse_LG_iPECS_CM_INF_001,
      {
          {"outgoing", Cm(With("02")), true, {"201", "022345678", "000005", kDay, "14:30:05", "1:05", "", "", ""}},
          {"internal ignores a party element", Cm(With("01", Party("21234567"), "202")), true,
           {"201", "202", "000005", kDay, "14:30:05", "1:05", "1", "", ""}},
          {"incoming", Cm(With("0B", "", "0812345678")), true,
           {"201", "0812345678", "000005", kDay, "14:30:05", "1:05", "2", "", ""}},
          {"party of 8 digits: a caller, the call turns incoming", Cm(With("02", Party("21234567"), "301")), true,
           {"301", "021234567", "000005", kDay, "14:30:05", "1:05", "2", "", ""}},
          {"party of 8 digits with its 0: the extension", Cm(With("02", Party("02123456"))), true,
           {"02123456", "022345678", "000005", kDay, "14:30:05", "1:05", "", "", ""}},
          {"transfer from a station", Cm(With("02", Transfer_From("305"))), true,
           {"305", "022345678", "000005", kDay, "14:30:05", "1:05", "", " << 201", ""}},
          {"transfer value of 7 characters ignored", Cm(With("02", Transfer_From("3051234"))), true,
           {"201", "022345678", "000005", kDay, "14:30:05", "1:05", "", "", ""}},
          {"account code on an outgoing call", Cm(With("02", Account("1234"))), true,
           {"201", "022345678", "000005", kDay, "14:30:05", "1:05", "", "", "< 1234 >"}},
          {"no account code on an incoming call", Cm(With("0B", Account("1234"))), true,
           {"201", "022345678", "000005", kDay, "14:30:05", "1:05", "2", "", ""}},
          {"trunk bytes 255 255", Cm(no_trunk), true,
           {"201", "022345678", "9999", kDay, "14:30:05", "1:05", "", "", ""}},
          {"trunk 256", Cm(high_trunk), true, {"201", "022345678", "000256", kDay, "14:30:05", "1:05", "", "", ""}},
          {"length byte does not match", Cm(bad_length), false, {}},
          {"too short", Cm(With("02")).substr(0, 70), false, {}},
          // A start key of eleven digits cannot be dated.
          {"a start byte above 99", Cm(bad_month), false, {}},
      });
}

// An incoming call takes its number from the party and its extension from the dialled digits,
// where the 001 parser, given no party, uses the dialled digits and the station. The 0 goes in
// front of an empty party too, leaving just "0", but 0812345678 stays as it is.
TEST(LgIpecsCmInf002Parser, RecordTable) {
  Run_Line_Cases(
      &Parse_LG_iPECS_CM_INF_002,
      {
          {"incoming: the caller gets a 0, the dialled station is the extension",
           Cm(With("0B", Party("21234567"), "301")), true,
           {"301", "021234567", "000005", kDay, "14:30:05", "1:05", "2", "", ""}},
          {"incoming with an empty party: 0", Cm(With("0B", Party(""), "301")), true,
           {"301", "0", "000005", kDay, "14:30:05", "1:05", "2", "", ""}},
          {"incoming: no transfer element", Cm(With("0B", Party("0812345678") + Transfer_From("305"), "301")), true,
           {"301", "0812345678", "000005", kDay, "14:30:05", "1:05", "2", "", ""}},
          {"outgoing: the party is the extension, cut to 16",
           Cm(With("02", Party("12345678901234567890"))), true,
           {"1234567890123456", "022345678", "000005", kDay, "14:30:05", "1:05", "", "", ""}},
          {"outgoing transfer", Cm(With("02", Transfer_From("305"))), true,
           {"305", "022345678", "000005", kDay, "14:30:05", "1:05", "", " << 201", ""}},
      });
}

TEST(LgIpecsCmInfParser, UserDialCodeAndOutsideNumbers) {
  struct UserCase {
    const char* what;
    RecordParser parser;
    ParserEdition edition;
    CmRecord record;
    std::string outside;  // str_Ext_Other_PABX_More_Lenght_99999
    std::string extension, user, dial_code;
  };
  // An account element that is present but empty leaves the user empty, except in 001 live, where
  // the extension fills it. With outside numbers set, 002 turns that empty user into 99999. This
  // must happen before the extension is replaced: station 0812345678 then takes the user and
  // becomes 99999 as well. Only the 9- and 10-character stations are replaced here; those of 8 and
  // 11 keep their digits.
  const UserCase cases[] = {
      {"001: an empty account leaves the user to the extension", &Parse_LG_iPECS_CM_INF_001, ParserEdition::Live,
       With("02", Account("")), "", "201", "201", ""},
      {"001 reload keeps the empty user", &Parse_LG_iPECS_CM_INF_001, ParserEdition::Reload, With("02", Account("")),
       "", "201", "", ""},
      {"002 keeps the empty user", &Parse_LG_iPECS_CM_INF_002, ParserEdition::Live, With("02", Account("")), "",
       "201", "", ""},
      {"002 with outside numbers: 99999", &Parse_LG_iPECS_CM_INF_002, ParserEdition::Live, With("02", Account("")),
       "99999", "201", "99999", ""},
      {"10 characters beginning 0 take the user", &Parse_LG_iPECS_CM_INF_002, ParserEdition::Live,
       With("02", Account(""), "022345678", "0812345678"), "99999", "99999", "99999", ""},
      {"9 characters beginning 0 take the user", &Parse_LG_iPECS_CM_INF_001, ParserEdition::Live,
       With("02", Account("77"), "022345678", "081234567"), "99999", "77", "77", ""},
      {"8 characters stay", &Parse_LG_iPECS_CM_INF_001, ParserEdition::Live,
       With("02", Account("77"), "022345678", "08123456"), "99999", "08123456", "77", ""},
      {"11 characters stay", &Parse_LG_iPECS_CM_INF_001, ParserEdition::Live,
       With("02", Account("77"), "022345678", "08123456789"), "99999", "08123456789", "77", ""},
      {"dial code element", &Parse_LG_iPECS_CM_INF_001, ParserEdition::Live, With("02", Dial_Code("9")), "", "201",
       "201", "9"},
      {"002 incoming has no dial code", &Parse_LG_iPECS_CM_INF_002, ParserEdition::Live,
       With("0B", Dial_Code("9"), "201"), "", "201", "201", ""},
  };
  for (const UserCase& c : cases) {
    SCOPED_TRACE(c.what);
    ParserHarness h;
    h.call.str_Call_Log_File = "DATA-122026.TXT";
    h.system.str_Ext_Other_PABX_More_Lenght_99999 = c.outside;
    ParserRun run = h.Run(c.edition);
    c.parser(run, Cm(c.record), {});
    ASSERT_EQ(h.queued.size(), 1u);
    EXPECT_EQ(h.call.str_Call_Extension, c.extension);
    EXPECT_EQ(h.call.str_Call_User, c.user);
    EXPECT_EQ(h.call.str_Call_DialCode, c.dial_code);
    // The dial code is kept in two fields of the call, and they must agree even when it is empty.
    EXPECT_EQ(h.call.str_Out_DialCode, c.dial_code);
  }
}

// A 0 is skipped wherever it stands and does not end the digits: 9D0E gives 9DE, with D and E
// passed through unchanged.
TEST(LgIpecsCmInfParser, NibbleDigits) {
  const std::pair<const char*, const char*> cases[] = {
      {"2A1000", "201"}, {"B1C", "*1#"}, {"0000", ""}, {"9D0E", "9DE"}, {"", ""}};
  for (const auto& [field, want] : cases) EXPECT_EQ(Decode_Nibble_Digits(field), want) << field;
}

TEST(LgIpecsCmInfParser, DamagedRecords) {
  // The four elements add 36 bytes to the fixed 54, so the length byte of these records is 90, or
  // 5A.
  const std::string all = Party("21234567") + Dial_Code("9") + Transfer_From("305") + Account("1234");
  for (const char* format : {"LG-Ericsson iPECS-CM-INF-001", "LG-Ericsson iPECS-CM-INF-002"}) {
    test::Feed_Damaged_Records(format, Cm(With("02", all)));
    test::Feed_Damaged_Records(format, Cm(With("0B", all)));
  }
}

}  // namespace
}  // namespace ovira
