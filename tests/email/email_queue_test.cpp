/*
 * Runs the e-mail queue runner against scripted mail fakes and a fixed clock, and checks the order
 * of events, the lines it lists, the monthly log file and the run state it leaves behind. The
 * first three tests write a Schedule.ini and step the run by hand: Drive calls the handler of the
 * armed timer or delivers a waiting mail answer, while Drive and the fakes add words to one shared
 * `steps` string. The last test lets real timers and the Qt event loop carry the run instead.
 */
#include "main/email/email_queue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "support/widget_app.h"
#include "support/event_pump.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// What a fake does for one schedule.
enum class Act { Ok, SendFails, BuildThrows, SendThrows, NoAttachment };

// The run's events are noted in `steps`; a mail's answer waits in `pending`
// until the driver delivers it, as the sender answers from the event loop.
struct Fakes : SummaryReportMail, DetailReportMail {
  fs::path folder;
  // A schedule that is not in the map acts as Ok, so a case lists just the ones that go wrong.
  std::map<int, Act> acts;
  // Must point at a string before the first Note, which dereferences it; SetUp points it at the
  // fixture's `steps`.
  std::string* steps = nullptr;
  std::function<void()> pending;

  Act Of(int n) const {
    auto it = acts.find(n);
    return it == acts.end() ? Act::Ok : it->second;
  }
  // Words are parted by one blank with none in front, so a whole run compares with one expected
  // string such as "start step mail".
  void Note(const std::string& s) { *steps += (steps->empty() ? "" : " ") + s; }

  // The word is noted before the throw, so a failed attempt still shows in `steps`. With
  // NoAttachment the report comes back with a failure text and an empty attachment; the expected
  // steps show the runner going on to Send_Summary even so.
  SummaryReportOutcome Build_Summary(const EmailScheduleRun& run) override {
    Note("build" + std::to_string(run.number) + (run.thai ? "th" : ""));
    if (Of(run.number) == Act::BuildThrows) throw std::runtime_error("disk full");
    SummaryReportOutcome out;
    if (Of(run.number) == Act::NoAttachment) {
      out.failure = "no writer";
      return out;
    }
    // Every schedule writes to the same name, so the table test can look for a left attachment
    // under one path.
    out.attachment = folder / "Report-Auto.txt";
    Replace_File(out.attachment, "costs of " + std::to_string(run.number));
    return out;
  }
  void Send_Summary(const EmailScheduleRun& run, const SummaryReportOutcome& report,
                    std::function<void(const std::string&)> done) override {
    Note("send" + std::to_string(run.number));
    // Thrown before `pending` is set, so no answer follows and the runner has to reach the next
    // schedule by itself.
    if (Of(run.number) == Act::SendThrows) throw std::runtime_error("no memory");
    std::string answer = report.attachment.empty() || Of(run.number) == Act::SendFails ? "550 refused" : "OK";
    if (!report.attachment.empty()) fs::remove(report.attachment);
    // Both are captured by copy because the answer is delivered after this call has returned and
    // its parameters and locals are gone.
    pending = [done, answer] { done(answer); };
  }
  // An empty text means the reports were built; any other text is the reason there is nothing to
  // send, and the expected steps then have no "maild".
  std::string Build_Detail(const EmailScheduleRun& run) override {
    Note("detail" + std::to_string(run.number));
    if (Of(run.number) == Act::BuildThrows) throw std::runtime_error("bad query");
    return Of(run.number) == Act::NoAttachment ? "no calls" : "";
  }
  // `result` may be called several times for one schedule, once per mail, and `done` closes it.
  // The two results here give the two "OK [ Schedule 02 ] -> Auto" lines of the Detail case.
  void Send_Detail(const EmailScheduleRun& run, std::function<void(bool, const std::string&)> result,
                   std::function<void()> done) override {
    Note("sendd" + std::to_string(run.number));
    if (Of(run.number) == Act::SendThrows) throw std::runtime_error("lost");
    // `ok` is worked out now, since the lambda runs later and must not depend on the reference
    // `run`.
    pending = [result, done, ok = Of(run.number) == Act::Ok] {
      result(ok, "Auto");
      result(true, "Auto");
      done();
    };
  }
};

class EmailQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    test::Widget_App();
    fakes.folder = app.path();
    fakes.steps = &steps;
    app.Make_Folder("Setting");
    app.Make_Folder("Temp");
    // The state of a run under way; the table test expects the end of the run to turn these three
    // values round.
    run.str_Work_State = "QMail";
    run.bBusy = true;
    run.bCmdDoSendEmail_Enabled = false;
  }

  // Replaces the whole schedule file. Schedule 7 gets its language as " tha " and the addresses
  // have blanks around them, so the "th" in the steps and the bare addresses in the result lines
  // show that the runner trims both.
  void Schedules(const std::map<int, std::string>& types) {
    std::string ini;
    for (const auto& [n, type] : types)
      ini += "[Schedule-" + std::to_string(n) + "]\r\nType=" + type + "\r\nLang=" + (n == 7 ? " tha " : "ENG") +
             "\r\nAFile=TXT\r\nDateTime=Auto\r\nSendEmailTo= s" + std::to_string(n) + "@example.com \r\n";
    app.Write("Setting/Schedule.ini", ini);
  }

  // Starts the run and fires whichever timer is armed, or delivers the
  // mail's answer, until the run ends; between two events exactly one timer
  // is armed, none while a mail is under way.
  void Drive() {
    int finished = 0;
    // Drive does not run the event loop, so an armed timer does not fire by itself and the default
    // intervals do not matter. The line callback is left empty, which the runner must accept.
    EmailQueueRunner runner(run, fakes, fakes, clock, {}, {{}, [&] { ++finished; }}, app / "Setting/Schedule.ini");
    runner.Start();
    const std::vector<std::pair<QTimer*, std::string>> timers = {
        {&runner.TimerStart, "start"},
        {&runner.TimerActionQEmail, "step"},
        {&runner.Timer_Do_Send_Email_Summary, "mail"},
        {&runner.Timer_Do_Send_Email_Detail, "maild"}};
    // The guard turns a run that never ends into a failed check after the loop instead of a hang.
    for (int guard = 0; guard < 200 && !runner.ended(); ++guard) {
      if (fakes.pending) {
        EXPECT_EQ(runner.armed(), 0) << steps;
        // Moved out and cleared before the call, because a moved-from std::function has an
        // unspecified value and must not be taken for another waiting answer in the next round.
        auto answer = std::move(fakes.pending);
        fakes.pending = {};
        answer();
        continue;
      }
      ASSERT_EQ(runner.armed(), 1) << steps;
      for (const auto& [timer, name] : timers) {
        if (!timer->isActive()) continue;
        fakes.Note(name);
        // Stopped before its handler runs: the handler may arm the same timer again, and a later
        // stop would undo that.
        timer->stop();
        if (timer == &runner.TimerStart) runner.TimerStart_Timer();
        if (timer == &runner.TimerActionQEmail) runner.TimerActionQEmail_Timer();
        if (timer == &runner.Timer_Do_Send_Email_Summary) runner.Timer_Do_Send_Email_Summary_Timer();
        if (timer == &runner.Timer_Do_Send_Email_Detail) runner.Timer_Do_Send_Email_Detail_Timer();
        // One event per round; without the break, a timer armed by this handler further down the
        // list would fire at once and skip the check that exactly one is armed.
        break;
      }
    }
    ASSERT_TRUE(runner.ended()) << steps;
    EXPECT_EQ(runner.armed(), 0);
    EXPECT_EQ(finished, 1);
    // Copied out because the runner ends with this function.
    lines = runner.lines();
  }

  test::TempApp app;
  // kAt and the log name Log-202402.ini both follow from this moment.
  FixedClock clock{LocalDateTime{2024, 2, 15, 8, 0, 5}};
  MainRunState run;
  std::string steps;
  Fakes fakes;
  std::vector<std::string> lines;
};

constexpr const char* kAt = "15/02/2024 08:00:05 : ";

// The number is not padded here, "Schedule-3", while the result lines carry it with two digits,
// "03".
std::string Queued(int n) { return std::string(kAt) + "Queuing Schedule-" + std::to_string(n); }
std::string Result(const std::string& outcome, const std::string& number, const std::string& to) {
  return std::string(kAt) + outcome + " [ Schedule " + number + " ] -> " + to;
}
std::string To(int n) { return "s" + std::to_string(n) + "@example.com"; }

