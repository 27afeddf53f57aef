#pragma once
// What the report window tests (Billing, Analysis, Summary, Traffic) share:
// the two departments of their directory, the logged-in administrator they
// open the windows as, and the readers of what a window shows.
#include <QAbstractItemModel>
#include <QApplication>
#include <QWidget>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "main/reports/engine/report_table.h"
#include "main/startup/main_state.h"
#include "main/store/database.h"
#include "main/store/schemas.h"
#include "shared/reload_find_settings.h"

namespace ovira::report_window_test {

inline const std::string kSales = "[ PABX ]\\[ Sales ]";
inline const std::string kStock = "[ PABX ]\\[ Stock ]";

// The shown window of a type, or none.
template <typename Window>
Window* Shown_Window() {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* d = dynamic_cast<Window*>(w); d && d->isVisible()) return d;
  return nullptr;
}

// The cells of every row of a model.
inline std::vector<std::vector<std::string>> Model_Rows(const QAbstractItemModel& m) {
  std::vector<std::vector<std::string>> out;
  for (int r = 0; r < m.rowCount(); ++r) {
    auto& row = out.emplace_back();
    for (int c = 0; c < m.columnCount(); ++c) row.push_back(m.index(r, c).data().toString().toStdString());
  }
  return out;
}

// The same cells read from a table's shown columns.
inline std::vector<std::vector<std::string>> Table_Rows(const ReportTable& t) {
  std::vector<std::vector<std::string>> out;
  for (const ReportRow& r : t.rows) {
    auto& row = out.emplace_back();
    for (std::size_t c : t.Visible_Columns()) row.push_back(r.Cell(c));
  }
  return out;
}

// An English administrator logged on at zone 3010 with the first site in
// use and nothing to find.
inline void Log_On_Administrator(MainState& state) {
  state.system_keys.str_Language = "English";
  state.system_keys.str_Current_Zone = "3010";
  state.run.str_Work_State = "Make_Ready";
  state.run.str_Admin_Log_On = "YES";
  state.user_levels.str_Level_Login_Action_Status = "0";
  state.sites.str_Site_MultiAction[1] = "1";
  Clear_Find_Criteria(state.find);
}

// Creates the directory database at `file` and opens it for the program:
// the Sales and Stock departments and extension 201 in Sales, with 301 in
// Stock when asked. Call under ASSERT_NO_FATAL_FAILURE.
inline void Open_Directory(const std::filesystem::path& file, MainState& state, bool stock_extension) {
  ASSERT_TRUE(Create_Database_File(file, Directory_Schema()));
  state.directory_database.DataPhone_Connection = Open_Database(file, DbAccess::ReadWrite);
  SQLite::Statement ins(*state.directory_database.DataPhone_Connection,
                        "INSERT INTO DataExtension (Type, ExtNumber, InnerFullPathEng, InnerFullPathThai) "
                        "VALUES (?, ?, ?, ?)");
  std::vector<std::array<std::string, 3>> rows{
      {"Dep", "", kSales}, {"Dep", "", kStock}, {"Ext", "< 201 >", kSales + "\\< 201 >"}};
  if (stock_extension) rows.push_back({"Ext", "< 301 >", kStock + "\\< 301 >"});
  for (const auto& [type, number, path] : rows) {
    ins.reset();
    ins.bind(1, type);
    ins.bind(2, number);
    ins.bind(3, path);
    ins.bind(4, path);
    ins.exec();
  }
}

}  // namespace ovira::report_window_test
