#include "collector/tcp_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovira {
namespace {

const std::string Records_STX = "\x02", Records_ETX = "\x03";

struct RecordsFakeLines : TcpLineSink {
  std::vector<std::string> list, hand_off, archive;
  void Tcp_List_Add(std::string_view entry, ListTrim) override { list.emplace_back(entry); }
  void Tcp_Hand_Off(std::string_view line) override { hand_off.emplace_back(line); }
  void Tcp_Archive(std::string_view line) override { archive.emplace_back(line); }
};

using Lines = std::vector<std::string>;

// Records come out whole however the stream is divided into reads: split
// over reads, several in one read, and a tail that waits for the next read
// or for the end of the connection.
TEST(TcpRecordCutter, RecordsAreWholeAcrossReads) {
  struct {
    const char* what;
    int model;
    std::vector<std::string> reads;
    bool close;
    Lines hand_off;
  } cases[] = {
      {"framed CR, split over three reads", 21, {"ABC", "DE\rFG", "HI\r"}, false, {"ABCDE", "FGHI"}},
      // A read of two characters is part of a record, not a short record.
      {"framed CR, short reads", 21, {"AB", "C", "D\r"}, false, {"ABCD"}},
      {"framed CR, three in one read, tail waits", 21, {"REC1\rREC2\r\nREC3\rTA"}, false, {"REC1", "REC2", "REC3"}},
      {"framed CR, a short complete record is dropped", 21, {"AB\rLONGER\r"}, false, {"LONGER"}},
      {"framed CR, tab removed", 21, {"A\tBC\r"}, false, {"ABC"}},
      {"framed ETX keeps what came between records", 10,
       {Records_STX + "0001 12", "34" + Records_ETX + "\r\n" + Records_STX + "0002" + Records_ETX}, false,
       {Records_STX + "0001 1234" + Records_ETX, "\r\n" + Records_STX + "0002" + Records_ETX}},
      {"framed CR, model 45 keeps its blanks", 45, {"  XYZ  \r\nNEXT ", " \r"}, false, {"  XYZ  ", "NEXT  "}},
      {"line model, split record", 15, {"REC", "ORD 1\r", "\nRECORD 2\r\n"}, false, {"RECORD 1", "RECORD 2"}},
      {"line model, two records in one read", 22, {"R-001\r\nR-002\r\n"}, false, {"R-001", "R-002"}},
      {"line model, a short line is dropped", 22, {"ok\r\nR-003\r\n"}, false, {"R-003"}},
      {"line model, a tail at the close is no record", 16, {"R-001\r\nR-0", "02"}, true, {"R-001"}},
      {"joined model, no blank at read boundaries", 51, {"0123 45", "67 89AB\r\n"}, false, {"0123 4567 89AB"}},
      {"joined model, short record dropped", 51, {"SHORT\r\nLONG ENOUGH\r\n"}, false, {"LONG ENOUGH"}},
      {"server chunk model, no empty line after CR LF", 95, {"R-001\r\nR-002\r\n"}, false, {"R-001", "R-002"}},
      {"server chunk model 90, blanks do not count", 90, {"  ab ", "\r\n abc \r\n"}, false, {"abc"}},
      {"Grandstream, empty lines count", 96, {"\n\nREC\n"}, false, {"", "", "REC"}},
      {"Grandstream, split record completed by the next read", 96, {"R1\r\nR2 par", "tial\nR3"}, false,
       {"R1", "R2 partial"}},
      {"Grandstream, a bar ends a line", 96, {"A|B\n"}, false, {"A", "B"}},
      {"Grandstream, tail flushed at the close", 96, {"R1\nR2"}, true, {"R1", "R2"}},
  };
  for (const auto& c : cases) {
    RecordsFakeLines sink;
    TcpRecordCutter cutter(c.model, sink);
    for (const auto& r : c.reads) cutter.Feed(r);
    if (c.close) cutter.Flush();
    EXPECT_EQ(sink.hand_off, c.hand_off) << c.what;
    EXPECT_EQ(sink.list, c.hand_off) << c.what;
  }
}

// A tail the connection closes on is no record where a close breaks the
// stream: it is kept in the archive alone, as the record would have been
// written there; blanks and line-end remnants alone are nothing to keep.
// Where the exchange connects, sends and closes, its close ends the record.
TEST(TcpRecordCutter, ATailAtTheCloseGoesToTheArchiveOnlyUnlessTheCloseEndsTheRecord) {
  struct {
    const char* what;
    int model;
    std::string read;
    Lines hand_off, archive;
  } cases[] = {
      {"line model", 16, "R-001\r\nR-00", {"R-001"}, {"R-001", "R-00"}},
      {"line model, blanks alone", 16, "R-001\r\n   ", {"R-001"}, {"R-001"}},
      {"framed CR, the LF of the last record end", 21, "REC1\r\n", {"REC1"}, {"REC1"}},
      {"framed CR, controls removed", 21, "REC1\r\nRE\tC2", {"REC1"}, {"REC1", "REC2"}},
      {"framed CR, model 45 keeps its blanks", 45, "  XYZ  \r\n NE ", {"  XYZ  "}, {"  XYZ  ", " NE "}},
      {"framed ETX, what follows the record end", 10, Records_STX + "0001" + Records_ETX + "\r\n",
       {Records_STX + "0001" + Records_ETX}, {Records_STX + "0001" + Records_ETX}},
      {"framed ETX, a record without its ETX", 10, Records_STX + "0001" + Records_ETX + Records_STX + "00",
       {Records_STX + "0001" + Records_ETX}, {Records_STX + "0001" + Records_ETX, Records_STX + "00"}},
      {"server model, one record per connection", 95, "R-001\r\nR-002", {"R-001", "R-002"}, {"R-001", "R-002"}},
      {"Grandstream, the read is in the archive already", 96, "R1\nR2", {"R1", "R2"}, {"R1\nR2"}},
  };
  for (const auto& c : cases) {
    RecordsFakeLines sink;
    TcpRecordCutter cutter(c.model, sink);
    cutter.Feed(c.read);
    cutter.Flush();
    EXPECT_EQ(sink.hand_off, c.hand_off) << c.what;
    EXPECT_EQ(sink.list, c.hand_off) << c.what;
    EXPECT_EQ(sink.archive, c.archive) << c.what;
    EXPECT_TRUE(cutter.pending().empty()) << c.what;
  }
}

TEST(TcpRecordCutter, ArchiveHoldsRecordsOrGrandstreamReads) {
  RecordsFakeLines plain;
  TcpRecordCutter line_cutter(22, plain);
  line_cutter.Feed("R-0");
  line_cutter.Feed("01\r\n");
  EXPECT_EQ(plain.archive, Lines{"R-001"});

  // The Grandstream archive keeps each read as it came (trimmed).
  RecordsFakeLines gs;
  TcpRecordCutter gs_cutter(96, gs);
  gs_cutter.Feed(" R1\nR");
  gs_cutter.Feed("2\n ");
  EXPECT_EQ(gs.archive, (Lines{"R1\nR", "2\n"}));
  EXPECT_EQ(gs.hand_off, (Lines{"R1", "R2"}));
}

TEST(TcpRecordCutter, GrandstreamHandsOffEveryLineOfALongRead) {
  std::string read;
  for (int i = 0; i < 250; ++i) read += "line " + std::to_string(i) + "\n";
  RecordsFakeLines sink;
  TcpRecordCutter cutter(96, sink);
  cutter.Feed(read);
  ASSERT_EQ(sink.hand_off.size(), 250u);
  EXPECT_EQ(sink.hand_off[199], "line 199");
  EXPECT_EQ(sink.hand_off[249], "line 249");
}

TEST(TcpRecordCutter, PendingTextIsBounded) {
  RecordsFakeLines sink;
  TcpRecordCutter cutter(21, sink);
  cutter.Feed(std::string(TcpRecordCutter::kMaxPending + 10, 'x'));
  EXPECT_LT(cutter.pending().size(), 20u);
  ASSERT_EQ(sink.archive.size(), 1u);
  EXPECT_TRUE(sink.hand_off.empty());
}

// --- Dialogues ----------------------------------------------------------

std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += static_cast<char>(c);
  return s;
}

