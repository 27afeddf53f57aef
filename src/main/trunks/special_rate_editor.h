#pragma once
// One trunk port's special rates as its window edits them: the sorted
// list of the port's rules on the shared sorted list editor, the entry of a
// new rule with its checks, the delete of a rule, and the save into the
// port's section of TrunkSetting.ini. The window only shows this state.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shared/sorted_list_editor.h"
#include "shared/trunk_dial_rates.h"

namespace ovira {

inline constexpr int kSpecialRateTypes = 6;
// The rate types in mode order, as the window lists them, and the rate code
// each proposes.
inline constexpr std::array<std::string_view, kSpecialRateTypes> kSpecialRateTypeNames{
    "Normal Price",
    "Per Calls Price",
    "Per Minutes Price",
    "Customer Rate Price",
    "Special Per Calls / Minutes Price",
    "Special Per Calls / Minutes Price (Period)"};
inline constexpr std::array<std::string_view, kSpecialRateTypes> kSpecialRateDefaults{
    "4100", "50100", "50600", "0300,0500,0500", "00300,10500,10300", "00300,10500,10300@00:00-23:59"};

// Whether a rate code has the form of its rate type (0 to 5): the length and
// separators of the type, every price four digits, and in a time window two
// valid times hh:mm. A zone code (type 0) only has to begin with "3" or "4".
bool Special_Rate_Code_Accepted(int mode, std::string_view code);
// Whether a dial code can stand in a rule: not empty, and without "|" or a
// tab or line break, which would split the rule.
bool Special_Rate_Dial_Code_Accepted(std::string_view dial_code);

// A list line: a tab, the dial code, a tab, the rate type, a tab, the rate
// code (a rule value with every "|" a tab, behind one more tab).
std::string Special_Rate_Line(std::string_view value);
// The TrunkSetting.ini value of a list line: tabs back to "|", the first
// dropped, and, where the rule can be read, written as the rule writes it.
std::string Special_Rate_Value(std::string_view port, std::string_view line);

class SpecialRateEditor {
 public:
  // Reads keys "1" to "100" of the port's section.
  explicit SpecialRateEditor(std::string port);

  const std::string& port() const { return port_; }
  const std::vector<std::string>& lines() const { return list_->lines(); }
  bool typing() const { return list_->typing(); }

  // The fields of the rule being typed.
  std::string dial_code;
  int mode = 0;
  std::string rate_code;

  // Opens the entry: an empty dial code, type 0 and its rate code. False,
  // with nothing opened, while the list holds all the rules a trunk keeps.
  bool Add();
  // A rate type was chosen: its rate code replaces the one typed.
  void Choose_Type(int chosen);
  enum class Keep { Taken, Refused, Full };
  // Trims the typed fields (they keep the trimmed texts) and adds the rule
  // when they pass the checks; a refused rule leaves the entry open.
  Keep Keep_Data();
  // Closes the entry; the typed fields stay.
  void Cancel() { list_->End_Entry(); }
  // Deletes every line equal to the given one.
  void Delete_Line(const std::string& line);
  // Writes the list into the port's section (removes it when the list is
  // empty); false when the file could not be written.
  bool Save();

 private:
  std::string port_;
  std::unique_ptr<SortedListEditor> list_;
};

}  // namespace ovira
