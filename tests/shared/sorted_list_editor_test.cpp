/*
 * Drives the editor behind the sorted number lists through its button presses, clicks and closing,
 * without a window. SortedListRules sets the behaviour of a list: take turns typed fields into
 * lines handed to add, and store receives all lines when they are to be saved. Press_Entry works
 * in two steps, first opening the entry and then taking the typed fields. The fixture's store only
 * records what it gets, so the tests see when a save happens and with which lines.
 */
#include "shared/sorted_list_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/list_entry_rules.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

// A number list like the free-call list, small enough to fill.
class SortedListEditor_ : public ::testing::Test {
 protected:
  test::TempApp app;
  // One element for each call of store, so its size counts the saves and back() is the latest
  // list.
  std::vector<std::vector<std::string>> stored;

  // Sets only what most tests need; special behaviour is switched on by the test on the returned
  // rules before the editor is built.
  SortedListRules Rules(size_t limit, bool refused = true) {
    SortedListRules r;
    r.file_name = "Numbers.ini";
    r.limit = limit;
    r.duplicates_refused = refused;
    // Uses the first typed field only. It is cleaned before Take_List_Entries sees it, so ranges
    // are recognised in text already free of blanks and brackets.
    r.take = [](const std::vector<std::string>& typed, const AddListLine& add) {
      return Take_List_Entries(Clean_Free_Call_Entry(typed.at(0)), add);
    };
    // Captures the fixture, so an editor built from these rules must not outlive the test.
    r.store = [this](const std::vector<std::string>& lines) {
      stored.push_back(lines);
      return true;
    };
    return r;
  }
  // Does both presses. The check on the first one catches an entry left open by an earlier step,
  // which would otherwise take an empty line.
  static SortedListEditor::Press Type(SortedListEditor& e, const std::string& text) {
    EXPECT_EQ(e.Press_Entry(), SortedListEditor::Press::Opened);
    return e.Press_Entry({text});
  }
};

TEST_F(SortedListEditor_, FillsFromMemoryUpToTheFirstEmptySlotAndSortsAsText) {
  SortedListEditor e(Rules(4));
  // The empty slot ends the list, so the 7 behind it is never read. Sorting compares characters,
  // which puts 100 before 99.
  e.Fill({"99", "100", "b", "A", "", "7"});
  EXPECT_EQ(e.lines(), (std::vector<std::string>{"100", "99", "A", "b"}));
  SortedListEditor limited(Rules(2));
  // The limit cuts before sorting: 3 and 2 are taken and then sorted, and the 1 is left out
  // although it would sort first.
  limited.Fill({"3", "2", "1"});
  EXPECT_EQ(limited.lines(), (std::vector<std::string>{"2", "3"}));
}

TEST_F(SortedListEditor_, ByteOrderWhereTheListAsksForIt) {
  SortedListRules r = Rules(10);
  r.byte_order = true;
  SortedListEditor e(r);
  // Capitals come before small letters, since the code of B is 66 and that of a is 97.
  e.Fill({"b", "A", "a", "B"});
  EXPECT_EQ(e.lines(), (std::vector<std::string>{"A", "B", "a", "b"}));
}

TEST_F(SortedListEditor_, TypedLinesAreCleanedAndDuplicatesRefused) {
  SortedListEditor e(Rules(100));
  e.Fill({"121", "130"});
  // A short range end replaces the last digits of the start: 120-35 means 120 to 135.
  EXPECT_EQ(Type(e, "120-35"), SortedListEditor::Press::Taken);
  EXPECT_EQ(e.Count(), 16u);  // 120 to 135, the two listed ones once
  EXPECT_EQ(e.lines().front(), "120");
  EXPECT_EQ(e.lines().back(), "135");
  EXPECT_FALSE(e.typing());
  // Cleaned to 130, which is already listed. A duplicate still counts as Taken; only the count
  // shows that nothing was added.
  EXPECT_EQ(Type(e, " 1 3 0 "), SortedListEditor::Press::Taken);
  EXPECT_EQ(e.Count(), 16u);
  // Brackets, blanks, the dot, the underscore and the letter are dropped, leaving 119.
  EXPECT_EQ(Type(e, "( 1 ) 1.9_x"), SortedListEditor::Press::Taken);
  EXPECT_EQ(e.Count(), 17u);
  EXPECT_EQ(e.lines().front(), "119");
  EXPECT_EQ(Type(e, ""), SortedListEditor::Press::Taken);
  EXPECT_EQ(e.Count(), 17u);
}

