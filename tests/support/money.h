#pragma once
#include "shared/decimal.h"

namespace ovira::test {

// An amount written as the reports print it, e.g. Money("12.50").
inline Decimal Money(const char* text) { return Decimal::From_Text(text); }

}  // namespace ovira::test
