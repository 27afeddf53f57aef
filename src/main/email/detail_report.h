#pragma once
// A Detail schedule's build as the queue runs it: the run laid out, the
// period's calls loaded, each item's file made with its heading. The build
// owns its rows, calls and files until its mails are done.
#include <string_view>

#include "main/email/detail_headings.h"
#include "main/email/detail_records.h"
#include "main/email/detail_rows.h"
#include "main/email/detail_run.h"

namespace ovira {

struct DetailReportInputs {
  DetailRunInputs run;
  DetailHeadingInputs headings;
  MonthReadOptions read;
  // The program's log-on state, read at the moment of the build: "YES"
  // while the administrator is logged on. None: nobody is.
  const std::string* str_Admin_Log_On = nullptr;
  // The members of a lone department or trunk group; empty function: read
  // from the directory, opened only when asked.
  ScheduleItemMatcher::MemberLoader members;
};

struct DetailBuild {
  DetailRun run;          // run.failure set: nothing was built
  DetailRecords records;  // the period's calls by class
};

// Builds schedule n in its file type and language: the headings, then the
// ticked classes' sections, each item's file written whole. Nothing is read or made
// when the run cannot go on (see Prepare_Detail_Run); months that cannot be
// read and item files that cannot be made are logged and left out.
DetailBuild Do_Email_Detail_Reports(int n, std::string_view file_type, bool thai,
                                    const DetailReportInputs& inputs = {});

}  // namespace ovira
