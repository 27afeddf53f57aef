// A fixed-seed stream of random and mutated browser requests through the
// HTTP fuzz entries, so every test run covers more than the kept corpus.
// A broken promise stops the entry (abort), a memory fault trips the
// sanitizer build.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "entries/fuzz_entries.h"

namespace ovira {
namespace {

const std::filesystem::path kHttpCorpus = OVIRA_FUZZ_CORPUS_DIR;

// The starting streams: a few requests of every kind, and the corpus inputs
// of the HTTP targets without their leading control bytes.
std::vector<std::string> Starting_Streams() {
  std::vector<std::string> streams = {
      "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
      "GET /favicon.ico HTTP/1.1\r\n\r\n",
      "POST /CMD_LOGIN HTTP/1.1\r\nContent-Length: 36\r\n\r\nTIMEREF=1&LOGIN=adm&PASSWORD=p%2Bw%e0",
      "GET /CMD_MAINMENU?LOGINUSER=K1&TIMEREF=2&MENU=Log+Out HTTP/1.1\r\n\r\n",
      "GET /CMD_SUMMARY?LOGINUSER=K1&TIMEREF=1&MENU=Summ&X=%zz&Y=%4&Z=% HTTP/1.1\r\n\r\n",
  };
  for (const char* target : {"http_framer", "http_grammar"}) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(kHttpCorpus / target, ec)) {
      std::ifstream in(e.path(), std::ios::binary);
      std::string s{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      const size_t start = s.find_first_of("GPgp");
      if (start != std::string::npos) streams.push_back(s.substr(start));
    }
  }
  return streams;
}

std::string Mutate(std::string s, std::mt19937& rng, const std::vector<std::string>& streams) {
  static const std::string pieces[] = {"\r\n",         "\r\n\r\n",        "%",        "%e0%b8",  "&",  "?", "=",
                                       "LOGIN=",       "PASSWORD=",       "Content-Length: ", "Content-Length: 99999\r\n",
                                       "Transfer-Encoding: chunked\r\n", std::string(1, '\0'), "\xff\xfe", "+", " "};
  auto pick = [&rng](size_t n) { return n == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  const int steps = 1 + static_cast<int>(pick(6));
  for (int k = 0; k < steps; ++k) {
    const size_t at = pick(s.size() + 1);
    switch (pick(7)) {
      case 0:  // flip a byte
        if (!s.empty()) s[pick(s.size())] ^= static_cast<char>(1 + pick(255));
        break;
      case 1:  // insert a piece that matters to the grammar
        s.insert(at, pieces[pick(std::size(pieces))]);
        break;
      case 2:  // cut a range
        s.erase(at, pick(64));
        break;
      case 3:  // repeat a range, up to past the size limits
        s.insert(at, s.substr(pick(s.size() + 1), 1 + pick(200)));
        if (pick(8) == 0) s.insert(at, std::string(8 * 1024 + pick(17 * 1024), static_cast<char>('a' + pick(26))));
        break;
      case 4:  // splice another request
        s.insert(at, streams[pick(streams.size())]);
        break;
      case 5:  // random bytes
        for (size_t n = pick(32); n > 0; --n) s.insert(s.begin() + static_cast<long>(pick(s.size() + 1)), static_cast<char>(pick(256)));
        break;
      default:  // a number in place of a length
        s.insert(at, std::to_string(pick(40000)));
        break;
    }
  }
  return s;
}

TEST(HttpStream, RandomAndMutatedRequestsKeepTheFramerAndGrammarPromises) {
  const fuzz::FuzzTarget* framer = fuzz::Find_Fuzz_Target("http_framer");
  const fuzz::FuzzTarget* grammar = fuzz::Find_Fuzz_Target("http_grammar");
  ASSERT_NE(framer, nullptr);
  ASSERT_NE(grammar, nullptr);
  const std::vector<std::string> streams = Starting_Streams();
  std::mt19937 rng(84);
  for (int round = 0; round < 4000; ++round) {
    const std::string stream = Mutate(streams[rng() % streams.size()], rng, streams);
    // The framer's input leads with the read sizes, the grammar's with the
    // icon switch.
    std::string cuts(1, static_cast<char>(rng() % 16));
    for (int i = 0; i < 15; ++i) cuts.push_back(static_cast<char>(rng()));
    const std::string framed = cuts + stream;
    const std::string routed = std::string(1, static_cast<char>(rng() % 2)) + stream;
    ASSERT_EQ(framer->run(reinterpret_cast<const uint8_t*>(framed.data()), framed.size()), 0) << round;
    ASSERT_EQ(grammar->run(reinterpret_cast<const uint8_t*>(routed.data()), routed.size()), 0) << round;
  }
}

}  // namespace
}  // namespace ovira
