/*
 * Turns the text cells of one call class into the box states and texts a rate window shows, and
 * back again. The window hands its controls over through Edit_Set or Edit_Options; Choose and
 * Close then write the set on view into the shared table. After that, Choose loads another set and
 * Close rewrites the calculation file. A copy kept at each load lets Save tell an untouched box
 * from a changed one.
 */
#include "main/rates/rate_sets.h"

#include "platform/diag_log.h"
#include "shared/list_slots.h"
#include "shared/text.h"

namespace ovira {

namespace {

// A box's state from its line: "0", "1" or "2"; any other text shows clear
// and is kept while the box is left alone.
int Box_Of(const std::string& line) {
  const std::string t = Trim_Blanks(line);
  if (t == "1") return kBoxTicked;
  if (t == "2") return kBoxGreyed;
  return kBoxClear;
}

}  // namespace

std::string Rate_Class_Title(int call_class, std::string_view language) {
  if (language == "Thai") {
    switch (call_class) {
      case 1: return " อัตราค่าบริการ ภายใน";
      case 2: return " อัตราค่าบริการ สายเข้า";
      case 3: return " อัตราค่าบริการ ในพื้นที่";
      case 4: return " อัตราค่าบริการ โทรศัพท์มือถือ";
      case 5: return " อัตราค่าบริการ ทางไกล";
      case 6: return " อัตราค่าบริการ ต่างประเทศ";
      case 7: return " Tie Line  Rate";
      default: return " Telnet  Rate";
    }
  }
  switch (call_class) {
    case 1: return " Internal Rate";
    case 2: return " Incoming  Rate";
    case 3: return " Local  Rate";
    case 4: return " Mobile  Rate";
    case 5: return " Long Dx  Rate";
    case 6: return " International  Rate";
    case 7: return " Tie Line  Rate";
    default: return " Telnet  Rate";
  }
}

std::string Rate_Set_Caption(int set, std::string_view language) {
  if (language == "Thai")
    return set == kOptionsSet ? "ชุดข้อมูลสำหรับการคำนวณ" : "ชุดข้อมูล :  " + std::to_string(set);
  return set == kOptionsSet ? "Data set for calculation" : "Data set :  " + std::to_string(set);
}

std::string Parameter_Typed(std::string_view text) { return Without_Blanks(text); }

std::string Parameter_Left(std::string_view text, bool amount) {
  std::string t = Trim_Blanks(text);
  if (t.empty()) return "0";
  // ".5" becomes "0.5"; the test runs after trimming, so " .5" does too.
  if (amount && t.front() == '.') t.insert(0, "0");
  return t;
}

std::string Without_Heading_Mark(std::string_view text) {
  std::string t(text);
  // Each pass drops the leading blanks and one bracket, so " [[SET-2]" ends as "SET-2]". Text with
  // no leading bracket comes back with its blanks intact.
  for (std::string cut = Trim_Blanks(t); !cut.empty() && cut.front() == '['; cut = Trim_Blanks(t)) t = cut.substr(1);
  return t;
}

bool Is_Amount_Line(int line) { return line == 10 || line == 12 || line == 14 || line == 16; }

int Option_Choices(int line) { return line == 2 || line == 3 ? 4 : 3; }

RateSetEditor::RateSetEditor(CalculationTable& table, int call_class) : table_(table), class_(call_class) {
  if (class_ < 1 || class_ > 8) class_ = 8;
  // Show, not Choose: Choose saves first and would write the still empty texts over set 1.
  Show(1);
}

void RateSetEditor::Show(int set) {
  set_ = set;
  if (set == kOptionsSet) {
    options_.transfer_check = Box_Of(table_.Cell(class_, set, 1));
    for (int line = 2; line <= kCalculationOptionLines; ++line) {
      // A value no option has leaves the group's choice as it was.
      const std::string t = Trim_Blanks(table_.Cell(class_, set, line));
      for (int v = 1; v <= Option_Choices(line); ++v)
        if (t == std::to_string(v)) options_.chosen[line - 2] = v;
    }
    options_shown_ = options_;
    return;
  }
  for (int line = 1; line <= 7; ++line) view_.days[line - 1] = Box_Of(table_.Cell(class_, set, line));
  for (int line = 8; line <= kCalculationSetLines; ++line) {
    std::string t = Trim_Blanks(table_.Cell(class_, set, line));
    view_.texts[line - 8] = line <= 17 ? Parameter_Typed(t) : t;
  }
  shown_ = view_;
}

void RateSetEditor::Save_Box(int set, int line, int box, int shown) {
  // An untouched box keeps a line it could not show (a 3, a letter); an
  // empty line becomes the box's digit.
  const std::string now = Trim_Blanks(table_.Cell(class_, set, line));
  // A cell "3" shows clear and survives while the box is clear at saving, even if it was ticked in
  // between; left ticked, it becomes "1".
  if (box == shown && !now.empty()) return;
  table_.Set_Cell(class_, set, line, std::to_string(box));
}

void RateSetEditor::Save() {
  if (set_ == kOptionsSet) {
    Save_Box(set_, 1, options_.transfer_check, options_shown_.transfer_check);
    // Choices have no such comparison: a cell "7" is replaced by the choice the group carried
    // over, which is 1 if no valid value was read before.
    for (int line = 2; line <= kCalculationOptionLines; ++line)
      table_.Set_Cell(class_, set_, line, std::to_string(options_.chosen[line - 2]));
    return;
  }
  for (int line = 1; line <= 7; ++line) Save_Box(set_, line, view_.days[line - 1], shown_.days[line - 1]);
  // Trimming comes last because cutting the bracket can expose a blank: "[ 5" gives " 5", then
  // "5".
  for (int line = 8; line <= kCalculationSetLines; ++line)
    table_.Set_Cell(class_, set_, line, Trim_Blanks(Without_Heading_Mark(view_.texts[line - 8])));
}

void RateSetEditor::Choose(int set) {
  if (set < 1 || set > kOptionsSet) return;
  // Must come before Show, which overwrites both set_ and the view that Save reads.
  Save();
  Show(set);
}

bool RateSetEditor::Close() {
  Save();
  if (Save_Calculation_File(table_)) return true;
  Diag_Log(DiagEvent::Settings, "cannot write " + Calculation_File().string() + "; the rate sets stay in memory");
  return false;
}

}  // namespace ovira
