#include "main/reports/export/export_chooser.h"

#include <gtest/gtest.h>

namespace ovira {
namespace {

TEST(ExportChooser, AcceptRule) {
  const std::filesystem::path shown = "/srv/app/Export";
  struct {
    const char* name;
    const char* extension;
    const char* file;      // accepted path; nullptr: refused
    const char* remember;  // nullptr: the remembered folder is left alone
  } cases[] = {
      {"/data/Reports/march.TXT", "txt", "/data/Reports/march.TXT", "/data/Reports"},
      {"  /data/Reports/march.txt  ", "txt", "/data/Reports/march.txt", "/data/Reports"},
      // A name without a folder lies in the folder shown, which is not
      // remembered: the next opening starts in the Export folder again.
      {"march.txt", "txt", "/srv/app/Export/march.txt", ""},
      {"sub/march.txt", "txt", "/srv/app/Export/sub/march.txt", "/srv/app/Export/sub"},
      {"/data/Reports/march", "txt", nullptr, nullptr},
      // The file part is checked after its folder has been remembered.
      {"/data/Reports/.txt", "txt", nullptr, "/data/Reports"},
      {".txt", "txt", nullptr, ""},
      {"/data/Reports/*.txt", "txt", nullptr, nullptr},
      {"/srv/app/Export/*.txt", "txt", nullptr, nullptr},
      // The whole extension counts, not its last characters.
      {"/data/book.xlsx", "xlsx", "/data/book.xlsx", "/data"},
      {"/data/book.XLSX", "xlsx", "/data/book.XLSX", "/data"},
      {"/data/book.xls", "xlsx", nullptr, nullptr},
      {"/data/bookxlsx", "xlsx", nullptr, nullptr},
      {"/data/book.axlsx", "xlsx", nullptr, nullptr},
      {"/data.xlsx/book", "xlsx", nullptr, nullptr},
      // A drive's root alone, as a change of drive leaves the box.
      {"/media/usb", "txt", nullptr, nullptr},
      {"", "txt", nullptr, nullptr},
      {"/march.txt", "txt", "/march.txt", "/"},
  };
  for (const auto& c : cases) {
    const ChooserAnswer a = Accept_Export_Name(c.name, c.extension, shown);
    EXPECT_EQ(a.accepted, c.file != nullptr) << c.name;
    if (c.file) {
      EXPECT_EQ(a.file, c.file) << c.name;
    }
    EXPECT_EQ(a.remember_folder.has_value(), c.remember != nullptr) << c.name;
    if (c.remember && a.remember_folder) {
      EXPECT_EQ(*a.remember_folder, c.remember) << c.name;
    }
  }
}

TEST(ExportChooser, OpeningNamesAndStartFolder) {
  ExportChooserState state;
  Prepare_Chooser_Names(state);
  EXPECT_EQ(state.str_Export_Base_Name, "*");
  EXPECT_EQ(state.str_Export_Extension, "txt");
  EXPECT_EQ(Chooser_Start_Folder(state, "/srv/app"), "/srv/app/Export");
  EXPECT_EQ(Chooser_Name_Box("/srv/app/Export", state), "/srv/app/Export/*.txt");

  state.str_Export_Base_Name = "Summary-20261201-080409";
  state.str_Export_Extension = "XLSX";
  state.str_Export_Folder = "/data/Reports";
  Prepare_Chooser_Names(state);
  EXPECT_EQ(state.str_Export_Extension, "xlsx");
  EXPECT_EQ(Chooser_Start_Folder(state, "/srv/app"), "/data/Reports");
  EXPECT_EQ(Chooser_Name_Box("/data/Reports", state), "/data/Reports/Summary-20261201-080409.xlsx");
  // A root is not followed by a second "/".
  EXPECT_EQ(Chooser_Name_Box("/", state), "/Summary-20261201-080409.xlsx");
}

}  // namespace
}  // namespace ovira
