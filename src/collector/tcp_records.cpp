/*
 * Cuts the byte streams of telephone exchanges into records and builds the answers some of them
 * expect. A model number selects a framing; the record cutter collects bytes until that framing's
 * end character and passes finished records to the sink. The NEC and iPECS cutters return messages
 * to their caller instead, for dialogues that need an answer. Each cutter keeps its unfinished
 * text between reads, so one object must serve one connection, be fed in arrival order, and be
 * flushed when the connection ends.
 */
#include "collector/tcp_records.h"

#include <algorithm>
#include <cstdio>

#include "collector/collector_settings.h"
#include "platform/diag_log.h"
#include "shared/text.h"

namespace ovira {

// The braces fill TcpFraming by position: cut, min_length, remove_controls, trim, list,
// close_ends_record. Reordering the struct's fields would silently change the models here. A model
// not listed gets CR or LF framing with a three-character minimum.
TcpFraming Tcp_Framing_For(int model) {
  using Cut = TcpFraming::Cut;
  switch (model) {
    case 10:
      return {Cut::Etx, 1, false, true, ListTrim::BeforeOne};
    case 21:
      return {Cut::Cr, 3, true, true, ListTrim::BeforeOne};
    case 45:
      return {Cut::Cr, 3, true, false, ListTrim::BeforeOne};
    case 15:
    case 16:
    case 48:
      return {Cut::CrOrLf, 3, false, true, ListTrim::AfterOne};
    case 90:
    case 95:
      return {Cut::CrOrLf, 3, false, true, ListTrim::AfterOne, true};
    case 51:
      return {Cut::CrOrLf, 9, false, true, ListTrim::AfterOne};
    // Sets empty_lines by name because close_ends_record stands before it and keeps its default of
    // false.
    case 42: {
      TcpFraming norther{Cut::Cr, 3, false, true, ListTrim::AfterTwo};
      norther.empty_lines = true;
      return norther;
    }
    case 96:
      return {Cut::Grandstream, 0, false, true, ListTrim::AfterOne, true};
    default:
      return {Cut::CrOrLf, 3, false, true, ListTrim::AfterTwo};
  }
}

TcpRecordCutter::TcpRecordCutter(int model, TcpLineSink& sink) : framing_(Tcp_Framing_For(model)), sink_(sink) {}

bool TcpRecordCutter::Is_End(char c) const {
  switch (framing_.cut) {
    case TcpFraming::Cut::Etx: return c == static_cast<char>(kEtx);
    case TcpFraming::Cut::Cr: return c == '\r';
    case TcpFraming::Cut::CrOrLf: return c == '\r' || c == '\n';
    case TcpFraming::Cut::Grandstream: return c == '\n' || c == '|';
  }
  return false;
}

// The result says whether the text counts as a record, which Feed adds up and the server input
// uses to decide on closing. It is not the same as whether something was written: an empty line of
// model 42 is written but not counted, while an empty Grandstream line is both.
bool TcpRecordCutter::Write_Record(std::string_view record) {
  std::string text(record);
  if (framing_.remove_controls) {
    // The cast matters where char is signed: a byte such as 0xE9 would compare as negative and be
    // removed along with the control characters.
    std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 32; });
  }
  if (framing_.cut == TcpFraming::Cut::Grandstream) {
    // Empty lines are handed off too.
    const std::string line = framing_.trim ? Trim_Blanks(text) : text;
    sink_.Tcp_List_Add(line, framing_.list);
    sink_.Tcp_Hand_Off(line);
    return true;
  }
  if (framing_.empty_lines) {
    // The LF of the line end before is no part of this line.
    text.erase(0, text.find_first_not_of('\n'));
    // If the text was nothing but LFs, find_first_not_of gave npos and the erase took everything,
    // so it arrives here empty.
    if (Trim_Blanks(text).empty()) {
      sink_.Tcp_List_Add("", framing_.list);
      sink_.Tcp_Hand_Off("");
      sink_.Tcp_Archive("");
      return false;
    }
  }
  const std::string trimmed = Trim_Blanks(text);
  // With a minimum of 3, "12" is dropped and "123" passes. The length is taken from the trimmed
  // text even where the untrimmed one is written, so outer blanks cannot lift a short line over
  // the minimum.
  if (trimmed.empty() || Char_Count(trimmed) < framing_.min_length) return false;
  const std::string& line = framing_.trim ? trimmed : text;
  sink_.Tcp_List_Add(line, framing_.list);
  sink_.Tcp_Hand_Off(line);
  sink_.Tcp_Archive(line);
  return true;
}

