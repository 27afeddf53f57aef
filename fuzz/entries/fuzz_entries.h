#pragma once
// The entry functions of the fuzz targets. Each takes one input as libFuzzer
// hands it over and returns 0; a broken promise of the code under test
// (beyond a crash or a sanitizer report) stops the process. The libFuzzer
// programs call them, and the test suite replays each target's corpus
// (fuzz/corpus/<name>/) through the same functions.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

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

// First byte: the record format (its index in the format table, modulo the
// table's size); the rest: lines, one after another, as the record loop
// hands them over, through the live and the reload dispatch. A queued call
// must have clean fields.
int Record_Dispatch(const uint8_t* data, size_t size);
// A hand-off file Temp<n>.Tmp as a collector leaves it, taken by the intake.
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

}  // namespace ovira::fuzz
