/*
 * Declares the settings rows behind the report windows' check boxes and list widths, and loads and
 * saves them by section. Each row ties one key, its default and its rule to one array element, so
 * element numbers and key numbers must stay equal. The two tables are built on first use and then
 * shared read-only; loading one section copies that section's rows into a smaller group, while
 * saving passes the section name along with the whole table. Check-box loads report whether every
 * value converted; the width loads return nothing.
 */
#include "shared/report_view_settings.h"

#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira {
namespace {

std::string Trig(int n) { return "Trig-" + std::to_string(n); }

// Keys Trig-<first>..Trig-<last> of a section, element n for key n. A value
// must be a number as a whole (a sign, digits, a point and digits), rounded
// to the nearest whole number, a half to the even one, within 16 bits.
template <size_t N>
void Add_Check_Section(SettingsGroup<ReportShowSettings>& g, const char* section, int first, int presence,
                       std::array<int16_t, N> ReportShowSettings::*m, std::initializer_list<int16_t> defaults) {
  // Counts keys and elements together, so the array needs first + defaults.size() elements.
  // Summary starts at 1 with 13 defaults and fills elements 1 to 13 of 14; one default more would
  // index past the end, which std::array does not check.
  int n = first;
  for (int16_t d : defaults) {
    const size_t i = static_cast<size_t>(n);
    // The setter's cast to 16 bits relies on the rule's range. Halves go to the even neighbour, so
    // "2.5" is kept as 2 and "3.5" as 4. Under OutOfRange::Stop an empty key is refused too: with
    // Trig-0 filled and Trig-4 missing, the Billing load ends at element 4.
    g.rows.push_back(Row<ReportShowSettings>(section, Trig(n), std::to_string(d),
                                             Whole_Rule(-32768, 32767, OutOfRange::Stop),
                                             Bind<ReportShowSettings>(
                                                 [m, i](ReportShowSettings& s, const std::string& t) {
                                                   (s.*m)[i] = static_cast<int16_t>(Round_Half_Even(Val_Number(t)));
                                                 },
                                                 [m, i](const ReportShowSettings& s) { return std::to_string((s.*m)[i]); }))
                         .Filled(Fill::Block, Trig(presence)));
    ++n;
  }
}

template <size_t N>
void Add_View_Section(SettingsGroup<ReportViewWidths>& g, const char* section, const std::string& name,
                      std::array<std::string, N> ReportViewWidths::*m, std::initializer_list<const char*> defaults,
                      const std::string& presence) {
  // View keys count from 1, so element 0 of each array has no key and stays empty.
  size_t n = 1;
  for (const char* d : defaults) {
    g.rows.push_back(Row<ReportViewWidths>(section, name + std::to_string(n), d, Text_Rule(), Bind_Element(m, n))
                         .Filled(Fill::Block, presence));
    ++n;
  }
}

}  // namespace

const SettingsGroup<ReportShowSettings>& Report_Show_Group() {
  using R = ReportShowSettings;
  // Built once, on the first call, and kept for the life of the program, so the returned reference
  // stays valid.
  static const SettingsGroup<R> group = [] {
    SettingsGroup<R> g{"report check boxes", {}};
    Add_Check_Section(g, "BillingReportShow", 0, 0, &R::int_Billing_Report_Show, {0, 0, 0, 1, 1, 1, 1, 0, 0});
    // The presence key here is the last one, Trig-13. While it is empty, all 13 keys take their
    // defaults, even where Trig-1 to Trig-12 hold values.
    Add_Check_Section(g, "SummaryReportShow", 1, 13, &R::int_Summary_Report_Show,
                      {0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0});
    Add_Check_Section(g, "AnalyzeReportShow", 1, 1, &R::int_Analyze_Report_Show, {0, 0, 1, 1, 1, 1, 0, 0, 0, 0});
    return g;
  }();
  return group;
}

