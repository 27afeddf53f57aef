/*
 * Creates a DataPhone.db in the test's own folder and fills its DataExtension table with
 * department and extension rows. Make_DataPhone comes first, since both insert helpers need the
 * open read-write database it returns.
 */
#pragma once
// A small DataPhone.db for the property list: the root, departments and
// extensions with the fields the list shows.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/store/database.h"
#include "main/store/directory_database.h"
#include "main/store/schemas.h"
#include "support/temp_app.h"

namespace ovira::test {

struct ExtensionFixtureRow {
  std::string type, path, number, name, code, type_ext, room;
  std::vector<std::string> sets;  // InternalSet .. TelnetSet, missing ones empty
};

// A failed creation is recorded by EXPECT_TRUE and the open is still tried, so the creation
// failure shows first in the test output.
inline std::unique_ptr<SQLite::Database> Make_DataPhone(const TempApp& app) {
  const auto file = app.Make_Folder("Data") / "DataPhone.db";
  EXPECT_TRUE(Create_Database_File(file, Directory_Schema()));
  return Open_Database(file, DbAccess::ReadWrite);
}

// The type can be overridden so that a test can store a row whose type is neither "Dep" nor "Ext".
inline void Add_Department(SQLite::Database& db, const std::string& path, const std::string& type = "Dep") {
  SQLite::Statement ins(db, "INSERT INTO DataExtension (Type, InnerFullPathThai) VALUES (?, ?)");
  ins.bind(1, type);
  ins.bind(2, path);
  ins.exec();
}

inline void Add_Extension(SQLite::Database& db, const ExtensionFixtureRow& r) {
  // Same order as r.sets, which may hold at most these eight values.
  static const char* kSets[] = {"InternalSet", "IncommingSet",     "LocalSet",   "MobileSet",
                                "LongDxSet",   "InternationalSet", "TielineSet", "TelnetSet"};
  std::string cols = "Type, InnerFullPathThai, ExtNumber, NameThai, NameEng, AuthorizeCode, TypeExt, RoomNumber";
  std::string marks = "?, ?, ?, ?, 'english name', ?, ?, ?";
  // Columns beyond r.sets are left out of the INSERT and take the schema's default.
  for (size_t i = 0; i < r.sets.size(); ++i) {
    cols += std::string(", ") + kSets[i];
    marks += ", ?";
  }
  SQLite::Statement ins(db, "INSERT INTO DataExtension (" + cols + ") VALUES (" + marks + ")");
  // Bind positions start at 1 and must follow the order of cols. NameEng is a literal without a
  // placeholder, so the seven fields take 1 to 7 and the sets start at 8.
  int i = 1;
  for (const std::string* v : {&r.type, &r.path, &r.number, &r.name, &r.code, &r.type_ext, &r.room})
    ins.bind(i++, *v);
  for (const auto& s : r.sets) ins.bind(i++, s);
  ins.exec();
}

}  // namespace ovira::test
