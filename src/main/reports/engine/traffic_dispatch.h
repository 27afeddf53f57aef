#pragma once
// The Traffic report's redraw: the date line with the chosen measure, and
// the list of every view switched on, from the grids of the last build. A
// click on a class box or a new measure is the same call with the new
// choice; nothing here reads a month file, so the grids stay as the build
// left them.
#include <string>
#include <string_view>

#include "main/reports/engine/report_table.h"
#include "main/reports/engine/traffic_grids.h"
#include "main/reports/engine/traffic_views.h"
#include "shared/report_view_settings.h"

namespace ovira {

// The date line under the title: the window's date caption and the
// measure box's text, "  ( Report : Cost )" (Thai edition
// "  ( รายงาน : รวมเงิน )"). A measure box that shows nothing gives an empty
// measure.
std::string Traffic_Date_Label(std::string_view date_caption, const TrafficViewChoice& choice);

// Empties the table's rows and fills them again: each view whose style
// (Traffic_Style_1 to _4) is exactly "1", in the order 24 Hours, Daily,
// Weekly, Monthly, then two blank rows. The notices and the incomplete mark
// of the build stay. Gives the date line's text.
std::string Do_Traffic_Show_View(ReportTable& table, const TrafficGrids& grids, const ReportViewWidths& settings,
                                 const TrafficViewChoice& choice, std::string_view date_caption);

}  // namespace ovira
