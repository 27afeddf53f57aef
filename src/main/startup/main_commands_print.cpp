// Printing and previewing the live list and the extension property list.
#include "main/startup/main_commands.h"
#include "main/startup/print_job.h"
#include "main/startup/property_list.h"
#include "platform/diag_log.h"
#include "shared/property_settings.h"
#include "shared/text.h"

namespace ovira {

namespace {

constexpr std::string_view kNoDeviceText = "Printing is not available in this program.";

}  // namespace

// The device is borrowed, so it must outlive its use here. Both arguments may be empty: without a
// device printing reports that and previews do nothing, and without the row source the live list
// has no columns or rows.
void MainCommands::Set_List_Printing(ListPrintDevice* device, std::function<ListRows()> live_list_rows) {
  print_device_ = device;
  live_list_rows_ = std::move(live_list_rows);
}

PrintJob MainCommands::Current_Print_Job(const std::string& window) {
  // The namespace must be named, because the member of the same name would be found first and hide
  // the free function.
  return ovira::Current_Print_Job(program_.state(), window);
}

PrintExtras MainCommands::Print_Extras() { return ovira::Print_Extras(program_.state(), Program_Clock()); }

// Builds the page content afresh from the current state, so the print shows the rows at the moment
// of the call.
PrintList MainCommands::Live_List_Print() {
  const MainState& s = program_.state();
  PrintList list;
  list.window = "LiveList";
  list.company = Company_Name_For_Language(s.system_keys.str_Language);
  list.title = {s.run.str_Main_Caption, s.run.LblStatusCom, ""};
  if (live_list_rows_) {
    // The row source returns its own copy, so columns and cells can be moved out of it.
    ListRows shown = live_list_rows_();
    list.columns = std::move(shown.columns);
    list.rows = std::move(shown.rows);
  }
  return list;
}

PrintList MainCommands::Property_List_Print() {
  const MainState& s = program_.state();
  PrintList list;
  list.window = "PropertyList";
  list.company = Company_Name_For_Language(s.system_keys.str_Language);
  list.title = {s.run.str_Main_Caption, "Extension Property", ""};
  const auto& titles = Property_Column_Titles();
  std::vector<std::string> heading;
  // Columns are numbered from 1, so titles[1] becomes the first heading cell and element 0 is
  // passed over.
  for (int n = 1; n <= kPropertyColumnCount; ++n) {
    list.columns.push_back({Property_Column_Twips(s.property_widths, n),
                            Property_Column_Centred(n) ? ColumnAlignment::Centre : ColumnAlignment::Left});
    heading.emplace_back(titles[static_cast<size_t>(n)]);
  }
  // The list shows its titles in its header; on paper they are the row
  // under a blank one, as the live list carries its own.
  list.rows.emplace_back(kPropertyColumnCount);
  list.rows.push_back(std::move(heading));
  // Element 0 of a property row is skipped to line the cells up with the columns. Three properties
  // give five printed rows: the blank one, the headings and the three.
  for (const PropertyRow& r : s.property_rows) list.rows.emplace_back(r.begin() + 1, r.end());
  return list;
}

// Returns true once the device reports success. Each false return has already shown its message,
// so callers need not add one.
bool MainCommands::Print_List(const PrintList& list) {
  MainState& s = program_.state();
  if (!print_device_) {
    Diag_Log(DiagEvent::Print, "list not printed: no print device");
    Show_Announce_Msg(s.announce, program_.host(), "", kNoDeviceText, "", "Click OK to continue ...", 2);
    return false;
  }
  // The same job lays out the pages and goes to the device, so frame and font match the paper
  // printed on.
  const PrintJob job = Current_Print_Job(list.window);
  const std::vector<ListPage> pages = Lay_Out_List_Pages(list, job.frame, job.font, Print_Extras());
  const PrintOutcome out = print_device_->Print_Pages(pages, job);
  if (!out.ok) {
    Show_Announce_Msg(s.announce, program_.host(), "", out.error, "", "Click OK to continue ...", 2);
    return false;
  }
  // The log names the PDF without its folder, and just the page count when no PDF was written.
  Diag_Log(DiagEvent::Print, list.window + " printed: " + std::to_string(out.pages) + " pages" +
                                 (out.pdf.empty() ? std::string() : " to " + out.pdf.filename().string()));
  Tell_Print_To_Pdf(s.announce, program_.host(), out);
  return true;
}

bool MainCommands::Print_Live_List() { return Print_List(Live_List_Print()); }
bool MainCommands::Print_Property_List() { return Print_List(Property_List_Print()); }

ListPage MainCommands::Draw_Live_List_Page() {
  const PrintJob job = Current_Print_Job("LiveList");
  auto pages = Lay_Out_List_Pages(Live_List_Print(), job.frame, job.font, Print_Extras(), 1);
  // An empty layout gives a blank page, since front() on an empty vector is undefined.
  return pages.empty() ? ListPage{} : std::move(pages.front());
}

ListPage MainCommands::Draw_Property_List_Page() {
  const PrintJob job = Current_Print_Job("PropertyList");
  auto pages = Lay_Out_List_Pages(Property_List_Print(), job.frame, job.font, Print_Extras(), 1);
  return pages.empty() ? ListPage{} : std::move(pages.front());
}

// Looking at a preview counts as activity even when there is no device. In that case nothing is
// shown and no message appears, unlike in Print_List.
void MainCommands::Preview_Live_List() {
  program_.state().run.int_Log_Off_Idle_Minutes = 0;
  if (print_device_) print_device_->Show_Preview(Draw_Live_List_Page(), Current_Print_Job("LiveList"));
}

void MainCommands::Preview_Property_List() {
  program_.state().run.int_Log_Off_Idle_Minutes = 0;
  if (print_device_) print_device_->Show_Preview(Draw_Property_List_Page(), Current_Print_Job("PropertyList"));
}

void MainCommands::Confirm_Print_Live_List(std::function<void()> after) { Confirm_Print(false, std::move(after)); }
void MainCommands::Confirm_Print_Property_List(std::function<void()> after) {
  Confirm_Print(true, std::move(after));
}

// The answer arrives through the callback, possibly after this method has returned, so the
// callback owns its copies and fetches the state again. The follow-up step, if given, runs once on
// each path: declined, printed or failed.
void MainCommands::Confirm_Print(bool property_list, std::function<void()> after) {
  MainState& s = program_.state();
  const std::string printer = Print_Question_Printer(s);
  Show_Announce_Msg(s.announce, program_.host(), "Printer : " + printer, "", "Sure to print ?",
                    "Click OK to continue ...", 0, [this, property_list, after = std::move(after)](bool ok) {
                      if (!ok) {
                        if (after) after();
                        return;
                      }
                      MainRunState& run = program_.state().run;
                      // Printing may change them; the paper and orientation
                      // in force before are put back.
                      const int orientation = run.int_Orientation_Code;
                      const int paper = run.int_Paper_Size_Code;
                      // The outcome is not tested, because Print_List has already told the user
                      // about a failure.
                      if (property_list)
                        Print_Property_List();
                      else
                        Print_Live_List();
                      // Put back before the follow-up step, so that step sees the earlier paper
                      // and orientation.
                      run.int_Orientation_Code = orientation;
                      run.int_Paper_Size_Code = paper;
                      if (after) after();
                    });
}

}  // namespace ovira