TEST_F(SortedListEditor_, ATypedFieldHoldingALineBreakAddsNothing) {
  SortedListRules r = Rules(10, false);
  // Fields taken as typed, like the owner key and name.
  r.take = [](const std::vector<std::string>& typed, const AddListLine& add) {
    add(typed.at(0) + "=" + typed.at(1));
    return true;
  };
  SortedListEditor e(r);
  for (const std::vector<std::string>& typed : std::vector<std::vector<std::string>>{
           {"0212\n66", "Shop"}, {"0212", "Sh\rop"}, {"0212", "Shop\r\n"}}) {
    SCOPED_TRACE(typed[0] + "|" + typed[1]);
    // The refused press closed the entry, so each round can open it again.
    ASSERT_EQ(e.Press_Entry(), SortedListEditor::Press::Opened);
    EXPECT_EQ(e.Press_Entry(typed), SortedListEditor::Press::Malformed);
    EXPECT_EQ(e.Count(), 0u);
    EXPECT_FALSE(e.refusal().empty());
  }
  ASSERT_EQ(e.Press_Entry(), SortedListEditor::Press::Opened);
  EXPECT_EQ(e.Press_Entry({"0212", "Shop"}), SortedListEditor::Press::Taken);
  EXPECT_TRUE(e.refusal().empty());
  EXPECT_EQ(e.lines(), (std::vector<std::string>{"0212=Shop"}));
}

TEST_F(SortedListEditor_, DuplicatesKeptWhereAllowed) {
  SortedListEditor e(Rules(10, false));
  Type(e, "5");
  Type(e, "5");
  EXPECT_EQ(e.lines(), (std::vector<std::string>{"5", "5"}));
}

TEST_F(SortedListEditor_, AMalformedRangeEndsTheEntryKeepingWhatWasAdded) {
  SortedListEditor e(Rules(100));
  // The end has more digits than the start, unlike in 120-35, and no line of the range is added.
  EXPECT_EQ(Type(e, "5-100"), SortedListEditor::Press::Malformed);
  EXPECT_FALSE(e.typing());
  EXPECT_EQ(e.Count(), 0u);
}

TEST_F(SortedListEditor_, TheLimitStopsRangesAndNewEntries) {
  SortedListEditor e(Rules(5));
  e.Fill({"1", "2"});
  // Two lines are listed and the limit is five, so the range of ten stops after 10, 11 and 12.
  Type(e, "10-19");
  EXPECT_EQ(e.lines(), (std::vector<std::string>{"1", "10", "11", "12", "2"}));
  Type(e, "3");
  EXPECT_EQ(e.Count(), 5u);
  EXPECT_TRUE(e.Entry_Button_Enabled());  // the free-call list opens the entry, then adds nothing

  SortedListRules blocking = Rules(2);
  blocking.full_list_blocks_entry = true;
  SortedListEditor full(blocking);
  full.Fill({"1", "2"});
  EXPECT_FALSE(full.Entry_Button_Enabled());
  EXPECT_EQ(full.Press_Entry(), SortedListEditor::Press::Ignored);
  EXPECT_FALSE(full.typing());
}

TEST_F(SortedListEditor_, EntriesAreRefusedWhileTheWindowDoesNotAllowThem) {
  bool allowed = false;
  SortedListRules r = Rules(10);
  // Asked again at each press, so the answer may change between opening the entry and taking the
  // text.
  r.entry_allowed = [&] { return allowed; };
  SortedListEditor e(r);
  EXPECT_EQ(e.Press_Entry(), SortedListEditor::Press::Ignored);
  allowed = true;
  EXPECT_EQ(e.Press_Entry(), SortedListEditor::Press::Opened);
  allowed = false;
  EXPECT_EQ(e.Press_Entry({"7"}), SortedListEditor::Press::Ignored);
  EXPECT_TRUE(e.typing());  // the typed line waits for an allowed moment
  allowed = true;
  // The text is passed in again, because the ignored press did not keep it.
  EXPECT_EQ(e.Press_Entry({"7"}), SortedListEditor::Press::Taken);
  EXPECT_EQ(e.lines(), (std::vector<std::string>{"7"}));
}

