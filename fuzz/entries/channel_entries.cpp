/*
 * Two fuzz targets check that message readers give the same result however the stream is split
 * into reads. Each feeds the planned reads and then the same stream without the plan's cuts,
 * through fresh readers, and aborts if the results differ. Both also limit what a reader may hold
 * back between reads.
 */
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "collector/status_link.h"
#include "entries/fuzz_entries.h"
#include "main/startup/site_link.h"
#include "platform/instance_registry.h"

namespace ovira::fuzz {

namespace {

// Longer than any status word and its site digit.
constexpr size_t kStatusHeldMax = 16;

// The buffer lives across reads, so a token split between two of them can still be joined; the
// limit is tested after the finished tokens are taken out.
std::vector<std::string> Main_Tokens(const ReadPlan& plan) {
  std::vector<std::string> tokens;
  std::string buffer;
  Feed_In_Reads(plan, [&](std::string_view read) {
    buffer.append(read);
    for (std::string& t : Take_Status_Tokens(buffer)) tokens.push_back(std::move(t));
    if (buffer.size() > kStatusHeldMax) std::abort();  // junk piles up between reads
  });
  return tokens;
}

std::vector<std::string> Collector_Words(const ReadPlan& plan) {
  StatusTokenReader reader({"SHOW=ON", "SHOW=OFF"});
  std::vector<std::string> words;
  Feed_In_Reads(plan, [&](std::string_view read) {
    for (std::string& w : reader.Take(read)) words.push_back(std::move(w));
    if (reader.held().size() > kStatusHeldMax) std::abort();
  });
  return words;
}

}  // namespace

int Status_Channel(const uint8_t* data, size_t size) {
  const ReadPlan plan = Plan_Reads(data, size);
  const ReadPlan whole{{}, plan.stream};
  const std::vector<std::string> tokens = Main_Tokens(plan);
  if (tokens != Main_Tokens(whole)) std::abort();
  if (Collector_Words(plan) != Collector_Words(whole)) std::abort();

  // The first few tokens change the stored state as the listener applies
  // them (each may write the settings file).
  Use_Scratch_Home();
  SiteLinkState link;
  Clear_Site_Link_State(link);
  // The index stays within 1 to 64: a stream of 130 bytes gives 3.
  const int index = 1 + static_cast<int>(plan.stream.size() % 64);
  for (size_t i = 0; i < tokens.size() && i < 4; ++i) {
    const StatusTokenEffect effect = Apply_Status_Token(link, tokens[i], index);
    const char site = tokens[i][0];
    // The token's first character is the site digit, so a token starting with 3 that reports
    // PortOn must have left "ON" in slot 3.
    if (effect == StatusTokenEffect::PortOn && link.str_Site_Port_Status[static_cast<size_t>(site - '0')] != "ON")
      std::abort();
  }
  return 0;
}

int Instance_Messages(const uint8_t* data, size_t size) {
  const ReadPlan plan = Plan_Reads(data, size);
  const std::string title = "Corvex3 - Site 3 [ 192.168.1.20 ]";
  auto requests = [&title](const ReadPlan& p) {
    InstanceMessageReader reader;
    std::vector<std::string> fragments;
    Feed_In_Reads(p, [&](std::string_view read) {
      for (std::string& f : reader.Take(read, title)) {
        // The empty test is needed on its own, because find locates an empty string in any title.
        if (f.empty() || title.find(f) == std::string::npos) std::abort();  // a request the title does not hold
        fragments.push_back(std::move(f));
      }
      if (reader.held() > kMaxInstanceLine) std::abort();
    });
    return fragments;
  };
  if (requests(plan) != requests(ReadPlan{{}, plan.stream})) std::abort();
  return 0;
}

}  // namespace ovira::fuzz
