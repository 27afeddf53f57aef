#pragma once
#include <QCoreApplication>

namespace ovira::test {

// The process's one Qt application object for tests that need an event loop
// but no screen; made on first use and kept for the whole test program.
inline QCoreApplication& Core_App() {
  static int argc = 1;
  static char name[] = "ovira-test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  return *QCoreApplication::instance();
}

}  // namespace ovira::test
