#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ovira {

// How a line reaches the window's record list: the oldest entries are
// dropped while more than the maximum remain, before the new entry is added
// (up to max + 1 show), or after it, one or two at a time.
enum class ListTrim { BeforeOne, AfterOne, AfterTwo };

// Where the TCP inputs put what they take from the exchange. Order of
// writing for every record: list, hand-off file, archive.
class TcpLineSink {
 public:
  virtual ~TcpLineSink() = default;
  virtual void Tcp_List_Add(std::string_view entry, ListTrim trim) = 0;
  virtual void Tcp_Hand_Off(std::string_view line) = 0;
  virtual void Tcp_Archive(std::string_view line) = 0;
};

// How one model's records are cut out of a TCP stream.
struct TcpFraming {
  enum class Cut { Etx, Cr, CrOrLf, Grandstream };
  Cut cut = Cut::CrOrLf;
  size_t min_length = 3;          // characters of the trimmed record; shorter ones are dropped
  bool remove_controls = false;   // every character below 32 is removed
  bool trim = true;               // the line is written without its outer blanks
  ListTrim list = ListTrim::AfterTwo;
  // The exchange connects, sends and closes (the server models): its close
  // ends the last record. Elsewhere a close breaks the stream, and a tail
  // without its end may be a record cut short.
  bool close_ends_record = false;
  // Lines end at CR, the LF after it belongs to that end, and an empty
  // line is written too: NORTHER-2 closes each record with an empty line.
  bool empty_lines = false;
};
TcpFraming Tcp_Framing_For(int model);

// The record cutter of one TCP connection. Fed with every read as it comes,
// it gives the same records however the stream is divided: a record split
// over reads comes out whole, several records in one read come out one by
// one, and a tail without its end waits for the next read. A tail the
// connection closes on is a record only where the exchange's own close ends
// it (close_ends_record); otherwise see Keep_Unended_Record.
//   ETX (model 10): the record runs to its ETX and keeps whatever stood
//     before its STX;
//   CR (models 21, 45): control characters are removed from each record;
//   CR or LF (the plain line models, 51, 90, 95): each non-empty line;
//   CR with empty lines (42): each line, an empty one too, as its serial
//     input writes them;
//   Grandstream (96): lines end at LF (or "|"), CR is dropped, empty lines
//     count, and every read also goes to the archive as it came.
class TcpRecordCutter {
 public:
  static constexpr size_t kMaxPending = 64 * 1024;

  TcpRecordCutter(int model, TcpLineSink& sink);
  // A read. Returns the number of records written from it.
  size_t Feed(std::string_view bytes);
  // The connection ended: a tail without its end is written as a record
  // where the close ends records, and kept out of the calls elsewhere.
  void Flush();
  void Reset() { pending_.clear(); }
  const std::string& pending() const { return pending_; }

 private:
  bool Is_End(char c) const;
  bool Write_Record(std::string_view record);

  TcpFraming framing_;
  TcpLineSink& sink_;
  std::string pending_;
};

// A record the connection closed on before its end came. Cut short, it may
// still read as a whole record of another number (one digit less at the end
// of the line), so it is not handed off: it is written to the archive only
// (unless `archived` says it is there already) and logged. Blanks and
// control characters alone are no record and are passed over.
// `closed` names what closed: "connection" or, for a serial port, "port".
void Keep_Unended_Record(TcpLineSink& sink, std::string_view text, bool archived = false,
                         std::string_view closed = "connection");

// --- Exchange dialogues -----------------------------------------------

inline constexpr char kSyn = 22;
inline constexpr char kAck = 6;

// One character: the XOR of the codes of all characters (0 for an empty
// text), and its 8-bit complement.
std::string Do_Find_XOR(std::string_view text);
std::string Do_Find_XNOR(std::string_view text);
// The NEC check character: XNOR for parity "O", XOR otherwise.
std::string Nec_Check(std::string_view text, std::string_view parity);
// SYN "1000020" device check.
std::string Nec_Poll_Frame(std::string_view device, std::string_view parity);
// SYN "4000040" device E ACK check, E being the tenth character of the
// message (SYN counted first); no E when the message is shorter.
std::string Nec_Ack_Frame(std::string_view device, std::string_view parity, std::string_view message);

enum class NecMessage { Data, NoRecords, OtherSyn, NoSyn };
NecMessage Nec_Message_Kind(std::string_view trimmed);
// The STX..ETX records of a data message, in order, each with its STX and
// ETX; text outside a pair (an ETX before any STX included) is not taken.
std::vector<std::string> Nec_Take_Records(std::string_view message);

enum class PanasonicPrompt { None, User, Password };
// "-" or two characters holding "-": the user-name prompt; a text holding
// "Enter Password:" (this case): the password prompt.
PanasonicPrompt Panasonic_Prompt_Of(std::string_view trimmed);

// The NEC polling exchange's messages, cut out of the stream of one
// connection however the reads divide it. A message runs from its SYN to
// the next SYN. One that the stream has not yet closed by a further SYN is
// taken as soon as it is whole by its kind: a data message ("2") once it is
// longer than 10 characters and its last STX has its ETX; any other SYN
// message once it has its kind character. Text that does not begin with SYN
// is taken as it stands (the dialogue answers it with a poll), except that
// STX..ETX text right after a data message is the rest of that message, a
// continuation, whose records count as the message's own. What stands
// between two records (CR, LF, blanks) does not end the message: a read that
// begins with it and goes on with STX is a continuation too, and such text
// alone waits for what follows it.
class NecMessageCutter {
 public:
  static constexpr size_t kMaxPending = 64 * 1024;
  enum class Kind { Message, Continuation, Oversize };
  struct Piece {
    Kind kind;
    std::string text;
  };
  // A read; the pieces it completes, in order. A message that grows past
  // kMaxPending without becoming whole comes out as Oversize.
  std::vector<Piece> Feed(std::string_view bytes);
  // The connection ended: what is left, as a message (empty when nothing).
  std::string Flush();
  void Reset();
  const std::string& pending() const { return pending_; }
  // A message or a record in it has begun and not ended (what only stands
  // between two records is none).
  bool Open() const;
  // The length of the data message the latest continuation belongs to,
  // continuation included, and its text (up to kMaxPending).
  size_t data_length() const { return data_length_; }
  const std::string& data_text() const { return data_text_; }

 private:
  std::string pending_;
  bool after_data_ = false;
  size_t data_length_ = 0;
  std::string data_text_;
};

// An NEC text without what stands around its records (CR, LF, blanks).
std::string_view Nec_Without_Between(std::string_view text);

// The iPECS-CM messages of one connection: the first byte of each message is
// its length in bytes, itself included. A message waits for its last byte;
// a length byte of 0 cannot be framed, and what has arrived is taken as one
// message, as a read was before.
class IpecsMessageCutter {
 public:
  std::vector<std::string> Feed(std::string_view bytes);
  std::string Flush();
  void Reset() { pending_.clear(); }
  const std::string& pending() const { return pending_; }

 private:
  std::string pending_;
};

// Each byte as two upper-case hex digits and a blank.
std::string Ipecs_Hex_Text(std::string_view bytes);
// The six-byte answer 00 06 b2 b3 b4 01 to a message (missing bytes are 00).
std::string Ipecs_Ack_Bytes(std::string_view bytes);

}  // namespace ovira
