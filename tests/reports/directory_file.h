/*
 * Creates a database file from the directory schema, then inserts the given rows through one
 * prepared statement, in the order given. If the file cannot be created, the fatal assertion ends
 * the helper before anything is opened, but not the calling test.
 */
#pragma once
// Writes the directory file `Data/DataPhone.db` that the web pages and the
// mail read, one DataExtension row per entry.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main/store/database.h"
#include "main/store/schemas.h"

namespace ovira::test {

struct DirectoryFileRow {
  std::string type, number, name_thai, name_english, path_thai, path_english;
};

inline void Write_Directory_File(const std::filesystem::path& file, const std::vector<DirectoryFileRow>& rows) {
  ASSERT_TRUE(Create_Database_File(file, Directory_Schema()));
  auto db = Open_Database(file, DbAccess::ReadWrite);
  SQLite::Statement ins(*db,
                        "INSERT INTO DataExtension (Type, ExtNumber, NameThai, NameEng, InnerFullPathThai, "
                        "InnerFullPathEng) VALUES (?, ?, ?, ?, ?, ?)");
  for (const DirectoryFileRow& r : rows) {
    // A stepped statement must be reset before new values can be bound to it.
    ins.reset();
    const std::string* values[] = {&r.type, &r.number, &r.name_thai, &r.name_english, &r.path_thai, &r.path_english};
    for (int k = 0; k < 6; ++k) ins.bind(k + 1, *values[k]);
    ins.exec();
  }
}

}  // namespace ovira::test
