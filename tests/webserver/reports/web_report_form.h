#pragma once
// A report form as a browser submits it: its own fields first, then the
// whole of January 2024 on every site and dial code, which a field of its
// own overrides since the first field of a name counts.
#include <string>
#include <vector>

#include "webserver/reports/web_report_criteria.h"

namespace ovira::test {

struct ReportForm {
  std::vector<std::string> fields;
  std::string own_scope = "[ PABX ]";
  std::string language = "Eng";
  std::vector<std::string> List1 = {};
  std::string report_scope = "";
};

inline WebReportRequest Request_Of(const ReportForm& f) {
  WebReportRequest r;
  r.items = {"CMD_SUMMARY_SUB"};
  for (const std::string& field : f.fields) r.items.push_back(field);
  for (const char* d : {"PABXCODE=ALL", "CODE=ALL", "DATE1=01/01/2024", "TIME1=00:00:00", "DATE2=31/01/2024",
                        "TIME2=23:59:59"})
    r.items.push_back(d);
  r.language = f.language;
  r.own_scope = f.own_scope;
  r.List1 = f.List1;
  r.report_scope = f.report_scope;
  return r;
}

}  // namespace ovira::test