// Works byte by byte, with pending_ as the one state carried between reads. "AB" followed by
// "C\r\n" in the next read gives the record "ABC"; the LF then ends an empty text, which the plain
// line models drop.
size_t TcpRecordCutter::Feed(std::string_view bytes) {
  const bool grandstream = framing_.cut == TcpFraming::Cut::Grandstream;
  if (grandstream) {
    // The archive keeps every read as it came.
    const std::string read = Trim_Blanks(bytes);
    if (!read.empty()) sink_.Tcp_Archive(read);
  }
  size_t written = 0;
  for (char c : bytes) {
    if (grandstream && c == '\r') continue;
    if (!Is_End(c)) {
      pending_ += c;
      if (pending_.size() > kMaxPending) {
        // An end that never comes (a wrong model setting) must not grow the
        // buffer without end: the text goes to the archive alone.
        sink_.Tcp_Archive(Trim_Blanks(pending_));
        Diag_Log(DiagEvent::Collector,
                 std::to_string(pending_.size()) + " bytes without a record end went to the archive");
        pending_.clear();
      }
      continue;
    }
    if (framing_.cut == TcpFraming::Cut::Etx) pending_ += c;  // the ETX stays in its record
    const std::string record = std::move(pending_);
    // A moved-from string has no guaranteed content, so it is cleared before the next record
    // collects in it.
    pending_.clear();
    if (Write_Record(record)) ++written;
  }
  return written;
}

void TcpRecordCutter::Flush() {
  if (pending_.empty()) return;
  std::string tail = std::move(pending_);
  pending_.clear();
  // The tail still passes Write_Record's tests here, so one below the minimum length is dropped as
  // usual.
  if (framing_.close_ends_record) {
    Write_Record(tail);
    return;
  }
  if (framing_.remove_controls)
    std::erase_if(tail, [](char c) { return static_cast<unsigned char>(c) < 32; });
  // The Grandstream archive holds every read already.
  Keep_Unended_Record(sink_, framing_.trim ? Trim_Blanks(tail) : tail,
                      framing_.cut == TcpFraming::Cut::Grandstream);
}

void Keep_Unended_Record(TcpLineSink& sink, std::string_view text, bool archived, std::string_view closed) {
  // The limit is above 32, not from 32 up, so a blank does not make the text a record either.
  if (std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > 32; })) return;
  if (!archived) sink.Tcp_Archive(text);
  Diag_Log(DiagEvent::Collector, "the " + std::string(closed) +
                                     " closed on a record without its end; it is kept out of the calls, in "
                                     "the archive only (" + std::to_string(Char_Count(text)) + " characters)");
}

// --- Exchange dialogues -----------------------------------------------

std::string Do_Find_XOR(std::string_view text) {
  // "AB" gives 0x41 ^ 0x42 = 0x03; the complement in Do_Find_XNOR is then 255 - 3 = 0xFC.
  unsigned char x = 0;
  for (char c : text) x ^= static_cast<unsigned char>(c);
  return std::string(1, static_cast<char>(x));
}

std::string Do_Find_XNOR(std::string_view text) {
  const auto x = static_cast<unsigned char>(Do_Find_XOR(text)[0]);
  return std::string(1, static_cast<char>(255 - x));
}

