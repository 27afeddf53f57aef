/*
 * Runs the chain of start-up option loaders in a temporary application folder and checks what it
 * leaves in memory, in Configuration.ini and in a log kept by the hooks. Steps() binds the
 * fixture's settings, hooks and fixed clock into a list of named steps, which
 * Load_Counters_And_View_Settings then runs in turn. Tests set their hooks first and ask for the
 * list afterwards. The last test leaves the chain aside and restores the day counters directly
 * from hand-written files.
 */
#include "shared/option_loader_chain.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/app_path.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "shared/settings_file.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

// Reads the file anew on each call, so a hook that calls it sees what the earlier steps have put
// on disk by then.
bool Has_Section(const char* name) { return !Ini_Section(Configuration_Ini(), name).empty(); }

class OptionLoaderChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.Make_Folder("Setting");
    // The writer puts down a real file with one class header and one value line, while the reader
    // below only logs its call and accepts whatever is there.
    hooks.calculation.Write_Default_Calculation_File = [] {
      return Replace_File_Locked(App_File("Setting/Calculation.ini"), "[Local]\n3|1\n");
    };
    hooks.calculation.Read_Calculation_File = [this] { log.push_back("Read_Calculation_File"); };
  }
  // The first test calls this again after assigning more hooks, so that the run uses a list built
  // from the hooks as they then stand.
  std::vector<OptionLoaderStep> Steps() {
    return Option_Loader_Steps(settings, hooks, clock);
  }
  test::TempApp app;
  FixedClock clock{LocalDateTime{2026, 12, 16, 8, 0, 0}};
  MainSettings settings;
  // These references are shortcuts into settings, the same object that the steps fill. They must
  // stay declared after it, because members are initialised in order of declaration.
  AppearanceSettings& look = settings.appearance;
  std::string& dial_call = settings.str_Norther_Dial_Call;
  TimerSettings& timer = settings.timers;
  CallingShowFlags& calling = settings.calling_show;
  FindCriteria& find = settings.find;
  ReportViewWidths& views = settings.report_views;
  ReloadSettings& reload = settings.reload;
  OptionLoaderHooks hooks;
  DayCounterCaptions counters;
  std::vector<std::string> log;
};

TEST_F(OptionLoaderChainTest, LoadersRunInTheirFixedOrder) {
  const std::vector<std::string> order = {
      "Load_Background_Colour", "Load_Norther_Dial_Call", "Load_Timer_Set",    "Load_Calling_Show",
      "Load_Calculation_File",  "Load_Rate_Tables",       "Clear_Find_Criteria", "Load_Billing_View",
      "Load_Summary_View",      "Load_Analyze_View",      "Load_Traffic_View", "Load_Speed_Reload",
      "Load_Size_Margins",      "Load_Email_Config",      "Load_Email_Send_Time"};
  std::vector<std::string> names;
  // Only the names are read here. No step runs, so the folder still has no Configuration.ini when
  // the real run begins.
  for (const auto& s : Steps()) names.push_back(s.name);
  EXPECT_EQ(names, order);

  // What each outside step finds done shows where it ran.
  find.str_Find_Pattern_1 = "0812";
  hooks.Apply_Background_Colour = [this] {
    log.push_back("Apply_Background_Colour " + look.int_Back_Color);
    EXPECT_FALSE(Has_Section("Norther"));
  };
  // This step sits between Load_Calculation_File and Clear_Find_Criteria, so the sections of the
  // first loaders exist, the billing view has none yet and the find pattern is still in place.
  hooks.Load_Rate_Tables = [this] {
    log.push_back("Load_Rate_Tables");
    EXPECT_TRUE(Has_Section("Norther") && Has_Section("TimerSet-9") && Has_Section("CallingShow"));
    EXPECT_FALSE(Has_Section("Form-Billing"));
    EXPECT_EQ(find.str_Find_Pattern_1, "0812");
  };
  hooks.Load_Email_Config = [this] {
    log.push_back("Load_Email_Config");
    EXPECT_TRUE(Has_Section("Form-Traffic") && Has_Section("SpeedReload") && Has_Section("ValueWidhtDelete"));
    EXPECT_EQ(find.str_Find_Pattern_1, "");
  };
  hooks.Load_Email_Send_Time = [this] { log.push_back("Load_Email_Send_Time"); };
  hooks.Calculation_Probed = [this](const CalculationProbe& p) {
    log.push_back(p.default_written ? "probe: default written" : "probe: read");
  };
  const auto steps = Steps();
  Load_Counters_And_View_Settings(clock, counters, steps);
  // The log also fixes the order inside the calculation step: the missing file is replaced by the
  // default, read once, and then reported to the probe hook.
  EXPECT_EQ(log, (std::vector<std::string>{"Apply_Background_Colour 16761024", "Read_Calculation_File",
                                           "probe: default written", "Load_Rate_Tables", "Load_Email_Config",
                                           "Load_Email_Send_Time"}));
  // No configuration file existed, so these values are the defaults the loaders chose.
  EXPECT_EQ(dial_call, "3");
  EXPECT_EQ(timer.TimerSetCurrent[2], "1");
  EXPECT_EQ(views.Anarize_View[5], "14");
  EXPECT_EQ(reload.str_Reload_Speed, "500");
  EXPECT_EQ(look.int_Main_Width_Margin, 240);
  // The chain leaves out the loaders the start-up runs elsewhere.
  EXPECT_EQ(calling.str_Calling_Show_AllMistake, "");
  EXPECT_FALSE(Has_Section("BillingReportShow"));
}

