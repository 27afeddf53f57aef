#pragma once
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "shared/main_settings.h"
#include "shared/settings_table.h"

namespace ovira {

// The day's two record counters of the main window and its find label, as
// the captions they start with.
struct DayCounterCaptions {
  std::string LblCountAll = "0";
  std::string LblErrShow = "0";
  std::string LblFind;
};

// [ReShowPara]: the day's counters as the last close left them, each with
// the day (yyyymmdd) it counts.
struct DayCounterKeys {
  std::string DateOK, NumberOK, DateERR, NumberERR;
};
const SettingsGroup<DayCounterKeys>& Day_Counter_Group();

// Sets both counters to "0", then takes [ReShowPara] NumberOK / NumberERR
// when DateOK / DateERR equal today's yyyymmdd; empties the find label.
// Reads only.
void Restore_Day_Counters(const Clock& clock, DayCounterCaptions& counters);

// One option loader of the start-up chain.
struct OptionLoaderStep {
  std::string name;
  std::function<void()> run;
};

// Steps that belong to other units: painting the main window, the rate and
// calculation tables, the mail settings. An empty hook is passed over.
struct OptionLoaderHooks {
  std::function<void()> Apply_Background_Colour;
  CalculationFileAccess calculation;
  std::function<void()> Load_Rate_Tables;
  std::function<void()> Load_Email_Config;
  std::function<void()> Load_Email_Send_Time;
  // Receives what the calculation-file probe has to tell at start-up.
  std::function<void(const CalculationProbe&)> Calculation_Probed;
};

// The fifteen option loaders, in the order they must run, filling their
// groups of the settings. The steps refer to the settings and the clock,
// which must outlive them.
std::vector<OptionLoaderStep> Option_Loader_Steps(MainSettings& settings, const OptionLoaderHooks& hooks,
                                                  const Clock& clock);

// Restores the counters, then runs the steps in order. An error thrown by a
// step ends the chain there and passes to the caller.
void Load_Counters_And_View_Settings(const Clock& clock, DayCounterCaptions& counters,
                                     std::span<const OptionLoaderStep> steps);

}  // namespace ovira