TEST(NecFrames, PollAndAcknowledgementBytes) {
  struct {
    const char* device;
    const char* parity;
    std::string poll;
  } polls[] = {
      {"0", "E", Bytes({0x16, 0x31, 0x30, 0x30, 0x30, 0x30, 0x32, 0x30, 0x30, 0x03})},
      {"0", "N", Bytes({0x16, 0x31, 0x30, 0x30, 0x30, 0x30, 0x32, 0x30, 0x30, 0x03})},
      {"0", "O", Bytes({0x16, 0x31, 0x30, 0x30, 0x30, 0x30, 0x32, 0x30, 0x30, 0xFC})},
      // Two digits: eleven bytes, the check covering both.
      {"12", "E", Bytes({0x16, 0x31, 0x30, 0x30, 0x30, 0x30, 0x32, 0x30, 0x31, 0x32, 0x30 ^ 0x31 ^ 0x32 ^ 0x31 ^ 0x32})},
      {"12", "O", Bytes({0x16, 0x31, 0x30, 0x30, 0x30, 0x30, 0x32, 0x30, 0x31, 0x32,
                         255 - (0x30 ^ 0x31 ^ 0x32 ^ 0x31 ^ 0x32)})},
      {"3", "E", Bytes({0x16, 0x31, 0x30, 0x30, 0x30, 0x30, 0x32, 0x30, 0x33, 0x00})},
      // No device number: the check of "1000020" alone.
      {"", "E", Bytes({0x16, 0x31, 0x30, 0x30, 0x30, 0x30, 0x32, 0x30, 0x33})},
  };
  for (const auto& p : polls)
    EXPECT_EQ(Nec_Poll_Frame(p.device, p.parity), p.poll) << p.device << " " << p.parity;

  std::string message = Bytes({0x16}) + "200000001";  // tenth character "1"
  EXPECT_EQ(Nec_Ack_Frame("0", "E", message),
            Bytes({0x16, 0x34, 0x30, 0x30, 0x30, 0x30, 0x34, 0x30, 0x30, 0x31, 0x06, 0x37}));
  EXPECT_EQ(Nec_Ack_Frame("0", "N", message).back(), '\x37');
  EXPECT_EQ(static_cast<unsigned char>(Nec_Ack_Frame("0", "O", message).back()), 0xC8);
}

