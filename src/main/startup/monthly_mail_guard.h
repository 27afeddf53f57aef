#pragma once
// The once-a-month guard of the monthly mail run, kept on disk beside the
// queue logs (<app>/Temp/MailRun.txt) so that a restart within the send hour
// does not send the run again:
//   Done=yyyymm     the month the last run that ended served;
//   Run=yyyymm      the month of a run that has begun;
//   Sent=<mail>     a mail of that run that went out "OK", one line each.
// A run that began and did not end (the program killed or stopped) runs
// again; within it the mails noted as sent are not sent again.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace ovira {

// "yyyymm" of a moment.
std::string Mail_Run_Month(const LocalDateTime& now);

// The names under which the mails of a run are noted.
std::string Summary_Mail_Name(int schedule);
std::string Detail_Mail_Name(int schedule, int item_key);

struct MonthlyMailGuard {
  std::string done_month;
  std::string run_month;
  std::vector<std::string> sent;  // of run_month

  // The mail went out in a run of the month that has not ended.
  bool Sent_In(std::string_view month, std::string_view mail) const;
};

std::filesystem::path Monthly_Mail_Guard_File();

// An unreadable or missing file reads as a guard with nothing in it.
MonthlyMailGuard Load_Monthly_Mail_Guard();

// Each answers false, the cause in the diagnostic log, when the file could
// not be written.
//
// A run of the month begins: the mails noted for a run of the same month
// are kept (it is that run taken up again), those of another are dropped.
bool Begin_Monthly_Mail_Run(std::string_view month);
// A mail of the running month went out.
bool Note_Monthly_Mail_Sent(std::string_view month, std::string_view mail);
// The run of the month has ended: it is not run again this month.
bool End_Monthly_Mail_Run(std::string_view month);

}  // namespace ovira
