#pragma once
// The title of a report as its labels and captions show it.
#include <string>
#include <string_view>

namespace ovira {

// The title with every "[ PABX ]\[" (the root step of a department path)
// read as "[".
std::string Shown_Report_Title(std::string_view title);

}  // namespace ovira
