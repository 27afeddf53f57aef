/*
 * Edits the rule list of one trunk port in memory and writes it back in one go. The constructor
 * reads the stored values, turns each into a tab-separated line and hands the lines to the list
 * editor. Add opens an entry, Choose_Type and the public fields fill it, and Keep_Data checks it
 * and adds it as a line. Lines become stored values again in the store rule, behind Save.
 * Keep_Data refuses while no entry is open, so Add has to come first.
 */
#include "main/trunks/special_rate_editor.h"

#include <algorithm>

#include "platform/diag_log.h"
#include "platform/ini_file.h"
#include "shared/text.h"
#include "shared/trunk_setting_writer.h"

namespace ovira {

namespace {

bool Is_Char(std::string_view code, long at, char c) { return Mid_Chars(code, at, 1) == std::string(1, c); }

bool Digits_At(std::string_view code, long at, long count) { return Is_All_Digits(Mid_Chars(code, at, count)); }

// A time hh:mm at the position: hours 00 to 23, minutes 00 to 59.
bool Time_At(std::string_view code, long at) {
  if (!Digits_At(code, at, 2) || !Is_Char(code, at + 2, ':') || !Digits_At(code, at + 3, 2)) return false;
  return Val_Whole(Mid_Chars(code, at, 2)) <= 23 && Val_Whole(Mid_Chars(code, at + 3, 2)) <= 59;
}

// Three fields of a kind character and a four-digit price, "," between.
bool Kind_Price_Fields(std::string_view code) {
  // Positions count from 1. In "00300,10500,10300" the kinds stand at 1, 7 and 13, the prices at 2
  // to 5, 8 to 11 and 14 to 17, the commas at 6 and 12. The kind characters themselves are not
  // tested.
  return Is_Char(code, 6, ',') && Is_Char(code, 12, ',') && Digits_At(code, 2, 4) && Digits_At(code, 8, 4) &&
         Digits_At(code, 14, 4);
}

void Log_Full(std::string_view port) {
  Diag_Log(DiagEvent::Settings, "special rate of trunk [" + std::string(port) + "] refused: a trunk keeps at most " +
                                    std::to_string(kTrunkSettingKeys));
}

std::string Replace_Char(std::string_view text, char from, char to) {
  std::string out(text);
  std::replace(out.begin(), out.end(), from, to);
  return out;
}

}  // namespace

bool Special_Rate_Code_Accepted(int mode, std::string_view code) {
  // Each case tests the length first, so the fixed positions after it lie inside the text. It
  // counts characters, as the position helpers do, not bytes.
  const size_t length = Char_Count(code);
  switch (mode) {
    case 0:
      return length == 4 && (Is_Char(code, 1, '3') || Is_Char(code, 1, '4'));
    case 1:
    case 2:
      return length == 5 && Is_Char(code, 1, '5') && Digits_At(code, 2, 4);
    case 3:
      return length == 14 && Is_Char(code, 5, ',') && Is_Char(code, 10, ',') && Digits_At(code, 1, 4) &&
             Digits_At(code, 6, 4) && Digits_At(code, 11, 4);
    case 4:
      return length == 17 && Kind_Price_Fields(code);
    case 5:
      return length == 29 && Kind_Price_Fields(code) && Is_Char(code, 18, '@') && Time_At(code, 19) &&
             Is_Char(code, 24, '-') && Time_At(code, 25);
    default:
      return false;
  }
}

bool Special_Rate_Dial_Code_Accepted(std::string_view dial_code) {
  return !dial_code.empty() && dial_code.find_first_of("|\t\r\n") == std::string_view::npos;
}

std::string Special_Rate_Line(std::string_view value) { return Replace_Char("|" + std::string(value), '|', '\t'); }

std::string Special_Rate_Value(std::string_view port, std::string_view line) {
  std::string value = Replace_Char(line, '\t', '|');
  // Drops the separator that Special_Rate_Line put in front; left in, it would shift the dial
  // code, type and rate code by one field.
  if (!value.empty()) value.erase(0, 1);
  // The reader expects the port and ">" before the value, so they are put back for the parse. A
  // line it cannot read is kept as its plain text instead of being lost.
  if (auto rule = SpecialRateEntry::Read(std::string(port) + ">" + value)) return rule->Value_Text();
  return value;
}

SpecialRateEditor::SpecialRateEditor(std::string port) : port_(std::move(port)) {
  SortedListRules rules;
  rules.file_name = "TrunkSetting.ini";
  rules.limit = kTrunkSettingKeys;
  rules.stored_on_save = true;
  rules.take = [](const std::vector<std::string>& typed, const AddListLine& add) {
    if (!typed.empty()) add(typed.front());
    return true;
  };
  // The rule holds a pointer to this editor for port_, so the editor must stay at its address for
  // as long as list_ can call the rule.
  rules.store = [this](const std::vector<std::string>& lines) {
    std::vector<std::string> values;
    values.reserve(lines.size());
    for (const std::string& line : lines) values.push_back(Special_Rate_Value(port_, line));
    return Write_TrunkSetting_Section(port_, values);
  };
  list_ = std::make_unique<SortedListEditor>(std::move(rules));

  std::vector<std::string> lines;
  const IniSnapshot ini = IniSnapshot::Read(Trunk_Setting_File());
  for (size_t k = 1; k <= kTrunkSettingKeys; ++k) {
    // Blank keys are skipped, so a gap does not end the reading: with keys 1 and 3 filled, both
    // rules reach the list.
    const std::string value = Trim_Blanks(ini.Get(port_, std::to_string(k), ""));
    if (!value.empty()) lines.push_back(Special_Rate_Line(value));
  }
  list_->Fill(lines);
}

bool SpecialRateEditor::Add() {
  if (list_->Count() >= kTrunkSettingKeys) {
    Log_Full(port_);
    return false;
  }
  if (!list_->typing()) list_->Press_Entry();
  dial_code.clear();
  Choose_Type(0);
  return true;
}

void SpecialRateEditor::Choose_Type(int chosen) {
  // The clamp keeps the index into the defaults valid: 9 becomes 5 and -1 becomes 0.
  mode = std::clamp(chosen, 0, kSpecialRateTypes - 1);
  rate_code = std::string(kSpecialRateDefaults[static_cast<size_t>(mode)]);
}

SpecialRateEditor::Keep SpecialRateEditor::Keep_Data() {
  dial_code = Trim_Blanks(dial_code);
  rate_code = Trim_Blanks(rate_code);
  if (!list_->typing()) return Keep::Refused;
  // Add tested the limit when the entry was opened; the test here holds it at the moment the line
  // really joins the list.
  if (list_->Count() >= kTrunkSettingKeys) {
    Log_Full(port_);
    return Keep::Full;
  }
  if (!Special_Rate_Dial_Code_Accepted(dial_code) || !Special_Rate_Code_Accepted(mode, rate_code)) return Keep::Refused;
  SpecialRateEntry rule;
  rule.key = port_;
  // A typed "-" stands for a rule without a dial code. A field left empty is refused above, so the
  // empty code has to be asked for on purpose.
  rule.dial_code = dial_code == "-" ? std::string() : dial_code;
  rule.rate_type = std::to_string(mode);
  rule.rate_code = rate_code;
  list_->Press_Entry({Special_Rate_Line(rule.Value_Text())});
  return Keep::Taken;
}

void SpecialRateEditor::Delete_Line(const std::string& line) {
  // The matching rows are all collected before the one delete, because removing a line inside the
  // loop would move the indexes of those after it.
  std::vector<size_t> rows;
  for (size_t i = 0; i < list_->lines().size(); ++i)
    if (list_->lines()[i] == line) rows.push_back(i);
  list_->Delete(std::move(rows));
}

bool SpecialRateEditor::Save() { return list_->Store(); }

}  // namespace ovira
