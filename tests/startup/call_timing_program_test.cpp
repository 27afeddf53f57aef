// The call-timing table of a site through the running program: what the
// timer window saves reaches the next calls of the site at once, and again
// after a restart, for the seconds a call recorded as 0:00 is given on each
// trunk line kind and for the shortest call that counts.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>
#include <array>

#include "main/startup/main_program.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "platform/file_io.h"
#include "shared/timer_settings.h"
#include "store/store_fixture.h"
#include "support/core_app.h"
#include "support/event_pump.h"
#include "support/free_port.h"
#include "support/road_records.h"
#include "support/settings_fixture.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// The trunks of site 1, one of each line kind and one with none.
struct LineKindTrunk {
  const char* port;
  const char* flag;  // the DataTrunk column set to "1"; nullptr: none
};
constexpr LineKindTrunk kTrunks[] = {
    {"T1", "NoLineReverse"}, {"T2", "LineReverse"}, {"T3", "TieLine"}, {"T4", "TelNet"}, {"T5", nullptr}};

// What the month file holds of a call.
struct StoredCall {
  std::string long_min;
  std::string charge;
  std::string rate;
  std::string total;
  std::string status;
};
bool operator==(const StoredCall& a, const StoredCall& b) {
  return a.long_min == b.long_min && a.charge == b.charge && a.rate == b.rate && a.total == b.total &&
         a.status == b.status;
}
void PrintTo(const StoredCall& c, std::ostream* os) {
  *os << "{" << c.long_min << ", " << c.charge << ", " << c.rate << ", " << c.total << ", " << c.status << "}";
}

class CallTimingProgram : public test::SettingsTest {
 protected:
  void SetUp() override {
    test::SettingsTest::SetUp();
    test::Core_App();
    ::setenv("XDG_CONFIG_HOME", (app / "xdg").c_str(), 1);
    // Site 1 takes SIEMENS HICOM 150 records from its hand-off file, in the
    // exchange's own zone, Bangkok.
    app.Write("Setting/Configuration.ini", "[FixSerial]\r\nIPServerPort=" + std::to_string(test::Free_Port()) +
                                               "\r\n[Systems]\r\nZone=3001\r\nintStepToGetData=3\r\n"
                                               "[Corvex1]\r\nMultiAction=1\r\nPabx=SIEMENS HICOM 150\r\nZone=3001\r\n");
    for (int n = 1; n <= 4; ++n) app.Write("Corvex" + std::to_string(n), "");
    const fs::path delivered = fs::path(OVIRA_TEST_DATA_DIR) / ".." / "data" / "Rate";
    for (const auto& entry : fs::directory_iterator(delivered))
      app.Write("Rate/" + entry.path().filename().string(), *Read_File(entry.path()));
    const fs::path directory = app.Make_Folder("Data") / "DataPhone.db";
    ASSERT_TRUE(Create_Database_File(directory, Directory_Schema()));
    SQLite::Database db(directory.string(), SQLite::OPEN_READWRITE);
    for (const LineKindTrunk& t : kTrunks) {
      const std::string flags = t.flag ? std::string(", ") + t.flag : std::string();
      SQLite::Statement insert(db, "INSERT INTO DataTrunk (Type, Inner, PortName, PortNumber, ZoneCode, Address" +
                                       flags + ") VALUES ('Trk', '[ PABX ]', ?, ?, '3001', ?" +
                                       (t.flag ? ", '1'" : "") + ")");
      insert.bind(1, std::string("CO ") + t.port);
      insert.bind(2, t.port);
      insert.bind(3, std::string("[ PABX ]\\< ") + t.port + " >");
      insert.exec();
    }
    timings.StartWaitTicks = 1;
    timings.TimerOpenAppStep = 1;
    timings.CloseSettle = 0;
    timings.TimerPoolingSource = 1;
    timings.TimerTrigPooling = 1;
    timings.Timer_After_LabelType_Click = 1;
  }
  void TearDown() override {
    if (program) program->Stop_Requested(15);
  }

  // A fresh program on the folder, started as the program starts.
  void Start() {
    if (program) {
      program->Stop_Requested(15);
      program.reset();
    }
    state = MainState{};
    host.open().clear();
    hooks.End_Program = [](int) {};
    hooks.Default_Printer_Name = [] { return std::string(); };
    program = std::make_unique<MainProgram>(state, host, clock, timings, hooks, MainProgramSeams{});
    program->Form_Load();
    ASSERT_TRUE(test::Pump_Until([&] { return state.run.str_Work_State == "Make_Ready"; }));
    // The start-up's notice that the delivered tables price no call abroad.
    while (!host.open().empty()) {
      host.open().front().model->Ok();
      host.Settle();
    }
  }