std::string Nec_Check(std::string_view text, std::string_view parity) {
  return parity == "O" ? Do_Find_XNOR(text) : Do_Find_XOR(text);
}

std::string Nec_Poll_Frame(std::string_view device, std::string_view parity) {
  const std::string body = "1000020" + std::string(device);
  // The check character covers the body alone; the SYN is put in front afterwards and is not part
  // of the sum.
  return std::string(1, kSyn) + body + Nec_Check(body, parity);
}

std::string Nec_Ack_Frame(std::string_view device, std::string_view parity, std::string_view message) {
  std::string body = "4000040" + std::string(device);
  // Index 9 is the tenth character, so the size test keeps a short message from being read past
  // its end. The ACK added next is covered by the check character too.
  if (message.size() >= 10) body += message[9];
  body += kAck;
  return std::string(1, kSyn) + body + Nec_Check(body, parity);
}

NecMessage Nec_Message_Kind(std::string_view t) {
  if (t.empty() || t[0] != kSyn) return NecMessage::NoSyn;
  // A "2" message of 10 characters or fewer is not Data but falls through to OtherSyn; 11 is the
  // shortest that counts.
  if (t.size() > 10 && t[1] == '2') return NecMessage::Data;
  if (t.size() >= 2 && t[1] == '3') return NecMessage::NoRecords;
  return NecMessage::OtherSyn;
}

std::vector<std::string> Nec_Take_Records(std::string_view message) {
  std::vector<std::string> out;
  std::string record;
  bool started = false;
  for (char c : message) {
    if (c == static_cast<char>(kStx)) {
      // assign drops whatever was collected before, so an STX inside an open record starts over:
      // STX A STX B ETX yields just STX B ETX.
      record.assign(1, c);
      started = true;
    } else if (c == static_cast<char>(kEtx)) {
      if (started) {
        record += c;
        out.push_back(std::move(record));
      }
      record.clear();
      started = false;
    } else {
      record += c;
    }
  }
  return out;
}

namespace {

// Whether an STX stands after the last ETX: a record still on its way.
bool Record_Open(std::string_view text) {
  const size_t stx = text.rfind(static_cast<char>(kStx));
  if (stx == std::string_view::npos) return false;
  const size_t etx = text.rfind(static_cast<char>(kEtx));
  return etx == std::string_view::npos || etx < stx;
}

// What stands between two records of a message.
constexpr std::string_view kBetweenRecords = " \r\n\t";

}  // namespace

// The result is a view into the caller's text and must not outlive it.
std::string_view Nec_Without_Between(std::string_view text) {
  const size_t from = text.find_first_not_of(kBetweenRecords);
  if (from == std::string_view::npos) return {};
  return text.substr(from, text.find_last_not_of(kBetweenRecords) - from + 1);
}

bool NecMessageCutter::Open() const { return pending_.find_first_not_of(kBetweenRecords) != std::string::npos; }

