/*
 * Converts stored twips to pixels and stored colour numbers to QColor, and paints widgets with
 * such colours. Both Colour_Of_Number overloads go through Colour_From_Number, the numeric one by
 * way of decimal text, so they read a number alike.
 */
#include "shared/ui/screen_units.h"

#include <QWidget>
#include <cmath>

#include "shared/text.h"

namespace ovira {

// At 96 DPI, 700 twips are 700 * 96 / 1440 = 46.67, rounded to 47 pixels.
int Twips_To_Px_At(double dpi, double twips) { return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch)); }

// The horizontal DPI serves for every measure, heights included.
int Twips_To_Px(const QWidget* widget, double twips) { return Twips_To_Px_At(widget->logicalDpiX(), twips); }

QColor Screen_Colour(const ScreenColour& colour, const QPalette& palette) {
  // Tested first: the palette's colour is used here and the red, green and blue fields are not
  // read.
  if (colour.system_button_face) return palette.color(QPalette::Button);
  return QColor(colour.red, colour.green, colour.blue);
}

QColor Colour_Of_Number(const std::string& colour_text, const QPalette& palette) {
  return Screen_Colour(Colour_From_Number(colour_text), palette);
}

QColor Colour_Of_Number(uint32_t colour, const QPalette& palette) {
  return Screen_Colour(Colour_From_Number(std::to_string(colour)), palette);
}

void Paint_Back_Colour(QWidget* widget, const std::string& colour_text) {
  if (Trim_Blanks(colour_text).empty()) return;
  Paint_Screen_Back_Colour(widget, Colour_Of_Number(colour_text, widget->palette()));
}

void Paint_Screen_Back_Colour(QWidget* widget, const QColor& back) {
  QPalette p = widget->palette();
  p.setColor(QPalette::Window, back);
  p.setColor(QPalette::Button, back);
  widget->setPalette(p);
  widget->setAutoFillBackground(true);
}

}  // namespace ovira
