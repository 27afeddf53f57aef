#pragma once
// A small directory for the web pages' tests: departments whose Thai and
// English paths differ, names that hold quotes, "%", "&" and markup, rows in
// an order that is not the sorted one, and two logged-on sessions: one for
// the whole exchange and one whose account is limited to Sales.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "main/store/database.h"
#include "main/store/schemas.h"
#include "support/settings_fixture.h"
#include "webserver/web_sessions.h"

namespace ovira::test {

inline constexpr const char* kWholeKey = "0123456789ABCDEF0123456789ABCDEF";
inline constexpr const char* kSalesKey = "FEDCBA9876543210FEDCBA9876543210";

// <app>/Data/DataPhone.db with the rows below (Type, ExtNumber, NameThai,
// NameEng, InnerFullPathThai, InnerFullPathEng) after the root.
inline void Write_Web_Directory(const std::filesystem::path& app_root) {
  std::filesystem::create_directories(app_root / "Data");
  const auto file = app_root / "Data" / "DataPhone.db";
  ASSERT_TRUE(Create_Database_File(file, Directory_Schema()));
  auto db = Open_Database(file, DbAccess::ReadWrite);
  SQLite::Statement ins(*db,
                        "INSERT INTO DataExtension (Type, ExtNumber, NameThai, NameEng, InnerFullPathThai, "
                        "InnerFullPathEng) VALUES (?, ?, ?, ?, ?, ?)");
  const char* rows[][6] = {
      {"Dep", "", "โซน", "Zone", "[ PABX ]\\[ Zone ]", "[ PABX ]\\[ Zone ]"},
      {"Dep", "", "Sales", "Sales Dept", "[ PABX ]\\[ Sales ]", "[ PABX ]\\[ Sales Dept ]"},
      {"Ext", "< 1001 >", "สมชาย \"ใจดี\" 100%", "Somchai \"Jaidee\" 100%", "[ PABX ]\\[ Sales ]\\< 1001 >",
       "[ PABX ]\\[ Sales Dept ]\\< 1001 >"},
      {" ext ", "< 1002 >", " ", "No Thai Name", "[ PABX ]\\[ Sales ]\\< 1002 >",
       "[ PABX ]\\[ Sales Dept ]\\< 1002 >"},
      {"Dep", "", "Stock", "Warehouse", "[ PABX ]\\[ Stock ]", "[ PABX ]\\[ Warehouse ]"},
      {"Ext", "< 2001 >", "คลัง <b>สินค้า</b>", "Store & Co", "[ PABX ]\\[ Stock ]\\< 2001 >",
       "[ PABX ]\\[ Warehouse ]\\< 2001 >"},
      {"DEP", "", "East", "Eastern", "[ PABX ]\\[ Sales ]\\[ East ]", "[ PABX ]\\[ Sales Dept ]\\[ Eastern ]"},
      {"Ext", "< 1101 >", "ตะวันออก", "East One", "[ PABX ]\\[ Sales ]\\[ East ]\\< 1101 >",
       "[ PABX ]\\[ Sales Dept ]\\[ Eastern ]\\< 1101 >"},
      {"Dep", "", "Accounts", "Accounting", "[ PABX ]\\[ Accounts ]", "[ PABX ]\\[ Accounting ]"},
      {"Dep", "", "บัญชี", "Bookkeeping", "[ PABX ]\\[ บัญชี ]", "[ PABX ]\\[ Bookkeeping ]"},
      {"Dep", "", "O'Neil & Co", "O'Neil & Co", "[ PABX ]\\[ O'Neil & Co ]", "[ PABX ]\\[ O'Neil & Co ]"},
      {"Ext", "< 4001 >", "โอนีล", "Tab\tand\r\nbreak", "[ PABX ]\\[ O'Neil & Co ]\\< 4001 >",
       "[ PABX ]\\[ O'Neil & Co ]\\< 4001 >"},
      {"Ext", "< 3001 >", "โอเปอเรเตอร์", "Operator's desk", "[ PABX ]\\< 3001 >", "[ PABX ]\\< 3001 >"},
  };
  for (const auto& r : rows) {
    ins.reset();
    for (int i = 0; i < 6; ++i) ins.bind(i + 1, r[i]);
    ins.exec();
  }
}

class WebDirectoryTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    app.Make_Folder("Temp");
    Write_Web_Directory(app.path());
    ASSERT_TRUE(sessions.Register_Login(kWholeKey, "Eng", "Account1", "ID Account1", "", true));
    ASSERT_TRUE(sessions.Register_Login(kSalesKey, "Tha", "Level1/1", "ID Level1/1", "[ PABX ]\\[ Sales ]", false));
  }

  WebSessions sessions;
};

}  // namespace ovira::test
