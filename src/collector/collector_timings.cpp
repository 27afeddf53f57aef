/*
 * Supplies the collector's timer intervals: the defaults of CollectorTimings, overlaid with the
 * name=ms pairs found in one environment variable.
 */
#include "collector/collector_timings.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "shared/text.h"

namespace ovira {

CollectorTimings Collector_Timings_From_Environment() {
  CollectorTimings t;
  const char* env = std::getenv("OVIRA_CORVEX_TIMINGS");
  if (env == nullptr) return t;
  // Ties a name to the address of its member in t, so a match writes straight into the result.
  struct {
    std::string_view name;
    int* value;
  } fields[] = {{"link_first", &t.link_first}, {"link", &t.link},           {"copy_check", &t.copy_check},
                {"copy_later", &t.copy_later}, {"show_poll", &t.show_poll}, {"port_retry", &t.port_retry},
                {"auto_hide", &t.auto_hide},   {"lamp", &t.lamp},           {"ip_retry", &t.ip_retry},
                {"reconnect", &t.reconnect},   {"nec_first", &t.nec_first}, {"nec_fast", &t.nec_fast},
                {"nec_idle", &t.nec_idle},     {"nec_wait", &t.nec_wait},   {"answer", &t.answer},
                {"ack", &t.ack},               {"close_lamp", &t.close_lamp}, {"unlock", &t.unlock},
                {"drain", &t.drain},           {"copy_wait", &t.copy_wait},
                {"input_window", &t.input_window}, {"input_bytes", &t.input_bytes}};
  for (const std::string& pair : Split_Text(env, ",")) {
    const auto eq = pair.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = Trim_Blanks(pair.substr(0, eq));
    const long long ms = Val_Whole(pair.substr(eq + 1));
    // The upper limit is 24 hours, 24 x 3600 x 1000 ms, which fits an int. The same bounds hold
    // for input_bytes. "link=0" leaves the default.
    if (ms < 1 || ms > 86400000) continue;
    // Pairs are applied in order, so a name given twice takes the later value.
    for (auto& f : fields)
      if (f.name == name) *f.value = static_cast<int>(ms);
  }
  return t;
}

}  // namespace ovira
