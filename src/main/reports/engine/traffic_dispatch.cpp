/*
 * Redraws the Traffic views from grids already built and returns the date line naming the chosen
 * measure.
 */
#include "main/reports/engine/traffic_dispatch.h"

namespace ovira {

std::string Traffic_Date_Label(std::string_view date_caption, const TrafficViewChoice& choice) {
  const TrafficViewTexts& texts = Traffic_View_Texts(choice.thai_edition);
  std::string measure;
  // A choice outside the list, such as -1, leaves the measure empty instead of indexing past the
  // array; the brackets around it are still written.
  if (choice.measure >= 0 && choice.measure < static_cast<int>(texts.measures.size()))
    measure = texts.measures[static_cast<std::size_t>(choice.measure)];
  std::string label(date_caption);
  label += choice.thai_edition ? "  ( รายงาน : " : "  ( Report : ";
  label += measure;
  label += " )";
  return label;
}

std::string Do_Traffic_Show_View(ReportTable& table, const TrafficGrids& grids, const ReportViewWidths& settings,
                                 const TrafficViewChoice& choice, std::string_view date_caption) {
  std::string label = Traffic_Date_Label(date_caption, choice);
  Show_Traffic_Views(table, grids, settings, choice);
  return label;
}

}  // namespace ovira
