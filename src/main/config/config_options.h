#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/main_settings.h"
#include "shared/settings_table.h"

namespace ovira {

// The options of the configuration window. Each option is bound to a row
// the settings loaders declare (section, key, default, range), so the
// window holds no key, default or range of its own: it shows the program's
// values, checks what is typed against the rows and, on save, writes every
// option into memory and into its key at once.
struct ConfigOption {
  enum class Kind { Check, Box };
  // What a typed number outside its row's range becomes on save.
  enum class OutOfRange { Refuse, Limit, Default, None };
  std::string control;  // the window's name for the control, e.g. "TxtSpeed"
  std::string caption;
  std::string caption_ticked;  // a check box whose caption changes when ticked; empty: caption
  Kind kind = Kind::Check;
  OutOfRange out_of_range = OutOfRange::None;
  std::string on_text = "1";    // what a ticked check box stores
  std::string shown_while;      // a box shown only while this check box is ticked ("!" first: unticked)
  std::string refusal_text;     // what a refused value tells the user; empty: the caption and the row's range
  const SettingKey* row = nullptr;
  std::function<std::string(const MainSettings&)> give;
  std::function<void(MainSettings&, const std::string&)> take;
};

// The options in the order they are stored.
const std::vector<ConfigOption>& Config_Options();

class ConfigOptionsModel {
 public:
  // Takes the program-wide values into the controls' texts.
  explicit ConfigOptionsModel(MainSettings& settings);

  const std::vector<ConfigOption>& options() const { return Config_Options(); }
  // The control's text: "1"/"0" for a check box.
  std::string Text(std::string_view control) const;
  bool Ticked(std::string_view control) const { return Text(control) == "1"; }
  void Set_Text(std::string_view control, std::string_view text);
  void Set_Ticked(std::string_view control, bool ticked) { Set_Text(control, ticked ? "1" : "0"); }
  // Whether a control is shown now (companion boxes follow their check box).
  bool Shown(std::string_view control) const;
  std::string Caption(std::string_view control) const;

  // Checks every option against its row. A refused option puts its text
  // back (the program's value, or the row's default when that value is
  // itself out of range), and nothing is stored: false, with the refusal
  // text naming the option. Otherwise every option goes into memory and all
  // keys are written in one write; false, with a refusal text, when that
  // write failed (the values are in force until the program ends).
  bool Save();
  const std::string& refusal() const { return refusal_; }

 private:
  const ConfigOption* Find(std::string_view control) const;
  MainSettings& settings_;
  std::vector<std::string> texts_;
  std::string refusal_;
};

}  // namespace ovira
