#include "main/rating/call_completion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_app.h"

namespace ovira {
namespace {

class Completion : public ::testing::Test {
 protected:
  test::TempApp app;  // the diagnostic log goes to a fresh folder
  CompletionSettings settings;
  TimerSetRow timer_row;
  TrunkLineMarks trunk;
  std::vector<std::string> steps;
  int show_after_charge = 1;
  CurrentCall call;

  CompletionInputs Inputs() {
    return {settings, trunk,
            [this](CurrentCall&) { steps.push_back("classify"); },
            [this](CurrentCall& c) {
              steps.push_back("charge");
              c.int_Call_Show = static_cast<std::int16_t>(show_after_charge);
            }};
  }

  // The site's 0:00 seconds of the four line kinds, TypeAdd-1 to TypeAdd-4.
  void Allow(const std::array<std::string, 4>& seconds) {
    // The four values go into the last four columns of the row, the first of them into the fourth
    // column from the end.
    for (size_t i = 0; i < seconds.size(); ++i) timer_row[kTimerSetColumns - 4 + i] = seconds[i];
    // The settings point at the fixture's row instead of holding a copy, so the row must live as
    // long as they are in use, and a later Allow changes what they see.
    settings.timer_row = &timer_row;
  }

  // The log file name supplies the year for keys that carry none: DATA-032024.TXT makes the key
  // 0315 a day in 2024. Tests about leap years or the turn of the year pass another name.
  void New_Call(const std::string& start_key, const std::string& log_file = "DATA-032024.TXT") {
    Clear_Current_Call(call);
    call.str_Call_Start_Key = start_key;
    call.str_Call_Log_File = log_file;
    steps.clear();
  }
};

struct Expect {
  const char* date;
  const char* long_time;
  const char* time;
  const char* long_min;
};

void Check(const CurrentCall& call, const Expect& e) {
  EXPECT_EQ(call.str_Call_Date, e.date);
  EXPECT_EQ(call.str_Call_LongTime, e.long_time);
  EXPECT_EQ(call.str_Call_Time, e.time);
  EXPECT_EQ(call.str_Call_LongMin, e.long_min);
}

TEST_F(Completion, KeyTextFamiliesUseThePartsAsCut) {
  using Procedure = bool (*)(CurrentCall&, const CompletionInputs&);
  // The same moment is given in several key layouts and must come out alike. The NEC key has no
  // seconds, so they become 0, and the two-digit year 24 becomes 2024. Minutes are not turned into
  // hours: 75 minutes and 3 seconds read "75:03".
  struct Case {
    Procedure complete;
    const char* key;
    int minutes, seconds;  // as the parser set them
    Expect expect;
    int day, month, year, hour, minute, second;
  } cases[] = {
      {Complete_Call_MM_DD_YY, "03/15/24 08:15:02", 3, 7, {"15/03/2024", "08:15:02", "08:15", "3:07"}, 15, 3, 2024, 8, 15, 2},
      {Complete_Call_DD_MM_YY, "15/03/24 08:15:02", 0, 45, {"15/03/2024", "08:15:02", "08:15", "0:45"}, 15, 3, 2024, 8, 15, 2},
      {Complete_Call_DDMMhhmmss, "1503081502", 12, 0, {"15/03/2024", "08:15:02", "08:15", "12:00"}, 15, 3, 2024, 8, 15, 2},
      {Complete_Call_MMDDhhmmss, "0315081502", 75, 3, {"15/03/2024", "08:15:02", "08:15", "75:03"}, 15, 3, 2024, 8, 15, 2},
      {Complete_Call_NEC_SMDR, "08:15 15/03", 1, 5, {"15/03/2024", "08:15:00", "08:15", "1:05"}, 15, 3, 2024, 8, 15, 0},
      // parts are used unchanged: no zero added
      {Complete_Call_DDMMhhmmss, " 5 3 8 1 2", 0, 9, {"5/3/2024", "8:1:2", "8:1", "0:09"}, 5, 3, 2024, 8, 1, 2},
  };
  for (const Case& c : cases) {
    New_Call(c.key);
    call.int_Call_Duration_Min = c.minutes;
    call.int_Call_Duration_Sec = static_cast<std::int16_t>(c.seconds);
    ASSERT_TRUE(c.complete(call, Inputs())) << c.key;
    SCOPED_TRACE(c.key);
    Check(call, c.expect);
    EXPECT_EQ(call.int_Call_Day, c.day);
    EXPECT_EQ(call.int_Call_Month, c.month);
    EXPECT_EQ(call.int_Call_Year, c.year);
    EXPECT_EQ(call.int_Call_Hour, c.hour);
    EXPECT_EQ(call.int_Call_Minute, c.minute);
    EXPECT_EQ(call.int_Call_Second, c.second);
    EXPECT_EQ(steps, (std::vector<std::string>{"classify", "charge"}));
  }
}

TEST_F(Completion, NortherReadsItsDurationText) {
  struct Case {
    const char* duration;
    Expect expect;
  } cases[] = {
      {"01:02:03", {"15/03/2024", "08:15:02", "08:15", "62:03"}},
      {"00:00:75", {"15/03/2024", "08:15:02", "08:15", "1:15"}},  // seconds of 60 or more carry
      {"00:00:00", {"15/03/2024", "08:15:02", "08:15", "0:00"}},
  };
  for (const Case& c : cases) {
    // Month, day and time with no separator between day and hour: "03/15" is followed directly by
    // "08:15:02".
    New_Call("03/1508:15:02");
    // The duration comes from this text as hours, minutes and seconds: "01:02:03" is 60 + 2
    // minutes and 3 seconds, "62:03".
    call.str_Call_Duration_Text = c.duration;
    call.int_Call_Duration_Min = 9;  // not read
    ASSERT_TRUE(Complete_Call_Norther(call, Inputs()));
    SCOPED_TRACE(c.duration);
    Check(call, c.expect);
  }
}

TEST_F(Completion, ZeroDurationTakesTheAllowanceOfTheLastSetMark) {
  // The marks and the allowances pair up in order, and with several marks set the last one
  // decides: tie and telnet together give telnet's 15, not 10 and not the sum. A half rounds to
  // the even second, so 12.5 gives 12 and 13.5 gives 14, and a negative allowance adds nothing.
  struct Case {
    const char* no_reverse;
    const char* reverse;
    const char* tie;
    const char* telnet;
    const char* allowance;  // the same text for the mark under test
    const char* long_min;
  } cases[] = {
      {"0", "0", "1", "1", "", "0:15"},  // TypeAdd-3 10, TypeAdd-4 15
      {"0", "0", "0", "0", "", "0:00"},
      {"1", "0", "0", "0", "12.5", "0:12"},
      {"1", "0", "0", "0", "13.5", "0:14"},
      {"0", "1", "0", "0", "90", "1:30"},  // carried into the minutes
      {"1 ", "0", "0", "0", "20", "0:00"},  // a mark is set only by exactly "1"
      {"1", "0", "0", "0", "-20", "0:00"},
  };
  for (const Case& c : cases) {
    trunk = {c.no_reverse, c.reverse, c.tie, c.telnet};
    // The allowance under test fills the first two columns, for the no_reverse and reverse marks.
    // The fixed 10 and 15 belong to tie and telnet and have to differ to show which one was taken.
    Allow({c.allowance, c.allowance, "10", "15"});
    New_Call("1503081502");
    ASSERT_TRUE(Complete_Call_DDMMhhmmss(call, Inputs()));
    EXPECT_EQ(call.str_Call_LongMin, c.long_min) << c.allowance;
  }
  // A call with a duration keeps it.
  trunk = {"1", "0", "0", "0"};
  Allow({"20", "0", "0", "0"});
  New_Call("1503081502");
  // One second is enough to count as a duration, and then the allowance of 20 is neither used nor
  // added.
  call.int_Call_Duration_Sec = 1;
  ASSERT_TRUE(Complete_Call_DDMMhhmmss(call, Inputs()));
  EXPECT_EQ(call.str_Call_LongMin, "0:01");
}

TEST_F(Completion, StartEndKeysGiveDateAndDuration) {
  // A key has 10 characters without a year, 12 with a two-digit year or 14 with a four-digit one.
  // The duration is the end less the start: 23:55 on 31 December to 00:05 on 1 January is 10
  // minutes, and 5 January 09:30 to 7 January 09:45 is 48 hours and 15 minutes, or 2895 minutes.
  struct Case {
    const char* start;
    const char* end;
    Expect expect;
    int minutes, seconds;
  } cases[] = {
      {"1231235500", "0101000500", {"31/12/2024", "23:55:00", "23:55", "10:00"}, 10, 0},
      {"20240105093000", "20240107094500", {"05/01/2024", "09:30:00", "09:30", "2895:00"}, 2895, 0},
      {"240315081502", "240315081610", {"15/03/2024", "08:15:02", "08:15", "1:08"}, 1, 8},
      {"0315235959", "0316000001", {"15/03/2024", "23:59:59", "23:59", "0:02"}, 0, 2},
      // two midnights with a lower end hour count as one
      {"0315100000", "0317090000", {"15/03/2024", "10:00:00", "10:00", "1380:00"}, 1380, 0},
  };
  for (const Case& c : cases) {
    New_Call(c.start);
    call.str_Call_End_Key = c.end;
    ASSERT_TRUE(Complete_Call_Start_End(call, Inputs()));
    SCOPED_TRACE(std::string(c.start) + " - " + c.end);
    Check(call, c.expect);
    // The procedure also stores the computed duration in the numeric fields, not just in the text,
    // and these must agree.
    EXPECT_EQ(call.int_Call_Duration_Min, c.minutes);
    EXPECT_EQ(call.int_Call_Duration_Sec, c.seconds);
    EXPECT_EQ(steps, (std::vector<std::string>{"classify", "charge"}));
  }
}

TEST_F(Completion, EndBeforeStartIsNoDurationAndIsLogged) {
  New_Call("0315101500");
  call.str_Call_End_Key = "0315101000";  // same day and hour, earlier minute
  // An end before its start is still a call: it is completed with a duration of zero and a note in
  // the log, where a bad date would reject the record.
  ASSERT_TRUE(Complete_Call_Start_End(call, Inputs()));
  EXPECT_EQ(call.int_Call_Duration_Min, 0);
  EXPECT_EQ(call.int_Call_Duration_Sec, 0);
  EXPECT_EQ(call.str_Call_LongMin, "0:00");
  std::string log;
  // The log's file name is not assumed here; the text of every file in Temp is joined and
  // searched.
  for (const auto& f : std::filesystem::directory_iterator(app / "Temp")) log += app.Read("Temp/" + f.path().filename().string());
  EXPECT_NE(log.find("negative call duration"), std::string::npos) << log;
}

TEST_F(Completion, StartKeyOfAnotherLengthRejectsTheRecord) {
  // Lengths of 0, 9, 11 and 13 characters, next to the accepted 10, 12 and 14.
  for (const char* key : {"", "031508150", "03150815000", "2024010509300"}) {
    New_Call(key);
    call.str_Call_End_Key = "0315081600";
    // A marker that must still be there afterwards: the length is checked before any date or time
    // field is written, so a rejected record stays as the parser left it.
    call.str_Call_Date = "as parsed";
    call.int_Call_Day = 0;
    EXPECT_FALSE(Complete_Call_Start_End(call, Inputs())) << key;
    EXPECT_FALSE(Complete_Call_Start_End_Unanswered(call, Inputs())) << key;
    EXPECT_EQ(call.str_Call_Date, "as parsed");
    EXPECT_EQ(call.str_Call_LongTime, "");
    EXPECT_TRUE(steps.empty()) << "a rejected record is neither classified nor charged";
  }
}

TEST_F(Completion, EndTimeFamiliesCountBackFromTheEnd) {
  using Procedure = bool (*)(CurrentCall&, const CompletionInputs&);
  // The key is the month, day, hour and minute at which the call ended, and the start is that time
  // less the duration. In the tenths form "0125" is 0 hours, 12 minutes and 5 tenths, so 12:30,
  // and 10:00:00 less 12:30 is 09:47:30. In the same way "1000" is one hour, not 100 minutes. The
  // seconds form "00507" is 0 hours, 5 minutes and 7 seconds.
  struct Case {
    Procedure complete;
    const char* key;
    const char* duration;
    // The year in the log name decides how far back a call reaches: 5 minutes before 00:02 on 1
    // March is 28 February in 2023 and 29 February in 2024.
    const char* log;
    // The mode matters when a call crosses the new year. For an end on 1 January at 00:03, New
    // takes the year of DATA-012025.TXT as the year of the end, while Reload has DATA-122024.TXT,
    // named for the month of the start. Both must give 31/12/2024.
    const char* mode;
    // Used when the duration is zero, and applied before counting back: with 20 seconds the start
    // moves from 10:00:00 to 09:59:40, so the start and the duration shown still agree.
    const char* allowance;
    Expect expect;
  } cases[] = {
      {Complete_Call_Duration_Tenths, "03151000", "0125", "DATA-032024.TXT", "New", "0", {"15/03/2024", "09:47:30", "09:47", "12:30"}},
      {Complete_Call_Duration_Tenths, "03151000", "1000", "DATA-032024.TXT", "New", "0", {"15/03/2024", "09:00:00", "09:00", "60:00"}},
      {Complete_Call_Duration_Seconds, "03151000", "00507", "DATA-032024.TXT", "New", "0", {"15/03/2024", "09:54:53", "09:54", "5:07"}},
      {Complete_Call_Duration_Seconds, "03151000", "00000", "DATA-032024.TXT", "New", "20", {"15/03/2024", "09:59:40", "09:59", "0:20"}},
      {Complete_Call_Duration_Seconds, "03151000", "00000", "DATA-032024.TXT", "New", "90", {"15/03/2024", "09:58:30", "09:58", "1:30"}},
      {Complete_Call_Duration_Tenths, "03010002", "0050", "DATA-032023.TXT", "New", "0", {"28/02/2023", "23:57:00", "23:57", "5:00"}},
      {Complete_Call_Duration_Tenths, "03010002", "0050", "DATA-032024.TXT", "New", "0", {"29/02/2024", "23:57:00", "23:57", "5:00"}},
      {Complete_Call_Duration_Tenths, "01010003", "0100", "DATA-012025.TXT", "New", "0", {"31/12/2024", "23:53:00", "23:53", "10:00"}},
      {Complete_Call_Duration_Tenths, "01010003", "0100", "DATA-122024.TXT", "Reload", "0", {"31/12/2024", "23:53:00", "23:53", "10:00"}},
  };
  for (const Case& c : cases) {
    trunk = {"1", "0", "0", "0"};
    Allow({c.allowance, "0", "0", "0"});
    settings.str_Intake_Mode = c.mode;
    New_Call(c.key, c.log);
    call.str_Call_Duration_Text = c.duration;
    ASSERT_TRUE(c.complete(call, Inputs())) << c.key;
    SCOPED_TRACE(std::string(c.key) + " " + c.duration + " " + c.log);
    Check(call, c.expect);
    EXPECT_EQ(steps, (std::vector<std::string>{"classify", "charge"}));
  }
}

// A record whose date or time no calendar has is no call, whatever its
// format: false, and it is neither rated nor charged. 29 February stands in
// a leap year only; a key's end date counts as much as its start.
TEST_F(Completion, DatesNoCalendarHasAreNoCalls) {
  using Procedure = bool (*)(CurrentCall&, const CompletionInputs&);
  // Each bad part is tried by itself, next to the valid edges 29 February 2024 and 23:59:59 on 31
  // December. Where the key has no year, the log name decides whether 29 February exists.
  struct Case {
    const char* name;
    Procedure complete;
    const char* key;
    const char* end_key;  // Start_End only
    const char* log;
    bool call;
  } cases[] = {
      {"MMDD month 0", Complete_Call_MMDDhhmmss, "0015101500", "", "DATA-032024.TXT", false},
      {"MMDD month 13", Complete_Call_MMDDhhmmss, "1315101500", "", "DATA-032024.TXT", false},
      {"MMDD 31 April", Complete_Call_MMDDhhmmss, "0431101500", "", "DATA-032024.TXT", false},
      {"MMDD 29 February 2023", Complete_Call_MMDDhhmmss, "0229101500", "", "DATA-032023.TXT", false},
      {"MMDD 29 February 2024", Complete_Call_MMDDhhmmss, "0229101500", "", "DATA-032024.TXT", true},
      {"MMDD day 0", Complete_Call_MMDDhhmmss, "0300101500", "", "DATA-032024.TXT", false},
      {"MMDD hour 24", Complete_Call_MMDDhhmmss, "0315241500", "", "DATA-032024.TXT", false},
      {"MMDD minute 60", Complete_Call_MMDDhhmmss, "0315106000", "", "DATA-032024.TXT", false},
      {"MMDD second 60", Complete_Call_MMDDhhmmss, "0315101560", "", "DATA-032024.TXT", false},
      {"MMDD 23:59:59 31 December", Complete_Call_MMDDhhmmss, "1231235959", "", "DATA-122024.TXT", true},
      {"an empty key", Complete_Call_DDMMhhmmss, "", "", "DATA-032024.TXT", false},
      {"DD/MM/YY month 13", Complete_Call_DD_MM_YY, "15/13/24 08:15:02", "", "", false},
      {"MM/DD/YY 31 June", Complete_Call_MM_DD_YY, "06/31/24 08:15:02", "", "", false},
      {"NEC hour 24", Complete_Call_NEC_SMDR, "24:15 15/03", "", "DATA-032024.TXT", false},
      {"NEC 30 February", Complete_Call_NEC_SMDR, "08:15 30/02", "", "DATA-032024.TXT", false},
      {"Norther minute 60", Complete_Call_Norther, "03/1508:60:02", "", "DATA-032024.TXT", false},
      {"end key month 0: not counted back into December", Complete_Call_Duration_Seconds, "00011000", "",
       "DATA-012025.TXT", false},
      {"end key 31 April", Complete_Call_Duration_Seconds, "04311000", "", "DATA-042025.TXT", false},
      {"start/end start month 13", Complete_Call_Start_End, "1315101500", "0315101600", "DATA-032024.TXT", false},
      {"start/end end hour 24", Complete_Call_Start_End, "0315101500", "0315241600", "DATA-032024.TXT", false},
      {"start/end 14 characters, 29 February 2023", Complete_Call_Start_End, "20230229101500", "20230229101600",
       "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    New_Call(c.key, c.log);
    call.str_Call_End_Key = c.end_key;
    // Both kinds of duration are filled, as text and as number, so that each procedure finds one
    // that is not zero and the refusal can come only from the date or time.
    call.str_Call_Duration_Text = "00100";
    call.int_Call_Duration_Sec = 5;
    EXPECT_EQ(c.complete(call, Inputs()), c.call);
    const std::vector<std::string> rated{"classify", "charge"};
    // An empty list proves that the check comes before the first rating step, so a refused record
    // leaves no trace in classification or charge.
    EXPECT_EQ(steps, c.call ? rated : std::vector<std::string>());
  }
}

// The special rates, the classification and the charge all see the call's
// end: as printed, or else its start plus its duration, carried across
// midnight, the month and the year as a clock does (YYYYMMDDhhmmss).
TEST_F(Completion, EveryRuleSeesTheCallsEnd) {
  // The end handed on has the full form with year and seconds: 21:50:00 plus 15 minutes becomes
  // 20240315220500. With "10:20" in the end key, a text of no usable length, the end is worked out
  // anew from 10:15:00 plus 5 minutes. A valid printed end is passed on as it stands, without a
  // year added.
  struct Case {
    const char* name;
    bool start_end;  // Start_End, else MMDDhhmmss (no end printed)
    const char* key;
    const char* end_key;
    int minutes, seconds;
    const char* log;
    const char* end_seen;
  } cases[] = {
      {"start 21:50 + 15:00", false, "0315215000", "", 15, 0, "DATA-032024.TXT", "20240315220500"},
      {"start 23:59 + 2:00 crosses midnight", false, "0315235900", "", 2, 0, "DATA-032024.TXT", "20240316000100"},
      {"start 28 February 2023 23:59:30 + 0:45", false, "0228235930", "", 0, 45, "DATA-022023.TXT",
       "20230301000015"},
      {"start 28 February 2024 23:59:30 + 0:45", false, "0228235930", "", 0, 45, "DATA-022024.TXT",
       "20240229000015"},
      {"start 31 December 23:30 + 90:00 crosses the year", false, "1231233000", "", 90, 0, "DATA-122024.TXT",
       "20250101010000"},
      {"an end key of no layout the rules read is replaced", false, "0315101500", "10:20", 5, 0, "DATA-032024.TXT",
       "20240315102000"},
      {"a printed end is kept", true, "0315235959", "0316000001", 0, 0, "DATA-032024.TXT", "0316000001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    New_Call(c.key, c.log);
    call.str_Call_End_Key = c.end_key;
    call.int_Call_Duration_Min = c.minutes;
    call.int_Call_Duration_Sec = static_cast<std::int16_t>(c.seconds);
    std::vector<std::string> ends_seen;
    CompletionInputs in = Inputs();
    // Inputs() leaves this step unset, which is why the other tests list just classify and charge.
    // Here it is set to show that it runs first.
    in.special_rates = [&](CurrentCall& seen) {
      steps.push_back("special rates");
      ends_seen.push_back(seen.str_Call_End_Key);
    };
    // The original step is copied out before it is replaced. The wrapper calls the copy to keep
    // the "classify" entry in steps; calling in.classify from inside it would call itself without
    // end.
    auto classify = in.classify;
    in.classify = [&](CurrentCall& seen) {
      ends_seen.push_back(seen.str_Call_End_Key);
      classify(seen);
    };
    ASSERT_TRUE(c.start_end ? Complete_Call_Start_End(call, in) : Complete_Call_MMDDhhmmss(call, in));
    EXPECT_EQ(steps, (std::vector<std::string>{"special rates", "classify", "charge"}));
    // The same end twice means that it was filled in before the special rates ran and was not
    // changed before the classification.
    EXPECT_EQ(ends_seen, (std::vector<std::string>{c.end_seen, c.end_seen}));
  }
}

TEST_F(Completion, UnansweredWordsBecomeTheStatusOfCallsNotShown) {
  // The two formats treat the word differently. NEC applies it only when the charge left the call
  // not shown, and rewrites the known spellings, "NO ANSWER" to "No Answer", while another word
  // such as "Abandoned" stays. The start/end form applies it even to a call that is shown, hides
  // that call and keeps the word as written. With an empty word both leave the call alone.
  struct Case {
    bool nec;        // NEC SMDR, else start/end with unanswered step
    int show;        // int_Call_Show after the charge
    const char* word;
    const char* status;  // "" when the call is left as charged
  } cases[] = {
      {true, 0, "NO ANSWER", "No Answer"}, {true, 0, "BUSY", "Busy"}, {true, 0, "ABANDON", "Abandon"},
      {true, 0, "Abandoned", "Abandoned"}, {true, 1, "NO ANSWER", ""},  {true, 0, "", ""},
      {false, 1, "Abandon", "Abandon"},    {false, 0, "NO ANSWER", "NO ANSWER"}, {false, 1, "", ""},
  };
  for (const Case& c : cases) {
    // The NEC rule looks at the value the charge sets, so the unanswered step has to come after
    // the charge; run earlier, it would see the value from before.
    show_after_charge = c.show;
    if (c.nec) {
      New_Call("08:15 15/03");
    } else {
      New_Call("0315081502");
      call.str_Call_End_Key = "0315081602";
    }
    call.str_Call_Unanswered = c.word;
    call.str_Call_Charge = "3.00";
    call.str_Call_Rate = "3.00";
    call.str_Call_Total = "3.00";
    if (c.nec)
      ASSERT_TRUE(Complete_Call_NEC_SMDR(call, Inputs()));
    else
      ASSERT_TRUE(Complete_Call_Start_End_Unanswered(call, Inputs()));
    SCOPED_TRACE(std::string(c.word) + (c.nec ? " NEC" : " start/end"));
    if (*c.status == '\0') {
      EXPECT_EQ(call.int_Call_Show, c.show);
      EXPECT_EQ(call.str_Call_Status, "");
      EXPECT_EQ(call.str_Call_Charge, "3.00");
    } else {
      EXPECT_EQ(call.int_Call_Show, 0);
      EXPECT_EQ(call.str_Call_Status, c.status);
      EXPECT_EQ(call.str_Call_StatusThai, c.status);
      EXPECT_EQ(call.str_Call_StatusEnglish, c.status);
      EXPECT_EQ(call.str_Call_Charge, "-");
      EXPECT_EQ(call.str_Call_Rate, "-");
      EXPECT_EQ(call.str_Call_Total, "-");
    }
  }
  // The plain start/end procedure has no unanswered step.
  show_after_charge = 1;
  // The same keys and word as in the start/end cases above, where the other procedure hides the
  // call. Here the word is ignored and the call stays shown with an empty status.
  New_Call("0315081502");
  call.str_Call_End_Key = "0315081602";
  call.str_Call_Unanswered = "Abandon";
  ASSERT_TRUE(Complete_Call_Start_End(call, Inputs()));
  EXPECT_EQ(call.int_Call_Show, 1);
  EXPECT_EQ(call.str_Call_Status, "");
}

}  // namespace
}  // namespace ovira