// Each pass judges the text up to the next SYN, or to the end of what has arrived, and either
// takes it as a piece or leaves it for the next read. after_data_ remembers across reads that a
// data message came last, which is what lets STX text without a SYN count as its continuation.
std::vector<NecMessageCutter::Piece> NecMessageCutter::Feed(std::string_view bytes) {
  pending_.append(bytes);
  std::vector<Piece> out;
  while (!pending_.empty()) {
    // The search starts at 1 so that the SYN opening this message is not taken for the one that
    // closes it.
    const size_t next_syn = pending_.find(kSyn, 1);
    const bool closed = next_syn != std::string::npos;
    const std::string_view text = std::string_view(pending_).substr(0, closed ? next_syn : pending_.size());
    const char first = pending_[0];
    Kind kind = Kind::Message;
    bool whole = closed;
    if (first == kSyn) {
      after_data_ = false;
      if (!whole && text.size() >= 2) {
        // SYN "2" with 11 characters and an STX still lacking its ETX waits; SYN "3" is whole at
        // two characters. A lone SYN waits for its kind character.
        whole = text[1] == '2' ? text.size() > 10 && !Record_Open(text) : true;
      }
      if (whole && text.size() >= 2 && text[1] == '2') {
        after_data_ = true;
        data_length_ = text.size();
        data_text_.assign(text.substr(0, kMaxPending));
      }
    } else if (const size_t begun = text.find_first_not_of(kBetweenRecords);
               after_data_ && (begun == std::string_view::npos || text[begun] == static_cast<char>(kStx))) {
      // The line end after a record, alone, ends nothing: what follows it
      // tells whether the message goes on.
      kind = Kind::Continuation;
      whole = closed || (begun != std::string_view::npos && !Record_Open(text));
      if (whole) {
        // The length counts the whole message, while the kept text leaves out a continuation that
        // would take it past kMaxPending. The two can therefore differ.
        data_length_ += text.size();
        if (data_text_.size() + text.size() <= kMaxPending) data_text_.append(text);
      }
    } else {
      // Text without its SYN is answered at once.
      after_data_ = false;
      whole = true;
    }
    if (!whole) {
      if (pending_.size() > kMaxPending) {
        out.push_back({Kind::Oversize, std::move(pending_)});
        pending_.clear();
        after_data_ = false;
      }
      break;
    }
    // text is a view into pending_, so it is copied into the piece before the erase shifts the
    // buffer.
    out.push_back({kind, std::string(text)});
    pending_.erase(0, text.size());
  }
  return out;
}

std::string NecMessageCutter::Flush() {
  // Taken out before Reset, which clears pending_ along with the data message's state.
  std::string rest = std::move(pending_);
  Reset();
  return rest;
}

void NecMessageCutter::Reset() {
  pending_.clear();
  after_data_ = false;
  data_length_ = 0;
  data_text_.clear();
}

// The bytes 03 41 42 02 give the message 03 41 42; the 02 stays, waiting for one more byte. Taking
// the length as unsigned lets a message run to 255 bytes.
std::vector<std::string> IpecsMessageCutter::Feed(std::string_view bytes) {
  pending_.append(bytes);
  std::vector<std::string> out;
  while (!pending_.empty()) {
    size_t length = static_cast<unsigned char>(pending_[0]);
    if (length == 0) length = pending_.size();
    if (pending_.size() < length) break;
    out.push_back(pending_.substr(0, length));
    pending_.erase(0, length);
  }
  return out;
}

std::string IpecsMessageCutter::Flush() {
  std::string rest = std::move(pending_);
  pending_.clear();
  return rest;
}

PanasonicPrompt Panasonic_Prompt_Of(std::string_view t) {
  if (t == "-" || (Char_Count(t) == 2 && t.find('-') != std::string_view::npos)) return PanasonicPrompt::User;
  if (t.find("Enter Password:") != std::string_view::npos) return PanasonicPrompt::Password;
  return PanasonicPrompt::None;
}

std::string Ipecs_Hex_Text(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 3);
  // Two digits, a blank and the terminating zero. The unsigned cast below keeps a byte above 7F
  // from printing as a sign-extended, longer number.
  char pair[4];
  for (char c : bytes) {
    std::snprintf(pair, sizeof pair, "%02X ", static_cast<unsigned char>(c));
    out += pair;
  }
  return out;
}

std::string Ipecs_Ack_Bytes(std::string_view bytes) {
  // Built by count, since a "\0" literal would be read as an empty string. As an example, the
  // message 04 00 11 22 is answered with 00 06 11 22 00 01, its missing fifth byte sent as 00.
  std::string ack(1, '\0');
  ack += '\x06';
  for (size_t i = 2; i <= 4; ++i) ack += i < bytes.size() ? bytes[i] : '\0';
  ack += '\x01';
  return ack;
}

}  // namespace ovira
