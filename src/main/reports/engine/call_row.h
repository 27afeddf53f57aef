#pragma once
// One stored call as a report reads it back from [Data] of its month file:
// the 31 columns typed. Money is exact, durations are seconds, Date and
// LongTime are the numbers the month file keeps (yyyymmdd, hhmmss).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shared/decimal.h"

namespace ovira {

struct CallRow {
  std::int64_t rowid = 0;
  std::string Show;
  std::string Space;
  std::string User;
  std::string DialNumber;
  std::int64_t Date = 0;      // yyyymmdd
  std::int64_t LongTime = 0;  // hhmmss
  std::string time;
  std::string Authorize;
  std::string Start;
  std::string Extension;
  std::string Next;
  std::string Trunk;
  std::int64_t LongMin = 0;  // seconds
  std::string Min;
  Decimal Charge;
  Decimal Rate;
  Decimal Total;
  std::string status;
  std::string Destination;
  std::string DestinationGroup;
  std::string Department;
  int Destype = 0;  // 0 when the stored text is no whole number
  std::string StatusThai;
  std::string StatusEnglish;
  std::string DestinationThai;
  std::string DestinationEnglish;
  std::string DepThai;
  std::string DepEnglish;
  std::string NameThai;
  std::string NameEnglish;
  std::string DialCode;
  // LongMin, Charge, Rate and Total as stored ("-" for a call without a
  // charge), for the reports that show the stored texts.
  std::string LongMin_Text;
  std::string Charge_Text;
  std::string Rate_Text;
  std::string Total_Text;

  // A counted call; every other Show value is a missed call.
  bool Connected() const { return Show == "1"; }
  // "DD/MM/YYYY" and "HH:MM:SS" of Date and LongTime.
  std::string Date_Text() const;
  std::string LongTime_Text() const;
};

// An amount as the store writes it: "," separators are dropped; "-", "0"
// and the empty text are zero.
Decimal Money_Of(std::string_view text);

// The call class of a stored Destype: a whole number of up to four digits,
// else 0 (no class).
int Destype_Number(std::string_view text);

// A yyyymmdd that names a day of the calendar, and an hhmmss of the day.
bool Valid_Date_Number(std::int64_t yyyymmdd);
bool Valid_Time_Number(std::int64_t hhmmss);

}  // namespace ovira
