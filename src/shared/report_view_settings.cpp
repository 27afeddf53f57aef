#include "shared/report_view_settings.h"

#include <optional>
#include <span>
#include <vector>

#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira {
namespace {

// A stored check-box value: the whole text must be a number (a sign, digits,
// a point and digits); a fraction goes to the nearest whole number, a half
// to the even one; the result must fit 16 bits.
std::optional<int16_t> Whole16(const std::string& text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0 || i != text.size()) return std::nullopt;
  const long long n = Round_Half_Even(Val_Number(text));
  if (n < -32768 || n > 32767) return std::nullopt;
  return static_cast<int16_t>(n);
}

// Keys Trig-<first>..Trig-<last> of a section, element n for key n.
struct CheckGroup {
  const char* section;
  int first;
  int last;
  int presence;
  std::span<const int16_t> defaults;  // element n - first for key n
};

constexpr int16_t kBillingDefaults[] = {0, 0, 0, 1, 1, 1, 1, 0, 0};
constexpr int16_t kSummaryDefaults[] = {0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr int16_t kAnalyzeDefaults[] = {0, 0, 1, 1, 1, 1, 0, 0, 0, 0};

constexpr CheckGroup kBilling{"BillingReportShow", 0, 8, 0, kBillingDefaults};
constexpr CheckGroup kSummary{"SummaryReportShow", 1, 13, 13, kSummaryDefaults};
constexpr CheckGroup kAnalyze{"AnalyzeReportShow", 1, 10, 1, kAnalyzeDefaults};

std::string Trig(int n) { return "Trig-" + std::to_string(n); }

void Save_Check_Group(const CheckGroup& g, std::span<const int16_t> elements) {
  std::vector<IniKeyDefault> entries;
  for (int n = g.first; n <= g.last; ++n) entries.push_back({g.section, Trig(n), std::to_string(elements[n])});
  Write_Ini_Strings(Configuration_Ini(), entries);
}

bool Load_Check_Group(const CheckGroup& g, std::span<int16_t> elements) {
  const auto file = Configuration_Ini();
  if (Trim_Blanks(Read_Ini_String(file, g.section, Trig(g.presence), "")).empty()) {
    for (int n = g.first; n <= g.last; ++n) elements[n] = g.defaults[n - g.first];
    Save_Check_Group(g, elements);
    return true;
  }
  for (int n = g.first; n <= g.last; ++n) {
    const auto v = Whole16(Trim_Blanks(Read_Ini_String(file, g.section, Trig(n), "")));
    if (!v) return false;
    elements[n] = *v;
  }
  return true;
}

// A view group: its keys in order with their defaults and where each lands.
struct ViewKey {
  std::string key;
  const char* default_value;
  std::string* field;
};

void Load_View_Group(const char* section, const std::vector<ViewKey>& keys) {
  std::vector<IniKeyDefault> group;
  for (const auto& k : keys) group.push_back({section, k.key, k.default_value});
  const auto values = Load_Ini_Group(Configuration_Ini(), group);
  for (size_t i = 0; i < keys.size(); ++i) *keys[i].field = values[i];
}

}  // namespace

bool Load_Billing_Report_Show(ReportShowSettings& s) { return Load_Check_Group(kBilling, s.int_Billing_Report_Show); }
bool Load_Summary_Report_Show(ReportShowSettings& s) { return Load_Check_Group(kSummary, s.int_Summary_Report_Show); }
bool Load_Analyze_Report_Show(ReportShowSettings& s) { return Load_Check_Group(kAnalyze, s.int_Analyze_Report_Show); }

void Save_Billing_Report_Show(const ReportShowSettings& s) { Save_Check_Group(kBilling, s.int_Billing_Report_Show); }
void Save_Summary_Report_Show(const ReportShowSettings& s) { Save_Check_Group(kSummary, s.int_Summary_Report_Show); }
void Save_Analyze_Report_Show(const ReportShowSettings& s) { Save_Check_Group(kAnalyze, s.int_Analyze_Report_Show); }

void Load_Billing_View(ReportViewWidths& v) {
  Load_View_Group("Form-Billing", {{"Thai_Billing_View_Space", "10", &v.Thai_Billing_View_Space}});
}

void Load_Summary_View(ReportViewWidths& v) {
  static const char* const kDefaults[] = {"0", "3", "20", "1", "5", "5", "5", "5", "5", "5", "5", "5", "6"};
  std::vector<ViewKey> keys;
  for (int n = 1; n <= 13; ++n) keys.push_back({"Sum_View_" + std::to_string(n), kDefaults[n - 1], &v.Sum_View[n]});
  Load_View_Group("Form-Summary", keys);
}

void Load_Analyze_View(ReportViewWidths& v) {
  static const char* const kDefaults[] = {"0", "2", "7", "1", "14", "4", "4", "4", "6", "6"};
  std::vector<ViewKey> keys;
  for (int n = 1; n <= 10; ++n)
    keys.push_back({"Anarize_View_" + std::to_string(n), kDefaults[n - 1], &v.Anarize_View[n]});
  Load_View_Group("Form-Analyze", keys);
}

void Load_Traffic_View(ReportViewWidths& v) {
  static const char* const kViews[] = {"3", "12", "6"};
  static const char* const kStyles[] = {"1", "0", "0", "0"};
  std::vector<ViewKey> keys;
  for (int n = 1; n <= 3; ++n)
    keys.push_back({"Traffic_View_" + std::to_string(n), kViews[n - 1], &v.Traffic_View[n]});
  for (int n = 1; n <= 4; ++n)
    keys.push_back({"Traffic_Style_" + std::to_string(n), kStyles[n - 1], &v.Traffic_Style[n]});
  Load_View_Group("Form-Traffic", keys);
}

}  // namespace ovira
