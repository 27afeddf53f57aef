/*
 * Restores the day's counters and builds the chain of option loaders that fills MainSettings at
 * start-up. Option_Loader_Steps only builds the list; nothing is loaded until
 * Load_Counters_And_View_Settings runs the steps, after the counters are set. The steps keep their
 * own copies of the hooks, so later changes to the hooks object do not reach them.
 */
#include "shared/option_loader_chain.h"

#include <cstdio>

#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira {

const SettingsGroup<DayCounterKeys>& Day_Counter_Group() {
  using D = DayCounterKeys;
  static const SettingsGroup<D> group = [] {
    SettingsGroup<D> g{"day counters", {}};
    // Written at each close; a start only reads them.
    for (auto [key, m] : {std::pair{"DateOK", &D::DateOK}, std::pair{"NumberOK", &D::NumberOK},
                          std::pair{"DateERR", &D::DateERR}, std::pair{"NumberERR", &D::NumberERR}})
      g.rows.push_back(Row<D>("ReShowPara", key, "", Text_Rule(), Bind(m)).Filled(Fill::Never));
    return g;
  }();
  return group;
}

void Restore_Day_Counters(const Clock& clock, DayCounterCaptions& counters) {
  const LocalDateTime now = clock.Now();
  char today[16];
  // The zero padding matters because the dates are compared as text: month 3, day 5 must give
  // "0305".
  std::snprintf(today, sizeof today, "%04d%02d%02d", now.year, now.month, now.day);
  DayCounterKeys kept;
  Load_Settings_Group(Day_Counter_Group(), kept);
  auto restore = [&](const std::string& date, const std::string& number, std::string& caption) {
    // Setting "0" first covers each early way out. The two counters are judged by their own dates,
    // so one can be restored while the other starts at "0".
    caption = "0";
    if (date.empty() || date != today) return;
    if (!number.empty()) caption = number;
  };
  restore(kept.DateOK, kept.NumberOK, counters.LblCountAll);
  restore(kept.DateERR, kept.NumberERR, counters.LblErrShow);
  counters.LblFind.clear();
}

std::vector<OptionLoaderStep> Option_Loader_Steps(MainSettings& s, const OptionLoaderHooks& h,
                                                  const Clock& clock) {
  // An empty hook is noticed when the step runs, not when the list is built, so its named step
  // still stands in the chain.
  auto hook = [](const std::function<void()>& f) {
    return [f] {
      if (f) f();
    };
  };
  return {
      {"Load_Background_Colour",
       [&s, apply = h.Apply_Background_Colour] {
         // The colour has to be in the settings before the apply hook runs.
         Load_Background_Colour(s.appearance);
         if (apply) apply();
       }},
      {"Load_Norther_Dial_Call", [&s] { Load_Norther_Dial_Call(s.str_Norther_Dial_Call); }},
      {"Load_Timer_Set", [&s] { Load_Timer_Set(s.timers); }},
      {"Load_Calling_Show", [&s] { Load_Calling_Show(s.calling_show); }},
      {"Load_Calculation_File",
       [access = h.calculation, told = h.Calculation_Probed, &clock] {
         // This step does not keep the probe; without a Calculation_Probed hook it is discarded.
         const CalculationProbe probe = Load_Calculation_File(access, clock);
         if (told) told(probe);
       }},
      {"Load_Rate_Tables", hook(h.Load_Rate_Tables)},
      {"Clear_Find_Criteria", [&s] { Clear_Find_Criteria(s.find); }},
      {"Load_Billing_View", [&s] { Load_Billing_View(s.report_views); }},
      {"Load_Summary_View", [&s] { Load_Summary_View(s.report_views); }},
      {"Load_Analyze_View", [&s] { Load_Analyze_View(s.report_views); }},
      {"Load_Traffic_View", [&s] { Load_Traffic_View(s.report_views); }},
      {"Load_Speed_Reload", [&s] { Load_Speed_Reload(s.reload); }},
      {"Load_Size_Margins", [&s] { Load_Size_Margins(s.appearance); }},
      {"Load_Email_Config", hook(h.Load_Email_Config)},
      {"Load_Email_Send_Time", hook(h.Load_Email_Send_Time)},
  };
}

void Load_Counters_And_View_Settings(const Clock& clock, DayCounterCaptions& counters,
                                     std::span<const OptionLoaderStep> steps) {
  Restore_Day_Counters(clock, counters);
  for (const auto& step : steps) step.run();
}

}  // namespace ovira
