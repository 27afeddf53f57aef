#pragma once
// The one conversion of the stored window measures to the screen: twips to
// pixels at the screen's logical resolution, and stored colour numbers to
// screen colours.
#include <QColor>
#include <QPalette>
#include <cstdint>
#include <string>

#include "shared/appearance_settings.h"

class QWidget;

namespace ovira {

inline constexpr int kTwipsPerInch = 1440;

// Pixels of a measure in twips at the widget's logical DPI, rounded.
int Twips_To_Px(const QWidget* widget, double twips);
// The same at a given DPI (for code that has no widget at hand).
int Twips_To_Px_At(double dpi, double twips);

// A colour number as the screen shows it; the system button-face number
// takes the palette's button colour.
QColor Screen_Colour(const ScreenColour& colour, const QPalette& palette = QPalette());
// A colour number given as text ("16761024") or as a number (&H00C00000).
QColor Colour_Of_Number(const std::string& colour_text, const QPalette& palette = QPalette());
QColor Colour_Of_Number(uint32_t colour, const QPalette& palette = QPalette());
// Paints a window (and the frames and boxes that take it) with a stored
// background colour number (as text); an empty text leaves the system's
// colours.
void Paint_Back_Colour(QWidget* widget, const std::string& colour_text);
// The same with a screen colour.
void Paint_Screen_Back_Colour(QWidget* widget, const QColor& back);

}  // namespace ovira