TEST_F(SortedListEditor_, ClickEnablesDeleteAndDeleteRemovesEverySelectedLine) {
  SortedListEditor e(Rules(10));
  e.Fill({"1", "2", "3", "4"});
  EXPECT_FALSE(e.can_delete());
  EXPECT_EQ(e.Click(2), "3");
  EXPECT_TRUE(e.can_delete());
  // The positions refer to the list as it stood before the call and come in no order. They name 4,
  // 1 and 3; removing them one after another without allowing for the shift would hit the wrong
  // lines.
  e.Delete({3, 0, 2});
  EXPECT_EQ(e.lines(), (std::vector<std::string>{"2"}));
  EXPECT_FALSE(e.can_delete());
  Type(e, "3");  // a deleted line may be added again
  EXPECT_EQ(e.lines(), (std::vector<std::string>{"2", "3"}));

  e.Press_Entry();
  e.Click(0);
  EXPECT_TRUE(e.typing());  // the free-call list lets a clicked line seed the entry
  SortedListRules r = Rules(10);
  r.click_ends_entry = true;
  SortedListEditor ending(r);
  ending.Fill({"1"});
  ending.Press_Entry();
  ending.Click(0);
  EXPECT_FALSE(ending.typing());
  ending.Click_Nothing();
  EXPECT_FALSE(ending.can_delete());
}

TEST_F(SortedListEditor_, StoredAtCloseOrOnlyOnSave) {
  SortedListEditor at_close(Rules(10));
  at_close.Fill({"1"});
  // With the default rules Close is what saves. With stored_on_save it returns true without
  // calling store.
  EXPECT_TRUE(at_close.Close());
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored.back(), (std::vector<std::string>{"1"}));

  SortedListRules r = Rules(10);
  r.stored_on_save = true;
  SortedListEditor on_save(r);
  Type(on_save, "2");
  EXPECT_TRUE(on_save.Store());
  Type(on_save, "3");
  EXPECT_TRUE(on_save.Close());
  ASSERT_EQ(stored.size(), 2u);  // closing did not store the "3"
  EXPECT_EQ(stored.back(), (std::vector<std::string>{"2"}));
}

TEST_F(SortedListEditor_, LinesLeftOutWarnAndAreLoggedBeforeTheFirstRewrite) {
  SortedListEditor e(Rules(3));
  EXPECT_EQ(e.Left_Out_Warning(), "");
  // Two lines left out on top of the limit of three give the five entries named in the warning.
  e.Set_Left_Out({"77", "78"});
  EXPECT_NE(e.Left_Out_Warning().find("Numbers.ini holds 5 entries"), std::string::npos);
  bool writes = false;
  SortedListRules r = Rules(3);
  // Reads the log from inside the store call, the only place where the order of logging and
  // writing can be seen.
  r.store = [&](const std::vector<std::string>&) {
    // The log line is there before the file is written.
    EXPECT_TRUE(app.Diag_Has("settings", "Numbers.ini rewritten without the 2 lines beyond its 3 entries: 77, 78"));
    return writes;
  };
  SortedListEditor failing(r);
  failing.Set_Left_Out({"77", "78"});
  EXPECT_FALSE(failing.Store());
  EXPECT_FALSE(failing.Left_Out().empty());  // not yet rewritten: named again next time
  writes = true;
  EXPECT_TRUE(failing.Store());
  EXPECT_TRUE(failing.Left_Out().empty());
  EXPECT_TRUE(failing.Store());
  // One log line for the failed save and one for the save that succeeded. The third Store had
  // nothing left out and logged nothing.
  EXPECT_EQ(app.Diag_Texts("settings").size(), 2u);
}

TEST_F(SortedListEditor_, TheSaveMarkBlinksFiveTimesAndEndsHidden) {
  SortedListEditor e(Rules(3));
  e.Start_Blink();
  std::string seen;
  while (e.blinking()) {
    e.Blink_Tick();
    seen += e.blink_shown() ? '#' : '.';
  }
  // Eleven ticks: five pairs of shown and hidden, then a last hidden one on which blinking ends.
  EXPECT_EQ(seen, "#.#.#.#.#..");
  EXPECT_FALSE(e.blink_shown());
}

}  // namespace
}  // namespace ovira
