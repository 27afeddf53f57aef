#include "main/email/detail_report.h"

#include "platform/diag_log.h"

namespace ovira {

DetailBuild Do_Email_Detail_Reports(int n, std::string_view file_type, bool thai, const DetailReportInputs& inputs) {
  DetailBuild build;
  build.run = Prepare_Detail_Run(n, file_type, thai, inputs.run);
  if (!build.run.failure.empty()) return build;
  build.records = Load_Detail_Records(build.run.months, inputs.read);
  for (const MonthReadFailure& f : build.records.read.failed)
    Diag_Log(DiagEvent::Mail, "schedule " + std::to_string(n) + ": the calls of " + f.month_file +
                                  " are left out of the detail files: " + f.reason);
  Write_Detail_Headings(build.run, inputs.headings);
  return build;
}

}  // namespace ovira
