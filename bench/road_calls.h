#pragma once
// What the road benchmarks share: a fresh installation folder, the road with
// a directory and rate tables of a working installation, and the calls of
// nine sites in three record formats that follow one another through
// January, as exchanges print them when they end.
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../tests/support/call_road.h"
#include "../tests/support/road_records.h"

namespace ovira::bench {

// A fresh installation folder for the run, removed afterwards.
struct BenchApp {
  std::filesystem::path root;
  BenchApp() {
    char tmpl[] = "/tmp/ovira-road-XXXXXX";
    root = ::mkdtemp(tmpl);
    ::setenv("OVIRA_HOME", root.c_str(), 1);
    std::filesystem::create_directories(root / "Record");
  }
  ~BenchApp() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  BenchApp(const BenchApp&) = delete;
  BenchApp& operator=(const BenchApp&) = delete;
};

// Rate tables at the sizes of a working installation: a few hundred local
// prefixes, 2,500 international codes, tie lines, every province and mobile
// block. The international call dialled below is placed by a code near the
// end of its table.
inline void Install_Rate_Tables(RateCodeTables& t) {
  using test::Rate_Row;
  for (int i = 0; i < 300; ++i) t.Local.rows.push_back(Rate_Row("local", "7" + std::to_string(1000 + i), "1101"));
  for (int i = 0; i < 2499; ++i)
    t.International.rows.push_back(
        Rate_Row("intl", "001" + std::to_string(5000 + i), "4" + std::to_string(100 + i % 900)));
  t.International.rows.push_back(Rate_Row("United Kingdom", "00144", "4144"));
  for (int i = 0; i < 50; ++i) t.Tieline.rows.push_back(Rate_Row("tie", std::to_string(5000 + i), "5001"));
  for (int g = 3000; g <= 3073; ++g) t.Longdx.rows.push_back(Rate_Row("area", "", std::to_string(g)));
  t.Longdx.rows.push_back(Rate_Row("other", "", "9999"));
  for (int g : {3500, 3511, 3512, 3513, 3514, 3601, 3602, 3603, 3641, 3642, 3643})
    t.Mobile.rows.push_back(Rate_Row("mobile", "", std::to_string(g)));
}

// The road's trunks, 200 extensions in 20 departments and the rate tables.
inline void Furnish_Road(test::CallRoad& road) {
  Install_Rate_Tables(road.state.rate_tables);
  road.Add_Trunk("1001", "CO Line 1");
  road.Add_Trunk("T12", "CO Line 12");
  road.Add_Trunk("012", "CO Line 13");
  for (int e = 200; e < 400; ++e) road.Add_Extension(std::to_string(e), "[ PABX ]\\Dept " + std::to_string(e % 20));
}

// The calls of a run: a pool of lines per format, made before the measured
// time, each call taking one and getting its own end time stamped in.
class RoadCalls {
 public:
  explicit RoadCalls(long calls) : calls_(calls) {
    std::mt19937 rng(20240131);
    for (int f = 0; f < 3; ++f)
      for (size_t i = 0; i < kPool; ++i) pool_[f].push_back(Pooled_Line(f, rng));
  }

  // Makes call `i` of the run (of site i % 9 + 1) the road's current line
  // and rates it.
  void Rate(test::CallRoad& road, long i) {
    const int site = static_cast<int>(i % 9);
    const int format = site % 3;
    line_ = pool_[format][static_cast<size_t>(i / 9) % kPool];
    Stamp_Time(line_, format, i * kJanuarySeconds / calls_);
    road.Select(kSites[site], kFormats[format]);
    road.Live_Line(line_);
  }

 private:
  static constexpr size_t kPool = 4096;
  static constexpr long kJanuarySeconds = 31L * 86400;
  static constexpr const char* kFormats[3] = {"Avaya Format-hmmss", "SIEMENS HICOM 150", "NCH Form-I"};
  static constexpr const char* kSites[9] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};

  static std::string Two(int n) { return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)}; }

  // A line of the format for a call of up to ten minutes; its day and time
  // are stamped in by Stamp_Time.
  static std::string Pooled_Line(int format, std::mt19937& rng) {
    static const char* const kNumbers[6] = {"022345678", "0812345678", "024445555",
                                            "053123456", "0014412345678", "201"};
    const int seconds = static_cast<int>(rng() % 600);
    const std::string ext = std::to_string(200 + rng() % 200);
    const std::string number = kNumbers[rng() % 6];
    const std::string mm = Two(seconds / 60), ss = Two(seconds % 60);
    switch (format) {
      case 0:
        return test::Avaya_Line("010124", "0000", "0" + mm + ss, "1001", number, ext);
      case 1:
        return test::Siemens_Line("01.01.", "00:00:05", "T12", ext, "00:" + mm + ":" + ss, number);
      default:
        return test::Nch_Line("OUT", "01/01/2024", "00:00:00", "012", "00:" + mm + ":" + ss, ext, number);
    }
  }

  static void Put_Two(std::string& line, size_t at, int n) {
    line[at - 1] = static_cast<char>('0' + n / 10);
    line[at] = static_cast<char>('0' + n % 10);
  }

  // Sets the day and time of a call that ended `second` seconds into January.
  static void Stamp_Time(std::string& line, int format, long second) {
    const int day = 1 + static_cast<int>(second / 86400 % 31);
    const int hour = static_cast<int>(second / 3600 % 24);
    const int minute = static_cast<int>(second / 60 % 60);
    static constexpr size_t kAt[3][3] = {{3, 8, 10}, {1, 10, 13}, {5, 16, 19}};  // day, hour, minute
    Put_Two(line, kAt[format][0], day);
    Put_Two(line, kAt[format][1], hour);
    Put_Two(line, kAt[format][2], minute);
  }

  long calls_;
  std::vector<std::string> pool_[3];
  std::string line_;
};

}  // namespace ovira::bench
