#pragma once
// The report windows the criteria window opens, one hook per report kind.
// Each run hands its window a copy of the criteria of its own, so a later
// run, the midnight job or a mail run cannot change what an open report
// shows. An empty hook opens nothing.
#include <functional>
#include <string_view>

#include "main/reports/engine/report_criteria.h"

class QWidget;

namespace ovira {

// Opens the kind's report window over `owner`; `closed` runs once, after
// it has closed.
using OpenReportWindow =
    std::function<void(ReportCriteria criteria, QWidget* owner, std::function<void()> closed)>;

struct ReportWindowHooks {
  OpenReportWindow billing, analysis, summary, traffic;

  // The hook of a report kind ("Summary", "Billing", "Anarize", "Traffic",
  // any case); none for any other kind.
  const OpenReportWindow* For_Kind(std::string_view kind) const;
};

}  // namespace ovira
