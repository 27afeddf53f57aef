/*
 * Builds one fixed table that binds each control of the window to a settings row, and runs the
 * model that edits those values as texts. The model loads its texts from the settings in table
 * order, and that position then links an option, its text and the value to be stored. Editing
 * changes the texts alone. Saving first works out every value to store, and only when none is
 * refused does it change the settings in memory and write the keys.
 */
#include "main/config/config_options.h"

#include <cmath>

#include "platform/diag_log.h"
#include "shared/reload_find_settings.h"
#include "shared/settings_file.h"
#include "shared/system_settings.h"
#include "shared/text.h"
#include "shared/user_levels.h"

namespace ovira {
namespace {

using K = ConfigOption::Kind;
using O = ConfigOption::OutOfRange;

// G ties the group to the matching part of MainSettings, so a row of one group cannot be bound to
// another group's member. The row found is used unchecked by give and take, so section and key
// must name a row that the group declares. The lambdas keep the row's pointer, so the group must
// live as long as the options.
template <class G>
ConfigOption Opt(std::string control, std::string caption, K kind, const SettingsGroup<G>& group,
                 G MainSettings::*part, std::string_view section, std::string_view key, O out_of_range = O::None) {
  ConfigOption o;
  o.control = std::move(control);
  o.caption = std::move(caption);
  o.kind = kind;
  o.out_of_range = out_of_range;
  const SettingRow<G>* row = group.Find(section, key);
  o.row = row;
  o.give = [row, part](const MainSettings& s) { return row->member.give(s.*part); };
  o.take = [row, part](MainSettings& s, const std::string& t) { row->member.take(s.*part, t); };
  return o;
}

// Each v.back() line changes the option pushed just before it, so the two must stay together when
// entries are moved or added. The order also decides which refusal the user sees first.
std::vector<ConfigOption> Make_Options() {
  const auto& reload = Reload_Settings_Group();
  const auto& system = System_Settings_Group();
  const auto& levels = Log_On_Group();
  constexpr auto R = &MainSettings::reload;
  constexpr auto S = &MainSettings::system;
  const char* SR = "SpeedReload";
  const char* SY = "Systems";
  const char* TT = "TrigTime";
  std::vector<ConfigOption> v;
  v.push_back(Opt("TxtSpeed", "Speed for Reload ( 20 - 1500 ) :", K::Box, reload, R, SR, "Speed", O::Refuse));
  v.back().refusal_text = "Speed - More than 1500 or Less than 20";
  v.push_back(Opt("TxtMaxShow", "Max limited temp show :", K::Box, reload, R, SR, "Max_Papx_View", O::Refuse));
  v.back().refusal_text = "Max limited temp show - More than 2000 or Less than 100";
  v.push_back(Opt("Check1", " Show Display @ Reload data in Temp page", K::Check, reload, R, SR, "ReloadShow"));
  v.back().caption_ticked = " Show Display @ Reload data in Temp page if <";
  // Checked while hidden too: a refused value cannot hide behind its switch.
  v.push_back(Opt("TxtMaxShowTempPage", "Max Reload show data over ...", K::Box, reload, R, SR,
                  "Max_ReloadShow_Display", O::Refuse));
  v.back().shown_while = "Check1";
  v.back().refusal_text = "Max Display Reload show Over 999999 or Less than 100000";
  v.push_back(Opt("Check2", " Do not show group calls ----> Incoming call - xxxxx", K::Check, reload, R, SR,
                  "IncomingGroupShow"));
  // With no refusal text of its own, the message becomes the trimmed caption followed by the words
  // of the row's check.
  v.push_back(Opt("TxtNewStep", "Anarize new record per Step :", K::Box, system, S, TT, "IntCount", O::Refuse));
  v.push_back(Opt("TxtAddCode", "Welding Code and Dial call Use :", K::Box, reload, R, SR, "str_SignAddCodeDial"));
  v.push_back(Opt("TxtTimeOver", "Reject time over", K::Box, system, S, TT, "TimeNotOver", O::Refuse));
  v.push_back(Opt("Check3", " Reject time over [ Ericssons ]", K::Check, system, S, TT, "RejectTimeNotOver"));
  v.push_back(Opt("Check4", " Hide Welding Code for [ Tieline ]  64+85  ----> 6485", K::Check, reload, R, SR,
                  "Status_Do_Tieline_CodeAddCall"));
  v.push_back(Opt("Check5", " Show only \"Mobile\" do not show DTAC, AIS  etc.", K::Check, reload, R, SR,
                  "Status_Do_Show_Mobile_Only"));
  v.push_back(Opt("Check6", " Do not show group calls ----> Tie line - xxxxx", K::Check, reload, R, SR,
                  "Status_Do_TielineGroupShow"));
  v.push_back(Opt("Check7", " Log - Bad record in text - TSE4 ( New record && Reload )", K::Check, reload, R, SR,
                  "Status_Do_LogTxtNewReload"));
  v.push_back(Opt("TxtMaxDisplay", "Max records Show in Billing Report :", K::Box, system, S, SY,
                  "str_Max_Record_To_Display_Billing", O::Refuse));
  v.push_back(Opt("Check8", " Special > Get name and Show in Authorize Code field", K::Check, system, S, SY,
                  "status_ShowNameInReport"));
  v.push_back(Opt("Check9", " User Account - Special Login ( Report )", K::Check, levels, &MainSettings::user_levels,
                  SY, "str_Level_Login_Action_Status"));
  v.push_back(Opt("Check10", " Save Database After Analyze Suddenly", K::Check, system, S, SY,
                  "str_Save_Database_After_Analyze_Suddenly"));
  v.push_back(Opt("TxtMaxTimeDbase", "Min.", K::Box, system, S, SY, "intMaxTimeCount_Write_DBase", O::Refuse));
  v.back().shown_while = "!Check10";
  v.push_back(Opt("TxtMaxDataDbase", "Wait data over ...", K::Box, system, S, SY, "intMaxDataCount_Write_DBase",
                  O::Refuse));
  v.back().shown_while = "!Check10";
  v.push_back(Opt("Check11", " Export - Format CSV. File", K::Check, system, S, SY, "str_Export_Data_To_CSV_Only"));
  v.push_back(Opt("Check12", " Set > Ext. Other PABX ( 02x , 06x , 08x ) = 99999", K::Check, system, S, SY,
                  "str_Ext_Other_PABX_More_Lenght_99999"));
  v.back().caption_ticked = " Set > Ext. Other PABX ( 02x , 06x , 08x ) = 99999  >=";
  // Ticked is stored as 99999 instead of 1. Loading ticks the box for a number above 0, so the
  // stored value comes back as ticked.
  v.back().on_text = "99999";
  v.push_back(Opt("TxtMaxLenOtherPABX", "Length", K::Box, system, S, SY, "str_Ext_Other_PABX_More_Lenght_Max_Number",
                  O::Default));
  v.back().shown_while = "Check12";
  v.push_back(Opt("Check14", " Auto Set Authorize Code = Extension <LG iPECS>", K::Check, system, S, SY,
                  "str_Special_AutoSet_AuthorizeCode_Same_Extension"));
  v.push_back(Opt("Check15", ".XLS File", K::Check, system, S, SY, "str_Export_Data_To_XLS_Only"));
  v.push_back(Opt("Check17", " Backup", K::Check, system, S, SY, "str_Backup_Ovira_Status"));
  v.back().caption_ticked = " Backup   >>>";
  v.push_back(Opt("Check18", "Show full", K::Check, system, S, SY, "str_DialNumber_Ovira_UnLimit"));
  v.push_back(Opt("Check19", "@ Transfer", K::Check, system, S, SY, "str_bTransferFindData"));
  v.push_back(Opt("Check20", "Auto > 0 ++", K::Check, system, S, SY, "str_bAutoAddZeroFrontOfData"));
  v.push_back(Opt("TxtGetData", "Get Data ( 3 - 60 ) Sec.", K::Box, system, S, SY, "intStepToGetData", O::Limit));
  v.push_back(Opt("TxtExtSpace", "If Ext. = Space", K::Box, system, S, SY, "strExtension_Space_Replace"));
  return v;
}

}  // namespace

// Built on the first call and constant from then on, so the pointers and positions the model takes
// from it stay valid.
const std::vector<ConfigOption>& Config_Options() {
  static const std::vector<ConfigOption> options = Make_Options();
  return options;
}

// One text is pushed for each option, in table order; the other methods index texts_ by that
// position.
ConfigOptionsModel::ConfigOptionsModel(MainSettings& settings) : settings_(settings) {
  for (const ConfigOption& o : options()) {
    const std::string value = o.give(settings_);
    // A switch is on when its value reads as a number above 0.
    texts_.push_back(o.kind == K::Check ? (Val_Number(value) > 0 ? "1" : "0") : value);
  }
}

const ConfigOption* ConfigOptionsModel::Find(std::string_view control) const {
  for (const ConfigOption& o : options())
    if (o.control == control) return &o;
  return nullptr;
}

// The distance of the found option from the start of the table is its index in texts_. An unknown
// control gives an empty text, which Ticked reads as not ticked.
std::string ConfigOptionsModel::Text(std::string_view control) const {
  const ConfigOption* o = Find(control);
  return o ? texts_[static_cast<size_t>(o - options().data())] : std::string();
}

void ConfigOptionsModel::Set_Text(std::string_view control, std::string_view text) {
  if (const ConfigOption* o = Find(control)) texts_[static_cast<size_t>(o - options().data())] = std::string(text);
}

// Follows the text being edited, not the saved setting, so a companion box appears or goes before
// any save. For "!Check10" the mark is cut off and the answer turned round: with Check10 at "1"
// the box is hidden. An unknown control counts as shown.
bool ConfigOptionsModel::Shown(std::string_view control) const {
  const ConfigOption* o = Find(control);
  if (!o || o->shown_while.empty()) return true;
  const bool negate = o->shown_while.front() == '!';
  const bool ticked = Ticked(negate ? o->shown_while.substr(1) : o->shown_while);
  return negate ? !ticked : ticked;
}

std::string ConfigOptionsModel::Caption(std::string_view control) const {
  const ConfigOption* o = Find(control);
  if (!o) return {};
  return Ticked(control) && !o->caption_ticked.empty() ? o->caption_ticked : o->caption;
}

// Works in two passes. The first only fills stored, so a refusal halfway leaves settings_ as it
// was; the second applies the values.
bool ConfigOptionsModel::Save() {
  refusal_.clear();
  const auto& opts = options();
  std::vector<std::string> stored(opts.size());
  for (size_t i = 0; i < opts.size(); ++i) {
    const ConfigOption& o = opts[i];
    if (o.kind == K::Check) {
      stored[i] = texts_[i] == "1" ? o.on_text : "0";
      continue;
    }
    std::string typed = Trim_Blanks(texts_[i]);
    // Blanks inside the number go too, so "5 000" is checked as "5000".
    if (o.row->key == "intMaxDataCount_Write_DBase") typed = Without_Blanks(typed);
    // The ends are trimmed already, so only inner blanks turn into underscores: "A B" is stored as
    // "A_B".
    if (o.row->key == "strExtension_Space_Replace")
      for (char& c : typed)
        if (c == ' ') c = '_';
    const SettingEntryCheck check = Check_Setting_Entry(*o.row, typed);
    if (check.ok) {
      stored[i] = check.value;
      continue;
    }
    const SettingRule& rule = o.row->rule;
    switch (o.out_of_range) {
      case O::Limit: {
        // The limits are compared as doubles before the cast, because a number too large for long
        // long must not be converted. With a rule of 3 to 60, a typed 75 is stored as 60 and a 2
        // as 3.
        const double n = std::nearbyint(Val_Number(typed));
        stored[i] = Whole_Text(n < static_cast<double>(rule.min) ? rule.min
                               : n > static_cast<double>(rule.max) ? rule.max
                                                                    : static_cast<long long>(n));
        break;
      }
      // The default takes the typed value's place without a message; the box shows it after the
      // second pass.
      case O::Default:
        stored[i] = o.row->default_value;
        break;
      case O::Refuse: {
        refusal_ = o.refusal_text.empty() ? Trim_Blanks(o.caption) + " " + check.refusal : o.refusal_text;
        // Putting back a held value that fails the check itself would make the next save fail on
        // the same option, so the row's default is shown instead.
        const std::string held = o.give(settings_);
        texts_[i] = Check_Setting_Entry(*o.row, held).ok ? held : o.row->default_value;
        return false;
      }
      case O::None:
        stored[i] = typed;  // a line break cannot be typed into one line
        break;
    }
  }
  std::vector<const SettingKey*> rows;
  // Reached only when no option was refused. The rows are collected in the same order as stored,
  // which pairs each key with its text.
  for (size_t i = 0; i < opts.size(); ++i) {
    opts[i].take(settings_, stored[i]);
    rows.push_back(opts[i].row);
    // Boxes now show what was really stored, after trimming or limiting. Check boxes are left out
    // because their stored text may be "99999", which Ticked would read as unticked.
    if (opts[i].kind == K::Box) texts_[i] = stored[i];
  }
  if (!Save_Setting_Texts(Configuration_Ini(), rows, stored)) {
    Diag_Log(DiagEvent::Settings, "the configuration options could not be written");
    refusal_ = "The settings could not be written to Configuration.ini.";
    return false;
  }
  return true;
}

}  // namespace ovira