// Each case is one full run. In the first, a step finds schedule 3 and builds it, "mail" sends it,
// and its answer leads to the next step, which passes 5 and builds 7. The last step finds nothing
// more, so the closing "mail" has no send after it and ends the run. A schedule that cannot be
// built as a known type goes straight from one step to the next.
TEST_F(EmailQueue, StepsListLinesAndLogInOrder) {
  struct Case {
    const char* what;
    std::map<int, std::string> types;
    std::string mode, manual;
    std::map<int, Act> acts;
    std::string steps;
    std::vector<std::string> results;  // the result lines, in the list and the log
    std::set<int> queued;              // in this order of numbers
    // An Auto run is expected to stop one past schedule 100, a Manual run at 19999.
    std::string number_after;
  };
  const Case cases[] = {
      {"Auto over schedules 3 and 7 (a blank Type is skipped; 7 is built in Thai)",
       {{3, "Summary"}, {5, "   "}, {7, "Summary"}}, "Auto", "", {},
       "start step build3 mail send3 step build7th mail send7 step mail",
       {Result("OK", "03", To(3)), Result("OK", "07", To(7))}, {3, 7}, "101"},
      {"Manual run of 7 picked as 07", {{3, "Summary"}, {7, "Summary"}}, "Manual", "07", {},
       "start step build7th mail send7 step mail", {Result("OK", "07", To(7))}, {7}, "19999"},
      {"no schedule", {}, "Auto", "", {}, "start step mail", {}, {}, "101"},
      {"schedule 100 is run, then the walk ends", {{100, "Summary"}}, "Auto", "", {},
       "start step build100 mail send100 step mail", {Result("OK", "100", To(100))}, {100}, "101"},
      {"an unknown Type is logged as failed and the next schedule runs", {{4, "Weekly"}, {7, "Summary"}}, "Auto", "",
       {}, "start step step build7th mail send7 step mail",
       {Result("BAD !", "04", To(4)), Result("OK", "07", To(7))}, {4, 7}, "101"},
      {"a manual pick of a free slot", {{3, "Summary"}}, "Manual", "9", {}, "start step step mail",
       {std::string(kAt) + "BAD ! [ Schedule 09 ] -> "}, {9}, "19999"},
      {"a build that throws", {{3, "Summary"}, {7, "Summary"}}, "Auto", "", {{3, Act::BuildThrows}},
       "start step build3 mail send3 step build7th mail send7 step mail",
       {Result("BAD !", "03", To(3)), Result("OK", "07", To(7))}, {3, 7}, "101"},
      {"a writer that made nothing", {{3, "Summary"}}, "Auto", "", {{3, Act::NoAttachment}},
       "start step build3 mail send3 step mail", {Result("BAD !", "03", To(3))}, {3}, "101"},
      {"a mail that fails", {{3, "Summary"}, {7, "Summary"}}, "Auto", "", {{3, Act::SendFails}},
       "start step build3 mail send3 step build7th mail send7 step mail",
       {Result("BAD !", "03", To(3)), Result("OK", "07", To(7))}, {3, 7}, "101"},
      {"a sender that throws", {{3, "Summary"}, {7, "Summary"}}, "Auto", "", {{3, Act::SendThrows}},
       "start step build3 mail send3 step build7th mail send7 step mail",
       {Result("BAD !", "03", To(3)), Result("OK", "07", To(7))}, {3, 7}, "101"},
      {"a Detail schedule mails through the detail reports", {{2, "Detail"}, {3, "Summary"}}, "Auto", "", {},
       "start step detail2 maild sendd2 step build3 mail send3 step mail",
       {Result("OK", "02", "Auto"), Result("OK", "02", "Auto"), Result("OK", "03", To(3))}, {2, 3}, "101"},
      {"a Detail build that finds nothing, and one that throws", {{2, "Detail"}, {3, "Detail"}}, "Auto", "",
       {{2, Act::NoAttachment}, {3, Act::BuildThrows}}, "start step detail2 step detail3 step mail",
       {Result("BAD !", "02", To(2)), Result("BAD !", "03", To(3))}, {2, 3}, "101"},
      {"detail mails that throw midway", {{2, "Detail"}}, "Manual", "2", {{2, Act::SendThrows}},
       "start step detail2 maild sendd2 step mail", {Result("BAD !", "02", To(2))}, {2}, "19999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    steps.clear();
    lines.clear();
    // The log is compared as a whole, so lines from the case before must not remain; removing a
    // missing file is no error.
    fs::remove(app / "Temp/Log-202402.ini");
    Schedules(c.types);
    fakes.acts = c.acts;
    // The previous run has changed the mode, number and flags, so each case starts from a fresh
    // state.
    run = MainRunState{};
    run.str_Work_State = "QMail";
    run.bBusy = true;
    run.bCmdDoSendEmail_Enabled = false;
    run.str_Email_Queue_Mode = c.mode;
    run.str_Email_Manual_Schedule = c.manual;
    run.str_Email_Schedule_Number = c.mode == "Auto" ? "0" : c.manual;
    Drive();
    EXPECT_EQ(steps, c.steps);

    std::vector<std::string> want;
    std::string log;
    // Merges the two expectations: after each queuing line come the result lines with that number.
    // With results 02, 02, 03 and queued {2, 3}, schedule 2 takes two lines and schedule 3 one.
    // The log holds the result lines without the queuing lines.
    auto result = c.results.begin();
    for (int n : c.queued) {
      want.push_back(Queued(n));
      const std::string number = (n < 10 ? "0" : "") + std::to_string(n);
      while (result != c.results.end() && result->find("[ Schedule " + number + " ]") != std::string::npos) {
        want.push_back(*result);
        log += *result + "\r\n";
        ++result;
      }
    }
    // A result left over here has a number that is not queued or stands out of order in the case
    // itself.
    EXPECT_EQ(result, c.results.end()) << "every result line follows its queuing line";
    want.push_back(" ");
    want.push_back(kEmailQueueEndLine);
    EXPECT_EQ(lines, want);
    // A missing log counts as an empty one, as in the case without schedules.
    EXPECT_EQ(Read_File(app / "Temp/Log-202402.ini").value_or(""), log);
    EXPECT_FALSE(fs::exists(app / "Report-Auto.txt")) << "no attachment is left";
    EXPECT_EQ(run.str_Work_State, "Make_Ready");
    EXPECT_FALSE(run.bBusy);
    EXPECT_TRUE(run.bCmdDoSendEmail_Enabled);
    EXPECT_EQ(run.str_Email_Queue_Mode, "Auto");
    EXPECT_EQ(run.str_Email_Schedule_Number, c.number_after);
  }
}

TEST_F(EmailQueue, AMailJustAfterMidnightOnTheFirstGoesToTheNewMonthsLog) {
  Schedules({{3, "Summary"}});
  run.str_Email_Queue_Mode = "Auto";
  run.str_Email_Schedule_Number = "0";
  // Set before the run starts; the log name takes its year and month from this clock, so 1 March
  // gives Log-202403.ini and no February file.
  clock.Set(LocalDateTime{2024, 3, 1, 0, 0, 30});
  Drive();
  EXPECT_FALSE(fs::exists(app / "Temp/Log-202402.ini"));
  EXPECT_EQ(Read_File(app / "Temp/Log-202403.ini").value_or(""),
            "01/03/2024 00:00:30 : OK [ Schedule 03 ] -> s3@example.com\r\n");
}

TEST_F(EmailQueue, AMissingTempFolderOrAnUnreadableScheduleFileStillEndsTheRun) {
  Schedules({{3, "Summary"}});
  fs::remove_all(app / "Temp");
  run.str_Email_Queue_Mode = "Auto";
  Drive();
  EXPECT_EQ(steps, "start step build3 mail send3 step mail");
  EXPECT_EQ(lines.at(1), Result("OK", "03", To(3)));
  EXPECT_EQ(run.str_Work_State, "Make_Ready");

  // A folder where the schedule file should be cannot be read as one.
  steps.clear();
  // The file has to go first, as a folder cannot be created over it.
  fs::remove(app / "Setting/Schedule.ini");
  fs::create_directories(app / "Setting/Schedule.ini");
  run = MainRunState{};
  run.str_Work_State = "QMail";
  run.str_Email_Queue_Mode = "Manual";
  run.str_Email_Manual_Schedule = "3";
  Drive();
  // The same steps as for a manual pick of a free slot: nothing is built, and the run still ends.
  EXPECT_EQ(steps, "start step step mail");
  EXPECT_EQ(run.str_Work_State, "Make_Ready");
  EXPECT_EQ(run.str_Email_Queue_Mode, "Auto");
}

TEST_F(EmailQueue, TheTimersRunTheWholeRunOnTheEventLoop) {
  Schedules({{3, "Summary"}});
  bool finished = false;
  std::vector<std::string> shown;
  struct Answering : SummaryReportMail {
    SummaryReportOutcome Build_Summary(const EmailScheduleRun&) override { return {}; }
    void Send_Summary(const EmailScheduleRun&, const SummaryReportOutcome&,
                      std::function<void(const std::string&)> done) override {
      // Answers from a later turn of the event loop, after Send_Summary has returned, as `pending`
      // does for the hand-driven runs.
      QTimer::singleShot(0, [done] { done("OK"); });
    }
  } summary;
  Fakes detail;  // no Detail schedule here
  EmailQueueRunner runner(run, summary, detail, clock, {1, 1, 1, 1},
                          {[&](const std::string& l) { shown.push_back(l); }, [&] { finished = true; }},
                          app / "Setting/Schedule.ini");
  runner.Start();
  ASSERT_TRUE(test::Pump_Until([&] { return finished; }));
  EXPECT_EQ(shown, runner.lines());
  // The queuing line, the result, the blank line and the end line.
  EXPECT_EQ(shown.size(), 4u);
  EXPECT_EQ(run.str_Work_State, "Make_Ready");
}

}  // namespace
}  // namespace ovira
