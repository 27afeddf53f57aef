#pragma once
#include <string>

namespace ovira {

class MonthRebuild;

// The earlier leg as the month database holds it, and the Next to give it.
struct StoredLeg {
  std::string report_file;  // "Report-MMYYYY.db" of the leg's own month
  std::string DialNumber;
  std::string Extension;
  std::string Trunk;
  long Date = 0;            // yyyymmdd
  long LongTime = 0;        // hhmmss
  std::string Next;
};

enum class StoredLegUpdate { Updated, No_Row, No_File, Failed };

// Sets Next of an earlier leg already stored in its month database.
class StoredLegUpdater {
 public:
  virtual ~StoredLegUpdater() = default;
  virtual StoredLegUpdate Set_Next(const StoredLeg& leg) = 0;
};

// Sets Next of an earlier transfer leg in the month database that leg was
// stored in. Each update opens that file itself and closes it again, so no
// connection is left on another month, and changes one row only: the latest
// row of that leg whose Next is still empty.
// While a month is being rebuilt, its leg is looked for in the rebuilt file
// only: the original is about to be replaced.
class MonthFileLegUpdater final : public StoredLegUpdater {
 public:
  StoredLegUpdate Set_Next(const StoredLeg& leg) override;
  const MonthRebuild* rebuild = nullptr;  // the month being rebuilt, if any
};

}  // namespace ovira
