// The live list printed on a machine without a printer: one PDF under
// <app>/Print/ with as many pages as the layout gives.
#include <QPrinterInfo>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "main/reports/print/frm_list_page_painter.h"
#include "main/startup/main_commands.h"
#include "main/window/live_list_model.h"
#include "main/window/live_list_print.h"
#include "main/reports/print/frm_preview.h"
#include "support/event_pump.h"
#include "support/settings_fixture.h"
#include "support/window_fixture.h"
#include "support/widget_app.h"
#include "window/ring_lines.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// "/Type /Page" entries, not "/Type /Pages".
int Pdf_Page_Entries(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string pdf = buffer.str();
  int pages = 0;
  const std::string key = "/Type /Page";
  for (size_t at = pdf.find(key); at != std::string::npos; at = pdf.find(key, at + key.size()))
    if (at + key.size() >= pdf.size() || pdf[at + key.size()] != 's') ++pages;
  return pages;
}

class LiveListPrint : public test::SettingsTest {
 protected:
  void SetUp() override {
    test::SettingsTest::SetUp();
    test::Widget_App();
    Read_Form_Layout_Text(Default_Form_Ini(), state.list_layout);
    for (auto* flag : {&state.calling_show.str_Calling_Show_Type_3, &state.calling_show.str_Calling_Show_Type_4})
      *flag = "1";
    state.system_keys.str_Language = "English";
    state.system_keys.str_Print_Font = "DejaVu Sans";
    state.system_keys.str_Print_Font_Size = "10";
    state.run.str_Admin_Log_On = "NO";
    state.reload.Max_Papx_View = 2000;  // the whole ring on the list
    state.run.int_Paper_Size_Code = kPaperA4;
    state.run.int_Orientation_Code = kPortrait;
    program = std::make_unique<MainProgram>(state, host, clock, MainTimings{}, MainWindowHooks{});
  }
  FixedClock clock{LocalDateTime{2026, 3, 4, 9, 3, 7}};
  MainState state;
  HeadlessAnnounceHost host;
  std::unique_ptr<MainProgram> program;
};

TEST_F(LiveListPrint, TwoThousandCallsGiveOnePdfOfTheLayoutsPages) {
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has a printer";
  for (int i = 0; i < 2000; ++i)
    Store_Display_Line(state.display_ring, test::Call_Line("08" + std::to_string(10000000 + i), i % 2 ? 3 : 4));
  LiveListModel list({state.display_ring, state.list_layout, state.calling_show, state.reload, state.system,
                      state.system_keys, state.sites, state.run, state.directory.extensions});
  list.Rebuild();
  ASSERT_EQ(list.call_rows(), 2000);

  QtListPrintDevice device(clock);
  MainCommands commands(*program);
  commands.Set_List_Printing(&device, [&] { return Live_List_Rows_For_Print(list); });
  ASSERT_TRUE(commands.Print_Live_List());

  std::vector<fs::path> pdfs;
  for (const auto& e : fs::directory_iterator(app / "Print")) pdfs.push_back(e.path());
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_EQ(pdfs[0].extension(), ".pdf");
  // No printer took the job: the operator is told where the file went.
  ASSERT_EQ(host.open().size(), 1u);
  EXPECT_EQ(state.announce.str_Announce_Line1, "There is no printer: the pages were saved as a PDF file");
  EXPECT_EQ(state.announce.str_Announce_Line2, pdfs[0].string());

  PrintList laid;
  const auto rows = Live_List_Rows_For_Print(list);
  laid.columns = rows.columns;
  laid.rows = rows.rows;
  const PrintJob job = commands.Current_Print_Job("LiveList");
  const auto pages = Lay_Out_List_Pages(laid, job.frame, job.font, PrintExtras{});
  // 5 head rows, 2,000 calls and 3 blank rows: 45 on the first page, 47 on each later one.
  ASSERT_EQ(pages.size(), 43u);
  EXPECT_EQ(Pdf_Page_Entries(pdfs[0]), static_cast<int>(pages.size()));

  // No pages: nothing is written.
  const PrintOutcome none = device.Print_Pages({}, job);
  EXPECT_TRUE(none.ok);
  EXPECT_TRUE(none.pdf.empty());

  // A second print never overwrites the first.
  ASSERT_TRUE(commands.Print_Live_List());
  EXPECT_EQ(std::distance(fs::directory_iterator(app / "Print"), fs::directory_iterator{}), 2);
}

// Without a printer and without a Print folder to write in, nothing is
// printed and the operator is told.
TEST_F(LiveListPrint, NoPrinterAndNoPrintFolderIsTold) {
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has a printer";
  app.Write("Print", "a file where the folder would be");
  Store_Display_Line(state.display_ring, test::Call_Line("0812345678"));
  LiveListModel list({state.display_ring, state.list_layout, state.calling_show, state.reload, state.system,
                      state.system_keys, state.sites, state.run, state.directory.extensions});
  list.Rebuild();
  QtListPrintDevice device(clock);
  MainCommands commands(*program);
  commands.Set_List_Printing(&device, [&] { return Live_List_Rows_For_Print(list); });
  EXPECT_FALSE(commands.Print_Live_List());
  ASSERT_EQ(host.open().size(), 1u);
  EXPECT_EQ(state.announce.str_Announce_Line2, "There is no printer, and no PDF file can be made in the Print folder.");
  EXPECT_TRUE(fs::is_regular_file(app / "Print"));
}

// The preview shows the first page of the same layout, in landscape when
// the printer is set so.
TEST_F(LiveListPrint, PreviewShowsTheFirstPage) {
  for (int i = 0; i < 60; ++i) Store_Display_Line(state.display_ring, test::Call_Line("08" + std::to_string(20000000 + i)));
  state.run.int_Orientation_Code = kLandscape;
  state.run.str_Main_Caption = "Ovira - NORTHER-2";
  state.run.LblStatusCom = "PABX : NORTHER-2";
  LiveListModel list({state.display_ring, state.list_layout, state.calling_show, state.reload, state.system,
                      state.system_keys, state.sites, state.run, state.directory.extensions});
  list.Rebuild();
  QtListPrintDevice device(clock);
  MainCommands commands(*program);
  commands.Set_List_Printing(&device, [&] { return Live_List_Rows_For_Print(list); });
  const ListPage page = commands.Draw_Live_List_Page();
  EXPECT_EQ(page.row_count, 30);  // landscape: 30 rows on the first page
  commands.Preview_Live_List();
  FrmPreview* preview = nullptr;
  ASSERT_TRUE(test::Pump_Until([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = dynamic_cast<FrmPreview*>(w); p && p->isVisible()) preview = p;
    return preview != nullptr;
  }));
  EXPECT_GT(preview->page().width(), preview->page().height());  // 11.5 x 8.2 in
  EXPECT_FALSE(test::Save_Screenshot(preview, "preview_live_list").empty());
  preview->close();
}

}  // namespace
}  // namespace ovira