  // Site 1's table saved as the timer window saves it: the defaults with
  // the four 0:00 allowances given.
  void Save_Timer_Row(const std::array<std::string, 4>& allowances) {
    TimerSetRow row;
    for (int c = 0; c < kTimerSetColumns; ++c) row[static_cast<size_t>(c)] = Timer_Set_Default(c);
    for (size_t kind = 0; kind < allowances.size(); ++kind) row[kTimerSetColumns - 4 + kind] = allowances[kind];
    ASSERT_TRUE(Save_Timer_Set_Site(state.timers, 1, row));
  }

  // One call of 0:00 on each trunk to the number, through the site's
  // hand-off file into the month file; what each row holds, by trunk.
  std::map<std::string, StoredCall> Zero_Calls(const std::string& number) {
    std::string lines;
    for (const LineKindTrunk& t : kTrunks)
      lines += test::Siemens_Line("04.03.", "10:15:00", t.port, "201", "00:00:00", number) + "\r\n";
    const fs::path month = app / "Record" / "Report-032026.db";
    const size_t before = test::Stored_Dial_Numbers(month).size();
    EXPECT_TRUE(Append_File_Self_Locked(app / "Temp1.Tmp", lines));
    EXPECT_TRUE(test::Pump_Until([&] {
      return state.pending_queue.entries.empty() && test::Stored_Dial_Numbers(month).size() == before + 5;
    })) << test::Stored_Dial_Numbers(month).size();
    std::map<std::string, StoredCall> calls;
    const auto rows = test::Rows_Of_File(
        month, "SELECT Trunk, LongMin, Charge, Rate, Total, StatusEnglish FROM Data WHERE rowid > " +
                   std::to_string(before) + " ORDER BY rowid");
    // The Trunk column holds the trunk's name, "CO " and its number.
    for (const auto& r : rows) {
      const std::string name = r[0].value_or("");
      calls[name.substr(name.find(' ') + 1)] = {r[1].value_or(""), r[2].value_or(""), r[3].value_or(""),
                                                 r[4].value_or(""), r[5].value_or("")};
    }
    return calls;
  }

  FixedClock clock{LocalDateTime{2026, 3, 4, 11, 0, 0}};
  MainState state;
  HeadlessAnnounceHost host;
  MainTimings timings;
  MainWindowHooks hooks;
  std::unique_ptr<MainProgram> program;
};

// Each step saves site 1's table, then stores 0:00 calls on the five trunks,
// first in the running program and then after a restart. A tie-line or
// tel-net trunk makes a call of its own class, priced by its own sets: of
// those only the seconds are looked at.
TEST_F(CallTimingProgram, AZeroCallTakesItsLineKindsAllowanceAtOnceAndAfterARestart) {
  const StoredCall not_counted{"0:00", "-", "-", "-", "Time"};
  struct Step {
    const char* what;
    std::array<std::string, 4> allowances;  // TypeAdd-1 to TypeAdd-4
    const char* number;
    std::map<std::string, std::string> seconds;  // by trunk
    std::map<std::string, StoredCall> calls;     // T1, T2 and T5
  } steps[] = {
      {"the defaults: no 0:00 mobile call counts on its own class",
       {"0", "0", "0", "0"},
       "0812345678",
       {{"T1", "0:00"}, {"T2", "0:00"}, {"T3", "0:00"}, {"T4", "0:00"}, {"T5", "0:00"}},
       {{"T1", not_counted}, {"T2", not_counted}, {"T5", not_counted}}},
      {"a mobile call of 0:20 costs a minute",
       {"20", "30", "40", "50"},
       "0812345678",
       {{"T1", "0:20"}, {"T2", "0:30"}, {"T3", "0:40"}, {"T4", "0:50"}, {"T5", "0:00"}},
       {{"T1", {"0:20", "-", "3.00", "3.00", ""}}, {"T2", {"0:30", "-", "3.00", "3.00", ""}}, {"T5", not_counted}}},
      {"a local call of 0:30 counts; one left at 0:00 does not",
       {"30", "0", "0", "0"},
       "022345678",
       {{"T1", "0:30"}, {"T2", "0:00"}, {"T3", "0:00"}, {"T4", "0:00"}, {"T5", "0:00"}},
       {{"T1", {"0:30", "3.00", "-", "3.00", ""}}, {"T2", not_counted}, {"T5", not_counted}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    Start();
    Save_Timer_Row(step.allowances);
    EXPECT_EQ(Get("TimerSet-1", "TypeAdd-1"), step.allowances[0]);
    for (const char* when : {"at once", "after a restart"}) {
      SCOPED_TRACE(when);
      if (std::string(when) == "after a restart") Start();
      const auto calls = Zero_Calls(step.number);
      ASSERT_EQ(calls.size(), 5u);
      for (const auto& [trunk, call] : calls) {
        SCOPED_TRACE(trunk);
        EXPECT_EQ(call.long_min, step.seconds.at(trunk));
        if (step.calls.count(trunk)) {
          EXPECT_EQ(call, step.calls.at(trunk));
        }
      }
    }
  }
}

}  // namespace
}  // namespace ovira
