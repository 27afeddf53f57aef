/*
 * Walks a user through making a mail schedule as a chain of steps. Each click hands the caller's
 * choices to Next, which checks what the current step needs and either returns a refusal or moves
 * on to the next prompt and frame. The last click turns the choices into a schedule, writes it to
 * a free slot and goes back to the start. The choice rows mark members with a leading TAB, which
 * is taken off again when the ticked rows become items, so both places must agree on it.
 */
#include "main/email/schedule_wizard.h"

#include <cmath>

#include <SQLiteCpp/SQLiteCpp.h>

#include "main/email/summary_schedule_build.h"
#include "shared/list_slots.h"
#include "shared/sorted_list.h"
#include "shared/text.h"

namespace ovira {
namespace {

// The trimmed `column` of the department rows (Type DEP or HOT) of a table, sorted.
std::vector<std::string> Department_Rows(SQLite::Database& db, const char* table, const char* column) {
  // Table and column names cannot be bound as parameters, so they are joined into the statement;
  // the calls in Schedule_Choice_Rows pass fixed literals. Keep it so. The types are compared
  // trimmed and in upper case, so " dep" matches too.
  SQLite::Statement q(db, std::string("SELECT ") + column + " FROM " + table +
                              " WHERE upper(trim(Type)) IN (?, ?) ORDER BY rowid");
  q.bind(1, "DEP");
  q.bind(2, "HOT");
  std::vector<std::string> out;
  while (q.executeStep()) out.push_back(Trim_Blanks(q.getColumn(0).getString()));
  Sort_List(out);
  return out;
}

}  // namespace

std::vector<std::string> Schedule_Choice_Rows(SQLite::Database& directory, std::string_view report) {
  const bool trunks = report == "Trk";
  const std::vector<std::string> groups = trunks ? Department_Rows(directory, "DataTrunk", "Address")
                                                 : Department_Rows(directory, "DataExtension", "InnerFullPathThai");
  // A report other than "Ext" or "Trk" gets the flat list of departments, not an empty one.
  if (report != "Ext" && !trunks) return groups;
  std::vector<std::string> rows;
  for (const std::string& g : groups) {
    rows.push_back(g);
    for (const std::string& m : trunks ? Trunk_Group_Members(directory, g) : Department_Members(directory, g))
      rows.push_back("\t" + m);
  }
  return rows;
}

// Wizard_Schedule keeps the first three letters of a caption in upper case, so a new caption must
// begin with its code: "Thai" gives THA, "English" gives ENG.
std::string Next_Lang_Caption(std::string_view caption) {
  return caption == "English" ? "Thai (ภาษาไทย)" : "English";
}

// Clicks go round XLS, TXT, CSV and back to XLS; an unknown caption joins the round at CSV.
std::string Next_File_Caption(std::string_view caption) {
  if (caption == "XLS (Excel)") return "TXT (Text)";
  if (caption == "TXT (Text)") return "CSV (Excel)";
  if (caption == "CSV (Excel)") return "XLS (Excel)";
  return "CSV (Excel)";
}

std::string Schedule_Period_Refusal(std::string_view start_day, std::string_view start_time, std::string_view end_day,
                                    std::string_view end_time) {
  auto below_32 = [](std::string_view t) {
    const double v = Val_Number(t);
    return !std::isfinite(v) || v < 32;
  };
  // The length is tested before the colons because the loop below reads positions 2 and 5, which a
  // shorter text may lack. "0:00:00" has seven characters and is refused here, while "00.00.00"
  // gets past and is refused by the loop.
  if (!below_32(start_day) || !below_32(end_day) || start_time.size() != 8 || end_time.size() != 8)
    return "Sorry, Parameter invalid. please try again ...";
  for (std::string_view t : {start_time, end_time})
    if (t[2] != ':' || t[5] != ':') return "Parameter invalid, Please try again.";
  return {};
}

EmailSchedule Wizard_Schedule(const ScheduleWizardChoices& c) {
  EmailSchedule s;
  s.Type = c.detail ? "Detail" : "Summary";
  s.Report = c.report;
  s.Lang = Upper_Ascii(c.lang_caption.substr(0, 3));
  s.AFile = Upper_Ascii(c.file_caption.substr(0, 3));
  for (const std::string& row : c.ticked) {
    std::string item = row;
    if (!item.empty() && item.front() == '\t') item.erase(0, 1);
    // An empty row ends the list, as an empty item also would when the schedule is read back.
    if (item.empty()) break;
    if (c.report == "Ext") {
      // Extensions begin with '<', and any other row is taken for a department path, the last one
      // winning. Ticking "A", "\t<101>" and "B" gives the item "<101>" and the GroupName "B".
      if (item.front() == '<')
        s.items.push_back(item);
      else
        s.GroupName = item;
    } else if (c.report == "Trk") {
      // A bracketed row opens a trunk group and is itself an item. Ticking "[A]", "\t01", "[B]"
      // and "\t02" keeps "[A]" and "01"; a group after single trunks ends the list in the same
      // way.
      if (item.front() == '[' && !s.items.empty()) break;
      s.items.push_back(item);
    } else {
      s.items.push_back(item);
    }
  }
  if (c.customer) {
    s.DateTime = "Customer";
    s.StartDate = Trim_Blanks(c.start_day);
    s.StartTime = Trim_Blanks(c.start_time);
    s.EndDate = Trim_Blanks(c.end_day);
    s.EndTime = Trim_Blanks(c.end_time);
  } else {
    s.DateTime = "Auto";
  }
  s.SendEmailTo = Trim_Blanks(Without_Blanks(c.send_to));
  for (std::size_t k = 0; k < 8; ++k) s.calls[k] = c.calls[k] ? "1" : "0";
  return s;
}

ScheduleWizard::ScheduleWizard(std::filesystem::path schedule_file)
    : file_(schedule_file.empty() ? Schedule_Ini() : std::move(schedule_file)) {}

// A refusal returns before step_ changes, so the same check runs again at the next click. Steps
// that pass return nullopt, except the save, which returns a message whether it worked or not.
std::optional<std::string> ScheduleWizard::Next(ScheduleWizardChoices& c) {
  switch (step_) {
    case Step::Start:
      prompt_ = "Please, Select type of report";
      shown_ = Shown::Type;
      button_ = "NEXT >>";
      step_ = Step::Type;
      return std::nullopt;
    case Step::Type:
      prompt_ = "Report for... Department or Extension...";
      shown_ = Shown::ReportFor;
      step_ = Step::DOE;
      return std::nullopt;
    case Step::DOE:
      prompt_ = c.report == "Ext"   ? "Select ... Extensions for Report..."
                : c.report == "Trk" ? "Select ... Trunks for Report..."
                                    : "Select ... Departments for Report...";
      shown_ = Shown::Items;
      step_ = Step::LOTarget;
      return std::nullopt;
    case Step::LOTarget:
      if (c.ticked.empty()) return std::string("Please select any item, Try again ... ");
      prompt_ = "Select ... Period of Date and Time...";
      shown_ = Shown::Period;
      step_ = Step::ReportDate;
      return std::nullopt;
    case Step::ReportDate: {
      // Checked whichever period is chosen.
      std::string refusal = Schedule_Period_Refusal(c.start_day, c.start_time, c.end_day, c.end_time);
      if (!refusal.empty()) return refusal;
      prompt_ = "Insert ... E-mail to send...";
      shown_ = Shown::ToEmail;
      step_ = Step::ToEmail;
      return std::nullopt;
    }
    case Step::ToEmail:
      // The address is cleaned in the caller's choices, not in a copy, so they hold the text
      // without blanks even when this step refuses it.
      c.send_to = Without_Blanks(c.send_to);
      if (Trim_Blanks(c.send_to).empty()) return std::string("Please select any item, Try again... ");
      prompt_ = "Select... Call type for report ...";
      shown_ = Shown::CallType;
      step_ = Step::CallType;
      return std::nullopt;
    case Step::CallType:
      prompt_ = "Ready... Press save data ...";
      shown_ = Shown::None;
      button_ = "Save";
      step_ = Step::Save;
      return std::nullopt;
    case Step::Save:
      break;
  }
  // The wizard is back at the start before the outcome of the save is known, so a failed save also
  // begins again.
  button_ = "New >>";
  prompt_ = "Create schedule for send E-mail";
  shown_ = Shown::None;
  step_ = Step::Start;
  // The schedule must be built before the ticks are cleared, since its items come from them.
  const EmailSchedule schedule = Wizard_Schedule(c);
  c.ticked.clear();
  // Add_Schedule answers nullopt both for a full file and for a failed write; asking for a slot
  // first lets each have its own message.
  if (!Free_Schedule_Slot(file_)) {
    saved_.reset();
    return std::string("Sorry, Schedule Queue List more than 100 items ...");
  }
  saved_ = Add_Schedule(schedule, file_);
  if (!saved_) return std::string("The schedule could not be saved; the schedule file is unchanged.");
  return std::string("Ready to save Schedule Queue email ... ");
}

}  // namespace ovira
