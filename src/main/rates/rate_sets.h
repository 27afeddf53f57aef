#pragma once
// The editor of one call class's calculation sets: sets 1 to 8 (weekdays,
// ten parameters, eight time bands) and the options set. It works on the
// table the rating reads, so a set saved here prices the next call; closing
// saves the set shown and rewrites the calculation file whole.
#include <array>
#include <string>
#include <string_view>

#include "main/rating/calculation_file.h"

namespace ovira {

// The title of the window for a call class 1 to 8 (any other: Telnet), in
// the interface language ("Thai", otherwise English).
std::string Rate_Class_Title(int call_class, std::string_view language = "English");
// The caption over the shown set.
std::string Rate_Set_Caption(int set, std::string_view language = "English");

// Input rule of the parameter boxes (lines 8 to 17): while typing every
// blank goes.
std::string Parameter_Typed(std::string_view text);
// Input rule when a parameter box loses the focus: an empty text becomes
// "0"; an amount box (`amount`) that begins with "." gets a "0" in front.
std::string Parameter_Left(std::string_view text, bool amount);
// A box's text without the "[" it begins with (after blanks): such a line
// would be read back from Calculation.ini as a heading.
std::string Without_Heading_Mark(std::string_view text);
// Lines 10, 12, 14 and 16 hold amounts.
bool Is_Amount_Line(int line);

// A weekday or check box: 0 clear, 1 ticked, 2 greyed.
inline constexpr int kBoxClear = 0;
inline constexpr int kBoxTicked = 1;
inline constexpr int kBoxGreyed = 2;

// What the controls of a set 1 to 8 show: the weekday boxes (lines 1-7) and
// the texts of lines 8 to 41.
struct RateSetView {
  std::array<int, 7> days{};
  std::array<std::string, kCalculationSetLines - 7> texts{};  // texts[i] is line i + 8
};

// What the options view shows: the check box (line 1) and the value chosen
// in each group of lines 2 to 6.
struct RateOptionsView {
  int transfer_check = kBoxTicked;
  std::array<int, kCalculationOptionLines - 1> chosen{1, 1, 1, 1, 1};
};
// How many choices the option group of a line 2 to 6 has.
int Option_Choices(int line);

class RateSetEditor {
 public:
  RateSetEditor(CalculationTable& table, int call_class);

  int call_class() const { return class_; }
  int current_set() const { return set_; }
  bool options_shown() const { return set_ == kOptionsSet; }

  // The set shown now, as the controls show it.
  const RateSetView& set_view() const { return view_; }
  const RateOptionsView& options_view() const { return options_; }
  // The controls changed: the window hands over what they now show.
  void Edit_Set(const RateSetView& view) { view_ = view; }
  void Edit_Options(const RateOptionsView& options) { options_ = options; }

  // A set button 1 to 8, or the options (kOptionsSet): the shown set is
  // saved into the table, then the chosen one shown.
  void Choose(int set);
  // Saves the shown set and rewrites the calculation file. False when the
  // file could not be written (the table keeps the edits).
  bool Close();

 private:
  void Show(int set);
  void Save();
  void Save_Box(int set, int line, int box, int shown);

  CalculationTable& table_;
  int class_;
  int set_ = 1;
  RateSetView view_;
  RateSetView shown_;  // as shown, so that an untouched odd weekday line stays
  RateOptionsView options_;
  RateOptionsView options_shown_;
};

}  // namespace ovira