bool Load_Report_Show(ReportShowSettings& s) { return Load_Settings_Group(Report_Show_Group(), s).complete; }

namespace {

bool Load_Check_Section(ReportShowSettings& s, std::string_view section) {
  // Rows of one section only.
  SettingsGroup<ReportShowSettings> part{Report_Show_Group().name, {}};
  // The copied rows keep their presence key, which lies in the same section, so a section loaded
  // alone follows the same fill rule as in a full load.
  for (const auto& r : Report_Show_Group().rows)
    if (r.section == section) part.rows.push_back(r);
  return Load_Settings_Group(part, s).complete;
}

}  // namespace

bool Load_Billing_Report_Show(ReportShowSettings& s) { return Load_Check_Section(s, "BillingReportShow"); }
bool Load_Summary_Report_Show(ReportShowSettings& s) { return Load_Check_Section(s, "SummaryReportShow"); }
bool Load_Analyze_Report_Show(ReportShowSettings& s) { return Load_Check_Section(s, "AnalyzeReportShow"); }

void Save_Billing_Report_Show(const ReportShowSettings& s) {
  Save_Settings_Group(Report_Show_Group(), s, Configuration_Ini(), "BillingReportShow");
}
void Save_Summary_Report_Show(const ReportShowSettings& s) {
  Save_Settings_Group(Report_Show_Group(), s, Configuration_Ini(), "SummaryReportShow");
}
void Save_Analyze_Report_Show(const ReportShowSettings& s) {
  Save_Settings_Group(Report_Show_Group(), s, Configuration_Ini(), "AnalyzeReportShow");
}

const SettingsGroup<ReportViewWidths>& Report_View_Group() {
  using V = ReportViewWidths;
  static const SettingsGroup<V> group = [] {
    SettingsGroup<V> g{"report views", {}};
    g.rows.push_back(Row<V>("Form-Billing", "Thai_Billing_View_Space", "10", Text_Rule(),
                            Bind(&V::Thai_Billing_View_Space)));
    Add_View_Section(g, "Form-Summary", "Sum_View_", &V::Sum_View,
                     {"0", "3", "20", "1", "5", "5", "5", "5", "5", "5", "5", "5", "6"}, "Sum_View_1");
    Add_View_Section(g, "Form-Analyze", "Anarize_View_", &V::Anarize_View,
                     {"0", "2", "7", "1", "14", "4", "4", "4", "6", "6"}, "Anarize_View_1");
    Add_View_Section(g, "Form-Traffic", "Traffic_View_", &V::Traffic_View, {"3", "12", "6"}, "Traffic_View_1");
    // The style keys hang on Traffic_View_1, not on a key of their own: when that is empty, widths
    // and styles are reset together, and when it is filled, a missing style key reads as empty.
    Add_View_Section(g, "Form-Traffic", "Traffic_Style_", &V::Traffic_Style, {"1", "0", "0", "0"}, "Traffic_View_1");
    return g;
  }();
  return group;
}

void Load_Report_Views(ReportViewWidths& v) { Load_Settings_Group(Report_View_Group(), v); }

namespace {
void Load_View_Section(ReportViewWidths& v, std::string_view section) {
  SettingsGroup<ReportViewWidths> part{Report_View_Group().name, {}};
  for (const auto& r : Report_View_Group().rows)
    if (r.section == section) part.rows.push_back(r);
  Load_Settings_Group(part, v);
}
}  // namespace

void Load_Billing_View(ReportViewWidths& v) { Load_View_Section(v, "Form-Billing"); }
void Load_Summary_View(ReportViewWidths& v) { Load_View_Section(v, "Form-Summary"); }
void Load_Analyze_View(ReportViewWidths& v) { Load_View_Section(v, "Form-Analyze"); }
void Load_Traffic_View(ReportViewWidths& v) { Load_View_Section(v, "Form-Traffic"); }

}  // namespace ovira
