#pragma once
// The Traffic report's reading of stored calls: one slice of one month file
// at a time, narrowed by the report's key and site, every kept call handed
// to the per-call bucketing of the run. A month file that cannot be read is
// named in the run, which goes on with the next file and ends incomplete.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "main/reports/engine/month_reader.h"
#include "main/reports/engine/report_run.h"
#include "main/reports/engine/traffic_grids.h"

namespace ovira {

// The three slices of the report range a month file is read in.
enum class TrafficSlice {
  First_Day = 1,     // the range's first day from the start time (to the end time on a one-day range)
  Days_Between = 2,  // the days strictly between the first and the last
  Last_Day = 3,      // the last day up to the end time; nothing on a one-day range
};

// The part of a month file one slice reads, or none when the slice holds no
// day of the range.
std::optional<MonthSlice> Traffic_Slice_Of(const ReportWindow& window, TrafficSlice slice, std::string_view month_file);

// The site condition of a run: "0" every site, "1" the first site (stored
// with an empty Space), "2".."9" that site.
std::optional<std::string> Traffic_Site_Space(std::string_view report_pabx);

// Which column ties the calls to the report's key.
enum class TrafficRawKey { Department, Extension, Trunk, Destination, All };

// Reads one slice of one month file ("Report-MMYYYY.db") of the run's range,
// narrowed by the key and the run's site, and hands every call with an
// extension to on_call, the account code shown only to the administrator
// (everyone else sees "< name >" of the call's extension). What could not be
// read is summed into the run. Each call carries `columns` (every column
// unless narrowed); the five loaders below read what the Traffic grids use.
void Traffic_Read_Raw(TrafficRun& run, const ReportInputs& inputs, TrafficRawKey kind, std::string_view key,
                      TrafficSlice slice, std::string_view month_file,
                      const std::function<void(const CallRow&)>& on_call, const MonthReadOptions& options = {},
                      const CallColumns& columns = CallColumns::All());

// The five loaders: Traffic_Read_Raw into Traffic_Add_Call.
//
// One department (its path), or every department ("[ All Department ]",
// "[ Some Department ]").
void Traffic_Sum_Raw_Department(TrafficRun& run, const ReportInputs& inputs, std::string_view key,
                                TrafficSlice slice, std::string_view month_file, const MonthReadOptions& options = {});
// One extension (its number), the extensions of one department (a key that
// begins with "[": the calls whose Department is the report's title), or
// every extension ("[ All Extension ]", "[ Some Extension ]").
void Traffic_Sum_Raw_Extension(TrafficRun& run, const ReportInputs& inputs, std::string_view key,
                               TrafficSlice slice, std::string_view month_file, const MonthReadOptions& options = {});
// One trunk (its number or name), or every trunk (a key that begins with "[").
void Traffic_Sum_Raw_Trunk(TrafficRun& run, const ReportInputs& inputs, std::string_view key, TrafficSlice slice,
                           std::string_view month_file, const MonthReadOptions& options = {});
// One destination group.
void Traffic_Sum_Raw_Destination(TrafficRun& run, const ReportInputs& inputs, std::string_view key,
                                 TrafficSlice slice, std::string_view month_file,
                                 const MonthReadOptions& options = {});
// Every call of the slice; the key is not used.
void Traffic_Sum_Raw_All(TrafficRun& run, const ReportInputs& inputs, std::string_view key, TrafficSlice slice,
                         std::string_view month_file, const MonthReadOptions& options = {});

}  // namespace ovira
