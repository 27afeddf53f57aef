#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace ovira {

// Where the framers put what they cut from the exchange's stream. Order of
// writing for every record: list, hand-off file, archive.
class RecordSink {
 public:
  virtual ~RecordSink() = default;
  // An entry of the window's record list. trim_first: drop the oldest
  // entries while more than the list's maximum remain, before adding.
  virtual void List_Add(std::string_view entry, bool trim_first) = 0;
  virtual void Hand_Off(std::string_view line) = 0;  // a line of Temp<n>.Tmp
  virtual void Archive(std::string_view line) = 0;   // a line of DT<n>-yyyymm.txt
  // The pending text outgrew its bound and went to the archive alone.
  virtual void Overflow(size_t bytes) = 0;
};

enum class RecordWriter { Framed, Split, Plain };

// How the serial input of a model cuts and writes its records.
struct SerialFraming {
  RecordWriter writer = RecordWriter::Plain;
  size_t piece_length = 0;  // split writer only: 200, or 120 for model 21
};
SerialFraming Serial_Framing_For(int model);

// The serial framer of one collector: pure code fed with the bytes as they
// arrive, in reads of any size; the records come out the same however the
// stream is divided. Models 10 and 11 cut STX..ETX; every other model cuts
// at CR, with LF kept in the pending text and blanked by the writer.
class SerialFramer {
 public:
  // The pending text is bounded; past this many bytes it goes to the
  // archive and starts again (an end character that never comes, as with a
  // wrong model setting, must not grow it without end).
  static constexpr size_t kMaxPending = 64 * 1024;

  SerialFramer(int model, RecordSink& sink);
  void Feed(std::string_view bytes);
  const std::string& pending() const { return pending_; }
  // The port closed: the text read since the last record end, with its
  // control characters blanked and its outer blanks trimmed; the next
  // bytes start afresh.
  std::string Take_Tail();

 private:
  void Feed_Framed(char c);
  void Feed_Line(char c);
  void Write_Line_Record(std::string_view text);
  void Check_Bound();

  SerialFraming framing_;
  RecordSink& sink_;
  std::string pending_;
  bool wrote_record_ = false;  // framed models: a record has been written
};

// The text with every character below 32 made a blank; keep_stx_etx leaves
// STX (2) and ETX (3) as they are.
std::string Blank_Controls(std::string_view text, bool keep_stx_etx);

}  // namespace ovira
