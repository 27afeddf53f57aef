#pragma once
// The schedule editor's wizard without its window: the step each "NEXT"
// click reaches, the prompts, the checks that keep it at a step, and the
// schedule it saves into the lowest free slot of Schedule.ini.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/email/schedule_file.h"

namespace SQLite {
class Database;
}

namespace ovira {

// What the wizard's controls hold; earlier choices stay for the next
// schedule, only the ticked items are taken afresh.
struct ScheduleWizardChoices {
  bool detail = false;                      // " Detail Report" rather than " Summary Report"
  std::string lang_caption = "English";     // or "Thai (ภาษาไทย)"
  std::string file_caption = "XLS (Excel)";  // "TXT (Text)", "CSV (Excel)"
  std::string report = "Dep";               // "Dep", "Ext" or "Trk"
  std::vector<std::string> ticked;          // ticked rows of the choice list, from the top (members behind a TAB)
  bool customer = false;                    // " Defines by Customer" rather than " Last month Report"
  std::string start_day = "1", start_time = "00:00:00", end_day = "28", end_time = "23:59:59";
  std::string send_to;                      // the address box
  std::array<bool, 8> calls{false, false, true, true, true, true, false, false};
};

// A click on the language label and on the file-type label.
std::string Next_Lang_Caption(std::string_view caption);
std::string Next_File_Caption(std::string_view caption);

// The check of the period's four boxes: empty when they pass, else the
// message that refuses them.
std::string Schedule_Period_Refusal(std::string_view start_day, std::string_view start_time,
                                    std::string_view end_day, std::string_view end_time);

// The schedule the choices make (items by the report's rules: department
// paths of an Ext choice become the GroupName, a second trunk group ends a
// Trk list).
EmailSchedule Wizard_Schedule(const ScheduleWizardChoices& choices);

// The rows of the wizard's choice list for a report kind, from the
// directory: "Dep" the department paths; "Ext" each department path
// followed by its extensions behind a TAB; "Trk" each trunk group followed
// by its trunks behind a TAB; each level in the sorted lists' order. Throws
// what the database throws.
std::vector<std::string> Schedule_Choice_Rows(SQLite::Database& directory, std::string_view report);

class ScheduleWizard {
 public:
  enum class Step { Start, Type, DOE, LOTarget, ReportDate, ToEmail, CallType, Save };
  // The frame the step shows.
  enum class Shown { None, Type, ReportFor, Items, Period, ToEmail, CallType };

  explicit ScheduleWizard(std::filesystem::path schedule_file = {});

  // One click on the wizard's button. Answers the message to show, if any.
  std::optional<std::string> Next(ScheduleWizardChoices& choices);

  Step step() const { return step_; }
  Shown shown() const { return shown_; }
  const std::string& prompt() const { return prompt_; }
  const std::string& button() const { return button_; }
  // The slot the last save used.
  std::optional<int> saved() const { return saved_; }

 private:
  std::filesystem::path file_;
  Step step_ = Step::Start;
  Shown shown_ = Shown::None;
  std::string prompt_ = "Create schedule for send E-mail";
  std::string button_ = "NEW >>";
  std::optional<int> saved_;
};

}  // namespace ovira
