#include "main/email/detail_records.h"

#include <cmath>
#include <string>

#include "platform/diag_log.h"
#include "shared/text.h"

namespace ovira {

namespace {

// The text values of a stored call, in the month file's column order.
constexpr std::string CallRow::*kTextFields[] = {
    &CallRow::Show,           &CallRow::Space,         &CallRow::User,          &CallRow::DialNumber,
    &CallRow::time,           &CallRow::Authorize,     &CallRow::Start,         &CallRow::Extension,
    &CallRow::Next,           &CallRow::Trunk,         &CallRow::Min,           &CallRow::status,
    &CallRow::Destination,    &CallRow::DestinationGroup, &CallRow::Department, &CallRow::StatusThai,
    &CallRow::StatusEnglish,  &CallRow::DestinationThai, &CallRow::DestinationEnglish, &CallRow::DepThai,
    &CallRow::DepEnglish,     &CallRow::NameThai,      &CallRow::NameEnglish,   &CallRow::DialCode,
    &CallRow::LongMin_Text,   &CallRow::Charge_Text,   &CallRow::Rate_Text,     &CallRow::Total_Text,
};

// A kept call is always one line of a file: no CR or LF inside a value.
void Clean_Values(CallRow& row) {
  for (std::string CallRow::*field : kTextFields) {
    std::string& v = row.*field;
    std::erase_if(v, [](char c) { return c == '\r' || c == '\n'; });
    Trim_Blanks_In_Place(v);
  }
}

// Show 1 or more counts; a text that is no number counts as 0. Halves go to
// the even number, as the stored values have always been rounded.
bool Counted(const std::string& show) {
  const double v = Val_Number(Trim_Blanks(show));
  return std::isfinite(v) && std::nearbyint(v) >= 1;
}

}  // namespace

DetailRecords Load_Detail_Records(const std::vector<MonthSlice>& months, const MonthReadOptions& options,
                                  const DetailClassCaps& caps) {
  DetailRecords out;
  out.read = Read_Month_Calls(
      months, CallQuery{},
      [&](const CallRow& call) {
        if (call.Destype < 1 || call.Destype > kDetailClasses || !Counted(call.Show)) return true;
        const auto c = static_cast<std::size_t>(call.Destype);
        std::vector<CallRow>& kept = out.by_class[c];
        if (kept.size() >= caps[c]) {
          ++out.dropped[c];
          return true;
        }
        kept.push_back(call);
        Clean_Values(kept.back());
        return true;
      },
      options);
  for (int c = 1; c <= kDetailClasses; ++c)
    if (out.dropped[static_cast<std::size_t>(c)] > 0)
      Diag_Log(DiagEvent::Mail, "detail report: " + std::to_string(out.dropped[static_cast<std::size_t>(c)]) +
                                    " calls of class " + std::to_string(c) + " left out past its " +
                                    std::to_string(caps[static_cast<std::size_t>(c)]) + " calls");
  return out;
}

}  // namespace ovira
