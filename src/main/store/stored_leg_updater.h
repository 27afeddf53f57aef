#pragma once
#include "main/parsers/transfer_legs.h"

namespace ovira {

// Sets Next of an earlier transfer leg in the month database that leg was
// stored in. Each update opens that file itself and closes it again, so no
// connection is left on another month, and changes one row only: the latest
// row of that leg whose Next is still empty.
class MonthFileLegUpdater final : public StoredLegUpdater {
 public:
  StoredLegUpdate Set_Next(const StoredLeg& leg) override;
};

}  // namespace ovira