TEST_F(OptionLoaderChainTest, AnErrorEndsTheChainAtItsStep) {
  find.str_Find_Pattern_1 = "0812";
  hooks.Load_Rate_Tables = [] { throw std::runtime_error("rate table"); };
  hooks.Load_Email_Config = [this] { log.push_back("Load_Email_Config"); };
  const auto steps = Steps();
  EXPECT_THROW(Load_Counters_And_View_Settings(clock, counters, steps), std::runtime_error);
  // The failing step is the sixth. The four Configuration.ini loaders before it have done their
  // work, while Clear_Find_Criteria, the seventh, has not touched the pattern.
  EXPECT_TRUE(Has_Section("CallingShow"));
  EXPECT_FALSE(Has_Section("Form-Billing"));
  EXPECT_FALSE(Has_Section("SpeedReload"));
  EXPECT_EQ(find.str_Find_Pattern_1, "0812");
  EXPECT_TRUE(log == std::vector<std::string>{"Read_Calculation_File"});
}

TEST_F(OptionLoaderChainTest, DayCountersComeBackOnlyOnTheSameDay) {
  struct Case {
    const char* name;
    const char* file;
    const char* count_all;
    const char* err_show;
  };
  // Each counter is judged by its own date: in the fourth row DateOK is one day old and gives 0,
  // while DateERR matches the clock and brings back 4. The number is handled as text, so "12
  // calls" returns unchanged and " 3 " only loses its outer blanks.
  const Case cases[] = {
      {"same day", "[ReShowPara]\nDateOK=20261216\nNumberOK=57\nDateERR=20261216\nNumberERR= 3 \n", "57", "3"},
      {"same day, number empty", "[ReShowPara]\nDateOK=20261216\nNumberOK=\nDateERR=20261216\n", "0", "0"},
      {"same day, not a number", "[ReShowPara]\nDateOK=20261216\nNumberOK=12 calls\n", "12 calls", "0"},
      {"a day before", "[ReShowPara]\nDateOK=20261215\nNumberOK=57\nDateERR=20261216\nNumberERR=4\n", "0", "4"},
      {"date in another form", "[ReShowPara]\nDateOK=16/12/2026\nNumberOK=57\n", "0", "0"},
      {"no section", "", "0", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app.Write("Setting/Configuration.ini", c.file);
    DayCounterCaptions captions;
    // Starting from 99 shows that a result of 0 was really written and not just left over.
    captions.LblCountAll = "99";
    captions.LblFind = "Find";
    Restore_Day_Counters(clock, captions);
    EXPECT_EQ(captions.LblCountAll, c.count_all);
    EXPECT_EQ(captions.LblErrShow, c.err_show);
    EXPECT_EQ(captions.LblFind, "");
    // Restoring only reads: outdated counters stay in the file.
    EXPECT_EQ(app.Read("Setting/Configuration.ini"), c.file);
  }
}

}  // namespace
}  // namespace ovira
