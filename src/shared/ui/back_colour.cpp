/*
 * Applies a stored background colour to a widget through its palette.
 */
#include "shared/ui/back_colour.h"

#include <QWidget>

#include "shared/text.h"
#include "shared/ui/screen_units.h"

namespace ovira {

void Paint_Back_Colour(QWidget* widget, const std::string& int_Back_Color) {
  if (Trim_Blanks(int_Back_Color).empty()) return;
  QPalette p = widget->palette();
  const QColor back = Colour_Of_Number(int_Back_Color, p);
  p.setColor(QPalette::Window, back);
  p.setColor(QPalette::Button, back);
  widget->setPalette(p);
  // A child widget does not fill its background from the palette unless this is on.
  widget->setAutoFillBackground(true);
}

}  // namespace ovira
