/*
 * Runs a Detail schedule's build from start to end: lay out the run, load the calls, write the
 * heading files, append the class sections in memory, and write each file again in full. The steps
 * hand their results on through the run inside the build, so their order matters: unread months
 * and department names must be in place before the headings are composed, and the made flags
 * before the sections are added.
 */
#include "main/email/detail_report.h"

#include <SQLiteCpp/Database.h>

#include <memory>

#include "main/email/summary_attachment.h"
#include "main/store/database.h"
#include "main/store/directory_database.h"
#include "platform/app_path.h"
#include "platform/diag_log.h"

namespace ovira {

DetailBuild Do_Email_Detail_Reports(int n, std::string_view file_type, bool thai, const DetailReportInputs& inputs) {
  DetailBuild build;
  build.run = Prepare_Detail_Run(n, file_type, thai, inputs.run);
  // A run that cannot go on is returned with its failure text and empty records, before a month or
  // the directory is opened.
  if (!build.run.failure.empty()) return build;
  build.records = Load_Detail_Records(build.run.months, inputs.read);
  for (const MonthReadFailure& f : build.records.read.failed)
    Diag_Log(DiagEvent::Mail, "schedule " + std::to_string(n) + ": the calls of " + f.month_file +
                                  " are left out of the detail files: " + f.reason);
  build.run.unread_months = Unread_Month_Files(build.records.read);
  // An English mail names its departments by their English paths.
  if (!thai && build.run.schedule.Report == "Dep") {
    // The names are assigned only after the read has succeeded, so an exception leaves the run's
    // names as they were and the build continues.
    try {
      build.run.department_names = DepartmentNames::Read(*Open_Database(DataPhone_File(), DbAccess::ReadOnly), "English");
    } catch (const std::exception& e) {
      Diag_Log(DiagEvent::Mail, "schedule " + std::to_string(n) +
                                    ": the English names of its departments could not be read, the Thai ones are "
                                    "shown: " + e.what());
    }
  }
  Write_Detail_Headings(build.run, inputs.headings);

  DetailSectionInputs sections;
  // A null pointer or any text other than exactly "YES" counts as not logged on. The answer is
  // taken once and holds for the whole build.
  sections.admin_logged_on = inputs.str_Admin_Log_On && *inputs.str_Admin_Log_On == "YES";
  // The directory is opened only when a member list is asked for.
  std::shared_ptr<SQLite::Database> directory;
  // The loader holds the directory by reference and opens it on its first call, so later calls
  // reuse the connection. It must not be called after the reset below without opening anew.
  sections.members = inputs.members ? inputs.members
                                    : ScheduleItemMatcher::MemberLoader(
                                          [&directory](std::string_view kind, std::string_view item) {
                                            if (!directory)
                                              directory = Open_Database(DataPhone_File(), DbAccess::ReadOnly);
                                            return kind == "Dep" ? Department_Members(*directory, item)
                                                                 : Trunk_Group_Members(*directory, item);
                                          });
  Add_Detail_Sections(build.run, build.records, sections);
  directory.reset();

  const std::filesystem::path folder = inputs.headings.folder.empty() ? App_Path() : inputs.headings.folder;
  for (std::size_t r = 0; r < build.run.items.size(); ++r) {
    DetailItem& item = build.run.items[r];
    // Items without a heading file are skipped, and so are those written successfully; only a
    // failed second write reaches the lines below, which withdraw the item.
    if (!item.made || Write_Detail_Item_File(build.run, item, folder)) continue;
    item.made = false;
    Diag_Log(DiagEvent::Mail, "schedule " + std::to_string(n) + ": the detail file of row " + std::to_string(r + 1) +
                                  " (Item-" + std::to_string(item.key) + ") could not be written; that item is left out");
  }
  return build;
}

}  // namespace ovira
