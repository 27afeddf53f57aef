/*
 * Plays calls one at a time through Find_Current_Extension and checks what it leaves in the call,
 * in the directory held in memory and in the DataExtension table. A test seeds rows with Extension
 * and Department, brings them into memory with Load, may pad that memory with Fill_Extensions, and
 * then sends its table of calls through Run. Directory, database and settings last for the whole
 * test, so a row added by one case is still there for the next unless the test removes it. The
 * order of cases and of seeded rows therefore matters.
 */
#include "main/intake/extension_lookup.h"

#include <gtest/gtest.h>

#include <string>

#include "intake/lookup_fixture.h"

namespace ovira {
namespace {

using test::Fields;

class ExtensionLookupTest : public test::LookupTest {
 protected:
  // Asks the database, not the memory copy. The number is passed bare and wrapped here, so "2777"
  // looks for '< 2777 >'; a row whose Type is no longer 'Ext' is not counted.
  long Stored_Count(const std::string& number) {
    return std::stol(*test::Rows_Of(Db(), "SELECT count(*) FROM DataExtension WHERE Type = 'Ext' AND ExtNumber = '< " +
                                              number + " >'")[0][0]);
  }
  void Run(const std::string& add, const std::string& extension, const std::string& user,
           const std::string& authorize) {
    // Clearing comes before the fields are set, or it would wipe the very values under test.
    Clear_Current_Call(call);
    site.str_Current_ExtAdd = add;
    call.str_Call_Extension = extension;
    call.str_Call_User = user;
    call.str_Call_Authorize = authorize;
    Find_Current_Extension(call, extension_lookup);
  }
};

// Whom a call counts for, by account code, site add code and extension.
TEST_F(ExtensionLookupTest, AccountCodeOwnersOfTheSiteAndExtensions) {
  // This row and the next share code 5501, so the add code has to decide between them; without
  // one, this row wins because it stands first.
  Extension({{"ExtNumber", "< 1101 >"}, {"AuthorizeCode", "5501"}, {"NameEng", "Owner one"}});
  Extension({{"ExtNumber", "< 2101 >"}, {"AuthorizeCode", "5501"}, {"NameThai", "สมชาย"}, {"NameEng", "Owner two"}});
  Extension({{"ExtNumber", "< 12101 >"}, {"NameEng", "Longer"}});
  Extension({{"ExtNumber", "< 2300 >"}, {"AuthorizeCode", "AB"}, {"NameEng", "Upper code"}});
  Load();

  struct Case {
    const char* name;
    const char* add;
    const char* extension;
    const char* user;
    const char* authorize;
    // expected
    const char* extension_out;
    // A code with an owner gives the owner's number: 5501 with add code 2 gives 2101. A code
    // without one gives the extension, so 3 and 300 give 3300 and the parser's 77 is dropped.
    // Without a code the add code is put before the parser's user: 2 and 77 give 277.
    const char* user_out;
    // For an owned code this is the owner's row, not the row of the extension that made the call.
    const char* record_number;  // ExtNumber of CurrentExtensionRecord
    bool added;
  } cases[] = {
      {"code of an owner of site 2", " 2 ", "300", "300", "5501", "2300", "2101", "< 2101 >", false},
      {"no add code: the first owner in table order", "", "300", "300", "5501", "300", "1101", "< 1101 >", false},
      {"no owner of site 3: the call counts for its extension", "3", "300", "77", "5501", "3300", "3300", "< 3300 >",
       true},
      {"no code: the parser's user with the add code", "2", "101", "77", "", "2101", "277", "< 2101 >", false},
      {"a blank code is no code", "2", "101", "77", "  ", "2101", "277", "< 2101 >", false},
      {"codes compare exactly", "2", "300", "300", "ab", "2300", "2300", "< 2300 >", false},
      {"the key 2101 never finds 12101", "2", "101", "101", "", "2101", "2101", "< 2101 >", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken anew for each case, because the row added for 3300 stays in memory.
    const size_t rows = directory.extensions.rows.size();
    Run(c.add, c.extension, c.user, c.authorize);
    EXPECT_EQ(call.str_Call_Extension, c.extension_out);
    EXPECT_EQ(call.str_Call_User, c.user_out);
    EXPECT_EQ(Ext_Cell(kExtColExtNumber), c.record_number);
    EXPECT_EQ(directory.extensions.rows.size(), rows + (c.added ? 1 : 0));
    EXPECT_EQ(call.str_Call_Authorize, c.authorize);  // wrapped later by the parser
    // The lookup trims the site's add code in place, so " 2 " is left as "2".
    EXPECT_EQ(site.str_Current_ExtAdd, Trim_Blanks(c.add));
  }
  // The record of the last case is still current; its name shows that the rest of row 2101 came
  // along with the number.
  EXPECT_EQ(Ext_Cell(kExtColNameEng), "Owner two");
  EXPECT_EQ(status.str_Directory_Status, "");
}

// A new extension: where Automap.ini places it, whether it gets its own
// number as account code, and the row it takes in memory.
TEST_F(ExtensionLookupTest, ANewExtensionIsPlacedStoredAndReadBackByItsRowid) {
  Department("[ PABX ]");
  Department("[ PABX ]\\[ Sales ]\\[ Team A ]");
  Load();
  Fill_Extensions(152);
  // 2101 falls under "21" and 3101 under "31", while 5501 has no entry. "[ PABX ]\[ Gone ]" is not
  // among the departments seeded above, so 3101 is expected directly under [ PABX ].
  number_lists.AutoMapTable = {{"21", "[ PABX ]\\[ Sales ]\\[ Team A ]"}, {"31", "[ PABX ]\\[ Gone ]"}};

  struct Case {
    const char* name;
    const char* extension;
    const char* auto_code;  // str_Special_AutoSet_AuthorizeCode_Same_Extension
    // expected stored row
    test::Cell code;
    // The last department of the path, or NULL when the extension sits directly under [ PABX ].
    test::Cell inner;
    const char* path;
  } cases[] = {
      {"mapped to a listed department", "101", "0", std::nullopt, "[ Team A ]",
       "[ PABX ]\\[ Sales ]\\[ Team A ]\\< 2101 >"},
      {"mapped to a department that does not exist", "101", "0", std::nullopt, std::nullopt, "[ PABX ]\\< 3101 >"},
      {"not mapped, own number as account code", "501", "1", "5501", std::nullopt, "[ PABX ]\\< 5501 >"},
  };
  // Runs parallel to cases and needs an entry for each: 2 and 101 make 2101, 3 and 101 make 3101,
  // 5 and 501 make 5501.
  const char* adds[] = {"2", "3", "5"};
  int expected_row = 153;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    system.str_Special_AutoSet_AuthorizeCode_Same_Extension = c.auto_code;
    Run(adds[i], c.extension, c.extension, "");
    const std::string n = std::string(adds[i]) + c.extension;
    // Comparing the full result also proves that exactly one row was stored. The account code of
    // the third case is 5501, the number with its add code, not the dialled 501.
    EXPECT_EQ(test::Rows_Of(Db(), "SELECT AuthorizeCode, RoomNumber, InnerThai, InnerEng, InnerFullPathThai, "
                                  "InnerFullPathEng, NameThai, InternalSet FROM DataExtension WHERE ExtNumber = '< " +
                                      n + " >'"),
              (std::vector<std::vector<test::Cell>>{
                  {c.code, n, c.inner, c.inner, c.path, c.path, std::nullopt, std::nullopt}}));
    // Row numbers count from 1: after the 152 filled rows the first new one is 153, found at index
    // 152 of the vector.
    EXPECT_EQ(Find_Extension_Row_Number(directory.extensions, "< " + n + " >"), expected_row);
    EXPECT_EQ(directory.extensions.str_Extension_Count, std::to_string(expected_row));
    EXPECT_EQ(call.CurrentExtensionRecord, directory.extensions.rows[static_cast<size_t>(expected_row - 1)]);
    EXPECT_EQ(Ext_Cell(kExtColInnerFullPathThai), c.path);
    ++expected_row;
  }
  // Checked before the calls below, since 9777 is a new extension and would change the count.
  EXPECT_EQ(Directory_Count_Text(directory), "155 , 0");

  // Found afterwards by its number and by its own code, and never stored twice.
  Run("2", "101", "101", "");
  // Code 5501 now belongs to extension 5501, stored by the third case above. Add code 9 does not
  // match that owner, add code 5 does.
  Run("9", "777", "777", "5501");
  EXPECT_EQ(call.str_Call_User, "9777");  // 5501's owner belongs to site 5
  Run("5", "777", "777", "5501");
  EXPECT_EQ(call.str_Call_User, "5501");
  EXPECT_EQ(call.str_Call_Extension, "5777");
  EXPECT_EQ(Stored_Count("2101"), 1);
  EXPECT_EQ(Stored_Count("5501"), 1);
}

// A call whose extension the directory cannot take goes on with the unknown
// extension record, without a dialog; nothing enters memory that was not
// stored; the key is logged once.
TEST_F(ExtensionLookupTest, AFullDirectoryOrAFailedInsertGivesTheUnknownExtension) {
  struct Case {
    const char* name;
    int rows_before;
    const char* trouble;  // "" | "insert" | "read back" | "closed"
    bool added;
    std::string status_text;
  } cases[] = {
      {"18,000 extensions: the new one becomes row 18,001", 18000, "", true, ""},
      {"18,001 extensions: no more are added", 18001, "", false, std::string(kExtensionDirectoryFullText)},
      {"the insert fails", 3, "insert", false, std::string(kExtensionAddFailedText) + "2777"},
      {"the stored row is no extension", 3, "read back", false, std::string(kExtensionAddFailedText) + "2777"},
      {"the directory database is closed", 3, "closed", false, std::string(kExtensionAddFailedText) + "2777"},
  };
  // Name, path and LocalSet are filled so that anything left over from this extension would show
  // up in the unknown record compared below.
  Extension({{"ExtNumber", "< 2101 >"}, {"NameEng", "Earlier"}, {"InnerFullPathEng", "[ PABX ]\\[ Sales ]\\< 2101 >"},
             {"LocalSet", "5"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    status = {};
    // The database outlives a case, so old triggers and the 2777 stored by the first case must go
    // before Load; otherwise 2777 would be found instead of added.
    Db().exec("DROP TRIGGER IF EXISTS refuse; DROP TRIGGER IF EXISTS retype; DELETE FROM DataExtension WHERE "
              "ExtNumber = '< 2777 >'");
    Load();
    // The total includes the loaded 2101, so a new extension is expected at rows_before + 1.
    Fill_Extensions(c.rows_before);
    if (std::string(c.trouble) == "insert")
      Db().exec("CREATE TRIGGER refuse BEFORE INSERT ON DataExtension WHEN NEW.ExtNumber = '< 2777 >' "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Here the insert itself succeeds, but the new row is turned into a 'Dep' at once, so reading
    // it back as an extension fails.
    if (std::string(c.trouble) == "read back")
      Db().exec("CREATE TRIGGER retype AFTER INSERT ON DataExtension WHEN NEW.ExtNumber = '< 2777 >' "
                "BEGIN UPDATE DataExtension SET Type = 'Dep' WHERE rowid = NEW.rowid; END");
    if (std::string(c.trouble) == "closed") Close_DataPhone_Connection(database);

    // The second round meets what the first left behind: an added row must be found at the same
    // place, and a refused one must fail again in the same way.
    for (int repeat = 0; repeat < 2; ++repeat) {
      Run("2", "101", "101", "");  // an earlier call of a known extension
      ASSERT_EQ(Ext_Cell(kExtColNameEng), "Earlier");
      Run("2", "777", "777", "");
      if (c.added) {
        EXPECT_EQ(Find_Extension_Row_Number(directory.extensions, "< 2777 >"), c.rows_before + 1);
        EXPECT_EQ(Ext_Cell(kExtColExtNumber), "< 2777 >");
        continue;
      }
      EXPECT_EQ(call.str_Call_Extension, "2777");
      // Starts empty and gets four fields; the column constants count from 1, hence the - 1. A
      // name or LocalSet from 2101 would break the comparison.
      ExtensionRow unknown{};
      unknown[kExtColType - 1] = "Ext";
      unknown[kExtColExtNumber - 1] = "< 2777 >";
      unknown[kExtColInnerFullPathThai - 1] = "[ PABX ]\\< 2777 >";
      unknown[kExtColInnerFullPathEng - 1] = "[ PABX ]\\< 2777 >";
      EXPECT_EQ(call.CurrentExtensionRecord, unknown);
      EXPECT_EQ(directory.extensions.rows.size(), static_cast<size_t>(c.rows_before));
      EXPECT_EQ(status.str_Directory_Status, c.status_text);
    }
    if (std::string(c.trouble) == "closed") {
      // Opened again before Stored_Count runs its query.
      ASSERT_TRUE(Open_DataPhone_Connection(database));
    }
    EXPECT_EQ(Stored_Count("2777"), c.added ? 1 : 0);
    // Two refused calls leave one log entry.
    EXPECT_EQ(Times_Logged("2777"), c.added ? 0 : 1);
  }
}

}  // namespace
}  // namespace ovira
