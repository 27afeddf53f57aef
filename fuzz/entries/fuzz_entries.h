#pragma once
// The entry functions of the fuzz targets. Each takes one input as libFuzzer
// hands it over and returns 0; a broken promise of the code under test
// (beyond a crash or a sanitizer report) stops the process. The libFuzzer
// programs call them, and the test suite replays each target's corpus
// (fuzz/corpus/<name>/) through the same functions.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace ovira::fuzz {

using FuzzEntry = int (*)(const uint8_t* data, size_t size);

struct FuzzTarget {
  std::string_view name;  // the program fuzz_<name> and the corpus folder
  FuzzEntry run;
};

// Every target, in the order of the table in fuzz_entries.cpp.
std::span<const FuzzTarget> Fuzz_Targets();
const FuzzTarget* Find_Fuzz_Target(std::string_view name);

// The targets that read and write files work in OVIRA_HOME; a fuzz program
// without one gets a fresh folder of its own.
void Use_Scratch_Home();

// Puts the bytes as the whole file (its folder made as needed) in the
// scratch home; false when it could not be written.
bool Write_Input_File(const std::filesystem::path& file, std::string_view bytes);

// The stream in reads: the first byte of `data` says how many read sizes
// follow (modulo 16), one byte each; the rest is the stream. Without sizes
// the stream comes in one read; the sizes repeat to its end.
struct ReadPlan {
  std::vector<size_t> sizes;
  std::string_view stream;
};
ReadPlan Plan_Reads(const uint8_t* data, size_t size);
template <typename Feed>
void Feed_In_Reads(const ReadPlan& plan, Feed feed) {
  if (plan.sizes.empty()) {
    feed(plan.stream);
    return;
  }
  size_t k = 0;
  for (size_t at = 0; at < plan.stream.size(); k = (k + 1) % plan.sizes.size()) {
    const size_t n = plan.sizes[k];
    feed(plan.stream.substr(at, n));
    at += n;
  }
}

// First byte: the record format (its index in the format table, modulo the
// table's size); the rest: lines, one after another, as the record loop
// hands them over, through the live and the reload dispatch. A queued call
// must have clean fields.
int Record_Dispatch(const uint8_t* data, size_t size);
// A hand-off file Temp<n>.Tmp as a collector leaves it, taken by the intake:
// each line taken is whole and no longer than a record.
int Hand_Off_File(const uint8_t* data, size_t size);
// The journal DBaseLog.txt as a crash may leave it, loaded at start-up.
int Pending_Journal(const uint8_t* data, size_t size);
// First byte: the collector model (an index into the models that frame
// differently); second: the size of the reads; the rest: the exchange's
// stream, through the serial framer, the TCP record cutter and the dialogue
// cutters. The records must not depend on how the stream is divided.
int Collector_Framing(const uint8_t* data, size_t size);
// First byte: how many read sizes follow (modulo 16); then those sizes, one
// byte each; the rest: a browser's stream on one connection, framed in one
// piece and in reads of those sizes. The requests and the refusal must not
// depend on how the stream is divided, and the held bytes never pass the
// header and body limits.
int Http_Framer(const uint8_t* data, size_t size);
// First byte: bit 0 shows the icon; the rest: a browser's stream, framed,
// routed, split into items, decoded and masked, and answered by the web
// server's dispatcher: a page unless it is the icon or a missing file, and
// no log-in value left in the request table.
int Http_Grammar(const uint8_t* data, size_t size);
// Up to five texts separated by zero bytes: the four remembered report dates
// and times of a session and a department choice. The Thai report form
// leaves only dates and times of the right shape; the English one changes
// nothing; no text reaches a page with a markup character.
int Web_Report_Form(const uint8_t* data, size_t size);
// First byte: bit 0 a session limited to Sales, bit 1 a chosen department,
// bit 2 Thai; the rest: a report form's fields joined by "&". Every family
// refuses exactly the targets outside the scope, selects nothing outside it,
// and leaves no separator it normalises in a date or time.
int Web_Report_Criteria(const uint8_t* data, size_t size);

// The status channel: the stream in reads as Plan_Reads says, once as the
// main program's listener takes its tokens and once as a collector takes
// the words sent to it. The tokens must not depend on how the stream is
// divided, the text held between reads stays short, and every token applies.
int Status_Channel(const uint8_t* data, size_t size);
// The settings file Configuration.ini as a hand or another program left it:
// a read of the whole file answers as the key-by-key reads do, no value
// passes 511 characters, every value opens as a stored secret or says it
// cannot, and a key written into it reads back while the others stay.
int Settings_File(const uint8_t* data, size_t size);
// First byte: bit 0 the mail schedules Schedule.ini, else the recipients of
// Configuration.ini; the rest the file. Every live schedule is read and
// listed; taking one out leaves it dead and every other as it read before.
// Recipients deleted are gone, and the others stay.
int Mail_Schedules(const uint8_t* data, size_t size);
// First byte: which table (the eight rate-code files, Rate-LongDx.txt,
// Calculation.ini); the rest its text. The tables load, the calculation
// settings save and load back to the same text, and calls of every class
// are classified and priced with them.
int Rating_Tables(const uint8_t* data, size_t size);
// First byte: which list file (cut-out, free-call, auto-map, slip, the two
// owner files); the rest its text. What the loader keeps is written back
// and read again unchanged, and calls are tested against it.
int List_Files(const uint8_t* data, size_t size);
// First byte: the record formats of the nine sites; the rest a month's raw
// archive Record/DATA-122026.TXT, read again as a month rebuild reads it:
// in batches, the site switched at every channel marker, every record
// through its site's reload parser. A queued call has clean fields.
int Month_Archive(const uint8_t* data, size_t size);
// First byte: the page's switches and scope; the rest WebMonitor.txt. The
// page's markup does not depend on markup characters in the file.
int Web_Monitor(const uint8_t* data, size_t size);
// The stream of one connection to an instance socket, in reads as
// Plan_Reads says: the close requests found must not depend on how it is
// divided, each names a part of the title, and little is held.
int Instance_Messages(const uint8_t* data, size_t size);
// A small month file damaged: the input's first bytes may cut it short,
// then each 4 bytes flip the bits of one byte (3 bytes of place, 1 of
// bits). A report reads it: either its calls, or the notice that the file
// could not be read; never a crash.
int Damaged_Month_File(const uint8_t* data, size_t size);

}  // namespace ovira::fuzz
