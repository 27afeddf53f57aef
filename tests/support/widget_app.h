#pragma once
#include <QApplication>

namespace ovira::test {

// The one application object for the windows of a test program, made on
// first use and deleted when the test program ends, so that everything it
// holds (fonts among them) is given back before the leak check.
QApplication& Widget_App();

}  // namespace ovira::test