TEST(NecFrames, MessageKindsAndRecords) {
  const std::string SYN = "\x16";
  struct {
    std::string text;
    NecMessage kind;
  } kinds[] = {
      {SYN + "2" + std::string(9, 'x'), NecMessage::Data},
      {SYN + "2" + std::string(8, 'x'), NecMessage::OtherSyn},  // ten characters: not yet a data message
      {SYN + "3", NecMessage::NoRecords},
      {SYN + "9abc", NecMessage::OtherSyn},
      {"", NecMessage::NoSyn},
      {"2abc", NecMessage::NoSyn},
  };
  for (const auto& k : kinds) EXPECT_EQ(Nec_Message_Kind(k.text), k.kind) << k.text;

  const std::string msg = SYN + "2000000011" + Records_ETX + "lost" + Records_STX + "REC-A" + Records_ETX + "gap" +
                          Records_STX + "REC-B" + Records_ETX + "tail";
  EXPECT_EQ(Nec_Take_Records(msg), (Lines{Records_STX + "REC-A" + Records_ETX, Records_STX + "REC-B" + Records_ETX}));
}

TEST(PanasonicLogIn, Prompts) {
  struct {
    const char* text;
    PanasonicPrompt prompt;
  } cases[] = {
      {"-", PanasonicPrompt::User},      {"--", PanasonicPrompt::User},
      {"a-", PanasonicPrompt::User},     {"---", PanasonicPrompt::None},
      {"Enter Password:", PanasonicPrompt::Password},
      {"xx Enter Password: yy", PanasonicPrompt::Password},
      {"enter password:", PanasonicPrompt::None},
      {"01/02/24 10:00 101 01 0812345678", PanasonicPrompt::None},
  };
  for (const auto& c : cases) EXPECT_EQ(Panasonic_Prompt_Of(c.text), c.prompt) << c.text;
}

TEST(IpecsAcknowledgement, HexTextAndReply) {
  EXPECT_EQ(Ipecs_Hex_Text(Bytes({0, 26, 255})), "00 1A FF ");
  EXPECT_EQ(Ipecs_Ack_Bytes(Bytes({9, 8, 7, 6, 5, 4})), Bytes({0, 6, 7, 6, 5, 1}));
  // Three bytes: the third, then two missing places as 00.
  EXPECT_EQ(Ipecs_Ack_Bytes(Bytes({9, 8, 0x41})), Bytes({0, 6, 0x41, 0, 0, 1}));
  EXPECT_EQ(Do_Find_XOR(""), std::string(1, '\0'));
  EXPECT_EQ(Do_Find_XNOR(""), std::string(1, '\xFF'));
}

}  // namespace
}  // namespace ovira

