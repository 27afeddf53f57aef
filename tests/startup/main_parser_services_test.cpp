// The running program's parser services: a live transfer leg reaches the
// earlier leg already stored in its month database.
#include "main/startup/main_parser_services.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "main/startup/main_state.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "platform/ini_file.h"
#include "shared/text.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

// An earlier leg of 15/12/2026 10:00:00, 2:30 long: extension 201 took a
// call from 021234567 on trunk 5.
LegSlot Earlier_Leg() { return LegSlot{"201", "021234567", "5", "2", "15/12/2026", "10:00:00", "2:30"}; }

// Extension 202 takes the call over at 10:02:30 on the program's live NEC
// scene of site 1, whose ring holds the earlier leg; answers the transfer
// leg's start (the earlier leg's extension when it matched).
std::string Live_Transfer_Leg(MainState& state) {
  state.system.str_bTransferFindData = true;
  state.system_keys.str_Current_Pabx = "NEC SMDR sv9500";
  FixedClock clock{LocalDateTime{2026, 12, 15, 10, 2, 30, 3}};
  MainParserWiring wiring;
  Fill_Main_Parser_Services(wiring, state, clock);
  std::optional<TransferScene> scene = wiring.services.transfer_scene(LegFamily::NEC, ParserEdition::Live, "1");
  if (!scene) return "no scene";
  scene->ring.Write(Earlier_Leg());
  CurrentCall call;
  call.str_Call_StatusEnglish = "Transfer";
  call.str_Call_Status = "Transfer";
  Action_bTransferFindData(call, *scene, "202", "021234567", "5", "2", "15/12/2026", "10:02:30");
  return call.str_Call_Start;
}

TEST(MainParserServices, ALiveTransferLegSetsNextOfItsStoredLeg) {
  struct Case {
    const char* what;
    bool month_file_readable;
    std::string next;        // the stored leg's Next afterwards
    bool failure_noted;      // Keep-Error.ini got a line
  };
  const Case cases[] = {
      {"the leg's row gets the transfer leg's extension", true, "202", false},
      {"a month file that cannot be read is noted", false, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempApp app;
    app.Make_Folder("Record");
    const std::filesystem::path month = Record_File("Report-122026.db");
    if (c.month_file_readable) {
      ASSERT_TRUE(Create_Database_File(month, Month_Schema()));
      SQLite::Database db(month.string(), SQLite::OPEN_READWRITE);
      db.exec("INSERT INTO Data (DialNumber, Extension, Trunk, Date, LongTime, Next) VALUES "
              "('021234567', '201', '5', 20261215, 100000, '')");
    } else {
      app.Write("Record/Report-122026.db", std::string(4096, 'x'));
    }
    MainState state;
    EXPECT_EQ(Live_Transfer_Leg(state), "201");

    if (c.month_file_readable) {
      SQLite::Database db(month.string(), SQLite::OPEN_READONLY);
      EXPECT_EQ(db.execAndGet("SELECT Next FROM Data").getString(), c.next);
    }
    EXPECT_EQ(!Ini_Section(app / "Keep-Error.ini", "Data").empty(), c.failure_noted);
  }
}

// A call line as the queue holds it behind its month file, from Space on.
std::string Queued_Leg(const std::string& extension, const std::string& next) {
  return "Report-122026.db|" +
         Join_Text({"", extension, "021234567", "15/12/2026", "10:00:00", "10:00", "", "", extension, next, "5", "2:30",
                    "3", "-", "-", "-", "", "Incoming Call", "Incoming", "[ PABX ]\\< " + extension + " >", "2", "",
                    ""},
                   "|");
}

// A transfer leg whose earlier leg still waits in the queue changes that
// entry in place; the journal line written before must not be what a
// restart stores.
TEST(MainParserServices, ALiveTransferLegThatChangesAWaitingCallReachesItsJournal) {
  test::TempApp app;
  MainState state;
  Queue_Pending_Entry(state.pending_queue, Queued_Leg("199", ""));
  Queue_Pending_Entry(state.pending_queue, Queued_Leg("201", ""));
  ASSERT_TRUE(Sync_Pending_Journal(state.pending_queue));

  EXPECT_EQ(Live_Transfer_Leg(state), "201");
  ASSERT_EQ(state.pending_queue.entries[1], Queued_Leg("201", "202"));
  ASSERT_TRUE(Sync_Pending_Journal(state.pending_queue));

  PendingQueue after_a_stop;
  Load_Pending_Queue(after_a_stop);
  EXPECT_EQ(after_a_stop.entries, (std::vector<std::string>{Queued_Leg("199", ""), Queued_Leg("201", "202")}));
}

// The reload links its legs in its own ring only; it never writes a month
// database while it rebuilds one.
TEST(MainParserServices, TheReloadSceneHasNoStoredLegs) {
  test::TempApp app;
  MainState state;
  FixedClock clock{LocalDateTime{2026, 12, 15, 10, 2, 30, 3}};
  MainParserWiring wiring;
  Fill_Main_Parser_Services(wiring, state, clock);
  std::optional<TransferScene> scene = wiring.services.transfer_scene(LegFamily::NEC, ParserEdition::Reload, "1");
  ASSERT_TRUE(scene.has_value());
  EXPECT_EQ(scene->stored, nullptr);
}

}  // namespace
}  // namespace ovira
