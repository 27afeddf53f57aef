// A full redraw of the live list from a full ring of 2,000 calls: the walk,
// the row filter, the column texts and the model's rows. The model alone;
// no screen is needed.
#include <benchmark/benchmark.h>

#include <string>

#include "main/window/live_list_model.h"

namespace {

using namespace ovira;

std::string Ring_Line(int i) {
  const std::string n = std::to_string(i);
  // A mix of counted and uncounted calls of every class and of two sites.
  const int kind = 1 + i % 9;
  const std::string show = i % 7 ? "1" : "0";
  const std::string space = i % 5 ? "" : "3";
  return show + "|" + space + "|" + n + "|02" + n + "|15/12/2026|10:15:00|10:15|< " + n +
         " >||201||T05|1:00|1|3.00|3.00|3.00|Answer|Bangkok|BKK|[ PABX ]\\[ Sales ]\\< 201 >|" +
         std::to_string(kind) + "|ติด|Answer|กรุงเทพ|Bangkok|[ PABX ]\\[ ขาย ]\\< 201 >|[ PABX ]\\[ Sales ]\\< 201 >|"
         "สมชาย|Somchai|9|";
}

struct Fixture {
  DisplayRing ring;
  ListColumnLayout layout;
  CallingShowFlags show;
  ReloadSettings reload;
  SystemSettings system;
  SystemKeysInMemory keys;
  SiteSettings sites;
  MainRunState run;
  ExtensionTable extensions;
  Fixture(int max_rows) {
    for (int i = 0; i < kDisplayRingUsed; ++i) Store_Display_Line(ring, Ring_Line(i));
    Read_Form_Layout_Text(Default_Form_Ini(), layout);
    for (std::string* f : {&show.str_Calling_Show_Type_3, &show.str_Calling_Show_Type_4, &show.str_Calling_Show_Type_5,
                           &show.str_Calling_Show_Type_6, &show.str_Calling_Show_Mistake})
      *f = "1";
    for (std::string* f : {&show.str_Calling_Show_Type_1, &show.str_Calling_Show_Type_2, &show.str_Calling_Show_Type_7,
                           &show.str_Calling_Show_Type_8, &show.str_Calling_Show_AllMistake})
      *f = "0";
    show.str_Calling_Show_DialCode = "1";
    reload.Max_Papx_View = static_cast<int16_t>(max_rows);
    reload.str_SignAddCodeDial = "+";
    keys.str_Language = "English";
    run.str_Admin_Log_On = "NO";
  }
  LiveListSources Sources() { return {ring, layout, show, reload, system, keys, sites, run, extensions}; }
};

// Max_Papx_View rows from the ring: the default 300, and every line.
void BM_LiveListFullRedraw(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  LiveListModel model(f.Sources());
  for (auto _ : state) {
    model.Rebuild();
    benchmark::DoNotOptimize(model.rowCount());
  }
  state.counters["rows"] = model.call_rows();
}
BENCHMARK(BM_LiveListFullRedraw)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
