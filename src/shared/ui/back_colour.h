#pragma once
#include <string>

class QWidget;

namespace ovira {

// Gives a window (and the frames, labels and buttons that take it) the
// stored background colour number int_Back_Color; an empty one leaves the
// widget as it is.
void Paint_Back_Colour(QWidget* widget, const std::string& int_Back_Color);

}  // namespace ovira
