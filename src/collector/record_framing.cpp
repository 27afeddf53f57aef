#include "collector/record_framing.h"

#include "collector/collector_settings.h"
#include "shared/text.h"

namespace ovira {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';

// Byte length of the first n characters (code points) of a UTF-8 text, or
// the whole length when it holds no more than n.
size_t Bytes_Of_Chars(std::string_view s, size_t n) {
  size_t chars = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;  // continuation byte
    if (chars == n) return i;
    ++chars;
  }
  return s.size();
}

}  // namespace

SerialFraming Serial_Framing_For(int model) {
  switch (model) {
    case 10:
    case 11:
      return {RecordWriter::Framed, 0};
    case 21:
      return {RecordWriter::Split, 120};
    case 15:
    case 16:
    case 31:
    case 32:
    case 41:
    case 42:
    case 45:
    case 48:
      return {RecordWriter::Split, 200};
    default:
      return {RecordWriter::Plain, 0};
  }
}

std::string Blank_Controls(std::string_view text, bool keep_stx_etx) {
  std::string out(text);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 32) continue;
    if (keep_stx_etx && (u == kStx || u == kEtx)) continue;
    c = ' ';
  }
  return out;
}

SerialFramer::SerialFramer(int model, RecordSink& sink) : framing_(Serial_Framing_For(model)), sink_(sink) {}

void SerialFramer::Feed(std::string_view bytes) {
  for (char c : bytes) {
    if (framing_.writer == RecordWriter::Framed)
      Feed_Framed(c);
    else
      Feed_Line(c);
  }
}

std::string SerialFramer::Take_Tail() {
  std::string tail = Trim_Blanks(Blank_Controls(pending_, true));
  pending_.clear();
  return tail;
}

void SerialFramer::Check_Bound() {
  if (pending_.size() <= kMaxPending) return;
  // Kept as one archive line with the control characters blanked, so the
  // archive stays whole lines.
  sink_.Archive(Trim_Blanks(Blank_Controls(pending_, true)));
  sink_.Overflow(pending_.size());
  pending_.clear();
}

void SerialFramer::Feed_Framed(char c) {
  if (c == static_cast<char>(kStx)) {
    pending_.assign(1, c);
    return;
  }
  pending_ += c;
  if (c != static_cast<char>(kEtx)) {
    Check_Bound();
    return;
  }
  const bool started = pending_.front() == static_cast<char>(kStx);
  if (started || !wrote_record_) {
    // A record; before the first one, whatever the start cut in two counts
    // from its first received character.
    sink_.List_Add(pending_, true);
    const std::string line = Trim_Blanks(pending_);
    sink_.Hand_Off(line);
    sink_.Archive(line);
    wrote_record_ = true;
  } else {
    // Its start character was lost on the line: the text since the last
    // record is no whole record, so it goes to the archive alone and the
    // last record is not written again.
    sink_.Archive(Trim_Blanks(pending_));
  }
  pending_.clear();
}

void SerialFramer::Feed_Line(char c) {
  if (c == kCr) {
    const std::string text = std::move(pending_);
    pending_.assign(1, kCr);
    Write_Line_Record(text);
    return;
  }
  pending_ += c;
  Check_Bound();
}

void SerialFramer::Write_Line_Record(std::string_view text) {
  if (framing_.writer == RecordWriter::Plain) {
    const std::string line = Trim_Blanks(Blank_Controls(text, false));
    sink_.List_Add(line, true);
    sink_.Hand_Off(line);
    sink_.Archive(line);
    return;
  }
  // Split writer. The CR LF that ended the line before is no part of this
  // record and does not count towards the piece length; the main program
  // gets the whole record, the list shows it in pieces.
  while (!text.empty() && (text.front() == kCr || text.front() == kLf)) text.remove_prefix(1);
  std::string rest = Blank_Controls(text, true);
  const std::string whole = Trim_Blanks(rest);
  std::string_view view = rest;
  for (;;) {
    const size_t cut = Bytes_Of_Chars(view, framing_.piece_length);
    if (cut == view.size()) break;
    sink_.List_Add(view.substr(0, cut), false);
    view.remove_prefix(cut);
  }
  sink_.List_Add(view, true);
  sink_.Hand_Off(whole);
  sink_.Archive(whole);
}

}  // namespace ovira