namespace ovira {
namespace {

const std::string kSyn(1, '\x16');

// What the dialogue makes of the pieces: the data messages it answers, and
// the records it hands off from them and their continuations.
struct NecOutcome {
  std::vector<std::string> answered;  // messages, trimmed of nothing
  Lines records;
  bool operator==(const NecOutcome&) const = default;
};

NecOutcome Run_Nec(const std::vector<std::string>& reads) {
  NecMessageCutter cutter;
  NecOutcome out;
  for (const auto& r : reads) {
    for (const auto& piece : cutter.Feed(r)) {
      EXPECT_NE(piece.kind, NecMessageCutter::Kind::Oversize);
      if (piece.kind == NecMessageCutter::Kind::Message) out.answered.push_back(piece.text.substr(0, 2));
      for (const auto& rec : Nec_Take_Records(piece.text)) out.records.push_back(rec);
    }
  }
  return out;
}

// However the reads divide an NEC data message, it is answered once and all
// its records are taken; the next message is taken by itself. The line ends
// and blanks that stand between and after its records do not end it.
TEST(NecMessageCutter, AMessageIsAnsweredOnceHoweverTheReadsFall) {
  const std::string rec1 = Records_STX + "0001 0812345678 00:01:02 xxxxxxxxx" + Records_ETX;
  const std::string rec2 = Records_STX + "0002 0899999999 00:00:10" + Records_ETX;
  const std::string streams[] = {
      kSyn + "200000001" + rec1 + rec2 + kSyn + "3" + kSyn + "2000",
      kSyn + "200000001" + rec1 + "\r\n" + rec2 + " \r\n" + kSyn + "3" + kSyn + "2000",
  };
  for (const std::string& stream : streams) {
    SCOPED_TRACE(::testing::PrintToString(stream));
    const NecOutcome whole = Run_Nec({stream});
    ASSERT_EQ(whole.answered, (std::vector<std::string>{kSyn + "2", kSyn + "3"}));
    ASSERT_EQ(whole.records, (Lines{rec1, rec2}));
    for (size_t cut = 1; cut < stream.size(); ++cut) {
      EXPECT_EQ(Run_Nec({stream.substr(0, cut), stream.substr(cut)}), whole) << "cut at " << cut;
    }
    std::vector<std::string> bytes;
    for (char c : stream) bytes.emplace_back(1, c);
    EXPECT_EQ(Run_Nec(bytes), whole);
  }
}

TEST(NecMessageCutter, TextWithoutSynIsTakenAtOnceAndOversizeIsCut) {
  NecMessageCutter cutter;
  auto pieces = cutter.Feed("garbage");
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].kind, NecMessageCutter::Kind::Message);
  EXPECT_EQ(pieces[0].text, "garbage");
  // A data message whose record never ends is bounded.
  pieces = cutter.Feed(kSyn + "200000001" + Records_STX + std::string(NecMessageCutter::kMaxPending, 'x'));
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].kind, NecMessageCutter::Kind::Oversize);
  EXPECT_TRUE(cutter.pending().empty());
  // A tail at the close is handed back.
  cutter.Feed(kSyn + "2000");
  EXPECT_EQ(cutter.Flush(), kSyn + "2000");
}

// iPECS-CM messages by their length byte: glued or split, each comes out
// whole; a length of 0 cannot be framed and takes what has arrived.
TEST(IpecsMessageCutter, MessagesByTheirLengthByte) {
  std::string a(17, '\x11'), b(20, '\x22');
  a[0] = 17;
  b[0] = 20;
  const std::string stream = a + b;
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    IpecsMessageCutter cutter;
    std::vector<std::string> got = cutter.Feed(stream.substr(0, cut));
    for (auto& m : cutter.Feed(stream.substr(cut))) got.push_back(m);
    EXPECT_EQ(got, (std::vector<std::string>{a, b})) << "cut at " << cut;
    EXPECT_TRUE(cutter.pending().empty());
  }
  IpecsMessageCutter cutter;
  EXPECT_TRUE(cutter.Feed(a.substr(0, 5)).empty());
  EXPECT_EQ(cutter.Flush(), a.substr(0, 5));
  const std::string unframed("\x00\x01\x02", 3);
  EXPECT_EQ(cutter.Feed(unframed), (std::vector<std::string>{unframed}));
}

}  // namespace
}  // namespace ovira
